#include "panel/panels/PanelChart.h"

#include "app/TarvoModel.h"
#include "panel/GroupVertical.h"
#include "panel/MenuItems.h"
#include "panel/Position.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/items/Catalogue.h"

namespace panel {

namespace {

constexpr int IconSide = 48; // the map icons' image height
constexpr int IconMargin = 8;

} // namespace

PanelChart::PanelChart(QSize screen, PanelHost host)
   : AbstractPanel(Role::Chart, screen),
     m_host(std::move(host)),
     m_sources(m_host.model != nullptr ? std::make_unique<ModelSources>(m_host) : nullptr)
{
   const int w = GetWidth();
   const int h = GetHeight();
   auto map = std::make_unique<chart::PanelItemMap>(m_host);
   map->SetGeometry(QRect(0, 0, w, h));
   map->SetVectorTextOrder(1);
   m_map = map.get();
   AddItem(map.release());
   AddItem(item::MakeStatusBar(m_sources != nullptr ? m_sources->MakeInputs() : item::Inputs{}, w).release());

   auto place = [this, w, h](item::Kind kind, Id id) {
      const QRect r = GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0);
      AddItem(item::Make(kind, {}, r).release());
   };
   place(item::Kind::SideSlip, Id::SideSlip);
   place(item::Kind::Autopilot, Id::Autopilot);
   place(item::Kind::TrafficStatus, Id::TrafficStatus);
   place(item::Kind::WeatherInfo, Id::WeatherInfo);
   place(item::Kind::NearestAirfield, Id::NearestAirfield);
   place(item::Kind::VerticalTrims, Id::VerticalTrims);
   place(item::Kind::HorizontalTrims, Id::HorizontalTrims);
   place(item::Kind::WindArrow, Id::WindArrow);
   const option::Maps& maps = m_host.model->GetOptions().maps;
   if (maps.showEnginePanel) {
      place(item::Kind::EngineMinibar, Id::EngineMinibar);
   }
   if (maps.showTerrainProfile) {
      // The profile places itself in the small or the large rectangle.
      place(item::Kind::TerrainProfile, Id::TerrainProfileSmall);
   }

   auto column = std::make_unique<GroupVertical>(GroupVertical::Align::Right);
   const int top = static_cast<int>(h * 0.1);
   column->SetGeometry(QRect(QPoint(w - 92, top), QPoint(w - 13, top + static_cast<int>(h * 0.8) - 1)));
   for (const item::Kind kind :
        {item::Kind::PanIcon, item::Kind::OrientationIcon, item::Kind::LayerIcon, item::Kind::DistanceIcon}) {
      column->AddToFront(item::Make(kind, {}, QRect(0, 0, IconSide + 2 * IconMargin, IconSide + 2 * IconMargin)));
   }
   AddItem(column.release());
}

void PanelChart::Draw(PainterGL* painter)
{
   // The map's camera follows the aircraft once a frame, before it draws.
   m_map->Notify(chart::PanelItemMap::NotifyGeometry);
   AbstractPanel::Draw(painter);
}

std::vector<menu::MenuItemBase*> PanelChart::GetMenuItems()
{
   return AbstractPanel::GetMenuItems();
}

} // namespace panel

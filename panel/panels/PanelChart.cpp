/*
 * Builds the full-screen map page and keeps its items in step with the map. The constructor makes
 * the map first and puts it into the shared inputs, so the status bar, instruments and icons made
 * afterwards can refer to it. Before each frame the map is notified, and its pan state decides
 * whether the page may be swiped.
 */
#include "panel/panels/PanelChart.h"

#include "app/TarvoModel.h"
#include "panel/GroupVertical.h"
#include "panel/MenuItems.h"
#include "panel/Position.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/items/Catalogue.h"
#include "panel/panels/PanelKinds.h"
#include "ui/menu/MenuItemCallback.h"

namespace panel {

PanelChart::PanelChart(QSize screen, PanelHost host)
   : AbstractPanel(Role::Chart, screen),
     m_host(std::move(host)),
     m_sources(m_host.model != nullptr ? std::make_unique<ModelSources>(m_host) : nullptr)
{
   const int w = GetWidth();
   const int h = GetHeight();
   const item::Makers makers = MakeKindMakers(m_host);
   item::Inputs inputs = m_sources != nullptr ? m_sources->MakeInputs() : item::Inputs{};
   std::unique_ptr<AbstractItem> map = makers.Make(item::Kind::Map, inputs, QRect(0, 0, w, h));
   // The cast gives null when the maker returned another kind of item, so each later use of m_map
   // is guarded. The panel owns the item once it is added; m_map only points at it.
   m_map = dynamic_cast<chart::PanelItemMap*>(map.get());
   inputs.map = m_map;
   AddItem(map.release());
   AddItem(item::MakeStatusBar(inputs, w).release());

   const auto rect = [w, h](Id id) { return GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0); };
   // Every instrument over the map at the chart table's place, by its kind;
   // it goes while the map is panned and comes back when the pan ends.
   const auto place = [&](item::Kind kind, Id id) {
      std::unique_ptr<AbstractItem> item = makers.Make(kind, inputs, rect(id));
      AbstractItem* placed = item.get();
      AddItem(item.release());
      if (m_map != nullptr) {
         m_map->AddHiddenWhilePanning(placed);
      }
      return placed;
   };
   place(item::Kind::SideSlip, Id::SideSlip);
   place(item::Kind::Autopilot, Id::Autopilot);
   place(item::Kind::TrafficStatus, Id::TrafficStatus);
   place(item::Kind::WeatherInfo, Id::WeatherInfo);
   place(item::Kind::NearestAirfield, Id::NearestAirfield);
   place(item::Kind::VerticalTrims, Id::VerticalTrims);
   place(item::Kind::HorizontalTrims, Id::HorizontalTrims);
   place(item::Kind::WindArrow, Id::WindArrow);
   // Without a model there are no options to ask, and both optional strips are shown.
   const option::Maps* maps = m_host.model != nullptr ? &m_host.model->GetOptions().maps : nullptr;
   if (maps == nullptr || maps->showEnginePanel) {
      place(item::Kind::EngineMinibar, Id::EngineMinibar);
   }
   if (maps == nullptr || maps->showTerrainProfile) {
      // A touch toggles the strip between its small and large rectangle.
      inputs.second = rect(Id::TerrainProfileLarge);
      place(item::Kind::TerrainProfile, Id::TerrainProfileSmall);
      // The inputs are shared with the icons below, which must not receive the strip's large
      // rectangle.
      inputs.second = QRect();
   }

   auto column = std::make_unique<GroupVertical>(GroupVertical::Align::Right);
   const int top = static_cast<int>(h * 0.1);
   // A QRect built from two corners includes both, hence the minus one: with h = 600 the column
   // runs from 60 to 539, 480 pixels. Across, w - 92 to w - 13 makes 80 pixels.
   column->SetGeometry(QRect(QPoint(w - 92, top), QPoint(w - 13, top + static_cast<int>(h * 0.8) - 1)));
   for (const item::Kind kind :
        {item::Kind::PanIcon, item::Kind::OrientationIcon, item::Kind::LayerIcon, item::Kind::DistanceIcon}) {
      column->AddToFront(makers.Make(kind, inputs));
   }
   AddItem(column.release());
}

void PanelChart::Draw(PainterGL* painter)
{
   // The map's camera follows the aircraft once a frame, before it draws.
   if (m_map != nullptr) {
      m_map->Notify(chart::PanelItemMap::NotifyGeometry);
   }
   AbstractPanel::Draw(painter);
}

bool PanelChart::IsSwipeEnabled() const
{
   // Without a map nothing competes for the drag, so swiping stays enabled.
   return m_map == nullptr || !m_map->GetPan().IsActive();
}

std::vector<menu::MenuItemBase*> PanelChart::GetMenuItems()
{
   std::vector<menu::MenuItemBase*> rows = AbstractPanel::GetMenuItems();
   rows.push_back(MakeLayersMenuItem(m_host.window).release());
   return rows;
}

} // namespace panel

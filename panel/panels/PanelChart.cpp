#include "panel/panels/PanelChart.h"

#include "app/TarvoModel.h"
#include "panel/GroupVertical.h"
#include "panel/MenuItems.h"
#include "panel/Position.h"
#include "panel/panels/StandIn.h"

namespace panel {

namespace {

constexpr int IconSide = 48; // the map icons' image height
constexpr int IconMargin = 8;

} // namespace

PanelChart::PanelChart(QSize screen, PanelHost host) : AbstractPanel(Role::Chart, screen), m_host(std::move(host))
{
   const int w = GetWidth();
   const int h = GetHeight();
   auto map = std::make_unique<StandIn>(QStringLiteral("map"), QRect(0, 0, w, h));
   m_map = map.get();
   AddItem(map.release());
   AddItem(new StandIn(QStringLiteral("status bar"), QRect(0, 0, w, Commons::GetPixel(30))));

   auto place = [this, w, h](const QString& name, Id id) {
      const QRect r = GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0);
      AddItem(new StandIn(name, r));
   };
   place(QStringLiteral("side slip"), Id::SideSlip);
   place(QStringLiteral("autopilot"), Id::Autopilot);
   place(QStringLiteral("traffic status"), Id::TrafficStatus);
   place(QStringLiteral("weather info"), Id::WeatherInfo);
   place(QStringLiteral("nearest airfield"), Id::NearestAirfield);
   place(QStringLiteral("vertical trims"), Id::VerticalTrims);
   place(QStringLiteral("horizontal trims"), Id::HorizontalTrims);
   place(QStringLiteral("wind arrow"), Id::WindArrow);
   const option::Maps& maps = m_host.model->GetOptions().maps;
   if (maps.showEnginePanel) {
      place(QStringLiteral("engine minibar"), Id::EngineMinibar);
   }
   if (maps.showTerrainProfile) {
      // The profile places itself in the small or the large rectangle.
      place(QStringLiteral("terrain profile"), Id::TerrainProfileSmall);
   }

   auto column = std::make_unique<GroupVertical>(GroupVertical::Align::Right);
   const int top = static_cast<int>(h * 0.1);
   column->SetGeometry(QRect(QPoint(w - 92, top), QPoint(w - 13, top + static_cast<int>(h * 0.8) - 1)));
   for (const char* name : {"pan icon", "orientation icon", "layer icon", "distance icon"}) {
      column->AddToFront(std::make_unique<StandIn>(QString::fromLatin1(name),
                                                   QRect(0, 0, IconSide + 2 * IconMargin, IconSide + 2 * IconMargin)));
   }
   AddItem(column.release());
}

void PanelChart::Draw(PainterGL* painter)
{
   AbstractPanel::Draw(painter);
}

std::vector<menu::MenuItemBase*> PanelChart::GetMenuItems()
{
   return AbstractPanel::GetMenuItems();
}

} // namespace panel

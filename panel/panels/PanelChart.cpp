#include "panel/panels/PanelChart.h"

#include "app/TarvoModel.h"
#include "panel/GroupVertical.h"
#include "panel/MainPanel.h"
#include "panel/MenuItems.h"
#include "panel/Position.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/items/Engine.h"
#include "panel/chart/items/FlightChartItems.h"
#include "panel/chart/items/NearestAirfield.h"
#include "panel/chart/items/TrafficStatus.h"
#include "panel/chart/items/WeatherInfo.h"
#include "panel/chart/items/WindArrow.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/lookahead/LookAhead.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/Autopilot.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/Trims.h"
#include "panel/items/Catalogue.h"
#include "panel/panels/ChartSources.h"

namespace panel {

namespace {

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
   chart::items::AddFlightChartItems(*map, *m_host.model);
   m_map = map.get();
   AddItem(map.release());
   const item::Inputs inputs = m_sources != nullptr ? m_sources->MakeInputs() : item::Inputs{};
   AddItem(item::MakeStatusBar(inputs, w).release());

   auto place = [this, w, h](item::Kind kind, Id id) {
      const QRect r = GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0);
      AddItem(item::Make(kind, {}, r).release());
   };
   // The flight instruments over the map, at the chart table's places.
   const auto put = [this, w, h](std::unique_ptr<AbstractItem> item, Id id) {
      item->SetGeometry(GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
      AddItem(item.release());
   };
   if (inputs.parameters != nullptr) {
      put(std::make_unique<modern::SideSlip>(*inputs.parameters), Id::SideSlip);
      put(std::make_unique<item::Autopilot>(inputs.autopilot), Id::Autopilot);
   } else {
      place(item::Kind::SideSlip, Id::SideSlip);
      place(item::Kind::Autopilot, Id::Autopilot);
   }
   auto traffic = std::make_unique<chart::items::TrafficStatus>(m_host.model->GetTraffic(), m_host.window);
   traffic->SetGeometry(GetRect(Id::TrafficStatus, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
   AddItem(traffic.release());
   // The weather layer comes with the window's shared map layers, after the
   // panels.
   auto weather = std::make_unique<chart::items::WeatherInfo>(
      [window = m_host.window]() -> panel::chart::layers::WeatherRenderer* {
         auto* main = dynamic_cast<MainPanel*>(window);
         auto* global = main != nullptr ? dynamic_cast<chart::layers::ChartItemGlobal*>(main->GetChartGlobal())
                                        : nullptr;
         return global != nullptr ? &global->GetWeather() : nullptr;
      },
      m_host.model->GetTraffic().GetModel(), m_host.window);
   weather->SetGeometry(GetRect(Id::WeatherInfo, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
   AddItem(weather.release());
   auto nearest = std::make_unique<chart::items::NearestAirfield>(*m_host.model, m_host.window);
   nearest->SetGeometry(GetRect(Id::NearestAirfield, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
   AddItem(nearest.release());
   if (inputs.parameters != nullptr) {
      put(std::make_unique<item::VerticalTrims>(*inputs.parameters, inputs.flight, inputs.autopilot),
          Id::VerticalTrims);
      put(std::make_unique<item::HorizontalTrims>(*inputs.parameters, inputs.autopilot), Id::HorizontalTrims);
   } else {
      place(item::Kind::VerticalTrims, Id::VerticalTrims);
      place(item::Kind::HorizontalTrims, Id::HorizontalTrims);
   }
   if (m_host.model != nullptr) {
      auto wind = std::make_unique<chart::items::WindArrow>(*m_host.model, m_map);
      wind->SetGeometry(GetRect(Id::WindArrow, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
      AddItem(wind.release());
   }
   const option::Maps& maps = m_host.model->GetOptions().maps;
   if (maps.showEnginePanel) {
      auto engine = std::make_unique<chart::items::Engine>(*m_host.model, m_host.window, QColor(0, 0, 0, 180));
      engine->SetGeometry(GetRect(Id::EngineMinibar, Variant::Full, Commons::s_eScreen, QSize(w, h), 0));
      AddItem(engine.release());
   }
   if (maps.showTerrainProfile) {
      // A touch toggles the strip between its small and large rectangle.
      const auto rect = [w, h](Id id) { return GetRect(id, Variant::Full, Commons::s_eScreen, QSize(w, h), 0); };
      auto profile = MakeLookAhead(m_host, rect(Id::TerrainProfileSmall), rect(Id::TerrainProfileLarge),
                                   [map = m_map] { return map->GetPixelLength(); });
      m_map->AddHiddenWhilePanning(profile.get());
      AddItem(profile.release());
   }

   auto column = std::make_unique<GroupVertical>(GroupVertical::Align::Right);
   const int top = static_cast<int>(h * 0.1);
   column->SetGeometry(QRect(QPoint(w - 92, top), QPoint(w - 13, top + static_cast<int>(h * 0.8) - 1)));
   column->AddToFront(std::make_unique<chart::items::ChartPanIcon>(m_map, IconMargin));
   column->AddToFront(std::make_unique<chart::items::ChartOrientIcon>(m_map, IconMargin));
   column->AddToFront(std::make_unique<chart::items::ChartLayerIcon>(m_map, IconMargin));
   column->AddToFront(std::make_unique<chart::items::ChartDistanceIcon>(m_map, IconMargin));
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

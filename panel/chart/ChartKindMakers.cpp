#include "panel/chart/ChartKindMakers.h"

#include "panel/chart/items/ActiveNavigation.h"
#include "panel/chart/items/Aircraft.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/items/Compass.h"
#include "panel/chart/items/DistanceScale.h"
#include "panel/chart/items/Engine.h"
#include "panel/chart/items/FlightChartItems.h"
#include "panel/chart/items/NearestAirfield.h"
#include "panel/chart/items/Prediction.h"
#include "panel/chart/items/Traffic.h"
#include "panel/chart/items/TrafficStatus.h"
#include "panel/chart/items/WindArrow.h"
#include "panel/chart/lookahead/LookAhead.h"
#include "panel/chart/map/PanelItemMap.h"
#include "state/model/ModelVisible.h"

namespace panel::chart {

namespace {

using item::Inputs;
using item::Kind;
using item::Row;
using Made = std::unique_ptr<AbstractItem>;

// The margin of the map's buttons around their symbol.
constexpr int IconMargin = 8;
// The engine strip's background over the map.
const QColor EngineBackground(0, 0, 0, 180);

PanelItemMap* MapOf(const Inputs& inputs)
{
   return dynamic_cast<PanelItemMap*>(inputs.map);
}

// A button that drives the map the inputs name; nothing without one.
template <typename Icon>
item::Makers::Maker MapButton()
{
   return [](const Row&, const Inputs& inputs, const QRect&) -> Made {
      PanelItemMap* map = MapOf(inputs);
      return map == nullptr ? nullptr : std::make_unique<Icon>(map, IconMargin);
   };
}

// The chart items take the map's size when they are added.
void SizeBeforeItems(PanelItemMap& map, const QRect& geometry)
{
   if (!geometry.isEmpty()) {
      map.SetGeometry(geometry);
   }
}

// The round map's chart items, fewer than the flying map's and in their own
// order and layers: no trail, the compass rose in one layer.
void AddRoundChartItems(PanelItemMap& map, vazu::ModelVisible& model)
{
   map.AddChartItem(new items::Traffic(map, model), 3, 4);
   map.AddChartItem(new items::Prediction(map), 3, 3);
   map.AddChartItem(new items::ActiveNavigation(map), 0, 2);
   map.AddChartItem(new items::Compass(map), 2, 2);
   map.AddChartItem(new items::Aircraft(map), 3, 4);
}

} // namespace

void RegisterKinds(item::Makers& makers, const KindHost& kindHost)
{
   const PanelHost host = kindHost.host;
   if (host.model == nullptr || kindHost.visible == nullptr) {
      return;
   }
   // Both outlive the panels, which hold the makers only while they build.
   const ChartSources model(host.model);
   vazu::ModelVisible* visible = kindHost.visible;
   makers.Register(Kind::Map, [host, visible](const Row&, const Inputs& inputs, const QRect& geometry) -> Made {
      auto map = std::make_unique<PanelItemMap>(host);
      SizeBeforeItems(*map, geometry);
      map->SetVectorTextOrder(1);
      const auto chart = inputs.form == static_cast<std::uint8_t>(items::FlightChart::Modern)
                          ? items::FlightChart::Modern
                          : items::FlightChart::Panel;
      items::AddFlightChartItems(*map, *visible, chart);
      return map;
   });
   makers.Register(Kind::RoundMap, [host, visible](const Row&, const Inputs&, const QRect& geometry) -> Made {
      auto map = std::make_unique<PanelItemMapRound>(host);
      SizeBeforeItems(*map, geometry);
      map->SetVectorTextOrder(1);
      AddRoundChartItems(*map, *visible);
      return map;
   });
   makers.Register(Kind::TrafficStatus, [host, visible](const Row&, const Inputs&, const QRect&) -> Made {
      return std::make_unique<items::TrafficStatus>(visible->GetTraffic(), host.window);
   });
   makers.Register(Kind::WeatherInfo,
                   [host, visible, weather = kindHost.weather](const Row&, const Inputs&, const QRect&) -> Made {
                      return std::make_unique<items::WeatherInfo>(weather, visible->GetTraffic().GetModel(), host.window);
                   });
   makers.Register(Kind::NearestAirfield, [host, model](const Row&, const Inputs&, const QRect&) -> Made {
      return std::make_unique<items::NearestAirfield>(model, host.window);
   });
   // The wind box turns with the map it goes with; without one with the track.
   makers.Register(Kind::WindArrow, [model](const Row&, const Inputs& inputs, const QRect&) -> Made {
      return std::make_unique<items::WindArrow>(model, MapOf(inputs));
   });
   makers.Register(Kind::EngineMinibar, [host, model](const Row&, const Inputs&, const QRect&) -> Made {
      return std::make_unique<items::Engine>(model, host.window, EngineBackground);
   });
   // The look-ahead strip reads the map's zoom; a touch toggles it to the
   // second rectangle when the inputs give one.
   const auto lookAhead = [pool = kindHost.pool, profiles = kindHost.profiles,
                           agl = kindHost.agl](const Row& row, const Inputs& inputs, const QRect& geometry) -> Made {
      PanelItemMap* map = MapOf(inputs);
      if (map == nullptr) {
         return nullptr;
      }
      const QRect first = geometry.isEmpty() ? QRect(QPoint(0, 0), row.size) : geometry;
      const QRect second = inputs.second.isEmpty() ? first : inputs.second;
      return std::make_unique<lookahead::LookAhead>(
         first, second, [map] { return map->GetPixelLength(); }, profiles ? profiles() : nullptr, agl, pool);
   };
   makers.Register(Kind::TerrainProfile, lookAhead);
   makers.Register(Kind::LookAheadProfile, lookAhead);
   makers.Register(Kind::PanIcon, MapButton<items::ChartPanIcon>());
   makers.Register(Kind::OrientationIcon, MapButton<items::ChartOrientIcon>());
   makers.Register(Kind::LayerIcon, MapButton<items::ChartLayerIcon>());
   makers.Register(Kind::DistanceIcon, MapButton<items::ChartDistanceIcon>());
   makers.Register(Kind::DistanceScale, [](const Row&, const Inputs& inputs, const QRect&) -> Made {
      const PanelItemMap* map = MapOf(inputs);
      return map == nullptr ? nullptr : std::make_unique<items::DistanceScale>(map);
   });
}

} // namespace panel::chart

#pragma once

#include "mapdata/elevation/QezWorld.h"
#include "mapdata/raster/RasFileManager.h"
#include "mapdata/vector/AirfieldCache.h"
#include "mapdata/vector/TileCache.h"
#include "navigation/NavigationStore.h"
#include "navigation/approach/HeaderPathList.h"
#include "options/Options.h"
#include "state/model/ModelVisible.h"
#include "weather/WeatherModel.h"

namespace tarvo {
class Model;
}

namespace panel {

// What the moving map and its chart items read of the product: the
// aircraft state, the options and the stores (navigation databases,
// terrain, map tiles, charts, weather). A copyable view over the product
// model, so that the chart library never includes the model itself (the
// layer table forbids it). GUI thread only: a map pass gets copies
// (panel/chart/map MapInputs), never this.
class ChartSources
{
public:
   // No model: IsSet is false and nothing may be asked.
   ChartSources() = default;
   explicit ChartSources(tarvo::Model* model) noexcept : m_model(model) {}

   bool IsSet() const noexcept { return m_model != nullptr; }

   // Position, parameters, navigation, traffic and the formatting of values.
   vazu::ModelVisible& GetVisible() const;
   tarvo::Options& GetOptions() const;
   vazu::navigation::NavigationStore& GetNavigationStore() const;
   const vazu::waypoint::HashContainer& GetWaypoints() const;
   const vazu::waypoint::NearestAirfields& GetNearestAirfields() const;
   const vazu::airspace::Airspace& GetAirspace() const;
   const vazu::waypoint::TransitVFRContainer& GetTransits() const;
   qez::World& GetElevationWorld() const;
   const qvz::TileCache& GetTileCache() const;
   const qvz::AirfieldCache& GetAirfieldCache() const;
   raster::FileManager& GetRasterCharts() const;
   const vazu::approach::HeaderPathList& GetApproachCharts() const;
   vazu::weather::WeatherModel& GetWeather() const;
   const vazu::weather::WeatherModel::Image& GetEUWeatherImage() const;
   // Tells the pilot that the route cannot take another waypoint.
   void PostRouteFullMsg() const;

private:
   tarvo::Model* m_model = nullptr;
};

} // namespace panel

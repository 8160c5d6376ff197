#include "panel/chart/map/ModelMapSources.h"

#include "app/TarvoModel.h"
#include "mapdata/vector/AirfieldCache.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/TransitVFR.h"

namespace panel::chart {

MapStores MakeMapStores(tarvo::Model& model)
{
   MapStores stores;
   stores.elevation = &model.GetElevationWorld();
   stores.tiles = &model.GetTileCache();
   stores.rasterCharts = &model.GetRasterCharts();
   stores.vector = {&model.GetAirspace(), &model.GetWaypoints(), &model.GetTransits(), &model.GetAirfieldCache()};
   return stores;
}

MapInputs TakeMapInputs(const tarvo::Model& model)
{
   MapInputs inputs;
   const auto [position, valid] = model.GetCoordinate();
   if (valid) {
      inputs.vector.aircraftAltitude = position.altitude;
   }
   inputs.vector.flying = model.IsFlying();
   const common::Clock& clock = model.GetClock();
   inputs.vector.now = {clock.GetDateUTC(), static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f)};
   const tarvo::Options& options = model.GetOptions();
   inputs.vector.airspaceFilter = options.airspaceFilter;
   inputs.vector.maps = options.maps;
   inputs.disabledRaster = options.maps.GetDisVec(::option::Maps::Type::Raster);
   inputs.disabledApproach = options.maps.GetDisVec(::option::Maps::Type::Approach);
   return inputs;
}

} // namespace panel::chart

/*
 * Connects the product model to the map layers in two ways. MakeMapStores hands out addresses of
 * objects the model holds, so these must outlive the layers, while TakeMapInputs copies the
 * changing state so that a pass can read it away from the GUI thread.
 */
#include "panel/chart/map/ModelMapSources.h"

#include "mapdata/vector/AirfieldCache.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/TransitVFR.h"
#include "panel/ChartSources.h"

namespace panel::chart {

MapStores MakeMapStores(const ChartSources& model)
{
   MapStores stores;
   stores.elevation = &model.GetElevationWorld();
   stores.tiles = &model.GetTileCache();
   stores.rasterCharts = &model.GetRasterCharts();
   // The addresses are matched by position, so their order must follow VectorStores.
   stores.vector = {&model.GetAirspace(), &model.GetWaypoints(), &model.GetTransits(), &model.GetAirfieldCache()};
   return stores;
}

MapInputs TakeMapInputs(const ChartSources& model)
{
   MapInputs inputs;
   const auto [position, valid] = model.GetVisible().GetCoordinate();
   // Without a valid position the altitude keeps the default of VectorInputs.
   if (valid) {
      inputs.vector.aircraftAltitude = position.altitude;
   }
   inputs.vector.flying = model.GetVisible().IsFlying();
   const common::Clock& clock = model.GetVisible().GetClock();
   // Adding 0.5 before the cast rounds to the nearest millisecond: 12.3456 s becomes 12346, not
   // 12345.
   inputs.vector.now = {clock.GetDateUTC(), static_cast<std::uint32_t>(clock.GetSecondsUTC() * 1000.0f + 0.5f)};
   const tarvo::Options& options = model.GetOptions();
   inputs.vector.airspaceFilter = options.airspaceFilter;
   inputs.vector.maps = options.maps;
   inputs.disabledRaster = options.maps.GetDisVec(::option::Maps::Type::Raster);
   inputs.disabledApproach = options.maps.GetDisVec(::option::Maps::Type::Approach);
   return inputs;
}

} // namespace panel::chart

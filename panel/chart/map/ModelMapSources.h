#pragma once

#include "panel/chart/map/MapLayers.h"

namespace panel {
class ChartSources;
}

namespace panel::chart {

// The map layers' stores in the product model.
MapStores MakeMapStores(const ChartSources& model);
// GUI thread: the copies of the model's state a decision hands its pass.
MapInputs TakeMapInputs(const ChartSources& model);

} // namespace panel::chart

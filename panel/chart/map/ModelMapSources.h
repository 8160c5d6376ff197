#pragma once

#include "panel/chart/map/MapLayers.h"

namespace tarvo {
class Model;
}

namespace panel::chart {

// The map layers' stores in the product model.
MapStores MakeMapStores(tarvo::Model& model);
// GUI thread: the copies of the model's state a decision hands its pass.
MapInputs TakeMapInputs(const tarvo::Model& model);

} // namespace panel::chart

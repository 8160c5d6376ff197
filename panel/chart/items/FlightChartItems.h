#pragma once

#include <cstdint>

namespace vazu {
class ModelVisible;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The two maps that fly with the aircraft; the modern chart draws its trail
// in one layer, over the route's line.
enum class FlightChart : std::uint8_t
{
   Panel = 0,  // the chart panel's
   Modern = 1, // the modern chart's
};

// Their chart items: trail, traffic, prediction, active navigation, compass
// rose (hidden while panning) and the own aircraft, in that order and with
// their layer keys.
void AddFlightChartItems(PanelItemMap& map, vazu::ModelVisible& model, FlightChart chart);

} // namespace panel::chart::items

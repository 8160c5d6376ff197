#pragma once

namespace vazu {
class ModelVisible;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The chart items of a map that flies with the aircraft (the chart panel's
// and the modern chart's): active navigation, trail, compass rose (hidden
// while panning), prediction, traffic and the own aircraft, in that order
// and with their layer keys.
void AddFlightChartItems(PanelItemMap& map, vazu::ModelVisible& model);

} // namespace panel::chart::items

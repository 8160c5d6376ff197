/*
 * Fills a chart map with its flight items, each with its layer keys; only the trail's first key
 * depends on which chart asks.
 */
#include "panel/chart/items/FlightChartItems.h"

#include "panel/chart/items/ActiveNavigation.h"
#include "panel/chart/items/Aircraft.h"
#include "panel/chart/items/Compass.h"
#include "panel/chart/items/Prediction.h"
#include "panel/chart/items/Tail.h"
#include "panel/chart/items/Traffic.h"
#include "panel/chart/map/PanelItemMap.h"

namespace panel::chart::items {

// Tail and Prediction keep a reference to the map, so it must outlive them.
void AddFlightChartItems(PanelItemMap& map, vazu::ModelVisible& model, FlightChart chart)
{
   map.AddChartItem(new Tail(map), chart == FlightChart::Modern ? 2 : 1, 2);
   map.AddChartItem(new Traffic(map, model), 3, 4);
   map.AddChartItem(new Prediction(map), 3, 3);
   map.AddChartItem(new ActiveNavigation(map), 0, 2);
   map.AddChartItem(new Compass(map), 2, 3, true);
   map.AddChartItem(new Aircraft(map), 4, 4);
}

} // namespace panel::chart::items

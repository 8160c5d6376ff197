#pragma once

#include "panel/PanelHost.h"
#include "panel/chart/items/WeatherInfo.h"
#include "panel/chart/profile/ProfileSources.h"
#include "panel/items/Catalogue.h"

#include <functional>
#include <memory>

namespace parallel {
class TaskPool;
}
namespace parameter {
class Parameter;
}
namespace vazu {
class ModelVisible;
}

namespace panel::chart {

// What the moving map's kinds are made over: the model and the window, the
// model's visible state (the host's model as the map items read it), the
// weather layer of the window's shared map layers, the pool the look-ahead
// strip draws on, the source each strip takes its stores and the GUI
// thread's copies from (a new one per strip; none: no image) and the height
// above ground it shows.
struct KindHost
{
   PanelHost host;
   vazu::ModelVisible* visible = nullptr;
   items::WeatherInfo::WeatherLayer weather;
   parallel::TaskPool* pool = nullptr;
   std::function<std::unique_ptr<const map::path_profile::AbstractProfileSource>()> profiles;
   const parameter::Parameter* agl = nullptr;
};

// Registers the makers of the moving map and its companions: the map that
// flies with the aircraft and the classic panel's round one, the wind box,
// the traffic and weather boxes, the nearest airfields, the engine strip
// over the map, the look-ahead strip, the map's buttons and its scale bar.
// The companions go with the map the inputs name (Inputs::map). Without the
// model nothing is registered: the rows make their frames.
void RegisterKinds(item::Makers& makers, const KindHost& kindHost);

} // namespace panel::chart

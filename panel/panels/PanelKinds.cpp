/*
 * Fills the table of item makers for one host: gauges first, then the chart kinds, then the modern
 * chart. The chart kinds reach the weather layer, the task pool and the model's data through a
 * KindHost assembled here.
 */
#include "panel/panels/PanelKinds.h"

#include "app/TarvoModel.h"
#include "panel/chart/ChartKindMakers.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/gauges/GaugeKindMakers.h"
#include "panel/panels/ChartSources.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/modern/ModernBase.h"

namespace panel {

item::Makers MakeKindMakers(const PanelHost& host)
{
   item::Makers makers;
   gauge::RegisterKinds(makers);
   chart::KindHost kindHost;
   kindHost.host = host;
   kindHost.visible = host.model;
   // The weather layer is one of the window's shared map layers, made after
   // the panels.
   kindHost.weather = [window = host.window]() -> chart::layers::WeatherRenderer* {
      // Looked up at each call, since the layer does not exist yet when the table is made; null
      // without a window or with another kind of global chart item.
      auto* global = window != nullptr ? dynamic_cast<chart::layers::ChartItemGlobal*>(window->GetChartGlobal())
                                       : nullptr;
      return global != nullptr ? &global->GetWeather() : nullptr;
   };
   kindHost.pool = GetApplicationTaskPool();
   if (const tarvo::Model* model = host.model) {
      // Each call makes a new source over the same model, so the model must outlive the makers.
      kindHost.profiles = [model] { return std::make_unique<ModelProfileSource>(*model); };
      kindHost.agl = model->GetParameters().Find(can::Id::AboveGroundLevel);
   }
   chart::RegisterKinds(makers, kindHost);
   // The map with the modern instruments over it, in the layout the inputs'
   // form names.
   makers.Register(item::Kind::ModernChart,
                   [host](const item::Row&, const item::Inputs& inputs, const QRect&) -> std::unique_ptr<AbstractItem> {
                      // Checked before the cast, so that a number past the last variant gives no
                      // item instead of an invalid enum value.
                      if (inputs.form > static_cast<std::uint8_t>(modern::Variant::ComboChart)) {
                         return nullptr;
                      }
                      return std::make_unique<modern::ModernChart>(static_cast<modern::Variant>(inputs.form), 0.5f,
                                                                   inputs, host);
                   });
   return makers;
}

} // namespace panel

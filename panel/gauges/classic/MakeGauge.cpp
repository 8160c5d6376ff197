/*
 * Picks the class of a gauge from its name's tag, moving the caller's lists into the gauge, and
 * wraps plain parameter ids into the one-reference lists such a gauge takes.
 */
#include "panel/gauges/classic/MakeGauge.h"

#include "panel/gauges/classic/FlightGauges.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/gauges/classic/General.h"
#include "state/parameter/ParameterContainer.h"

namespace panel::gauge {

std::unique_ptr<Gauge> MakeGauge(const QString& name, PitLists&& lists, const item::Inputs& inputs)
{
   // Section -1 is the text after the last colon; a name without a colon is its own tag.
   const QString tag = name.section(QLatin1Char(':'), -1);
   std::unique_ptr<Gauge> gauge;
   switch (utils::FindTag(tag.toStdString())) {
   case utils::Type::AirspeedTop:
   case utils::Type::AirspeedBottom: {
      auto airspeed = std::make_unique<Airspeed>(name, std::move(lists));
      // Both airspeed tags share one class, so the tag is compared again to set the flag.
      airspeed->SetBottomStart(utils::FindTag(tag.toStdString()) == utils::Type::AirspeedBottom);
      gauge = std::move(airspeed);
      break;
   }
   case utils::Type::Altimeter:
      gauge = std::make_unique<Altimeter>(name, std::move(lists), inputs.altitudeActions);
      break;
   case utils::Type::VerticalSpeed: gauge = std::make_unique<VerticalSpeed>(name, std::move(lists)); break;
   default: gauge = std::make_unique<General>(name, std::move(lists), inputs.engine); break;
   }
   return gauge;
}

PitLists MakeLists(const parameter::ParameterContainer& parameters, std::span<const can::Id> ids)
{
   PitLists lists;
   for (const can::Id id : ids) {
      // The inner braces make a new list per id, always with index 0; a repeated id gets a list
      // each time.
      lists.push_back({item::utils::ParIndTit(parameters.Find(id), 0, std::string())});
   }
   return lists;
}

} // namespace panel::gauge

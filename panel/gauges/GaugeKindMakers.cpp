/*
 * Registers one maker per gauge kind, so that a catalogue row can be turned into the matching
 * item. Nothing is built during registration: the makers are stored and read their inputs when
 * they are called later. Most are wrapped by WithParameters, which answers null when the inputs
 * carry no parameters and otherwise passes them on as a reference. The directional gyro is
 * registered unwrapped and tests its heading source instead.
 */
#include "panel/gauges/GaugeKindMakers.h"

#include "panel/gauges/classic/Gauge.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/gauges/minibar/FuelMinibars.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/modern/Altitude.h"
#include "panel/gauges/modern/Autopilot.h"
#include "panel/gauges/modern/RollScale.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/Trims.h"
#include "panel/gauges/modern/TurnRate.h"
#include "panel/gauges/modern/VerticalSpeed.h"
#include "panel/items/gyro/DirectionalGyro.h"
#include "state/parameter/ParameterContainer.h"

namespace panel::gauge {

namespace {

using item::Inputs;
using item::Kind;
using item::Row;
using Made = std::unique_ptr<AbstractItem>;

// A maker that needs the parameters: nothing without them.
template <typename Make>
item::Makers::Maker WithParameters(Make make)
{
   // The callable is captured by value because the returned maker outlives this call. The
   // rectangle is dropped here, so a wrapped maker cannot depend on it. Whatever pointer type the
   // callable returns is converted to Made on the way out, which lets the lambdas below return
   // their concrete class.
   return [make](const Row& row, const Inputs& inputs, const QRect&) -> Made {
      return inputs.parameters == nullptr ? nullptr : make(row, inputs, *inputs.parameters);
   };
}

// The classic mini panel of the pilot's choice (the inputs' form): 1 OAT,
// flight time and fuel, 3 the electric fuel computer, any other OAT and
// flight time.
Made MakeMiniPanel(const Row&, const Inputs& inputs, const parameter::ParameterContainer& parameters)
{
   // Form 3 is tested first, and what remains differs only in the flag: form 1 passes true, while
   // 0, 2 or 7 pass false. An unknown form therefore still makes a panel, never null.
   if (inputs.form == 3) {
      return std::make_unique<minibar::FuelCompTotEl>(parameters, inputs.settings);
   }
   return std::make_unique<minibar::FlightTimeFuel>(parameters, inputs.form == 1);
}

// The mini engine strip of its stored text, else of the composed default.
Made MakeMiniEngine(const Row&, const Inputs& inputs, const parameter::ParameterContainer& parameters)
{
   // The default is composed only when the inputs bring none, which saves the work otherwise. Both
   // texts are handed over even if the layout is filled; choosing between them is left to
   // CreateMinibar.
   return Factory::CreateMinibar(parameters, inputs.layout,
                                 inputs.defaultLayout.empty() ? Composer::ComposeMiniEngine(parameters)
                                                              : inputs.defaultLayout);
}

} // namespace

void RegisterKinds(item::Makers& makers)
{
   // The lambda ignores its parameters argument, yet the wrapper still refuses to make a gauge
   // without them. CreateGauge receives the whole inputs besides the position and the two texts.
   makers.Register(Kind::Gauge, WithParameters([](const Row&, const Inputs& inputs, const auto&) -> Made {
                      return Factory::CreateGauge(inputs, inputs.position, inputs.layout, inputs.defaultLayout);
                   }));
   // This kind makes a FuelComp whatever the form says; the FuelCompTotEl of form 3 is reached
   // only through Kind::MiniPanel.
   makers.Register(Kind::FuelComputer, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<minibar::FuelComp>(parameters, inputs.settings);
                   }));
   makers.Register(Kind::MiniPanel, WithParameters(&MakeMiniPanel));
   makers.Register(Kind::MiniEngine, WithParameters(&MakeMiniEngine));
   // The directional gyro wears the classic gauges' round bezel.
   makers.Register(Kind::DirectionalGyro, [](const Row&, const Inputs& inputs, const QRect&) -> Made {
      // The gyro takes no parameters, so WithParameters would refuse it for the wrong reason; the
      // heading source is its one precondition.
      if (inputs.heading == nullptr) {
         return nullptr;
      }
      // The bezel is fetched each time a gyro is made, not at registration, so the pictures may be
      // loaded after RegisterKinds has run. Until they are loaded the pointer is null.
      return std::make_unique<item::GyroDirectionalGaugeRound>(inputs.heading, AbstractGauge::GetRoundBase());
   });
   makers.Register(Kind::SideSlip, WithParameters([](const Row&, const Inputs&, const auto& parameters) {
                      return std::make_unique<modern::SideSlip>(parameters);
                   }));
   // The parameters act purely as a gate here, since the box is built from the autopilot input
   // alone. For this and the kinds below, the wrapper checks nothing but the parameters; the other
   // inputs reach the classes as they come.
   makers.Register(Kind::Autopilot, WithParameters([](const Row&, const Inputs& inputs, const auto&) {
                      return std::make_unique<item::Autopilot>(inputs.autopilot);
                   }));
   makers.Register(Kind::VerticalTrims, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<item::VerticalTrims>(parameters, inputs.flight, inputs.autopilot);
                   }));
   makers.Register(Kind::HorizontalTrims, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<item::HorizontalTrims>(parameters, inputs.autopilot);
                   }));
   makers.Register(Kind::AirspeedTape, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<modern::Airspeed>(parameters, inputs.flight);
                   }));
   makers.Register(Kind::AltitudeTape, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<modern::Altitude>(parameters, inputs.flight, inputs.altitudeActions);
                   }));
   makers.Register(
      Kind::VerticalSpeedScale, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
         return std::make_unique<modern::VerticalSpeed>(parameters, inputs.flight, inputs.verticalSpeedActions);
      }));
   makers.Register(Kind::TurnRate, WithParameters([](const Row&, const Inputs&, const auto& parameters) {
                      return std::make_unique<modern::TurnRate>(parameters);
                   }));
   makers.Register(Kind::RollScale, WithParameters([](const Row&, const Inputs& inputs, const auto& parameters) {
                      return std::make_unique<modern::RollScale>(parameters, inputs.flight);
                   }));
}

} // namespace panel::gauge

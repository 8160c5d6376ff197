#pragma once
// What the modern instruments read of the aircraft beyond their parameters,
// set by the tests.

#include "panel/items/Sources.h"
#include "state/flight/Autopilot.h"

namespace gaugetest {

class FakeFlight : public panel::item::AbstractFlightSource
{
public:
   bool IsFlying() const override { return flying; }
   const vazu::autopilot::DisplayData& GetAutopilotDisplay() const override { return ap; }
   float GetAltitudeBug() const override { return bug; }
   float GetVerticalSpeedBug() const override { return vsBug; }
   float GetTurnRateScale() const override { return turnRate; }
   std::vector<float> GetFlapStops() const override { return flapStops; }

   bool flying = false;
   float bug = 0.0f;      // m
   float vsBug = 2.5f;    // m/s
   float turnRate = 0.0f; // rad/s
   std::vector<float> flapStops;
   vazu::autopilot::DisplayData ap{[] { return common::StampedValue<vazu::autopilot::Status>(); },
                                   [](flash::autopilot::Limits&) { return false; }};
};

} // namespace gaugetest

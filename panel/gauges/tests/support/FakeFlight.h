#pragma once
// What the modern instruments read of the aircraft beyond their parameters,
// set by the tests.

#include "panel/items/Sources.h"
#include "state/flight/Autopilot.h"

#include <string>
#include <vector>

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

// The autopilot's status report of a given age and what the annunciator
// asked for.
class FakeAutopilot : public panel::item::AbstractAutopilotSource
{
public:
   common::StampedValue<vazu::autopilot::Status> GetStatus() const override
   {
      vazu::autopilot::Status s;
      s.words[0] = word;
      return {s, common::GetTime() - age};
   }
   bool IsNavigating() const override { return navigating; }
   std::string GetTrackText() const override { return "123"; }
   std::string GetAltitudeText() const override { return "4500"; }
   void ToggleMenu() override { ++menus; }
   void Disconnect() override { ++disconnects; }

   std::uint32_t word = 0;
   std::uint32_t age = 0;
   bool navigating = false;
   int menus = 0;
   int disconnects = 0;
};

} // namespace gaugetest

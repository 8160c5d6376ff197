#pragma once

#include "state/alarms/AbstractAlarmContainer.h"

#include <functional>

namespace tarvo {

// The display's set of alarms: the engine ECU alarms, the band alarms of
// every parameter, the airspeed and the rotor alarms. Their external signal
// drives the panel's warning light. GUI thread only.
class AlarmContainer : public vazu::alarms::AbstractAlarmContainer
{
public:
   // Sets the warning light.
   using WarnLight = std::function<void(bool on)>;

   explicit AlarmContainer(WarnLight warnLight = {});

   void CreateAlarms(const vazu::ModelVisible& model) override;
   // Called after every update; the light is set every time, so a light
   // left on by anything before (the test panel, an earlier run) goes off.
   void SetExternalSignal(bool on) override;

   bool IsWarnLightOn() const noexcept { return m_light; }

private:
   WarnLight m_warnLight;
   bool m_light = false;
};

} // namespace tarvo

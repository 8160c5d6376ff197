/*
 * Fills the alarm list from the model's parameters and hands the alarms' common signal to the
 * callback given at construction.
 */
#include "app/AlarmContainer.h"

#include "state/model/ModelVisible.h"

#include <array>

namespace tarvo {

namespace {
// Left out of the default band alarms: they have rules of their own.
constexpr std::array<can::Id, 5> Special = {can::Id::IndicatedAirspeed, can::Id::TrueAirspeed, can::Id::FlapsPosition,
                                            can::Id::RotorRPM, can::Id::TotalFuel};
} // namespace

AlarmContainer::AlarmContainer(WarnLight warnLight) : m_warnLight(std::move(warnLight)) {}

void AlarmContainer::CreateAlarms(const vazu::ModelVisible& model)
{
   // Emptied first, so a repeated call replaces the alarms instead of adding a second set.
   RemoveAll();
   CreateEngineStatus(model);
   CreateDefault(model.GetParameters(), Special);
   CreateAirspeed(model.GetParameters(), Special);
   CreateRotor(model.GetParameters(), Special);
   DumpList();
}

void AlarmContainer::SetExternalSignal(bool on)
{
   // Kept even without a callback, so IsWarnLightOn still answers.
   m_light = on;
   if (m_warnLight) {
      m_warnLight(on);
   }
}

} // namespace tarvo

/*
 * Estimates the battery's charge from two sources: Update times the gap between calls, and
 * UpdateCapacity blends a prediction from that time with a target from the voltage. Charge, weight
 * and supply state carry over between calls.
 */
#include "app/system/Battery.h"

#include "foundation/time/MonotonicClock.h"
#include "options/OptionTarvoMisc.h"

#include <algorithm>

namespace core {

namespace {

std::int32_t BatteryNow() noexcept
{
   return static_cast<std::int32_t>(common::GetTime());
}

} // namespace

Battery::Battery(option::TarvoMisc& misc, bool enabled, bool capable)
   : m_created(BatteryNow()), m_lastUpdate(m_created), m_status(enabled ? Charging : None)
{
   if (misc.internalBattery == option::TarvoMisc::BatteryUnknown) {
      misc.internalBattery = capable ? option::TarvoMisc::BatteryPresent : option::TarvoMisc::BatteryNotPresent;
      misc.SetDirty(true); // saved with the options
   }
}

bool Battery::Update(const QByteArray& status, bool external, float voltage)
{
   const std::int32_t now = BatteryNow();
   // Subtracting as unsigned keeps the interval right when the millisecond counter wraps.
   const float dt = static_cast<float>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(m_lastUpdate))
                  / 1000.0f;
   m_lastUpdate = now;
   if (status == "Charging") {
      m_status = Charging;
   } else if (status == "Discharging") {
      m_status = Discharging;
   } else if (status == "Full") {
      m_status = Full;
   } else {
      m_status = Other;
   }
   // Must run before m_external changes: the elapsed time belongs to the supply that was on during
   // it.
   UpdateCapacity(voltage, dt);
   if (external == m_external) {
      return false;
   }
   m_external = external;
   return true;
}

void Battery::UpdateCapacity(float voltage, float seconds) noexcept
{
   float target = 0.0f;
   float prediction = 0.0f;
   if (m_external) {
      target = std::clamp((voltage - 3.7f) * 2.000001f, 0.0f, 1.0f);
      prediction = m_charge + seconds * 3.7878788e-5f;
   } else {
      target = std::clamp((voltage - 3.4f) * 1.666667f, 0.0f, 1.0f);
      prediction = m_charge - seconds * 0.00025252526f;
   }
   // The weight starts at 1, so the first call takes the target alone: 3.95 V on external power
   // gives about 0.5. It then drops to 0.901 and on towards 0.01, leaving later voltage swings
   // little effect.
   m_charge = prediction + m_weight * (target - prediction);
   m_weight = m_weight + 0.1f * (m_finalWeight - m_weight);
}

} // namespace core

/*
 * Runs the cool-down advice as three states, Idle, Hot and CoolingDown, moved by counters that
 * step once per Update. The counters fall by one instead of restarting when a condition lapses, so
 * a short dip merely delays a change. Step does the work; Update wraps it to report changes.
 */
#include "state/engine/EngineShutOff.h"

namespace vazu::engine {

std::int32_t EngineShutOff::Update(float rpm, float speed, const option::EngineCoolDown& options) noexcept
{
   const std::int32_t state = m_state;
   const std::int32_t remaining = m_remaining;
   const std::int32_t result = Step(rpm, speed, options);
   // The hot and cool counters are left out: their steps alone do not count as a change.
   if (m_state != state || m_remaining != remaining) {
      m_changes.Bump();
   }
   return result;
}

std::int32_t EngineShutOff::Step(float rpm, float speed, const option::EngineCoolDown& options) noexcept
{
   if (!options.enable)
      return Idle;

   // Both comparisons are strict, so an RPM exactly at the threshold is neither below nor, in
   // Idle, above.
   const bool below = rpm < options.rpmThreshold && speed < options.speedThreshold;
   const std::int32_t exceed = options.exceedTime;
   switch (m_state) {
   case Idle:
      if (rpm > options.rpmThreshold) {
         ++m_hot;
         // With an exceed time of 10, the 11th counted second arms it.
         if (m_hot > exceed) {
            m_cool = 0;
            m_state = Hot;
            return Hot;
         }
      } else if (m_hot > 0) {
         --m_hot;
      }
      return Idle;

   case Hot:
      if (below) {
         ++m_cool;
         if (m_cool > CoolSeconds) {
            m_state = CoolingDown;
            m_hot = 0;
            m_remaining = options.countdown;
            return CoolingDown;
         }
      } else if (m_cool > 0) {
         --m_cool;
      }
      return Hot;

   default: // CoolingDown
      if (below) {
         if (m_hot > 0)
            --m_hot;
      } else {
         // Here a second counts as hot once either value is not below its threshold. The countdown
         // goes on meanwhile.
         ++m_hot;
         if (m_hot > exceed) {
            m_state = Hot;
            m_cool = 0;
            m_remaining = 0;
            return Hot;
         }
      }
      // A countdown of 60 shows 60 on entry and ends on the 60th update after it.
      if (m_remaining - 1 <= 0) {
         m_state = Idle;
         m_hot = 0;
         m_cool = 0;
         m_remaining = 0;
         return Idle;
      }
      --m_remaining;
      return CoolingDown;
   }
}

// With the hot counter at zero, the engine must exceed the full time again. The other two counters
// are set anew on entering Hot and CoolingDown.
void EngineShutOff::Dismiss() noexcept
{
   m_changes.Bump();
   m_state = Idle;
   m_hot = 0;
}

} // namespace vazu::engine

#pragma once

#include "foundation/parallel/ChangeCount.h"
#include "options/Options.h"

#include <cstdint>

namespace vazu::engine {

// Tells the pilot to let a hot engine cool down at idle before shutting it
// off: armed after the engine ran above the RPM threshold for longer than the
// exceed time, counting down once RPM and speed stayed below their
// thresholds. Updated by the model once a second; GUI thread only.
class EngineShutOff
{
public:
   enum State : std::int32_t
   {
      Idle = 0,
      Hot = 1,
      CoolingDown = 2,
   };

   // Seconds below both thresholds before the countdown starts (more than).
   static constexpr std::int32_t CoolSeconds = 5;

   // rpm of the engine; speed the greater of airspeed and ground speed, m/s.
   // Returns the new state; 0 and nothing changed while disabled.
   std::int32_t Update(float rpm, float speed, const option::EngineCoolDown& options) noexcept;
   // The pilot closed the cool-down notice.
   void Dismiss() noexcept;

   // The notice's reads are noted with its change count (a frame that drew
   // it asks for the next once the state or the seconds left changed).
   std::int32_t GetState() const noexcept
   {
      m_changes.Note();
      return m_state;
   }
   std::int32_t GetHotCounter() const noexcept { return m_hot; }
   std::int32_t GetCoolCounter() const noexcept { return m_cool; }
   // What the notice shows against the option's countdown.
   std::int32_t GetRemaining() const noexcept
   {
      m_changes.Note();
      return m_remaining;
   }
   const common::ChangeCount& GetChanges() const noexcept { return m_changes; }

private:
   std::int32_t Step(float rpm, float speed, const option::EngineCoolDown& options) noexcept;

   std::int32_t m_state = Idle;
   std::int32_t m_hot = 0;
   std::int32_t m_cool = 0;
   std::int32_t m_remaining = 0;
   common::ChangeCount m_changes;
};

} // namespace vazu::engine

/*
 * Runs the timing of one alarm from its condition, with a single time mark that the states share.
 * Update asks the derived class's IsHigh, compares the time since the mark with the trigger delay
 * or the hold, and returns an event on the transitions that matter to the caller. CheckArmed is a
 * separate helper for conditions that need arming first.
 */
#include "state/alarms/AbstractAlarm.h"

#include "foundation/time/MonotonicClock.h"

namespace vazu::alarms {

AbstractAlarm::AbstractAlarm(std::uint32_t holdMs, bool popupStyle) noexcept
   : m_holdMs(holdMs), m_popupStyle(popupStyle ? 1 : 0)
{
}

void AbstractAlarm::Acknowledge(unsigned int holdMs)
{
   m_state = State::Hold;
   // Also replaces the hold given at construction for later clearings.
   m_holdMs = holdMs;
   m_mark = common::GetTime();
}

AbstractAlarm::Event AbstractAlarm::Update(ConditionBit bits)
{
   // Evaluated in every state: the arming alarms track the value throughout.
   const bool high = IsHigh(bits);
   const std::uint32_t now = common::GetTime();
   const std::uint32_t elapsed = common::MsSince(m_mark, now);
   switch (m_state) {
   case State::Idle:
      if (high) {
         m_mark = now;
         m_state = State::Pending;
      }
      return None;
   case State::Pending:
      if (!high) {
         // The condition must hold without a break; the next high reading restarts the delay.
         m_state = State::Idle;
         return None;
      }
      if (elapsed >= GetTriggerDelayMS()) {
         m_state = State::Active;
         return Raised;
      }
      return None;
   case State::Active:
      if (!high) {
         m_mark = now;
         m_state = State::Clearing;
      }
      return None;
   case State::Clearing:
      if (high) {
         // No event, as the alarm was never reported cleared.
         m_state = State::Active;
         return None;
      }
      if (elapsed >= GetTriggerDelayMS()) {
         m_mark = now;
         m_state = State::Hold;
         return Cleared;
      }
      return None;
   case State::Hold:
      if (elapsed >= m_holdMs) {
         m_state = State::Idle;
         return HoldOver;
      }
      return None;
   }
   return None;
}

bool CheckArmed(bool& armed, bool arms, bool disarms, bool high) noexcept
{
   if (!armed) {
      armed = arms;
      // The arming call itself is never high.
      return false;
   }
   if (disarms) {
      armed = false;
      return false;
   }
   return high;
}

} // namespace vazu::alarms

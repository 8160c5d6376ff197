/*
 * Decides, from elapsed time and received sync frames, which role a display plays and what it does
 * next. The role objects send nothing themselves: they return the next state with an action, and
 * Synchronize carries out the action before it switches state. The objects are reused, so Start
 * must rearm a role's timers each time it is entered.
 */
#include "can/service/sync/SyncStates.h"

#include "foundation/time/MonotonicClock.h"

namespace can::service::sync {

const char* GetText(State state) noexcept
{
   switch (state) {
   case State::InitialWait: return "InitialWait";
   case State::Passive: return "Passive";
   case State::Active: return "Active";
   case State::PassivePermanent: return "PassivePermanent";
   }
   return "Unknown";
}

// ---------------------------------------------------------------- InitialWait

void InitialWait::Start()
{
   m_startMs = common::GetTime();
}

Transition InitialWait::UpdateTime(std::uint32_t now)
{
   if (common::MsSince(m_startMs, now) <= InitialWaitMs) {
      return {State::InitialWait, Action::None};
   }
   return {State::Active, Action::None};
}

Transition InitialWait::UpdateMsg(std::uint8_t /*ownNode*/, const Message& m)
{
   // Only an announcement ends the wait early; other frames neither end it nor restart the 6000
   // ms.
   if ((m.GetWord(0) & ActiveBit) != 0) {
      return {State::Passive, Action::None};
   }
   return {State::InitialWait, Action::None};
}

// ---------------------------------------------------------------- Passive

void Passive::Start()
{
   const std::uint32_t now = common::GetTime();
   m_lastFrameMs = now;
   // Backdated by the whole interval, so an announcement 1 ms after the start already passes the
   // "more than 3000 ms" test.
   m_lastDifferenceMs = now - CompareIntervalMs;
}

Transition Passive::UpdateTime(std::uint32_t now)
{
   if (common::MsSince(m_lastFrameMs, now) <= PassiveSilenceMs) {
      return {State::Passive, Action::None};
   }
   return {State::Active, Action::None};
}

Transition Passive::UpdateMsg(std::uint8_t /*ownNode*/, const Message& m)
{
   const std::uint32_t now = common::GetTime();
   // Any sync frame counts as a sign of life here, a request as well as an announcement.
   m_lastFrameMs = now;
   if ((m.GetWord(0) & ActiveBit) != 0 && common::MsSince(m_lastDifferenceMs, now) > CompareIntervalMs) {
      return {State::Passive, Action::Compare};
   }
   return {State::Passive, Action::None};
}

// ---------------------------------------------------------------- PassivePermanent

Transition PassivePermanent::UpdateTime(std::uint32_t /*now*/)
{
   return {State::PassivePermanent, Action::None};
}

Transition PassivePermanent::UpdateMsg(std::uint8_t ownNode, const Message& m)
{
   // Reuses the passive comparison timing but drops the state it proposes, so the role stays
   // fixed.
   return {State::PassivePermanent, Passive::UpdateMsg(ownNode, m).second};
}

// ---------------------------------------------------------------- Active

void Active::Start()
{
   m_lastAnnounceMs = common::GetTime();
}

Transition Active::UpdateTime(std::uint32_t now)
{
   if (common::MsSince(m_lastAnnounceMs, now) > AnnounceAfterMs) {
      m_lastAnnounceMs = now;
      return {State::Active, Action::Announce};
   }
   // An announcement due in the same pass goes first; the pending request then waits for a later
   // pass.
   if (m_requestPending && common::MsSince(m_requestMs, now) >= RequestDelayMs) {
      m_requestPending = false;
      return {State::Active, Action::SendState};
   }
   return {State::Active, Action::None};
}

Transition Active::UpdateMsg(std::uint8_t ownNode, const Message& m)
{
   const std::uint32_t flags = m.GetWord(0);
   if ((flags & ActiveBit) != 0) {
      // Arbitration: a take-over keeps the role for its priority announcements;
      // otherwise the other's priority wins, else the higher node id.
      if (m_priority > 0) {
         return {State::Active, Action::None};
      }
      if ((flags & PriorityBit) != 0) {
         m_priority = 0;
         return {State::Passive, Action::None};
      }
      // The higher node id keeps the role: node 5 stays active on hearing node 3 but yields to
      // node 7.
      if (m.GetSource() < ownNode) {
         return {State::Active, Action::None};
      }
      return {State::Passive, Action::None};
   }
   // Requests that arrive while one is pending share its reply and do not restart the 301 ms
   // delay.
   if ((flags & RequestBit) != 0 && !m_requestPending) {
      m_requestPending = true;
      m_requestMs = common::GetTime();
   }
   return {State::Active, Action::None};
}

void Active::StartByUserAction() noexcept
{
   m_priority = TakeOverAnnouncements;
   // 1000 ms back exceeds AnnounceAfterMs (999), so the next UpdateTime announces; calling Start
   // afterwards would undo this.
   m_lastAnnounceMs = common::GetTime() - 1000;
}

void Active::CountAnnouncement() noexcept
{
   if (m_priority > 0) {
      --m_priority;
   }
}

} // namespace can::service::sync

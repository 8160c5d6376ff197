/*
 * Runs the choice of the node id as a state machine that moves only inside Update, fed by received
 * signs of life and by periodic checks. Time is looked at only there, so without calls no state
 * ever ends. One mutex guards the state, both ids and the start time, which lets other threads
 * read them through the getters.
 */
#include "can/service/SOLAutoId.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>

namespace can {

SOLAutoId::SOLAutoId(std::uint8_t hardwareId, std::uint32_t serial)
   : m_serial(serial), m_startMs(common::GetTime()), m_hardwareId(hardwareId)
{
   TARVO_LOG(can, "SOLAutoId: Start, HW({}), SN({})", static_cast<unsigned>(m_hardwareId),
             static_cast<unsigned>(m_serial));
}

void SOLAutoId::Reset()
{
   std::lock_guard lock(m_mutex);
   TARVO_LOG(can, "SOLAutoId: Reset, HW({}), SN({})", static_cast<unsigned>(m_hardwareId),
             static_cast<unsigned>(m_serial));
   m_state = State::Init;
   m_lowestId = NoId;
   m_autoId = NoId;
   m_startMs = common::GetTime();
}

void SOLAutoId::StepDown(std::uint32_t now) noexcept
{
   // The caller must hold m_mutex, which is not recursive. With 199 contested, 199 becomes the
   // lowest id and 198 the candidate, with a full new test period.
   m_lowestId = m_autoId;
   m_autoId = static_cast<std::uint8_t>(m_autoId - 1);
   m_state = State::Test;
   m_startMs = now;
}

bool SOLAutoId::Update(std::uint8_t node, std::uint32_t serial)
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t now = common::GetTime();
   const std::uint32_t elapsed = common::MsSince(m_startMs, now);
   const bool periodic = node == 0 && serial == 0;

   switch (m_state) {
   case State::Init:
      if (elapsed > InitMs) {
         // If nobody was heard, the lowest id is still NoId (255) and the candidate is 254; if 200
         // was the lowest heard, it is 199.
         m_autoId = static_cast<std::uint8_t>(m_lowestId - 1);
         m_state = State::Test;
         m_startMs = now;
         TARVO_LOG(can, "SOLAutoId: Switch to sTest state, min id={}.", static_cast<int>(m_lowestId));
         return true;
      }
      // Starting from 255, the first id from 196 to 254 is taken, then only smaller ones. The 0 of
      // a periodic check never passes.
      if (node > LowestAutoRange && node < m_lowestId) {
         m_lowestId = node;
         TARVO_LOG(can, "SOLAutoId: Init found new min {}", static_cast<unsigned>(node));
      }
      return false;

   case State::Test:
      if (periodic) {
         // The candidate is announced on every check while it is tested.
         if (elapsed >= ForceFixedMs) {
            TARVO_LOG(can, "SOLAutoId: Forced into sFixed state, auto id={}.", static_cast<int>(m_autoId));
            m_state = State::Fixed;
         }
         return true;
      }
      // Only a received sign of life gets here, as periodic checks have returned above. Past 3000
      // ms it fixes the id before the collision test, so later claims are handled in the Fixed
      // state.
      if (elapsed > TestMs) {
         TARVO_LOG(can, "SOLAutoId: Switch to sFixed state, auto id={}.", static_cast<int>(m_autoId));
         m_state = State::Fixed;
         return false;
      }
      // Only the lower serial yields: serial 500 steps down for 700 but stays against 300 or an
      // equal 500.
      if (node == m_autoId && m_serial < serial) {
         StepDown(now);
         TARVO_LOG(can, "SOLAutoId: Collision restart into sTest state, new auto id={}.", static_cast<int>(m_autoId));
         return true;
      }
      return false;

   case State::Fixed:
      if (periodic) {
         return true;
      }
      if (node == m_autoId && m_serial < serial) {
         StepDown(now);
         TARVO_LOG(can, "SOLAutoId: Restart sTest state from sFixed, new auto id={}.", static_cast<int>(m_autoId));
         return true;
      }
      return false;
   }
   return false;
}

SOLAutoId::State SOLAutoId::GetState() const
{
   std::lock_guard lock(m_mutex);
   return m_state;
}

std::uint8_t SOLAutoId::GetAutoId() const
{
   std::lock_guard lock(m_mutex);
   return m_autoId;
}

std::uint8_t SOLAutoId::GetNodeId() const
{
   std::lock_guard lock(m_mutex);
   return m_autoId == NoId ? m_hardwareId : m_autoId;
}

// After a step down this is the id just given up, not necessarily the lowest one heard.
std::uint8_t SOLAutoId::GetLowestId() const
{
   std::lock_guard lock(m_mutex);
   return m_lowestId;
}

} // namespace can

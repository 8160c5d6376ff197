/*
 * Keeps one owner pointer and a deadline that may wrap around; passing time alone frees nothing.
 */
#include "can/service/TimeoutBuffer.h"

#include "foundation/time/MonotonicClock.h"

namespace can::buffer {

bool TimeoutBuffer::Lock(const void* owner, std::uint32_t ms) noexcept
{
   // Null marks a free lock, so it cannot be an owner. An expired lock still refuses others until
   // UpdateTimeout has run.
   if (owner == nullptr || (m_owner != nullptr && m_owner != owner)) {
      return false;
   }
   m_owner = owner;
   m_deadline = common::GetTime() + ms;
   return true;
}

void TimeoutBuffer::Unlock(const void* owner) noexcept
{
   if (owner != nullptr && m_owner == owner) {
      m_owner = nullptr;
   }
}

void TimeoutBuffer::UpdateTimeout() noexcept
{
   // Deadline before now, modulo 2^32: the signed difference is negative.
   if (m_owner != nullptr && static_cast<std::int32_t>(m_deadline - common::GetTime()) < 0) {
      m_owner = nullptr;
   }
}

} // namespace can::buffer

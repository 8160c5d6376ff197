#pragma once

#include <cstdint>

namespace can::buffer {

// The transfer lock of a service: an owner and a deadline on the monotonic
// millisecond clock. A lock whose deadline has passed is freed by
// UpdateTimeout, which is how a stalled transfer is noticed.
class TimeoutBuffer
{
public:
   // False when another owner holds the lock; otherwise takes or extends it
   // until now + ms.
   bool Lock(const void* owner, std::uint32_t ms) noexcept;
   // Frees the lock if that owner holds it.
   void Unlock(const void* owner) noexcept;
   // Frees the lock when it is held and its deadline lies before now.
   void UpdateTimeout() noexcept;

   bool IsLocked() const noexcept { return m_owner != nullptr; }
   bool IsLockedBy(const void* owner) const noexcept { return owner != nullptr && m_owner == owner; }
   std::uint32_t GetDeadline() const noexcept { return m_deadline; }

private:
   const void* m_owner = nullptr;
   std::uint32_t m_deadline = 0;
};

} // namespace can::buffer

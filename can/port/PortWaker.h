#pragma once

#include <cstdint>
#include <stop_token>

namespace can::detail {

// Lets a receive loop block on its descriptor and still end at once when its
// stop is requested: the wait polls the descriptor together with an eventfd
// that a stop callback writes to. A time-out bounds every wait as well.
class PortWaker
{
public:
   enum class Result : std::uint8_t
   {
      Readable, // the descriptor has data (or an error to read)
      Timeout,  // nothing within the time-out
      Stop,     // a stop was requested
      Closed,   // the descriptor is not open (EBADF / POLLNVAL)
   };

   PortWaker();
   ~PortWaker();
   PortWaker(const PortWaker&) = delete;
   PortWaker& operator=(const PortWaker&) = delete;

   bool IsValid() const noexcept { return m_eventFd >= 0; }

   // Wakes a waiter now.
   void Wake() noexcept;

   // Waits until fd is readable, the stop is requested, or timeoutMs passed.
   // With fd < 0 it only waits for the stop or the time-out.
   Result Wait(int fd, const std::stop_token& stop, int timeoutMs) noexcept;

   // Waits for the stop or the time-out (a pause that a stop cuts short).
   // True when the stop was requested.
   bool Sleep(const std::stop_token& stop, int timeoutMs) noexcept;

private:
   void Drain() noexcept;

   int m_eventFd = -1;
};

} // namespace can::detail

/*
 * Makes a blocking poll end early through an eventfd. Wait registers a stop callback that writes
 * to the eventfd, polls it beside the caller's descriptor and translates the result; Sleep is the
 * same wait without a descriptor.
 */
#include "can/port/PortWaker.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <mutex>

namespace can::detail {

PortWaker::PortWaker() : m_eventFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PortWaker::~PortWaker()
{
   if (m_eventFd >= 0) {
      ::close(m_eventFd);
   }
}

void PortWaker::Wake() noexcept
{
   if (m_eventFd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(m_eventFd, &one, sizeof one);
   }
}

void PortWaker::Drain() noexcept
{
   std::uint64_t value = 0;
   while (::read(m_eventFd, &value, sizeof value) > 0) {
   }
}

PortWaker::Result PortWaker::Wait(int fd, const std::stop_token& stop, int timeoutMs) noexcept
{
   if (stop.stop_requested()) {
      return Result::Stop;
   }
   // If the stop comes between the test above and this line, the callback runs right here in the
   // constructor; the eventfd is then already readable and poll returns at once.
   std::stop_callback wake(stop, [this]() noexcept { Wake(); });
   pollfd fds[2]{};
   nfds_t count = 0;
   int fdIndex = -1;
   if (fd >= 0) {
      fds[count] = pollfd{fd, POLLIN, 0};
      fdIndex = static_cast<int>(count++);
   }
   if (m_eventFd >= 0) {
      fds[count++] = pollfd{m_eventFd, POLLIN, 0};
   }
   const int n = ::poll(fds, count, timeoutMs);
   // The stop goes before everything else, even when data arrived too.
   if (stop.stop_requested()) {
      return Result::Stop;
   }
   if (n < 0) {
      if (errno != EINTR) {
         ::usleep(10000); // e.g. out of memory: try again soon, never spin
      }
      return Result::Timeout;
   }
   // The eventfd was added last, hence count - 1. Unless drained, it would stay readable and end
   // every later poll immediately.
   if (m_eventFd >= 0 && (fds[count - 1].revents & POLLIN) != 0) {
      Drain();
   }
   if (fdIndex >= 0) {
      const short ev = fds[fdIndex].revents;
      if ((ev & POLLNVAL) != 0) {
         return Result::Closed;
      }
      // Errors count as readable so that the caller's read fetches the actual error code.
      if ((ev & (POLLIN | POLLERR | POLLHUP)) != 0) {
         return Result::Readable;
      }
   }
   return Result::Timeout;
}

bool PortWaker::Sleep(const std::stop_token& stop, int timeoutMs) noexcept
{
   return Wait(-1, stop, timeoutMs) == Result::Stop;
}

} // namespace can::detail

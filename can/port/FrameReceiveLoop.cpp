/*
 * Turns a port's socket into onFrame calls. Each pass asks for the descriptor anew, waits through
 * PortWaker and then reads without blocking; the outcome leads to another pass, a pause first, or
 * the end of the loop. The callbacks run on the calling thread, so one that blocks delays the stop
 * too.
 */
#include "can/port/FrameReceiveLoop.h"

#include "foundation/log/Log.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace can::detail {

namespace {
constexpr int ClosedPauseMs = 1000;
constexpr int PollTimeoutMs = 250;
constexpr int ErrorPauseMs = 100;
} // namespace

void RunFrameReceiveLoop(const std::stop_token& stop, PortWaker& waker, const std::function<int()>& socket,
                         const ReceiveLoopNames& names, const std::function<void(const struct can_frame&)>& onFrame,
                         const std::function<void()>& onError, const std::function<bool()>& reopen,
                         const std::function<int()>& beforeWait)
{
   bool errorLogged = false;
   while (!stop.stop_requested()) {
      const int fd = socket();
      if (fd < 0) {
         // Not open: try again once a second, until the stop.
         waker.Sleep(stop, ClosedPauseMs);
         if (reopen && !stop.stop_requested()) {
            reopen();
         }
         continue;
      }
      // beforeWait is reached only with an open descriptor, so work hung on it rests while the
      // port is closed.
      const auto r = waker.Wait(fd, stop, beforeWait ? beforeWait() : PollTimeoutMs);
      if (r == PortWaker::Result::Stop) {
         break;
      }
      if (r == PortWaker::Result::Closed) {
         TARVO_WARN(can, "{}socket closed; receive loop ends.", names.prefix);
         break;
      }
      if (r == PortWaker::Result::Timeout) {
         continue;
      }
      struct can_frame frame
      {
      };
      // Readiness is no promise of data. Should the queue turn out empty, MSG_DONTWAIT gives
      // EAGAIN and a new wait, whereas a blocking read would not notice the stop.
      const ssize_t n = ::recv(fd, &frame, sizeof frame, MSG_DONTWAIT);
      if (n < 0) {
         const int e = errno;
         if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) {
            continue;
         }
         if (e == EBADF) {
            TARVO_WARN(can, "{}socket closed; receive loop ends.", names.prefix);
            break;
         }
         onError();
         if (!errorLogged) {
            TARVO_WARN(can, "{}read error: {}", names.prefix, std::strerror(e));
            errorLogged = true;
         }
         waker.Sleep(stop, ErrorPauseMs); // e.g. interface down: never spin
         continue;
      }
      // A successful read, even a short one, arms the warning again: ten failures in a row call
      // onError ten times but log one line.
      errorLogged = false;
      if (n != static_cast<ssize_t>(sizeof frame)) {
         onError();
         TARVO_WARN(can, "{}received incomplete frame.", names.prefix);
         continue;
      }
      onFrame(frame);
   }
   TARVO_LOG(can, "Exiting {}::Loop()", names.port);
}

} // namespace can::detail

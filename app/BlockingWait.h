#pragma once

namespace tarvo {

// The display's waiting callback (can::service::WaitingCallback): a blocking
// pull, push, execute or unit wait on the GUI thread, and the USB stick's
// mounts and unmounts, run it over and over to keep the screen alive. The
// display's CAN handler is where it is installed (tarvo::CANHandler); the
// model and the stick read it from there. It processes pending GUI events
// once, outside every CAN lock (the blocking calls hold none while they
// wait). A wait started from an event it is processing waits without
// processing events, so no event handler runs inside itself without bound;
// the one exception is a stick step started there, whose wait processes
// events one level deeper (the stick refuses a second step while one runs,
// so this never goes further).
void ProcessEventsWhileWaiting();

// True while ProcessEventsWhileWaiting is processing events on this thread.
bool IsProcessingWaitEvents() noexcept;

// Keeps an update from running inside itself: the model's 50 ms update may
// wait for the bus, and the tick timer among the events processed meanwhile
// must not start the update again. The first guard on a flag enters; a guard
// made while the flag is set does not.
class ReentryGuard
{
public:
   explicit ReentryGuard(bool& running) noexcept : m_running(running), m_entered(!running) { m_running = true; }
   ~ReentryGuard()
   {
      if (m_entered) {
         m_running = false;
      }
   }
   ReentryGuard(const ReentryGuard&) = delete;
   ReentryGuard& operator=(const ReentryGuard&) = delete;

   bool IsEntered() const noexcept { return m_entered; }

private:
   bool& m_running;
   bool m_entered;
};

} // namespace tarvo

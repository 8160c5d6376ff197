#pragma once

namespace tarvo {

// Keeps an update from running inside itself: the model's 50 ms update may
// wait for the bus, and the tick timer that fires during that wait must not
// start the update again. The first guard on a flag enters; a guard made
// while the flag is set does not.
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

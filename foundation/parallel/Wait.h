#pragma once

#include <functional>

namespace common {

// How a blocking call waits: the bus transfers (pull, push, execute, unit
// waits) and the USB stick's kernel steps call Poll over and over until what
// they wait for is done. The display implements it once for its GUI thread
// (timers, the bus and drawing go on, the pilot's input is held until the
// wait ends) and hands it by reference to whatever waits there. Tools, tests
// and other threads use None, which runs nothing.
//
// Poll may throw: the waiting call then ends cleanly (its request given up,
// its worker joined) and passes the exception on.
class Wait
{
public:
   Wait() = default;
   Wait(const Wait&) = delete;
   Wait& operator=(const Wait&) = delete;
   virtual ~Wait() = default;

   // One turn of a wait: whatever may run meanwhile runs once.
   virtual void Poll() = 0;

   // The wait that runs nothing: the caller simply waits.
   static Wait& None() noexcept;
};

// A wait made of a function (tests, tools, a log of the turns). An empty
// function runs nothing.
class WaitFunction final : public Wait
{
public:
   explicit WaitFunction(std::function<void()> poll = {}) : m_poll(std::move(poll)) {}

   void Poll() override
   {
      if (m_poll) {
         m_poll();
      }
   }

private:
   std::function<void()> m_poll;
};

} // namespace common

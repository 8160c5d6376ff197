#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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
//
// A wait may be named for the pilot by what it waits for (WaitFor: "Reading
// ENGINE UNIT"). The display shows that once the wait lasts, and the pilot
// may leave it: every poll inside it then throws WaitLeft, and WaitFor hands
// its caller the failure.
class Wait
{
public:
   Wait() = default;
   Wait(const Wait&) = delete;
   Wait& operator=(const Wait&) = delete;
   virtual ~Wait() = default;

   // One turn of a wait: whatever may run meanwhile runs once.
   virtual void Poll() = 0;

   // The polls until the matching End wait for `what`, named for the pilot;
   // named waits nest. WaitFor pairs them. By default nothing.
   virtual void Begin(std::string what) { (void)what; }
   // Ends the innermost named wait: true when it was left.
   virtual bool End() noexcept { return false; }

   // A poll runs now on the calling thread (this call comes from the events
   // it processes): a wait started now would poll nothing and hide the one
   // running, so work that can wait (a timer's read of a unit, a report)
   // keeps its request until the wait is over.
   virtual bool IsPolling() const noexcept { return false; }
   // The program is ending: every named wait is left at once, a long step is
   // asked to stop as at its limit and a program waited for is killed; a
   // caller with further steps stops where it is.
   virtual bool IsEnding() const noexcept { return false; }

   // The wait that runs nothing: the caller simply waits.
   static Wait& None() noexcept;
};

// What a poll throws once a named wait it runs in was left (the pilot chose
// Cancel on its notice, or the display is ending). No error: it derives from
// nothing that a catch of errors would take, and only WaitFor takes it.
class WaitLeft final
{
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

// Runs `operation` as a wait named `what` on `wait`. Its result (an
// operation without one: true), or, when the pilot left the wait, nothing
// (false): every blocking call inside then ended as for a poll that throws.
// An outer named wait that was left goes on to its own WaitFor.
template <typename Operation>
auto WaitFor(Wait& wait, std::string what, Operation&& operation)
{
   using Result = std::invoke_result_t<Operation&>;
   wait.Begin(std::move(what));
   try {
      if constexpr (std::is_void_v<Result>) {
         operation();
         wait.End();
         return true;
      } else {
         std::optional<Result> result(operation());
         wait.End();
         return result;
      }
   } catch (const WaitLeft&) {
      if (!wait.End()) {
         throw; // an outer one was left
      }
      if constexpr (std::is_void_v<Result>) {
         return false;
      } else {
         return std::optional<Result>();
      }
   } catch (...) {
      wait.End();
      throw;
   }
}

} // namespace common

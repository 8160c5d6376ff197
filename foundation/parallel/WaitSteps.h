#pragma once

#include "foundation/parallel/Wait.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

class QProcess;

namespace common {

// Long steps of a thread that must go on with its own work meanwhile (the
// GUI thread drawing the instruments and sending the display's sign of
// life): the step runs elsewhere, a program or a thread of its own, and the
// calling thread polls its wait until it is done.

// What a step aside is told once its time is up: a step that works in
// pieces (a copy) checks it between them and gives up.
class AsideStop
{
public:
   bool Requested() const noexcept { return m_requested.load(std::memory_order_acquire); }
   void Request() noexcept { m_requested.store(true, std::memory_order_release); }

private:
   std::atomic<bool> m_requested{false};
};

namespace detail {
template <typename Step>
auto CallAside(Step& step, const AsideStop& stop)
{
   if constexpr (std::is_invocable_v<Step&, const AsideStop&>) {
      return step(stop);
   } else {
      return step();
   }
}
template <typename Step>
using AsideResult = decltype(CallAside(std::declval<Step&>(), std::declval<const AsideStop&>()));
// Logged when a step outlives its limit.
void ReportOverrun(std::chrono::milliseconds limit);
// Logged when a step is asked to stop as the program ends.
void ReportEnding();
} // namespace detail

// Runs `step` on a thread of its own while the caller polls `wait`, and
// returns its result. Once `limit` has passed, or the wait is ending (the
// program ends), the step is asked to stop (a
// step taking a `const AsideStop&` sees it; one that cannot be cut, a
// kernel's sync, is only logged) and the caller goes on polling until it
// ends. When a poll throws, the step is asked to stop and still waited for
// (a running thread must not outlive what it uses) and its result returned,
// the exception in `failed`: the caller records what the step did and then
// rethrows. Without a thread to be had, the step runs on the caller.
template <typename Step>
auto RunAside(Wait& wait, std::chrono::milliseconds limit, std::exception_ptr& failed, Step step)
   -> detail::AsideResult<Step>;

// The same, the exception going on to the caller once the step is over.
template <typename Step>
auto RunAside(Wait& wait, std::chrono::milliseconds limit, Step step) -> detail::AsideResult<Step>
{
   std::exception_ptr failed;
   auto result = RunAside(wait, limit, failed, std::move(step));
   if (failed) {
      std::rethrow_exception(failed);
   }
   return result;
}

// Waits for a started program to end, polling `wait` between short waits
// for it. A program still running after limitMs, or when the wait is ending,
// or when a poll throws (the exception then goes on), is killed. True when it ended by itself within
// the limit; how it ended (exit status and code) is the caller's to judge.
// False for a program that never started.
bool WaitForProcess(QProcess& process, Wait& wait, int limitMs);

// How often a waiting caller polls.
inline constexpr std::chrono::milliseconds AsidePeriod{1};

template <typename Step>
auto RunAside(Wait& wait, std::chrono::milliseconds limit, std::exception_ptr& failed, Step step)
   -> detail::AsideResult<Step>
{
   AsideStop stop;
   std::packaged_task<detail::AsideResult<Step>()> task([&step, &stop] { return detail::CallAside(step, stop); });
   auto result = task.get_future();
   std::thread worker;
   try {
      worker = std::thread([&task] { task(); });
   } catch (const std::system_error&) {
      task(); // no thread: the caller waits as it always did
      return result.get();
   }
   const auto deadline = std::chrono::steady_clock::now() + limit;
   while (result.wait_for(AsidePeriod) != std::future_status::ready) {
      if (!stop.Requested() && std::chrono::steady_clock::now() >= deadline) {
         stop.Request();
         detail::ReportOverrun(limit);
      }
      if (!stop.Requested() && wait.IsEnding()) {
         stop.Request();
         detail::ReportEnding();
      }
      try {
         wait.Poll();
      } catch (...) {
         failed = std::current_exception();
         stop.Request();
         break;
      }
   }
   worker.join();
   return result.get();
}

} // namespace common

#pragma once

#include "foundation/parallel/Wait.h"

#include <chrono>
#include <exception>
#include <future>
#include <system_error>
#include <thread>

class QProcess;

namespace common {

// Long steps of a thread that must go on with its own work meanwhile (the
// GUI thread drawing the instruments and sending the display's sign of
// life): the step runs elsewhere, a program or a thread of its own, and the
// calling thread polls its wait until it is done.

// Runs `step` on a thread of its own while the caller polls `wait`, and
// returns its result. When a poll throws, the step is still waited for (a
// running thread must not outlive what it uses) and its result returned,
// the exception in `failed`: the caller records what the step did and then
// rethrows. Without a thread to be had, the step runs on the caller.
template <typename Step>
auto RunAside(Wait& wait, std::exception_ptr& failed, Step step) -> decltype(step());

// The same, the exception going on to the caller once the step is over.
template <typename Step>
auto RunAside(Wait& wait, Step step) -> decltype(step())
{
   std::exception_ptr failed;
   auto result = RunAside(wait, failed, std::move(step));
   if (failed) {
      std::rethrow_exception(failed);
   }
   return result;
}

// Waits for a started program to end, polling `wait` between short waits
// for it. A program still running after limitMs, or when a poll throws (the
// exception then goes on), is killed. True when it ended by itself within
// the limit; how it ended (exit status and code) is the caller's to judge.
// False for a program that never started.
bool WaitForProcess(QProcess& process, Wait& wait, int limitMs);

// How often a waiting caller polls.
inline constexpr std::chrono::milliseconds AsidePeriod{1};

template <typename Step>
auto RunAside(Wait& wait, std::exception_ptr& failed, Step step) -> decltype(step())
{
   std::packaged_task<decltype(step())()> task(std::move(step));
   auto result = task.get_future();
   std::thread worker;
   try {
      worker = std::thread([&task] { task(); });
   } catch (const std::system_error&) {
      task(); // no thread: the caller waits as it always did
      return result.get();
   }
   while (result.wait_for(AsidePeriod) != std::future_status::ready) {
      try {
         wait.Poll();
      } catch (...) {
         failed = std::current_exception();
         break;
      }
   }
   worker.join();
   return result.get();
}

} // namespace common

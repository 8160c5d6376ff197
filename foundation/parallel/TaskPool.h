#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace parallel {

// Runs jobs on a fixed set of workers and hands the caller a future of the
// job's result. Jobs start in the order they were queued. Jobs still queued
// when the pool is destroyed never run: their futures report broken_promise.
class TaskPool
{
public:
   TaskPool() = default;
   ~TaskPool();
   TaskPool(const TaskPool&) = delete;
   TaskPool& operator=(const TaskPool&) = delete;

   // Starts n more workers. n = 0 starts none (jobs then wait for ever).
   void ConstructThreads(unsigned n);

   // Queues fn(args...). Arguments are stored by value; std::ref stores the
   // reference, so the referred object must outlive the job.
   template <class Fn, class... Args>
   auto Execute(Fn&& fn, Args&&... args)
      -> std::future<std::invoke_result_t<std::decay_t<Fn>, std::unwrap_ref_decay_t<Args>&...>>
   {
      using Result = std::invoke_result_t<std::decay_t<Fn>, std::unwrap_ref_decay_t<Args>&...>;
      // One shared state keeps the promise, the function and the arguments
      // together, so the queued job stays copyable for std::function even
      // when the arguments are move-only.
      struct State
      {
         std::promise<Result> promise;
         std::decay_t<Fn> fn;
         std::tuple<std::unwrap_ref_decay_t<Args>...> args;
      };
      auto state = std::make_shared<State>(
         State{std::promise<Result>(), std::forward<Fn>(fn), {std::forward<Args>(args)...}});
      std::future<Result> future = state->promise.get_future();

      Push([state]() {
         try {
            if constexpr (std::is_void_v<Result>) {
               std::apply(state->fn, state->args);
               state->promise.set_value();
            } else {
               state->promise.set_value(std::apply(state->fn, state->args));
            }
         } catch (...) {
            state->promise.set_exception(std::current_exception());
         }
      });
      return future;
   }

   // Number of workers started so far.
   std::size_t GetThreadCount() const noexcept { return m_workers.size(); }

private:
   void Push(std::function<void()> job);
   void Loop(std::stop_token stop);

   // Destruction order matters: workers first (joined), then the queue.
   std::deque<std::function<void()>> m_jobs;
   std::mutex m_mutex;
   std::condition_variable_any m_wake;
   std::vector<std::jthread> m_workers;
};

} // namespace parallel

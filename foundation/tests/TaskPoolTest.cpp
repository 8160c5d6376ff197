/*
 * These tests check how the pool orders, runs and drops jobs, and how results and exceptions
 * travel back through the futures that Execute returns. Each test builds its own pool and calls
 * ConstructThreads before queuing anything. Gates and latches hold jobs at known points, so the
 * checks hardly depend on timing.
 */
#include "foundation/parallel/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A gate a job waits at until the test opens it.
struct Gate
{
   std::promise<void> open;
   // Must stay below the promise, since members are initialised in declaration order and this one
   // takes its future. A shared future can be copied, so a job can capture its own copy.
   std::shared_future<void> opened = open.get_future().share();
};

} // namespace

TEST(TaskPool, QueuedJobsStartInQueueOrder)
{
   parallel::TaskPool pool;
   pool.ConstructThreads(1);
   Gate gate;
   // Keeps the only worker busy until all three jobs are queued, so their order comes from the
   // queue and not from when each was added.
   auto blocker = pool.Execute([f = gate.opened] { f.wait(); });

   std::mutex mutex;
   std::vector<int> order;
   std::vector<std::future<void>> done;
   for (int i = 0; i < 3; ++i) {
      done.push_back(pool.Execute([&, i] {
         std::lock_guard lock(mutex);
         order.push_back(i);
      }));
   }
   gate.open.set_value();
   for (auto& f : done) {
      // Waits for every job before order is read. The jobs also refer to the mutex and the vector,
      // which are destroyed before the pool.
      f.get();
   }
   EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(TaskPool, TwoWorkersRunTwoJobsAtOnce)
{
   parallel::TaskPool pool;
   pool.ConstructThreads(2);
   // Each job waits for the other: this finishes only when both run at once.
   std::latch both(2);
   auto a = pool.Execute([&] {
      both.arrive_and_wait();
      return 1;
   });
   auto b = pool.Execute([&] {
      both.arrive_and_wait();
      return 2;
   });
   // A pool that ran one job at a time would hang here rather than fail, as the first job would
   // never leave the latch.
   EXPECT_EQ(a.get() + b.get(), 3);
}

TEST(TaskPool, ResultsArgumentsAndReferences)
{
   parallel::TaskPool pool;
   pool.ConstructThreads(2);

   auto sum = pool.Execute([](int a, const std::string& s) { return a + static_cast<int>(s.size()); }, 40,
                           std::string("ab"));
   EXPECT_EQ(sum.get(), 42);

   // std::ref passes the caller's object; a plain argument is a copy.
   int target = 0;
   int copied = 5;
   // Waiting with get() makes the write to target visible before it is checked: 5 * 2 = 10.
   pool.Execute([](int& r, int c) { r = c * 2; }, std::ref(target), copied).get();
   EXPECT_EQ(target, 10);

   // Move-only arguments are moved into the job.
   auto owned = pool.Execute([](std::unique_ptr<int>& p) { return *p; }, std::make_unique<int>(7));
   EXPECT_EQ(owned.get(), 7);
}

TEST(TaskPool, ExceptionReachesGetAndWorkerGoesOn)
{
   parallel::TaskPool pool;
   pool.ConstructThreads(1);
   auto failing = pool.Execute([]() -> int { throw std::runtime_error("no image"); });
   // Queued on the same single worker, so it can finish only if that thread survived the
   // exception.
   auto next = pool.Execute([] { return 3; });
   try {
      failing.get();
      FAIL() << "no exception";
   } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "no image");
   }
   EXPECT_EQ(next.get(), 3);
}

TEST(TaskPool, DestroyingPoolBreaksPromisesOfQueuedJobs)
{
   // The futures and the counter live outside the block, so they can be examined after the pool is
   // gone.
   std::vector<std::future<int>> queued;
   std::atomic<int> ran{0};
   {
      parallel::TaskPool pool; // no workers: nothing can run
      pool.ConstructThreads(0);
      for (int i = 0; i < 3; ++i) {
         queued.push_back(pool.Execute([&ran, i] {
            ++ran;
            return i;
         }));
      }
   }
   EXPECT_EQ(ran.load(), 0);
   for (auto& f : queued) {
      try {
         f.get();
         FAIL() << "a queued job ran";
      } catch (const std::future_error& e) {
         EXPECT_EQ(e.code(), std::future_errc::broken_promise);
      }
   }
}

TEST(TaskPool, DestructionFinishesRunningJobAndDropsTheRest)
{
   Gate gate;
   std::future<int> running;
   std::vector<std::future<int>> queued;
   std::atomic<int> started{0};
   std::thread opener;
   {
      parallel::TaskPool pool;
      pool.ConstructThreads(1);
      std::latch inJob(1);
      running = pool.Execute([&, f = gate.opened] {
         inJob.count_down();
         f.wait();
         return 11;
      });
      // Makes sure the worker is inside the first job. Otherwise the pool could stop before taking
      // it, and its future would break too.
      inJob.wait();
      for (int i = 0; i < 3; ++i) {
         queued.push_back(pool.Execute([&started] { return ++started; }));
      }
      // Opened while the pool is being destroyed: the worker finishes its job.
      opener = std::thread([&gate] {
         // The delay lets the block end and the pool's destruction begin while the job still
         // waits. The final sums don't depend on it, as they count whatever did start.
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         gate.open.set_value();
      });
   }
   opener.join();
   EXPECT_EQ(running.get(), 11);
   // A job may have been taken before the stop reached the worker; none runs
   // after the pool is gone, and every other one reports broken_promise.
   const int ranBeforeStop = started.load();
   int broken = 0;
   for (auto& f : queued) {
      try {
         f.get();
      } catch (const std::future_error& e) {
         EXPECT_EQ(e.code(), std::future_errc::broken_promise);
         ++broken;
      }
   }
   EXPECT_EQ(started.load(), ranBeforeStop);
   // Each queued job either ran or broke its promise: if one was taken early, 1 + 2 = 3.
   EXPECT_EQ(broken + ranBeforeStop, 3);
}

TEST(TaskPool, SuspiciousWorkerCountWarnsOnceAndStartsAll)
{
   parallel::TaskPool pool;
   // One more than twice the reported hardware threads, for example 17 on a machine that reports
   // 8.
   const unsigned n = 2 * std::thread::hardware_concurrency() + 1;
   testing::internal::CaptureStderr();
   pool.ConstructThreads(n);
   const std::string err = testing::internal::GetCapturedStderr();
   // The whole captured text is compared, so a second warning or any other output would fail as
   // well.
   EXPECT_EQ(err, "TaskPool warning: Suspicious number (" + std::to_string(n) + ") of task slots in the pool.\n");
   EXPECT_EQ(pool.GetThreadCount(), n);
   EXPECT_EQ(pool.Execute([] { return 1; }).get(), 1);
}

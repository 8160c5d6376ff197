// Long steps beside the waiting thread: where they run, what the waiting
// thread does meanwhile, and their limit.

#include "foundation/parallel/WaitSteps.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for the flag for at most a minute (a step that never sees it fails
// the test instead of hanging it).
bool Await(const std::atomic<bool>& flag)
{
   const auto end = std::chrono::steady_clock::now() + 60s;
   while (!flag.load() && std::chrono::steady_clock::now() < end) {
      std::this_thread::yield();
   }
   return flag.load();
}

// A step that runs until it is asked to stop (a minute at most): true when
// it was.
bool UntilAskedToStop(const common::AsideStop& stop)
{
   const auto end = std::chrono::steady_clock::now() + 60s;
   while (!stop.Requested() && std::chrono::steady_clock::now() < end) {
      std::this_thread::yield();
   }
   return stop.Requested();
}

// The step runs on a thread of its own and the caller polls its wait while
// it runs: the step ends only once a poll has happened.
TEST(RunAside, TheStepRunsBesideTheCallerWhoseWaitIsPolledMeanwhile)
{
   std::atomic<bool> polled{false};
   std::thread::id pollThread;
   common::WaitFunction wait([&] {
      pollThread = std::this_thread::get_id();
      polled.store(true);
   });
   const auto [stepThread, sawPoll] = common::RunAside(
      wait, 60s, [&] { return std::pair(std::this_thread::get_id(), Await(polled)); });
   EXPECT_NE(stepThread, std::this_thread::get_id());
   EXPECT_TRUE(sawPoll);
   EXPECT_EQ(pollThread, std::this_thread::get_id());
}

// A step past its limit is told to stop; a step that ends in time is not. A
// throwing poll stops the step too, and goes on once the step is over.
TEST(RunAside, TheLimitAndAThrowingPollAskTheStepToStop)
{
   common::WaitFunction none;
   const auto stopped = UntilAskedToStop;
   EXPECT_TRUE(common::RunAside(none, 20ms, stopped));
   EXPECT_FALSE(common::RunAside(none, 60s, [](const common::AsideStop& stop) { return stop.Requested(); }));

   common::WaitFunction throwing([] { throw std::runtime_error("poll"); });
   std::exception_ptr failed;
   EXPECT_TRUE(common::RunAside(throwing, 60s, failed, stopped));
   EXPECT_TRUE(failed != nullptr);
   EXPECT_THROW(common::RunAside(throwing, 60s, stopped), std::runtime_error);
}

// The program ending (the power key, SIGTERM) stops a long step as its
// limit does, at once, and kills a program waited for.
TEST(RunAside, TheProgramsEndStopsTheStepAndKillsTheProgram)
{
   class EndingWait final : public common::Wait
   {
   public:
      void Poll() override {}
      bool IsEnding() const noexcept override { return true; }
   } ending;
   EXPECT_TRUE(common::RunAside(ending, std::chrono::minutes(10), UntilAskedToStop));

   QProcess sleeper;
   sleeper.start(QStringLiteral("sleep"), {QStringLiteral("3")});
   ASSERT_TRUE(sleeper.waitForStarted());
   EXPECT_FALSE(common::WaitForProcess(sleeper, ending, 60000)) << "the program ran to its own end";
   EXPECT_EQ(sleeper.state(), QProcess::NotRunning);
}

} // namespace

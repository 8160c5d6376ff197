// The display's side of the thread contract (docs/THREADS.md): values are kept
// by the CAN library alone, the application's hooks run with the handler
// mutex free, and the GUI thread's wait is never nested: a wait begun in the
// events a wait processes only waits.
#include "app/GuiWait.h"
#include "app/ReentryGuard.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using can::Id;
using can::Message;

// The display's handler with its hooks watched.
class WatchedHandler : public tarvo::CANHandler
{
public:
   using tarvo::CANHandler::CANHandler;

   void ProcessStatus(const Message& m) override
   {
      ++hooks;
      mutexFree = mutexFree && IsMutexFreeForOthers();
      tarvo::CANHandler::ProcessStatus(m);
   }
   void ProcessSpecial(const Message& m) override
   {
      ++hooks;
      mutexFree = mutexFree && IsMutexFreeForOthers();
      tarvo::CANHandler::ProcessSpecial(m);
   }

   // Asked from another thread: try_lock by the owner itself is undefined.
   bool IsMutexFreeForOthers()
   {
      return std::async(std::launch::async,
                        [this] {
                           std::unique_lock lock(GetMutex(), std::try_to_lock);
                           return lock.owns_lock();
                        })
         .get();
   }

   int hooks = 0;
   bool mutexFree = true;
};

class ThreadContractTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (QCoreApplication::instance() == nullptr) {
         static int argc = 1;
         static char name[] = "test";
         static char* argv[] = {name, nullptr};
         m_app = std::make_unique<QCoreApplication>(argc, argv);
      }
   }
   // The wait is the process's: what a poll left it to do (its give-back of
   // held input) runs before an application of this test's goes, else it
   // would be lost and the wait would hold input ever after.
   void TearDown() override { QCoreApplication::sendPostedEvents(); }

   std::unique_ptr<QCoreApplication> m_app;
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   WatchedHandler handler{&unit, nod, 4242};
};

TEST_F(ThreadContractTest, ValueFrameIsStoredWithoutTheApplicationHandler)
{
   handler.Process(can::MakeFloatMessage(Id::OilTemperature, 230, 91.0f));
   EXPECT_FLOAT_EQ(nod.Get(Id::OilTemperature).value.AsFloat(), 91.0f);
   EXPECT_EQ(handler.GetValuesStored(), 1u);
   EXPECT_EQ(handler.hooks, 0);
}

TEST_F(ThreadContractTest, StatusAndSpecialHooksRunWithTheHandlerMutexFree)
{
   Message status = can::MakeMessage(Id::AutopilotStatusReport, 230, 0);
   status.data[7] = 0x02;
   handler.Process(status);
   Message console = can::MakeMessage(Id::ConsolePrint, 230, 0);
   console.data[4] = 'A';
   handler.Process(console);
   EXPECT_EQ(handler.hooks, 2);
   EXPECT_TRUE(handler.mutexFree);
   EXPECT_EQ(handler.GetAutopilotStatus().word1, status.GetWord(1)); // the hook still did its work
}

TEST_F(ThreadContractTest, TheWaitIsNotReentered)
{
   common::Wait& waiting = handler.GetServiceHandler().GetWait();
   ASSERT_EQ(&waiting, &tarvo::GuiWait::Get());
   bool insideFirst = false;
   bool firstRan = false;
   bool secondRan = false;
   bool secondRanInsideFirst = false;
   bool processingSeenInside = false;
   // The first event starts a "blocking wait" of its own; the second must not
   // run inside it.
   QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
         firstRan = true;
         insideFirst = true;
         processingSeenInside = tarvo::GuiWait::Get().IsHoldingInput();
         waiting.Poll();
         insideFirst = false;
      },
      Qt::QueuedConnection);
   QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
         secondRan = true;
         secondRanInsideFirst = insideFirst;
      },
      Qt::QueuedConnection);
   waiting.Poll();
   EXPECT_TRUE(firstRan);
   EXPECT_TRUE(secondRan);
   EXPECT_FALSE(secondRanInsideFirst);
   EXPECT_TRUE(processingSeenInside);
   EXPECT_FALSE(tarvo::GuiWait::Get().IsHoldingInput());
}

TEST_F(ThreadContractTest, BlockingCallWaitsWithTheHandlerMutexFree)
{
   // No unit answers: the execute waits out its time-out, processing events.
   bool checked = false;
   bool mutexFree = false;
   QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
         checked = true;
         mutexFree = handler.IsMutexFreeForOthers();
      },
      Qt::QueuedConnection);
   unit.SetNodeId(209);
   handler.GetServiceHandler().Execute(5, can::service::execute::Dii(can::service::execute::DId::GetInternalTestResult),
                                       30, can::Register{}, 0);
   EXPECT_TRUE(checked);
   EXPECT_TRUE(mutexFree);
}

// A stick step asked from an event a bus wait processes (a timer slot) is
// itself a wait begun inside a wait: it polls nothing, so nothing else starts
// inside it (the ticks stand still), and it ends with its step. A second
// stick step asked meanwhile is refused at once.
TEST_F(ThreadContractTest, AStickStepInsideABusWaitOnlyWaitsForItsStep)
{
   namespace fs = std::filesystem;
   const fs::path root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "thread-contract-stick";
   fs::remove_all(root);
   fs::create_directories(root);
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   const update::ModelData board{zodarez::UBoot::Variables{}};
   core::Filesystem table(board);
   std::mutex postedMutex;
   std::vector<std::string> posted;
   table.SetMessageSink([&](const std::string& text) {
      const std::lock_guard lock(postedMutex);
      posted.push_back(text);
   });
   // The application's way: the stick polls the handler's wait.
   common::Wait& waiting = handler.GetServiceHandler().GetWait();
   table.SetWait(waiting);

   std::mutex mutex;
   std::condition_variable opened;
   bool open = false;
   int steps = 0;
   table.SetRemountFunction([&](const core::Filesystem::Partition& p, bool) {
      if (p.type != core::Filesystem::Type::Usb) {
         return true;
      }
      std::unique_lock lock(mutex);
      ++steps;
      opened.notify_all();
      // Only a lost release gets here without one: it fails, not hangs.
      return opened.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
   });

   // Another thread asks a second step while the first runs, then lets the
   // first one end.
   bool secondAnswer = true;
   std::thread other([&] {
      std::unique_lock lock(mutex);
      opened.wait(lock, [&] { return steps == 1; });
      lock.unlock();
      secondAnswer = table.TryMountRW(core::Filesystem::Type::Usb);
      lock.lock();
      open = true;
      opened.notify_all();
   });

   // The instruments' ticks: another timer than the one that asks the step.
   int ticks = 0;
   QTimer instruments;
   instruments.setInterval(1);
   QObject::connect(&instruments, &QTimer::timeout, [&] { ++ticks; });
   instruments.start();
   int ticksBefore = -1;
   int ticksAfter = -1;
   bool mounted = false;
   QTimer timer;
   timer.setInterval(1);
   QObject::connect(&timer, &QTimer::timeout, [&] {
      if (ticksBefore < 0) {
         ticksBefore = ticks;
         testing::internal::CaptureStdout();
         mounted = table.TryMountRW(core::Filesystem::Type::Usb);
         testing::internal::GetCapturedStdout();
         ticksAfter = ticks;
      }
   });
   timer.start();
   // The bus wait: polled over and over until the timer's step is done.
   while (ticksAfter < 0) {
      waiting.Poll();
   }
   timer.stop();
   instruments.stop();
   other.join();

   EXPECT_EQ(ticksAfter, ticksBefore); // no tick ran inside the stick's wait
   EXPECT_FALSE(secondAnswer);
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_EQ(steps, 1);
   EXPECT_TRUE(mounted);
   EXPECT_TRUE(table.IsMounted(core::Filesystem::Type::Usb));
   EXPECT_FALSE(tarvo::GuiWait::Get().IsHoldingInput());
   ::unsetenv("TARVO_ROOT");
   fs::remove_all(root);
}

TEST(ReentryGuard, OnlyTheOutermostGuardEnters)
{
   bool running = false;
   {
      const tarvo::ReentryGuard outer(running);
      EXPECT_TRUE(outer.IsEntered());
      EXPECT_TRUE(running);
      {
         const tarvo::ReentryGuard inner(running);
         EXPECT_FALSE(inner.IsEntered());
      }
      EXPECT_TRUE(running); // the inner guard leaves the flag to the outer one
   }
   EXPECT_FALSE(running);
}

} // namespace

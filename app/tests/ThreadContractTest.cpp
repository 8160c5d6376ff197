// The display's side of the thread contract (docs/THREADS.md): values are kept
// by the CAN library alone, the application's hooks run with the handler
// mutex free, and the waiting callback of blocking calls is never nested,
// but for a stick step's wait, which goes one level deeper.
#include "app/BlockingWait.h"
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

TEST_F(ThreadContractTest, WaitingCallbackIsNotReentered)
{
   const auto& waiting = handler.GetServiceHandler().GetWaitingCallback();
   ASSERT_TRUE(waiting);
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
         processingSeenInside = tarvo::IsProcessingWaitEvents();
         waiting();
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
   waiting();
   EXPECT_TRUE(firstRan);
   EXPECT_TRUE(secondRan);
   EXPECT_FALSE(secondRanInsideFirst);
   EXPECT_TRUE(processingSeenInside);
   EXPECT_FALSE(tarvo::IsProcessingWaitEvents());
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

// A stick step asked from an event a bus wait processes (a dialog opened
// during a CAN wait) keeps the instruments drawing through the same waiting
// callback, one level deeper; a second stick step meanwhile is refused at
// once, and a bus wait started inside the stick's events still processes
// nothing. The stick answers when the ticks say so.
TEST_F(ThreadContractTest, AStickStepInsideABusWaitKeepsTheTicks)
{
   namespace fs = std::filesystem;
   const fs::path root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "thread-contract-stick";
   fs::remove_all(root);
   fs::create_directories(root);
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   const update::ModelData board{zodarez::UBoot::Variables{}};
   core::Filesystem table(board);
   std::vector<std::string> posted;
   table.SetMessageSink([&](const std::string& text) { posted.push_back(text); });
   // The application's way: the stick reads the handler's callback.
   const auto& waiting = handler.GetServiceHandler().GetWaitingCallback();
   table.SetWaitingCallback(waiting);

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
      // Only a wait that processes nothing gets here without a release.
      return opened.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
   });
   const auto stepsAsked = [&] {
      const std::lock_guard lock(mutex);
      return steps;
   };

   int ticks = 0;
   int ticksAtSecond = -1;
   bool secondAnswer = true;
   bool markerRan = false;
   bool markerRanInsideBusWait = false;
   QTimer timer;
   timer.setInterval(1);
   QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      if (ticksAtSecond < 0 && stepsAsked() == 1) {
         ticksAtSecond = ticks;
         secondAnswer = table.TryMountRW(core::Filesystem::Type::Usb);
         // A bus wait in here processes nothing, as it would in any wait.
         QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { markerRan = true; }, Qt::QueuedConnection);
         waiting();
         markerRanInsideBusWait = markerRan;
      } else if (ticksAtSecond >= 0 && ticks >= ticksAtSecond + 3) {
         const std::lock_guard lock(mutex);
         open = true;
         opened.notify_all();
      }
   });
   timer.start();

   bool asked = false;
   bool insideBusWait = false;
   bool mounted = false;
   QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
         insideBusWait = tarvo::IsProcessingWaitEvents();
         testing::internal::CaptureStdout();
         testing::internal::CaptureStderr();
         mounted = table.TryMountRW(core::Filesystem::Type::Usb);
         testing::internal::GetCapturedStdout();
         testing::internal::GetCapturedStderr();
         asked = true;
      },
      Qt::QueuedConnection);
   // The bus wait: its callback, over and over, until the dialog's step is done.
   while (!asked) {
      waiting();
   }
   timer.stop();

   EXPECT_TRUE(insideBusWait);
   ASSERT_GE(ticksAtSecond, 0);
   EXPECT_GE(ticks, ticksAtSecond + 3);
   EXPECT_FALSE(secondAnswer);
   EXPECT_EQ(posted, std::vector<std::string>{"USB stick is busy."});
   EXPECT_FALSE(markerRanInsideBusWait);
   EXPECT_TRUE(markerRan);
   EXPECT_EQ(stepsAsked(), 1);
   EXPECT_TRUE(mounted);
   EXPECT_TRUE(table.IsMounted(core::Filesystem::Type::Usb));
   EXPECT_FALSE(tarvo::IsProcessingWaitEvents());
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

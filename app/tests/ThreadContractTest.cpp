// The display's side of the thread contract (docs/THREADS.md): values are kept
// by the CAN library alone, the application's hooks run with the handler
// mutex free, and the waiting callback of blocking calls is never nested.
#include "app/BlockingWait.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/DirectNOD.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>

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

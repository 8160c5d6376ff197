#include "can/DirectNOD.h"
#include "can/handler/CANHandler.h"
#include "can/service/DataIdIndex.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/TimeoutBuffer.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using can::Id;
using can::Message;
using Sender = can::service::ObsoleteSender;

class FakeUnit : public can::oldservice::AbstractUnit
{
public:
   FakeUnit() : AbstractUnit(10) {}
   bool PostMessage(const Message& m) const override
   {
      std::lock_guard lock(mutex);
      sent.push_back(m);
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   std::vector<Message> Sent() const
   {
      std::lock_guard lock(mutex);
      return sent;
   }
   void Clear()
   {
      std::lock_guard lock(mutex);
      sent.clear();
   }

private:
   mutable std::mutex mutex;
   mutable std::vector<Message> sent;
};

// Takes the pull replies (id 33) as the pull requester does, even when idle.
class PullReplyTaker : public can::service::AbstractServiceId<Sender, Id::PullRequest>
{
public:
   using AbstractServiceId::AbstractServiceId;
   void Update() override { ++updates; }
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::PullReply) {
         return false;
      }
      taken.push_back(m.GetId());
      return true;
   }
   int updates = 0;
   std::vector<Id> taken;
};

// Sees every service frame but takes none.
class Watcher : public can::service::AbstractServiceId<Sender, Id::ExecuteRequest>
{
public:
   using AbstractServiceId::AbstractServiceId;
   void Update() override { ++updates; }
   bool Process(const Message& m) override
   {
      seen.push_back(m.GetId());
      return false;
   }
   int updates = 0;
   std::vector<Id> seen;
};

class TestHandler : public can::CANHandler<std::mutex, Sender>
{
public:
   TestHandler(FakeUnit* unit, std::uint32_t serial, can::DirectNOD* store)
      : CANHandler(
         Sender(unit), store, 10, serial, common::Wait::None(),
         [this](const Message& m) { others.push_back(m.GetSource()); },
         [this](const Message& m) { own.push_back(m.GetSource()); })
   {
   }
   void ProcessStatus(const Message& m) override
   {
      status.push_back(m.GetId());
      mutexFreeInHooks = mutexFreeInHooks && IsMutexFreeForOthers();
   }
   void ProcessSpecial(const Message& m) override
   {
      special.push_back(m.GetId());
      mutexFreeInHooks = mutexFreeInHooks && IsMutexFreeForOthers();
   }
   // Value frames that reached the library's store or were dropped by it.
   std::uint64_t ValueFrames() const { return GetValuesStored() + GetValuesDropped(); }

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

   std::vector<Id> status, special;
   bool mutexFreeInHooks = true;
   std::vector<std::uint8_t> others, own;
};

Message SignOfLife(std::uint8_t node, std::uint32_t serial, std::uint8_t hw = 3)
{
   return can::MakeSignOfLife(node, hw, serial);
}

class ServiceHandlerTest : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{1000000};
   FakeUnit unit;
   can::DirectNOD store;
   TestHandler handler{&unit, 5000, &store};
   PullReplyTaker pull{&handler.GetServiceHandler().GetSender()};
   Watcher watcher{&handler.GetServiceHandler().GetSender()};

   void SetUp() override
   {
      ASSERT_TRUE(handler.GetServiceHandler().RegisterService(&pull));
      ASSERT_TRUE(handler.GetServiceHandler().RegisterService(&watcher));
   }

   void Post() { handler.GetServiceHandler().PostSignOfLife(); }
   std::vector<std::uint8_t> SentSources() const
   {
      std::vector<std::uint8_t> s;
      for (const Message& m : unit.Sent()) {
         EXPECT_TRUE(can::IsSignOfLife(m));
         s.push_back(m.GetSource());
      }
      return s;
   }
};

TEST_F(ServiceHandlerTest, RoutesByMessageId)
{
   for (std::uint16_t id :
        {250, 299, 300, 1799, 1800, 1895, 2002, 2003, 2047, 2000, 2001, 2004, 140, 129, 33, 32, 96}) {
      handler.Process(can::MakeMessage(static_cast<Id>(id), 230, 0));
   }
   EXPECT_EQ(handler.status, (std::vector<Id>{Id(250), Id(299)}));
   EXPECT_EQ(handler.GetValuesStored(), 2u);
   EXPECT_GE(store.FindSlot(can::MakeValueKey(Id(300), 0)), 0);
   EXPECT_GE(store.FindSlot(can::MakeValueKey(Id(1799), 0)), 0);
   EXPECT_EQ(handler.special, (std::vector<Id>{Id(1800), Id(1895), Id(2002), Id(2003), Id(2047)}));
   // 33 is taken by the pull requester before the watcher; 140 and 129 never
   // reach the services.
   EXPECT_EQ(pull.taken, std::vector<Id>{Id::PullReply});
   EXPECT_EQ(watcher.seen, (std::vector<Id>{Id::PullRequest, Id::NavigationSync}));
}

TEST_F(ServiceHandlerTest, KeepsOnlyFramesForAllOrForThisNode)
{
   unit.SetNodeId(200);
   handler.Process(can::MakeMessage(Id::EngineRPM, 230, 5));
   handler.Process(can::MakeMessage(Id::PullRequest, 230, 5));
   EXPECT_EQ(handler.ValueFrames(), 0u);
   EXPECT_TRUE(watcher.seen.empty());
   handler.Process(can::MakeMessage(Id::EngineRPM, 230, 200));
   handler.Process(can::MakeMessage(Id::PullRequest, 230, 0));
   EXPECT_EQ(handler.ValueFrames(), 1u);
   EXPECT_EQ(watcher.seen.size(), 1u);
}

TEST_F(ServiceHandlerTest, DropsStandardAndIdZeroFrames)
{
   Message standard = can::MakeMessage(Id::EngineRPM, 0, 0);
   standard.lengthFlags = 8;
   handler.Process(standard);
   handler.Process(can::MakeMessage(Id::Invalid, 0, 0));
   EXPECT_EQ(handler.ValueFrames(), 0u);
   EXPECT_TRUE(watcher.seen.empty());
}

TEST_F(ServiceHandlerTest, ValueFramesAreStoredByTheLibraryWithoutTheApplicationHooks)
{
   handler.Process(can::MakeValueMessage(Id::EngineRPM, 230, can::oldservice::DataType::Float,
                                         can::Register::FromFloat(4200.0f), 2));
   const can::StampedRegister v = store.Get(Id::EngineRPM, 2);
   EXPECT_FLOAT_EQ(v.value.AsFloat(), 4200.0f);
   EXPECT_EQ(v.GetAge(), 0u);
   EXPECT_TRUE(handler.status.empty());
   EXPECT_TRUE(handler.special.empty());

   // A frame without bytes 4-7 carries no value: counted, the stored one kept.
   Message shortFrame = can::MakeValueMessage(Id::EngineRPM, 230, can::oldservice::DataType::Float,
                                              can::Register::FromFloat(1.0f), 2);
   shortFrame.lengthFlags = static_cast<std::uint16_t>((shortFrame.lengthFlags & ~0xFu) | 4u);
   handler.Process(shortFrame);
   EXPECT_FLOAT_EQ(store.Get(Id::EngineRPM, 2).value.AsFloat(), 4200.0f);
   EXPECT_EQ(handler.GetValuesStored(), 1u);
   EXPECT_EQ(handler.GetValuesDropped(), 1u);
}

TEST_F(ServiceHandlerTest, ApplicationHooksRunWithTheHandlerMutexFree)
{
   handler.Process(can::MakeMessage(Id(250), 230, 0));
   handler.Process(can::MakeMessage(Id(1800), 230, 0));
   ASSERT_EQ(handler.status.size(), 1u);
   ASSERT_EQ(handler.special.size(), 1u);
   EXPECT_TRUE(handler.mutexFreeInHooks);
}

TEST_F(ServiceHandlerTest, ServiceCode101IsTheSignOfLifeOtherCodesGoToOldServices)
{
   Message info = SignOfLife(210, 1);
   info.data[2] = 12; // module information
   handler.Process(info);
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetLowestId(), 255);
   handler.Process(SignOfLife(210, 1));
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetLowestId(), 210);
}

TEST_F(ServiceHandlerTest, NoSignOfLifeInTheFirstTwoSecondsThenBelowTheLowestUnit)
{
   handler.Process(SignOfLife(230, 1));
   clock.Advance(100);
   handler.Process(SignOfLife(210, 1));
   handler.Process(SignOfLife(150, 1)); // ids up to 195 do not count
   for (int ms = 0; ms <= 2000; ms += 250) {
      clock.Set(1000000 + static_cast<std::uint32_t>(ms));
      Post();
   }
   EXPECT_TRUE(unit.Sent().empty());
   EXPECT_EQ(unit.GetNodeId(), 10);

   clock.Set(1000000 + 2001);
   Post();
   ASSERT_EQ(SentSources(), std::vector<std::uint8_t>{209});
   const Message sol = unit.Sent().front();
   EXPECT_EQ(sol.GetMessageCode(), 10); // hardware id
   EXPECT_EQ(sol.GetWord(1), 5000u);    // serial
   EXPECT_EQ(sol.GetDestination(), 0);
   EXPECT_EQ(unit.GetNodeId(), 209);
   EXPECT_EQ(handler.own, std::vector<std::uint8_t>{209});
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Test);
}

TEST_F(ServiceHandlerTest, CollisionWithHigherSerialMovesDown)
{
   handler.Process(SignOfLife(210, 1));
   clock.Advance(2001);
   Post();
   ASSERT_EQ(unit.GetNodeId(), 209);
   unit.Clear();

   clock.Advance(500);
   handler.Process(SignOfLife(209, 4000)); // lower serial: it moves, not us
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetAutoId(), 209);
   handler.Process(SignOfLife(209, 9000)); // higher serial: we move
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetAutoId(), 208);
   EXPECT_EQ(SentSources(), std::vector<std::uint8_t>{208}); // the new candidate is announced
   EXPECT_EQ(unit.GetNodeId(), 208);

   // The test restarted: the candidate is announced every second until a
   // sign of life after 3000 ms fixes it.
   unit.Clear();
   clock.Advance(3000);
   Post();
   EXPECT_EQ(SentSources(), std::vector<std::uint8_t>{208});
   handler.Process(SignOfLife(210, 1));
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Test);
   clock.Advance(1);
   handler.Process(SignOfLife(210, 1));
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Fixed);
   Post();
   Post();
   EXPECT_EQ(SentSources(), (std::vector<std::uint8_t>{208, 208, 208}));
}

TEST_F(ServiceHandlerTest, AloneOnTheBusTakes254AndIsForcedFixed)
{
   clock.Advance(2001);
   Post();
   EXPECT_EQ(SentSources(), std::vector<std::uint8_t>{254});
   clock.Advance(1000); // every check of the test state announces the candidate
   Post();
   EXPECT_EQ(SentSources(), (std::vector<std::uint8_t>{254, 254}));
   clock.Advance(7000);
   Post();
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Test);
   clock.Advance(1);
   Post();
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Fixed);
   EXPECT_EQ(SentSources(), (std::vector<std::uint8_t>{254, 254, 254, 254}));
}

TEST_F(ServiceHandlerTest, OthersSignsOfLifePassedOnOnceFixed)
{
   handler.Process(SignOfLife(230, 1));
   EXPECT_TRUE(handler.others.empty());
   clock.Advance(2001);
   Post();
   clock.Advance(8001);
   Post(); // fixed at 229
   ASSERT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Fixed);
   handler.Process(SignOfLife(230, 1));
   handler.Process(SignOfLife(229, 1)); // own id, lower serial: not another unit to list
   EXPECT_EQ(handler.others, std::vector<std::uint8_t>{230});
}

TEST_F(ServiceHandlerTest, FixedDisplayMovesOnCollisionWithHigherSerial)
{
   clock.Advance(2001);
   Post();
   clock.Advance(8001);
   Post();
   ASSERT_EQ(unit.GetNodeId(), 254);
   handler.Process(SignOfLife(254, 9999));
   EXPECT_EQ(handler.GetServiceHandler().GetAutoId().GetState(), can::SOLAutoId::State::Test);
   EXPECT_EQ(unit.GetNodeId(), 253);
}

TEST_F(ServiceHandlerTest, UpdatePassRunsServicesInOrder)
{
   handler.UpdatePass();
   handler.UpdatePass();
   EXPECT_EQ(pull.updates, 2);
   EXPECT_EQ(watcher.updates, 2);
   EXPECT_EQ(handler.GetServiceHandler().GetServices().Find(Id::PullRequest), &pull);
   EXPECT_EQ(handler.GetServiceHandler().GetServices().Find(Id::PushRequest), nullptr);
}

TEST(ServicesTest, HoldsTenServices)
{
   FakeUnit unit;
   Sender sender(&unit);
   std::vector<std::unique_ptr<Watcher>> services;
   can::service::Services<Sender> table;
   for (int i = 0; i < 11; ++i) {
      services.push_back(std::make_unique<Watcher>(&sender));
      EXPECT_EQ(table.Add(services.back().get()), i < 10) << i;
   }
   EXPECT_EQ(table.Size(), 10u);
}

TEST(TimeoutBufferTest, LockExtendsForOwnerAndTimesOut)
{
   common::FakeMonotonicClock clock(0xFFFFFF00u); // the deadline wraps past 2^32
   can::buffer::TimeoutBuffer lock;
   int a = 0, b = 0;
   EXPECT_TRUE(lock.Lock(&a, 800));
   EXPECT_FALSE(lock.Lock(&b, 800));
   clock.Advance(700);
   EXPECT_TRUE(lock.Lock(&a, 200)); // extends to now + 200
   clock.Advance(200);
   lock.UpdateTimeout();
   EXPECT_TRUE(lock.IsLockedBy(&a)); // the deadline is now, not before it
   clock.Advance(1);
   lock.UpdateTimeout();
   EXPECT_FALSE(lock.IsLocked());
   EXPECT_TRUE(lock.Lock(&b, 200));
   lock.Unlock(&a);
   EXPECT_TRUE(lock.IsLockedBy(&b));
   lock.Unlock(&b);
   EXPECT_FALSE(lock.IsLocked());
}

TEST(DataIdIndexTest, ThreeForms)
{
   using DII = can::service::DataIdIndex<>;
   struct Case
   {
      DII value;
      std::uint16_t raw, id;
      std::uint8_t index;
   };
   const Case cases[] = {
      {DII(100), 100, 100, 0},
      {DII(1023), 1023, 1023, 0},
      {DII::MakeSmall(63, 7), 0x400 | (63 << 3) | 7, 63, 7},
      {DII::MakeSmall(5, 2), 0x400 | (5 << 3) | 2, 5, 2},
      {DII::MakeTiny(7, 63), 0x600 | (7 << 6) | 63, 7, 63},
      {DII::MakeTiny(1, 0), 0x600 | (1 << 6), 1, 0},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.value.GetRaw(), c.raw);
      EXPECT_EQ(c.value.GetIdNumber(), c.id);
      EXPECT_EQ(c.value.GetIndex(), c.index);
   }
   EXPECT_TRUE(DII::None().IsNone());
   EXPECT_EQ(DII::None().GetRaw(), 1024);
}

} // namespace

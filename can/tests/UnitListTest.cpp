#include "can/oldservice/NodeServiceFrame.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"
#include "can/unit/UnitInfoWase.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using can::Message;
using can::Register;
using can::oldservice::DataType;
using can::oldservice::ServiceCode;

class UnitListTest : public ::testing::Test
{
protected:
   UnitListTest() { cantest::App(); }

   void Hear(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
   {
      list.ProcessSignOfLife(can::MakeSignOfLife(node, hardwareId, serial));
   }

   common::FakeMonotonicClock clock{1000000};
   cantest::RecordingNode node{200};
   can::oldservice::OldServices oldServices{&node};
   can::UnitInfoBaseContainer list;
   std::vector<unsigned> created;
   std::vector<unsigned> deleted;

   void SetUp() override
   {
      QObject::connect(&list, &can::UnitInfoBaseContainer::UnitInfoObjectCreated,
                       [this](unsigned n) { created.push_back(n); });
      QObject::connect(&list, &can::UnitInfoBaseContainer::UnitInfoObjectDeleted,
                       [this](unsigned n) { deleted.push_back(n); });
   }
   void TearDown() override { can::UnitInfoBase::Disconnect(); }
};

TEST_F(UnitListTest, NewNodeGetsOneObjectPerTick)
{
   list.SetOldServices(&oldServices);
   for (int i = 0; i < 3; ++i) {
      Hear(230, 2, 20001);
   }
   list.OnTick();
   EXPECT_EQ(created, std::vector<unsigned>{230});
   ASSERT_EQ(list.GetAllUnits().size(), 1u);
   EXPECT_NE(dynamic_cast<can::UnitInfoRilo*>(list.Find(230)), nullptr);
}

TEST_F(UnitListTest, NothingIsCreatedBeforeTheOldServicesExist)
{
   Hear(230, 2, 20001);
   list.OnTick();
   EXPECT_TRUE(list.GetAllUnits().empty());
}

TEST_F(UnitListTest, SilentUnitsAreRemovedThenDeleted)
{
   list.SetOldServices(&oldServices);
   Hear(230, 2, 20001);
   Hear(210, 3, 30001);
   list.OnTick();
   ASSERT_EQ(list.GetAllUnits().size(), 2u);

   clock.Advance(4000);
   Hear(210, 3, 30001); // the air-data unit keeps talking
   list.OnTick();
   clock.Advance(1000); // engine unit silent for exactly 5000 ms
   list.OnTick();
   EXPECT_NE(list.Find(230), nullptr);
   clock.Advance(1); // 5001 ms
   list.OnTick();
   EXPECT_EQ(list.Find(230), nullptr);
   EXPECT_NE(list.Find(210), nullptr);
   EXPECT_EQ(deleted, std::vector<unsigned>{230});
   EXPECT_EQ(list.GetRemovedCount(), 1u);

   clock.Advance(4999); // 10000 ms of silence: kept
   Hear(210, 3, 30001);
   list.OnTick();
   EXPECT_EQ(list.GetRemovedCount(), 1u);
   clock.Advance(1001); // deleted at the next check
   Hear(210, 3, 30001);
   list.OnTick();
   EXPECT_EQ(list.GetRemovedCount(), 0u);

   // Heard again: a new object.
   Hear(230, 2, 20001);
   list.OnTick();
   EXPECT_NE(list.Find(230), nullptr);
}

TEST_F(UnitListTest, NoUnitIsDeletedWhileABlockingCallWaits)
{
   list.SetOldServices(&oldServices);
   Hear(230, 2, 20001);
   list.OnTick();
   // A dialog waits in a transfer of this unit while the list ticks.
   QMetaObject::invokeMethod(
      &list,
      [this] {
         clock.Advance(11000);
         list.OnTick();
      },
      Qt::QueuedConnection);
   // The display's wait processes events; the library only runs it.
   common::WaitFunction processing([] { QCoreApplication::processEvents(); });
   can::UnitInfoBase::s_wait = &processing;
   can::UnitInfoBase::Wait(10);
   can::UnitInfoBase::s_wait = &common::Wait::None();
   EXPECT_EQ(list.Find(230), nullptr);
   EXPECT_EQ(list.GetRemovedCount(), 1u); // still alive
   clock.Advance(1001);
   list.OnTick();
   EXPECT_EQ(list.GetRemovedCount(), 0u);
}

TEST_F(UnitListTest, SerialChangeOnTheSameNodeWaitsForTheTimeout)
{
   list.SetOldServices(&oldServices);
   Hear(230, 2, 20001);
   list.OnTick();
   for (int s = 0; s < 6; ++s) {
      clock.Advance(1001);
      Hear(230, 2, 20002);
      list.OnTick();
   }
   // The old object timed out after 5 s; the next sign of life made the new one.
   Hear(230, 2, 20002);
   clock.Advance(1001);
   list.OnTick();
   ASSERT_NE(list.Find(230), nullptr);
   EXPECT_EQ(list.Find(230)->GetSerial(), 20002u);
}

TEST_F(UnitListTest, KindsByHardwareId)
{
   list.SetOldServices(&oldServices);
   const std::uint8_t ids[] = {1, 2, 3, 4, 6, 9, 10, 15, 20, 22, 23, 28, 101, 77};
   std::uint8_t node = 100;
   for (std::uint8_t id : ids) {
      Hear(node++, id, 1000u + id);
   }
   list.OnTick();
   node = 100;
   auto kind = [&](std::uint8_t n) { return list.Find(n); };
   EXPECT_NE(dynamic_cast<can::UnitInfoTeso*>(kind(100)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoRilo*>(kind(101)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoPemo*>(kind(102)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoVuna*>(kind(103)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoTavi*>(kind(104)), nullptr);
   EXPECT_EQ(kind(105)->GetHardwareId(), 6); // a servo announcing 9
   EXPECT_NE(dynamic_cast<can::UnitInfoTarvo*>(kind(106)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoRuze*>(kind(107)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoZofa*>(kind(108)), nullptr);
   EXPECT_EQ(kind(108)->GetHardwareId(), 20);
   EXPECT_NE(dynamic_cast<can::UnitInfoWase*>(kind(109)), nullptr);
   EXPECT_NE(dynamic_cast<can::UnitInfoUlvo*>(kind(110)), nullptr);
   EXPECT_EQ(kind(111)->GetHardwareId(), 28);
   EXPECT_NE(dynamic_cast<can::UnitInfoCalibrate*>(kind(112)), nullptr);
   EXPECT_EQ(kind(113)->GetHardwareId(), 77);
   EXPECT_EQ(typeid(*kind(113)), typeid(can::UnitInfoBase));
}

TEST_F(UnitListTest, Lookups)
{
   list.SetOldServices(&oldServices);
   Hear(210, 3, 30001);
   Hear(211, 3, 30002);
   Hear(212, 1, 10001);
   list.OnTick();
   list.Find(211)->ResetValid(); // serial 0
   EXPECT_EQ(list.GetUnits(3, false).size(), 2u);
   ASSERT_EQ(list.GetUnits(3, true).size(), 1u);
   EXPECT_EQ(list.GetUnits(3, true)[0]->GetNode(), 210);
   EXPECT_EQ(list.GetFirstUnit(1)->GetNode(), 212);
   EXPECT_EQ(list.GetFirstUnit(2), nullptr);
   EXPECT_EQ(list.FindSerial(10001)->GetNode(), 212);
   EXPECT_EQ(list.FindSerial(4), nullptr);

   node.Take();
   can::UnitInfoBase::s_pOldServices = &oldServices;
   EXPECT_EQ(list.DispatchModuleConfig(3, 40, DataType::ULong, Register::FromU32(1)), 2);
   const std::vector<Message> sent = node.Take();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[0].GetDestination(), 210);
   EXPECT_EQ(sent[1].GetDestination(), 211);
}

TEST_F(UnitListTest, AnswersFromTheCanThreadReachTheUnitOnTheGuiThread)
{
   list.SetOldServices(&oldServices);
   Hear(230, 2, 20001);
   list.OnTick();
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(list.Find(230));
   ASSERT_NE(rilo, nullptr);
   const Message answer = can::oldservice::MakeResponse(230, 200, DataType::ULong, ServiceCode::ModuleInfo, 36,
                                                        Register::FromI32(300));
   std::thread can([&] { list.ProcessModuleInfoResponse(answer); });
   can.join();
   EXPECT_EQ(rilo->GetEngineType(), -1); // queued
   list.ProcessInbox();
   EXPECT_EQ(rilo->GetEngineType(), 300);

   // Upload frames are stored on the CAN thread, for a unit that waits for them.
   rilo->GetUploadBuffer().assign(1, Register{});
   Message frame = can::oldservice::MakeResponse(230, 200, DataType::ULong, ServiceCode::DataUpload, 1,
                                                 Register::FromU32(0x55));
   std::thread store([&] { EXPECT_TRUE(list.StoreUploadMessage(frame)); });
   store.join();
   EXPECT_EQ(rilo->GetUploadBuffer()[0].u32, 0x55u);
   frame.identifier = (frame.identifier & ~0xFF00u) | (99u << 8); // nobody at node 99
   EXPECT_FALSE(list.StoreUploadMessage(frame));
}

// A unit reset by the display is dropped at the next check unless it talks.
TEST(UnitListResetTest, ResetDropsTheUnitAtTheNextCheck)
{
   cantest::RecordingDisplay display;
   display.list.ProcessSignOfLife(can::MakeSignOfLife(230, 2, 20001));
   display.list.OnTick();
   can::UnitInfoBase* unit = display.list.Find(230);
   ASSERT_NE(unit, nullptr);
   unit->Reset();
   EXPECT_GE(unit->GetTimeSinceSignOfLife(), 5000);
   const std::vector<Message> sent = display.Take();
   EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Message& m) {
      return m.GetId() == can::Id::ServiceRequest && m.GetServiceCode() == 13 && m.GetMessageCode() == 6;
   }));
   EXPECT_TRUE(
      std::any_of(sent.begin(), sent.end(), [](const Message& m) { return m.GetId() == can::Id::ExecuteRequest; }));
   // Gone once its silence passes the limit: tick until then.
   const auto start = std::chrono::steady_clock::now();
   while (display.list.Find(230) != nullptr && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      display.list.OnTick();
   }
   EXPECT_EQ(display.list.Find(230), nullptr);
}

} // namespace

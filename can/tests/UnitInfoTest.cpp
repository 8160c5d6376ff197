/*
 * Checks how the display's record of one CAN unit is filled in, what it asks the unit for, and how
 * its block transfers behave. One fixture records the frames the unit object sends and feeds it
 * hand-made answers. The other puts a display and a simulated unit on a local bus and runs whole
 * transfers between them. Replies can arrive on another thread, so some tests depend on the order
 * of joining, applying and unlocking.
 */
#include "can/oldservice/NodeServiceFrame.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoBaseContainer.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using can::Id;
using can::Message;
using can::Register;
using can::oldservice::DataType;
using can::oldservice::ServiceCode;

constexpr std::uint8_t UnitNode = 210;

using cantest::InfoRequests;

int ExecuteCommands(const std::vector<Message>& frames)
{
   return static_cast<int>(
      std::count_if(frames.begin(), frames.end(), [](const Message& m) { return m.GetId() == Id::ExecuteRequest; }));
}

Message InfoAnswer(std::uint8_t source, std::uint8_t code, std::uint32_t value)
{
   return can::oldservice::MakeResponse(source, 200, DataType::ULong, ServiceCode::ModuleInfo, code,
                                        Register::FromU32(value));
}

Message SolInfoReply(std::uint8_t source, std::uint32_t value, std::uint32_t parameter)
{
   Message m = can::MakeMessage(Id::ExecuteReply, source, 200);
   const auto dii = can::service::execute::Dii(can::service::execute::DId::GetSOLInfo);
   // Word 0 packs three fields: 3 in the top three bits, the raw identifier from bit 18 and the
   // parameter in the low 18 bits. The mask keeps a larger parameter from running into the
   // identifier; 77 passes through unchanged.
   m.SetWord(0, (3u << 29) | (static_cast<std::uint32_t>(dii.GetRaw()) << 18) | (parameter & 0x3FFFFu));
   m.SetWord(1, value);
   return m;
}

class UnitInfoTest : public ::testing::Test
{
protected:
   // Declared before the unit, so it exists when the unit is built and is destroyed after it. The
   // unit gets no reference to it, yet its requests end up in Take().
   cantest::RecordingDisplay display;
   can::UnitInfoBase unit{UnitNode, 3, 30001, common::JulianDay()};
};

TEST_F(UnitInfoTest, SolInfoReplyIsAppliedOnTheGuiThread)
{
   unit.UpdateSignOfLife();
   const std::vector<Message> sent = display.Take();
   EXPECT_EQ(ExecuteCommands(sent), 1);
   // Codes 2, 5 and 6 are date, version and build, which the unit still lacks. Code 1, the serial,
   // is not asked for; the constructor was given one.
   EXPECT_EQ(InfoRequests(sent), (std::vector<int>{2, 5, 6}));

   // The reply comes in on the receive thread: the unit is not touched there.
   std::thread receive([&] { display.handler.Process(SolInfoReply(UnitNode, 0x50123, 77)); });
   receive.join();
   EXPECT_EQ(unit.GetBuild(), 0u);
   EXPECT_EQ(unit.GetHardwareVersion(), 0);

   unit.ApplyPendingInfo(); // what the list does on the GUI thread
   // The low 16 bits of 0x50123 are 0x0123: hardware version 0x23 in the low byte, software
   // version 0x01 above it, and each hex digit becomes one place of the string. The reply's
   // parameter, 77, becomes the build.
   EXPECT_EQ(unit.GetHardwareVersion(), 0x23);
   EXPECT_EQ(unit.GetHardwareVersionString(), "2.3");
   EXPECT_EQ(unit.GetSoftwareVersion(), 0x01);
   EXPECT_EQ(unit.GetSoftwareVersionString(), "0.1");
   EXPECT_EQ(unit.GetDate().GetValue(), 2453795);
   EXPECT_EQ(unit.GetBuild(), 77u);
}

TEST_F(UnitInfoTest, SignOfLifeAsksOnlyForWhatIsMissing)
{
   unit.SetDate(common::JulianDay(2460000));
   unit.SetVersion(0x3721);
   unit.UpdateSignOfLife();
   std::vector<Message> sent = display.Take();
   // Just the build is missing, but the execute command still goes out, since its one reply
   // carries date, versions and build together.
   EXPECT_EQ(ExecuteCommands(sent), 1);
   EXPECT_EQ(InfoRequests(sent), (std::vector<int>{6}));

   unit.SetBuild(12);
   // Let the pending command expire so that a new one could be sent.
   display.execute.Reset();
   unit.UpdateSignOfLife();
   sent = display.Take();
   EXPECT_EQ(ExecuteCommands(sent), 0);
   EXPECT_TRUE(InfoRequests(sent).empty());
}

TEST_F(UnitInfoTest, NoRequestsBeforeTheNodeIdIsFixed)
{
   display.handler.GetServiceHandler().GetAutoId().Reset();
   unit.UpdateSignOfLife();
   EXPECT_TRUE(display.Take().empty());
}

TEST_F(UnitInfoTest, ModuleAnswers)
{
   unit.ProcessModuleInfoResponse(InfoAnswer(UnitNode, 1, 424242));
   unit.ProcessModuleInfoResponse(InfoAnswer(UnitNode, 2, 2460001));
   // The version is the low 16 bits; 0xABCD is dropped.
   unit.ProcessModuleInfoResponse(InfoAnswer(UnitNode, 5, 0xABCD3721));
   unit.ProcessModuleInfoResponse(InfoAnswer(UnitNode, 6, 99));
   unit.ProcessModuleInfoResponse(InfoAnswer(UnitNode, 9, 5)); // not ours
   EXPECT_EQ(unit.GetSerial(), 424242u);
   EXPECT_EQ(unit.GetDate().GetValue(), 2460001);
   EXPECT_EQ(unit.GetVersion(), 0x3721);
   EXPECT_EQ(unit.GetBuild(), 99u);
   EXPECT_TRUE(unit.IsValid());
   unit.ResetValid();
   EXPECT_FALSE(unit.IsValid());
   EXPECT_EQ(unit.GetSerial(), 0u);
   EXPECT_EQ(unit.GetVersion(), 0);
}

TEST_F(UnitInfoTest, StartsWaitForTheHandlerMutex)
{
   std::unique_lock lock(display.handler.GetMutex());
   // The request needs its own thread, as it blocks for as long as the test holds the mutex. The
   // test must unlock before request.get(), or both threads would wait for each other.
   auto request = std::async(std::launch::async, [&] { return unit.Request(46, 1); });
   EXPECT_EQ(request.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
   EXPECT_TRUE(display.Take().empty());
   lock.unlock();
   EXPECT_TRUE(request.get());
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{46}));
}

TEST_F(UnitInfoTest, DownloadPreconditions)
{
   can::UnitInfoBase self(200, 10, 1, common::JulianDay());
   EXPECT_FALSE(self.CheckDownloadStart()); // the display's own node
   // Values left in the buffer block a new start, so a download that ends has to leave it empty.
   unit.GetDownloadBuffer().push_back(Register::FromU32(1));
   EXPECT_FALSE(unit.CheckDownloadStart());
   unit.GetDownloadBuffer().clear();
   EXPECT_TRUE(unit.CheckDownloadStart());

   // More than 254 values never leave the display, and the buffer is emptied.
   std::vector<std::uint32_t> values(255, 7);
   EXPECT_FALSE(unit.Download(60, values.data(), 255, 0));
   EXPECT_TRUE(unit.GetDownloadBuffer().empty());
   EXPECT_TRUE(display.Take().empty());
}

TEST_F(UnitInfoTest, UploadFrameIndexes)
{
   // The buffer is sized beforehand, and a frame's code is its index plus one: code 3 fills
   // element 2. Code 0 wraps to 255 and code 4 gives 3, both outside three elements, so those
   // frames are refused.
   unit.GetUploadBuffer().assign(3, Register{});
   Message m = InfoAnswer(UnitNode, 3, 0xAB);
   EXPECT_TRUE(unit.StoreUploadMessage(m));
   EXPECT_EQ(unit.GetUploadBuffer()[2].u32, 0xABu);
   m.data[3] = 0; // index 255
   EXPECT_FALSE(unit.StoreUploadMessage(m));
   m.data[3] = 4;
   EXPECT_FALSE(unit.StoreUploadMessage(m));
}

// Transfers against a simulated unit's own services on a bus.
class UnitTransferTest : public ::testing::Test
{
protected:
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   cantest::UnitDisplay display{cantest::LocalBusPorts(bus)};
   cantest::UnitSide side{cantest::LocalBusPorts(bus), Identity()};

   static unitsim::UnitIdentity Identity()
   {
      unitsim::UnitIdentity id;
      id.node = UnitNode;
      id.hardwareId = 3;
      id.serial = 30001;
      id.hardwareVersion = 0x23;
      id.softwareVersion = 0x01;
      id.julianDay = 2453795;
      id.build = 77;
      return id;
   }

   // The unit object as the list makes it from the unit's sign of life.
   can::UnitInfoBase* Heard()
   {
      // Must come first: without a fixed node id the unit sends no requests. Find() can give null,
      // so callers assert on the result before using it.
      display.FixNodeId();
      display.list.ProcessSignOfLife(can::MakeSignOfLife(UnitNode, 3, 30001));
      display.list.OnTick();
      return display.list.Find(UnitNode);
   }
};

TEST_F(UnitTransferTest, IdentityFromTheUnitsAnswers)
{
   can::UnitInfoBase* unit = Heard();
   ASSERT_NE(unit, nullptr);
   EXPECT_FALSE(unit->IsValid());
   // The next sign of life asks for what is missing (execute and node services).
   display.list.ProcessSignOfLife(can::MakeSignOfLife(UnitNode, 3, 30001));
   display.list.OnTick();
   ASSERT_TRUE(cantest::ProcessUntil([&] { return unit->IsValid(); }));
   EXPECT_EQ(unit->GetVersion(), 0x0123);
   EXPECT_EQ(unit->GetDate().GetValue(), 2453795);
   EXPECT_EQ(unit->GetBuild(), 77u);
}

TEST_F(UnitTransferTest, DownloadsAndUploads)
{
   can::UnitInfoBase* unit = Heard();
   ASSERT_NE(unit, nullptr);

   const std::uint8_t bytes[5] = {1, 2, 3, 4, 0xEE};
   // Bytes are packed four to a register, lowest byte first, and the last register is filled up
   // with zeros: 1, 2, 3, 4 become 0x04030201 and the fifth byte becomes 0xEE.
   ASSERT_TRUE(unit->Download(60, bytes, 5, 0));
   EXPECT_EQ(side.responders.GetDownload(60),
             (std::vector<Register>{Register::FromU32(0x04030201), Register::FromU32(0xEE)}));
   EXPECT_TRUE(unit->GetDownloadBuffer().empty());

   std::vector<std::uint32_t> many(254);
   for (std::size_t i = 0; i < many.size(); ++i) {
      many[i] = static_cast<std::uint32_t>(i * 3);
   }
   ASSERT_TRUE(unit->Download(61, many.data(), 254, 0));
   ASSERT_EQ(side.responders.GetDownload(61)->size(), 254u);
   EXPECT_EQ((*side.responders.GetDownload(61))[253].u32, 759u);

   side.responders.SetUploadData(88, {Register::FromU32(5), Register::FromFloat(2.5f), Register::FromU32(9)});
   std::uint32_t out[3] = {};
   ASSERT_TRUE(unit->Upload(88, out, 3));
   EXPECT_EQ(out[0], 5u);
   EXPECT_EQ(out[2], 9u);
   QVector<float> floats;
   ASSERT_TRUE(unit->Upload(88, floats, 3));
   EXPECT_EQ(floats[1], 2.5f);

   // The buffer download with its closing configuration request.
   const std::vector<std::uint8_t> buffer = {10, 20, 30};
   ASSERT_TRUE(unit->Download(static_cast<can::oldservice::BufferDownloadCommand>(3), buffer));
   // The request may reach the unit after Download() has returned, so its arrival is awaited
   // before the optional is read.
   ASSERT_TRUE(cantest::WaitUntil([&] { return side.responders.GetConfiguration(14).has_value(); }));
   EXPECT_EQ(side.responders.GetConfiguration(14)->u32, (3u << 16) | common::CRC16::Calc(buffer));
}

TEST_F(UnitTransferTest, FailedUploadGivesUp)
{
   can::UnitInfoBase* unit = Heard();
   ASSERT_NE(unit, nullptr);
   // Marker values: a failed upload must not overwrite the caller's array.
   std::uint32_t out[2] = {0xDEAD, 0xBEEF};
   EXPECT_FALSE(unit->Upload(77, out, 2)); // the unit has no such block
   EXPECT_EQ(out[0], 0xDEADu);
}

} // namespace

/*
 * Exercises the node services from both ends: as the side that starts a transfer and as the side
 * that answers one. Most tests hand frames straight to Process, drive time-outs and sending with
 * CheckTimeouts and Update, and then inspect what the recording node was asked to send. A fake
 * clock stands in for time, so nothing happens by waiting. The transfer test instead joins the
 * services to a simulated unit over a local bus, where the port's loop delivers frames while
 * another loop makes the passes. The node object supplies and keeps the data; the services object
 * holds the protocol state.
 */
#include "can/oldservice/NodeServiceFrame.h"
#include "can/oldservice/OldServices.h"
#include "can/tests/support/NodeIds.h"
#include "foundation/checksum/Crc.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using can::Id;
using can::Message;
using can::Register;
using can::oldservice::DataType;
using can::oldservice::DDS_A;
using can::oldservice::DUS_A;
using can::oldservice::FPS_A;
using can::oldservice::OldServices;
using can::oldservice::ServiceCode;

using cantest::Display;
// The expected log text for unsupported services contains this number, so the two must change
// together.
constexpr std::uint8_t Unit = 210;

// The display's node object: download values to give, uploads and answers kept.
template <typename Base>
class DisplayUnit : public Base
{
public:
   using Base::Base;

   // Indexes on the wire start at 1: index 1 reads download[0], and with three values index 3 is
   // the last. Returning false for 0 or for an index past the end makes the running download
   // finish as InvalidDataA.
   bool GetDownloadData(std::uint32_t, std::uint8_t index, DataType& type, Register& value) const override
   {
      if (index == 0 || index > download.size()) {
         return false;
      }
      type = DataType::ULong;
      value = download[index - 1u];
      return true;
   }
   bool StoreUploadMessage(const Message& m) override
   {
      // In the transfer test this is called from the port's loop while the test body reads the
      // same containers, so both sides take the mutex.
      std::lock_guard lock(mutex);
      uploaded.push_back(m.GetRegister());
      return true;
   }
   void ProcessModuleInfoResponse(const Message& m) override
   {
      std::lock_guard lock(mutex);
      info[m.GetMessageCode()] = m.GetRegister().u32;
   }
   void ProcessModuleConfigResponse(const Message& m) override
   {
      std::lock_guard lock(mutex);
      // Kept signed because the answer is a result code, not the configured value; the transfer
      // test expects 0 for a setting that was taken.
      config[m.GetMessageCode()] = m.GetRegister().AsI32();
   }
   // The answer carries this result less one: 1 is sent as message code 0, and 3 as 2.
   std::uint8_t ProgramFlash() override { return flashResult; }

   std::vector<Register> download;
   std::uint8_t flashResult = 1;
   mutable std::mutex mutex;
   std::vector<Register> uploaded;
   std::map<std::uint8_t, std::uint32_t> info;
   std::map<std::uint8_t, std::int32_t> config;
};

// Builds a frame as if a unit had answered the display. Passing another sender in the last
// argument lets a test play a node that is no party to the transfer.
Message Response(ServiceCode code, DataType type, std::uint8_t messageCode, Register value, std::uint8_t from = Unit)
{
   return can::oldservice::MakeResponse(from, Display, type, code, messageCode, value);
}

Message Request(ServiceCode code, DataType type, std::uint8_t messageCode, Register value, std::uint8_t from = Unit)
{
   return can::oldservice::MakeRequest(from, Display, 0, type, code, messageCode, value);
}

class OldServiceMachine : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   DisplayUnit<cantest::RecordingNode> node{Display};
   // Holds the address of the node, so it has to stay declared after it: members are built in this
   // order and destroyed in reverse.
   OldServices services{&node};

   // Runs n rounds in the order the real loop uses, time-outs before sending, and returns the
   // frames of these rounds. Take empties the record, so frames taken earlier do not turn up
   // again.
   std::vector<Message> Passes(int n)
   {
      for (int i = 0; i < n; ++i) {
         services.CheckTimeouts();
         services.Update();
      }
      return node.Take();
   }
   // Brings a download to the point where the values may flow: request sent, second start refused,
   // request confirmed. The ASSERT macros return from this helper only, so after a failure here
   // the test body still goes on.
   void StartDownloadOf3()
   {
      node.download = {Register::FromU32(10), Register::FromU32(20), Register::FromU32(30)};
      ASSERT_TRUE(services.StartDownloadService(Unit, 3, 41, 6));
      const auto request = node.Take();
      ASSERT_EQ(request.size(), 1u);
      EXPECT_EQ(request[0].identifier, can::MakeIdentifier(Id::ServiceRequest, Display, Unit));
      EXPECT_EQ(request[0].data[0], 6);
      EXPECT_EQ(request[0].GetDataType(), DataType::MemId);
      EXPECT_EQ(request[0].GetServiceCode(), 2);
      EXPECT_EQ(request[0].GetMessageCode(), 3);
      EXPECT_EQ(request[0].GetRegister().u32, 41u);
      EXPECT_FALSE(services.StartDownloadService(Unit, 3, 41, 6)); // one at a time
      // The confirmation repeats the count 3 as its message code, and the value 1 means go ahead.
      // Without it no value would be sent.
      services.Process(Response(ServiceCode::DataDownload, DataType::Long, 3, Register::FromI32(1)));
   }
   // Expected checksum over the values in sending order, four bytes each with byte 0 first; three
   // values give 12 bytes.
   static std::uint32_t CrcOf(const std::vector<Register>& values)
   {
      std::vector<std::uint8_t> bytes;
      for (Register r : values) {
         for (unsigned i = 0; i < 4; ++i) {
            bytes.push_back(r.Byte(i));
         }
      }
      return common::CRC32::Calc(bytes);
   }
};

TEST_F(OldServiceMachine, DownloadOfThreeValuesThenWaitsForTheChecksum)
{
   StartDownloadOf3();
   // A pass sends at most one value, so three passes would do. The other seven show that nothing
   // more is sent while the checksum is awaited.
   const auto frames = Passes(10);
   ASSERT_EQ(frames.size(), 3u);
   for (std::uint8_t i = 0; i < 3; ++i) {
      EXPECT_EQ(frames[i].GetMessageCode(), i + 1);
      EXPECT_EQ(frames[i].GetServiceCode(), 2);
      EXPECT_EQ(frames[i].GetRegister().u32, 10u * (i + 1u));
   }
   EXPECT_EQ(services.GetDownloadState(), DDS_A::SendingOff);

   testing::internal::CaptureStderr();
   // The CRC is right but the frame names message 2 instead of the last one, 3. It is logged and
   // otherwise ignored, so the transfer can still succeed with the next frame.
   services.Process(Response(ServiceCode::DataDownload, DataType::Chksum, 2, Register::FromU32(CrcOf(node.download))));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("but was expected on msg 3"), std::string::npos);
   EXPECT_EQ(services.GetDownloadState(), DDS_A::SendingOff);

   services.Process(Response(ServiceCode::DataDownload, DataType::Chksum, 3, Register::FromU32(CrcOf(node.download))));
   EXPECT_EQ(services.GetDownloadState(), DDS_A::Success);
   EXPECT_STREQ(DDS_A::GetStateText(services.GetDownloadState()), "Success");
}

TEST_F(OldServiceMachine, FlowControlPausesAndResumesAtTheNamedIndex)
{
   StartDownloadOf3();
   EXPECT_EQ(Passes(1).size(), 1u);
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 1, Register::FromI32(0))); // XOff
   EXPECT_TRUE(Passes(5).empty());
   // The message code names the value to go on with. Value 1 was already sent, so 2 and 3 remain
   // and the other three passes stay silent.
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 2, Register::FromI32(1))); // XOn at 2
   const auto frames = Passes(5);
   ASSERT_EQ(frames.size(), 2u);
   EXPECT_EQ(frames[0].GetMessageCode(), 2);
   EXPECT_EQ(frames[1].GetMessageCode(), 3);
   // Once values have flowed, -1 ends the transfer as AbortFromB; as the first answer to a request
   // the same -1 is read as BusyB.
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 3, Register::FromI32(-1))); // abort
   EXPECT_EQ(services.GetDownloadState(), DDS_A::AbortFromB);
}

TEST_F(OldServiceMachine, DownloadTimeOutsAndRefusals)
{
   ASSERT_TRUE(services.StartDownloadService(Unit, 3, 41, 0));
   // No confirmation arrives, and the next CheckTimeouts finds the limit passed.
   clock.Advance(501);
   Passes(1);
   EXPECT_EQ(services.GetDownloadState(), DDS_A::TimeoutBeforeConfirm);

   // A finished transfer, even a failed one, leaves the services free to start again.
   ASSERT_TRUE(services.StartDownloadService(Unit, 3, 41, 0));
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 3, Register::FromI32(-1)));
   EXPECT_EQ(services.GetDownloadState(), DDS_A::BusyB);

   ASSERT_TRUE(services.StartDownloadService(Unit, 3, 41, 0));
   // The right answer from the wrong node, 99, must not confirm anything; the state still waits
   // for the unit that was asked.
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 3, Register::FromI32(1), 99)); // stranger
   EXPECT_EQ(services.GetDownloadState(), DDS_A::WaitConfirm);
   services.Process(Response(ServiceCode::DataDownload, DataType::Long, 3, Register::FromI32(1)));
   // The node's download list is empty here, so the very first value cannot be supplied.
   Passes(1); // no data at index 1
   EXPECT_EQ(services.GetDownloadState(), DDS_A::InvalidDataA);
}

// The display as the answering side. Its limits give each test both an accepted and a refused
// case: downloads only for data id 65, uploads only for id 7 with at most two values.
class Receiving : public DisplayUnit<cantest::RecordingNode>
{
public:
   using DisplayUnit::DisplayUnit;
   bool AcceptDownload(std::uint32_t dataId, std::uint8_t) const override { return dataId == 65; }
   // The result steers the sender: 1 lets it go on, 0 asks it to pause. The value is stored in
   // both cases.
   int StoreDownloadMessage(std::uint32_t, const Message& m) override
   {
      stored.push_back(m.GetRegister());
      return m.GetRegister().u32 == 0xDEAD ? 0 : 1; // 0xDEAD asks for a pause
   }
   bool AcceptUpload(std::uint32_t dataId, std::uint8_t count) const override { return dataId == 7 && count <= 2; }
   bool GetUploadData(std::uint32_t, std::uint8_t index, DataType& type, Register& value) override
   {
      type = DataType::Float;
      // Index 1 gives 1.5 and index 2 gives 3.0, which the upload test looks for in its second
      // frame.
      value = Register::FromFloat(static_cast<float>(index) * 1.5f);
      return true;
   }
   std::vector<Register> stored;
};

TEST(OldServiceResponder, DownloadIntoTheDisplay)
{
   common::FakeMonotonicClock clock(100000);
   Receiving node(Display);
   OldServices services(&node);
   auto data = [](std::uint8_t index, std::uint32_t value) {
      return Request(ServiceCode::DataDownload, DataType::ULong, index, Register::FromU32(value));
   };
   services.Process(Request(ServiceCode::DataDownload, DataType::MemId, 2, Register::FromU32(66)));
   services.Process(Request(ServiceCode::DataDownload, DataType::MemId, 2, Register::FromU32(65)));
   // The same data id would be accepted, but the transfer with the first node is still open, so
   // the second node hears that the display is busy.
   services.Process(Request(ServiceCode::DataDownload, DataType::MemId, 2, Register::FromU32(65), 230));
   services.Process(data(1, 5));
   services.Process(data(2, 6));
   auto sent = node.Take();
   // Three answers and one checksum. The values themselves draw no reply, and the checksum follows
   // the last of the two announced values without an Update.
   ASSERT_EQ(sent.size(), 4u);
   EXPECT_EQ(sent[0].GetRegister().AsI32(), -2); // not accepted
   EXPECT_EQ(sent[1].GetRegister().AsI32(), 1);
   EXPECT_EQ(sent[2].GetRegister().AsI32(), -1); // busy for the second node
   EXPECT_EQ(sent[2].GetDestination(), 230);
   EXPECT_EQ(sent[3].GetDataType(), DataType::Chksum);
   // The message code of the checksum is the index of the last value.
   EXPECT_EQ(sent[3].GetMessageCode(), 2);
   {
      can::oldservice::RunningCrc crc;
      crc.Add(Register::FromU32(5));
      crc.Add(Register::FromU32(6));
      EXPECT_EQ(sent[3].GetRegister().u32, crc.Get());
   }
   // State 0 is idle: the checksum closes the transfer, and the next request can be accepted at
   // once.
   EXPECT_EQ(services.GetDownloadResponderState(), 0);

   // Index 3 after index 1: the responder falls silent until its time-out.
   services.Process(Request(ServiceCode::DataDownload, DataType::MemId, 4, Register::FromU32(65)));
   services.Process(data(1, 1));
   testing::internal::CaptureStderr();
   services.Process(data(3, 3));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("DDS B: Invalid index 3, expected 2."), std::string::npos);
   // The index that was expected comes too late: after the gap the responder no longer reacts,
   // which the single recorded frame confirms.
   services.Process(data(2, 2));
   EXPECT_EQ(node.Take().size(), 1u); // only the acceptance
   EXPECT_EQ(services.GetDownloadResponderState(), 2);
   // Eight for each of the four announced values plus 501 makes 533 ms, enough to end the stalled
   // transfer.
   clock.Advance(4 * 8 + 501);
   services.CheckTimeouts();
   EXPECT_EQ(services.GetDownloadResponderState(), 0);

   // A pause asked for by the store goes back as flow control.
   services.Process(Request(ServiceCode::DataDownload, DataType::MemId, 2, Register::FromU32(65)));
   services.Process(data(1, 0xDEAD));
   sent = node.Take();
   ASSERT_EQ(sent.size(), 2u);
   // The frame is the same one that pauses the sending side in the flow control test: type Long
   // with value 0.
   EXPECT_EQ(sent[1].GetDataType(), DataType::Long);
   EXPECT_EQ(sent[1].GetRegister().AsI32(), 0);
}

TEST(OldServiceResponder, UploadFromTheDisplayAfterItsStartDelay)
{
   common::FakeMonotonicClock clock(100000);
   Receiving node(Display);
   OldServices services(&node);
   testing::internal::CaptureStderr();
   // The request must carry its data id as MemId. With ULong it is logged and gets no answer at
   // all, although id 7 and the count 2 would be accepted.
   services.Process(Request(ServiceCode::DataUpload, DataType::ULong, 2, Register::FromU32(7)));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("DUS B: Upload request invalid data type."),
             std::string::npos);
   EXPECT_TRUE(node.Take().empty());

   services.Process(Request(ServiceCode::DataUpload, DataType::MemId, 2, Register::FromU32(7)));
   ASSERT_EQ(node.Take().size(), 1u);
   // The request has been confirmed, yet an Update at the same clock time must not send a value.
   services.Update();
   EXPECT_TRUE(node.Take().empty()); // 10 ms start delay
   clock.Advance(11);
   services.CheckTimeouts();
   // Three frames are due, two values and the checksum. The two spare rounds would reveal anything
   // sent after the end.
   for (int i = 0; i < 5; ++i) {
      services.Update();
   }
   const auto sent = node.Take();
   ASSERT_EQ(sent.size(), 3u);
   EXPECT_EQ(sent[0].GetMessageCode(), 1);
   EXPECT_EQ(sent[1].GetRegister().AsFloat(), 3.0f);
   EXPECT_EQ(sent[2].GetDataType(), DataType::Chksum);
   EXPECT_EQ(sent[2].GetMessageCode(), 2);
}

TEST(OldServiceResponder, FlashModuleAndUnknownServices)
{
   Receiving node(Display);
   OldServices services(&node);
   // This first request differs from the next only in its message code, 235 instead of 236. It is
   // answered with 253, while the answers to 236 follow flashResult.
   services.Process(Request(ServiceCode::FlashProgramming, DataType::NoData, 235, Register{}));
   services.Process(Request(ServiceCode::FlashProgramming, DataType::NoData, 236, Register{}));
   node.flashResult = 3;
   services.Process(Request(ServiceCode::FlashProgramming, DataType::NoData, 236, Register{}));
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 3u);
   EXPECT_EQ(sent[0].GetMessageCode(), 253);
   EXPECT_EQ(sent[1].GetMessageCode(), 0);
   EXPECT_EQ(sent[2].GetMessageCode(), 2);
   EXPECT_EQ(sent[0].GetId(), Id::ServiceResponse);

   testing::internal::CaptureStderr();
   services.Process(Request(static_cast<ServiceCode>(7), DataType::NoData, 0, Register{}));
   services.Process(Response(static_cast<ServiceCode>(7), DataType::NoData, 0, Register{}));
   const std::string log = testing::internal::GetCapturedStderr();
   // The whole log is compared, so the unsupported request and the unsupported response together
   // may write just this one line.
   EXPECT_EQ(log, "HPN Service id=7 (from node 210) is not supported.\n");
   // Requests to another node are not ours.
   services.Process(
      can::oldservice::MakeRequest(Unit, 99, 0, DataType::NoData, ServiceCode::FlashProgramming, 236, Register{}));
   EXPECT_TRUE(node.Take().empty());
}

TEST(OldServiceBroadcast, EightyBytesAreAHeaderAndTenFrames)
{
   cantest::RecordingNode node(Display);
   OldServices services(&node);
   // One byte more than the limit of 80, so the refused call still has a buffer of the full length
   // it names. The refusal comes before anything is sent, not even the header.
   const auto data = cantest::Pattern(81);
   EXPECT_FALSE(services.Broadcast(4, data.data(), 81));
   EXPECT_TRUE(node.Take().empty());
   ASSERT_TRUE(services.Broadcast(4, data.data(), 80));
   auto sent = node.Take();
   // 80 bytes fill 80 / 8 = 10 data frames, and the header makes 11.
   ASSERT_EQ(sent.size(), 11u);
   EXPECT_EQ(sent[0].GetId(), Id::BroadcastHead);
   EXPECT_EQ(sent[0].GetDataType(), DataType::UShort);
   EXPECT_EQ(sent[0].data[2], 4);
   // The header's byte 3 counts the data frames; bytes 4 and 5 hold the length in bytes, low byte
   // first.
   EXPECT_EQ(sent[0].data[3], 10);
   EXPECT_EQ(sent[0].data[4] | (sent[0].data[5] << 8), 80);
   // The header's CRC covers only the two length bytes, low byte first, and not the data that
   // follows.
   const std::uint8_t length[2] = {80, 0};
   EXPECT_EQ(sent[0].data[6] | (sent[0].data[7] << 8), common::CRC16::Calc(length, 2));
   EXPECT_EQ(sent[10].GetId(), Id::BroadcastData);
   EXPECT_EQ(sent[10].data[7], data[79]);

   // A length that is not whole frames: only its bytes are read, the rest is 0.
   ASSERT_TRUE(services.Broadcast(4, data.data(), 3));
   sent = node.Take();
   // Three bytes round up to one data frame after the header.
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[1].data[2], data[2]);
   EXPECT_EQ(sent[1].data[3], 0);
}

TEST(OldServiceCrc, RunningCrcIsTheStoredContainersCrcOverTheValueBytes)
{
   // An integer, a negative float and a zero register show that the CRC runs over the raw bytes,
   // whatever type the value has.
   const std::vector<Register> values{Register::FromU32(0x01020304), Register::FromFloat(-1.5f), Register{}};
   can::oldservice::RunningCrc crc;
   std::vector<std::uint8_t> bytes;
   for (Register r : values) {
      crc.Add(r);
      for (unsigned i = 0; i < 4; ++i) {
         bytes.push_back(r.Byte(i));
      }
   }
   EXPECT_EQ(crc.Get(), common::CRC32::Calc(bytes));
   // With nothing added the result is this fixed number and not 0.
   EXPECT_EQ(can::oldservice::RunningCrc{}.Get(), 0x0FFFFFFFu);
}

// The display against a simulated unit over the in-process bus.
TEST(OldServiceTransfer, DisplayAndUnitExchangeValuesAndSettings)
{
   cantest::WaitClock clock;
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit(ports);
   DisplayUnit<cantest::PortNode> node(Display);
   OldServices services(&node);
   auto port = ports([&services](const Message& m) {
      // Destination 0 addresses all nodes, so those frames are processed along with the display's
      // own; the rest of the bus traffic is left out.
      if (m.GetDestination() == 0 || m.GetDestination() == Display) {
         services.Process(m);
      }
   });
   // Set before the loop starts, so that an answer to the first received frame already has a port
   // to leave through.
   node.SetPort(port.get());
   port->StartLoopProcess();
   cantest::PassLoop loop([&services] {
      services.CheckTimeouts();
      services.Update();
   });
   clock.Follow(bus, {&unit.GetLoop(), &loop});

   node.download = {Register::FromU32(1), Register::FromU32(2), Register::FromU32(3)};
   ASSERT_TRUE(services.StartDownloadService(Unit, 3, 41, 0));
   // Waits until the state is none of the three running ones. A failed transfer thus ends the wait
   // as well, and the assertion below can print its state text.
   ASSERT_TRUE(clock.WaitUntil([&] {
      const int state = services.GetDownloadState();
      return state != DDS_A::WaitConfirm && state != DDS_A::Sending && state != DDS_A::SendingOff;
   }));
   ASSERT_EQ(services.GetDownloadState(), DDS_A::Success) << DDS_A::GetStateText(services.GetDownloadState());
   EXPECT_EQ(unit.responders.GetDownload(41), node.download);

   const std::vector<Register> tank{Register::FromFloat(1.f), Register::FromFloat(2.f), Register::FromFloat(4.f),
                                    Register::FromFloat(8.f), Register::FromFloat(16.f)};
   unit.responders.SetUploadData(33, tank);
   // The arguments are the unit, the count and the data id: five values from 33.
   ASSERT_TRUE(services.StartUploadService(Unit, 5, 33));
   ASSERT_TRUE(clock.WaitUntil([&] {
      const auto state = services.GetUploadState();
      return state != DUS_A::WaitConfirm && state != DUS_A::Receiving && state != DUS_A::WaitChecksum;
   }));
   EXPECT_EQ(services.GetUploadState(), DUS_A::Success) << DUS_A::GetStateText(services.GetUploadState());
   {
      std::lock_guard lock(node.mutex);
      EXPECT_EQ(node.uploaded, tank);
   }
   // The start itself succeeds because the request can be sent; the unit's refusal only shows
   // later in the state.
   ASSERT_TRUE(services.StartUploadService(Unit, 5, 34)); // nothing there: refused
   ASSERT_TRUE(clock.WaitUntil([&] { return services.GetUploadState() == DUS_A::InvalidDataB; }));

   // Three different services are requested without waiting in between, so their answers may
   // overlap.
   ASSERT_TRUE(services.RequestModuleInformation(Unit, 6, 0));
   ASSERT_TRUE(services.ConfigureModule(Unit, 37, DataType::ULong, Register::FromU32(600), 0));
   ASSERT_TRUE(services.ProgramFlash(Unit));
   ASSERT_TRUE(clock.WaitUntil([&] { return services.GetFlashState() != FPS_A::Waiting; }));
   ASSERT_EQ(services.GetFlashState(), FPS_A::Done);
   ASSERT_TRUE(clock.WaitUntil([&] {
      std::lock_guard lock(node.mutex);
      // Both entries are counted before they are read: operator[] would create a missing one as 0,
      // and for the configuration 0 is also the expected result.
      return node.info.count(6) == 1 && node.config.count(37) == 1;
   }));
   {
      std::lock_guard lock(node.mutex);
      EXPECT_EQ(node.info[6], 1234u);
      EXPECT_EQ(node.config[37], 0);
   }
   // Looks at the unit's side too: an answer alone would not prove that the value 600 arrived.
   EXPECT_EQ(unit.responders.GetConfiguration(37), Register::FromU32(600));
   EXPECT_EQ(unit.responders.GetFlashWrites(), 1u);
   // The loop is stopped before the node loses its port. The port is declared after the node and
   // destroyed before it, so the node must not keep the pointer.
   port->StopLoopProcess();
   node.SetPort(nullptr);
}

// The node-service codes the units answer to, and the transfer states as the
// unit dialogs name them.
TEST(OldServiceTables, CodesAndStateTexts)
{
   // These numbers travel in the frames, so renumbering the enumeration would break the exchange
   // with the units.
   const std::pair<ServiceCode, int> codes[] = {
      {ServiceCode::DataDownload, 2}, {ServiceCode::DataUpload, 3},    {ServiceCode::FlashProgramming, 6},
      {ServiceCode::ModuleInfo, 12},  {ServiceCode::ModuleConfig, 13},
   };
   for (const auto& [code, value] : codes)
      EXPECT_EQ(static_cast<int>(code), value);

   struct State
   {
      int state;
      // Null in rows 12 and 13, which only uploads have; the loop skips the download check there.
      const char* download;
      const char* upload; // null: no such state
   };
   const State states[] = {
      {0, "Ready", "Ready"},
      {1, "Waiting B to confirm", "Waiting B to confirm"},
      {2, "Sending to B", "Receiving data from B"},
      {3, "Sending to B off", "Receiving CRC from B"},
      {4, "Success", "Success"},
      {5, "Error: CRC failed", "Error: CRC failed"},
      {6, "Error: Timeout before confirm", "Error: Timeout before confirm"},
      {7, "Error: Timeout during transfer", "Error: Timeout during transfer"},
      {8, "Error: Invalid data A", "Error: Invalid data A"},
      {9, "Error: Invalid data B", "Error: Invalid data B"},
      {10, "Error: Abort from B", "Error: Abort from B"},
      {11, "Error: B is busy", "Error: B is busy"},
      {12, nullptr, "Error: Invalid index"},
      {13, nullptr, "Error: Invalid state"},
   };
   // The state number is streamed into each check, so a failure names its row.
   for (const State& st : states) {
      if (st.download != nullptr) {
         EXPECT_STREQ(DDS_A::GetStateText(st.state), st.download) << st.state;
      }
      EXPECT_STREQ(DUS_A::GetStateText(st.state), st.upload) << st.state;
   }
}

} // namespace

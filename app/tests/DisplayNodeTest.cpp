/*
 * Checks the display as a node on the CAN bus: what it answers to service requests, which frames
 * it sends and what it records. Requests are passed straight to the handler, and a port that
 * stores its output shows the answers. Work meant for the GUI thread is not done on the spot: the
 * unit queues a node request, and a test takes it as that thread would. The recorder tests add a
 * scratch folder and read the file back byte by byte; the last test follows a serial number into
 * the boot environment and out again.
 */
#include "app/DataRecorder.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoCanSender.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "can/port/LocalBus.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "services/update/ModelData.h"
#include "services/update/UBoot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using can::Id;
using can::Message;
namespace os = can::oldservice;

// A port that keeps what the display sends.
class RecordingPort : public can::AbstractCanPort
{
public:
   // The base gets no receive callback: requests reach the handler by direct calls, so this port
   // has nothing to deliver.
   RecordingPort() : can::AbstractCanPort(nullptr) {}
   ~RecordingPort() override { StopLoopProcess(); }
   bool Send(const Message& m) override
   {
      std::lock_guard lock(mutex);
      sent.push_back(m);
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   std::string GetName() const override { return "recording"; }
   // Gives out a copy, so a caller can go through it without holding the lock.
   std::vector<Message> Sent()
   {
      std::lock_guard lock(mutex);
      return sent;
   }

protected:
   void Loop(std::stop_token) override {}

private:
   std::mutex mutex;
   std::vector<Message> sent;
};

// Two digits, a blank and the terminating zero just fill the four characters of the buffer. The
// last blank is removed at the end, which needs at least one byte; a frame's data has eight.
std::string Bytes(const Message& m)
{
   std::string text;
   char b[4];
   for (std::uint8_t byte : m.data) {
      std::snprintf(b, sizeof b, "%02X ", byte);
      text += b;
   }
   text.pop_back();
   return text;
}

class DisplayNodeTest : public ::testing::Test
{
protected:
   static constexpr std::uint8_t Own = 12;
   static constexpr std::uint8_t Tool = 99;
   static constexpr std::uint32_t Serial = 4242;

   void SetUp() override
   {
      unit.SetPort(&port);
      unit.SetNodeId(Own);
      // These values come back in the answers below: 0x2138 for code 5, the serial for code 1 and
      // the Julian day for code 2.
      unit.GetUnitList().SetOwnIdentity({TarvoUnitCAN::BuildNumber, 0x2138, Serial, common::JulianDay(2460100)});
   }
   void TearDown() override { unit.SetPort(nullptr); }

   Message Request(os::ServiceCode code, std::uint8_t messageCode, std::uint32_t value)
   {
      return os::MakeRequest(Tool, Own, 0, os::DataType::ULong, code, messageCode, can::Register::FromU32(value));
   }
   // Holds the answers since the start of the test, oldest first. To tell whether one request was
   // answered, compare the count before and after it.
   std::vector<Message> Answers()
   {
      std::vector<Message> answers;
      for (const Message& m : port.Sent()) {
         if (m.GetId() == Id::ServiceResponse) {
            answers.push_back(m);
         }
      }
      return answers;
   }

   // Time stands still at 3000000 until a test advances it, which makes the recorder's time stamps
   // exact numbers. It is declared ahead of the handler, so it is in place when the handler is
   // built.
   common::FakeMonotonicClock clock{3000000};
   can::DirectNOD nod;
   RecordingPort port;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, Serial};
};

TEST_F(DisplayNodeTest, ModuleInformationAndConfigurationAnswers)
{
   struct Case
   {
      std::uint8_t code;
      std::uint32_t value;
      bool answered;
      std::uint32_t answer;
   };
   // Code 1 works as a question to one serial number: 0 or the display's own is answered with
   // 4242, while 777 gets silence, not an error. Codes 3, 7 and 65 are not answered either.
   const std::vector<Case> cases = {
      {6, 0, true, 23296}, {1, 0, true, Serial}, {1, Serial, true, Serial}, {1, 777, false, 0},
      {4, 0, true, 10},    {5, 0, true, 0x2138}, {2, 0, true, 2460100},     {3, 0, false, 0},
      {65, 0, false, 0},   {65, 777, false, 0},  {7, 0, false, 0},
   };
   for (const Case& c : cases) {
      // Counting first makes silence testable: an unanswered request must leave the count as it
      // was.
      const std::size_t before = Answers().size();
      handler.Process(Request(os::ServiceCode::ModuleInfo, c.code, c.value));
      const std::vector<Message> answers = Answers();
      ASSERT_EQ(answers.size(), before + (c.answered ? 1 : 0)) << int(c.code) << " " << c.value;
      if (c.answered) {
         EXPECT_EQ(answers.back().GetRegister().AsU32(), c.answer) << int(c.code);
         EXPECT_EQ(answers.back().data[1], static_cast<std::uint8_t>(os::DataType::ULong));
         EXPECT_EQ(answers.back().GetDestination(), Tool);
      }
   }
   // Code 65 asks for the start-up fuel: queued for the GUI thread, twice.
   int fuel = 0;
   // Taking the requests also empties the queue, so the engine hours request further down is the
   // sole entry there.
   for (const auto& r : unit.TakeNodeRequests()) {
      fuel += r.kind == TarvoUnitCAN::NodeRequest::Kind::StartupFuel ? 1 : 0;
   }
   EXPECT_EQ(fuel, 2);

   // Configuration 99 is not handled: reply 1; 64 sets the hour counter by
   // way of the GUI thread: reply 0.
   handler.Process(
      os::MakeRequest(Tool, Own, 0, os::DataType::Float, os::ServiceCode::ModuleConfig, 99, can::Register::FromU32(5)));
   // The reply's value is a result code: 0 when the request was taken, 1 when it was not.
   EXPECT_EQ(Answers().back().GetRegister().AsI32(), 1);
   handler.Process(os::MakeRequest(Tool, Own, 0, os::DataType::Float, os::ServiceCode::ModuleConfig, 64,
                                   can::Register::FromFloat(123.5f)));
   EXPECT_EQ(Answers().back().GetRegister().AsI32(), 0);
   const auto requests = unit.TakeNodeRequests();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].kind, TarvoUnitCAN::NodeRequest::Kind::SetEngineHours);
   EXPECT_FLOAT_EQ(requests[0].hours, 123.5f);
}

TEST_F(DisplayNodeTest, SerialAndRebootOnlyOnTheGroundAndOnlyOnTheGuiThread)
{
   // Flash programming without a serial set before: refused.
   EXPECT_EQ(unit.ProgramFlash(), 0);
   // Sets the serial as pending and no more. The flash command that follows makes a request of it.
   handler.Process(Request(os::ServiceCode::ModuleConfig, 1, 5150));
   EXPECT_EQ(unit.GetPendingSerial(), 5150u);

   struct Case
   {
      bool flying;
      bool engine;
      bool accepted;
   };
   // Flying and a running engine are tried one at a time, so each must be enough to refuse. A
   // refusal returns 0, queues nothing and keeps the pending serial, since the third case still
   // stores 5150.
   for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
      unit.SetFlightState(c.flying, c.engine);
      EXPECT_EQ(unit.ProgramFlash(), c.accepted ? 1 : 0);
      const auto requests = unit.TakeNodeRequests();
      ASSERT_EQ(requests.size(), c.accepted ? 1u : 0u);
      if (c.accepted) {
         EXPECT_EQ(requests[0].kind, TarvoUnitCAN::NodeRequest::Kind::StoreSerialAndReboot);
         EXPECT_EQ(requests[0].value, 5150u);
      }
   }
}

TEST_F(DisplayNodeTest, StickGripKeyMapDownloadIsHandedToTheGuiThread)
{
   // The display's own record, as its sign of life puts it into the list.
   unit.GetUnitList().SetOldServices(&handler.GetServiceHandler().GetOldServices());
   // The sign of life alone is not enough: the list takes the node up in OnTick, and after that
   // the display's own record can be found.
   unit.ProcessSignOfLife(can::MakeSignOfLife(Own, 10, Serial));
   unit.GetUnitList().OnTick();
   ASSERT_NE(unit.GetUnitList().GetThisTarvoOrBrino(), nullptr);

   ASSERT_TRUE(unit.AcceptDownload(128, 2));
   // A refused code does not stand in the way of a new download of 128.
   EXPECT_FALSE(unit.AcceptDownload(66, 2));
   ASSERT_TRUE(unit.AcceptDownload(128, 2));
   // Two words of four bytes make up the map. Each goes in lowest byte first, so 0x04030201
   // becomes 1, 2, 3, 4 and the second word continues with 5 to 8.
   Message word = os::MakeRequest(Tool, Own, 0, os::DataType::ULong, os::ServiceCode::ModuleInfo, 1,
                                  can::Register::FromU32(0x04030201));
   EXPECT_EQ(unit.StoreDownloadMessage(128, word), 1);
   EXPECT_TRUE(unit.TakeNodeRequests().empty()); // nothing until the last word
   // Byte 3 carries the message code, used here as the number of the word, counted from 1. The
   // return value repeats that number.
   word.data[3] = 2;
   word.SetRegister(can::Register::FromU32(0x08070605));
   EXPECT_EQ(unit.StoreDownloadMessage(128, word), 2);
   const auto requests = unit.TakeNodeRequests();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].kind, TarvoUnitCAN::NodeRequest::Kind::StickGripKeyMap);
   EXPECT_EQ(requests[0].bytes, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
   EXPECT_TRUE(unit.AcceptUpload(64, 1));
   EXPECT_FALSE(unit.AcceptUpload(65, 1));
}

TEST_F(DisplayNodeTest, ThisDisplayIsTheRecordOfItsSerialNumber)
{
   struct Case
   {
      std::uint32_t serial; // the display's own, as the board gives it
      bool found;
   };
   // A record of serial number 0 is never this display (nor any unit).
   for (const Case c : {Case{Serial, true}, Case{0, false}}) {
      SCOPED_TRACE(c.serial);
      TarvoUnitCAN display;
      display.SetNodeId(Own);
      TarvoUnitInfoContainer& list = display.GetUnitList();
      list.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      list.SetOwnIdentity({TarvoUnitCAN::BuildNumber, 0x2138, c.serial, common::JulianDay(2460100)});
      EXPECT_EQ(list.GetThisTarvoOrBrino(), nullptr); // its sign of life not heard yet
      display.ProcessSignOfLife(can::MakeSignOfLife(Own, 10, c.serial));
      // A second node with another serial number, which must be found as the remote one and not be
      // taken for this display.
      display.ProcessSignOfLife(can::MakeSignOfLife(13, 28, 555));
      list.OnTick();
      ASSERT_NE(list.Find(Own), nullptr);
      const can::UnitInfoBase* self = list.GetThisTarvoOrBrino();
      EXPECT_EQ(self, c.found ? list.Find(Own) : nullptr);
      // A record becomes valid once version, date and build are known. No unit answers for node 13
      // here, so they are filled in by hand before it is looked up as the remote display.
      if (can::UnitInfoBase* other = list.Find(13); other != nullptr && !other->IsValid()) {
         other->SetVersion(0x3A21);
         other->SetDate(common::JulianDay(2460000));
         other->SetBuild(100);
      }
      EXPECT_EQ(list.GetRemoteTarvoOrBrino(), list.Find(13));
   }
}

TEST_F(DisplayNodeTest, SenderFramesAsTheBusSeesThem)
{
   tarvo::CANSender sender(&handler);
   sender.SendU64(Id::EngineRPM, 0x0102030405060708ull, can::CopySelf::No);
   sender.SendFloat(Id::OilTemperature, 1.0f, can::CopySelf::No);
   const auto sent = port.Sent();
   ASSERT_EQ(sent.size(), 2u);
   // The upper half of the number goes first, and each half has its lowest byte first: 0x01020304
   // is sent as 04 03 02 01.
   EXPECT_EQ(Bytes(sent[0]), "04 03 02 01 08 07 06 05");
   // The value is in the last four bytes, lowest first: 0x3F800000 is 1.0 as a float.
   EXPECT_EQ(Bytes(sent[1]), "00 02 00 00 00 00 80 3F");
   for (const Message& m : sent) {
      EXPECT_TRUE(m.IsExtended());
      EXPECT_EQ(m.GetLength(), 8u);
      EXPECT_EQ(m.GetSource(), Own);
      EXPECT_EQ(m.GetDestination(), 0u);
   }
   // The identifier holds the value's id from bit 16 up, the source in bits 8 to 15 and the
   // destination in the low byte, here 0 for all nodes.
   EXPECT_EQ(sent[1].identifier, (static_cast<std::uint32_t>(Id::OilTemperature) << 16) | (Own << 8));
   // Not received back: only a copy stores it.
   EXPECT_EQ(nod.Get(Id::OilTemperature).GetAge(), 25000u);
   sender.SendFloat(Id::OilTemperature, 2.0f, can::CopySelf::Yes);
   EXPECT_EQ(nod.Get(Id::OilTemperature, 0).value.AsFloat(), 2.0f);

   // A command to the display's own node number is refused, while destination 0 goes out to the
   // bus.
   EXPECT_FALSE(
      sender.ExecuteNoReply(Own, can::service::execute::Dii(can::service::execute::DId::Reset), can::Register{}, 0));
   EXPECT_TRUE(sender.ExecuteNoReply(0, can::service::execute::Dii(can::service::execute::DId::Reset),
                                     can::Register::FromU32(7), 3));
   const Message execute = port.Sent().back();
   EXPECT_EQ(execute.GetId(), Id::ExecuteRequest);
   EXPECT_EQ(execute.GetDestination(), 0u);
   // The command's id starts at bit 18 and the parameter, 3, is in the low bits; the argument
   // fills the second word.
   EXPECT_EQ(execute.GetWord(0), (static_cast<std::uint32_t>(can::service::execute::DId::Reset) << 18) | 3u);
   EXPECT_EQ(execute.GetWord(1), 7u);
}

// Adds a folder for the recordings to the node fixture. The base SetUp runs first and the base
// TearDown last, so the unit has its port throughout.
class RecorderTest : public DisplayNodeTest
{
protected:
   scratch::Folder folder{"recorder"};
   std::filesystem::path dir = folder.Get();
   void SetUp() override
   {
      DisplayNodeTest::SetUp();
      std::filesystem::create_directories(dir);
   }
   void TearDown() override
   {
      std::filesystem::remove_all(dir);
      DisplayNodeTest::TearDown();
   }
};

TEST_F(RecorderTest, FileNameFromTheLocalTime)
{
   core::DataRecorder recorder("CAN-NOD");
   // The time of day is in milliseconds: 12:34:56 is 45296 seconds, so 45296000.
   const common::DateTime t{common::JulianDay(2024, 5, 3), (12 * 3600 + 34 * 60 + 56) * 1000u};
   EXPECT_EQ(recorder.MakeFileName("/tmp/sda1", t), "/tmp/sda1/CAN-NOD-03.05.24-12-34-56.dat");
   // A colon in the folder's path is replaced by a dash as well, so the replacement covers the
   // whole name and not just the time.
   EXPECT_EQ(recorder.MakeFileName("/tmp/a:b", t), "/tmp/a-b/CAN-NOD-03.05.24-12-34-56.dat");
}

TEST_F(RecorderTest, RecordsValueFramesForThisDisplayAndForAll)
{
   core::DataRecorder& recorder = handler.GetRecorder();
   // Writing without a recording fails and leaves the byte count at 0.
   EXPECT_FALSE(recorder.Write(std::vector<std::uint8_t>{1, 2, 3}));
   EXPECT_EQ(recorder.GetByteCount(), 0u);
   const std::string file = (dir / "values.dat").string();
   ASSERT_TRUE(recorder.Start(file));
   Message forAll = can::MakeFloatMessage(Id::EngineRPM, 230, 5100.0f);
   Message forUs = can::MakeFloatMessage(Id::MAP, 230, 0.9f);
   // The low byte of the identifier is the destination. It is replaced by 12 here and by 77 in the
   // frame for another node, which has to be missing from the file.
   forUs.identifier = (forUs.identifier & ~0xFFu) | Own;
   Message forOther = can::MakeFloatMessage(Id::CHT, 230, 1.0f);
   forOther.identifier = (forOther.identifier & ~0xFFu) | 77;
   handler.Process(forAll);
   handler.Process(forOther);
   clock.Advance(7);
   handler.Process(forUs);
   // A record takes 16 bytes: four for the time, four for the identifier and eight for the data.
   // Two of the three frames are recorded, hence 32.
   EXPECT_EQ(recorder.GetByteCount(), 32u);
   recorder.Stop();
   EXPECT_FALSE(recorder.IsRecording());

   QFile f(QString::fromStdString(file));
   ASSERT_TRUE(f.open(QIODevice::ReadOnly));
   const QByteArray bytes = f.readAll();
   ASSERT_EQ(bytes.size(), 32);
   // Copies the four bytes out, since the array's address need not be aligned for a 32-bit read.
   auto word = [&](int at) {
      std::uint32_t w = 0;
      std::memcpy(&w, bytes.constData() + at, 4);
      return w;
   };
   EXPECT_EQ(word(0), 3000000u);
   EXPECT_EQ(word(4), forAll.identifier);
   EXPECT_EQ(std::memcmp(bytes.constData() + 8, forAll.data.data(), 8), 0);
   // The second record starts at byte 16, and its time is 3000000 + 7. The frame for node 77,
   // handled between the two, left no gap.
   EXPECT_EQ(word(16), 3000007u);
   EXPECT_EQ(word(20), forUs.identifier);

   // A second start makes a new file and counts from 0.
   ASSERT_TRUE(recorder.Start((dir / "second.dat").string()));
   EXPECT_EQ(recorder.GetByteCount(), 0u);
   recorder.Stop();
}

TEST_F(RecorderTest, AWriteErrorStopsTheRecordingAndIsReported)
{
   // On Linux this device can be opened but fails each write as if the disk were full. Systems
   // without it skip the test.
   if (!std::filesystem::exists("/dev/full")) {
      GTEST_SKIP() << "no /dev/full";
   }
   core::DataRecorder& recorder = handler.GetRecorder();
   ASSERT_TRUE(recorder.Start("/dev/full"));
   const Message value = can::MakeFloatMessage(Id::EngineRPM, 230, 5100.0f);
   // Enough records to pass any write buffer.
   for (int i = 0; i < 20000 && recorder.IsRecording(); ++i) {
      // A buffered write fails only when the buffer is written out, so the error may come many
      // records later. 20000 records of 16 bytes make 320000 bytes; the loop ends as soon as the
      // recorder gives up.
      handler.Process(value);
   }
   EXPECT_FALSE(recorder.IsRecording());
   EXPECT_FALSE(recorder.GetError().empty());
   const std::uint32_t bytes = recorder.GetByteCount();
   handler.Process(value);
   EXPECT_EQ(recorder.GetByteCount(), bytes); // nothing counted after the stop
}

// The boot environment is a file here; fw_printenv reads what the node
// services stored.
TEST(BootEnvironmentTest, SerialSetThroughTheNodeServicesIsWhatFwPrintenvShows)
{
   if (std::system("command -v fw_printenv >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "fw_printenv not installed";
   }
   const scratch::Folder folder("bootenv");
   const std::filesystem::path& root = folder.Get();
   const std::string config = (root / "etc/fw_env.config").string();
   // Creates the environment file and a configuration that points to it, so the command line tools
   // and the board work on the same file and the machine's own boot environment is left alone.
   ASSERT_TRUE(zodarez::UBoot::CreateFileEnvironment(config, (root / "boot/uboot.env").string()));
   ::setenv("TARVO_ROOT", root.c_str(), 1);
   {
      // The root folder is set before the board is built. The block ends its life before
      // fw_printenv reads the file.
      update::ModelData board;
      ASSERT_NE(board.GetUBoot(), nullptr);
      EXPECT_TRUE(board.GetUBoot()->IsAvailable());
      EXPECT_TRUE(board.SetSerial(5150));
      EXPECT_EQ(board.GetSerial(), 5150u);
   }
   const std::string out = root.string() + "/out.txt";
   // A result of 0 shows that the tool accepted the file, so its format and checksum are right and
   // not just its text.
   ASSERT_EQ(std::system(("fw_printenv -c '" + config + "' sn > '" + out + "' 2>/dev/null").c_str()), 0);
   QFile f(QString::fromStdString(out));
   ASSERT_TRUE(f.open(QIODevice::ReadOnly));
   EXPECT_EQ(f.readAll().trimmed().toStdString(), "sn=5150");
   // And what fw_setenv writes the board reads at its next start.
   ASSERT_EQ(std::system(("fw_setenv -c '" + config + "' sn 6000 2>/dev/null").c_str()), 0);
   {
      // A new object is needed to show that the number is read from the file; the first one could
      // have remembered its own.
      update::ModelData board;
      EXPECT_EQ(board.GetSerial(), 6000u);
   }
   ::unsetenv("TARVO_ROOT");
}

} // namespace

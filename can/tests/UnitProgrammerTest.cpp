#include "can/firmware/UnitProgrammer.h"
#include "can/oldservice/ApsRequester.h"
#include "can/tests/support/FirmwareFiles.h"
#include "can/tests/support/NodeIds.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/checksum/Crc.h"
#include "foundation/time/MonotonicClock.h"

#include "can/oldservice/OldServices.h"

#include "can/oldservice/NodeServiceFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using can::Id;
using can::Message;
using can::oldservice::APS_A;
using cantest::MakeHashImage;

using cantest::Display;

// The display's node for the requester alone: frames are recorded, the page
// count and the pages come from the test.
class ApsNode : public cantest::RecordingNode
{
public:
   ApsNode() : RecordingNode(Display) {}
   std::uint32_t GetAPSPageCount(std::uint8_t hardwareId, std::uint8_t hardwareVersion) override
   {
      lastHardwareId = hardwareId;
      lastHardwareVersion = hardwareVersion;
      return pageCount;
   }
   const std::uint32_t* GetAPSPageAddress(std::uint32_t page, std::uint32_t size, std::uint32_t& crc) override
   {
      if (page >= missingFrom) {
         return nullptr;
      }
      for (std::uint32_t i = 0; i < size / 4; ++i) {
         words[i] = page * 1000 + i;
      }
      crc = 0xC0FFEE00 + page;
      return words.data();
   }

   std::uint32_t pageCount = 3;
   std::uint32_t missingFrom = 100;
   std::uint8_t lastHardwareId = 0;
   std::uint8_t lastHardwareVersion = 0;
   std::array<std::uint32_t, 512> words{};
};

Message PageRequest(std::uint8_t source, std::uint32_t page, bool large)
{
   Message m = can::MakeMessage(Id::APSResponse, source, Display);
   m.data[1] = 4;
   m.data[2] = 100;
   m.data[3] = large ? 2 : 255;
   m.SetWord(1, page);
   return m;
}

Message BootReport(std::uint8_t node, std::uint8_t version, std::uint8_t randomId = 0x42)
{
   Message m = can::MakeMessage(Id::BootloadError, node, 0);
   m.data[0] = randomId;
   m.data[1] = version;
   m.data[3] = 0x21;
   return m;
}

class ApsTest : public ::testing::Test
{
protected:
   // Runs update passes until nothing is sent; the frames sent.
   std::vector<Message> Drain()
   {
      while (aps.Update()) {
      }
      return node.Take();
   }

   common::FakeMonotonicClock clock{500000};
   ApsNode node;
   APS_A aps{&node};
};

TEST_F(ApsTest, PageModeFromBootloaderAndSoftwareVersion)
{
   struct Case
   {
      std::uint8_t hardwareId;
      std::uint8_t bootloader;
      std::uint8_t software;
      std::uint8_t mode;
   };
   const Case cases[] = {
      {2, 14, 0x42, 255}, {2, 15, 0x42, 2},    {4, 15, 0x42, 255}, // started by the boot loader
      {2, 255, 0x37, 2},  {2, 255, 0x36, 255},                     // started in the application
   };
   for (const Case& c : cases) {
      aps.Reset();
      ASSERT_TRUE(aps.Start(30, c.hardwareId, c.bootloader, 0x21, c.software));
      const std::vector<Message> sent = node.Take();
      ASSERT_EQ(sent.size(), 1u);
      const Message& start = sent[0];
      EXPECT_EQ(start.GetId(), Id::APSRequest);
      EXPECT_EQ(start.GetDestination(), 30);
      EXPECT_EQ(start.data[0], c.software);
      EXPECT_EQ(start.data[1], 4);
      EXPECT_EQ(start.data[2], 100);
      EXPECT_EQ(start.data[3], c.mode) << int(c.hardwareId) << " " << int(c.bootloader) << " " << int(c.software);
      EXPECT_EQ(start.GetWord(1), 3u);
      EXPECT_EQ(aps.GetState(), APS_A::WaitingRequest);
   }
}

TEST_F(ApsTest, StreamsPagesOfBothSizes)
{
   ASSERT_TRUE(aps.Start(30, 2, 15, 0x21, 7));
   node.Take();
   aps.HandleFrame(PageRequest(2, 0, false)); // the boot loader answers under its hardware id
   std::vector<Message> frames = Drain();
   ASSERT_EQ(frames.size(), 128u);
   for (int i = 0; i < 128; ++i) {
      EXPECT_EQ(frames[static_cast<std::size_t>(i)].GetDestination(), 2);
      EXPECT_EQ(frames[static_cast<std::size_t>(i)].data[3], i);
      EXPECT_EQ(frames[static_cast<std::size_t>(i)].GetWord(1), static_cast<std::uint32_t>(i));
   }
   EXPECT_EQ(aps.GetState(), APS_A::WaitingRequest);

   aps.HandleFrame(PageRequest(2, 1, true));
   frames = Drain();
   ASSERT_EQ(frames.size(), 257u);
   EXPECT_EQ(frames[0].GetId(), Id::APSPageCRC);
   EXPECT_EQ(frames[0].GetWord(1), 0xC0FFEE01u);
   EXPECT_EQ(frames[1].GetId(), Id::APSRequest);
   EXPECT_EQ(frames[1].GetWord(0), 1000u); // page 1, word 0
   EXPECT_EQ(frames[256].GetWord(1), 1511u);
}

TEST_F(ApsTest, FrameThatCannotBeSentGoesOutOnTheNextPass)
{
   ASSERT_TRUE(aps.Start(30, 2, 14, 0x21, 7));
   node.Take();
   aps.HandleFrame(PageRequest(2, 0, false));
   node.Refuse(1);
   EXPECT_FALSE(aps.Update());
   const std::vector<Message> frames = Drain();
   ASSERT_EQ(frames.size(), 128u);
   EXPECT_EQ(frames[0].data[3], 0);
}

TEST_F(ApsTest, RequestsFromOtherNodesAndDuringAPage)
{
   ASSERT_TRUE(aps.Start(30, 2, 255, 0x21, 0x40));
   node.Take();
   aps.HandleFrame(PageRequest(77, 0, false)); // neither target nor application node
   EXPECT_TRUE(node.Take().empty());
   aps.HandleFrame(PageRequest(30, 0, false)); // the application node itself
   EXPECT_EQ(aps.GetTargetNode(), 30);
   EXPECT_EQ(aps.GetState(), APS_A::SendingPage);
   aps.HandleFrame(PageRequest(30, 1, false)); // ignored while the page goes out
   EXPECT_EQ(Drain().size(), 128u);
}

TEST_F(ApsTest, EndsByTimeoutOrMissingPage)
{
   // Nobody asks after the start: state 4, then 7.
   ASSERT_TRUE(aps.Start(30, 2, 15, 0x21, 7));
   clock.Advance(801);
   aps.CheckTimeout();
   EXPECT_EQ(aps.GetState(), APS_A::NoRequest);
   aps.Update();
   EXPECT_EQ(aps.GetState(), APS_A::Finished);

   // Pages went out, then silence: the normal end.
   ASSERT_TRUE(aps.Start(30, 2, 14, 0x21, 7));
   aps.HandleFrame(PageRequest(2, 0, false));
   Drain();
   clock.Advance(2501);
   aps.CheckTimeout();
   EXPECT_EQ(aps.GetState(), APS_A::Ended);

   // A page that is not there.
   aps.Reset();
   node.missingFrom = 1;
   ASSERT_TRUE(aps.Start(30, 2, 14, 0x21, 7));
   aps.HandleFrame(PageRequest(2, 1, false));
   EXPECT_EQ(aps.GetState(), APS_A::PageMissing);
   aps.Update();
   EXPECT_EQ(aps.GetState(), APS_A::Finished);

   // No image: the start is refused and nothing is sent.
   aps.Reset();
   node.Take();
   node.pageCount = 0;
   EXPECT_FALSE(aps.Start(30, 2, 14, 0x21, 7));
   EXPECT_TRUE(node.Take().empty());
   EXPECT_EQ(aps.GetState(), APS_A::Idle);
}

TEST_F(ApsTest, BootloaderReport)
{
   aps.OnBootloadError(BootReport(2, 15), false); // a slave display does not answer
   EXPECT_EQ(aps.GetState(), APS_A::Idle);

   aps.OnBootloadError(BootReport(2, 15, 0x99), true);
   ASSERT_EQ(aps.GetState(), APS_A::WaitingRequest);
   EXPECT_EQ(node.lastHardwareId, 2);
   EXPECT_EQ(node.lastHardwareVersion, 0x21);
   const std::vector<Message> sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetDestination(), 2);
   EXPECT_EQ(sent[0].data[0], 0x99); // the random id echoed
   EXPECT_EQ(sent[0].data[3], 2);

   // A second report during the run is only printed.
   aps.OnBootloadError(BootReport(5, 14), true);
   EXPECT_TRUE(node.Take().empty());
   EXPECT_EQ(aps.GetTargetNode(), 2);
}

// A node flooding the bus with boot reports and unknown node services: the
// log gets a few lines a minute with a count of those held back, not one
// (or two) per frame.
// How often the text stands in the log.
std::size_t Occurrences(const std::string& log, const std::string& what)
{
   std::size_t n = 0;
   for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
      ++n;
   }
   return n;
}

TEST_F(ApsTest, AFloodOfBootReportsAndUnknownServicesIsLoggedAFewTimes)
{
   // In a process of its own: the limits are the process's, and other tests
   // of this program read those lines.
   const auto limited = [](const std::string& log) {
      const std::size_t boot = Occurrences(log, "CAN Boot error: Node 2");
      const std::size_t unknown = Occurrences(log, "is not supported.");
      return boot >= 1 && boot <= 4 && Occurrences(log, "RndId ") == boot && unknown >= 1 && unknown <= 4;
   };
   EXPECT_EXIT(
      {
         can::oldservice::OldServices oldServices(&node);
         for (int i = 0; i < 2000; ++i) {
            aps.OnBootloadError(BootReport(2, 15, static_cast<std::uint8_t>(i)), true);
            oldServices.Process(can::oldservice::MakeRequest(2, Display, 0, can::oldservice::DataType::NoData,
                                                             static_cast<can::oldservice::ServiceCode>(7 + i % 50), 0,
                                                             can::Register{}));
         }
         std::exit(0);
      },
      testing::ExitedWithCode(0), testing::Truly(limited));
}

class ProgrammerFileTest : public ::testing::Test
{
protected:
   can::UnitProgrammer& Programmer()
   {
      programmer.SetBinPath((folder.Path() + "/").c_str());
      return programmer;
   }
   cantest::TestFolder folder{"programmer"};
   can::UnitProgrammer programmer{""};
};

TEST_F(ProgrammerFileTest, PageCountFromImageSize)
{
   struct Case
   {
      std::uint32_t imageBytes;
      std::uint32_t pages;
   };
   for (const Case c : {Case{513, 2}, Case{512, 1}, Case{1024, 2}}) {
      cantest::WriteFile(folder.Path() + "/Rilo.bin", MakeHashImage(c.imageBytes, 0x37, 0x11, 99));
      EXPECT_EQ(Programmer().Start(2, 0x11), c.pages) << c.imageBytes;
   }
   // Nothing after the offset: no image.
   std::vector<std::uint8_t> empty = MakeHashImage(512, 0x37, 0x11, 99);
   empty.resize(0x4000);
   cantest::WriteFile(folder.Path() + "/Rilo.bin", empty);
   EXPECT_EQ(Programmer().Start(2, 0x11), 0u);
   EXPECT_EQ(Programmer().Start(3, 0x11), 0u);  // no file
   EXPECT_EQ(Programmer().Start(10, 0x11), 0u); // a display
}

TEST_F(ProgrammerFileTest, PagesAreZeroFilledWithTheirCrcAndProgress)
{
   const std::vector<std::uint8_t> file = MakeHashImage(513, 0x37, 0x11, 99);
   cantest::WriteFile(folder.Path() + "/Rilo.bin", file);
   std::vector<std::pair<std::string, int>> progress;
   Programmer().SetProgressCallback([&](const char* name, int percent) { progress.emplace_back(name, percent); });
   ASSERT_EQ(programmer.Start(2, 0x11), 2u);

   const std::uint32_t* data = nullptr;
   std::uint32_t crc = 0;
   programmer.GetPage(1, 512, data, crc);
   ASSERT_NE(data, nullptr);
   std::vector<std::uint8_t> page(512);
   std::memcpy(page.data(), data, 512);
   EXPECT_EQ(page[0], file[0x4000 + 512]);
   EXPECT_TRUE(std::all_of(page.begin() + 1, page.end(), [](std::uint8_t b) { return b == 0; }));
   EXPECT_EQ(crc, common::CRC32::Calc(page));

   programmer.GetPage(0, 2048, data, crc); // one large page holds it all
   std::memcpy(page.data(), data, 512);
   EXPECT_TRUE(std::equal(page.begin(), page.end(), file.begin() + 0x4000));
   ASSERT_EQ(progress.size(), 2u);
   EXPECT_EQ(progress[0], (std::pair<std::string, int>{"Rilo", 199})); // 1024 * 100 / 513
   EXPECT_EQ(progress[1].second, 399);

   // A page number far beyond 32 bits of offset is not there.
   programmer.GetPage(0xFFFFFFF0u, 2048, data, crc);
   EXPECT_EQ(data, nullptr);
   programmer.Reset();
   programmer.GetPage(0, 512, data, crc);
   EXPECT_EQ(data, nullptr);
}

// The whole programming run on a bus: the display programs a unit's boot
// loader from the firmware file and the unit reports the identical image.
class ProgrammingRunTest : public ::testing::TestWithParam<std::uint8_t>
{
protected:
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   cantest::TestFolder folder{"programming-run"};
};

TEST_P(ProgrammingRunTest, BootloaderReceivesTheImage)
{
   const std::vector<std::uint8_t> file = MakeHashImage(5000, 0x37, 0x21, 1234);
   cantest::WriteFile(folder.Path() + "/Rilo_v2.bin", file);
   cantest::UnitDisplay display(cantest::LocalBusPorts(bus), Display);
   display.programmer.SetBinPath((folder.Path() + "/").c_str());
   std::atomic<int> lastPercent{-1}; // emitted on the CAN thread
   QObject::connect(&display.programmer, &can::UnitProgrammerTarvo::ApsProgress,
                    [&](const char*, int percent) { lastPercent = percent; });

   unitsim::SimBootloader::Config config;
   config.node = 2;
   config.bootloaderVersion = GetParam();
   config.hardwareVersion = 0x21;
   config.damagePage = 1; // the second page arrives damaged once
   cantest::BootloaderSide unit(cantest::LocalBusPorts(bus), config);
   // The image is reported on the bus thread, after the state turns Done.
   std::mutex reportedMutex;
   std::vector<std::uint8_t> reported;
   unit.bootloader.SetImageCallback([&](const std::vector<std::uint8_t>& image) {
      std::lock_guard lock(reportedMutex);
      reported = image;
   });
   ASSERT_TRUE(unit.bootloader.SendReportIfDue(5000));
   EXPECT_FALSE(unit.bootloader.SendReportIfDue(5999)); // once a second

   ASSERT_TRUE(cantest::WaitUntil(
      [&] {
         return unit.bootloader.GetState() != unitsim::SimBootloader::State::Waiting
             && unit.bootloader.GetState() != unitsim::SimBootloader::State::Receiving;
      },
      20000));
   ASSERT_EQ(unit.bootloader.GetState(), unitsim::SimBootloader::State::Done);
   ASSERT_TRUE(cantest::WaitUntil([&] {
      std::lock_guard lock(reportedMutex);
      return !reported.empty();
   }));
   EXPECT_EQ(unit.bootloader.IsLargePages(), GetParam() >= 15);
   EXPECT_EQ(unit.bootloader.GetStartByte(), config.randomId);
   EXPECT_EQ(unit.bootloader.GetFailedChecks(), 1);
   {
      std::lock_guard lock(reportedMutex);
      ASSERT_EQ(reported.size(), 10u * 512u); // 5000 bytes in 10 pages
      EXPECT_TRUE(std::equal(file.begin() + 0x4000, file.end(), reported.begin()));
      EXPECT_TRUE(std::all_of(reported.begin() + 5000, reported.end(), [](std::uint8_t b) { return b == 0; }));
   }

   // The unit's silence ends the run, and the programmer lets go of the file.
   ASSERT_TRUE(cantest::WaitUntil([&] { return display.aps.GetState() == APS_A::Idle; }, 5000));
   EXPECT_EQ(display.programmer.GetImageSize(), 0u);
   EXPECT_GE(lastPercent.load(), 100);
}

// Frames of a page lost on the way (a busy machine's virtual bus drops
// frames to a reader that falls behind): the boot loader asks for the page
// again after a second without a frame of it, and after three unanswered
// asks reports itself anew, so the display starts over. Clock values are
// given, nothing waits.
TEST(SimBootloaderTest, AsksAgainForAPageWhoseFramesStopThenReportsAnew)
{
   std::vector<Message> sent;
   unitsim::SimBootloader::Config config;
   config.node = 2;
   unitsim::SimBootloader loader(config, [&](const Message& m) {
      sent.push_back(m);
      return true;
   });
   const auto pageRequests = [&] {
      return std::count_if(sent.begin(), sent.end(), [](const Message& m) { return m.GetId() == Id::APSResponse; });
   };
   EXPECT_FALSE(loader.AskAgainIfSilent(100)); // not receiving
   Message start = can::MakeMessage(Id::APSRequest, Display, 2);
   start.data[1] = 4;
   start.data[2] = unitsim::SimBootloader::ProgrammingCode;
   start.data[3] = 255; // 512-byte pages
   start.SetWord(1, 2);
   ASSERT_TRUE(loader.Process(start));
   ASSERT_EQ(pageRequests(), 1);
   const auto word = [&](int index) {
      Message m = can::MakeMessage(Id::APSRequest, Display, 2);
      m.data[1] = 4;
      m.data[2] = unitsim::SimBootloader::ProgrammingCode;
      m.data[3] = static_cast<std::uint8_t>(index);
      return m;
   };
   struct Step
   {
      std::uint32_t ms;
      int frames; // taken before the call
      bool asks;
      unitsim::SimBootloader::State state;
   };
   using State = unitsim::SimBootloader::State;
   const Step steps[] = {
      {1000, 0, false, State::Receiving}, // starts watching
      {1999, 0, false, State::Receiving},
      {2000, 0, true, State::Receiving},  // a second of silence: page 0 again
      {2500, 3, false, State::Receiving}, // frames came: silence counted anew
      {3499, 0, false, State::Receiving},
      {3500, 0, true, State::Receiving},
      {4500, 0, true, State::Receiving},
      {5500, 0, true, State::Receiving},
      {6500, 0, false, State::Waiting}, // three asks unanswered: report again
   };
   int asked = 1;
   for (const Step& step : steps) {
      for (int i = 0; i < step.frames; ++i) {
         EXPECT_TRUE(loader.Process(word(i)));
      }
      EXPECT_EQ(loader.AskAgainIfSilent(step.ms), step.asks) << step.ms;
      asked += step.asks ? 1 : 0;
      EXPECT_EQ(pageRequests(), asked) << step.ms;
      EXPECT_EQ(loader.GetState(), step.state) << step.ms;
   }
   EXPECT_EQ(sent.back().GetWord(1), 0u); // always page 0: no page was complete
   EXPECT_TRUE(loader.SendReportIfDue(6500));
   EXPECT_EQ(sent.back().GetId(), Id::BootloadError);
   // A new start begins the image again.
   ASSERT_TRUE(loader.Process(start));
   EXPECT_EQ(loader.GetState(), State::Receiving);
   for (int i = 0; i < 128; ++i) {
      loader.Process(word(i));
   }
   EXPECT_EQ(sent.back().GetWord(1), 1u); // page 0 in: page 1 asked for
}

INSTANTIATE_TEST_SUITE_P(PageSizes, ProgrammingRunTest, ::testing::Values(std::uint8_t{14}, std::uint8_t{15}),
                         [](const ::testing::TestParamInfo<std::uint8_t>& param) {
                            return "Bootloader" + std::to_string(param.param);
                         });

} // namespace

// Random frames on the bus ask for images of every kind: a request that
// cannot be served is answered without opening anything again.
TEST_F(ProgrammerFileTest, RequestsThatCannotBeServedDoNotTouchTheImagesAgain)
{
   can::UnitProgrammer& p = Programmer();
   for (int i = 0; i < 2000; ++i) {
      EXPECT_EQ(p.Start(static_cast<std::uint8_t>(1 + i % 200), static_cast<std::uint8_t>(i % 256)), 0u);
   }
   EXPECT_EQ(p.GetImagesOpened(), 0u);
   EXPECT_LE(p.GetFolderListings(), 2u);

   // An image that fails its check is opened once, not for every request.
   std::vector<std::uint8_t> bad = MakeHashImage(600, 0x37, 0x11, 99);
   bad[0x4200] ^= 0xFF;
   cantest::WriteFile(folder.Path() + "/Rilo.bin", bad);
   for (int i = 0; i < 500; ++i) {
      EXPECT_EQ(p.Start(2, 0x11), 0u);
   }
   EXPECT_EQ(p.GetImagesOpened(), 1u);

   // Replaced by a good one (in place): served.
   cantest::WriteFile(folder.Path() + "/Rilo.bin", MakeHashImage(600, 0x37, 0x11, 99));
   EXPECT_EQ(p.Start(2, 0x11), 2u);
   EXPECT_EQ(p.GetImagesOpened(), 2u);
}

#include "can/firmware/FirmwareUpdate.h"
#include "can/tests/support/FirmwareFiles.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoRilo.h"

#include <gtest/gtest.h>

namespace {

using core::HWScoreSerial;

// An engine unit counts as valid once its configuration is known and read.
void CompleteIdentity(can::UnitInfoBase& unit, std::uint16_t version, std::uint32_t build)
{
   unit.SetVersion(version);
   unit.SetDate(common::JulianDay(2460000));
   unit.SetBuild(build);
   if (auto* rilo = dynamic_cast<can::UnitInfoRilo*>(&unit)) {
      rilo::Data& data = rilo->GetData();
      data.engineType = 0;
      data.fuelFlowFactor = 1.0f;
      data.channelsValid = true;
      data.tanksValid = true;
   }
}

TEST(FirmwareUpdateTest, MostCommonHardwareFirstAndSpreadOut)
{
   std::vector<HWScoreSerial> three{{0x10, 0, 1, {}}, {0x20, 0, 2, {}}, {0x10, 0, 3, {}}};
   const std::vector<std::uint32_t> order = core::InterleaveSerials(three);
   ASSERT_EQ(order.size(), 3u);
   EXPECT_EQ(order[1], 2u); // the 0x20 unit between the two 0x10 units
   EXPECT_NE(order[0], order[2]);

   // Five of one kind land at 0, 2, 4, 1, 3 in sorted order.
   std::vector<HWScoreSerial> five{
      {0x21, 0, 10, {}}, {0x21, 0, 11, {}}, {0x21, 0, 12, {}}, {0x21, 0, 13, {}}, {0x21, 0, 14, {}}};
   EXPECT_EQ(core::InterleaveSerials(five), (std::vector<std::uint32_t>{10, 13, 11, 14, 12}));

   std::vector<HWScoreSerial> none;
   EXPECT_TRUE(core::InterleaveSerials(none).empty());
}

class CandidatesTest : public ::testing::Test
{
protected:
   // A valid unit in the list.
   can::UnitInfoBase& Unit(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, std::uint16_t version,
                           std::uint32_t build)
   {
      display.list.ProcessSignOfLife(can::MakeSignOfLife(node, hardwareId, serial));
      display.list.OnTick();
      can::UnitInfoBase& unit = *display.list.Find(node);
      CompleteIdentity(unit, version, build);
      return unit;
   }

   cantest::RecordingDisplay display;
   cantest::TestFolder folder{"firmware-update"};
   can::UnitProgrammer programmer{""};
};

TEST_F(CandidatesTest, NewerImagesForHardwareThatRunsThem)
{
   programmer.SetBinPath((folder.Path() + "/").c_str());
   cantest::WriteFile(folder.Path() + "/Rilo.bin", cantest::MakeHashImage(1000, 0x37, 0x11, 100));
   cantest::WriteFile(folder.Path() + "/Pemo.bin", cantest::MakeHashImage(1000, 0x37, 0x12, 100));

   Unit(230, 2, 1, 0x3611, 99);  // older: a candidate
   Unit(231, 2, 2, 0x3511, 100); // same build
   Unit(232, 2, 3, 0x3811, 50);  // newer software
   Unit(233, 2, 4, 0x3611, 99).ResetValid();
   Unit(210, 3, 5, 0x3611, 99); // hardware 1.1, the image wants 1.2
   Unit(211, 3, 6, 0x3612, 99);
   Unit(1, 1, 7, 0x3611, 99); // no file
   const std::vector<HWScoreSerial> candidates = core::MakeSerialsForUpdate(programmer, display.list);
   ASSERT_EQ(candidates.size(), 2u);
   EXPECT_EQ(candidates[0].serial, 1u);
   EXPECT_EQ(candidates[0].hw, 0x11);
   EXPECT_EQ(candidates[0].offer, "Rilo SN 1: 3.6/99 to 3.7/100");
   EXPECT_EQ(candidates[1].serial, 6u);
}

TEST_F(CandidatesTest, ForcedUpdateNeedsAUsableImageForTheHardware)
{
   can::UnitProgrammerTarvo tarvoProgrammer;
   tarvoProgrammer.SetBinPath((folder.Path() + "/").c_str());
   tarvoProgrammer.SetRequester(&display.aps);
   cantest::WriteFile(folder.Path() + "/Pemo.bin", cantest::MakeHashImage(1000, 0x37, 0x12, 100));
   EXPECT_FALSE(core::ForceUpdateFirmware(tarvoProgrammer, &Unit(230, 2, 1, 0x3611, 99))); // no file
   EXPECT_FALSE(core::ForceUpdateFirmware(tarvoProgrammer, &Unit(210, 3, 5, 0x3611, 99))); // hardware too old
   EXPECT_EQ(display.aps.GetState(), can::oldservice::APS_A::Idle);
   EXPECT_TRUE(display.Take().empty());
}

// The start-up update on a bus: the engine unit runs an older application;
// the display starts its programming, the unit restarts into its boot loader
// and receives the image from the firmware file.
TEST(FirmwareUpdateRunTest, ProgramsTheUnitFromTheFirmwareFile)
{
   cantest::TestFolder folder("firmware-update-run");
   const std::vector<std::uint8_t> file = cantest::MakeHashImage(3000, 0x37, 0x21, 100);
   cantest::WriteFile(folder.Path() + "/Rilo_v2.bin", file);

   auto bus = can::LocalBus::Create();
   cantest::UnitDisplay display(cantest::LocalBusPorts(bus));
   display.programmer.SetBinPath((folder.Path() + "/").c_str());
   unitsim::SimBootloader::Config config;
   config.node = 2;
   config.applicationNode = 230;
   cantest::BootloaderSide unit(cantest::LocalBusPorts(bus), config);

   display.list.ProcessSignOfLife(can::MakeSignOfLife(230, 2, 20001));
   display.list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 30001)); // no image for it
   display.list.OnTick();
   cantest::KeepAlive alive(display.list, 230, 2, 20001);
   for (std::uint8_t node : {230, 210}) {
      can::UnitInfoBase* u = display.list.Find(node);
      ASSERT_NE(u, nullptr);
      CompleteIdentity(*u, 0x3621, 99);
   }

   const std::vector<core::UnitUpdated> results = core::UpdateFirmware(display.programmer, display.list);

   ASSERT_EQ(results.size(), 1u);
   EXPECT_EQ(results[0].text, "Rilo SN 20001: firmware sent.");
   EXPECT_TRUE(results[0].sent);
   ASSERT_EQ(unit.bootloader.GetState(), unitsim::SimBootloader::State::Done);
   EXPECT_FALSE(unit.bootloader.IsLargePages()); // application 3.6: 512-byte pages
   EXPECT_EQ(unit.bootloader.GetStartByte(), 0x36);
   const std::vector<std::uint8_t> image = unit.bootloader.GetImage();
   ASSERT_EQ(image.size(), 6u * 512u);
   EXPECT_TRUE(std::equal(file.begin() + 0x4000, file.end(), image.begin()));
   EXPECT_EQ(display.aps.GetState(), can::oldservice::APS_A::Idle);
}

} // namespace

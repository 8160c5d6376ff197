/*
 * Checks what the unit kinds add to the common unit base: which settings a sign of life asks for,
 * how answers are limited and stored, which requests configuring sends, and how names follow from
 * version and type. Most tests hand answers straight to a unit object and read the sent frames
 * back from a recording display, whose Take() also empties the record. Restoring a backup and
 * reading channels and tanks run against a simulated unit on a local bus, where the blocks,
 * configuration values and flash writes the unit has seen are compared.
 */
#include "can/oldservice/NodeServiceFrame.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"
#include "can/unit/UnitInfoWase.h"
#include "foundation/file/ByteArrayFile.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>

namespace {

using can::Id;
using can::Message;
using can::Register;
using can::oldservice::DataType;
using can::oldservice::ServiceCode;

constexpr std::uint8_t EngineNode = 230;

// The data type is ULong whatever the register holds. Units read the register by the code, so a
// float for code 32 works under the same label.
Message Answer(std::uint8_t source, std::uint8_t code, Register value)
{
   return can::oldservice::MakeResponse(source, 200, DataType::ULong, ServiceCode::ModuleInfo, code, value);
}

using cantest::InfoRequests;

// Fills the three values the base asks for, so that a unit's remaining requests and validity
// depend on what its own kind adds. The serial comes from the constructor.
void MakeValid(can::UnitInfoBase& unit)
{
   unit.SetVersion(0x3721);
   unit.SetDate(common::JulianDay(2460000));
   unit.SetBuild(100);
}

// A complete engine-unit configuration: channels, valid tanks, settings.
rilo::Data MakeConfiguration(int channels = 4)
{
   rilo::Data data;
   data.channels.SetChannelCount(channels);
   for (int i = 0; i < channels; ++i) {
      rilo::Channel* c = data.channels.GetChannel(i);
      // Six words per channel, with the first and last depending on i, so swapped or shifted
      // channels show up in a comparison.
      c->words = {static_cast<std::uint32_t>(i), 2u, 3u, 4u, 5u, 6u + static_cast<std::uint32_t>(i)};
   }
   // Needs at least two channels; the callers here use 2, 4 and 43.
   data.channels.GetChannel(1)->SetFunction(rilo::FunctionType::FuelLevel1);
   for (auto& t : data.tanks) {
      for (int w = 0; w < tank::TankBase::Words; ++w) {
         t.GetWords()[w] = 0x100u + static_cast<std::uint32_t>(w);
      }
      // Tanks with these coefficients may be downloaded: coefficient 1 is not 0, and of 4 and 5 at
      // least one is not 0.
      t.SetCoefficient(1, 1.5f);
      t.SetCoefficient(4, 0.0f);
      t.SetCoefficient(5, 200.0f);
   }
   data.engineType = 300;
   data.switchFunction = 1;
   data.startSwitchRpm = 2500;
   data.fuelFlowFactor = 1.25f;
   return data;
}

QByteArray SaveBackup(const rilo::Data& data)
{
   file::ByteArrayFile f;
   EXPECT_TRUE(rilo::Backup(0x21, 20001, data).Save(f));
   return f.GetArray();
}

// Engine unit: answers and requests, without a bus.
class RiloTest : public ::testing::Test
{
protected:
   cantest::RecordingDisplay display;
   can::UnitInfoRilo rilo{EngineNode, 20001, common::JulianDay()};
};

TEST_F(RiloTest, AnswersAreLimited)
{
   // Values out of range are handled in two ways: the switch function and the start speed are
   // pulled back to their limit, 7 to 2 and 5000 to 4500, while a channel count of 100000 is
   // ignored and the last good one, 9, stays.
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 33, Register::FromU32(7)));
   EXPECT_EQ(rilo.GetSwitchFunction(), 2);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 34, Register::FromU32(5000)));
   EXPECT_EQ(rilo.GetRotaxiSStartSwitchRPM(), 4500);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 34, Register::FromI32(-1))); // unsigned: far above
   EXPECT_EQ(rilo.GetRotaxiSStartSwitchRPM(), 4500);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 36, Register::FromI32(600)));
   EXPECT_EQ(rilo.GetEngineType(), 600);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 32, Register::FromFloat(1.5f)));
   EXPECT_EQ(rilo.GetFuelFlowFactor(), 1.5f);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 41, Register::FromU32(9)));
   EXPECT_EQ(rilo.GetData().channels.GetCount(), 9);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 41, Register::FromU32(100000))); // refused
   EXPECT_EQ(rilo.GetData().channels.GetCount(), 9);
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 6, Register::FromU32(55))); // the base's
   EXPECT_EQ(rilo.GetBuild(), 55u);
}

TEST_F(RiloTest, SignOfLifeAsksForTheUnknownSettings)
{
   MakeValid(rilo);
   rilo.UpdateSignOfLife();
   // The base is complete, so these are the kind's own five, in the order they are sent.
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{41, 32, 36, 34, 33}));

   // A factor answered as 0 is asked for again and the unit never turns valid.
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 41, Register::FromU32(2)));
   // Zero is a valid answer for 36, 34 and 33 but stands for unknown in the factor, so 32 is the
   // single code repeated. IsBaseValid() and IsValid() part ways here.
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 32, Register::FromFloat(0.0f)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 36, Register::FromI32(0)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 34, Register::FromU32(0)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 33, Register::FromU32(0)));
   rilo.UpdateSignOfLife();
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{32}));
   EXPECT_TRUE(rilo.IsBaseValid());
   EXPECT_FALSE(rilo.IsValid());
}

TEST_F(RiloTest, MiniVariantAndSoftwareTank)
{
   EXPECT_EQ(rilo.GetHardwareName(), "Rilo");
   // 0x3718 is software version 0x37 above hardware version 0x18. With it the same object reports
   // a switch and takes the mini name.
   rilo.SetVersion(0x3718);
   EXPECT_TRUE(rilo.HasSwitch());
   EXPECT_EQ(rilo.GetHardwareName(), "miniRilo");

   rilo.GetData().channels.SetChannelCount(3);
   // A software tank needs an engine type such as 300 and no channel measuring fuel level 1. Type
   // 800 fails the first condition; the type goes back to 300 before the channel is changed, so
   // that the last result rests on the channel alone.
   rilo.SetEngineType(300);
   EXPECT_TRUE(rilo.IsConfigurationChanged());
   EXPECT_TRUE(rilo.IsSoftwareTank());
   rilo.SetEngineType(800);
   EXPECT_FALSE(rilo.IsSoftwareTank());
   rilo.SetEngineType(300);
   rilo.GetData().channels.GetChannel(2)->SetFunction(rilo::FunctionType::FuelLevel1);
   EXPECT_FALSE(rilo.IsSoftwareTank());
}

TEST_F(RiloTest, ChannelAndTankRequests)
{
   EXPECT_FALSE(rilo.Update()); // no channel count yet: nothing is transferred
   EXPECT_TRUE(display.Take().empty());

   rilo.GetData().channels.SetChannelCount(4);
   EXPECT_FALSE(rilo.RequestRawTank(1)); // no channel measures tank 2
   EXPECT_EQ(rilo.GetRawValue(), -1.0f);
   EXPECT_TRUE(display.Take().empty());
   // Tanks are counted from 0 and fuel levels from 1, so tank 1 belongs to FuelLevel2. The request
   // carries the channel's index, 3, as its value, not the tank's.
   rilo.GetData().channels.GetChannel(3)->SetFunction(rilo::FunctionType::FuelLevel2);
   EXPECT_TRUE(rilo.RequestRawTank(1));
   std::vector<Message> sent = display.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetMessageCode(), 44);
   EXPECT_EQ(sent[0].GetRegister().u32, 3u);

   // The offset is stored in the display's copy and sent at once, with the channel index in the
   // node byte. With four channels, index 4 gives null and sends no frame.
   rilo::Channel* c = rilo.ConfigureOffset(2.5f, 3);
   ASSERT_NE(c, nullptr);
   EXPECT_EQ(c->GetOffset(), 2.5f);
   sent = display.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetServiceCode(), 13);
   EXPECT_EQ(sent[0].GetMessageCode(), 39);
   EXPECT_EQ(sent[0].GetNodeByte(), 3);
   EXPECT_EQ(sent[0].GetDataType(), DataType::Float);
   EXPECT_EQ(sent[0].GetRegister().AsFloat(), 2.5f);
   EXPECT_EQ(rilo.ConfigureOffset(1.0f, 4), nullptr); // outside the list

   // Coefficients the unit would divide by zero with are never downloaded.
   rilo.GetData().tanks[0].SetCoefficient(1, 0.0f);
   EXPECT_FALSE(rilo.DownloadTankCalibration(0));
   rilo.GetData().tanks[0].SetCoefficient(1, 2.0f); // coefficients 4 and 5 both 0
   EXPECT_FALSE(rilo.DownloadTankCalibration(0));
   EXPECT_TRUE(display.Take().empty());
}

TEST_F(RiloTest, BrokenBackupIsRefusedAndChangesNothing)
{
   // 500 differs from the 300 in the backup, so a restore that took over settings before refusing
   // the file would be noticed at the end.
   rilo.SetEngineType(500);
   QByteArray bytes = SaveBackup(MakeConfiguration());
   bytes[40] = static_cast<char>(bytes[40] ^ 0x01); // a payload byte
   file::ByteArrayFile corrupt(bytes);
   EXPECT_FALSE(rilo.Restore(corrupt, true));
   file::ByteArrayFile empty{QByteArray()};
   EXPECT_FALSE(rilo.Restore(empty, true));
   // A well-formed file of a configuration never read from a unit.
   file::ByteArrayFile defaults(SaveBackup(rilo::Data{}));
   EXPECT_FALSE(rilo.Restore(defaults, true));
   EXPECT_TRUE(display.Take().empty());
   EXPECT_EQ(rilo.GetEngineType(), 500);
}

// Engine unit against the simulated unit's services on a bus.
class RiloTransferTest : public ::testing::Test
{
protected:
   static unitsim::UnitIdentity Identity()
   {
      unitsim::UnitIdentity id;
      id.node = EngineNode;
      id.hardwareId = 2;
      id.serial = 20001;
      return id;
   }

   // The unit object as the list makes it (the list serves its transfers).
   static can::UnitInfoRilo& Heard(cantest::UnitDisplay& display)
   {
      display.list.ProcessSignOfLife(can::MakeSignOfLife(EngineNode, 2, 20001));
      display.list.OnTick();
      return dynamic_cast<can::UnitInfoRilo&>(*display.list.Find(EngineNode));
   }

   // Runs after the members are built, so both loops exist when the clock is told to follow them.
   RiloTransferTest() { clock.Follow(bus, {&display.GetLoop(), &side.GetLoop()}); }

   // First: the transfers' deadlines measure the unit's silence, not how
   // late a busy machine runs the unit's and the display's threads.
   cantest::WaitClock clock;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   cantest::UnitDisplay display{cantest::LocalBusPorts(bus), cantest::Display, 1000, clock.Waiting()};
   cantest::UnitSide side{cantest::LocalBusPorts(bus), Identity()};
   can::UnitInfoRilo& rilo = Heard(display);
   // Comes last and is therefore destroyed first, while the list it was given still exists.
   cantest::KeepAlive alive{display.list, EngineNode, 2, 20001};
};

TEST_F(RiloTransferTest, RestoreSendsTheBackupAndBurnsIt)
{
   const rilo::Data data = MakeConfiguration();
   file::ByteArrayFile f(SaveBackup(data));
   ASSERT_TRUE(rilo.Restore(f, true));

   std::vector<Register> channels;
   for (std::uint32_t w : data.channels.ToWords()) {
      channels.push_back(Register::FromU32(w));
   }
   EXPECT_EQ(side.responders.GetDownload(39), channels);
   const auto tanks = side.responders.GetDownload(40);
   ASSERT_TRUE(tanks.has_value());
   // Both tanks travel in one block of 2 x 71 words, so element 71 is the first word of the second
   // tank.
   ASSERT_EQ(tanks->size(), 142u);
   EXPECT_EQ((*tanks)[71].u32, data.tanks[1].GetWords()[0]);
   // The configuration values below are read from optionals; the test takes the flash write as the
   // sign that they have arrived.
   ASSERT_TRUE(cantest::WaitUntil([&] { return side.responders.GetFlashWrites() == 1; }));
   EXPECT_EQ(side.responders.GetConfiguration(37)->AsI32(), 300);
   EXPECT_EQ(side.responders.GetConfiguration(33)->AsFloat(), 1.25f);
   EXPECT_EQ(side.responders.GetConfiguration(38)->AsI32(), 1);
   EXPECT_EQ(side.responders.GetConfiguration(34)->AsI32(), 2500);
   EXPECT_EQ(side.responders.GetConfiguration(9)->u32, 21u);
   // Read back from the unit from now on.
   EXPECT_EQ(rilo.GetEngineType(), -1);
   EXPECT_TRUE(rilo.GetData().channels.IsEmpty());
}

// The pilot leaves the restore's wait while the channels go down (its poll
// throws): what the display read of the unit is read again, and the next
// download to the unit works (its buffer was emptied on that way out too).
TEST_F(RiloTransferTest, ARestoreLeftHalfWayReadsTheUnitAgainAndTheNextDownloadWorks)
{
   MakeValid(rilo);
   rilo.SetEngineType(300);
   rilo.GetData().channelsValid = true;
   rilo.GetData().tanksValid = true;
   const auto downloading = [] {
      const int state = can::UnitInfoBase::s_pOldServices->GetDownloadState();
      // The comparison relies on the order of the states: everything from WaitConfirm through
      // SendingOff counts as a download under way.
      return state >= can::oldservice::DDS_A::WaitConfirm && state <= can::oldservice::DDS_A::SendingOff;
   };
   common::Wait* const waiting = can::UnitInfoBase::s_wait;
   // Polls the real wait first, so the transfer moves on, then throws once a download is under
   // way. Throwing at the first poll regardless could end the restore before a download had begun.
   common::WaitFunction leaving([&] {
      waiting->Poll();
      if (downloading()) {
         throw common::WaitLeft();
      }
   });
   // s_wait is static and now points at a local object. The old pointer has to be put back before
   // this scope ends; EXPECT_THROW lets the test go on to that line whether or not the exception
   // comes.
   can::UnitInfoBase::s_wait = &leaving;
   file::ByteArrayFile f(SaveBackup(MakeConfiguration()));
   EXPECT_THROW(rilo.Restore(f, true), common::WaitLeft);
   can::UnitInfoBase::s_wait = waiting;
   EXPECT_EQ(side.responders.GetFlashWrites(), 0u);
   EXPECT_EQ(rilo.GetEngineType(), -1) << "what was read of the unit stayed";
   EXPECT_FALSE(rilo.GetData().channelsValid);

   // The abandoned download lives on in the shared services after the restore is left, so the next
   // one waits until its state has run out.
   ASSERT_TRUE(cantest::WaitUntil([&] { return !downloading(); }));
   const std::uint8_t bytes[4] = {1, 2, 3, 4};
   EXPECT_TRUE(rilo.Download(60, bytes, 4, 0)) << "the download left refuses the next";
   EXPECT_EQ(side.responders.GetDownload(60), (std::vector<Register>{Register::FromU32(0x04030201)}));
}

TEST_F(RiloTransferTest, FailedChannelDownloadIsNotBurnt)
{
   file::ByteArrayFile f(SaveBackup(MakeConfiguration(43))); // 258 words: more than one download holds
   EXPECT_FALSE(rilo.Restore(f, true));
   // That something does not arrive cannot be waited for, so a late flash write gets 100 ms to
   // show itself.
   std::this_thread::sleep_for(std::chrono::milliseconds(100));
   EXPECT_EQ(side.responders.GetFlashWrites(), 0u);
   // The tanks are still sent after the channels failed: the failure holds back the burn, not the
   // tank download.
   EXPECT_TRUE(side.responders.GetDownload(40).has_value());
}

TEST_F(RiloTransferTest, UpdateReadsChannelsOnceAndRetriesTanks)
{
   MakeValid(rilo);
   // Update() transfers nothing while the channel count is unknown. For 2 channels of 6 words,
   // block 39 has to hold 12 registers.
   rilo.GetData().channels.SetChannelCount(2);
   const rilo::Data data = MakeConfiguration(2);
   std::vector<Register> channels;
   for (std::uint32_t w : data.channels.ToWords()) {
      channels.push_back(Register::FromU32(w));
   }
   side.responders.SetUploadData(39, channels);
   // No block 40 and no shape of tank 2: the tanks fail.
   side.responders.SetUploadData(35, std::vector<Register>(6, Register::FromFloat(1.0f)));
   side.responders.SetUploadData(33, std::vector<Register>(64, Register::FromU32(33)));
   side.responders.SetUploadData(36, std::vector<Register>(6, Register::FromFloat(2.0f)));
   // The result covers both parts, but each part keeps its own flag: the channels read are kept
   // although the tanks failed.
   EXPECT_FALSE(rilo.Update());
   EXPECT_EQ(rilo.GetData().channels, data.channels);
   EXPECT_TRUE(rilo.GetData().channelsValid);
   EXPECT_FALSE(rilo.GetData().tanksValid);

   // Next time only the tanks are read.
   side.responders.SetUploadData(39, std::vector<Register>(12, Register::FromU32(0xBAD)));
   std::vector<Register> both(142, Register::FromU32(7));
   side.responders.SetUploadData(40, both);
   EXPECT_TRUE(rilo.Update());
   EXPECT_EQ(rilo.GetData().channels, data.channels);
   // Word 70 of the second tank is element 71 + 70 = 141, the last of the block.
   EXPECT_EQ(rilo.GetData().tanks[1].GetWords()[70], 7u);

   // Valid coefficients go to the unit.
   rilo.GetData().tanks[1] = data.tanks[1];
   ASSERT_TRUE(rilo.DownloadTankCalibration(1));
   ASSERT_EQ(side.responders.GetDownload(36)->size(), 6u);
   EXPECT_EQ((*side.responders.GetDownload(36))[1].AsFloat(), 1.5f);
}

// Indicator unit.
class WaseTest : public ::testing::Test
{
protected:
   can::UnitInfoWase* Heard()
   {
      display.list.ProcessSignOfLife(can::MakeSignOfLife(22, 22, 22001));
      display.list.OnTick();
      // Gives null both when the list has no unit 22 and when that unit is of another kind, so
      // callers assert first.
      return dynamic_cast<can::UnitInfoWase*>(display.list.Find(22));
   }
   cantest::RecordingDisplay display;
};

TEST_F(WaseTest, NamesAndValidity)
{
   can::UnitInfoWase* wase = Heard();
   ASSERT_NE(wase, nullptr);
   EXPECT_EQ(wase->GetData().channels.GetCount(), 7);
   EXPECT_EQ(wase->GetHardwareName(), "Wase ?");
   // Type 0 is a slave, named after the value id it shows; 700 is no known id. For type 8 the name
   // comes from the type, and the 700 still stored no longer matters.
   wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(0)));
   wase->ProcessModuleInfoResponse(Answer(22, 130, Register::FromI32(536)));
   EXPECT_EQ(wase->GetHardwareName(), "Slave Oil T");
   wase->ProcessModuleInfoResponse(Answer(22, 130, Register::FromI32(700)));
   EXPECT_EQ(wase->GetHardwareName(), "Slave ?");
   wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(20)));
   EXPECT_EQ(wase->GetHardwareName(), "Wase ?");
   wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(8)));
   EXPECT_EQ(wase->GetHardwareName(), "VSI");
   // The slave's names by the value id it shows; anything else, even an id
   // that is one of these modulo 16 bits, is unknown.
   const std::pair<std::int32_t, const char*> names[] = {
      {302, "G-meter"}, {314, "VSI"},     {315, "ASI"},   {320, "Alt"}, {500, "RPM"},        {528, "Map"},
      {529, "Map 2"},   {532, "Oil P"},   {536, "Oil T"}, {548, "CT"},  {552, "Power"},      {684, "Fuel P"},
      {920, "Voltage"}, {930, "Current"}, {501, "?"},     {-1, "?"},    {0x10000 + 536, "?"}};
   for (const auto& [id, name] : names) {
      EXPECT_STREQ(can::UnitInfoWase::GetSlaveValueName(id), name) << id;
   }

   // A type 4 unit needs no value id and is never asked for it.
   can::UnitInfoWase qeto(23, 22002, common::JulianDay());
   MakeValid(qeto);
   qeto.ProcessModuleInfoResponse(Answer(23, 129, Register::FromI32(4)));
   EXPECT_TRUE(qeto.IsValid());
   display.Take();
   qeto.UpdateSignOfLife();
   EXPECT_TRUE(InfoRequests(display.Take()).empty());

   // Needles 0 and 1 can be set; index 2 is refused before anything is sent.
   EXPECT_FALSE(wase->SetNeedlePosition(2, 1.0f));
   EXPECT_FALSE(wase->DownloadNeedle(2));
   EXPECT_TRUE(display.Take().empty());
}

TEST_F(WaseTest, RequestFlagsWaitsForAllThree)
{
   can::UnitInfoWase* wase = Heard();
   ASSERT_NE(wase, nullptr);
   // The answers come in on the CAN thread while the display waits.
   std::thread unit([&] {
      // Gives RequestFlags() time to send its requests and start waiting before the first answer
      // comes in.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      display.list.ProcessModuleInfoResponse(Answer(22, 133, Register::FromI32(5)));
      display.list.ProcessModuleInfoResponse(Answer(22, 131, Register::FromI32(6)));
   });
   const std::uint32_t start = common::GetTime();
   const can::UnitInfoWase::Flags flags = wase->RequestFlags();
   unit.join();
   // With code 132 left unanswered, the call waits for at least 300 ms and then returns what it
   // has: the two answers, -1 for the missing one and received false.
   EXPECT_GE(common::MsSince(start, common::GetTime()), 300u);
   EXPECT_FALSE(flags.received);
   EXPECT_EQ(flags.flag, 5);
   EXPECT_EQ(flags.setFlags, 6);
   EXPECT_EQ(flags.clearFlags, -1);
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{133, 131, 132}));

   std::thread all([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (std::uint8_t code : {133, 131, 132}) {
         display.list.ProcessModuleInfoResponse(Answer(22, code, Register::FromI32(code)));
      }
   });
   const can::UnitInfoWase::Flags complete = wase->RequestFlags();
   all.join();
   EXPECT_TRUE(complete.received);
   EXPECT_EQ(complete.clearFlags, 132);
}

TEST(UnitKindsTest, SmallKinds)
{
   cantest::RecordingDisplay display;

   can::UnitInfoVuna vuna(4, 4001, common::JulianDay());
   MakeValid(vuna);
   // 9999 stands for unknown, so this answer leaves the unit invalid and 66 is asked for again.
   // Codes 71, 73 and 74 are asked for too, yet the unit turns valid without them once 66 holds a
   // real value.
   vuna.ProcessModuleInfoResponse(Answer(4, 66, Register::FromI32(9999)));
   EXPECT_FALSE(vuna.IsValid());
   vuna.UpdateSignOfLife();
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{66, 71, 73, 74}));
   vuna.ProcessModuleInfoResponse(Answer(4, 66, Register::FromI32(1)));
   EXPECT_TRUE(vuna.IsValid());
   EXPECT_TRUE(vuna.ConfigureLCDBrightness(7));
   EXPECT_EQ(vuna.GetLCDBrightness(), 7);

   can::UnitInfoRuze ruze(15, 15001, common::JulianDay());
   MakeValid(ruze);
   // Answers one of two offsets. The other, 243, is still asked for, and without it the unit is
   // not valid.
   ruze.ProcessModuleInfoResponse(Answer(15, 242, Register::FromFloat(0.5f)));
   display.Take();
   ruze.UpdateSignOfLife();
   EXPECT_EQ(InfoRequests(display.Take()), (std::vector<int>{243}));
   EXPECT_FALSE(ruze.IsValid());

   can::UnitInfoTarvo tarvo(199, 10, 1001, common::JulianDay());
   const std::pair<std::uint8_t, const char*> names[] = {{0x35, "Tarvo III"}, {0x1C, "Tarvo"}, {0x05, "Tarvo ?"}};
   for (const auto& [version, name] : names) {
      tarvo.SetVersion(version);
      EXPECT_EQ(tarvo.GetHardwareName(), name);
   }
   ASSERT_TRUE(tarvo.AcceptDownload(128, 3));
   EXPECT_FALSE(tarvo.AcceptDownload(64, 3));
   Message frame = Answer(198, 1, Register::FromU32(11));
   std::vector<int> results;
   for (std::uint8_t code : {1, 2, 3, 4}) {
      frame.data[3] = code;
      results.push_back(tarvo.StoreDownload(128, frame));
   }
   // Codes count the registers from 1. For a download of three, codes 1 and 2 give 1, more to
   // come; code 3 gives 2, complete; code 4 lies past the end and gives -1.
   EXPECT_EQ(results, (std::vector<int>{1, 1, 2, -1}));

   can::UnitInfoUlvo ulvo(23, 23001, common::JulianDay());
   EXPECT_EQ(ulvo.GetHardwareName(), "Ulvo");
   ulvo.SetVersion(0x14);
   EXPECT_EQ(ulvo.GetHardwareName(), "Ulvo II");

   can::UnitInfoTavi tavi(6, 6001, common::JulianDay());
   tavi.SetVersion(0x20);
   EXPECT_EQ(tavi.GetHardwareName(), "Tavi II");

   can::UnitInfoPemo pemo(3, 3001, common::JulianDay());
   // 9999 is what the value reads before an answer. The serial given to the constructor, 3001, is
   // replaced by the answer with code 1, which the base handles.
   EXPECT_EQ(pemo.GetValue61(), 9999.0f);
   pemo.ProcessModuleInfoResponse(Answer(3, 61, Register::FromFloat(12.5f)));
   pemo.ProcessModuleInfoResponse(Answer(3, 1, Register::FromU32(3002)));
   EXPECT_EQ(pemo.GetValue61(), 12.5f);
   EXPECT_EQ(pemo.GetSerial(), 3002u);
}

// The indicator's names by its type, whole: a unit's face is named by them in
// the unit list.
TEST_F(WaseTest, IndicatorTypeNamesWhole)
{
   can::UnitInfoWase* wase = Heard();
   ASSERT_NE(wase, nullptr);
   const std::pair<std::int32_t, const char*> names[] = {
      {1, "RPM"},
      {3, "ASI"},
      {4, "Qeto"},
      {6, "Alt 2 Needle"},
      {7, "Alt 2 Needle + ASI"},
      {8, "VSI"},
      {9, "Alt 1 Needle"},
      {10, "Slave Alt 1 Needle"},
      {11, "Slave Alt 2 Needle"},
      {12, "Combo"},
      {13, "Carbu"},
      {14, "G-meter"},
      {15, "Combo Slave"},
      {16, "Wase ?"},
      {-1, "Wase ?"},
   };
   for (const auto& [type, name] : names) {
      wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(type)));
      EXPECT_EQ(wase->GetHardwareName(), name) << type;
   }
   // Types 2 and 5 are a partner's altimeters: named, never the unknown form.
   for (const std::int32_t type : {2, 5}) {
      wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(type)));
      EXPECT_FALSE(wase->GetHardwareName().isEmpty()) << type;
      EXPECT_FALSE(wase->GetHardwareName().endsWith(" ?")) << type;
   }
   // Hardware version 16 puts a three-character partner prefix in front.
   wase->ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(8)));
   // The low byte, 0x10, is hardware version 16. The checks fix the total length and the ending,
   // but not the letters of the prefix.
   wase->SetVersion(0x3710);
   EXPECT_EQ(wase->GetHardwareName().size(), 3 + 3);
   EXPECT_TRUE(wase->GetHardwareName().endsWith("VSI"));
}

// Every configuration request of the unit kinds, whole: the code, data type,
// value and parameter the unit's firmware reads.
TEST(UnitKindsTest, ConfigurationRequestsWhole)
{
   cantest::RecordingDisplay display;
   can::UnitInfoRilo rilo(EngineNode, 20001, common::JulianDay());
   // Without a channel count, ConfigureOffset() for channel 3 would find no channel and send
   // nothing.
   rilo.GetData().channels.SetChannelCount(4);
   can::UnitInfoWase wase(22, 22001, common::JulianDay());
   can::UnitInfoVuna vuna(4, 4001, common::JulianDay());
   can::UnitInfoRuze ruze(15, 15001, common::JulianDay());
   // Drops whatever was recorded while the units were set up, so the first row sees just its own
   // frames.
   display.Take();

   // Frames carry a float as its raw 32 bits, so the rows compare bits, not rounded numbers: 1.25f
   // is 0x3FA00000.
   constexpr auto F = [](float v) { return Register::FromFloat(v).AsU32(); };
   struct Row
   {
      const char* what;
      std::function<void()> call;
      std::vector<std::array<std::uint32_t, 4>> frames; // code, data type, value, parameter
   };
   const Row rows[] = {
      {"base from flash", [&] { rilo.InitializeFromFlash(); }, {{8, 4, 0, 0}}},
      {"base from ram", [&] { rilo.InitializeFromRam(); }, {{8, 4, 1, 0}}},
      {"fuel-flow factor", [&] { rilo.ConfigureFuelFlowFactor(1.25f); }, {{33, 2, F(1.25f), 0}}},
      {"init variables", [&] { rilo.ConfigureInitVariables(); }, {{47, 0, 0, 0}}},
      {"channel offset", [&] { rilo.ConfigureOffset(2.5f, 3); }, {{39, 2, F(2.5f), 3}}},
      {"indicator type", [&] { wase.SetIndicatorType(5); }, {{116, 3, 5, 0}}},
      {"needle calibration", [&] { wase.EnableNeedleCalibration(true); }, {{112, 3, 1, 0}}},
      {"needle 0", [&] { wase.SetNeedlePosition(0, 0.5f); }, {{113, 2, F(0.5f), 0}}},
      {"needle 1", [&] { wase.SetNeedlePosition(1, 0.75f); }, {{114, 2, F(0.75f), 0}}},
      {"painting", [&] { wase.EnablePainting(false); }, {{117, 3, 0, 0}}},
      {"engine time", [&] { wase.SetEngineTime(12.5f); }, {{115, 2, F(12.5f), 0}, {64, 2, F(12.5f), 0}}},
      {"power-on time", [&] { wase.SetPowerOnTime(3.5f); }, {{118, 2, F(3.5f), 0}}},
      {"flight time", [&] { wase.SetFlightTime(4.5f); }, {{12, 2, F(4.5f), 0}}},
      {"LCD brightness", [&] { vuna.ConfigureLCDBrightness(7); }, {{72, 4, 7, 0}}},
      {"logger reset", [&] { vuna.ConfigureLoggerReset(true); }, {{74, 0, 1, 0}}},
      {"external totals", [&] { vuna.ConfigureExternalTotals(true); }, {{75, 4, 1, 0}}},
      {"device offset", [&] { ruze.ConfigureDeviceOffset(1.5f); }, {{242, 2, F(1.5f), 0}}},
      {"install offset", [&] { ruze.ConfigureInstallOffset(2.5f); }, {{243, 2, F(2.5f), 0}}},
      {"activate", [&] { ruze.ConfigureActivate(true); }, {{244, 3, 1, 0}}},
   };
   for (const Row& row : rows) {
      row.call();
      std::vector<std::array<std::uint32_t, 4>> sent;
      for (const Message& m : display.Take()) {
         // Other frames a call may send are passed over. The comparison below is of the full list,
         // so a missing, extra or reordered configuration request fails the row; engine time has
         // to send 115 and then 64.
         if (m.GetId() == Id::ServiceRequest && m.GetServiceCode() == 13) {
            sent.push_back({m.GetMessageCode(), m.data[1], m.GetRegister().AsU32(), m.data[0]});
         }
      }
      EXPECT_EQ(sent, row.frames) << row.what;
   }
   // The channel offset row also has to change the display's own copy, not just send a frame.
   EXPECT_EQ(rilo.GetData().channels.GetChannel(3)->GetOffset(), 2.5f);
}

// Every information answer of the unit kinds, whole: which code fills what.
TEST(UnitKindsTest, InformationAnswersWhole)
{
   cantest::RecordingDisplay display;
   can::UnitInfoVuna vuna(4, 4001, common::JulianDay());
   // Field n of the unit is filled by answer codes[n - 1].
   const int codes[] = {66, 69, 68, 70, 71, 72, 79, 75, 73, 74};
   for (int n = 1; n <= 10; ++n) {
      vuna.ProcessModuleInfoResponse(Answer(4, static_cast<std::uint8_t>(codes[n - 1]), Register::FromI32(100 + n)));
      EXPECT_EQ(vuna.GetField(n), 100 + n) << "field " << n;
   }
   EXPECT_EQ(vuna.GetLCDBrightness(), 105);
   EXPECT_EQ(vuna.GetLoggerResetProgress(), 108);

   can::UnitInfoRilo rilo(EngineNode, 20001, common::JulianDay());
   // The values lie inside the limits, 1 under 2 and 2600 under 4500, so they come through
   // unchanged and a mix-up between codes shows.
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 32, Register::FromFloat(1.75f)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 33, Register::FromI32(1)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 34, Register::FromI32(2600)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 36, Register::FromI32(300)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 41, Register::FromI32(5)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 44, Register::FromFloat(3.25f)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 45, Register::FromFloat(4.5f)));
   rilo.ProcessModuleInfoResponse(Answer(EngineNode, 46, Register::FromU32(77)));
   EXPECT_EQ(rilo.GetFuelFlowFactor(), 1.75f);
   EXPECT_EQ(rilo.GetSwitchFunction(), 1);
   EXPECT_EQ(rilo.GetRotaxiSStartSwitchRPM(), 2600);
   EXPECT_EQ(rilo.GetEngineType(), 300);
   EXPECT_EQ(rilo.GetData().channels.GetCount(), 5);
   EXPECT_EQ(rilo.GetRawValue(), 3.25f);
   EXPECT_EQ(rilo.GetChannelValue(), 4.5f);
   EXPECT_EQ(rilo.GetInternalValue(), 77u);

   can::UnitInfoWase wase(22, 22001, common::JulianDay());
   wase.ProcessModuleInfoResponse(Answer(22, 129, Register::FromI32(12)));
   wase.ProcessModuleInfoResponse(Answer(22, 130, Register::FromI32(536)));
   wase.ProcessModuleInfoResponse(Answer(22, 134, Register::FromI32(9)));
   wase.ProcessModuleInfoResponse(Answer(22, 60, Register::FromFloat(6.0f)));
   wase.ProcessModuleInfoResponse(Answer(22, 61, Register::FromFloat(6.5f)));
   wase.ProcessModuleInfoResponse(Answer(22, 45, Register::FromFloat(7.5f)));
   // Code 6, the build, belongs to the base and has to reach it through the kind's own handling.
   wase.ProcessModuleInfoResponse(Answer(22, 6, Register::FromU32(321)));
   EXPECT_EQ(wase.GetIndicatorType(), 12);
   EXPECT_EQ(wase.GetValueId(), 536);
   EXPECT_EQ(wase.GetLoggerData(), 9);
   EXPECT_EQ(wase.GetValue60(), 6.0f);
   EXPECT_EQ(wase.GetValue61(), 6.5f);
   EXPECT_EQ(wase.GetChannelValue(), 7.5f);
   EXPECT_EQ(wase.GetBuild(), 321u);

   can::UnitInfoRuze ruze(15, 15001, common::JulianDay());
   ruze.ProcessModuleInfoResponse(Answer(15, 242, Register::FromFloat(0.25f)));
   ruze.ProcessModuleInfoResponse(Answer(15, 243, Register::FromFloat(0.75f)));
   EXPECT_EQ(ruze.GetDeviceOffset(), 0.25f);
   EXPECT_EQ(ruze.GetInstallOffset(), 0.75f);

   can::UnitInfoUlvo ulvo(23, 23001, common::JulianDay());
   ulvo.ProcessModuleInfoResponse(Answer(23, 44, Register::FromFloat(8.25f)));
   EXPECT_EQ(ulvo.GetRaw(), 8.25f);

   can::UnitInfoZofa zofa(20, 20001, common::JulianDay());
   EXPECT_EQ(zofa.GetHardwareId(), 20);
   EXPECT_EQ(zofa.GetValue60(), 9999.0f);
   zofa.ProcessModuleInfoResponse(Answer(20, 60, Register::FromFloat(1.5f)));
   // 0x0123 splits into software version 0x01 and, in the low byte, hardware version 0x23.
   zofa.ProcessModuleInfoResponse(Answer(20, 5, Register::FromU32(0x0123)));
   EXPECT_EQ(zofa.GetValue60(), 1.5f);
   EXPECT_EQ(zofa.GetHardwareVersion(), 0x23);
}

} // namespace

/*
 * Drives the display model through its entry points and checks what it keeps, logs, shows and
 * plays. The tests that share a fixture put values into a fake bench, move its clock by hand and
 * then call Update50ms or Update1s, or hand raw payloads to ProcessBroadcast and
 * ProcessPushReceive. The return value of those two tells only whether the message was meant for
 * the model, so refused payloads also give true and the tests look at the state left behind. The
 * last test fills a plain store from a simulator process over a virtual CAN bus instead.
 */
#include "state/model/ModelVisible.h"

#include "can/Message.h"
#include "can/port/VirtualCan.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/model/flarm/Blob.h"
#include "foundation/compress/Blob.h"

#include "OptionFiko_generated.h"
#include "navigation/core/NavigationCore.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/tests/support/TestModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using can::service::DataIdIndex;
using BDII = vazu::ModelVisible::BroadcastDII;
using PDII = vazu::ModelVisible::PushDII;
namespace broadcast = can::service::broadcast;
namespace push = can::service::push;
using vazu::message::Behavior;
using vazu::message::Category;

// Gives each test its own model on a fresh bench. Time moves only where a test advances
// bench.clock, so ages and suppression times can be stated to the millisecond.
class ModelVisibleTest : public testing::Test
{
protected:
   // The popup is a later member than the model, so it is handed over in the constructor body,
   // when both exist.
   ModelVisibleTest() { model.SetPopup(&popup); }

   // Packs the first status word: lateral mode from bit 8, vertical mode from bit 12, bit 24 set
   // in every word, engaged in bit 25 and the error code from bit 26. ApStatus(1, 1, true, 6)
   // gives 0x100 | 0x1000 | 0x1000000 | 0x2000000 | 0x18000000 = 0x1B001100. The fields are not
   // masked, so a lateral mode above 15 would spill into the vertical one.
   vazu::autopilot::Status ApStatus(unsigned lateral, unsigned vertical, bool engaged, unsigned error = 0)
   {
      vazu::autopilot::Status s;
      s.words[0] = (lateral << 8) | (vertical << 12) | (1u << 24) | (engaged ? 1u << 25 : 0u) | (error << 26);
      return s;
   }
   // Stamps the status with the bench time, as if it had just arrived. A test that advances the
   // clock has to feed again before the next update if the status is to count as new.
   void FeedAutopilot(const vazu::autopilot::Status& s)
   {
      bench.feed.status = s;
      bench.feed.ms = bench.clock.Now();
   }

   // Must stay above the model, which is built from the bench's store and feed; members are
   // constructed in the order of their declaration.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   testmodel::FakePopup popup;
   // A payload no decoder accepts. It serves both for refused messages and for those the model
   // should not even look at.
   const std::vector<std::uint8_t> bytes{1, 2, 3, 4};
};

// The index of an indexed Flarm broadcast selects the payload type: 0 is a zone, 1 an error, and
// the plain id without an index is read as a zone too. For constellations the plain id stands for
// GPS and index 2 for Galileo.
TEST_F(ModelVisibleTest, FlarmAndConstellationBroadcasts)
{
   auto& traffic = model.GetTraffic();
   // Indexed Flarm with index 5: handled, nothing changes.
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(9, 5), bytes));
   EXPECT_TRUE(traffic.GetZones().GetVectorCopy().empty());
   EXPECT_EQ(traffic.GetErrors().GetCount(), 0u);

   vazu::flarm::AE error;
   error.Set(3, 0x33, "antenna");
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(9, 1), vazu::flarm::fbs::MakeBLOB(error)));
   // The code is shown in hexadecimal with three digits, so 0x33 becomes "033", and the text sent
   // along follows on a second line.
   EXPECT_EQ(traffic.GetErrors().GetMessages(), std::vector<std::string>{"Error 033: GPS antenna\nantenna"});
   vazu::flarm::AO zone;
   zone.SetIdWord(0x42, 1, 2, false);
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII(broadcast::DId::Flarm), vazu::flarm::fbs::MakeBLOB(zone)));
   ASSERT_EQ(traffic.GetZones().GetVectorCopy().size(), 1u);
   EXPECT_EQ(traffic.GetZones().GetVectorCopy()[0].ao.GetZoneId(), 0x42u);
   // Bytes that are no BLOB (here an unknown compression) are dropped, not
   // thrown on the GUI thread, and add no zone 0.
   testing::internal::CaptureStderr();
   // Indexes 0 and 1 lead to different decoders, so the same bad bytes are sent to both. The
   // counts below must still be the one zone and one error stored before.
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(9, 0), bytes));
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(9, 1), bytes));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
   EXPECT_EQ(traffic.GetZones().GetVectorCopy().size(), 1u);
   EXPECT_EQ(traffic.GetErrors().GetCount(), 1u);

   // Constellations: only verified payloads of the three systems are kept.
   nmea::ConstellationData galileo;
   // A value other than the default, so that finding 9 later proves the payload itself was stored.
   galileo.hdop = 9;
   galileo.satellites[0] = nmea::SatellitePosition::Make(301, 10, 20, 30);
   std::array<std::uint8_t, 256> buffer{};
   const auto payload = nmea::fbs::MakeBLOB(buffer, galileo);
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(8, 2), payload));
   EXPECT_EQ(model.GetConstellations().Get(nmea::IdGNSS::Galileo).constellation.hdop, 9);
   // One satellite slot was filled, so the count must come out as 1 and not as the size of the
   // array.
   EXPECT_EQ(model.GetConstellations().Get(nmea::IdGNSS::Galileo).constellation.count, 1);
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII::MakeSmall(8, 3), payload));             // no such system: dropped
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII(broadcast::DId::Constellation), bytes)); // fails the Verifier
   // Still zero after a payload with an unknown index and one that does not verify: neither may
   // fall through to the GPS entry. The next call then fills that entry with the same payload
   // under the plain id.
   EXPECT_EQ(model.GetConstellations().Get(nmea::IdGNSS::GPS).ms, 0u);
   EXPECT_TRUE(model.ProcessBroadcast(5, BDII(broadcast::DId::Constellation), payload));
   EXPECT_EQ(model.GetConstellations().Get(nmea::IdGNSS::GPS).constellation.hdop, 9);

   // Not for the model: the other indexed form, other ids.
   EXPECT_FALSE(model.ProcessBroadcast(5, BDII::MakeTiny(1, 9), bytes));
   EXPECT_FALSE(model.ProcessBroadcast(5, BDII::MakeSmall(10, 0), bytes));
   EXPECT_FALSE(model.ProcessBroadcast(5, BDII(broadcast::DId::Radio), bytes));
}

// A received core replaces the own one byte for byte and is reported as a single Received change.
// No autopilot command may follow from it, since the change came from another unit and not from
// this one's user.
TEST_F(ModelVisibleTest, NavSyncReplacesTheCoreWithoutAskingTheAutopilot)
{
   namespace nav = vazu::navigation;
   // Plays the other unit. Route, direct-to and altitude bug are all set so that the bytes carry
   // more than a default core and the comparison below means something.
   nav::CoreGuard other;
   other.SetRoute(
      nav::Route("Trip", {nav::Waypoint("A", {0.1f, 0.2f, 100.0f}), nav::Waypoint("B", {0.3f, 0.4f, 200.0f})}));
   other.SetRouteDirectTo(1);
   other.SetBugAltitude(1500.0f);
   const std::vector<std::uint8_t> bytes = other.GetBytes();

   testing::internal::CaptureStderr();
   EXPECT_TRUE(model.ProcessBroadcast(7, BDII(broadcast::DId::NavSync), bytes));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "NavSync received\n");
   EXPECT_EQ(model.GetNavigation().GetCoreGuard().GetCRC(), other.GetCRC());
   EXPECT_EQ(model.GetNavigation().GetCoreGuard().GetBytes(), bytes);
   ASSERT_EQ(model.navigationChanges.size(), 1u);
   EXPECT_EQ(model.navigationChanges[0], std::make_pair(nav::Action::Received, 0u));
   EXPECT_TRUE(model.autopilotCommands.empty());

   // Cut, padded, foreign or empty bytes are refused with a line and the
   // own core stays.
   std::vector<std::uint8_t> cut = bytes;
   // Two bytes are taken from just before the last one. The last byte stays because it tells the
   // format and compression; without it the payload would be refused for its trailer and the
   // length would go untested.
   cut.erase(cut.end() - 3, cut.end() - 1);
   std::vector<std::uint8_t> padded = bytes;
   // The extra zero also goes in before the trailing byte, for the same reason.
   padded.insert(padded.end() - 1, 0);
   std::vector<std::uint8_t> foreign = bytes;
   // Here only the trailing byte is wrong, and the content in front of it is intact.
   foreign.back() = 0x12;
   for (const auto& bad : {cut, padded, foreign, std::vector<std::uint8_t>{}}) {
      testing::internal::CaptureStderr();
      EXPECT_TRUE(model.ProcessBroadcast(7, BDII(broadcast::DId::NavSync), bad));
      const std::string log = testing::internal::GetCapturedStderr();
      EXPECT_NE(log.find("NavSync rejected"), std::string::npos) << log;
   }
   // Compared after all four bad payloads, so a partial overwrite by one of them would show. The
   // change count of 1 shows that a refusal is not announced either.
   EXPECT_EQ(model.GetNavigation().GetCoreGuard().GetBytes(), bytes);
   EXPECT_EQ(model.navigationChanges.size(), 1u);
}

// Adds the key map pushes. Blob packs items the way the option itself does, and Push delivers them
// and returns whether the model took the message.
class FikoPushTest : public ModelVisibleTest
{
protected:
   std::vector<std::uint8_t> Blob(const std::vector<option::Fiko::Item>& items)
   {
      option::Fiko f;
      f.SetItems(items);
      return f.Pack();
   }
   // Stderr is captured and thrown away, so refusals do not clutter the test output. The result
   // says handled, not accepted; callers have to check the items and the dirty flag.
   bool Push(const std::vector<std::uint8_t>& data, PDII dii = PDII(push::DId::FikoOption))
   {
      testing::internal::CaptureStderr();
      const bool handled = model.ProcessPushReceive(3, dii, data);
      testing::internal::GetCapturedStderr();
      return handled;
   }
   using F = fiko::config::Function;
   using A = fiko::config::Action;
   // Grip 1001 with one key that has a long press action and one wheel bound to display 2222. The
   // flatc test writes the same two items as JSON numbers, so both have to be changed together.
   const std::vector<option::Fiko::Item> keys{{1001, 0, F::Key1, A::Pager, A::LongPager, 0},
                                              {1001, 2222, F::WheelTurn, A::Wheel, A::NotUsed, 0}};
};

TEST_F(FikoPushTest, AWellFormedKeyMapIsStoredAndMarkedForSaving)
{
   // The indexed form and a foreign id go first, while the option is still untouched, so that a
   // clean dirty flag proves nothing was stored.
   EXPECT_FALSE(Push(Blob(keys), PDII::MakeSmall(67, 0)));
   EXPECT_FALSE(model.options.fiko.IsDirty());
   EXPECT_FALSE(Push(Blob(keys), PDII(push::DId::UserWaypoint)));

   EXPECT_TRUE(Push(Blob(keys)));
   EXPECT_EQ(model.options.fiko.GetItems(), keys);
   EXPECT_TRUE(model.options.fiko.IsDirty());
}

// Checks the reader against a buffer our own Pack did not write. The first JSON item leaves out
// the display and the second the long action; both must come back as the schema defaults, 0 and
// NotUsed.
TEST_F(FikoPushTest, AKeyMapBuiltByFlatcIsAccepted)
{
   const std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / "state" / "fiko";
   // Starts from an empty directory, so that a map.bin of an earlier run cannot be read in place
   // of a new one.
   std::filesystem::remove_all(dir);
   std::filesystem::create_directories(dir);
   std::ofstream(dir / "map.json") << R"({"items":[{"grip":1001,"function":1,"action":8,"long_action":28},)"
                                      R"({"grip":1001,"display":2222,"function":20,"action":9}]})";
   const std::string cmd = "flatc -b -o " + dir.string() + " " + TARVO_SOURCE_DIR + "/options/OptionFiko.fbs "
                         + (dir / "map.json").string() + " 2>&1";
   if (std::system(cmd.c_str()) != 0) {
      GTEST_SKIP() << "flatc not usable";
   }
   std::ifstream in(dir / "map.bin", std::ios::binary);
   std::vector<std::uint8_t> payload{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
   ASSERT_FALSE(payload.empty());
   // flatc writes the bare FlatBuffers data. The format and compression byte the model expects at
   // the end has to be added here.
   const std::vector<std::uint8_t> blob = common::PackBLOB(common::BLOBFormat::FlatBuffers,
                                                           common::BLOBCompression::None, payload);
   EXPECT_TRUE(Push(blob));
   EXPECT_EQ(model.options.fiko.GetItems(), keys);
}

TEST_F(FikoPushTest, ABrokenOrOversizedKeyMapIsRefusedAndTheSettingsStay)
{
   ASSERT_TRUE(Push(Blob(keys)));
   // Storing the good map marked the option dirty. Clearing the flag lets the loop below notice a
   // refused push that sets it again.
   model.options.fiko.SetDirty(false);

   // Differs from the stored keys, so a damaged copy that was accepted after all would show up in
   // the items.
   const std::vector<std::uint8_t> good = Blob({{5, 0, F::Key5, A::Ok, A::NotUsed, 0}});
   std::vector<std::uint8_t> badRoot = good;
   badRoot[0] = 0xF0; // root offset far beyond the buffer
   std::vector<std::uint8_t> cut(good.begin(), good.begin() + 12);
   // Puts the trailing byte back after the cut, so the blob still claims its true format and the
   // shortened content is what gets refused.
   cut.push_back(good.back());
   std::vector<std::uint8_t> wrongFormat = good;
   wrongFormat.at(wrongFormat.size() - 1) = 0x00; // no format
   std::vector<std::uint8_t> unknownCompression = good;
   unknownCompression.at(unknownCompression.size() - 1) = 0x13;

   // Well-formed FlatBuffers whose item vector points past the buffer.
   std::vector<std::uint8_t> badVector;
   {
      flatbuffers::FlatBufferBuilder fbb;
      const auto item = option::serialize::fbs::CreateFikoItemFB(fbb, 1, 0, 1, 5);
      fbb.Finish(option::serialize::fbs::CreateFikoFB(fbb, fbb.CreateVector(&item, 1)));
      std::vector<std::uint8_t> raw(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
      raw.at(raw.size() - 12) = 0x7F; // the vector's item offset
      // Packed with a correct trailer, so that the refusal has to come from checking the
      // FlatBuffers content.
      badVector = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None, raw);
   }

   for (const auto* bad : {&badRoot, &cut, &wrongFormat, &unknownCompression, &badVector}) {
      EXPECT_TRUE(Push(*bad)); // handled: refused with a message
      EXPECT_EQ(model.options.fiko.GetItems(), keys);
      EXPECT_FALSE(model.options.fiko.IsDirty());
   }
   // An empty push is handled as well and must not count as an edit that clears the map.
   EXPECT_TRUE(Push({}));
   EXPECT_FALSE(model.options.fiko.IsDirty());
}

TEST_F(ModelVisibleTest, EngineStatusIsCreatedFromAFreshStatusWord)
{
   // The engine type sits in the top 12 bits of the word. Type 100 is fresh but creates no engine
   // status.
   bench.PutWord(can::Id::EngineStatus1, 100u << 20);
   model.Update1s();
   EXPECT_EQ(model.GetEngineStatus(), nullptr);

   // Type 300 (Rotax 912 iS) received a second ago.
   bench.PutWord(can::Id::EngineStatus1, 0x12C00000u);
   bench.clock.Advance(1000);
   model.Update1s();
   ASSERT_NE(model.GetEngineStatus(), nullptr);
   EXPECT_EQ(model.GetEngineStatus()->GetType(), rilo::EngineType::Rotax912iS);

   // Only an explicit creation replaces it; an unknown type leaves it.
   bench.PutWord(can::Id::EngineStatus1, 1000u << 20);
   model.Update1s();
   EXPECT_EQ(model.GetEngineStatus()->GetType(), rilo::EngineType::Rotax912iS);
   // 4095 is the largest value 12 bits can hold and stands for a type without an implementation.
   // The cast lets it past the enum, and the existing object must survive.
   model.CreateEngineStatus(static_cast<rilo::EngineType>(4095));
   EXPECT_EQ(model.GetEngineStatus()->GetType(), rilo::EngineType::Rotax912iS);
   model.CreateEngineStatus(rilo::EngineType::EPAPower);
   EXPECT_NE(model.GetEngineStatus(), nullptr);
}

TEST_F(ModelVisibleTest, AStaleStatusWordCreatesNothing)
{
   bench.PutWord(can::Id::EngineStatus1, 0x12C00000u);
   // Same word as in the test above, where it was accepted at an age of 1000 ms; at 2501 ms it is
   // too old.
   bench.clock.Advance(2501);
   model.Update1s();
   EXPECT_EQ(model.GetEngineStatus(), nullptr);
}

TEST_F(ModelVisibleTest, AutopilotErrorWhileActiveIsACaution)
{
   // Starts active and without an error, so the error that follows is a change during active
   // flight control and not part of the first status.
   FeedAutopilot(ApStatus(1, 1, true, 0));
   model.Update50ms();
   EXPECT_TRUE(model.GetAutopilotDisplayData().IsActive());
   EXPECT_TRUE(model.logged.empty());

   FeedAutopilot(ApStatus(1, 1, true, 6));
   model.Update50ms();
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].text, "Autopilot error: Vertical speed");
   EXPECT_EQ(model.logged[0].category, Category::Caution);
   EXPECT_EQ(popup.GetShown().GetText(), "Autopilot error: Vertical speed");

   // While it lasts it comes back once its 6000 ms suppression has run out.
   for (int i = 0; i < 100; ++i) {
      // 100 steps of 50 ms add up to 5000 ms, still within the suppression. The status is fed anew
      // in every step, so the silence is not due to an old status.
      bench.clock.Advance(50);
      FeedAutopilot(ApStatus(1, 1, true, 6));
      model.Update50ms();
   }
   EXPECT_EQ(model.logged.size(), 1u);
   // Brings the total to 6000 ms. Update1s runs before the error is fed again, and the next
   // Update50ms then logs the second message.
   bench.clock.Advance(1000);
   model.Update1s();
   FeedAutopilot(ApStatus(1, 1, true, 6));
   model.Update50ms();
   EXPECT_EQ(model.logged.size(), 2u);
}

TEST_F(ModelVisibleTest, AnAxisDroppingIsAnnouncedOnce)
{
   FeedAutopilot(ApStatus(2, 3, true));
   model.Update50ms();
   // Both axes drop together, which must give the one general message and not one for each axis.
   FeedAutopilot(ApStatus(0, 0, false));
   model.Update50ms();
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].text, "Autopilot is disconnected!");
   EXPECT_EQ(model.sounds, (std::vector<std::string>{"Base/AutopilotIsDisconnected.mp3"}));

   // Both axes come back first; a drop is only seen against an earlier status with the axis on.
   // The return itself adds no message, as the count of 2 below shows.
   FeedAutopilot(ApStatus(2, 3, true));
   model.Update50ms();
   FeedAutopilot(ApStatus(2, 0, true));
   model.Update50ms();
   ASSERT_EQ(model.logged.size(), 2u);
   EXPECT_EQ(model.logged[1].text, "Vertical (pitch) autopilot is disconnected!");
   EXPECT_EQ(model.sounds.back(), "Base/VerticalAutopilotIsDisconnected.mp3");
}

// The result is minAngle + t * (maxAngle - minAngle), without limiting t to 0..1. For 10, 30 and
// 1.5 that is 10 + 1.5 * 20 = 40. Reversed angles work the same way: 30 + 1.5 * (10 - 30) = 0.
TEST_F(ModelVisibleTest, PropellerPitchInterpolatesBetweenItsAngles)
{
   const struct
   {
      float a0, a1, t, expected;
   } cases[] = {
      {10, 30, 0.5f, 20}, {10, 30, 1.5f, 40}, {10, 30, 1.0f, 30}, {10, 30, -0.5f, 0},
      {30, 10, 1.5f, 0},  {-5, 15, 0.25f, 0}, {-5, 15, 2.0f, 35}, {0, 0, 0.7f, 0},
   };
   for (const auto& c : cases) {
      model.options.prop.minAngle = c.a0;
      model.options.prop.maxAngle = c.a1;
      bench.Put(can::Id::PropellerPitchPosition, c.t);
      const auto pitch = model.GetPropellerPitch();
      EXPECT_FLOAT_EQ(pitch.value, c.expected) << c.a0 << " " << c.a1 << " " << c.t;
      // The angle carries the time of the position it was computed from, so its age can be judged.
      EXPECT_EQ(pitch.ms, bench.clock.Now());
   }
}

TEST_F(ModelVisibleTest, PitchResetCorrection)
{
   bench.Put(can::Id::Pitch, 0.1f);
   // No user correction is stored yet, so the measured pitch is the whole result. With -0.03 added
   // to it the sum becomes 0.07.
   EXPECT_FLOAT_EQ(model.GetPitchResetCorrection(), 0.1f);
   bench.Put(can::Id::UserPitchCorrection, -0.03f);
   EXPECT_FLOAT_EQ(model.GetPitchResetCorrection(), 0.07f);
}

TEST_F(ModelVisibleTest, ComputedParametersReadTheModel)
{
   parameter::ParamStorage storage;
   // The parameters are created first; AssignDirectParameters then works on the ones that exist.
   model.ConstructInternalParameters(storage);
   model.AssignDirectParameters();
   auto& parameters = model.GetParameters();
   for (std::uint16_t id : {0, 1760, 1761, 1762, 1763, 1764, 1765, 1767}) {
      EXPECT_TRUE(parameters.Contains(static_cast<can::Id>(id))) << id;
   }
   model.options.prop.minAngle = 0.1f;
   model.options.prop.maxAngle = 0.3f;
   bench.Put(can::Id::PropellerPitchPosition, 0.5f);
   const parameter::Parameter* prop = parameters.Find(static_cast<can::Id>(1767));
   // Goes through the parameter's getter to the same interpolation: 0.1 + 0.5 * (0.3 - 0.1) = 0.2.
   EXPECT_FLOAT_EQ(prop->GetValueSystem(0), 0.2f);
   EXPECT_TRUE(prop->IsFresh(0));

   // The fuel computer runs on the cached parameters once a second.
   bench.clock.Advance(1000);
   model.Update1s();
   EXPECT_TRUE(parameters.Find(static_cast<can::Id>(1765))->IsFresh(0));
   EXPECT_GE(model.GetAircraftDefaultCruisingSpeed(), 13.89f);
}

TEST_F(ModelVisibleTest, TheTailGrowsWhileMoving)
{
   bench.clock.Advance(6000);
   bench.PutGnss(0.25f, 0.8f, 300.0f, 20.0f);
   model.SettleGnss();
   model.Update50ms();
   model.Update1s(); // first sample sets "moving" at once
   EXPECT_EQ(model.GetTail().GetSize(), 1u);
}

TEST_F(ModelVisibleTest, TheOneSecondUpdateTakesTheTrafficAlarm)
{
   // The alert reaches the receiver, not the model. Only Update1s carries it over, which is why
   // nothing else is called in between.
   can::TrafficReceiver receiver;
   model.GetTraffic().Initialize(&receiver);
   vazu::flarm::AU alarm;
   alarm.SetId(0xDD8F12);
   alarm.SetAlarmLevel(2);
   receiver.UpdateAlert(alarm.ToMessage(can::Id::FlarmAlertPacked, 5));
   bench.clock.Advance(1000);
   model.Update1s();
   EXPECT_TRUE(model.GetTraffic().GetAlert().IsAlarm());
   EXPECT_EQ(model.GetTraffic().GetAlert().GetLastAlert().au.GetId(), 0xDD8F12u);
}

// The model on the virtual bus against the unit simulator: its scripted
// take-off makes the model report flying.
TEST(ModelOnTheBus, UnitSimulatorTakeOffMakesTheModelFly)
{
   const std::filesystem::path sim = std::filesystem::path(TARVO_BINARY_DIR) / "tools" / "unitsim" / "unitsim";
   if (!std::filesystem::exists(sim)) {
      GTEST_SKIP() << "unitsim not built";
   }
   // The bus is a directory, emptied first so that nothing of an earlier run is left on it.
   const std::filesystem::path bus = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / "state" / "vcan";
   std::filesystem::remove_all(bus);
   std::filesystem::create_directories(bus);

   can::DirectNOD store;
   // What the display's CAN handler does with a value frame.
   can::VirtualCan port(
      [&store](const can::Message& m) {
         // Only value ids with at least 8 data bytes go into the store, stamped with the time of
         // arrival; shorter frames are dropped before their register is read.
         if (can::IsValueId(m.GetId()) && m.GetLength() >= 8) {
            store.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
         }
      },
      bus.string());
   ASSERT_TRUE(port.IsOpen());
   port.StartLoopProcess();

   // The receiving loop already runs when the simulator starts. The child replaces itself with the
   // simulator, and exits with 127 if that fails.
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   if (child == 0) {
      const std::string busArg = bus.string();
      ::execl(sim.c_str(), sim.c_str(), "--bus", busArg.c_str(), "--seconds", "120", static_cast<char*>(nullptr));
      ::_exit(127);
   }

   testmodel::AutopilotFeed feed;
   testmodel::TestModel model(store, feed);
   // The simulator plays its circuit in wall-clock time and a busy machine
   // delays its frames unevenly: the flying state may come in before the
   // ground speed of the lift-off. The model is read until it flies at
   // take-off speed; the bound only ends a run that never gets there.
   bool movedOnGround = false;
   bool flying = false;
   const auto flyingFast = [&model] { return model.IsFlying() && model.GetNavigationSpeed() > 20.0f; };
   // Shorter than the simulator's 120 seconds, so the loop gives up while the simulator is still
   // running.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(110);
   for (unsigned tick = 1; !(flying && flyingFast()) && std::chrono::steady_clock::now() < deadline; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      model.Update50ms();
      // Runs on ticks 1, 21, 41 and so on, about once a second. Both flags are sampled only here,
      // after the update they depend on.
      if (tick % 20 == 1) {
         model.Update1s();
         movedOnGround = movedOnGround || (model.IsMoving() && !model.IsFlying());
         flying = model.IsFlying();
      }
   }
   ::kill(child, SIGTERM);
   int status = 0;
   ::waitpid(child, &status, 0);
   // Stops the reception before the results are read, so the store no longer changes under the
   // checks.
   port.StopLoopProcess();

   EXPECT_TRUE(movedOnGround) << "the taxi was not seen";
   ASSERT_TRUE(flying);
   const auto p = model.GetCoordinate();
   EXPECT_TRUE(p.second);
   EXPECT_TRUE(model.IsGNSSAvailable());
   EXPECT_TRUE(model.IsEngineRunning());
   EXPECT_GT(model.GetNavigationSpeed(), 20.0f);
}

} // namespace

// The record assembly on the test aircraft model: what the first update
// writes, when records and extra records go out, a full page, the engine
// and flight events, and the non-flight keys chosen at an engine start.

#include "foundation/tests/support/CaptureOutput.h"
#include "logger/tests/support/LoggerRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace assemblytest {

namespace {

using namespace logger2;
using loggertest::LoggerRig;
using loggertest::MemoryPages;
using base::RecordId;

// Lists the record ids of a page in the order they are stored, so that a test can compare the
// whole layout or just the first record.
std::vector<std::uint16_t> Ids(const base::Page& page)
{
   std::vector<std::uint16_t> ids;
   memio::Reader reader(page.GetRecordArea());
   for (const base::RecordView& view : reader.ReadAll()) {
      ids.push_back(view.GetRecordId());
   }
   return ids;
}

// Drives an Assembly by hand against a ring of 100 pages in memory. The ring is set to start at
// position 0 with the first magic, so the power-on page lands in pages[0] and the following ones
// count up from 1.
class AssemblyTest : public ::testing::Test
{
protected:
   LoggerRig rig;
   // Shared with the ring's storage, so a test sees in pages->pages what the assembly has written.
   std::shared_ptr<MemoryPages> pages = std::make_shared<MemoryPages>(100);
   base::CircularPages ring{std::make_unique<loggertest::MemoryStorage>(pages)};
   tarvo::logger2::Assembly assembly{rig.model, 512};

   AssemblyTest() { ring.SetStart(0, base::StartMagic, 0); }

   // The clock moves 50 ms before each update, so five steps make up one 250 ms sampling period.
   // The result is that of Assembly::Update.
   bool Step()
   {
      rig.bench.clock.Advance(50);
      return assembly.Update(ring);
   }
};

TEST_F(AssemblyTest, TheFirstUpdateWritesThePowerOnPageAtOnce)
{
   rig.bench.Put(can::Id::Roll, 0.1f);
   rig.bench.Put(can::Id::IndicatedAirspeed, 30.0f);
   rig.bench.PutWord(can::Id::GnssStatus, 3);
   ASSERT_TRUE(Step());
   const base::Page& page = pages->pages[0];
   ASSERT_TRUE(page.IsValid());
   // An exact comparison: no engine, flight or state bit may accompany the power-on bit.
   EXPECT_EQ(page.GetHead().GetEventBits(), base::Bit(base::EventBit::PowerOn));
   // The page's Precise record, then the update: Delay, Precise, Flight every
   // log, and the intermittent Flight and U32 (no engine start: no keys).
   EXPECT_EQ(Ids(page), (std::vector<std::uint16_t>{2, 6, 2, 3, 3, 7}));
   EXPECT_TRUE(assembly.GetHead().IsEmpty()) << "the next update starts a new page";
   EXPECT_EQ(ring.GetLastEventPos(), 0u);
}

TEST_F(AssemblyTest, RecordsComeEvery250msAndExtrasWithThem)
{
   ASSERT_TRUE(Step()); // the power-on page
   // Added right after the power-on page. The four steps that follow reach 200 ms, where the
   // record must still be waiting; the fifth reaches 250 ms and writes it.
   assembly.AddExtraRecord({static_cast<std::uint16_t>(RecordId::Message), memio::Message::ToBytes({7, 2, "Oil"}), 0});
   for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(Step());
   }
   {
      memio::Reader reader(assembly.GetPage().GetRecordArea());
      EXPECT_TRUE(reader.ReadAll(RecordId::Message).empty()) << "not before the next sampling point";
   }
   // Capturing starts after the four quiet steps, so the message looked for comes from the fifth
   // step.
   testsupport::CaptureOutput capture;
   ASSERT_TRUE(Step()); // 250 ms
   EXPECT_NE(capture.Err().find("1 extra record(s) added."), std::string::npos);
   memio::Reader reader(assembly.GetPage().GetRecordArea());
   const std::vector<base::RecordView> messages = reader.ReadAll(RecordId::Message);
   ASSERT_EQ(messages.size(), 1u);
   EXPECT_EQ(memio::Message::Extract(messages[0])->text, "Oil");
}

TEST_F(AssemblyTest, AFullPageGoesOutAndTheNextStartsWithItsPreciseRecord)
{
   ASSERT_TRUE(Step()); // the power-on page
   // Bounded at 2000 steps, 100 s of fake time, so a page that never fills fails the assertion
   // below instead of hanging the test.
   for (int i = 0; i < 2000 && !pages->pages[1].IsValid(); ++i) {
      for (const can::Id id : {can::Id::Roll, can::Id::Pitch, can::Id::AccX, can::Id::StaticPressure}) {
         rig.bench.Put(id, 1.0f);
      }
      ASSERT_TRUE(Step());
   }
   ASSERT_TRUE(pages->pages[1].IsValid());
   EXPECT_EQ(Ids(pages->pages[1]).front(), 2);
   // The last event page is at position 0 and this page is at 1, hence a distance of 1.
   EXPECT_EQ(pages->pages[1].GetHead().GetDistance(), 1) << "back to the power-on page";
   const std::vector<std::uint16_t> next = Ids(assembly.GetPage());
   ASSERT_FALSE(next.empty());
   EXPECT_EQ(next.front(), 2);
   EXPECT_LT(pages->pages[1].GetHead().GetTotalLogMs(), assembly.GetHead().GetTotalLogMs());
}

TEST_F(AssemblyTest, EngineAndFlightChangesAreEventPages)
{
   ASSERT_TRUE(Step());
   struct Case
   {
      const char* change;
      float rpm;
      bool flying;
      std::uint32_t bits;
   };
   // The low four bits tell the change, 0x10 is set while flying and 0x20 while the engine turns.
   // Take-off with a running engine is therefore 0x20 + 0x10 + 0x02 = 0x32, and after landing 0x10
   // is gone: 0x20 + 0x04 = 0x24.
   const Case cases[] = {
      {"engine start", 2500.0f, false, 0x21},
      {"take-off", 2500.0f, true, 0x32},
      {"landing", 2500.0f, false, 0x24},
      {"engine stop", 0.0f, false, 0x08},
   };
   std::uint32_t position = 1;
   // The cases depend on their order: each one changes the state the previous one left behind, and
   // its event page must be the very next position in the ring.
   for (const Case& c : cases) {
      rig.SetEngine(c.rpm);
      rig.SetFlying(c.flying);
      // Ten steps are 500 ms, far too few to fill a page with samples, so it is the event that
      // must send the page out.
      for (int i = 0; i < 10 && !pages->pages[position].IsValid(); ++i) {
         ASSERT_TRUE(Step());
      }
      ASSERT_TRUE(pages->pages[position].IsValid()) << c.change;
      EXPECT_EQ(pages->pages[position].GetHead().GetEventBits(), c.bits) << c.change;
      EXPECT_EQ(ring.GetLastEventPos(), position) << c.change;
      ++position;
   }
}

// The values are put at 0, 3000 and 5600 ms, which gives the elements different ages when the keys
// are chosen. Each repeated loop renews elements 0 to 3 and leaves the others to age.
TEST_F(AssemblyTest, TheKeysOfAnEngineStartAreTheValuesHeardLately)
{
   for (unsigned k = 0; k < 4; ++k) {
      rig.bench.Put(can::Id::CHT, 100.0f + static_cast<float>(k), static_cast<std::uint8_t>(k));
   }
   rig.bench.Put(can::Id::OilTemperature, 90.0f);
   rig.bench.clock.Advance(3000);
   rig.bench.Put(can::Id::CHT, 200.0f, 4); // index 4 fresh, but index 3 is stale now
   for (unsigned k = 0; k < 4; ++k) {
      rig.bench.Put(can::Id::CHT, 100.0f + static_cast<float>(k), static_cast<std::uint8_t>(k));
   }
   // Element 4 was last put at 3000 ms and is 2600 ms old from here on; oil temperature, put at 0,
   // is 5600 ms old.
   rig.bench.clock.Advance(2600);
   for (unsigned k = 0; k < 4; ++k) {
      rig.bench.Put(can::Id::CHT, 100.0f + static_cast<float>(k), static_cast<std::uint8_t>(k));
   }
   rig.bench.Put(can::Id::CHT, 200.0f, 5);
   // Oil temperature: 5.6 s old, too old. CHT 0-3 fresh, 4 stale, 5 fresh.
   testsupport::CaptureOutput capture;
   const std::vector<std::uint16_t> keys = assembly.GetNonFlyingKeysInUse();
   const std::string err = capture.Err();
   const std::vector<std::uint16_t> cht = {can::MakeValueKey(can::Id::CHT, 0), can::MakeValueKey(can::Id::CHT, 1),
                                           can::MakeValueKey(can::Id::CHT, 2), can::MakeValueKey(can::Id::CHT, 3)};
   // Element 5 is fresh and still missing from the result, because the scan of an id ends at its
   // first stale element, here 4.
   EXPECT_EQ(keys, cht);
   EXPECT_NE(err.find("Too old id Oil temperature, age 5600ms"), std::string::npos) << err;
   EXPECT_NE(err.find("Id CHT, ind 3"), std::string::npos);

   // All 32 elements fresh: the scan ends after index 31.
   for (unsigned k = 0; k < 32; ++k) {
      rig.bench.Put(can::Id::EGT, 500.0f, static_cast<std::uint8_t>(k));
   }
   testsupport::CaptureOutput quiet;
   const std::vector<std::uint16_t> all = assembly.GetNonFlyingKeysInUse();
   // The clock has not moved since the CHT elements were put, so their keys may be in the list
   // too; the count is therefore limited to EGT.
   EXPECT_EQ(std::count_if(all.begin(), all.end(), [](std::uint16_t k) { return can::ToId(k) == can::Id::EGT; }), 32);
}

} // namespace

} // namespace assemblytest

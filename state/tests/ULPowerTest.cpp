/*
 * Feeds raw status words through the value store into the UL Power engine status and checks the
 * modes, texts and lists that come out. Each test stores words, calls Read and then queries the
 * object, so a newly stored word needs another Read before it is checked. Freshness is judged
 * against the fake clock.
 */
#include "state/engine/EngineStatusULPower.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "support/EngineWords.h"

#include <gtest/gtest.h>

namespace ulpowertest {

namespace {

using namespace vazu::engine;
using testsupport::StoreWord;

TEST(ULPower, IgnitionsAndSensorFaults)
{
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   EngineStatusULPower s;
   EXPECT_EQ(s.GetType(), rilo::EngineType::ULPowerCAN500);
   EXPECT_EQ(s.GetCapabilities(), 16u);
   EXPECT_EQ(s.GetStatusLabel(), "Sensor");
   EXPECT_FALSE(s.IsFresh());

   // Bit 2 alone turns on the first ignition: lane A reads OK while lane B stays Inactive.
   StoreWord(store, can::Id::EngineDeviceStatus1, 0x4);
   // 9 is binary 1001, so bits 0 and 3 are set and the list below holds the first and the fourth
   // sensor text.
   StoreWord(store, can::Id::EngineSensorStatus1, 9);
   StoreWord(store, can::Id::EngineStatus1, 3, 10000); // stale: UL Power goes by the sensor word
   s.Read(store, false);
   EXPECT_TRUE(s.IsFresh());
   // Freshness is not lane activity: lane B is fresh here although its mode is Inactive.
   EXPECT_TRUE(s.IsFresh(Lane::B));
   // The mode still comes from the status word, 3 for Warning, even though that word is 10 s old.
   EXPECT_EQ(s.GetStatusMode(), Mode::Warning);
   EXPECT_EQ(s.GetStatusText(true, true), "LAND!");
   EXPECT_EQ(s.GetLaneMode(Lane::A), Mode::OK);
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::Inactive);
   EXPECT_EQ(s.GetLaneMode(Lane::None), Mode::Inactive);
   EXPECT_EQ(s.GetLaneText(Lane::A), "Ign 1");
   EXPECT_EQ(s.GetLaneText(Lane::B), "Ign 2");
   EXPECT_EQ(s.GetLaneText(Lane::None), "Error");

   const TitledList list = s.GetList(Capability::SensorList);
   EXPECT_EQ(list.title, "Sensor errors");
   EXPECT_EQ(list.items, (std::vector<std::string>{"Air temperature", "Oil temperature"}));
   EXPECT_TRUE(s.GetList(Capability::DeviceList).title.empty());
   EXPECT_TRUE(s.GetList(Capability::DeviceList).items.empty());

   // Never beyond OK, whatever the bits.
   StoreWord(store, can::Id::EngineDeviceStatus1, 0xFFFFFFFFu);
   s.Read(store, false);
   EXPECT_EQ(s.GetLaneMode(Lane::B), Mode::OK);
   EXPECT_EQ(s.GetWarningLight(Lane::B), Light::None);

   // The sensor word was stamped at the start of the test and nothing renews it, so 2501 ms later
   // the whole status and its lanes have expired together.
   clock.Advance(2501);
   EXPECT_FALSE(s.IsFresh());
   EXPECT_FALSE(s.IsFresh(Lane::A));
}

// Each sensor-fault bit with its text; the bits above 3 name nothing.
TEST(ULPower, SensorFaultOfEveryBit)
{
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   EngineStatusULPower s;
   const char* const texts[] = {"Air temperature", "Throttle position", "Manifold", "Oil temperature"};
   for (int bit = 0; bit < 32; ++bit) {
      // The shift is done on an unsigned one because the loop reaches bit 31, which a signed int
      // could not hold as a positive value.
      StoreWord(store, can::Id::EngineSensorStatus1, 1u << bit);
      s.Read(store, false);
      // Bits 4 to 31 expect an empty list, not a list with a blank or placeholder entry.
      const std::vector<std::string> expected = bit < 4 ? std::vector<std::string>{texts[bit]}
                                                        : std::vector<std::string>{};
      EXPECT_EQ(s.GetList(Capability::SensorList).items, expected) << bit;
   }
}

TEST(ULPower, PlainStatusTexts)
{
   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   EngineStatusULPower s;
   const char* brief[] = {"N/A", "OK", "Caution", "LAND!"};
   const char* sentence[] = {"No communication.", "All is OK", "Caution is required.", "Land aircraft!"};
   const char* modes[] = {"Inactive", "OK", "CAUTION", "WARNING"};
   for (std::uint32_t mode = 0; mode < 4; ++mode) {
      // The high bits are filled with ones to show that the mode is taken from the low bits only;
      // mode 2 is stored as 0xFFF00002 and must still read Caution.
      StoreWord(store, can::Id::EngineStatus1, mode | 0xFFF00000u);
      s.Read(store, false);
      EXPECT_EQ(s.GetStatusText(true, false), brief[mode]);
      EXPECT_EQ(s.GetStatusText(false, true), sentence[mode]);
      EXPECT_EQ(AbstractEngineStatus::GetText(static_cast<Mode>(mode)), modes[mode]);
   }
}

} // namespace

} // namespace ulpowertest

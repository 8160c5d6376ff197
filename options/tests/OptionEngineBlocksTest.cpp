// The fuel computer, engine cool-down and maintenance blocks: defaults, the
// stored tables as flatc reads them, conversions on the way out, and damaged
// stored forms.

#include "OptionEngineCoolDown_generated.h"
#include "OptionMaintenance_generated.h"
#include "options/OptionEngineCoolDown.h"
#include "options/OptionFuelComputer.h"
#include "options/OptionMaintenance.h"
#include "options/tests/support/StoredForm.h"

#include <gtest/gtest.h>

namespace optionengineblockstest {

namespace {

using namespace testsupport;

TEST(OptionFuelComputer, DefaultsPackToAnEmptyTable)
{
   const option::FuelComputer f;
   EXPECT_EQ(f.averageConsumption, 18.0f);
   EXPECT_EQ(f.enduranceReserve, 1800.0f);
   EXPECT_EQ(f.movingAveragePeriod, 60);
   EXPECT_EQ(f.mode, option::FuelComputer::Mode::Fixed);
   const Bytes packed = option::serialize::FuelComputer().Pack(f);
   EXPECT_EQ(packed.back(), 0x10);
   ExpectJson(FlatcJson("OptionFuelComputer", packed), "{}");
}

TEST(OptionFuelComputer, ReserveIsStoredInWholeSeconds)
{
   option::FuelComputer f;
   f.Set(f.averageConsumption, 25.0f);
   f.Set(f.enduranceReserve, 1799.9f);
   f.Set(f.movingAveragePeriod, 600);
   f.Set(f.mode, option::FuelComputer::Mode::MovingAverage);
   EXPECT_TRUE(f.IsDirty());
   const Bytes packed = option::serialize::FuelComputer().Pack(f);
   ExpectJson(FlatcJson("OptionFuelComputer", packed),
              R"({"average_consumption": 25, "endurance_reserve": 1799, "moving_average_period": 600, "mode": 2})");
   option::FuelComputer back;
   ASSERT_TRUE(option::serialize::FuelComputer().Unpack(packed, back));
   EXPECT_EQ(back.enduranceReserve, 1799.0f);
   EXPECT_EQ(back.movingAveragePeriod, 600);
   EXPECT_EQ(back.mode, option::FuelComputer::Mode::MovingAverage);
   EXPECT_FALSE(back.IsDirty());
}

TEST(OptionFuelComputer, ReserveBeyondSixteenBitsIsHeldAtTheLimit)
{
   // A reserve no 16-bit field holds is stored as the largest one, not
   // wrapped into a negative time.
   option::FuelComputer f;
   f.enduranceReserve = 1.0e9f;
   ExpectJson(FlatcJson("OptionFuelComputer", option::serialize::FuelComputer().Pack(f)),
              R"({"endurance_reserve": 32767})");
}

TEST(OptionFuelComputer, DamagedFormsKeepTheDefaults)
{
   option::FuelComputer f;
   f.averageConsumption = 30.0f;
   f.mode = option::FuelComputer::Mode::Instant;
   ExpectDamagedKeepDefaults<option::FuelComputer, option::serialize::FuelComputer>(f);
}

TEST(OptionEngineCoolDown, DefaultsPackToAnEmptyTable)
{
   const option::EngineCoolDown c;
   EXPECT_EQ(c.rpmThreshold, 3000.0f);
   EXPECT_EQ(c.speedThreshold, 10.0f);
   EXPECT_EQ(c.countdown, 120);
   EXPECT_EQ(c.exceedTime, 15);
   EXPECT_FALSE(c.enable);
   ExpectJson(FlatcJson("OptionEngineCoolDown", option::serialize::EngineCoolDown().Pack(c)), "{}");
}

TEST(OptionEngineCoolDown, EveryFieldSurvivesAndAnyNonZeroByteEnables)
{
   option::EngineCoolDown c;
   c.Set(c.enable, true);
   c.Set(c.rpmThreshold, 2500.0f);
   c.Set(c.speedThreshold, 5.0f);
   c.Set(c.countdown, std::int16_t{300});
   c.Set(c.exceedTime, std::int16_t{40});
   ExpectJson(FlatcJson("OptionEngineCoolDown", option::serialize::EngineCoolDown().Pack(c)),
              R"({"enabled": true, "rpm_threshold": 2500, "speed_threshold": 5, "countdown": 300, "exceed_time": 40})");
   RoundTrip<option::EngineCoolDown, option::serialize::EngineCoolDown>(c);

   // A stored byte 2 in field 0 reads as enabled.
   flatbuffers::FlatBufferBuilder fbb;
   option::serialize::fbs::EngineCoolDownFBBuilder b(fbb);
   fbb.AddElement<std::uint8_t>(option::serialize::fbs::EngineCoolDownFB::VT_ENABLED, 2, 0);
   fbb.Finish(b.Finish());
   option::EngineCoolDown read;
   ASSERT_TRUE(option::serialize::EngineCoolDown().Unpack(Stored(fbb), read));
   EXPECT_TRUE(read.enable);
}

TEST(OptionEngineCoolDown, DamagedFormsKeepTheDefaults)
{
   option::EngineCoolDown c;
   c.enable = true;
   c.countdown = 600;
   ExpectDamagedKeepDefaults<option::EngineCoolDown, option::serialize::EngineCoolDown>(c);
}

TEST(OptionMaintenance, DefaultsWriteOnlyTheHourMargin)
{
   const option::Maintenance m;
   const Bytes packed = option::serialize::Maintenance().Pack(m);
   EXPECT_EQ(packed.back(), 0x10);
   ExpectJson(FlatcJson("OptionMaintenance", packed), R"({"warn_hours": -1})");
}

TEST(OptionMaintenance, EmptyTableSwitchesTheHourWarningOn)
{
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(option::serialize::fbs::MaintenanceFBBuilder(fbb).Finish());
   option::Maintenance m;
   m.nextCheck = 100.0f;
   m.year = 2030;
   ASSERT_TRUE(option::serialize::Maintenance().Unpack(Stored(fbb), m));
   EXPECT_EQ(m.nextCheck, 0.0f);
   EXPECT_EQ(m.warnHours, 10.0f);
   EXPECT_EQ(m.year, 2025);
   EXPECT_EQ(m.day, 1);
   EXPECT_EQ(m.month, 1);
   EXPECT_EQ(m.warnDays, 0);
}

TEST(OptionMaintenance, EveryFieldSurvivesAndDamageKeepsDefaults)
{
   option::Maintenance m;
   m.Set(m.nextCheck, 250.0f);
   m.Set(m.warnHours, 10.0f);
   m.Set(m.year, std::uint16_t{2027});
   m.Set(m.day, std::uint8_t{31});
   m.Set(m.month, std::uint8_t{12});
   m.Set(m.warnDays, std::uint8_t{30});
   ExpectJson(FlatcJson("OptionMaintenance", option::serialize::Maintenance().Pack(m)),
              R"({"next_check": 250, "day": 31, "month": 12, "warn_days": 30, "year": 2027})");
   const auto back = RoundTrip<option::Maintenance, option::serialize::Maintenance>(m);
   EXPECT_EQ(back.warnHours, 10.0f);
   EXPECT_EQ(back.year, 2027);
   ExpectDamagedKeepDefaults<option::Maintenance, option::serialize::Maintenance>(m);
}

} // namespace

} // namespace optionengineblockstest

/*
 * Checks calendar dates, date-time arithmetic and its file record, the adjustable UTC clock, the
 * setting of system and RTC time, sun times and the delayed above/below decision. Time comes from
 * a FakeMonotonicClock, which feeds common::GetTime while it lives, so tests step through days
 * without waiting. The machine's clocks are replaced by a recording backend or a simulation.
 * Messages on stderr are captured, in some tests to be compared and in others to keep the log
 * quiet.
 */
#include "foundation/file/MemoryFile.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/AboveBelow.h"
#include "foundation/time/Clock.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/JulianDay.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/SunriseSunset.h"
#include "foundation/time/SystemTime.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

using common::DateTime;
using common::JulianDay;

namespace {
// Converts degrees to radians, the unit the sun functions take.
constexpr float Deg = std::numbers::pi_v<float> / 180.0f;
}

TEST(JulianDay, FromGregorian)
{
   struct Case
   {
      int y, m, d;
      std::int32_t jd;
   };
   // A day number of 0 marks a refused date: month 0 or 13, day 0 or 32, year 0, or a year too
   // large to compute with.
   const Case cases[] = {
      {2000, 1, 1, 2451545},  {2025, 1, 1, 2460677}, {2100, 1, 1, 2488070}, {1970, 1, 1, 2440588},
      {2024, 2, 29, 2460370}, {2024, 13, 1, 0},      {0, 1, 1, 0},          {2024, 1, 0, 0},
      {2024, 1, 32, 0},       {2024, 0, 1, 0},       {2000000000, 1, 1, 0}, // no overflow
   };
   for (const Case& c : cases) {
      EXPECT_EQ(JulianDay(c.y, c.m, c.d).GetValue(), c.jd) << c.y << "-" << c.m << "-" << c.d;
   }
}

TEST(JulianDay, AgreesWithTheStandardCalendar)
{
   using namespace std::chrono;
   // Every day from 1800 to 2200, each way, against std::chrono's civil
   // calendar.
   for (sys_days d = sys_days(year(1800) / 1 / 1); d < sys_days(year(2200) / 1 / 1); d += days(1)) {
      // The 400 years hold 146097 days, one full Gregorian cycle. They include 1800, 1900 and
      // 2100, which are not leap years, and 2000, which is.
      const year_month_day ymd(d);
      const int y = int(ymd.year());
      const int m = static_cast<int>(unsigned(ymd.month()));
      const int dd = static_cast<int>(unsigned(ymd.day()));
      const JulianDay jd(y, m, dd);
      // ASSERT stops at the first wrong day; EXPECT could print a failure for each of the
      // remaining days.
      ASSERT_EQ(jd.GetValue(), d.time_since_epoch().count() + JulianDay::Unix1970);
      ASSERT_EQ(jd.GetYearMonthDay(), (common::YearMonthDay{y, m, dd}));
      // Days of the year count from 1, so 1 January gives 0 + 1.
      const int doy = (d - sys_days(ymd.year() / 1 / 1)).count() + 1;
      ASSERT_EQ(jd.GetDayOfYear(), doy);
   }
   EXPECT_EQ(JulianDay(2024, 12, 31).GetDayOfYear(), 366);
   // The fraction uses that same count, so 1 January is already 1/366 into 2024 and not 2024.0.
   EXPECT_FLOAT_EQ(JulianDay(2024, 1, 1).GetDateAsDecimalYear(), 2024.0f + 1.0f / 366.0f);
   EXPECT_FLOAT_EQ(JulianDay(2023, 1, 1).GetDateAsDecimalYear(), 2023.0f + 1.0f / 365.0f);
}

TEST(DateTime, AddSecsCrossesDays)
{
   struct Case
   {
      std::uint32_t ms;
      float add;
      std::int32_t dayShift;
      std::uint32_t msAfter;
   };
   // The milliseconds must end within 0 to 86399999, with whole days moved into the date. For
   // example, 1 s minus 172802 s is -172801 s; three days of 86400 s bring it to 86399 s, so the
   // date goes back by 3.
   const Case cases[] = {
      {0, -1.0f, -1, 86399000},       {0, 86400.0f, 1, 0}, {86399000, 1.0f, 1, 0}, {1000, -172802.0f, -3, 86399000},
      {43200500, 0.25f, 0, 43200750}, {0, 0.0f, 0, 0},
   };
   for (const Case& c : cases) {
      DateTime dt{JulianDay(2460000), c.ms};
      dt.AddSecs(c.add);
      EXPECT_EQ(dt.date.GetValue(), 2460000 + c.dayShift) << c.ms << " + " << c.add;
      EXPECT_EQ(dt.ms, c.msAfter) << c.ms << " + " << c.add;
   }
   // Here the offset is in seconds and the result wraps within the day: 1800 - 3600 = -1800, plus
   // 86400 is 84600.
   EXPECT_FLOAT_EQ(DateTime::DaySecsToLocal(1800.0f, -3600.0f), 84600.0f);

   // Seconds that are no time at all leave the date alone (no endless loop,
   // no undefined conversion).
   for (const float bad : {NAN, INFINITY, -1.0e30f}) {
      DateTime dt{JulianDay(2460000), 5000};
      dt.AddSecs(bad);
      EXPECT_EQ(dt, (DateTime{JulianDay(2460000), 5000})) << bad;
   }
}

TEST(DateTime, FileRecord)
{
   file::MemoryFile f(64);
   const DateTime dt{JulianDay(2460677), 3723004};
   ASSERT_TRUE(file::Write(f, dt));
   ASSERT_EQ(f.GetSize(), 10u);
   // The record is little-endian: a 2-byte version (1), the 4-byte milliseconds 0x0038CEFC =
   // 3723004, then the 4-byte day number 0x00258C05 = 2460677. The milliseconds come before the
   // date, the reverse of the constructor's order, and files depend on this layout.
   const std::uint8_t expected[] = {0x01, 0x00, 0xFC, 0xCE, 0x38, 0x00, 0x05, 0x8C, 0x25, 0x00};
   EXPECT_EQ(std::memcmp(f.GetData(), expected, sizeof expected), 0);

   // Writing left the position at the end of the record, so reading must go back to the start.
   f.Seek(0);
   DateTime back;
   EXPECT_TRUE(file::Read(f, back));
   EXPECT_EQ(back, dt);

   f.GetData()[0] = 2; // a newer version than we know
   f.Seek(0);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::Read(f, back));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "DateTime: Invalid version 2 > 1.\n");
   EXPECT_EQ(back, dt) << "unchanged on failure";
}

class ClockTest : public testing::Test
{
protected:
   // Exists before each test body runs, so every Clock built there takes its base from this fake
   // time.
   common::FakeMonotonicClock m_mono{1000};
};

TEST_F(ClockTest, StartsAtJ2000UntilTheFirstValidOffer)
{
   // An empty date and 31 December 2024, the day before the earliest accepted date, both fall back
   // to J2000 (day 2451545) and leave the clock invalid.
   for (const DateTime start : {DateTime{}, DateTime{JulianDay(2024, 12, 31), 0}}) {
      const common::Clock clock(start);
      EXPECT_EQ(clock.GetDateUTC().GetValue(), 2451545);
      EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 0.0f);
      EXPECT_FALSE(clock.IsValid());
   }
   const common::Clock clock(DateTime{JulianDay(2025, 6, 1), 3600000});
   m_mono.Advance(1500);
   EXPECT_TRUE(clock.IsValid());
   EXPECT_EQ(clock.GetDateUTC(), JulianDay(2025, 6, 1));
   // The clock has no tick of its own: a query adds the monotonic time passed since its base, here
   // 3600 s + 1.5 s.
   EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 3601.5f);
}

TEST_F(ClockTest, AdjustHonoursTheToleranceAfterTheFirstOffer)
{
   const JulianDay day(2025, 1, 1);
   common::Clock clock;
   testing::internal::CaptureStderr();
   EXPECT_TRUE(clock.Adjust(day, 10.0f, 5.0f));
   // rfind with position 0 tests for a prefix, so the difference printed at the end of the message
   // is not compared.
   EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                "Clock adjusted to: Date 01.01.2025, Time 00:00:10, difference was ", 0),
             0u);
   EXPECT_EQ(clock.GetAdjustCount(), 1u);

   // The next offer agrees to 3 s: the clock keeps running on its own.
   m_mono.Advance(20000); // clock at 30 s
   // A refused offer changes nothing: the clock stays at 30 s instead of moving part of the way to
   // 33 s.
   EXPECT_FALSE(clock.Adjust(day, 33.0f, 5.0f));
   EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 30.0f);
   EXPECT_EQ(clock.GetAdjustCount(), 1u);

   testing::internal::CaptureStderr();
   EXPECT_TRUE(clock.Adjust(day, 36.0f, 5.0f)); // 6 s off
   testing::internal::GetCapturedStderr();
   EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 36.0f);
   EXPECT_EQ(clock.GetAdjustCount(), 2u);

   // The first offer re-bases even inside the tolerance.
   common::Clock fresh(DateTime{day, 10000});
   testing::internal::CaptureStderr();
   // A valid start time does not count as an offer. This one is 1 s off, well inside the 5 s
   // tolerance, and is still taken.
   EXPECT_TRUE(fresh.Adjust(day, 11.0f, 5.0f));
   testing::internal::GetCapturedStderr();
   EXPECT_FLOAT_EQ(fresh.GetSecondsUTC(), 11.0f);
}

TEST_F(ClockTest, InvalidOffersAreIgnoredSilently)
{
   common::Clock clock;
   testing::internal::CaptureStderr();
   // The accepted range runs from 1 January 2025 to 1 January 2100, with seconds from 0 to below
   // 86400. Each offer here breaks one of these limits.
   EXPECT_FALSE(clock.Adjust(JulianDay(2100, 1, 2), 0.0f, 5.0f));
   EXPECT_FALSE(clock.Adjust(JulianDay(2025, 1, 1), 86400.0f, 5.0f));
   EXPECT_FALSE(clock.Adjust(JulianDay(2025, 1, 1), -1.0f, 5.0f));
   EXPECT_FALSE(clock.Adjust(JulianDay(2024, 12, 31), 0.0f, 5.0f));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
   EXPECT_EQ(clock.GetAdjustCount(), 0u);
   EXPECT_TRUE(common::IsValidClockDate(JulianDay(2100, 1, 1), 86399.0f));
}

TEST_F(ClockTest, LocalTimeAndDayRollover)
{
   common::Clock clock(DateTime{JulianDay(2025, 3, 10), 30 * 60 * 1000}); // 00:30 UTC
   // The offset is in milliseconds. One hour back from 00:30 is 23:30 (84600 s) on the day before,
   // so date and seconds must be converted together.
   clock.SetLocalOffsetMs(-3600000);
   EXPECT_EQ(clock.GetDateLocal(), JulianDay(2025, 3, 9));
   EXPECT_FLOAT_EQ(clock.GetSecondsLocal(), 84600.0f);
   EXPECT_FLOAT_EQ(clock.ConvertToLocal(1800.0f), 84600.0f);
   EXPECT_EQ(clock.ConvertToLocal(JulianDay(2025, 3, 10), 1800.0f), JulianDay(2025, 3, 9));
   EXPECT_EQ(clock.ConvertToLocal(DateTime{JulianDay(2025, 3, 10), 1800000}),
             (DateTime{JulianDay(2025, 3, 9), 84600000}));

   // A sun time of a polar day (NaN) stays unknown in local time.
   EXPECT_TRUE(std::isnan(clock.ConvertToLocal(NAN)));
   EXPECT_EQ(clock.ConvertToLocal(JulianDay(2025, 3, 10), NAN), JulianDay(2025, 3, 10));
   // So does a time beyond any millisecond count (an arrival at a crawl).
   for (const float far : {3.0e38f, -3.0e38f, 1.0e16f}) {
      // Even 1.0e16 s is too far: as 1e19 ms it exceeds the signed 64-bit maximum of about 9.2e18.
      EXPECT_TRUE(std::isnan(clock.ConvertToLocal(far))) << far;
      EXPECT_EQ(clock.ConvertToLocal(JulianDay(2025, 3, 10), far), JulianDay(2025, 3, 10)) << far;
      EXPECT_TRUE(std::isnan(clock.ConvertDurationToSecondsLocal(far))) << far;
   }

   clock.SetLocalOffsetMs(2 * 3600000);
   EXPECT_EQ(clock.ConvertToLocal(JulianDay(2025, 3, 10), 23.5f * 3600.0f), JulianDay(2025, 3, 11));
   // A duration counts from the clock's present time and yields a local time of day: 00:30 UTC + 2
   // h offset + 1 h = 3.5 h.
   EXPECT_FLOAT_EQ(clock.ConvertDurationToSecondsLocal(3600.0f), 3.5f * 3600.0f);

   // The clock runs on past midnight, and past the 24.8 days a signed
   // 32-bit millisecond count would hold.
   m_mono.Advance(24u * 3600000u);
   EXPECT_EQ(clock.GetDateUTC(), JulianDay(2025, 3, 11));
   EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 1800.0f);
   // 30 days are 2592000000 ms, above the signed 32-bit limit of 2147483647 but still within an
   // unsigned count.
   m_mono.Advance(30u * 86400000u);
   EXPECT_EQ(clock.GetDateUTC(), JulianDay(2025, 4, 10));
   EXPECT_FLOAT_EQ(clock.GetSecondsUTC(), 1800.0f);
   EXPECT_TRUE(clock.IsValid());
}

namespace {

// Records what the program asks of the machine's clocks.
struct FakeBackend : common::system::AbstractTimeBackend
{
   std::int64_t now = 1700000000;
   // These two flags make either clock fail on its own, so a test can see what happens to the
   // other.
   bool systemOk = true;
   bool rtcOk = true;
   int systemSets = 0;
   int rtcSets = 0;
   std::tm rtc{};

   std::int64_t GetSystemSeconds() override { return now; }
   bool SetSystemSeconds(std::int64_t s) override
   {
      // Attempts are counted even when they fail; the stored time changes on success alone.
      ++systemSets;
      if (systemOk) {
         now = s;
      }
      return systemOk;
   }
   bool ReadRtc(std::tm& t) override
   {
      // The time is filled in even when the read reports failure, so a caller must go by the
      // return value.
      t = rtc;
      return rtcOk;
   }
   bool WriteRtc(const std::tm& t) override
   {
      ++rtcSets;
      if (rtcOk) {
         rtc = t;
      }
      return rtcOk;
   }
};

class SystemTimeTest : public testing::Test
{
protected:
   // m_dir is already set here, because member initializers run before the constructor body.
   // Device paths are then looked up below the scratch folder.
   SystemTimeTest() { ::setenv("TARVO_ROOT", m_dir.c_str(), 1); }
   // The variable belongs to the whole process and would otherwise reach later tests.
   ~SystemTimeTest() override { ::unsetenv("TARVO_ROOT"); }

   std::filesystem::path m_dir = scratch::MakeDir();
};

} // namespace

TEST_F(SystemTimeTest, SetsSystemClockThenRtc)
{
   auto owned = std::make_unique<FakeBackend>();
   // The scope takes ownership on the next line; this reference keeps the counters and flags
   // reachable while it lives.
   FakeBackend& fake = *owned;
   common::system::ScopedTimeBackend scope(std::move(owned));

   testing::internal::CaptureStderr();
   EXPECT_FALSE(common::system::SetSystemTime(DateTime{}));
   EXPECT_FALSE(common::system::SetSystemTime(DateTime{JulianDay(2025, 1, 1), 86400001}));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "refused before printing";
   EXPECT_EQ(fake.systemSets, 0);

   const DateTime t{JulianDay(2025, 7, 4), (13 * 3600 + 5 * 60 + 9) * 1000 + 700};
   testing::internal::CaptureStderr();
   EXPECT_TRUE(common::system::SetSystemTime(t));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Adjusting system time to 13:5:9\n");
   EXPECT_EQ(fake.now, 1751634309); // date -u -d '2025-07-04 13:05:09' +%s
   // std::tm counts years from 1900 and months from 0, so 125 and 6 mean July 2025.
   EXPECT_EQ(fake.rtc.tm_year, 125);
   EXPECT_EQ(fake.rtc.tm_mon, 6);
   EXPECT_EQ(fake.rtc.tm_mday, 4);
   EXPECT_EQ(fake.rtc.tm_hour, 13);
   // Fractions of a second are dropped: 13:05:09.700 went in and 47109 whole seconds come back.
   EXPECT_EQ(common::system::GetSystemTime(), (DateTime{t.date, 47109000}));
   EXPECT_EQ(common::system::GetRtcTime(), (DateTime{t.date, 47109000}));

   // A failing system clock leaves the RTC alone; a failing RTC fails the
   // whole but keeps the system clock set.
   fake.systemOk = false;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(common::system::SetSystemTime(t));
   // Still 1 from the successful call above: the system clock is set first, and its failure ends
   // the work before the RTC.
   EXPECT_EQ(fake.rtcSets, 1);
   fake.systemOk = true;
   fake.rtcOk = false;
   EXPECT_FALSE(common::system::SetSystemTime(DateTime{t.date, 0}));
   testing::internal::GetCapturedStderr();
   // Midnight of the same day, 1751634309 - 47109, shows the system clock was set although the
   // call returned false.
   EXPECT_EQ(fake.now, 1751587200);
   EXPECT_EQ(common::system::GetRtcTime(), DateTime{}) << "a failed RTC read is the zero time";
}

TEST_F(SystemTimeTest, OffTheBoardTheMachineClockIsNeverSet)
{
   // Without an installed backend the clock is simulated in the process.
   const DateTime t{JulianDay(2031, 2, 3), 4 * 3600000};
   testing::internal::CaptureStderr();
   EXPECT_TRUE(common::system::SetSystemTime(t));
   testing::internal::GetCapturedStderr();
   const DateTime now = common::system::GetSystemTime();
   EXPECT_EQ(now.date, t.date);
   // The simulated clock may run on between setting and reading, so up to 5 s is allowed.
   EXPECT_NEAR(static_cast<double>(now.ms), 4 * 3600000.0, 5000.0);
   EXPECT_EQ(common::system::GetRtcTime().date, t.date);
   const std::int64_t simulated = std::int64_t{t.date - JulianDay(JulianDay::Unix1970)} * 86400 + 4 * 3600;
   EXPECT_GT(std::abs(static_cast<std::int64_t>(std::time(nullptr)) - simulated), 86400)
      << "the machine's clock is untouched";

   // The kernel's RTC device is looked for below the root only.
   auto kernel = common::system::MakeKernelTimeBackend();
   std::tm tm{};
   testing::internal::CaptureStderr();
   // The scratch root holds no RTC device, so opening it fails and the machine's own device is not
   // read.
   EXPECT_FALSE(kernel->ReadRtc(tm));
   EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Failed to open RTC device", 0), 0u);
}

TEST(SunriseSunset, GreenwichMidsummerAndPolarDay)
{
   // Longitude comes first in these calls and west is negative. Results are seconds of the UTC
   // day.
   const float lon = -0.0015f * Deg;
   const float lat = 51.4769f * Deg;
   const JulianDay day(2024, 6, 21);
   // Published times: sunrise 03:43, sunset 20:21 UTC.
   EXPECT_NEAR(common::GetSunrise(lon, lat, day), 3 * 3600 + 43 * 60, 180.0f);
   EXPECT_NEAR(common::GetSunset(lon, lat, day), 20 * 3600 + 21 * 60, 180.0f);
   // Reykjavik in winter: sunrise 11:22, sunset 15:30 UTC on 21 December.
   const JulianDay winter(2024, 12, 21);
   // The wider tolerance suits the high latitude, where the sun crosses the horizon at a shallow
   // angle and a small error in height shifts the time more.
   EXPECT_NEAR(common::GetSunrise(-21.94f * Deg, 64.15f * Deg, winter), 11 * 3600 + 22 * 60, 300.0f);
   EXPECT_NEAR(common::GetSunset(-21.94f * Deg, 64.15f * Deg, winter), 15 * 3600 + 30 * 60, 300.0f);
   // NaN stands for no sunrise on that day, the value ConvertToLocal passes through above.
   EXPECT_TRUE(std::isnan(common::GetSunrise(0.0f, 80.0f * Deg, day))) << "the sun never sets";
}

TEST(SunriseSunset, ComputesAtMostOnceAMinute)
{
   common::FakeMonotonicClock mono(5000);
   common::SunriseSunset sun;
   const JulianDay day(2024, 6, 21);
   sun.Update(0.0f, 51.4769f * Deg, day);
   const float rise = sun.GetSunrise();
   EXPECT_GT(rise, 0.0f);
   mono.Advance(59999);
   // The position has changed, but 59999 ms after the last computation Update keeps the old
   // result. At exactly 60000 ms it computes again.
   sun.Update(0.0f, -30.0f * Deg, day);
   EXPECT_EQ(sun.GetSunrise(), rise);
   mono.Advance(1);
   sun.Update(0.0f, -30.0f * Deg, day);
   EXPECT_NE(sun.GetSunrise(), rise);
}

// A rig that fakes a moment of its own set-up leaves the test's clock in
// place: the test's time runs on from where it was.
TEST(FakeMonotonicClock, OneMadeInsideAnotherHandsBackToIt)
{
   common::FakeMonotonicClock outer(7);
   {
      common::FakeMonotonicClock inner(1000000);
      inner.Advance(2001);
      EXPECT_EQ(common::GetTime(), 1002001u);
   }
   // The outer clock resumes at 7: the 2001 ms spent in the inner one are not added to it.
   EXPECT_EQ(common::GetTime(), 7u);
   outer.Advance(3);
   EXPECT_EQ(common::GetTime(), 10u);
}

TEST(AboveBelow, ChangesSideOnlyAfterTheHoldTime)
{
   common::AboveBelow ab(500);
   EXPECT_EQ(ab.GetSide(), common::AboveBelow::Side::Undecided);
   // The first sample decides the side at once, without any hold time.
   ab.Update(10.0f, 10.0f, 1000); // equal counts as above
   EXPECT_TRUE(ab.IsAbove());
   // The hold runs from the last sample on the current side, at 1000. So 1400 and 1500 keep it,
   // and 1600, at 600 ms, changes it.
   ab.Update(9.0f, 10.0f, 1400);
   EXPECT_TRUE(ab.IsAbove()) << "400 ms below is within the hold time";
   ab.Update(9.0f, 10.0f, 1500);
   EXPECT_TRUE(ab.IsAbove()) << "exactly the hold time is not longer than it";
   ab.Update(9.0f, 10.0f, 1600);
   EXPECT_TRUE(ab.IsBelow());
   ab.Update(11.0f, 10.0f, 1700);
   ab.Update(8.0f, 10.0f, 1800); // a sample on the current side restarts the hold
   // 400 ms after the restart at 1800. Counted from the sample at 1600 it would be 600 ms and the
   // side would change. At 2301 the count is 501 ms, just over the hold time.
   ab.Update(11.0f, 10.0f, 2200);
   EXPECT_TRUE(ab.IsBelow());
   ab.Update(11.0f, 10.0f, 2301);
   EXPECT_TRUE(ab.IsAbove());
}

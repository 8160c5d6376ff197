/*
 * Derives UTC and local time from a reference date, the milliseconds of that date and a monotonic
 * stamp, without a running counter. GetInternalMs64 adds the time since the stamp to m_refMs;
 * dates come from the floor quotient of that sum by a day, times of day from the floor remainder.
 * Local readings add m_localOffsetMs before the split, so the offset can move the date as well.
 * Adjust replaces the three reference values together.
 */
#include "foundation/time/Clock.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>
#include <cstdio>

namespace common {

namespace {
constexpr std::int32_t FirstClockDay = 2460677; // 2025-01-01
constexpr std::int32_t LastClockDay = 2488070;  // 2100-01-01
constexpr std::int64_t DayMs = MsPerDay;

// Floor division and its remainder, so times before the reference (a
// negative local offset) fall on the day before.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
   // Plain division truncates towards zero, so -1 ms would land on day 0. Here it gives day -1,
   // and FloorMod gives 86399999, the last millisecond of that day.
   return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
std::int64_t FloorMod(std::int64_t a, std::int64_t b)
{
   return a - FloorDiv(a, b) * b;
}

// A time of day or a duration this clock can convert: finite and well inside
// a millisecond count and a day number (1e12 s is some 30,000 years). Beyond
// it, a float no longer holds the time of day anyway.
bool IsConvertible(float seconds)
{
   // NaN and infinity fail this comparison too, so they never reach the callers' casts to a 64-bit
   // count.
   return std::fabs(seconds) < 1.0e12f;
}

} // namespace

bool IsValidClockDate(JulianDay day, float seconds) noexcept
{
   return day.GetValue() >= FirstClockDay && day.GetValue() <= LastClockDay && seconds >= 0.0f && seconds < 86400.0f;
}

Clock::Clock(const DateTime& start) : m_refStamp(GetTime())
{
   if (IsValidClockDate(start.date, static_cast<float>(start.ms) / 1000.0f)) {
      m_refDate = start.date;
      m_refMs = static_cast<std::int32_t>(start.ms);
      m_refStamp = GetTime();
   }
}

std::int64_t Clock::GetInternalMs64() const noexcept
{
   // Both terms are widened first: the elapsed part alone can reach 4294967295, beyond a signed
   // 32-bit sum.
   return std::int64_t{m_refMs} + std::int64_t{MsSince(m_refStamp, GetTime())};
}

std::int32_t Clock::GetInternalMillisecs() const noexcept
{
   return static_cast<std::int32_t>(GetInternalMs64());
}

float Clock::GetSecsTo(JulianDay day, float seconds) const noexcept
{
   // Positive when the clock is behind: an offer of 10:00:05 against a clock at 10:00:00 gives 5.
   // Double keeps the milliseconds beside a difference of many days, and only the result is
   // narrowed.
   const double ahead = static_cast<double>(day - m_refDate) * 86400.0 + static_cast<double>(seconds)
                      - static_cast<double>(GetInternalMs64()) / 1000.0;
   return static_cast<float>(ahead);
}

bool Clock::Adjust(JulianDay day, float seconds, float toleranceSeconds)
{
   if (!IsValidClockDate(day, seconds)) {
      return false;
   }
   const float diff = GetSecsTo(day, seconds);
   // With a tolerance of 2 s, a difference of exactly 2 s leaves the clock alone. False therefore
   // means either a refused date or a clock already close enough.
   if (std::fabs(diff) <= toleranceSeconds && m_adjustCount != 0) {
      return false;
   }
   int year = 0;
   int month = 0;
   int dayOfMonth = 0;
   day.GetGregorian(year, month, dayOfMonth);
   const int secs = static_cast<int>(seconds); // a valid clock date: 0 to 86399
   TARVO_LOG(foundation, "Clock adjusted to: Date {:02}.{:02}.{:04}, Time {:02}:{:02}:{:02}, difference was {:f} s.",
             dayOfMonth, month, year < 0 ? 0 : year, secs / 3600, secs % 3600 / 60, secs % 60,
             static_cast<double>(diff));
   m_refDate = day;
   m_refMs = static_cast<std::int32_t>(static_cast<double>(seconds) * 1000.0);
   ++m_adjustCount;
   // The stamp has to move with the date and time; with the old one, the time elapsed before this
   // call would be added again.
   m_refStamp = GetTime();
   return true;
}

float Clock::GetSecondsUTC() const noexcept
{
   return static_cast<float>(FloorMod(GetInternalMs64(), DayMs)) / 1000.0f;
}

JulianDay Clock::GetDateUTC() const noexcept
{
   return m_refDate + static_cast<std::int32_t>(FloorDiv(GetInternalMs64(), DayMs));
}

DateTime Clock::GetDateTimeUTC() const noexcept
{
   // One reading serves both fields, so midnight cannot fall between the date and the
   // milliseconds.
   const std::int64_t internal = GetInternalMs64();
   return DateTime{m_refDate + static_cast<std::int32_t>(FloorDiv(internal, DayMs)),
                   static_cast<std::uint32_t>(FloorMod(internal, DayMs))};
}

bool Clock::IsValid() const noexcept
{
   return IsValidClockDate(GetDateUTC(), GetSecondsUTC());
}

float Clock::GetSecondsLocal() const noexcept
{
   return static_cast<float>(FloorMod(GetInternalMs64() + m_localOffsetMs, DayMs)) / 1000.0f;
}

JulianDay Clock::GetDateLocal() const noexcept
{
   // At 23:30 UTC with an offset of 3600000, 84600000 + 3600000 = 88200000 gives quotient 1: the
   // next day, at 00:30.
   return m_refDate + static_cast<std::int32_t>(FloorDiv(GetInternalMs64() + m_localOffsetMs, DayMs));
}

float Clock::ConvertToLocal(float secondsUTC) const noexcept
{
   if (!IsConvertible(secondsUTC)) {
      return NAN; // an unknown time stays unknown
   }
   const auto ms = static_cast<std::int64_t>(static_cast<double>(secondsUTC) * 1000.0) + m_localOffsetMs;
   return static_cast<float>(FloorMod(ms, DayMs)) / 1000.0f;
}

JulianDay Clock::ConvertToLocal(JulianDay day, float secondsUTC) const noexcept
{
   if (!IsConvertible(secondsUTC)) {
      return day;
   }
   const auto ms = static_cast<std::int64_t>(static_cast<double>(secondsUTC) * 1000.0) + m_localOffsetMs;
   return day + static_cast<std::int32_t>(FloorDiv(ms, DayMs));
}

DateTime Clock::ConvertToLocal(const DateTime& utc) const noexcept
{
   // Widened before adding, since utc.ms is unsigned and a negative offset would wrap around.
   const std::int64_t ms = std::int64_t{utc.ms} + m_localOffsetMs;
   return DateTime{utc.date + static_cast<std::int32_t>(FloorDiv(ms, DayMs)),
                   static_cast<std::uint32_t>(FloorMod(ms, DayMs))};
}

float Clock::ConvertDurationToSecondsLocal(float seconds) const noexcept
{
   // The sum may pass midnight: 86000 s plus 1000 s, with no offset, comes back as 600 s.
   return ConvertToLocal(GetSecondsUTC() + seconds);
}

} // namespace common

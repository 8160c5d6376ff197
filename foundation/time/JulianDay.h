/*
 * Holds a calendar date as one signed day count, so shifting, subtracting and ordering dates are
 * plain integer operations. Set turns year, month and day into the count and GetGregorian turns it
 * back; the other calendar getters derive their results through GetGregorian.
 */
#pragma once

#include <compare>
#include <cstdint>

namespace common {

struct YearMonthDay
{
   int year = 0;
   int month = 0;
   int day = 0;
   bool operator==(const YearMonthDay&) const = default;
};

// A date as its Julian day number (2451545 is 2000-01-01, 2440588 is
// 1970-01-01). 0 is the invalid or unset date.
class JulianDay
{
public:
   static constexpr std::int32_t Unix1970 = 2440588;
   static constexpr std::int32_t J2000 = 2451545;

   constexpr JulianDay() noexcept = default;
   constexpr explicit JulianDay(std::int32_t value) noexcept : m_value(value) {}
   JulianDay(int year, int month, int day) noexcept { Set(year, month, day); }

   // From a Gregorian date; a month outside 1..12, year 0 or a day outside
   // 1..31 give 0.
   void Set(int year, int month, int day) noexcept;
   void GetGregorian(int& year, int& month, int& day) const noexcept;
   YearMonthDay GetYearMonthDay() const noexcept;
   int GetYear() const noexcept;
   int GetMonth() const noexcept;
   // 1 for 1 January.
   int GetDayOfYear() const noexcept;
   // The day of year counts from 1, so 1 January 2025 gives 2025 + 1/365 and 31 December reaches
   // 2026.
   float GetDateAsDecimalYear() const noexcept;

   constexpr std::int32_t GetValue() const noexcept { return m_value; }
   constexpr void SetValue(std::int32_t value) noexcept { m_value = value; }
   constexpr bool IsSet() const noexcept { return m_value != 0; }

   // An unset date compares as number 0, and so sorts before 1970.
   constexpr auto operator<=>(const JulianDay&) const noexcept = default;
   constexpr JulianDay operator+(std::int32_t days) const noexcept { return JulianDay(m_value + days); }
   constexpr JulianDay operator-(std::int32_t days) const noexcept { return JulianDay(m_value - days); }
   // Signed days from other to this date: J2000 minus Unix1970 is 10957.
   constexpr std::int32_t operator-(JulianDay other) const noexcept { return m_value - other.m_value; }
   constexpr JulianDay& operator++() noexcept
   {
      ++m_value;
      return *this;
   }
   constexpr JulianDay& operator--() noexcept
   {
      --m_value;
      return *this;
   }

private:
   std::int32_t m_value = 0;
};

} // namespace common

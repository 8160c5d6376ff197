#include "foundation/time/JulianDay.h"

#include <cstdint>

namespace common {

void JulianDay::Set(int year, int month, int day) noexcept
{
   if (month < 1 || month > 12 || year == 0 || day < 1 || day > 31) {
      m_value = 0;
      return;
   }
   // Months counted from March, so the leap day ends the counting year.
   const std::int64_t y = std::int64_t{year} + (month <= 2 ? 7999 : 8000);
   const std::int64_t m = month <= 2 ? month + 12 : month;
   const std::int64_t v = day + 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 3) / 5 - 1200913;
   // A year so far out that its day number does not fit is no date.
   m_value = v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : 0;
}

void JulianDay::GetGregorian(int& year, int& month, int& day) const noexcept
{
   // Integer arithmetic after Fliegel and Van Flandern.
   std::int64_t l = std::int64_t{m_value} + 68569;
   const std::int64_t n = 4 * l / 146097;
   l = l - (146097 * n + 3) / 4;
   const std::int64_t i = 4000 * (l + 1) / 1461001;
   l = l - 1461 * i / 4 + 31;
   const std::int64_t j = 80 * l / 2447;
   day = static_cast<int>(l - 2447 * j / 80);
   const std::int64_t k = j / 11;
   month = static_cast<int>(j + 2 - 12 * k);
   year = static_cast<int>(100 * (n - 49) + i + k);
   if (year <= 0) {
      --year; // there is no year 0
   }
}

YearMonthDay JulianDay::GetYearMonthDay() const noexcept
{
   YearMonthDay r;
   GetGregorian(r.year, r.month, r.day);
   return r;
}

int JulianDay::GetYear() const noexcept
{
   return GetYearMonthDay().year;
}

int JulianDay::GetMonth() const noexcept
{
   return GetYearMonthDay().month;
}

int JulianDay::GetDayOfYear() const noexcept
{
   const std::int64_t y = std::int64_t{GetYear()} + 7999;
   return static_cast<int>(m_value - 365 * y - y / 4 + y / 100 - y / 400 + 1200515);
}

float JulianDay::GetDateAsDecimalYear() const noexcept
{
   const int year = GetYear();
   const bool leap = (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
   return static_cast<float>(year) + static_cast<float>(GetDayOfYear()) / static_cast<float>(leap ? 366 : 365);
}

} // namespace common

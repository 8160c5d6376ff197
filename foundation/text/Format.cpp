/*
 * Turns numbers, distances, angles, dates, times and byte counts into text, with digits that do
 * not depend on the locale. Values are first rounded to a whole number of the smallest unit shown,
 * then split by division and remainder, so a carry reaches the higher places by itself.
 * AppendUnsigned writes the digits, AppendZeroPadded and AppendTwoDigits add fixed widths, and the
 * public functions put signs, separators and units around them. Doubles too large for 64-bit
 * integers go through FixedText instead, and numbers that are not finite become InvalidNumberText.
 */
#include "foundation/text/Format.h"

#include "foundation/text/Utf8.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/JulianDay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace common {

namespace {

// The index is the exponent; 10^9 is the last power of ten that fits 32 signed bits.
constexpr std::array<std::int32_t, 10> aPowerOf10 = {1,      10,      100,      1000,      10000,
                                                     100000, 1000000, 10000000, 100000000, 1000000000};

// The two digits of v stand at offset 2 * v: 37 is read from offset 74.
constexpr char aDigitPairs[] = "00010203040506070809"
                               "10111213141516171819"
                               "20212223242526272829"
                               "30313233343536373839"
                               "40414243444546474849"
                               "50515253545556575859"
                               "60616263646566676869"
                               "70717273747576777879"
                               "80818283848586878889"
                               "90919293949596979899";

constexpr std::array<std::string_view, 12> aMonths = {"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};

// pi as the float the angle texts are defined with.
constexpr double PiFloat = static_cast<double>(3.1415927f);

// Above this the scaled integer no longer fits the integer path.
constexpr double IntegerPathLimit = 9.0e18;

void AppendTwoDigits(std::string& out, unsigned v)
{
   // The remainder keeps the index inside the table; higher digits are dropped, which FormatDate
   // uses for two-digit years.
   out.append(&aDigitPairs[2 * (v % 100)], 2);
}

std::uint64_t Magnitude(std::int64_t v) noexcept
{
   // Negated as unsigned, since the lowest 64-bit value has no positive counterpart and negating
   // it signed would overflow.
   return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// The digits of a value, zeros in front up to the width; no temporary.
void AppendZeroPadded(std::string& out, std::uint64_t value, int width)
{
   int digits = 1;
   for (std::uint64_t v = value; v >= 10; v /= 10)
      ++digits;
   // A width at or below the digit count, even a negative one, adds nothing and never cuts digits.
   if (width > digits)
      out.append(static_cast<std::size_t>(width - digits), '0');
   AppendUnsigned(out, value);
}

// Plain fixed-point text of a double for values beyond the integer path;
// std::to_chars is locale independent.
std::string FixedText(double v, int decimals)
{
   // Room for the largest double, which has 309 digits before the point, with sign, point and the
   // at most nine decimals FormatFloat asks for.
   char buffer[400];
   const auto r = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, decimals);
   if (r.ec != std::errc())
      return std::string(InvalidNumberText);
   return std::string(buffer, r.ptr);
}

} // namespace

std::int32_t GetPowerOf10(int i) noexcept
{
   if (i < 0)
      i = 0;
   if (i > 9)
      i = 9;
   return aPowerOf10[static_cast<std::size_t>(i)];
}

std::int64_t RoundHalfUp(double x) noexcept
{
   if (std::isnan(x))
      return 0;
   // Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2.
   const double r = std::floor(x + 0.5);
   // Both limits are tested before the cast, because converting a double outside the integer's
   // range is undefined; infinities end up at the limits too.
   if (r >= 9.2233720368547748e18)
      return std::numeric_limits<std::int64_t>::max();
   if (r <= -9.2233720368547758e18)
      return std::numeric_limits<std::int64_t>::min();
   return static_cast<std::int64_t>(r);
}

void AppendUnsigned(std::string& out, std::uint64_t value)
{
   // The largest 64-bit value has 20 digits. The buffer fills from its end, two digits per
   // division: 12345 puts down 45, then 23, then 1.
   char buffer[20];
   char* p = buffer + sizeof(buffer);
   while (value >= 100) {
      const auto pair = static_cast<unsigned>(value % 100);
      value /= 100;
      p -= 2;
      std::memcpy(p, &aDigitPairs[2 * pair], 2);
   }
   // What is left is below 100; a single digit is written alone, so 12345 gets no zero in front
   // and 0 still gives one digit.
   if (value >= 10) {
      p -= 2;
      std::memcpy(p, &aDigitPairs[2 * value], 2);
   } else {
      *--p = static_cast<char>('0' + value);
   }
   out.append(p, static_cast<std::size_t>(buffer + sizeof(buffer) - p));
}

std::string FormatInt(std::int64_t value)
{
   std::string s;
   if (value < 0)
      s.push_back('-');
   AppendUnsigned(s, Magnitude(value));
   return s;
}

std::string FormatIntWithLeadingZeros(std::int64_t value, int width)
{
   std::string s;
   // The sign takes one place of the width: -5 at width 3 becomes -05.
   if (value < 0) {
      s.push_back('-');
      --width;
   }
   AppendZeroPadded(s, Magnitude(value), width);
   return s;
}

std::string FormatFloat(float x, int decimals)
{
   if (!std::isfinite(x))
      return std::string(InvalidNumberText);
   // Keeps the count within the exponents GetPowerOf10 has, so the power used below matches the
   // decimals asked for.
   if (decimals < -9)
      decimals = -9;
   if (decimals > 9)
      decimals = 9;
   const double v = x;

   if (decimals < 0) {
      // Negative decimals round to tens, hundreds and so on: 1250 with -2 is 12.5 hundreds, rounds
      // to 13 and gives 1300.
      const double p = GetPowerOf10(-decimals);
      if (std::fabs(v) >= IntegerPathLimit)
         return FixedText(std::floor(v / p + 0.5) * p, 0);
      return FormatInt(RoundHalfUp(v / p) * static_cast<std::int64_t>(p));
   }
   if (decimals == 0) {
      if (std::fabs(v) >= IntegerPathLimit)
         return FixedText(std::floor(v + 0.5), 0);
      return FormatInt(RoundHalfUp(v));
   }

   // The product of a float and a power of ten up to 10^9 is exact in double,
   // so the half-up rounding below is exact too.
   const auto c = static_cast<std::uint64_t>(GetPowerOf10(decimals));
   // Works on the magnitude and adds the sign as text later, so here halves move away from zero:
   // -0.25 with one decimal gives -0.3.
   const double scaled = std::fabs(v) * static_cast<double>(c);
   if (scaled >= IntegerPathLimit)
      return FixedText(v, decimals);
   const auto q = static_cast<std::uint64_t>(std::floor(scaled + 0.5));
   std::string s;
   s.reserve(24);
   if (x < 0)
      s.push_back('-');
   // The quotient is the whole part and the remainder the decimals, padded to keep their leading
   // zeros: 2.0625 with three decimals scales to 2062.5, rounds to 2063 and splits into 2 and 063.
   AppendUnsigned(s, q / c);
   s.push_back('.');
   AppendZeroPadded(s, q % c, decimals);
   return s;
}

std::string FormatDistance(float x)
{
   // The choice is made before rounding, so 9.96 keeps its decimal and reads 10.0, while 10 itself
   // reads 10.
   return FormatFloat(x, std::fabs(x) < 10.0f ? 1 : 0);
}

std::string FormatAzimuth(float radians)
{
   if (!std::isfinite(radians))
      return std::string(InvalidNumberText);
   // Rounding comes before the zero test, so 0.3 degrees also reads 360. Other values are not
   // brought into one turn: a quarter turn gives 090, its negative -90.
   std::int64_t degrees = RoundHalfUp(static_cast<double>(radians) * 180.0 / PiFloat);
   if (degrees == 0)
      degrees = 360;
   return FormatIntWithLeadingZeros(degrees, 3);
}

std::string_view FormatMonthLong(int month) noexcept
{
   // The empty view marks a month out of range; the other views point into a constant table and
   // stay valid.
   if (month < 1 || month > 12)
      return {};
   return aMonths[static_cast<std::size_t>(month - 1)];
}

std::string FormatMinSecs(int seconds)
{
   std::string s;
   if (seconds < 0)
      s.push_back('-');
   // Whole hours are dropped: 3725 seconds leave 125 and read 02:05.
   const auto a = static_cast<unsigned>(Magnitude(seconds) % 3600);
   AppendTwoDigits(s, a / 60);
   s.push_back(':');
   AppendTwoDigits(s, a % 60);
   return s;
}

std::string FormatSecs(int seconds, ShowSeconds showSeconds, ShowLeadZero showLeadZero)
{
   std::string s;
   s.reserve(12);
   if (seconds < 0)
      s.push_back('-');
   const std::uint64_t a = Magnitude(seconds);
   // Hours are not wrapped at a day: 90061 seconds read 25:01:01. Without seconds the rest is cut
   // off, not rounded, so 3599 shows 59 minutes.
   const std::uint64_t hours = a / 3600;
   if (showLeadZero == ShowLeadZero::Yes && hours < 10)
      s.push_back('0');
   AppendUnsigned(s, hours);
   s.push_back(':');
   AppendTwoDigits(s, static_cast<unsigned>((a % 3600) / 60));
   if (showSeconds == ShowSeconds::Yes) {
      s.push_back(':');
      AppendTwoDigits(s, static_cast<unsigned>(a % 60));
   }
   return s;
}

std::string FormatDate(JulianDay day, DateFormat format, DateSeparator separator)
{
   int year = 0;
   int month = 0;
   int dayOfMonth = 0;
   day.GetGregorian(year, month, dayOfMonth);
   // The year is cast to unsigned below, where a negative one would turn into a huge number.
   if (year < 0)
      year = 0;
   const bool dots = separator != DateSeparator::None;
   std::string s;
   s.reserve(10);
   AppendTwoDigits(s, static_cast<unsigned>(dayOfMonth));
   if (dots)
      s.push_back('.');
   AppendTwoDigits(s, static_cast<unsigned>(month));
   if (dots)
      s.push_back('.');
   if (format == DateFormat::TwoDigitYear)
      AppendTwoDigits(s, static_cast<unsigned>(year % 100));
   else
      AppendZeroPadded(s, static_cast<std::uint64_t>(year), 4);
   return s;
}

std::string FormatDate(const DateTime& dateTime, DateFormat format)
{
   return FormatDate(dateTime.date, format, DateSeparator::Dot);
}

std::string FormatTime(const DateTime& dateTime, TimeFormat format)
{
   // Rounds to whole seconds before the minutes are split off: 59500 ms become 60 seconds and read
   // 00:01 as HHmm.
   const auto seconds = static_cast<int>(RoundHalfUp(dateTime.ms / 1000.0));
   return FormatSecs(seconds, format == TimeFormat::HHmm ? ShowSeconds::No : ShowSeconds::Yes,
                     format == TimeFormat::Hms ? ShowLeadZero::No : ShowLeadZero::Yes);
}

std::string FormatOrdinalNumber(int n)
{
   std::string s = FormatInt(n);
   if (n < 0) {
      s += "th";
      return s;
   }
   // 11, 12 and 13 take th in every hundred, so they are tested before the last digit: 111th, but
   // 121st.
   const int lastTwo = n % 100;
   if (lastTwo >= 11 && lastTwo <= 13) {
      s += "th";
      return s;
   }
   switch (n % 10) {
   case 1: s += "st"; break;
   case 2: s += "nd"; break;
   case 3: s += "rd"; break;
   default: s += "th"; break;
   }
   return s;
}

std::string FormatDigitalSize(std::uint64_t bytes)
{
   if (bytes < 1000) {
      std::string s;
      AppendUnsigned(s, bytes);
      s += " B";
      return s;
   }
   float x = 0.0f;
   const char* unit = nullptr;
   // Units are powers of 1000, chosen before rounding, so 999999 bytes read 1000 kB.
   if (bytes < 1000000u) {
      x = static_cast<float>(static_cast<double>(bytes) / 1e3);
      unit = " kB";
   } else if (bytes >= 1000000000u) {
      x = static_cast<float>(static_cast<double>(bytes) / 1e9);
      unit = " GB";
   } else {
      x = static_cast<float>(static_cast<double>(bytes) / 1e6);
      unit = " MB";
   }
   // Fewer decimals as the number grows: 1500 bytes give 1.50 kB, 25000000 give 25.0 MB.
   std::string s = FormatFloat(x, x < 10.0f ? 2 : (x < 100.0f ? 1 : 0));
   s += unit;
   return s;
}

std::string FormatLonLat(float radians, char positive, char negative, std::uint32_t degreeCodePoint, AngleFormat format,
                         std::uint8_t degreeWidth)
{
   if (!std::isfinite(radians))
      return std::string(InvalidNumberText);
   const double deg = static_cast<double>(radians) * 180.0 / PiFloat;
   std::string s;
   s.reserve(20);
   // The letter carries the sign, so the digits below come from the magnitude; zero takes the
   // positive letter.
   s.push_back(deg >= 0 ? positive : negative);
   s.push_back(' ');
   const double a = std::fabs(deg);

   if (format == AngleFormat::Degrees) {
      // This form has neither a degree sign nor padding, so degreeCodePoint and degreeWidth have
      // no effect on it.
      s += FormatFloat(static_cast<float>(a), 4);
   } else if (format == AngleFormat::DegreesMinutes) {
      // One degree is 6000 of these units. Rounding the whole angle first keeps the minutes below
      // 60: 12.99995 degrees round to 78000 units, which read 13 degrees 00.00.
      const std::int64_t e = RoundHalfUp(a / 0.00016666666); // hundredths of a minute
      AppendZeroPadded(s, static_cast<std::uint64_t>(e / 6000), degreeWidth);
      utf8::AppendToString(s, degreeCodePoint);
      AppendTwoDigits(s, static_cast<unsigned>((e / 100) % 60));
      s.push_back('.');
      AppendTwoDigits(s, static_cast<unsigned>(e % 100));
      s.push_back('\'');
   } else {
      // The same in seconds, 3600 to a degree: 12.5 degrees are 45000, split into 12, 30 and 00.
      const std::int64_t sec = RoundHalfUp(a / 0.00027777778);
      AppendZeroPadded(s, static_cast<std::uint64_t>(sec / 3600), degreeWidth);
      utf8::AppendToString(s, degreeCodePoint);
      AppendTwoDigits(s, static_cast<unsigned>((sec / 60) % 60));
      s.push_back('\'');
      AppendTwoDigits(s, static_cast<unsigned>(sec % 60));
      s.push_back('"');
   }
   return s;
}

std::string FormatLongitude(float radians, char positive, char negative, std::uint32_t degreeCodePoint,
                            AngleFormat format)
{
   // Three places, since longitudes reach 180 degrees; latitudes end at 90 and take two.
   return FormatLonLat(radians, positive, negative, degreeCodePoint, format, 3);
}

std::string FormatLatitude(float radians, char positive, char negative, std::uint32_t degreeCodePoint,
                           AngleFormat format)
{
   return FormatLonLat(radians, positive, negative, degreeCodePoint, format, 2);
}

} // namespace common

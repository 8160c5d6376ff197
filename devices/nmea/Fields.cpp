/*
 * Splits a sentence into fields without copying and converts them on request. AddField records
 * start and length within m_text, and the getters read through GetField, so a missing field looks
 * like an empty one. Coordinates take a path of their own: BreakCoordinate separates degrees and
 * minutes, and a template turns them into radians in single or double precision.
 */
#include "devices/nmea/Fields.h"

#include "foundation/text/Parse.h"

#include <cctype>
#include <cstdlib>

namespace nmea {

// Closes the field that ends before position end, where the separator stands. For "12,7*", end 2
// gives start 0 and length 2, then end 4 gives start 3 and length 1. Two separators in a row give
// an empty field.
void Fields::AddField(std::uint8_t end) noexcept
{
   if (m_count >= MaxFields || end < m_nextStart) {
      return; // the processor refuses the sentence at its next byte
   }
   m_entries[m_count] = {m_nextStart, static_cast<std::uint8_t>(end - m_nextStart)};
   ++m_count;
   m_nextStart = static_cast<std::uint8_t>(end + 1);
}

void Fields::Reset() noexcept
{
   m_entries.fill({});
   m_count = 0;
   m_nextStart = 0;
}

std::string_view Fields::GetField(int i) const noexcept
{
   if (i < 0 || i >= m_count) {
      return {};
   }
   const Entry& e = m_entries[static_cast<std::size_t>(i)];
   // A view into m_text, valid only while that text is unchanged.
   return {m_text + e.start, e.length};
}

int Fields::GetInt(int i) const noexcept
{
   return common::StrToInt(GetField(i), 0);
}

// Reads the leading digits, so "12.5" gives 12 and an empty field 0. The limit is tested after
// each digit, before the 64-bit sum can overflow; a number above 32 bits gives 0.
unsigned Fields::GetUInt(int i) const noexcept
{
   std::uint64_t value = 0;
   for (const char c : GetField(i)) {
      if (c < '0' || c > '9') {
         break;
      }
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 0xFFFFFFFFu) {
         return 0;
      }
   }
   return static_cast<unsigned>(value);
}

float Fields::GetFloat(int i) const noexcept
{
   return common::StrToFloat(GetField(i));
}

char Fields::GetChar(int i) const noexcept
{
   const std::string_view f = GetField(i);
   return f.empty() ? '\0' : f.front();
}

namespace {

// The coordinate of the field, negated when the hemisphere's letter is the
// negative one.
float Hemisphere(float value, char hemisphere, char negative) noexcept
{
   // Lower-case letters count as well, and a missing letter leaves the value positive. toupper
   // needs the cast, since a negative char is outside its range.
   return std::toupper(static_cast<unsigned char>(hemisphere)) == negative ? -value : value;
}

} // namespace

float Fields::GetLatitude(int field, int hemisphereField) const noexcept
{
   return Hemisphere(GetCoordinateFloat(GetField(field)), GetChar(hemisphereField), 'S');
}

float Fields::GetLongitude(int field, int hemisphereField) const noexcept
{
   return Hemisphere(GetCoordinateFloat(GetField(field)), GetChar(hemisphereField), 'W');
}

void BreakCoordinate(std::string_view text, int& degrees, int& minutes, unsigned& fractionNumerator,
                     unsigned& fractionDenominator) noexcept
{
   int sign = 1;
   int integer = 0;
   int exponent = 0;
   fractionNumerator = 0;
   fractionDenominator = 1;
   common::BreakDecimalNumber(text, sign, integer, fractionNumerator, fractionDenominator, exponent);
   // The sign is dropped here; direction comes from the hemisphere field. 4730 splits into 47
   // degrees and 30 minutes.
   integer = std::abs(integer);
   degrees = integer / 100;
   minutes = integer % 100;
   // Keeps the division in Coordinate defined.
   if (fractionDenominator == 0) {
      fractionDenominator = 1;
   }
}

namespace {

// The same sum in the precision of T (single precision uses pi = 3.1415927).
template <typename T>
T Coordinate(std::string_view text, T pi) noexcept
{
   int degrees = 0;
   int minutes = 0;
   unsigned numerator = 0;
   unsigned denominator = 1;
   BreakCoordinate(text, degrees, minutes, numerator, denominator);
   // For "4730.25" the minutes are 25 / 100 + 30 = 30.25, which makes about 47.504 degrees before
   // the change to radians.
   const T m = static_cast<T>(numerator) / static_cast<T>(denominator) + static_cast<T>(minutes);
   return (m / T(60) + static_cast<T>(degrees)) * pi / T(180);
}

} // namespace

float GetCoordinateFloat(std::string_view text) noexcept
{
   return Coordinate<float>(text, 3.1415927f);
}

// Near 180 degrees neighbouring float values in radians lie about 1.5 m apart on the ground;
// double avoids that step.
double GetCoordinateDouble(std::string_view text) noexcept
{
   return Coordinate<double>(text, 3.141592653589793);
}

} // namespace nmea

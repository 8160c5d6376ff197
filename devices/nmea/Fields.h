#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace nmea {

// One assembled sentence split at its commas, as views into the processor's
// text: valid until the next byte is processed. Field 0 is the address with
// its '$' ("$GPRMC").
class Fields
{
public:
   static constexpr std::size_t MaxFields = 31;

   explicit Fields(const char* text) noexcept : m_text(text) {}

   // Closes the field from the next start up to end (exclusive).
   void AddField(std::uint8_t end) noexcept;
   void Reset() noexcept;

   std::size_t GetCount() const noexcept { return m_count; }
   // Empty beyond the count.
   std::string_view GetField(int i) const noexcept;
   // Leading blanks and a sign allowed; 0 without digits or out of range.
   int GetInt(int i) const noexcept;
   // Leading decimal digits; 0 when the field does not begin with one or
   // the value does not fit in 32 bits.
   unsigned GetUInt(int i) const noexcept;
   float GetFloat(int i) const noexcept;
   // 0 for an empty field.
   char GetChar(int i) const noexcept;
   // Radians; negated for 'S' (latitude) or 'W' (longitude).
   float GetLatitude(int field, int hemisphereField) const noexcept;
   float GetLongitude(int field, int hemisphereField) const noexcept;

private:
   struct Entry
   {
      std::uint8_t start = 0;
      std::uint8_t length = 0;
   };

   const char* m_text;
   std::array<Entry, MaxFields> m_entries{};
   std::uint8_t m_count = 0;
   std::uint8_t m_nextStart = 0;
};

// A coordinate written as degrees and minutes (dddmm.mmmm): degrees, whole
// minutes and the fraction of a minute (numerator / denominator, at most 9
// digits). A sign is ignored.
void BreakCoordinate(std::string_view text, int& degrees, int& minutes, unsigned& fractionNumerator,
                     unsigned& fractionDenominator) noexcept;
// The coordinate in radians.
float GetCoordinateFloat(std::string_view text) noexcept;
double GetCoordinateDouble(std::string_view text) noexcept;

} // namespace nmea

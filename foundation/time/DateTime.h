#pragma once

#include "foundation/time/JulianDay.h"

#include <cstdint>

namespace common {

inline constexpr std::uint32_t MsPerDay = 86400000;

// A date and the milliseconds of that day (0 to 86,400,000). UTC unless it
// was converted with the clock's local conversions.
struct DateTime
{
   JulianDay date;
   std::uint32_t ms = 0;

   // Moves the date and time by a signed number of seconds.
   void AddSecs(float seconds) noexcept;
   // fmod(seconds + offset + 86400, 86400).
   static float DaySecsToLocal(float seconds, float offsetSeconds) noexcept;

   bool operator==(const DateTime&) const = default;
};

} // namespace common

namespace file {

class AbstractFile;

// The record: version 1 (16 bit), milliseconds of day, Julian day (32 bit).
bool Write(AbstractFile& f, const common::DateTime& dt);
// False, and the DateTime unchanged, on a bad version or a short record.
bool Read(AbstractFile& f, common::DateTime& dt);

} // namespace file

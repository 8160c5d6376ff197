#pragma once

#include "foundation/time/DateTime.h"
#include "foundation/time/JulianDay.h"

#include <cstdint>

namespace common {

// A date and time the clock accepts: 2025-01-01 to 2100-01-01 and
// 0 <= seconds < 86400.
bool IsValidClockDate(JulianDay day, float seconds) noexcept;

// The UTC clock of the aircraft model: a reference date and time pinned to a
// monotonic stamp, re-based from GNSS (or another source) by Adjust.
class Clock
{
public:
   // Starts from the given time when it is a valid clock date, else from
   // 2000-01-01 00:00 (and IsValid is false until the first Adjust).
   explicit Clock(const DateTime& start = {});

   // Milliseconds since 00:00 of the reference date (may exceed a day).
   std::int32_t GetInternalMillisecs() const noexcept;
   // How far the given UTC date and time lie ahead of the clock.
   float GetSecsTo(JulianDay day, float seconds) const noexcept;
   // Re-bases the clock on a valid offer when it is the first, or when it
   // differs by more than the tolerance; returns true when it re-based.
   bool Adjust(JulianDay day, float seconds, float toleranceSeconds);

   float GetSecondsUTC() const noexcept;
   JulianDay GetDateUTC() const noexcept;
   DateTime GetDateTimeUTC() const noexcept;
   bool IsValid() const noexcept;

   float GetSecondsLocal() const noexcept;
   JulianDay GetDateLocal() const noexcept;
   float ConvertToLocal(float secondsUTC) const noexcept;
   JulianDay ConvertToLocal(JulianDay day, float secondsUTC) const noexcept;
   DateTime ConvertToLocal(const DateTime& utc) const noexcept;
   // The local time of day that lies the given seconds ahead.
   float ConvertDurationToSecondsLocal(float seconds) const noexcept;

   // Milliseconds added to UTC to get local time (the time-zone setting).
   std::int32_t GetLocalOffsetMs() const noexcept { return m_localOffsetMs; }
   void SetLocalOffsetMs(std::int32_t ms) noexcept { m_localOffsetMs = ms; }
   std::uint32_t GetAdjustCount() const noexcept { return m_adjustCount; }

private:
   // Internal milliseconds without the signed 32-bit limit (the monotonic
   // difference is taken modulo 2^32, so it covers 49.7 days).
   std::int64_t GetInternalMs64() const noexcept;

   JulianDay m_refDate{JulianDay::J2000};
   std::int32_t m_refMs = 0;
   std::uint32_t m_refStamp = 0;
   std::int32_t m_localOffsetMs = 0;
   std::uint32_t m_adjustCount = 0;
};

} // namespace common

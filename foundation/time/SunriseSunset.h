#pragma once

#include "foundation/time/JulianDay.h"

#include <cstdint>

namespace common {

// Sunrise or sunset in UTC seconds of day for a place (radians, east and
// north positive). Where the sun neither rises nor sets that day the result
// is NaN (check with std::isnan).
float GetSunriseOrSunset(float longitude, float latitude, JulianDay day, bool rising) noexcept;
float GetSunrise(float longitude, float latitude, JulianDay day) noexcept;
float GetSunset(float longitude, float latitude, JulianDay day) noexcept;

// Sun times recomputed at most once a minute.
class SunriseSunset
{
public:
   // The first Update computes at once.
   SunriseSunset() noexcept;

   // Recomputes when 60 s of monotonic time have passed since the last time.
   void Update(float longitude, float latitude, JulianDay day) noexcept;

   float GetSunrise() const noexcept { return m_sunrise; }
   float GetSunset() const noexcept { return m_sunset; }
   std::uint32_t GetLastComputationMs() const noexcept { return m_lastMs; }

private:
   std::uint32_t m_lastMs;
   float m_sunset = 0.0f;
   float m_sunrise = 0.0f;
};

} // namespace common

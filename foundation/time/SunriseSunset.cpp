/*
 * Computes sunrise and sunset by a chain of single-precision formulas, from the day of the year
 * through the sun's longitude, right ascension and declination to the hour angle and UTC. One
 * routine serves both events; the flag rising picks the starting hour and the half of the day. The
 * class keeps the last pair of results and repeats the trigonometry once they are a minute old.
 */
#include "foundation/time/SunriseSunset.h"

#include "foundation/time/MonotonicClock.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace common {

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2.0f * Pi;
constexpr float HalfPi = 0.5f * Pi;
constexpr float Deg15 = 0.2617994f;
constexpr float Deg1_916 = 0.03344051f;
constexpr float Deg0_020 = 0.00034906587f;
constexpr float Deg282_634 = 4.932894f;
constexpr float CosZenith = -0.014544018f; // 90 deg 50 min
constexpr std::uint32_t RecomputeMs = 60000;
} // namespace

float GetSunriseOrSunset(float longitude, float latitude, JulianDay day, bool rising) noexcept
{
   const auto n = static_cast<float>(day.GetDayOfYear());
   const float lngHour = longitude / Deg15;
   // Estimates the event's time in days: for sunrise on day 100 at 15 degrees east, 100 + (6 - 1)
   // / 24 = 100.208.
   const float t = n + ((rising ? 6.0f : 18.0f) - lngHour) / 24.0f;
   const float m = (0.9856f * t - 3.289f) * Pi / 180.0f;

   float l = m + Deg1_916 * std::sin(m) + Deg0_020 * std::sin(2.0f * m) + Deg282_634;
   l = (l / TwoPi - std::trunc(l / TwoPi)) * TwoPi;
   if (l < 0.0f) {
      l += TwoPi;
   } else if (l >= TwoPi) {
      l -= TwoPi;
   }

   float ra = std::atan(0.91764f * std::tan(l));
   // atan returns -pi/2 to pi/2, so this moves ra into the quadrant of l. For l = 2.0 it gives
   // -1.108; the quadrant numbers are 1 and -1, and adding pi yields 2.034.
   ra += (std::floor(l / HalfPi) - std::floor(ra / HalfPi)) * HalfPi;
   ra /= Deg15;

   const float sinDec = 0.39782f * std::sin(l);
   const float cosDec = std::cos(std::asin(sinDec));
   const float cosH = (CosZenith - sinDec * std::sin(latitude)) / (cosDec * std::cos(latitude));
   // Written as a negation so that a NaN in cosH leaves here too.
   if (!(cosH >= -1.0f && cosH <= 1.0f)) {
      // Polar day or night: the sun does not cross the horizon.
      return std::numeric_limits<float>::quiet_NaN();
   }
   float h = rising ? TwoPi - std::acos(cosH) : std::acos(cosH);
   h /= Deg15;

   float ut = h + ra - 0.06571f * t - 6.622f - lngHour;
   if (ut < 0.0f) {
      ut += 24.0f;
   } else if (ut > 24.0f) {
      ut -= 24.0f;
   }
   return ut * 3600.0f;
}

float GetSunrise(float longitude, float latitude, JulianDay day) noexcept
{
   return GetSunriseOrSunset(longitude, latitude, day, true);
}

float GetSunset(float longitude, float latitude, JulianDay day) noexcept
{
   return GetSunriseOrSunset(longitude, latitude, day, false);
}

SunriseSunset::SunriseSunset() noexcept : m_lastMs(GetTime() - RecomputeMs) {}

void SunriseSunset::Update(float longitude, float latitude, JulianDay day) noexcept
{
   const std::uint32_t now = GetTime();
   // A new place or day within the minute has to wait; the old results stay.
   if (MsSince(m_lastMs, now) < RecomputeMs) {
      return;
   }
   m_lastMs = now;
   m_sunset = common::GetSunset(longitude, latitude, day);
   m_sunrise = common::GetSunrise(longitude, latitude, day);
}

} // namespace common

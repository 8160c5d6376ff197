#pragma once

#include <array>

namespace vazu::navigation {

// The World Magnetic Model 2025: the main field and its secular variation
// to degree and order 12, and the field vector, declination, inclination
// and total intensity it gives at a place. The model is published as valid
// for five years from its epoch: dates outside [epoch - 1, epoch + 5] take
// the coefficients of the nearest limit.
class GeoMagModel
{
public:
   static constexpr float s_fModelDate = 2025.0f;
   static constexpr int s_iNM = 12;
   static constexpr int s_iNC = 12;
   static constexpr int s_iCount = 169;
   // Schmidt semi-normalised Gauss coefficients in nT (and nT a year), from
   // index 1: for n = 1..12 and m = 0..n, g(n, m) and, for m > 0, h(n, m).
   static const std::array<float, s_iCount> s_afGHM;
   static const std::array<float, s_iCount> s_afGHC;

   // Set to the middle of the model's life.
   GeoMagModel();

   // Decimal year; a date that is not a number is ignored.
   void SetDate(float year);
   float GetDate() const noexcept { return m_date; }
   const std::array<float, s_iCount>& GetCoefficients() const noexcept { return m_gh; }

   // The field at a geodetic latitude and longitude (rad) and an altitude
   // (km) above the WGS-84 ellipsoid; with external set, the three
   // external-field coefficients (nT) are added. Kept for CalcIDH.
   void Evaluate(float latitude, float longitude, float altitude, int external = 0, float ext1 = 0, float ext2 = 0,
                 float ext3 = 0) const;
   // Of the last Evaluate: inclination and declination (rad, NaN where not
   // defined) and the total intensity F (nT), not the horizontal one.
   void CalcIDH(float& inclination, float& declination, float& totalIntensity) const;

   // The last Evaluate: north, east and down (nT), then its place.
   float GetX() const noexcept { return m_x; }
   float GetY() const noexcept { return m_y; }
   float GetZ() const noexcept { return m_z; }

private:
   float m_date = 0;
   std::array<float, s_iCount> m_gh{};
   mutable float m_x = 0;
   mutable float m_y = 0;
   mutable float m_z = 0;
   mutable float m_longitude = 0;
   mutable float m_latitude = 0;
   mutable float m_altitude = 0;
};

} // namespace vazu::navigation

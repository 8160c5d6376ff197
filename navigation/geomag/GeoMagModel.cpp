/*
 * Computes the Earth's magnetic field at a place by summing a spherical harmonic series of degree
 * 12. SetDate blends the epoch table and the yearly change table into one working set of
 * coefficients, which Evaluate reads. Evaluate leaves the north, east and down components in
 * mutable members, and CalcIDH turns those into angles and total intensity, so it must follow the
 * Evaluate it is meant for. Because Evaluate writes members although it is const, threads sharing
 * one object must take turns.
 */
#include "navigation/geomag/GeoMagModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vazu::navigation {

// WMM2025, epoch 2025.0.
const std::array<float, GeoMagModel::s_iCount> GeoMagModel::s_afGHM = {
   0.0f,    -29351.8f, -1410.8f, 4545.4f, -2556.6f, 2951.1f, -3133.6f, 1649.3f, -815.1f, 1361.0f, -2404.1f, -56.6f,
   1243.8f, 237.5f,    453.6f,   -549.5f, 895.0f,   799.5f,  278.6f,   55.7f,   -133.9f, -281.1f, 212.0f,   12.1f,
   -375.6f, -233.2f,   368.9f,   45.4f,   187.2f,   220.2f,  -138.7f,  -122.9f, -142.0f, 43.0f,   20.9f,    106.1f,
   64.4f,   63.8f,     -18.4f,   76.9f,   16.8f,    -115.7f, 48.8f,    -40.9f,  -59.8f,  14.9f,   10.9f,    -60.7f,
   72.7f,   79.5f,     -77.0f,   -48.9f,  -8.8f,    -14.4f,  59.3f,    -1.0f,   15.8f,   23.4f,   2.5f,     -7.4f,
   -11.1f,  -25.1f,    14.2f,    -2.3f,   23.2f,    10.8f,   7.1f,     -17.5f,  -12.6f,  2.0f,    11.4f,    -21.7f,
   -9.7f,   16.9f,     12.7f,    15.0f,   0.7f,     -16.8f,  -5.2f,    0.9f,    3.9f,    4.6f,    7.8f,     -24.8f,
   3.0f,    12.2f,     -0.2f,    8.3f,    -2.5f,    -3.3f,   -13.1f,   -5.2f,   2.4f,    7.2f,    8.6f,     -0.6f,
   -8.7f,   0.8f,      -12.9f,   10.0f,   -1.3f,    -6.4f,   3.3f,     0.2f,    0.0f,    2.0f,    2.4f,     -1.0f,
   5.3f,    -0.6f,     -9.1f,    -0.9f,   0.4f,     1.5f,    -4.2f,    0.9f,    -3.8f,   -2.7f,   0.9f,     -3.9f,
   -9.1f,   2.9f,      -1.5f,    0.0f,    -2.5f,    2.9f,    2.4f,     -0.6f,   -0.6f,   0.2f,    -0.1f,    0.5f,
   -0.6f,   -0.3f,     -0.1f,    -1.2f,   1.1f,     -1.7f,   -1.0f,    -2.9f,   -0.2f,   -1.8f,   2.6f,     -2.3f,
   -2.0f,   -0.2f,     -1.3f,    0.3f,    0.7f,     1.2f,    1.0f,     -1.3f,   -1.4f,   0.6f,    0.0f,     0.6f,
   0.6f,    0.5f,      -0.1f,    -0.1f,   0.8f,     -0.4f,   0.1f,     -0.2f,   -1.0f,   -1.3f,   0.1f,     -0.7f,
   0.2f};

// Yearly change, index for index with s_afGHM. At 2027.5 the first coefficient becomes -29351.8 +
// 12.0 * 2.5 = -29321.8 nT.
const std::array<float, GeoMagModel::s_iCount> GeoMagModel::s_afGHC = {
   0.0f,  12.0f, 9.7f,  -21.5f, -11.6f, -5.2f, -27.7f, -8.0f, -12.1f, -1.3f, -4.2f, 4.0f,  0.4f,  -0.3f, -15.6f, -4.1f,
   -1.6f, -2.4f, -1.1f, -6.0f,  4.1f,   5.6f,  1.6f,   -7.0f, -4.4f,  0.6f,  1.4f,  -0.5f, 0.0f,  2.2f,  0.6f,   0.4f,
   2.2f,  1.7f,  0.9f,  1.9f,   -0.2f,  -0.4f, 0.3f,   0.9f,  -1.6f,  1.2f,  -0.4f, -0.9f, 0.9f,  0.3f,  0.7f,   0.9f,
   0.9f,  0.0f,  -0.1f, 0.6f,   -0.1f,  0.5f,  0.5f,   -0.8f, -0.1f,  0.0f,  -0.8f, -1.0f, -0.8f, 0.6f,  0.8f,   -0.2f,
   -0.1f, 0.2f,  -0.2f, 0.0f,   0.5f,   0.5f,  -0.4f,  -0.1f, 0.4f,   0.3f,  -0.5f, 0.2f,  -0.6f, 0.0f,  0.3f,   0.2f,
   0.2f,  0.0f,  -0.1f, -0.3f,  0.1f,   0.3f,  0.3f,   -0.3f, -0.3f,  0.3f,  0.0f,  0.2f,  0.3f,  -0.1f, -0.1f,  -0.2f,
   0.1f,  0.4f,  -0.1f, 0.1f,   0.1f,   0.0f,  0.0f,   0.1f,  0.0f,   0.1f,  -0.2f, 0.0f,  0.1f,  -0.3f, -0.1f,  0.0f,
   0.1f,  -0.1f, 0.0f,  -0.1f,  -0.1f,  0.0f,  0.2f,   0.0f,  0.0f,   0.0f,  0.0f,  0.0f,  0.0f,  0.1f,  0.0f,   0.0f,
   0.0f,  0.1f,  -0.1f, 0.0f,   0.0f,   0.0f,  0.0f,   0.1f,  -0.1f,  0.0f,  -0.1f, 0.0f,  -0.1f, 0.0f,  -0.1f,  0.0f,
   0.0f,  0.0f,  0.0f,  0.0f,   0.0f,   0.0f,  -0.1f,  0.0f,  0.1f,   0.0f,  0.0f,  0.1f,  0.0f,  0.0f,  0.0f,   0.0f,
   0.0f,  0.0f,  0.0f,  -0.1f,  0.0f,   0.0f,  0.0f,   -0.1f, -0.1f};

namespace {

constexpr double GeoMagA = 6378.137;     // km, WGS-84 semi-major axis
constexpr double GeoMagB = 6356.7523142; // km, semi-minor axis
constexpr double GeoMagRe = 6371.2;      // km, reference radius
constexpr float GeoMagValidYears = 5.0f;

} // namespace

GeoMagModel::GeoMagModel()
{
   // m_date starts at 0, so this call passes the equality test in SetDate and fills the
   // coefficients, which would otherwise stay zero.
   SetDate(2027.5f);
}

void GeoMagModel::SetDate(float year)
{
   if (year == m_date || !std::isfinite(year)) {
      return;
   }
   // The year is kept as given, even when the coefficients below use a limit: after 2040, GetDate
   // returns 2040 while dt is 5.
   m_date = year;
   const float dt = std::clamp(year - s_fModelDate, -1.0f, GeoMagValidYears);
   // Index 0 is a placeholder, so that the series can start at index 1.
   m_gh[0] = 0;
   for (int k = 1; k < s_iCount; ++k) {
      m_gh[k] = s_afGHM[k] + s_afGHC[k] * dt;
   }
}

void GeoMagModel::Evaluate(float latitude, float longitude, float altitude, int external, float ext1, float ext2,
                           float ext3) const
{
   constexpr double Pi = 3.14159265358979323846;
   // fmod keeps the sign of its first argument, so a western longitude such as -0.5 stays negative
   // until a full turn is added, giving about 5.78.
   double lon = std::fmod(static_cast<double>(longitude), 2 * Pi);
   if (lon < 0) {
      lon += 2 * Pi;
   }
   // At a pole the east component is a limit: taken a hair away from it.
   constexpr double PoleGap = 1e-7;
   // The east sum is later divided by the sine of the colatitude, which must not vanish. The clamp
   // also catches a float latitude of half pi, which rounds to slightly more than the double
   // value.
   const double lat = std::clamp(static_cast<double>(latitude), -Pi / 2 + PoleGap, Pi / 2 - PoleGap);
   const double h = altitude;

   // Geodetic to geocentric on the ellipsoid.
   const double a2 = GeoMagA * GeoMagA;
   const double b2 = GeoMagB * GeoMagB;
   const double c2 = a2 - b2;
   const double a4 = a2 * a2;
   const double c4 = a4 - b2 * b2;
   const double slat = std::sin(lat);
   const double clat = std::cos(lat);
   const double slat2 = slat * slat;
   const double clat2 = clat * clat;
   const double q = std::sqrt(a2 - c2 * slat2);
   const double q1 = h * q;
   const double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
   // Cos and sin of the geocentric colatitude; the sine without the
   // cancellation of 1 - cos^2 near the poles.
   const double denominator = std::sqrt(q2 * clat2 + slat2);
   // At zero altitude this gives tan(geocentric latitude) = (b2 / a2) * tan(geodetic latitude).
   const double ct = slat / denominator;
   const double st = std::sqrt(q2) * clat / denominator;
   // Distance from the Earth's centre in km. At zero altitude it comes to GeoMagA on the equator
   // and GeoMagB at a pole.
   const double r = std::sqrt(h * h + 2.0 * q1 + (a4 - c4 * slat2) / (q * q));
   const double d = std::sqrt(a2 * clat2 + b2 * slat2);
   const double ca = (h + d) / r; // cos and sin of geodetic minus geocentric latitude
   // Zero on the equator, where both latitudes agree; at 45 degrees and zero altitude it is about
   // 0.00336, or 0.19 degrees.
   const double sa = c2 * clat * slat / (r * d);

   // Schmidt semi-normalised Legendre functions and their derivatives by
   // colatitude, degree by degree.
   std::array<std::array<double, s_iNM + 1>, s_iNM + 1> p{};
   std::array<std::array<double, s_iNM + 1>, s_iNM + 1> dp{};
   // Seed of both recurrences; its derivative is the zero that dp was initialised with.
   p[0][0] = 1;
   const double ratio = GeoMagRe / r;
   double radial = ratio * ratio; // (re/r)^(n+2) after the first step
   double bn = 0;                 // north, east, down in the geocentric frame
   double be = 0;
   double bd = 0;
   // Runs through m_gh in table order. Degree n takes 2n + 1 entries, so n = 1 reads 1 to 3 and n
   // = 2 reads 4 to 8; after degree 12 it stands at 169, the size of the array.
   int k = 1;
   for (int n = 1; n <= s_iNM; ++n) {
      radial *= ratio;
      for (int m = 0; m <= n; ++m) {
         if (n == m) {
            // The Schmidt normalisation makes the first step an exception: the general formula
            // would give sqrt(1/2) for n = 1. For n = 2 the factor is sqrt(3/4).
            const double f = n == 1 ? 1.0 : std::sqrt((2.0 * n - 1) / (2.0 * n));
            p[n][n] = f * st * p[n - 1][n - 1];
            dp[n][n] = f * (ct * p[n - 1][n - 1] + st * dp[n - 1][n - 1]);
         } else {
            const double f = std::sqrt(static_cast<double>((n + m) * (n - m)));
            // The test keeps n - 2 from becoming a negative index at n = 1. For n = 2, m = 0 the
            // factors are f = 2 and e = 1, which gives p = (3 * ct * ct - 1) / 2.
            const double e = n - 2 >= m ? std::sqrt(static_cast<double>((n - 1 + m) * (n - 1 - m))) : 0.0;
            const double p2 = n - 2 >= m ? p[n - 2][m] : 0.0;
            const double dp2 = n - 2 >= m ? dp[n - 2][m] : 0.0;
            p[n][m] = ((2.0 * n - 1) * ct * p[n - 1][m] - e * p2) / f;
            dp[n][m] = ((2.0 * n - 1) * (ct * dp[n - 1][m] - st * p[n - 1][m]) - e * dp2) / f;
         }
         const double g = m_gh[k++];
         // No h is stored for m = 0, so k must not advance there, or every later coefficient would
         // be misread.
         const double hh = m > 0 ? m_gh[k++] : 0.0;
         const double cm = std::cos(m * lon);
         const double sm = std::sin(m * lon);
         const double t1 = g * cm + hh * sm;
         // Comes from the derivative of t1 by longitude, which is -m * t2; hence the factor m in
         // the east sum.
         const double t2 = g * sm - hh * cm;
         bn += radial * t1 * dp[n][m];
         be += radial * m * t2 * p[n][m];
         bd -= radial * (n + 1) * t1 * p[n][m];
      }
   }
   // Done once after the loop and before the external terms, which must not be divided.
   be /= st;
   if (external != 0) {
      const double aa = ext2 * std::cos(lon) + ext3 * std::sin(lon);
      bn = bn - ext1 * ct + aa * st;
      be = be + ext2 * std::sin(lon) - ext3 * std::cos(lon);
      bd = bd + ext1 * st + aa * ct;
   }
   // Back to the geodetic frame.
   m_x = static_cast<float>(bn * ca + bd * sa);
   // The two frames share the east axis, so the rotation leaves this component as it is.
   m_y = static_cast<float>(be);
   m_z = static_cast<float>(bd * ca - bn * sa);
   // The place is stored as the caller gave it, not as wrapped and clamped above.
   m_longitude = longitude;
   m_latitude = latitude;
   m_altitude = altitude;
}

void GeoMagModel::CalcIDH(float& inclination, float& declination, float& totalIntensity) const
{
   constexpr float Tiny = 1e-4f; // nT
   const float nan = std::numeric_limits<float>::quiet_NaN();
   const float h = std::sqrt(m_x * m_x + m_y * m_y);
   const float f = std::sqrt(h * h + m_z * m_z);
   totalIntensity = f;
   // Also the case before the first Evaluate, when the components are still zero.
   if (f < Tiny) {
      inclination = nan;
      declination = nan;
      return;
   }
   // h is never negative, so the result stays within a quarter turn either way, positive where the
   // field points down.
   inclination = std::atan2(m_z, h);
   if (h < Tiny) {
      declination = nan;
   } else if (h + m_x < Tiny) {
      // The field points due south, where both arguments of the half-angle form below would vanish
      // and atan2 would give 0, which is north.
      declination = 3.1415927f;
   } else {
      // Half-angle form of atan2(m_y, m_x). With both components 1, h is 1.414, atan2(1, 2.414) is
      // 0.393, and doubled it is 0.785, a declination of 45 degrees east.
      declination = 2.0f * std::atan2(m_y, h + m_x);
   }
}

} // namespace vazu::navigation

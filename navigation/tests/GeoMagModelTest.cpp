#include "navigation/geomag/GeoMagModel.h"

#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vazu::navigation::GeoMagModel;

constexpr double GmPi = 3.14159265358979323846;

TEST(GeoMagModelTest, CoefficientsFollowTheDateFromTheEpoch)
{
   // The first published WMM2025 values, indexed from 1.
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHM[0], 0.0f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHM[1], -29351.8f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHM[2], -1410.8f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHM[3], 4545.4f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHC[1], 12.0f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHC[2], 9.7f);
   EXPECT_FLOAT_EQ(GeoMagModel::s_afGHC[3], -21.5f);
   EXPECT_EQ(std::lround(GeoMagModel::s_fModelDate), 2025);

   GeoMagModel model;
   EXPECT_FLOAT_EQ(model.GetDate(), 2027.5f);
   EXPECT_FLOAT_EQ(model.GetCoefficients()[1], -29351.8f + 2.5f * 12.0f);
   struct DateCase
   {
      float year;
      float offset; // years from the epoch the coefficients stand at
   };
   for (const DateCase c : {DateCase{2025.0f, 0}, {2029.25f, 4.25f}, {2023.0f, -1}, {2040.0f, 5}, {2030.0f, 5}}) {
      model.SetDate(c.year);
      EXPECT_FLOAT_EQ(model.GetDate(), c.year);
      for (int k = 1; k < GeoMagModel::s_iCount; ++k) {
         ASSERT_FLOAT_EQ(model.GetCoefficients()[k], GeoMagModel::s_afGHM[k] + GeoMagModel::s_afGHC[k] * c.offset)
            << c.year << " " << k;
      }
   }
   model.SetDate(std::nanf(""));
   EXPECT_FLOAT_EQ(model.GetDate(), 2030.0f); // not a date: kept
}

// The field as minus the gradient of the potential, by central differences
// over the Schmidt semi-normalised functions of the standard library, on a
// geocentric radius from earth-centred coordinates: a second way to the
// same vector.
struct GmReference
{
   const std::array<float, GeoMagModel::s_iCount>& gh;

   double Potential(double r, double theta, double lambda) const
   {
      constexpr double Re = 6371.2;
      double v = 0;
      int k = 1;
      for (int n = 1; n <= GeoMagModel::s_iNM; ++n) {
         for (int m = 0; m <= n; ++m) {
            const double g = gh[k++];
            const double h = m > 0 ? gh[k++] : 0.0;
            double norm = 1;
            if (m > 0) {
               norm = std::sqrt(2.0 * std::tgamma(n - m + 1) / std::tgamma(n + m + 1));
            }
            const double p = norm * std::assoc_legendre(n, m, std::cos(theta));
            v += Re * std::pow(Re / r, n + 1) * (g * std::cos(m * lambda) + h * std::sin(m * lambda)) * p;
         }
      }
      return v;
   }

   // North, east and down on the ellipsoid.
   std::array<double, 3> Field(double lat, double lon, double alt) const
   {
      constexpr double A = 6378.137;
      constexpr double B = 6356.7523142;
      const double n = A * A / std::sqrt(A * A * std::cos(lat) * std::cos(lat) + B * B * std::sin(lat) * std::sin(lat));
      const double x = (n + alt) * std::cos(lat);
      const double z = (B * B / (A * A) * n + alt) * std::sin(lat);
      const double r = std::hypot(x, z);
      const double latc = std::atan2(z, x);
      const double theta = GmPi / 2 - latc;
      constexpr double dr = 1e-3;
      constexpr double da = 1e-6;
      const double br = -(Potential(r + dr, theta, lon) - Potential(r - dr, theta, lon)) / (2 * dr);
      const double bt = -(Potential(r, theta + da, lon) - Potential(r, theta - da, lon)) / (2 * da) / r;
      const double bp = -(Potential(r, theta, lon + da) - Potential(r, theta, lon - da)) / (2 * da)
                      / (r * std::sin(theta));
      const double north = -bt;
      const double down = -br;
      const double psi = lat - latc;
      return {north * std::cos(psi) + down * std::sin(psi), bp, -north * std::sin(psi) + down * std::cos(psi)};
   }
};

TEST(GeoMagModelTest, FieldAgreesWithTheGradientOfThePotential)
{
   std::mt19937 random(2025);
   std::uniform_real_distribution<double> latitudes(-89.0, 89.0);
   std::uniform_real_distribution<double> longitudes(-180.0, 360.0); // wrapped by the model
   std::uniform_real_distribution<double> altitudes(-1.0, 100.0);
   std::uniform_real_distribution<double> years(2025.0, 2030.0);
   GeoMagModel model;
   double worstDeclination = 0;
   for (int i = 0; i < 1000; ++i) {
      model.SetDate(static_cast<float>(years(random)));
      const auto lat = static_cast<float>(latitudes(random) * GmPi / 180);
      const auto lon = static_cast<float>(longitudes(random) * GmPi / 180);
      const auto alt = static_cast<float>(altitudes(random));
      model.Evaluate(lat, lon, alt);
      const GmReference reference{model.GetCoefficients()};
      const std::array<double, 3> b = reference.Field(lat, lon, alt);
      ASSERT_NEAR(model.GetX(), b[0], 0.5) << i;
      ASSERT_NEAR(model.GetY(), b[1], 0.5) << i;
      ASSERT_NEAR(model.GetZ(), b[2], 0.5) << i;

      float inclination = 0;
      float declination = 0;
      float total = 0;
      model.CalcIDH(inclination, declination, total);
      const double h = std::hypot(b[0], b[1]);
      EXPECT_NEAR(total, std::hypot(h, b[2]), 0.5) << i; // the total intensity, not the horizontal one
      EXPECT_NEAR(inclination, std::atan2(b[2], h), 1e-5) << i;
      worstDeclination = std::max(worstDeclination,
                                  std::fabs(std::remainder(declination - std::atan2(b[1], b[0]), 2 * GmPi)));
   }
   EXPECT_LT(worstDeclination * 180 / GmPi, 0.01);
}

TEST(GeoMagModelTest, TheFieldLooksLikeTheEarths)
{
   GeoMagModel model;
   model.SetDate(2026.0f);
   std::mt19937 random(7);
   std::uniform_real_distribution<float> latitudes(-1.5f, 1.5f);
   std::uniform_real_distribution<float> longitudes(0.0f, 6.28f);
   for (int i = 0; i < 200; ++i) {
      model.Evaluate(latitudes(random), longitudes(random), 0.0f);
      float inclination = 0;
      float declination = 0;
      float total = 0;
      model.CalcIDH(inclination, declination, total);
      // The surface field lies between about 22,000 and 67,000 nT.
      EXPECT_GT(total, 20000.0f);
      EXPECT_LT(total, 68000.0f);
      EXPECT_LE(std::fabs(declination), 3.1415927f);
   }
   // Near the poles the field points steeply down in the north, up in the south.
   float inclination = 0;
   float declination = 0;
   float total = 0;
   model.Evaluate(1.5707964f, 0.0f, 0.0f); // the pole itself
   model.CalcIDH(inclination, declination, total);
   EXPECT_GT(inclination * 180 / 3.1415927f, 80.0f);
   EXPECT_TRUE(std::isfinite(declination));
   model.Evaluate(-1.4f, 2.0f, 0.0f);
   model.CalcIDH(inclination, declination, total);
   EXPECT_LT(inclination * 180 / 3.1415927f, -60.0f);
   // At the equator the dipole's field runs north.
   model.Evaluate(0.0f, 1.7f, 0.0f);
   EXPECT_GT(model.GetX(), 25000.0f);
}

// The npm package "magvar" computes the same published model on its own:
// declination, inclination and total intensity at random places and dates
// of the model's life, through a small node script of ours. .ci/run puts
// the package below the build tree; without node or the package the test
// is skipped.
TEST(GeoMagModelTest, AgreesWithTheMagvarPackage)
{
   const std::filesystem::path modules = std::filesystem::path(TARVO_BINARY_DIR) / "node-peers" / "node_modules";
   if (!peer::Available(QStringLiteral("node"))) {
      GTEST_SKIP() << "node is not installed: the comparison with the magvar package is skipped";
   }
   if (!std::filesystem::exists(modules / "magvar" / "package.json")) {
      GTEST_SKIP() << "the npm package magvar is not in " << modules.string()
                   << " (.ci/run installs it there with npm): the comparison is skipped";
   }
   struct GmPlace
   {
      float year;
      float latitude; // rad
      float longitude;
      float altitude; // km
   };
   std::mt19937 random(39);
   std::uniform_real_distribution<double> years(2025.0, 2030.0);
   std::uniform_real_distribution<double> sines(-0.999, 0.999); // even over the sphere
   std::uniform_real_distribution<double> longitudes(-GmPi, GmPi);
   std::uniform_real_distribution<double> altitudes(0.0, 10.0);
   std::vector<GmPlace> places;
   std::ostringstream input;
   input.precision(10);
   for (int i = 0; i < 1000; ++i) {
      const GmPlace p{static_cast<float>(years(random)), static_cast<float>(std::asin(sines(random))),
                      static_cast<float>(longitudes(random)), static_cast<float>(altitudes(random))};
      places.push_back(p);
      // The peer gets the very values the model gets.
      input << double(p.year) << ' ' << double(p.latitude) * 180 / GmPi << ' ' << double(p.longitude) * 180 / GmPi
            << ' ' << double(p.altitude) << '\n';
   }
   const std::optional<QByteArray> output = peer::Run(
      QStringLiteral("node"),
      {QString::fromStdString(std::string(TARVO_SOURCE_DIR) + "/navigation/tests/data/magvar_peer.js"),
       QString::fromStdString(modules.string())},
      QByteArray::fromStdString(input.str()));
   ASSERT_TRUE(output.has_value()) << "the node script failed";
   std::istringstream lines(output->toStdString());
   GeoMagModel model;
   // The worst difference of each output and where it was.
   double worst[3] = {0, 0, 0};
   std::size_t worstAt[3] = {0, 0, 0};
   for (std::size_t i = 0; i < places.size(); ++i) {
      double peerDeclination = 0;
      double peerInclination = 0;
      double peerTotal = 0;
      ASSERT_TRUE(lines >> peerDeclination >> peerInclination >> peerTotal) << "line " << i;
      const GmPlace& p = places[i];
      model.SetDate(p.year);
      model.Evaluate(p.latitude, p.longitude, p.altitude);
      float inclination = 0;
      float declination = 0;
      float total = 0;
      model.CalcIDH(inclination, declination, total);
      const double differences[3] = {std::fabs(std::remainder(declination * 180 / GmPi - peerDeclination, 360.0)),
                                     std::fabs(inclination * 180 / GmPi - peerInclination),
                                     std::fabs(total - peerTotal)};
      for (int k = 0; k < 3; ++k) {
         if (!std::isnan(worst[k]) && !(differences[k] <= worst[k])) { // a NaN is the worst
            worst[k] = differences[k];
            worstAt[k] = i;
         }
      }
   }
   // The peer rounds angles to 0.01 degrees and intensities to 0.1 nT.
   const auto where = [&places](std::size_t i) {
      return std::to_string(places[i].year) + " at " + std::to_string(places[i].latitude * 180 / GmPi) + ", "
           + std::to_string(places[i].longitude * 180 / GmPi);
   };
   EXPECT_LE(worst[0], 0.01) << "declination (degrees), " << where(worstAt[0]);
   EXPECT_LE(worst[1], 0.01) << "inclination (degrees), " << where(worstAt[1]);
   EXPECT_LE(worst[2], 0.1) << "total intensity (nT), " << where(worstAt[2]);
}

} // namespace

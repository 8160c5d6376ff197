// The sky plot: its geometry, freshness and bars, read back from the
// widget's own drawing.

#include "dialogs/service/DialogConstellation.h"
#include "ui/tests/support/WidgetApp.h"

#include <QImage>

#include <cstdlib>
#include <map>

#include <gtest/gtest.h>

namespace {

using dialog::WidgetConstellation;

constexpr QRgb Gps = 0x32CD32;

// Renders the widget off screen from a hand-made sky and lets the tests read single pixels back.
// Their coordinates hold only for the 430 x 490 size set in Draw.
class Constellation : public uitest::UiTest
{
protected:
   // A GPS constellation received at receivedMs, seen at 100000 ms.
   WidgetConstellation::Sky GpsSky(std::uint32_t ageMs, std::initializer_list<nmea::SatellitePosition> satellites)
   {
      WidgetConstellation::Sky sky;
      sky.nowMs = 100000;
      auto& entry = sky.systems[static_cast<std::size_t>(nmea::IdGNSS::GPS)];
      // An age of 9999 gives 90001, just fresh; 10000 gives 90000, stale.
      entry.ms = sky.nowMs - ageMs;
      std::size_t i = 0;
      for (nmea::SatellitePosition s : satellites) {
         entry.constellation.satellites[i++] = s;
      }
      entry.constellation.count = static_cast<std::uint8_t>(i);
      // Galileo and GLONASS long stale.
      sky.systems[1].ms = sky.systems[2].ms = sky.nowMs - 60000;
      return sky;
   }
   static nmea::SatellitePosition Used(unsigned id, unsigned elevation, unsigned azimuth, unsigned snr)
   {
      nmea::SatellitePosition s = nmea::SatellitePosition::Make(id, elevation, azimuth, snr);
      // An unused satellite would be drawn grey and its marks would not match Gps.
      s.SetUsed();
      return s;
   }
   QImage Draw(const WidgetConstellation::Sky& sky)
   {
      // The source holds its own copy of the sky, so every paint of this widget sees the same
      // data.
      WidgetConstellation widget([sky] { return sky; });
      widget.resize(430, 490);
      QImage image = widget.grab().toImage();
      // Optional: with the variable set, the picture is also written there, and the last Draw
      // wins.
      if (const char* out = std::getenv("CONSTELLATION_IMAGE")) {
         image.save(QString::fromLocal8Bit(out));
      }
      return image;
   }
   static bool Near(QRgb a, QRgb b)
   {
      // Antialiasing shifts colours at edges, so each channel may differ by up to 7; alpha is not
      // compared.
      return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8
          && std::abs(qBlue(a) - qBlue(b)) < 8;
   }
};

TEST_F(Constellation, GeometryOfTheMinimumWidth)
{
   // 0.35 * 430 = 150.5 rounds to 151, 0.03 * 430 = 12.9 to 13.
   EXPECT_EQ(WidgetConstellation::PlotRadius(430), 151);
   EXPECT_EQ(WidgetConstellation::MarkerSize(430), 13);
   struct Case
   {
      unsigned elevation;
      unsigned azimuth;
      QPoint at;
   };
   // At elevation 90 the azimuth does not matter. 151 * 45 / 90 is cut to 75, not rounded to 76.
   for (const Case& c : {Case{90, 0, {0, 0}}, Case{90, 200, {0, 0}}, Case{0, 90, {151, 0}}, Case{0, 180, {0, 151}},
                         Case{0, 270, {-151, 0}}, Case{45, 0, {0, -75}}}) {
      EXPECT_EQ(WidgetConstellation::Place(151, c.elevation, c.azimuth), c.at) << c.elevation << " " << c.azimuth;
   }
   // The limit itself is stale: the ages here are 9999 and 10000.
   EXPECT_TRUE(WidgetConstellation::IsFresh(19999, 10000));
   EXPECT_FALSE(WidgetConstellation::IsFresh(20000, 10000));
   EXPECT_EQ(WidgetConstellation::BarHeight(100, 50), 100);
   EXPECT_EQ(WidgetConstellation::BarHeight(100, 99), 100);
   EXPECT_EQ(WidgetConstellation::BarHeight(100, 25), 50);
   EXPECT_EQ(WidgetConstellation::BarHeight(100, 0), 0);
   for (const auto& [fix, text] : {std::pair{0u, "Error"}, std::pair{1u, "Error"}, std::pair{2u, "2D fix"},
                                   std::pair{3u, "3D fix"}, std::pair{4u, "3D+SBAS"}, std::pair{7u, "3D+SBAS"}}) {
      EXPECT_STREQ(WidgetConstellation::FixText(fix), text) << fix;
   }
}

TEST_F(Constellation, SatellitesArePlottedNorthUpEastRight)
{
   // The plot centre is (215, 176); radius 151.
   const QImage image = Draw(GpsSky(9999, {Used(5, 90, 0, 40), Used(7, 0, 90, 40)}));
   EXPECT_TRUE(Near(image.pixel(215, 176), Gps));
   EXPECT_TRUE(Near(image.pixel(215 + 151, 176), Gps));
   // 10 s old: the system is gone, and with it the plot's satellites.
   const QImage stale = Draw(GpsSky(10000, {Used(5, 90, 0, 40)}));
   EXPECT_FALSE(Near(stale.pixel(215, 176), Gps));
}

TEST_F(Constellation, BarsFillWithTheSignal)
{
   // Two satellites in the right third; the first full, the second half.
   const QImage image = Draw(GpsSky(0, {Used(1, 0, 0, 50), Used(2, 0, 0, 25)}));
   // Green rows of the two bars, counted down the right third.
   std::map<int, int> height; // x of a bar -> its green pixels
   // The scan starts at the left of the GPS column, 284, and at the position row, 362. Elevation
   // and azimuth are both 0 here, so no marker is plotted and the green in this area comes from
   // the bars.
   for (int x = 2 * 143 - 2; x < 430; ++x) {
      for (int y = 2 * 151 + 60; y < 490; ++y) {
         if (Near(image.pixel(x, y), Gps)) {
            ++height[x];
         }
      }
   }
   int full = 0;
   for (const auto& [x, n] : height) {
      full = std::max(full, n);
   }
   int half = 0;
   for (const auto& [x, n] : height) {
      // Columns under three quarters of the full height belong to the half bar; taking their
      // maximum passes over blurred edges.
      if (n < full * 3 / 4) {
         half = std::max(half, n);
      }
   }
   // Without green pixels full and half would both be 0 and the comparison below would hold.
   ASSERT_GT(full, 10);
   EXPECT_NEAR(half, full / 2.0, 1.5);
}

TEST_F(Constellation, NotThePrimarySourceShowsOnlyItsNotice)
{
   WidgetConstellation::Sky sky = GpsSky(0, {Used(5, 90, 0, 40)});
   sky.primary = false;
   const QImage image = Draw(sky);
   EXPECT_FALSE(Near(image.pixel(215, 176), Gps));
   // No grid: the outer circle's top is not drawn.
   EXPECT_FALSE(Near(image.pixel(215, 25), 0xD2691E));
   // The counter-check: a fresh system without satellites still gets the grid, whose outer circle
   // tops out at 176 - 151 = 25.
   EXPECT_TRUE(Near(Draw(GpsSky(0, {})).pixel(215, 25), 0xD2691E));
}

TEST_F(Constellation, OkAndCancelClose)
{
   dialog::DialogConstellation dialog({});
   EXPECT_EQ(dialog.GetWidget()->GetTimer()->interval(), WidgetConstellation::RepaintMs);
   EXPECT_TRUE(dialog.GetWidget()->GetTimer()->isActive());
   EXPECT_FALSE(dialog.HandleKnob(true));
   EXPECT_TRUE(dialog.HandleOk());
   EXPECT_EQ(dialog.result(), QDialog::Rejected);
   EXPECT_TRUE(dialog.HandleCancel());
}

} // namespace

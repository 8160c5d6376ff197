/*
 * Checks the static helpers of Commons against fixed numbers: scale and rounding, colours and font
 * heights, symbol outlines, and what the paint calls leave on an image. SetScreenSize writes
 * process-wide state, so each case that changes the size puts 800 x 600 back for those that expect
 * scale 1. The painting cases draw on a transparent image, end the painter and only then look at
 * pixels, both where ink must be and where it must not.
 */
#include "panel/Commons.h"
#include "panel/tests/support/WindowApp.h"
#include "ui/tests/support/WidgetApp.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr float Pi = 3.1415927f;

// Text measuring needs an application: the program's, which its window
// tests need on the X server (whichever test comes first makes it), or an
// offscreen one without an X server.
void EnsureApplication()
{
   // A process can hold one Qt application object, so the window tests' kind has to get its turn
   // first.
   paneltest::StartWindowApp("commonstest");
   uitest::EnsureApplication();
}

// Inside its cases a bare Screen means this fixture, which is why they write panel::Screen for the
// display code.
class Screen : public testing::Test
{
protected:
   // Without this the 1280 x 800 case would leave its scale behind, and a font height expected as
   // 11 would come out as 15.
   void TearDown() override { panel::Commons::SetScreenSize(QSize(800, 600)); }
};

TEST_F(Screen, CodeAndScaleOfEachDisplay)
{
   struct Case
   {
      QSize size;
      panel::Screen code;
      float scale;
   };
   // In each row the scale is the shorter side over 600: 768 / 600 = 1.28, 480 / 600 = 0.8, and
   // 600 x 1024 stays at 1. A size without a code of its own reads Other but is still scaled.
   const Case cases[] = {
      {{1024, 600}, panel::Screen::Landscape1024x600, 1.0f},
      {{600, 1024}, panel::Screen::Portrait600x1024, 1.0f},
      {{800, 600}, panel::Screen::Screen800x600, 1.0f},
      {{1280, 800}, panel::Screen::Screen1280x800, 1.3333334f},
      {{1024, 768}, panel::Screen::Other, 1.28f},
      {{800, 480}, panel::Screen::Other, 0.8f},
      {{1280, 720}, panel::Screen::Other, 1.2f},
   };
   for (const Case& c : cases) {
      panel::Commons::SetScreenSize(c.size);
      EXPECT_EQ(panel::Commons::s_eScreen, c.code) << c.size.width() << "x" << c.size.height();
      EXPECT_FLOAT_EQ(panel::Commons::s_fScale, c.scale) << c.size.width() << "x" << c.size.height();
   }
}

TEST_F(Screen, PixelsAndFontHeightsAt1280x800)
{
   panel::Commons::SetScreenSize(QSize(1280, 800));
   EXPECT_EQ(panel::Commons::GetPixel(3), 4);
   EXPECT_EQ(panel::Commons::GetPixel(-3), -4);
   EXPECT_EQ(panel::Commons::GetPixel(0), 0);
   EXPECT_EQ(panel::Commons::GetPixel(600), 800);
   EXPECT_FLOAT_EQ(panel::Commons::GetPixel(3.0f), 4.0000002f);
   // The heights at scale 1 are 29 and 11; times 1.3333 they are 38.67 and 14.67, rounded to 39
   // and 15.
   EXPECT_EQ(panel::Commons::GetFontHeight(panel::FontSize::Huge), 39);
   EXPECT_EQ(panel::Commons::GetFontHeight(panel::FontSize::Tiny), 15);
   EXPECT_EQ(panel::Commons::GetPixel(QSize(30, 45)), QSize(40, 60));
   // An invalid size never becomes a negative one.
   EXPECT_EQ(panel::Commons::GetPixel(QSize(-1, -1)), QSize(0, 0));
   // Each side is clamped by itself: the width of -30 becomes 0 while 8 still scales to 10.67, so
   // 11.
   EXPECT_EQ(panel::Commons::GetPixel(QSize(-30, 8)), QSize(0, 11));
   EXPECT_EQ(panel::Commons::GetFontPixel(22).pixelSize(), 29);
   EXPECT_EQ(panel::Commons::GetFont(panel::FontSize::Huge).family(), QStringLiteral("Orvelant"));
   EXPECT_EQ(panel::Commons::GetFont(panel::FontSize::Huge).weight(), 57);
}

TEST(Commons, NegativeHalvesRoundAsThePanelsExpect)
{
   // x < 0: trunc(x - 1) + trunc(x - trunc(x - 1) + 0.5): -2.5 gives -2.
   panel::Commons::SetScreenSize(QSize(1600, 1200)); // scale 2
   // Written directly, past SetScreenSize, because a scale of 0.5 turns odd inputs into exact
   // halves.
   panel::Commons::s_fScale = 0.5f;
   // Halves go up towards positive infinity for both signs. For -7 the value is -3.5: trunc(-4.5)
   // = -4, then trunc(-3.5 + 4 + 0.5) = 1, together -3. For 5 the value 2.5 gives 3.
   EXPECT_EQ(panel::Commons::GetPixel(-5), -2);
   EXPECT_EQ(panel::Commons::GetPixel(5), 3);
   EXPECT_EQ(panel::Commons::GetPixel(-7), -3);
   panel::Commons::SetScreenSize(QSize(800, 600));
}

TEST(Commons, ColourTables)
{
   EXPECT_EQ(panel::Commons::GetColor(parameter::Color::Yellow), QColor(0xff, 0xdc, 0x1e));
   EXPECT_EQ(panel::Commons::GetColorString(parameter::Color::Green), QStringLiteral("Green"));
   // The panel's yellow and the band yellow come from separate tables and differ only in blue,
   // 0x0a against 0x1e, so one can't replace the other.
   EXPECT_EQ(panel::GetStdColor(panel::Color::Yellow), QColor(0xff, 0xdc, 0x0a));
   EXPECT_EQ(panel::GetStdColor(panel::Color::Dim), QColor(0x0a, 0x0a, 0x0a, 160));
   EXPECT_EQ(panel::GetStdColor(panel::Color::RedShade).alpha(), 50);
   // A colour byte from a damaged record stays inside the table.
   EXPECT_EQ(panel::Commons::GetColorString(static_cast<parameter::Color>(200)), QStringLiteral("Empty"));
}

// Every entry of the panel palette and of the band colours with its name.
TEST(Commons, EveryPaletteAndBandColour)
{
   // The index is the enum's numeric value, so reordering either side fails here. The fourth
   // number is the alpha, which the translucent shades depend on.
   const std::array<QColor, 18> palette = {
      QColor(0xfa, 0x1e, 0x1e, 255), QColor(0xff, 0xdc, 0x0a, 255), QColor(0x32, 0xb4, 0x1e, 255),
      QColor(0x00, 0x28, 0xdc, 255), QColor(0xfa, 0xfa, 0xfa, 255), QColor(0x14, 0xd2, 0xd2, 255),
      QColor(0xfa, 0x96, 0x0a, 255), QColor(0x00, 0x00, 0x00, 180), QColor(0x50, 0x50, 0x50, 150),
      QColor(0x00, 0x00, 0x00, 220), QColor(0xfa, 0x1e, 0x1e, 50),  QColor(0x00, 0x00, 0x00, 255),
      QColor(0x14, 0x14, 0x14, 255), QColor(0xc8, 0xc8, 0xc8, 255), QColor(0x80, 0x80, 0x80, 255),
      QColor(0x40, 0x40, 0x40, 255), QColor(0xe6, 0xdc, 0xd2, 255), QColor(0x0a, 0x0a, 0x0a, 160),
   };
   for (std::size_t i = 0; i < palette.size(); ++i) {
      EXPECT_EQ(panel::GetStdColor(static_cast<panel::Color>(i)), palette[i]) << i;
   }
   const std::array<std::pair<QColor, const char*>, 6> bands = {{
      {QColor(0xd2, 0xd2, 0xd2), "Empty"},
      {QColor(0xfa, 0x1e, 0x1e), "Red"},
      {QColor(0xff, 0xdc, 0x1e), "Yellow"},
      {QColor(0x32, 0xb4, 0x1e), "Green"},
      {QColor(0x00, 0x28, 0xdc), "Blue"},
      {QColor(0xfa, 0xfa, 0xfa), "White"},
   }};
   for (std::size_t i = 0; i < bands.size(); ++i) {
      const auto c = static_cast<parameter::Color>(i);
      EXPECT_EQ(panel::Commons::GetColor(c), bands[i].first) << i;
      EXPECT_EQ(panel::Commons::GetColorString(c).toStdString(), bands[i].second) << i;
   }
   // Holds at scale 1 only. The order is that of the enum and not of size: 12, 16 and 12 follow
   // the largest, 29.
   const std::array<int, 9> heights = {11, 14, 17, 19, 23, 29, 12, 16, 12};
   for (std::size_t i = 0; i < heights.size(); ++i) {
      EXPECT_EQ(panel::Commons::GetFontHeight(static_cast<panel::FontSize>(i)), heights[i]) << i;
   }
}

TEST(Commons, SymbolOutlines)
{
   const QVector<QPoint> plane = panel::Commons::MakeAirplanePolygon(100);
   // Stops the case on a wrong size, since the indexes below would run past a shorter polygon.
   ASSERT_EQ(plane.size(), 16);
   EXPECT_EQ(plane[0], QPoint(0, 33));
   EXPECT_EQ(plane[3], QPoint(36, -4));
   EXPECT_EQ(plane[5], QPoint(3, -26));
   // Points 7 and 8 mirror each other about x = 0, and the last point repeats the first, so the
   // outline is closed.
   EXPECT_EQ(plane[7], QPoint(12, -33));
   EXPECT_EQ(plane[8], QPoint(-12, -33));
   EXPECT_EQ(plane[15], QPoint(0, 33));

   EXPECT_EQ(panel::Commons::MakeAzimuthRightHalfBug(4, 10), (QVector<QPointF>{{0, 0}, {0, 10}, {4, 6}, {4, 0}}));
   const QVector<QPointF> arrow = panel::Commons::MakeArrow(QSizeF(40, 20), 6);
   // The tip is at half the height, (40, 10), and the head starts 10 back from it, at x = 30. The
   // shaft of 6 is centred on y = 10 and so runs from 7 to 13.
   EXPECT_EQ(arrow, (QVector<QPointF>{{40, 10}, {30, 0}, {30, 7}, {0, 7}, {0, 13}, {30, 13}, {30, 20}}));
}

// Painted on a transparent image, then looked at pixel by pixel.
class Painting : public testing::Test
{
protected:
   void SetUp() override
   {
      EnsureApplication();
      m_image = panel::Commons::CreateBackgroundAndPainter(m_painter, QSize(200, 120), Qt::transparent);
   }
   // Every case has to call this after its last drawing. Members are destroyed in reverse order,
   // so m_image goes before m_painter, and the painter must have ended by then.
   QImage Finish()
   {
      m_painter.end();
      return m_image;
   }

   QPainter m_painter;
   QImage m_image;
};

TEST_F(Painting, BackgroundPainterDrawsOnTheReturnedImage)
{
   m_painter.fillRect(QRect(10, 10, 20, 20), Qt::blue);
   const QImage image = Finish();
   EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
   EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::blue));
   EXPECT_EQ(image.pixelColor(50, 50).alpha(), 0);
}

TEST_F(Painting, ArcRunsClockwiseOnTheScreen)
{
   // A quarter from +x towards +y: the lower right quadrant.
   const geometry::ThickArc2D<float> arc{60, 60, 40, 0, Pi / 2, false, 4};
   // With y growing downwards, a clockwise quarter lies below and to the right of the centre. At
   // 45 degrees the offset is 40 * 0.7071 = 28, so (88, 88) is red while (88, 32) and (32, 88)
   // stay empty.
   panel::Commons::DrawArc(m_painter, arc, 0, 1, Qt::red);
   m_painter.setPen(QPen(Qt::green, 2));
   // The position 0.25 of a half circle is 45 degrees. Counter-clockwise that is up and to the
   // right: with an offset of 21 the dash covers (171, 39), and its mirror point (171, 81) stays
   // empty.
   panel::Commons::DrawArcDash(m_painter, {150, 60, 30, 0, Pi, true, 5}, 0.25f, -1, 1); // up, counter-clockwise
   const QImage image = Finish();
   const int d = static_cast<int>(std::lround(40 * std::cos(Pi / 4)));
   EXPECT_EQ(image.pixelColor(60 + d, 60 + d).red(), 255);
   EXPECT_EQ(image.pixelColor(60 + d, 60 - d).alpha(), 0);
   EXPECT_EQ(image.pixelColor(60 - d, 60 + d).alpha(), 0);
   // The dash at 45 degrees of a counter-clockwise arc lies above its centre.
   const int e = static_cast<int>(std::lround(30 * std::cos(Pi / 4)));
   EXPECT_GT(image.pixelColor(150 + e, 60 - e).green(), 100);
   EXPECT_EQ(image.pixelColor(150 + e, 60 + e).alpha(), 0);
}

TEST_F(Painting, BarsInTheirBandColours)
{
   // Green covers 0 to 50 and red 50 to 100. On a bar from x = 20 that is 160 long, the colours
   // change at x = 100: the pixel at 40 stands for 12.5, green, and the one at 160 for 87.5, red.
   parameter::Bands bands(0);
   bands.Append(50, parameter::Color::Green, 0);
   bands.Append(100, parameter::Color::Red, 0);
   const geometry::ThickLineSegment2D<float> seg{20, 60, 160, 0, 10};
   EXPECT_TRUE(panel::Commons::DrawBars(m_painter, seg, bands, 0));
   // Bands with nothing appended make both calls return false and paint nothing.
   EXPECT_FALSE(panel::Commons::DrawBars(m_painter, {20, 100, 160, 0, 5}, parameter::Bands(0), 0));
   EXPECT_FALSE(panel::Commons::DrawArcs(m_painter, {60, 60, 40, 0, Pi, false, 4}, parameter::Bands(0)));
   panel::Commons::DrawBar(m_painter, {20, 100, 0, 0, 5}, 0, 1, Qt::blue); // no length: nothing
   const QImage image = Finish();
   EXPECT_EQ(image.pixelColor(40, 60), QColor(0x32, 0xb4, 0x1e));
   EXPECT_EQ(image.pixelColor(160, 55), QColor(0xfa, 0x1e, 0x1e));
   EXPECT_EQ(image.pixelColor(100, 45).alpha(), 0); // beyond the half thickness
   EXPECT_EQ(image.pixelColor(10, 60).alpha(), 0);  // before the start
   // The two empty-band calls and the bar without length would all have left ink in these rows,
   // which the real bar, ending near y = 70, doesn't reach.
   for (int y = 80; y < 120; ++y) {
      for (int x = 0; x < 200; ++x) {
         // Ends the case at the first stray pixel instead of reporting up to 8000 of them.
         ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
      }
   }
}

TEST(Commons, TextLeftAndRightMeetAtTheSeparator)
{
   EnsureApplication();
   // The ink columns of one side drawn alone.
   const auto inkColumns = [](const QString& left, const QString& right) {
      QPainter p;
      QImage image = panel::Commons::CreateBackgroundAndPainter(p, QSize(200, 120), Qt::transparent);
      panel::Commons::UseFont(p, panel::FontSize::Huge, Qt::white, false);
      panel::Commons::DrawTextLR(p, QPointF(100, 60), left, right, 0, QChar(' '), 0.5f);
      p.end();
      // Starts as an empty range, so a side that draws nothing returns 200 and -1 and fails the
      // checks below.
      std::pair<int, int> columns{200, -1};
      for (int y = 0; y < image.height(); ++y) {
         for (int x = 0; x < image.width(); ++x) {
            // Leaves out the faint pixels of smoothed glyph edges, which would widen the range.
            if (image.pixelColor(x, y).alpha() > 100) {
               columns.first = std::min(columns.first, x);
               columns.second = std::max(columns.second, x);
            }
         }
      }
      return columns;
   };
   const auto [leftStart, leftEnd] = inkColumns("888", "");
   const auto [rightStart, rightEnd] = inkColumns("", "888");
   EXPECT_LT(leftStart, 80);
   // The anchor is x = 100, so the left text ends at column 99 and the right one starts at 100.
   // The tolerance of 2 allows for the blank margin of a glyph.
   EXPECT_NEAR(leftEnd, 99, 2);
   EXPECT_NEAR(rightStart, 100, 2);
   EXPECT_GT(rightEnd, 120);
}

} // namespace

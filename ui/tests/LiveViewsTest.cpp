// The unit dialogs' live views, the tuning chart and the direction arrow,
// drawn into images and read back where their geometry puts them.

#include "ui/widget/PixmapDirection.h"
#include "ui/widget/WidgetChart.h"
#include "ui/widget/WidgetTesoView.h"
#include "ui/widget/WidgetUlvoView.h"

#include "ui/tests/support/WidgetApp.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float Deg = std::numbers::pi_v<float> / 180;

using LiveViews = uitest::UiTest;

TEST_F(LiveViews, ChartGridInWholeDegrees)
{
   const auto g = widget::WidgetChart::MakeGrid(1.2f * Deg, 5.9f * Deg);
   EXPECT_FLOAT_EQ(g.low, 2);
   EXPECT_FLOAT_EQ(g.high, 5);
   EXPECT_FLOAT_EQ(g.mid, 3.5f);
   EXPECT_EQ(g.labels, (std::array<std::string, 3>{"5", "2", "3"}));
   // A value a hair off a whole degree counts as whole, not as the next one.
   const auto w = widget::WidgetChart::MakeGrid(2.0f * Deg, 4.0f * Deg);
   EXPECT_FLOAT_EQ(w.low, 2);
   EXPECT_FLOAT_EQ(w.high, 4);
}

TEST_F(LiveViews, ChartSpansAndEmptyRing)
{
   using vazu::autopilot::Loop;
   EXPECT_FLOAT_EQ(widget::WidgetChart::GetSpan(Loop::Pitch), 0.0872665f);
   EXPECT_FLOAT_EQ(widget::WidgetChart::GetSpan(Loop::Track), 0.261799f);
   EXPECT_FLOAT_EQ(widget::WidgetChart::GetSpan(static_cast<Loop>(7)), 0.0f);

   widget::WidgetChart chart(Loop::Roll);
   chart.resize(400, 300);
   for (int i = 0; i < 5; ++i) {
      chart.GetPoints().Add({0.1f * i, 0.05f * i});
   }
   const auto lit = [&chart] {
      QImage img(chart.size(), QImage::Format_ARGB32);
      img.fill(Qt::black);
      chart.render(&img, QPoint(), QRegion(), QWidget::DrawChildren); // no background
      int coloured = 0;
      for (int y = 5; y < img.height() - 5; ++y)
         for (int x = 5; x < img.width() - 5; ++x)
            coloured += img.pixel(x, y) != qRgb(0, 0, 0) ? 1 : 0;
      return coloured;
   };
   // Five samples: the outline only, nothing inside.
   EXPECT_EQ(lit(), 0);
   chart.GetPoints().Add({0.5f, 0.25f});
   EXPECT_GT(lit(), 100);
}

TEST_F(LiveViews, DirectionArrow)
{
   const QPolygon arrow = common::MakeDirectionArrow(28);
   ASSERT_EQ(arrow.size(), 7);
   EXPECT_EQ(arrow[0], QPoint(13, 0));
   EXPECT_EQ(arrow[2], QPoint(0, -5));

   EXPECT_NEAR(common::WrapDirection(350 * Deg, 10 * Deg), 20 * Deg, 1e-5);
   EXPECT_NEAR(common::WrapDirection(10 * Deg, 350 * Deg), -20 * Deg, 1e-5);
   EXPECT_NEAR(common::WrapDirection(0, std::numbers::pi_v<float>), -std::numbers::pi_v<float>, 1e-5);

   // At a third of the way to the tip the head is wider than the shaft:
   // pixels there beside the axis are filled ahead and empty behind.
   const struct
   {
      float heading, bearing, expected; // degrees clockwise from up
   } cases[] = {{0, 90, 90}, {350, 10, 20}, {0, 0, 0}, {90, 0, -90}};
   for (const auto& c : cases) {
      const QImage img =
         common::CreatePixmapDirection(c.heading * Deg, c.bearing * Deg, Qt::black, Qt::white, 64).toImage();
      EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
      const float a = c.expected * Deg;
      const QPointF ahead(std::sin(a), -std::cos(a));
      const QPointF side(std::cos(a), std::sin(a));
      const auto alpha = [&img](QPointF p) { return qAlpha(img.pixel((QPointF(32, 32) + p).toPoint())); };
      for (int s : {-1, 1}) {
         EXPECT_GT(alpha(10 * ahead + s * 16 * side), 200) << c.heading << " " << c.bearing;
         EXPECT_LT(alpha(-10 * ahead + s * 16 * side), 50) << c.heading << " " << c.bearing;
      }
   }
}

class Status : public widget::UlvoReadings
{
public:
   float GetPortCurrent(int port) const override { return port == 0 ? 0.125f : 0; }
   float GetPTT(int channel) const override { return channel == 0 ? ptt : 0; }
   float GetRefVoltage() const override { return 5.0f; }
   float GetInVoltage(int) const override { return 12.5f; }
   float GetMotorCurrent(int motor, int direction) const override { return motor + 0.5f * direction; }
   float ptt = 1;
};

TEST_F(LiveViews, UlvoValuesAtTheirConnectors)
{
   Status s;
   widget::WidgetUlvoView view(s);
   const auto& v = view.GetValues();
   ASSERT_EQ(v.size(), 11U);
   EXPECT_EQ(v[0].rect, QRect(7, 63, 50, 24));
   EXPECT_EQ(v[0].GetText(), QStringLiteral("125 mA"));
   EXPECT_EQ(v[2].GetText(), QStringLiteral("100 %"));
   EXPECT_EQ(v[4].GetText(), QStringLiteral("5.00 V"));
   EXPECT_EQ(v[7].GetText(), QStringLiteral("0.50 A"));
   // Read at every paint.
   s.ptt = 0.25f;
   EXPECT_EQ(v[2].GetText(), QStringLiteral("25 %"));
}

// The whole table of the input/output box's values: each at its connector
// of the picture, read from its own getter, in its unit and decimals.
class DistinctStatus : public widget::UlvoReadings
{
public:
   float GetPortCurrent(int port) const override { return port == 0 ? 0.011f : 0.022f; }
   float GetPTT(int channel) const override { return channel == 0 ? 0.33f : 0.44f; }
   float GetRefVoltage() const override { return 5.0f; }
   float GetInVoltage(int input) const override { return input == 0 ? 1.25f : 2.5f; }
   float GetMotorCurrent(int motor, int direction) const override { return 2.0f * motor + direction + 0.25f; }
};

TEST_F(LiveViews, EveryUlvoValueAtItsPointFromItsGetter)
{
   const DistinctStatus s;
   widget::WidgetUlvoView view(s);
   struct Row
   {
      int x, y;
      const char* text;
   };
   const Row rows[] = {
      {37, 75, "11 mA"},    {37, 118, "22 mA"},   {340, 61, "33 %"},    {340, 97, "44 %"},
      {340, 168, "5.00 V"}, {340, 141, "1.25 V"}, {340, 123, "2.50 V"}, {340, 248, "1.25 A"},
      {340, 230, "0.25 A"}, {340, 212, "3.25 A"}, {340, 195, "2.25 A"},
   };
   const auto& values = view.GetValues();
   ASSERT_EQ(values.size(), std::size(rows));
   for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(values[i].rect, QRect(QPoint(rows[i].x - 30, rows[i].y - 12), QPoint(rows[i].x + 19, rows[i].y + 11)));
      EXPECT_EQ(values[i].GetText(), QString::fromLatin1(rows[i].text));
   }
}

TEST_F(LiveViews, CompassCurves)
{
   WidgetTesoView view;
   view.resize(400, 300);
   const std::array<float, 5> zero{};
   view.SetCalibration(zero, zero);
   EXPECT_TRUE(view.GetRecorded().isEmpty());
   ASSERT_EQ(view.GetExisting().size(), 126);
   // No error: every point on the zero-error circle (150 - 40 pixels).
   for (const QPoint& p : view.GetExisting()) {
      EXPECT_NEAR(std::hypot(p.x(), p.y()), 110, 1.0);
   }
   EXPECT_EQ(view.GetExisting()[0], QPoint(0, -110));

   std::array<float, 5> offset{};
   offset[4] = 0.1f; // the constant term
   view.SetCalibration(zero, offset);
   ASSERT_EQ(view.GetRecorded().size(), 126);
   const double moved = std::hypot(view.GetRecorded()[0].x(), view.GetRecorded()[0].y()) - 110;
   EXPECT_NEAR(moved, 5.7, 1.0); // outwards

   view.SetHeading(std::numbers::pi_v<float> / 2);
   EXPECT_FLOAT_EQ(view.GetHeading(), 90);

   // Set while small (as a dialog does while it is built), the curves
   // follow the size the widget gets.
   view.resize(600, 500);
   QResizeEvent resized(QSize(600, 500), QSize(400, 300));
   QApplication::sendEvent(&view, &resized);
   EXPECT_EQ(view.GetExisting()[0], QPoint(0, -210));
   EXPECT_NEAR(std::hypot(view.GetRecorded()[0].x(), view.GetRecorded()[0].y()) - 210, 5.7, 1.0);
}

// A view taller than wide (the calibration dialog beside its list at
// 600x1024) draws its plot smaller rather than cut at the left: the outer
// lines and the limit circles lie inside the view, the zero-error curve
// follows the smaller plot.
TEST_F(LiveViews, CompassPlotFitsItsWidth)
{
   for (const QSize size : {QSize(360, 280), QSize(360, 500), QSize(300, 700), QSize(600, 500)}) {
      SCOPED_TRACE(size.width());
      WidgetTesoView view;
      view.setMinimumSize(0, 0);
      view.resize(size);
      const std::array<float, 5> zero{};
      view.SetCalibration(zero, zero);
      const QPoint c = view.GetPlotCentre();
      const int outer = view.GetPlotRadius() - 10;
      EXPECT_GE(c.x() - outer, 0);
      EXPECT_LE(c.x() + outer, size.width());
      EXPECT_GE(c.y() - outer, 0);
      EXPECT_LE(c.y() + outer, size.height());
      int left = size.width();
      for (const QPoint& p : view.GetExisting())
         left = std::min(left, c.x() + p.x());
      EXPECT_GE(left, 0);
   }
}

// The legend's three lines stand apart and inside the view in the widgets'
// font of every screen (at 12 px apart they ran into each other), and the
// view is wide enough for its longest heading line.
TEST_F(LiveViews, CompassLegendLinesStandApartInsideTheView)
{
   const QFont before = QApplication::font();
   for (const int pixels : {22, 29, 35}) {
      SCOPED_TRACE(pixels);
      QFont f = before;
      f.setPixelSize(pixels);
      QApplication::setFont(f);
      WidgetTesoView view;
      QPalette palette = view.palette();
      palette.setColor(QPalette::Window, Qt::black);
      palette.setColor(QPalette::WindowText, Qt::white);
      view.setPalette(palette);
      view.setAutoFillBackground(true);
      view.resize(view.minimumSize());
      const QFontMetrics fm(view.font());
      EXPECT_GE(view.minimumWidth(), fm.horizontalAdvance(WidgetTesoView::HeadingText(-359.9f)));
      const QImage image = view.grab().toImage();
      // White ink in the legend's columns, row by row from the bottom third.
      const int left = view.width() - 5 - WidgetTesoView::LegendWidth(fm) + 24;
      std::vector<bool> ink;
      for (int y = view.height() * 2 / 3; y < view.height(); ++y) {
         bool any = false;
         for (int x = std::max(0, left); x < view.width() && !any; ++x)
         {
            // Text (white, smoothed) rather than the coloured curves.
            const QColor c = image.pixelColor(x, y);
            any = c.red() > 150 && c.green() > 150 && c.blue() > 150;
         }
         ink.push_back(any);
      }
      int bands = 0;
      for (std::size_t i = 0; i < ink.size(); ++i)
         bands += ink[i] && (i == 0 || !ink[i - 1]) ? 1 : 0;
      EXPECT_EQ(bands, 3);
      EXPECT_FALSE(ink.back()) << "the last line ends inside the view";
   }
   QApplication::setFont(before);
}

} // namespace

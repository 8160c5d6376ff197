/*
 * Draws the tuning samples as two curves scaled to the range they cover. Each paint fetches the
 * points and their range from m_ring, maps sample numbers to x and radians to y, and then draws
 * the grid, the rate lines, the curves and the labels in that order. The grid is worked out in
 * degrees and turned back into radians for drawing.
 */
#include "ui/widget/WidgetChart.h"

#include "foundation/text/Format.h"
#include "foundation/units/Range.h"

#include <QPaintEvent>
#include <QFontInfo>
#include <QPainter>

#include <cmath>

namespace widget {

namespace {

constexpr float DegPerRad = 57.29578f;
// Values this close to a whole degree count as whole.
constexpr float Whole = 1e-5f;

// The conversion from radians may land just off a whole degree: 5.000004 gives 5 here, where a
// plain ceil would give 6.
float WholeAbove(float degrees)
{
   const float r = std::round(degrees);
   return std::fabs(degrees - r) <= Whole ? r : std::ceil(degrees);
}

float WholeBelow(float degrees)
{
   const float r = std::round(degrees);
   return std::fabs(degrees - r) <= Whole ? r : std::floor(degrees);
}

} // namespace

WidgetChart::WidgetChart(vazu::autopilot::Loop loop, QWidget* parent) : QWidget(parent), m_loop(loop)
{
   setMinimumSize(200, 200);
   m_ring.SetSpan(GetSpan(loop));
   m_draw.reserve(autopilot::TunePoints::Capacity);
}

float WidgetChart::GetSpan(vazu::autopilot::Loop loop) noexcept
{
   // 5, 10 and 15 degrees.
   constexpr std::array<float, 3> spans{0.0872665f, 0.174533f, 0.261799f};
   const auto i = static_cast<std::size_t>(loop);
   return i < spans.size() ? spans[i] : 0.0f;
}

WidgetChart::Grid WidgetChart::MakeGrid(float lowRadians, float highRadians)
{
   // Rounding inwards keeps the lines inside the range: -4.6 to 6.2 degrees gives -4 and 6 with
   // the middle at 1.
   Grid g;
   g.low = WholeAbove(lowRadians * DegPerRad);
   g.high = WholeBelow(highRadians * DegPerRad);
   g.mid = (g.low + g.high) / 2;
   g.labels = {common::FormatInt(static_cast<std::int64_t>(g.high)),
               common::FormatInt(static_cast<std::int64_t>(g.low)),
               common::FormatInt(static_cast<std::int64_t>(g.mid))};
   return g;
}

void WidgetChart::paintEvent(QPaintEvent* event)
{
   const int w = width();
   const int h = height();
   QPainter painter(this);
   painter.setPen(Qt::darkGray);
   painter.drawRect(0, 0, w - 2, h - 2);

   common::Range<float> range;
   m_ring.GetVectorAndRange(m_loop == vazu::autopilot::Loop::Track, Width, m_draw, range);
   // A flat range would divide by zero in y below, and the negated comparison also catches NaN;
   // only the frame is drawn then.
   if (m_draw.empty() || !(range.minimum < range.maximum)) {
      event->accept();
      return;
   }
   const float lo = range.minimum;
   const float hi = range.maximum;
   const int mx = static_cast<int>(w * 0.05);
   const int my = static_cast<int>(h * 0.15);
   const int pw = w - 2 * mx;
   const int ph = h - 2 * my;
   // At 200 x 200 the margins are 10 and 30, so lo falls on y 169, hi on y 29 and sample 125 on x
   // 190.
   const int yb = h - 1 - my;
   const float sx = static_cast<float>(pw) / Width;
   const auto x = [&](float i) { return static_cast<int>(std::lround(mx + sx * i)); };
   const auto y = [&](float v) { return static_cast<int>(std::lround(yb - ph * (v - lo) / (hi - lo))); };
   const auto yDeg = [&](float degrees) { return y(degrees / DegPerRad); };

   const Grid grid = MakeGrid(lo, hi);
   QPen dashed(Qt::gray, 1, Qt::DashLine);
   painter.setPen(dashed);
   for (float d : {grid.low, grid.high, grid.mid}) {
      painter.drawLine(x(LabelSamples), yDeg(d), x(Width), yDeg(d));
   }
   if (m_rate > 0.01f) {
      const float mid = grid.mid / DegPerRad;
      // Both lines start at the grid's middle on the right and spread to 25 times the rate above
      // and below it at the left margin.
      painter.drawLine(x(Width), y(mid), mx, y(mid + 25 * m_rate));
      painter.drawLine(x(Width), y(mid), mx, y(mid - 25 * m_rate));
   }

   const auto curve = [&](QColor colour, bool reference) {
      painter.setPen(QPen(colour, 2));
      for (std::size_t i = 1; i < m_draw.size(); ++i) {
         const auto& a = m_draw[i - 1];
         const auto& b = m_draw[i];
         painter.drawLine(x(static_cast<float>(i - 1)), y(reference ? a.a : a.b), x(static_cast<float>(i)),
                          y(reference ? b.a : b.b));
      }
   };
   curve(Qt::yellow, false);
   // Drawn last, the reference lies over the reported value where they meet.
   curve(Qt::magenta, true);

   painter.setPen(Qt::white);
   const int below = QFontInfo(painter.font()).pixelSize() / 2;
   // Same order as Grid::labels, since one index reads both.
   const std::array<float, 3> at{grid.high, grid.low, grid.mid};
   for (std::size_t i = 0; i < at.size(); ++i) {
      painter.drawText(mx, yDeg(at[i]) + below, QString::fromStdString(grid.labels[i]));
   }
   event->accept();
}

} // namespace widget

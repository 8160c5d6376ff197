#include "ui/widget/WidgetTesoView.h"

#include "can/compass/AngularRateCalibration.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The plot sits this far left of the middle; its outer lines end 10 pixels
// inside its radius, so it fits when the width is twice the radius plus
// 100.
constexpr int PlotShift = 60;
constexpr int PlotRightRoom = 100;
// The inner limit circle is 60 pixels inside the radius.
constexpr int PlotLeast = 70;

} // namespace

WidgetTesoView::WidgetTesoView(QWidget* parent) : QWidget(parent)
{
   QFont f = font();
   f.setPixelSize(QFontInfo(f).pixelSize() * 3 / 5);
   setFont(f);
   // Room for the heading line, the longest heading, and the legend.
   const QFontMetrics fm(f);
   setMinimumSize(std::max({360, fm.horizontalAdvance(HeadingText(-359.9f)) + 10, LegendWidth(fm) + 10}), 280);
   QPalette p = palette();
   p.setColor(QPalette::AlternateBase, Qt::magenta);
   p.setColor(QPalette::Base, Qt::cyan);
   p.setColor(QPalette::BrightText, Qt::red);
   p.setColor(QPalette::ToolTipText, Qt::darkGray);
   setPalette(p);
}

QString WidgetTesoView::HeadingText(float degrees)
{
   return QStringLiteral("Magnetic heading: %1").arg(static_cast<double>(degrees), 0, 'f', 1);
}

std::array<QString, 3> WidgetTesoView::LegendTexts()
{
   return {QStringLiteral("New calibration"), QStringLiteral("Existing calibration"),
           QStringLiteral("Recommended limits")};
}

int WidgetTesoView::LegendWidth(const QFontMetrics& fm)
{
   int longest = 0;
   for (const QString& s : LegendTexts()) {
      longest = std::max(longest, fm.horizontalAdvance(s));
   }
   return 24 + longest;
}

void WidgetTesoView::SetHeading(float radians)
{
   m_heading = radians * 180.0f / std::numbers::pi_v<float>;
   update();
}

void WidgetTesoView::SetCalibration(const std::array<float, 5>& existing, const std::array<float, 5>& recorded)
{
   m_existingCoefficients = existing;
   m_recordedCoefficients = recorded;
   GenerateCalPolygon(existing, m_existing);
   if (existing == recorded) {
      m_recorded.clear();
   } else {
      GenerateCalPolygon(recorded, m_recorded);
   }
   update();
}

void WidgetTesoView::resizeEvent(QResizeEvent* event)
{
   QWidget::resizeEvent(event);
   // Set before the widget had its size (a dialog sets it while it is
   // built), the curves would keep the radius of the old height.
   GenerateCalPolygon(m_existingCoefficients, m_existing);
   if (!m_recorded.isEmpty()) {
      GenerateCalPolygon(m_recordedCoefficients, m_recorded);
   }
}

void WidgetTesoView::GenerateCalPolygon(const std::array<float, 5>& c, QPolygon& polygon) const
{
   polygon.clear();
   const float zero = static_cast<float>(GetPlotRadius() - 40);
   float t = 0;
   for (int i = 0; i < 126; ++i, t += 0.05f) {
      const float r = zero + teso::CalculateError(t, c) * 180.0f / std::numbers::pi_v<float>;
      polygon << QPoint(static_cast<int>(std::lround(r * std::sin(t))),
                        -static_cast<int>(std::lround(r * std::cos(t))));
   }
}

int WidgetTesoView::GetPlotRadius() const
{
   // Half the height, unless the width (less the room the plot leaves at
   // its right for the texts) is narrower: the plot then shrinks rather
   // than being cut at the left. Never so small that its inner limit
   // circle disappears.
   return std::max(PlotLeast, std::min(height() / 2, (width() - PlotRightRoom) / 2));
}

QPoint WidgetTesoView::GetPlotCentre() const
{
   return QPoint(width() / 2 - PlotShift, height() / 2);
}

void WidgetTesoView::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   painter.translate(GetPlotCentre());
   DrawBackground(painter);
   DrawHeading(painter);
   if (m_progress != 0) {
      DrawProgress(painter);
   }
   DrawCalibration(painter);
   event->accept();
}

void WidgetTesoView::DrawBackground(QPainter& painter)
{
   const int d = GetPlotRadius();
   const QPalette& p = palette();
   QPen dashed(p.color(QPalette::ToolTipText), 1, Qt::DashLine);
   painter.setPen(dashed);
   painter.setRenderHint(QPainter::Antialiasing, false);
   const float r = static_cast<float>(d - 10);
   float a = 0;
   for (int i = 0; i < 4; ++i, a += std::numbers::pi_v<float> / 4) {
      const QPointF e(r * std::cos(a), r * std::sin(a));
      painter.drawLine(-e, e);
   }
   painter.setRenderHint(QPainter::Antialiasing, true);
   painter.drawEllipse(QPoint(0, 0), d - 40, d - 40);
   dashed.setColor(p.color(QPalette::BrightText));
   painter.setPen(dashed);
   painter.drawEllipse(QPoint(0, 0), d - 20, d - 20);
   painter.drawEllipse(QPoint(0, 0), d - 60, d - 60);

   painter.setPen(p.color(QPalette::WindowText));
   painter.drawText(d - 82, -2, QStringLiteral("-20"));
   painter.drawText(d - 18, -2, QStringLiteral("+20"));

   // Back to widget coordinates for the texts placed from its edges.
   const QTransform t = painter.transform();
   painter.resetTransform();
   // Both texts are placed by the font's own height and width, so they stay
   // whole inside the view whatever the widgets' font size.
   const QFontMetrics fm(font());
   if (m_progress == 0) {
      const QString text = HeadingText(m_heading);
      painter.drawText(std::max(0, width() - 5 - fm.horizontalAdvance(text)), fm.ascent() + 4, text);
   }
   const std::array<QPalette::ColorRole, 3> roles{QPalette::AlternateBase, QPalette::Base, QPalette::BrightText};
   const std::array<QString, 3> texts = LegendTexts();
   const int line = fm.lineSpacing();
   painter.save();
   painter.translate(std::max(0, width() - 5 - LegendWidth(fm)), height() - 4 - static_cast<int>(texts.size()) * line);
   for (std::size_t i = 0; i < texts.size(); ++i) {
      const int y = static_cast<int>(i) * line + line / 2;
      painter.setPen(QPen(p.color(roles[i]), 3, Qt::SolidLine));
      painter.drawLine(0, y, 20, y);
      painter.setPen(p.color(QPalette::WindowText));
      painter.drawText(24, y - line / 2 + fm.ascent(), texts[i]);
   }
   painter.restore();
   painter.setTransform(t);
}

void WidgetTesoView::DrawHeading(QPainter& painter)
{
   painter.save();
   painter.setPen(palette().color(QPalette::WindowText));
   painter.setBrush(palette().color(QPalette::ToolTipBase));
   painter.rotate(static_cast<qreal>(m_heading));
   const QPoint arrow[3] = {QPoint(0, -50), QPoint(10, 10), QPoint(-10, 10)};
   painter.drawPolygon(arrow, 3);
   painter.restore();
}

void WidgetTesoView::DrawProgress(QPainter& painter)
{
   const int d = GetPlotRadius();
   QColor c = palette().color(QPalette::Highlight);
   c.setAlpha(170);
   painter.save();
   painter.setPen(QPen(c, 20, Qt::SolidLine, Qt::FlatCap));
   painter.setBrush(Qt::NoBrush);
   painter.rotate(static_cast<qreal>(m_startAzimuth - 90));
   painter.drawArc(QRect(40 - d, 40 - d, 2 * d - 80, 2 * d - 80), 0, -(m_progress * 5760 / 100));
   painter.restore();
}

void WidgetTesoView::DrawCalibration(QPainter& painter)
{
   painter.setBrush(Qt::NoBrush);
   if (!m_recorded.isEmpty()) {
      painter.setPen(QPen(palette().color(QPalette::AlternateBase), 3));
      painter.drawPolygon(m_recorded);
   }
   if (!m_existing.isEmpty()) {
      painter.setPen(QPen(palette().color(QPalette::Base), 2));
      painter.drawPolygon(m_existing);
   }
}

/*
 * Keeps one spectrum with its axis maxima and draws it with QPainter. SetData replaces that state
 * and triggers paintEvent, which derives the whole layout from the current widget size, draws the
 * frame and x axis, then maps the bins through the scale from GetScaleTop. No geometry is kept
 * between paints.
 */
#include "dialogs/units/WidgetFFTMagnitude.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {
const QColor PlotBackground(40, 40, 40);
constexpr int LabelWidth = 40;
constexpr int LabelHeight = 20;
} // namespace

WidgetFFTMagnitude::WidgetFFTMagnitude(QWidget* parent) : QWidget(parent)
{
   setMinimumSize(400, 300);
}

void WidgetFFTMagnitude::SetData(std::vector<float>&& magnitudes, float maxX, float maxY)
{
   m_magnitudes = std::move(magnitudes);
   m_maxX = maxX;
   m_maxY = maxY;
   // Paints synchronously when the widget is visible, so all three fields must be set before this.
   repaint();
}

float WidgetFFTMagnitude::GetScaleTop() const
{
   if (m_magnitudes.empty()) {
      return 0.0f;
   }
   const bool fixed = m_maxY > 0.0f;
   float u = m_maxY;
   if (!fixed) {
      // The two lowest bins (the offset and its neighbour) would dwarf the
      // vibrations.
      u = 0.0f;
      // With fewer than three bins the loop does not run and the top stays 0.
      for (std::size_t i = 2; i < m_magnitudes.size(); ++i) {
         u = std::max(u, m_magnitudes[i]);
      }
   }
   const float twice = 2.0f * u;
   float steps = std::floor(twice);
   // Rounds up to the next half: 1.2 doubles to 2.4, floors to 2, becomes 3 and gives 1.5. An
   // exact 1.5 stays, and the tolerance absorbs float noise just above a half step.
   if (std::fabs(twice - steps) >= 1e-5f && (fixed || u > 0.0f)) {
      steps += 1.0f;
   }
   return steps * 0.5f;
}

QRect WidgetFFTMagnitude::XLabelBox(int tickX, int axisY, int widgetWidth)
{
   // Centred on its tick, but never past either edge: a cut label reads
   // as another number ("35" for 350).
   const int x = std::clamp(tickX - LabelWidth / 2, 0, std::max(0, widgetWidth - LabelWidth));
   return {x, axisY + 10 - LabelHeight / 2, LabelWidth, LabelHeight};
}

void WidgetFFTMagnitude::paintEvent(QPaintEvent* /*event*/)
{
   QPainter painter(this);
   const int w = width();
   const int h = height();
   const int left = qRound(0.08f * static_cast<float>(w));
   const int top = qRound(0.03f * static_cast<float>(h));
   const int plotWidth = qRound(0.89f * static_cast<float>(w));
   const int plotHeight = qRound(0.92f * static_cast<float>(h));
   const int right = left + plotWidth - 1;
   const int bottom = top + plotHeight - 1;
   painter.fillRect(QRect(left, top, plotWidth, plotHeight), PlotBackground);

   QPen pen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
   painter.setPen(pen);
   QFont font = painter.font();
   font.setPixelSize(12);
   painter.setFont(font);
   painter.drawLine(left, bottom, right, bottom);
   painter.drawLine(left, bottom, left, top);

   pen.setWidth(1);
   // The painter holds its own copy of the pen, so the new width counts only once it is set again.
   painter.setPen(pen);
   const int maxX = static_cast<int>(m_maxX);
   const float span = static_cast<float>(right - left + 1);
   for (int v = 0; maxX >= 0 && v <= maxX; v += 10) {
      // An axis of 0 Hz (nothing measured yet) has only its left end.
      const int x = maxX > 0 ? left + qRound(static_cast<float>(v) * span / m_maxX) : left;
      const bool major = v % 50 == 0;
      painter.drawLine(x, bottom, x, bottom + (major ? 6 : 3));
      if (major) {
         painter.drawText(XLabelBox(x, bottom, w), Qt::AlignCenter, QString::number(v));
      }
   }
   // The frame and x axis stay visible without data.
   if (m_magnitudes.empty()) {
      return;
   }

   const float scaleTop = GetScaleTop();
   const int pixels = bottom - top + 1;
   // An all-zero spectrum has no scale: it is drawn flat on the axis.
   const float scale = scaleTop > 0.0f ? static_cast<float>(pixels) / scaleTop : 0.0f;
   // With a zero scale the label sits at the axis and reads 0.0.
   painter.drawText(QRect(left + 5 - LabelWidth / 2, bottom - qRound(scale * scaleTop) - LabelHeight / 2, LabelWidth,
                          LabelHeight),
                    Qt::AlignRight | Qt::AlignVCenter, QString::number(static_cast<double>(scaleTop), 'f', 1));

   painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   const auto bins = static_cast<float>(m_magnitudes.size());
   for (std::size_t i = 0; i < m_magnitudes.size(); ++i) {
      // Divides by the bin count, so the last bar stops short of the right end: four bins over 356
      // pixels start at offsets 0, 89, 178 and 267.
      const int x = left + qRound(span * static_cast<float>(i) / bins);
      painter.drawLine(x, bottom - 1, x, bottom - qRound(scale * m_magnitudes[i]));
   }
}

} // namespace dialog

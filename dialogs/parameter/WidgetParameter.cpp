/*
 * Paints a round gauge preview of one parameter's bands. Each paint derives the arc from the
 * widget's current size, draws a frame and a grey arc, and then shows either a message, when the
 * parameter is missing or the bands are invalid, or the bands with their labels, alarm letters and
 * attribute list. Places along the arc are passed as relative positions, 0 at the start and 1 at
 * the end, and become angles just before text is placed. The setters only store their argument, so
 * a caller must ask for the repaint itself.
 */
#include "dialogs/parameter/WidgetParameter.h"

#include "panel/Commons.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dialog {

namespace {

// Angles are in radians and, with y growing downwards, run clockwise from the right. The arc goes
// from 150 to 390 degrees, which is 30 again, leaving a gap of 120 degrees centred at the bottom.
constexpr float Start = 150.0f * std::numbers::pi_v<float> / 180.0f;
constexpr float Sweep = 240.0f * std::numbers::pi_v<float> / 180.0f;
const QColor AlarmOff(128, 128, 128);
const QColor WhiteArc(250, 250, 250);

// Values are shown without units.
QString Plain(const parameter::Parameter& p, float value)
{
   return QString::fromStdString(
      vazu::format::ToStringFromSystemUnit(p, value, static_cast<unit::FormatType>(0)));
}

// Text of width w and height h centred at distance r from the arc's centre
// in the direction of relative position x.
QRectF TextBox(const geometry::ThickArc2D<float>& arc, float x, float r, float w, float h)
{
   // x = 0.5 gives 150 + 120 = 270 degrees, straight up; x = 1 gives 390, which wraps to 30.
   float a = std::fmod(x * arc.span + arc.start, 2.0f * std::numbers::pi_v<float>);
   if (a < 0) {
      a += 2.0f * std::numbers::pi_v<float>;
   }
   const float sy = arc.counterClockwise ? -1.0f : 1.0f;
   return {arc.x + r * std::cos(a) - w / 2, arc.y + sy * r * std::sin(a) - h / 2, w, h};
}

} // namespace

WidgetParameter::WidgetParameter(QWidget* parent) : QWidget(parent) {}

WidgetParameter::~WidgetParameter() = default;

// The shorter side sets the radius. For 400 x 300 the radius is 84, the half thickness 5.25 and
// the centre (168, 174); for 300 x 400 the centre is (150, 159.6). A square size counts as
// landscape.
geometry::ThickArc2D<float> WidgetParameter::MakeArc(int width, int height)
{
   const float w = static_cast<float>(width);
   const float h = static_cast<float>(height);
   const float radius = std::round(std::min(w, h) * 0.28f);
   geometry::ThickArc2D<float> arc;
   arc.radius = radius;
   arc.start = Start;
   arc.span = Sweep;
   arc.counterClockwise = false;
   arc.halfThickness = radius / 16.0f;
   if (width < height) {
      arc.x = w / 2;
      arc.y = 1.9f * radius;
   } else {
      arc.x = 2.0f * radius;
      arc.y = 0.58f * h;
   }
   return arc;
}

void WidgetParameter::paintEvent(QPaintEvent*)
{
   const int w = width();
   const int h = height();
   QPainter painter(this);
   painter.setRenderHint(QPainter::Antialiasing);
   painter.setPen(Qt::white);
   if (w < h) {
      painter.drawLine(0, 0, 0, h);
   } else {
      painter.drawLine(0, 0, w, 0);
   }
   painter.setBrush(Qt::NoBrush);
   painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));

   const geometry::ThickArc2D<float> arc = MakeArc(w, h);
   // Drawn before the checks, so the grey arc also stands behind the messages; valid bands are
   // painted over it.
   panel::Commons::DrawArc(painter, arc, 0.0f, 1.0f, Qt::darkGray);
   painter.setPen(Qt::white);
   const QRect whole(QPoint(0, 0), QPoint(w - 1, h - 1));
   if (m_parameter == nullptr) {
      painter.drawText(whole, Qt::AlignCenter, QStringLiteral("Invalid parameter."));
      return;
   }
   if (!m_bands.IsValid()) {
      painter.drawText(whole, Qt::AlignCenter, QStringLiteral("Invalid values."));
      return;
   }
   panel::Commons::DrawArcs(painter, arc, m_bands);

   if (m_parameter->GetId() == can::Id::IndicatedAirspeed) {
      const auto [low, high] = parameter::GetWhiteRange(m_parameter, true);
      const common::Range<float> range = m_bands.GetRange();
      const float width = range.maximum - range.minimum;
      // An empty white range draws nothing, and a scale of zero width would divide by zero below.
      // On a scale from 0 to 200, a white range of 40 to 100 covers 0.2 to 0.5 of the arc.
      if (low < high && width > 0) {
         geometry::ThickArc2D<float> inner = arc;
         // t is the full thickness of the band arc. The white arc is half as thick and lies 1.5 t
         // further in, so the two don't touch.
         const float t = 2 * arc.halfThickness;
         inner.radius = arc.radius - 1.5f * t;
         inner.halfThickness = t / 4;
         panel::Commons::DrawArc(painter, inner, (low - range.minimum) / width, (high - range.minimum) / width,
                                 WhiteArc);
      }
   }

   // The scale's low is no band's end, so it gets its label here; the loop labels the upper end of
   // each band.
   DrawValue(painter, arc, Plain(*m_parameter, m_bands.GetLow()), 0.0f);
   for (const auto& b : m_bands.GetBands()) {
      DrawValue(painter, arc, Plain(*m_parameter, b.band.value), m_bands.GetRelative(b.band.value));
   }
   for (int j = 0; j < m_bands.GetCount(); ++j) {
      const common::Range<float> r = m_bands.GetRange(j);
      DrawAlarm(painter, arc, j, m_bands.GetRelative(r.minimum + 0.5f * (r.maximum - r.minimum)));
   }

   panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, false);
   const float line = static_cast<float>(painter.fontMetrics().lineSpacing());
   float x = 0.82f * static_cast<float>(w);
   float y = 0.1f * static_cast<float>(h);
   if (w < h) {
      x = arc.x;
      y = static_cast<float>(h) / 2;
   }
   for (const auto& [attribute, value] : m_parameter->GetAttributes()) {
      panel::Commons::DrawTextLR(painter, QPointF(x, y), QString::fromLatin1(parameter::GetAttributeName(attribute)),
                                 Plain(*m_parameter, value), line, QLatin1Char(':'), 0.5f);
      y += line;
   }
}

void WidgetParameter::DrawValue(QPainter& painter, const geometry::ThickArc2D<float>& arc, const QString& text,
                                float x) const
{
   painter.setPen(QPen(QBrush(Qt::white), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   panel::Commons::DrawArcDash(painter, arc, x, -2.0f, 3.0f);
   panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, false);
   // Measured after UseFont, because the metrics are those of the painter's current font.
   const QRect box = painter.fontMetrics().boundingRect(text);
   const auto tw = static_cast<float>(box.width());
   const auto th = static_cast<float>(box.height());
   // Half the text width is added so that a long text beside the arc still clears it: at radius
   // 84, a text 30 wide is centred at 84 + 21 + 15 = 120.
   const float r = arc.radius + 4 * arc.halfThickness + tw / 2;
   painter.drawText(TextBox(arc, x, r, tw, th), Qt::AlignCenter, text);
}

// Marks a red band with A and a yellow one with C, inside the arc; other colours and bands without
// an alarm message get no letter. The letter has the band's colour only when the alarm's Always
// condition is set, and is grey otherwise.
void WidgetParameter::DrawAlarm(QPainter& painter, const geometry::ThickArc2D<float>& arc, int band, float x) const
{
   const parameter::Bands::BandAlarm& b = m_bands.GetBand(band);
   const bool red = b.band.color == parameter::Color::Red;
   if (b.alarm.message.empty() || (!red && b.band.color != parameter::Color::Yellow)) {
      return;
   }
   const QString letter = red ? QStringLiteral("A") : QStringLiteral("C");
   const QColor color = b.alarm.HasCondition(vazu::alarms::ConditionBit::Always)
                           ? panel::Commons::GetColor(b.band.color)
                           : AlarmOff;
   panel::Commons::UseFont(painter, panel::FontSize::Small, color, true);
   const QRect box = painter.fontMetrics().boundingRect(letter);
   const auto tw = static_cast<float>(box.width());
   const auto th = static_cast<float>(box.height());
   const float r = arc.radius - 4 * arc.halfThickness - tw / 2;
   painter.drawText(TextBox(arc, x, r, tw, th), Qt::AlignCenter, letter);
}

} // namespace dialog

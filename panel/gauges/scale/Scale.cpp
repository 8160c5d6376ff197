/*
 * Paints the fixed parts of round gauges: dashes, coloured bands, labels and speed marks. GetAngle
 * turns a value into an angle in radians, counter-clockwise from three o'clock, so a clockwise
 * dial has a negative span. DrawArc and DrawArcIAS put a whole dial together, and later steps
 * cover earlier ones. Dashes and labels work in label units (value / multiplier), bands and speed
 * marks in the unit of the bands; each value must come with a range in its own unit. Most helpers
 * set their own pen and leave it set.
 */
#include "panel/gauges/scale/Scale.h"

#include "state/parameter/Bands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <numbers>

namespace scale::qt {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kLowSpan = 0.34906587f; // the compressed part of the airspeed dial, 20 degrees

float ReduceScaleAngle(float a)
{
   // fmod keeps the sign of its argument, so a negative rest is lifted by one turn: -90 degrees
   // becomes 270.
   a = std::fmod(a, kTwoPi);
   return a < 0.0f ? a + kTwoPi : a;
}

float ScaleDegrees(float radians)
{
   return radians * 180.0f / std::numbers::pi_v<float>;
}

QPen ScalePen(const QColor& colour, float width)
{
   // Flat caps end a dash or band exactly at its given length or angle; square ones would add half
   // the pen width at both ends.
   QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
   return pen;
}

// The smallest multiple of step not below v; a quotient within 1e-5 of a
// whole number counts as whole.
float FirstMultiple(float v, float step)
{
   // Division may leave a whole quotient a hair too high, and without the tolerance the dash at
   // the very start of a range would be lost. For v = 25 and step = 10 the result is 30.
   const float q = v / step;
   const float f = std::floor(q);
   return (q - f < 1e-5f ? f : f + 1.0f) * step;
}

// The mirror of FirstMultiple: the largest multiple of step not above v, with the same tolerance.
// 47 with a step of 10 gives 40.
float LastMultiple(float v, float step)
{
   const float q = v / step;
   const float c = std::ceil(q);
   return (c - q < 1e-5f ? c : c - 1.0f) * step;
}

// Halves go towards +infinity also below zero, so -2.5 becomes -2 where std::round would give -3.
int RoundHalfUp(float v)
{
   return static_cast<int>(std::floor(v + 0.5f));
}

} // namespace

// On an arc from 180 degrees with a span of -180, 50 in a range of 0 to 200 lies at 135 degrees.
// An empty range gives the start angle. Values are not clamped: one outside the range lands beyond
// the ends of the arc.
float Scale::GetAngle(float value, const Arc& arc, const Range& range)
{
   const float d = range.maximum - range.minimum;
   const float f = d != 0.0f ? (value - range.minimum) / d : 0.0f;
   return ReduceScaleAngle(arc.start + arc.span * f);
}

void Scale::DrawDash(QPainter& p, Vec centre, float angle, float r1, float r2)
{
   const float c = std::cos(angle);
   const float s = std::sin(angle);
   // The sine is subtracted because y grows downwards on the screen while the angles run
   // counter-clockwise.
   p.drawLine(QPointF(centre.x + r1 * c, centre.y - r1 * s), QPointF(centre.x + r2 * c, centre.y - r2 * s));
}

// A positive offset or length goes outwards from the arc's radius, a negative one inwards.
void Scale::DrawDash(QPainter& p, float value, const Arc& arc, const Range& range, float length, float offset)
{
   const float r1 = arc.radius + offset;
   DrawDash(p, {arc.x, arc.y}, GetAngle(value, arc, range), r1, r1 + length);
}

std::vector<float> Scale::GetDashValues(const Range& range, float step)
{
   std::vector<float> values;
   // A step of 0 yields no dashes, which callers rely on to switch minor dashes off.
   if (!(step > 0.0f) || !(range.minimum <= range.maximum)) {
      return values;
   }
   const float first = FirstMultiple(range.minimum, step);
   const float last = LastMultiple(range.maximum, step);
   for (int i = 0;; ++i) {
      // Multiplying by the index, not adding the step repeatedly, keeps rounding errors from
      // piling up. The quarter step of slack lets the last multiple through despite rounding, and
      // the cap on i bounds the loop for a tiny step. For 5 to 47 in steps of 10 the result is 10,
      // 20, 30 and 40.
      const float v = first + static_cast<float>(i) * step;
      if (!(v < last + step / 4.0f) || i > 10000) {
         break;
      }
      values.push_back(v);
   }
   return values;
}

void Scale::DrawMinorDashes(QPainter& p, const Arc& arc, const Range& range, const QColor& colour,
                            const style::Dash& dash, float offset, float step)
{
   p.setPen(ScalePen(colour, dash.width));
   for (const float v : GetDashValues(range, step)) {
      DrawDash(p, v, arc, range, dash.length, offset);
   }
}

// Minor dashes also fall on the major positions, so the major ones have to be drawn after them to
// cover them.
void Scale::DrawMajorDashes(QPainter& p, const Arc& arc, const Range& range, const QColor& colour,
                            const style::Dash& dash, float offset, float step)
{
   DrawMinorDashes(p, arc, range, colour, dash, offset, step);
}

void Scale::DrawRedDashesIAS(QPainter& p, const Arc& arc, const parameter::Bands& bands, const Colors& colors,
                             const style::Dash& dash, float offset)
{
   p.setPen(ScalePen(QColor(colors[static_cast<std::size_t>(parameter::Color::Red)]), dash.width));
   const Range whole = bands.GetRange();
   for (int i = 0; i < bands.GetCount(); ++i) {
      if (bands.GetBand(i).band.color == parameter::Color::Red) {
         // Only the lower limit of a red band is marked, with a dash across the dial; DrawBandsIAS
         // leaves the red arc itself out.
         DrawDash(p, bands.GetRange(i).minimum, arc, whole, dash.length, offset);
      }
   }
}

void Scale::DrawBand(QPainter& p, Vec centre, float radius, int start16, int span16)
{
   // drawArc takes the square around the circle and angles in sixteenths of a degree,
   // counter-clockwise from three o'clock like the angles here.
   const int x = static_cast<int>(centre.x - radius);
   const int y = static_cast<int>(centre.y - radius);
   const int side = static_cast<int>(2.0f * radius);
   p.drawArc(x, y, side, side, start16, span16);
}

// Limits are rounded to whole degrees from the start of the arc, and the span is the difference of
// the two rounded ends. Neighbouring bands that share a limit therefore meet without gap or
// overlap. With a start of 180 degrees, a span of -180 and a scale of 0 to 200, the band 50 to 101
// runs from 135 to 89 degrees: start 2160, span -736.
std::pair<int, int> Scale::GetBandAngles16(const Arc& arc, const Range& band, const Range& scale)
{
   const float spanDeg = ScaleDegrees(arc.span);
   const float startDeg = ScaleDegrees(arc.start);
   const float d = scale.maximum - scale.minimum;
   if (d == 0.0f) {
      return {static_cast<int>(startDeg * 16.0f), 0};
   }
   const auto at = [&](float v) { return static_cast<float>(RoundHalfUp((v - scale.minimum) / d * spanDeg)); };
   const int start16 = static_cast<int>((startDeg + at(band.minimum)) * 16.0f);
   const int end16 = static_cast<int>((startDeg + at(band.maximum)) * 16.0f);
   return {start16, end16 - start16};
}

void Scale::DrawBand(QPainter& p, const Arc& arc, const Range& band, const Range& scale, float radius)
{
   if (!(scale.minimum < scale.maximum)) {
      return;
   }
   const auto [start16, span16] = GetBandAngles16(arc, band, scale);
   DrawBand(p, {arc.x, arc.y}, radius, start16, span16);
}

namespace {

void DrawColouredBands(QPainter& p, const Scale::Arc& arc, const style::Style& style, const parameter::Bands& bands,
                       const Scale::Colors& colors, bool withRed)
{
   const float radius = arc.radius + style.bandOffset;
   const Scale::Range whole = bands.GetRange();
   for (int i = 0; i < bands.GetCount(); ++i) {
      const parameter::Color c = bands.GetBand(i).band.color;
      if (c == parameter::Color::None || (!withRed && c == parameter::Color::Red)) {
         continue;
      }
      const auto index = static_cast<std::size_t>(c);
      // The colour is used as an index into the table, so a value past its end is skipped instead
      // of read.
      if (index >= colors.size()) {
         continue;
      }
      // A QColor made from a QRgb ignores the alpha byte, so entries such as 0x00ffffff still
      // paint opaque.
      p.setPen(ScalePen(QColor(colors[index]), style.bandWidth));
      Scale::DrawBand(p, arc, bands.GetRange(i), whole, radius);
   }
}

} // namespace

void Scale::DrawBands(QPainter& p, const Arc& arc, const style::Style& style, const parameter::Bands& bands,
                      const Colors& colors)
{
   DrawColouredBands(p, arc, style, bands, colors, true);
}

void Scale::DrawBandsIAS(QPainter& p, const Arc& arc, const style::Style& style, const parameter::Bands& bands,
                         const Colors& colors)
{
   DrawColouredBands(p, arc, style, bands, colors, false);
}

void Scale::DrawWhiteBand(QPainter& p, const Arc& arc, const Range& white, const Range& scale, const style::Band& band,
                          float offset)
{
   // An empty white range means no white band. The range is in the unit of the bands, like the
   // scale passed with it.
   if (!(white.minimum < white.maximum)) {
      return;
   }
   p.setPen(ScalePen(Qt::white, band.width));
   DrawBand(p, arc, white, scale, arc.radius + offset);
}

// The point is the left end of the baseline. The outline is both filled and stroked, which makes
// the glyphs slightly bolder than plain text. The white pen and brush stay set afterwards.
void Scale::DrawTextAsPath(QPainter& p, QPoint point, const QString& text)
{
   QPainterPath path;
   path.addText(point, p.font(), text);
   p.setPen(Qt::white);
   p.setBrush(Qt::white);
   p.drawPath(path);
}

void Scale::DrawLabelAsPath(QPainter& p, Vec centre, float angle, float radius, const QString& text, bool inner)
{
   const QRect box = p.fontMetrics().tightBoundingRect(text);
   // QRect's right and bottom are the last pixels inside the box, hence the + 1.
   const int w = box.right() - box.left() + 1;
   const int h = box.bottom() - box.top() + 1;
   const int px = RoundHalfUp(centre.x + radius * std::cos(angle));
   const int py = RoundHalfUp(centre.y - radius * std::sin(angle));
   int x = px - w / 2 - 1;
   // The box is relative to the baseline, so its top is usually negative. With a top of -9 and a
   // height of 9 the baseline lands 5 pixels below the wanted middle.
   const int y = py - (box.top() + h / 2);
   // Wide text would crowd the dashes at the sides of the dial, so it moves sideways by half of
   // what its width exceeds its height. A text 24 wide and 10 high moves 7 pixels at three and
   // nine o'clock and not at all at twelve. Inner labels move towards the centre, outer ones away
   // from it.
   const int shift = static_cast<int>(std::lround(static_cast<float>((w - h) / 2) * std::cos(angle)));
   x = inner ? x - shift : x + shift;
   DrawTextAsPath(p, QPoint(x, y), text);
}

void Scale::DrawLabel(QPainter& p, float value, const Arc& arc, const Range& range, const QString& text, float offset)
{
   // The sign of the offset tells which side of the arc the label is on.
   DrawLabelAsPath(p, {arc.x, arc.y}, GetAngle(value, arc, range), arc.radius + offset, text, offset < 0.0f);
}

std::vector<float> Scale::GetLabelValues(const Arc& arc, const Range& range, const Markings& markings)
{
   std::vector<float> values;
   const float step = markings.labelStep;
   if (!(step > 0.0f)) {
      return values;
   }
   float end = range.maximum;
   // On a full circle the last label would land on the first. From 0 to 360 in steps of 30 the end
   // becomes 337.5, so 330 is the last one drawn.
   if (std::fabs(std::fabs(arc.span) - kTwoPi) < 1e-5f) {
      end -= 0.75f * step;
   }
   const float tol = step / 20.0f;
   for (int i = 0; i < 10000; ++i) {
      const float v = markings.firstLabel + static_cast<float>(i) * step;
      if (!(v < end + tol)) {
         break;
      }
      // Labels are snapped to multiples of the step and checked again, since snapping may move
      // them below the first label. With a first label of 12 and a step of 10, 12 snaps to 10 and
      // is dropped, while 22 snaps to 20 and stays. The lower bound is firstLabel, not the minimum
      // of the range.
      const float l = std::round(v / step) * step;
      if (markings.firstLabel - tol <= l && l <= end + tol) {
         values.push_back(l);
      }
   }
   return values;
}

void Scale::DrawLabels(QPainter& p, const Arc& arc, const Range& range, const Markings& markings, float offset)
{
   for (const float l : GetLabelValues(arc, range, markings)) {
      DrawLabel(p, l, arc, range, QString::number(static_cast<double>(l), 'f', markings.decimals), offset);
   }
}

QFont Scale::CreateFont(const style::Font& font)
{
   QFont f(QString::fromStdString(font.family));
   // Qt does not accept a pixel size of 0 or less, so 1 is the floor.
   f.setPixelSize(font.pixelSize > 0 ? font.pixelSize : 1);
   f.setWeight(font.bold ? 75 : 50);
   return f;
}

bool Scale::DrawArc(QPainter& p, const Arc& arc, const Markings& markings, const parameter::Bands& bands,
                    const Colors& colors, const style::Style& style)
{
   const Range whole = bands.GetRange();
   // Dividing both limits by the multiplier leaves the angles unchanged, so these dashes line up
   // with the bands, which are drawn in the undivided unit.
   const Range range{whole.minimum / markings.multiplier, whole.maximum / markings.multiplier};
   if (!(range.minimum < range.maximum)) {
      return false;
   }
   const QColor white(colors[static_cast<std::size_t>(parameter::Color::White)]);
   const float minorStep = markings.minorCount > 0 ? markings.majorStep / static_cast<float>(markings.minorCount) : 0;
   DrawMinorDashes(p, arc, range, white, style.minor, style.minorOffset, minorStep);
   DrawBands(p, arc, style, bands, colors);
   DrawMajorDashes(p, arc, range, white, style.major, style.majorOffset, markings.majorStep);
   p.setFont(CreateFont(style.font));
   DrawLabels(p, arc, range, markings, style.labelOffset);
   return true;
}

void Scale::DrawTriangle(QPainter& p, Vec centre, float angle, float radius, float size, bool dot)
{
   p.save();
   p.translate(centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle));
   // Qt turns clockwise for positive angles, hence the minus. Afterwards the local x axis points
   // outwards: the tip at -1.5 * size faces the centre, the base lies on the radius, and the dot
   // sits outside the base. Pen and brush are the caller's.
   p.rotate(-ScaleDegrees(angle));
   if (dot) {
      p.drawEllipse(QPointF(1.2 * size, 0.0), 0.3 * size, 0.3 * size);
   }
   const QPointF triangle[] = {{0.0, -size}, {-1.5 * size, 0.0}, {0.0, size}};
   p.drawPolygon(triangle, 3);
   p.restore();
}

void Scale::DrawTriangle(QPainter& p, float value, const Arc& arc, const Range& range, float size, float offset,
                         bool dot)
{
   DrawTriangle(p, {arc.x, arc.y}, GetAngle(value, arc, range), arc.radius + offset, size, dot);
}

void Scale::DrawVMark(QPainter& p, const Arc& arc, const style::Style&, const style::StyleIAS& ias, const Range& range,
                      const VMark& mark)
{
   const QColor colour = QColor::fromRgb(mark.color);
   if (mark.shape == Shape::Dash) {
      p.setPen(ScalePen(colour, ias.mark.width));
      DrawDash(p, mark.value, arc, range, ias.mark.length, ias.markOffset);
      return;
   }
   p.setPen(Qt::NoPen);
   p.setBrush(colour);
   DrawTriangle(p, mark.value, arc, range, ias.triangleSize, ias.triangleOffset, mark.shape == Shape::TriangleDot);
}

void Scale::DrawVMarkings(QPainter& p, const Arc& arc, const style::Style& style, const style::StyleIAS& ias,
                          const Range& range, const std::vector<VMark>& marks)
{
   for (const VMark& m : marks) {
      // GetAngle does not clamp, so a mark outside the range would be drawn past the ends of the
      // arc.
      if (range.Contains(m.value)) {
         DrawVMark(p, arc, style, ias, range, m);
      }
   }
}

// Splits the dial when the bands start above 0: the first 20 degrees cover 0 up to that low limit,
// and the rest carries the normal scale. The two arcs used are returned, the low one with a span
// of 0 when there is no split.
std::pair<Scale::Arc, Scale::Arc> Scale::DrawArcIAS(QPainter& p, const Arc& arc, const Markings& markings,
                                                    const MarkingsIAS& ias, const parameter::Bands& bands,
                                                    const Colors& colors, const style::Style& style,
                                                    const style::StyleIAS& styleIAS)
{
   Arc low = arc;
   Arc main = arc;
   p.setFont(CreateFont(style.font));
   const QColor white(colors[static_cast<std::size_t>(parameter::Color::White)]);
   const float lo = bands.GetLow();
   if (lo > 0.0f) {
      low.span = -kLowSpan;
      const Range r1{0.0f, lo / markings.multiplier};
      // The low part has major dashes at 0 and at its end and a minor one halfway: a low of 40
      // gives steps of 40 and 20. k / 2 is a whole-number division, so for a k below 2 the minor
      // step is 0 and draws nothing.
      const int k = static_cast<int>(lo / markings.multiplier);
      DrawMinorDashes(p, low, r1, white, style.minor, style.minorOffset, static_cast<float>(k / 2));
      DrawMajorDashes(p, low, r1, white, style.major, style.majorOffset, static_cast<float>(k));
      DrawLabel(p, 0.0f, low, r1, QString::number(0.0, 'f', markings.decimals), style.labelOffset);
      // This assumes a clockwise arc, whose span is negative: a start of 90 and a span of -320
      // degrees become 70 and -300, ending where the whole arc did.
      main.start = arc.start - kLowSpan;
      main.span = arc.span + kLowSpan;
   } else {
      low.span = 0.0f;
   }
   const Range whole = bands.GetRange();
   const Range r2{whole.minimum / markings.multiplier, whole.maximum / markings.multiplier};
   if (!(r2.minimum < r2.maximum)) {
      return {low, main};
   }
   const float minorStep = markings.minorCount > 0 ? markings.majorStep / static_cast<float>(markings.minorCount) : 0;
   DrawMinorDashes(p, main, r2, white, style.minor, style.minorOffset, minorStep);
   DrawBandsIAS(p, main, style, bands, colors);
   DrawWhiteBand(p, main, ias.white, whole, styleIAS.white, styleIAS.whiteOffset);
   DrawMajorDashes(p, main, r2, white, style.major, style.majorOffset, markings.majorStep);
   DrawRedDashesIAS(p, main, bands, colors, styleIAS.red, styleIAS.redOffset);
   DrawLabels(p, main, r2, markings, style.labelOffset);
   // Speed marks come last, so they lie on top, and they take the undivided range because their
   // values are in the unit of the bands.
   DrawVMarkings(p, main, style, styleIAS, whole, ias.marks);
   return {low, main};
}

} // namespace scale::qt

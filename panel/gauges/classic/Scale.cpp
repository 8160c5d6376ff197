/*
 * Draws the arcs of the classic dials in two stages. PrepareDraw paints the fixed face and sizes
 * the needles; Draw then runs for each frame, moves the matrix to the arc's centre, turns the
 * needles to the current values, moves back and adds a cross for invalid data. PrepareDraw has to
 * come first, since it leaves the needle sizes, and for airspeed the two partial arcs, in mutable
 * members that Draw reads. The general dial takes its range from the parameter's user-unit bands,
 * while the altimeter and vertical speed dials have ranges of their own.
 */
#include "panel/gauges/classic/Scale.h"

#include "panel/PainterGL.h"
#include "panel/gauges/scale/AutoSteps.h"
#include "panel/gauges/scale/Scale.h"
#include "state/parameter/Bands.h"
#include "state/parameter/Parameter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panel::gauge {

namespace {

constexpr float kScaleTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kLabelAngle = 0.62831855f; // 36 degrees between labels
constexpr float kMinorAngle = 0.10471976f; // 6 degrees between minor dashes

int RoundRadius(float v)
{
   return static_cast<int>(v + 0.5f);
}

// The result of fmod has the sign of its input, so negative angles get one turn added: -pi/2
// becomes 3pi/2.
float ReduceAngle(float a)
{
   a = std::fmod(a, kScaleTwoPi);
   return a < 0.0f ? a + kScaleTwoPi : a;
}

std::uint8_t NeedleShapeFor(std::size_t count)
{
   return count > 1 ? Needle::Labelled : Needle::Plain;
}

// Expects the value in system units, which is what the callers in this file pass, even where the
// needle itself is placed by the user-unit value.
bool IsNotConnected(float v)
{
   return v <= parameter::NotConnected;
}

} // namespace

// The null test comes first, so callers may pass a reference without a parameter; it counts as
// stale.
bool AbstractGaugeItem::IsStale(const item::utils::ParIndTit& pit)
{
   return pit.parameter == nullptr || !pit.parameter->IsFresh(pit.index);
}

Scale::Scale(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
             float needleStart)
   : m_pits(pits), m_arc(arc), m_style(style), m_needleStart(needleStart)
{
   if (!m_pits.empty()) {
      // The span is negative for a clockwise arc; only its size matters for how many labels fit.
      // Without references the markings keep their defaults.
      m_markings = AutoMarkings(m_pits.front().parameter, std::fabs(arc.span));
   }
   m_needle.SetShape(NeedleShapeFor(m_pits.size()));
}

Scale::Scale(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc, const scale::style::Style& style,
             const scale::Markings& markings)
   : m_pits(pits), m_arc(arc), m_style(style), m_markings(markings)
{
   m_needle.SetShape(NeedleShapeFor(m_pits.size()));
}

// Works in user units, then divides by the multiplier, so that label 2 on an engine RPM dial
// stands for 2000. A null parameter gives default markings.
scale::Markings Scale::AutoMarkings(const parameter::Parameter* parameter, float span)
{
   scale::Markings m;
   if (parameter == nullptr) {
      return m;
   }
   const parameter::Bands& bands = parameter->GetBands();
   const common::Range<float> range{parameter->ConvertToUser(bands.GetLow()),
                                    parameter->ConvertToUser(bands.GetHigh())};
   const parameter::Function f = parameter->GetFunction();
   const unit::Key user = parameter->GetUserUnit();
   // The multiplier must be chosen before AutoSteps, which takes it as an input for the steps.
   if (f == parameter::Function::EngineRPM && user == unit::key::RPM) {
      m.multiplier = 1000.0f;
   } else if ((f == parameter::Function::RotorRPM && user == unit::key::RPM)
              || (f == parameter::Function::VerticalSpeed && user == unit::key::ftmin)) {
      m.multiplier = 100.0f;
   }
   // When no steps are found, firstLabel keeps its default and the division by labelStep below is
   // not reached.
   if (!scale::AutoSteps(range, span, kLabelAngle, kMinorAngle, m.multiplier, m.labelStep, m.majorStep, m.minorCount,
                         m.decimals)) {
      return m;
   }
   const float q = range.minimum / m.multiplier / m.labelStep;
   const float whole = std::floor(q);
   // The first label is the lowest multiple of the step inside the range: a minimum of 500 with
   // multiplier 1000 and step 1 gives q = 0.5 and label 1. The tolerance keeps a minimum that lies
   // on a step, when rounding has put q just above the whole number, from skipping that label.
   m.firstLabel = (q - whole < 1e-5f ? whole : whole + 1.0f) * m.labelStep;
   return m;
}

// Spans the points at the start, the three quarters and the end of the arc. For a full circle
// starting at the top these are its four extremes; for other arcs the box covers just the sampled
// points.
QRectF Scale::GetBoundingBox() const
{
   float left = 0, right = 0, top = 0, bottom = 0;
   for (int i = 0; i <= 4; ++i) {
      const float a = ReduceAngle(m_arc.start + m_arc.span * static_cast<float>(i) / 4.0f);
      const geometry::Vector2D<float> p = m_arc.GetPoint(a, m_arc.radius);
      // Starting from the first point, not from zero, keeps the origin out of the box when the arc
      // lies away from it.
      if (i == 0) {
         left = right = p.x;
         top = bottom = p.y;
      }
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
   }
   return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// With radius 100 and the start factor 0.16 the needle runs from 16 to 85 and is 6 wide.
void Scale::SizeNeedle() const
{
   m_needle.SetSize(RoundRadius(0.85f * m_arc.radius), RoundRadius(m_needleStart * m_arc.radius), 6);
}

bool Scale::FirstInvalid() const
{
   if (m_pits.empty()) {
      return true;
   }
   const item::utils::ParIndTit& pit = m_pits.front();
   // IsStale is true for a null parameter, so the value is read only when there is one.
   return IsStale(pit) || IsNotConnected(pit.parameter->GetValueSystem(pit.index));
}

void Scale::PrepareDraw(QPainter& p, PainterGL*) const
{
   if (!m_pits.empty() && m_pits.front().parameter != nullptr) {
      scale::qt::Scale::DrawArc(p, m_arc, m_markings, m_pits.front().parameter->GetUserBands(),
                                parameter::gui::ScaleColors, m_style);
   }
   // Sized even when no face was painted, so the needle never depends on the parameter being
   // present here.
   SizeNeedle();
}

void Scale::Draw(PainterGL* painter) const
{
   if (m_pits.empty() || m_pits.front().parameter == nullptr) {
      return;
   }
   DrawNeedle(painter, m_pits.front().parameter->GetUserBands().GetRange());
}

void Scale::DrawNeedle(PainterGL* painter, common::Range<float> range) const
{
   // An empty or reversed range gives no angle, so nothing is drawn, not even the cross. The
   // negated test also refuses NaN limits.
   if (!(range.minimum < range.maximum)) {
      return;
   }
   painter->GetMatrix().translate(m_arc.x, m_arc.y);
   bool invalid = false;
   // One needle object serves all references: its image is the same for each, and the label is
   // changed before each draw. A single invalid reference is enough to cross the whole arc.
   for (const item::utils::ParIndTit& pit : m_pits) {
      if (pit.parameter == nullptr) {
         invalid = true;
         continue;
      }
      float v = pit.parameter->GetValueUser(pit.index);
      // A value that is not connected rests at the start, under the cross.
      if (IsNotConnected(pit.parameter->GetValueSystem(pit.index))) {
         invalid = true;
         v = range.minimum;
      }
      if (m_pits.size() > 1) {
         // Labels count from 1, so index 0 shows "1".
         m_needle.SetLabel(QString::number(pit.index + 1));
      }
      // A value outside the range rests at the nearer end of the arc.
      v = std::clamp(v, range.minimum, range.maximum);
      m_needle.Draw(painter, scale::qt::Scale::GetAngle(v, m_arc, range));
      invalid = invalid || IsStale(pit);
   }
   // The matrix goes back before the cross is added, because the bounding box is used in the
   // gauge's coordinates, not in those of the arc's centre.
   painter->GetMatrix().translate(-m_arc.x, -m_arc.y);
   if (invalid) {
      painter->AddCross(GetBoundingBox());
   }
}

// Airspeed.

ScaleAirspeed::ScaleAirspeed(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc,
                             const scale::style::Style& style, const scale::style::StyleIAS& styleIAS)
   : Scale(pits, arc, style, 0.16f), m_styleIAS(styleIAS)
{
}

std::vector<scale::VMark> ScaleAirspeed::CollectMarks(const parameter::Parameter& parameter)
{
   using parameter::Attribute;
   const auto& c = parameter::gui::ScaleColors;
   const QRgb yellow = c[static_cast<std::size_t>(parameter::Color::Yellow)];
   const QRgb white = c[static_cast<std::size_t>(parameter::Color::White)];
   const auto at = [&](Attribute a) { return parameter.GetAttribute(a, false); };
   std::vector<scale::VMark> marks;
   const auto add = [&](Attribute a, QRgb colour, scale::Shape shape) {
      const float v = at(a);
      // Attributes of 1 or less give no mark.
      if (v > 1.0f) {
         marks.push_back({v, colour, std::string(), shape});
      }
   };
   add(Attribute::Vy, 0xff00ffffu, scale::Shape::Dash);
   add(Attribute::Vref, yellow, scale::Shape::Triangle);
   add(Attribute::Va, yellow, scale::Shape::Dash);
   // The dot tells two flap speeds apart: Vfe1 100 with Vfe2 80 gives a dotted triangle at 100 and
   // a plain one at 80. With Vfe2 at 0, Vfe1 keeps the plain triangle.
   const bool dotted = at(Attribute::Vfe2) > 1.0f && at(Attribute::Vfe1) > at(Attribute::Vfe2);
   add(Attribute::Vfe1, white, dotted ? scale::Shape::TriangleDot : scale::Shape::Triangle);
   add(Attribute::Vfe2, white, scale::Shape::Triangle);
   return marks;
}

void ScaleAirspeed::PrepareDraw(QPainter& p, PainterGL*) const
{
   if (!m_pits.empty() && m_pits.front().parameter != nullptr) {
      const parameter::Parameter& par = *m_pits.front().parameter;
      scale::MarkingsIAS ias;
      const auto [low, high] = parameter::GetWhiteRange(&par, false);
      ias.white = {low, high};
      ias.marks = CollectMarks(par);
      // The painting decides how the arc is split; GetNeedleAngle relies on both parts, which are
      // zero arcs until this has run.
      std::tie(m_low, m_main) = scale::qt::Scale::DrawArcIAS(p, m_arc, m_markings, ias, par.GetUserBands(),
                                                             parameter::gui::ScaleColors, m_style, m_styleIAS);
   }
   SizeNeedle();
}

// Needs a first reference with a parameter, which Draw checks beforehand. The value and the bands
// compared here are both in system units.
float ScaleAirspeed::GetNeedleAngle(float value) const
{
   const parameter::Bands& bands = m_pits.front().parameter->GetBands();
   const float low = bands.GetLow();
   // A marker ("NC", "Lo", "Hi") has no place on the dial: the needle rests
   // at the start, where the cross covers it.
   if (parameter::IsSpecial(value)) {
      return ReduceAngle(m_arc.start);
   }
   // A lowest band at 0 leaves no compressed part, and testing for it here also avoids dividing by
   // zero below.
   if (value >= low || low == 0.0f) {
      return ReduceAngle(m_main.start + bands.GetRelative(value) * m_main.span);
   }
   // With the lowest band at 40, a value of 20 stands halfway along the compressed arc.
   return ReduceAngle(m_low.start + (value / low) * m_low.span);
}

void ScaleAirspeed::Draw(PainterGL* painter) const
{
   if (m_pits.empty() || m_pits.front().parameter == nullptr) {
      return;
   }
   const item::utils::ParIndTit& pit = m_pits.front();
   painter->GetMatrix().translate(m_arc.x, m_arc.y);
   m_needle.Draw(painter, GetNeedleAngle(pit.parameter->GetValueSystem(pit.index)));
   painter->GetMatrix().translate(-m_arc.x, -m_arc.y);
   if (FirstInvalid()) {
      painter->AddCross(GetBoundingBox());
   }
}

// Altimeter.

ScaleAltimeter::ScaleAltimeter(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc,
                               const scale::style::Style& style)
   : Scale(pits, arc, style, scale::Markings{1.0f, 5, 0.0f, 1.0f, 100.0f, 0})
{
   // The caller's centre and radius are kept, but its start and span are replaced: from the top,
   // one clockwise turn.
   m_arc.start = std::numbers::pi_v<float> / 2.0f;
   m_arc.span = -kScaleTwoPi;
   m_thousands.SetShape(Needle::Broad);
   m_tenThousands.SetShape(Needle::Wedge);
}

// Only the fraction of the current turn counts. For 2500 the needle with 1000 per turn is at half
// a turn, pointing down, and the one with 10000 per turn at a quarter, pointing right. A negative
// value turns back: -100 stands where 900 does.
float ScaleAltimeter::NeedleAngle(float value, float perTurn)
{
   return ReduceAngle(std::numbers::pi_v<float> / 2.0f - kScaleTwoPi * std::fmod(value / perTurn, 1.0f));
}

void ScaleAltimeter::PrepareDraw(QPainter& p, PainterGL*) const
{
   // The face covers one turn of the hundreds needle, 0 to 1000, whatever bands the parameter has.
   parameter::Bands bands(0.0f);
   bands.SetHigh(1000.0f);
   scale::qt::Scale::DrawArc(p, m_arc, m_markings, bands, parameter::gui::ScaleColors, m_style);
   const float r = m_arc.radius;
   const int start = RoundRadius(0.16f * r);
   const int broad = RoundRadius(0.12f * r);
   m_needle.SetSize(RoundRadius(0.85f * r), start, 6);
   m_thousands.SetSize(RoundRadius(0.65f * r), start, broad);
   m_tenThousands.SetSize(RoundRadius(r), start, broad);
}

void ScaleAltimeter::Draw(PainterGL* painter) const
{
   if (m_pits.empty() || m_pits.front().parameter == nullptr) {
      return;
   }
   const item::utils::ParIndTit& pit = m_pits.front();
   // Taken before drawing from both staleness and connection; a stale value still moves the
   // needles, but under the cross.
   const bool invalid = FirstInvalid();
   // Not connected: the needles rest at zero under the cross.
   const float v = IsNotConnected(pit.parameter->GetValueSystem(pit.index)) ? 0.0f
                                                                            : pit.parameter->GetValueUser(pit.index);
   painter->GetMatrix().translate(m_arc.x, m_arc.y);
   if (pit.parameter->GetUserUnit() == unit::key::feet) {
      m_tenThousands.Draw(painter, NeedleAngle(v, 100000.0f));
   }
   m_thousands.Draw(painter, NeedleAngle(v, 10000.0f));
   m_needle.Draw(painter, NeedleAngle(v, 1000.0f));
   painter->GetMatrix().translate(-m_arc.x, -m_arc.y);
   if (invalid) {
      painter->AddCross(GetBoundingBox());
   }
}

// Vertical speed.

ScaleVerticalSpeed::ScaleVerticalSpeed(const std::vector<item::utils::ParIndTit>& pits, const Arc& arc,
                                       const scale::style::Style& style, const scale::Markings& markings)
   : Scale(pits, arc, style, markings)
{
}

// The first label must be negative: -20 with multiplier 100 gives -2000 to 2000. A positive one
// would reverse the range, and DrawNeedle would then draw nothing.
common::Range<float> ScaleVerticalSpeed::GetRange() const
{
   const float first = m_markings.firstLabel * m_markings.multiplier;
   return {first, -first};
}

void ScaleVerticalSpeed::PrepareDraw(QPainter& p, PainterGL*) const
{
   const common::Range<float> range = GetRange();
   parameter::Bands bands(range.minimum);
   bands.SetHigh(range.maximum);
   scale::qt::Scale::DrawArc(p, m_arc, m_markings, bands, parameter::gui::ScaleColors, m_style);
   SizeNeedle();
}

void ScaleVerticalSpeed::Draw(PainterGL* painter) const
{
   // No null check is needed here, as DrawNeedle skips a missing parameter and crosses the arc.
   DrawNeedle(painter, GetRange());
}

} // namespace panel::gauge

/*
 * Shows engine values as needles on coloured arcs: one arc, one arc with total time and throttle,
 * or two facing arcs for two parameters. PrepareDraw works in a fixed order: rectangles, then the
 * arc geometry taken from them, then the background picture that paints this geometry, and the
 * needle image. Draw then only lays the pictures, texts, needles and crosses over one another. The
 * engine source may be null; the engine then counts as stopped and the throttle text is white.
 */
#include "panel/items/param/Arc.h"

#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/utils/Blink.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QPainter>

#include <fmt/format.h>

#include <array>

namespace panel::item::param {

namespace {

// The arc needle and the dual-arc needle (without the part near the pivot).
constexpr std::array<QPointF, 8> ArcNeedleOutline = {
   {{0, 0.25}, {0.25, 0.5}, {0.85, 0.3}, {1, 0.05}, {1, -0.05}, {0.85, -0.3}, {0.25, -0.5}, {0, -0.25}}};
// Begins at x 0.5 where the arc needle begins at 0; both are symmetric about y 0 and have their
// tip at x 1.
constexpr std::array<QPointF, 6> DualNeedleOutline = {
   {{0.5, 0.3}, {0.85, 0.25}, {1, 0.05}, {1, -0.05}, {0.85, -0.25}, {0.5, -0.3}}};

// Angles are in radians. The middle of the sweep is 153 + 117 = 270 degrees, so both ends lie
// level and 126 degrees stay open between them.
constexpr float ArcStart = 2.6703539f;   // 153 degrees
constexpr float ArcSpan = 4.0840707f;    // 234 degrees
constexpr float DualStart = 1.1693707f;  // 67 degrees
constexpr float DualSpan = 1.4486233f;   // 83 degrees
// 113 is 180 - 67, and the second arc takes the span with the opposite sign: the first runs from
// 67 to -16 degrees, the second from 113 to 196, its mirror image. A change to one start angle
// needs the matching change to the other.
constexpr float DualStart2 = 1.9722221f; // 113 degrees

// Engine 2's ids, which the id table does not name.
constexpr auto EngineRpm2 = can::Id::EngineRPM2;
constexpr auto ThrottlePosition2 = can::Id::ThrottlePosition2;
constexpr auto EngineTotalTime2 = can::Id::EngineTotalTime2;

// The total time shows this long after a touch while the engine runs.
constexpr std::uint32_t TotalTimeShowMs = 5000;

// Without a source the answer is false, which makes the total time show.
bool IsEngineRunning(const vazu::engine::AbstractEngineSource* engine)
{
   return engine != nullptr && engine->IsEngineRunning();
}

// All needles of a parameter share one image and one arc. A count of 0 draws none, as the loop
// then starts at -1.
void DrawNeedles(PainterGL* painter, const Needle& needle, const geometry::ThickArc2D<float>& arc,
                 const parameter::Parameter* parameter)
{
   // From the last value to value 0, so that value 0's needle lies on top.
   for (int i = parameter->GetCount() - 1; i >= 0; --i) {
      needle.Draw(painter, arc, parameter, i);
   }
}

void DrawThrottle(PainterGL* painter, const parameter::Parameter& throttle,
                  const vazu::engine::AbstractEngineSource* engine, const QPointF& at)
{
   Commons::UseFont(painter, FontSize::Small, GetStartThrottleColour(engine), 1.0f, QColor(), -1.0f);
   painter->AddText(FormatThrottle(throttle), at, 0.5f, 0.5f);
}

} // namespace

std::string FormatThrottle(const parameter::Parameter& throttle)
{
   // The value is a fraction. Adding 0.5 before the cast, which cuts off decimals, rounds to the
   // nearest percent: 0.756 gives 76.
   const auto percent = static_cast<unsigned>(throttle.GetValueSystem(0) * 100.0f + 0.5f);
   return fmt::format("{} {}%", throttle.GetName(parameter::NameLength::Abbreviation), percent);
}

std::string FormatTotalTime(const parameter::Parameter& totalTime)
{
   // Hours with their unit: a bare 123.4 beside an RPM reads as anything.
   return vazu::format::ToDisplayString(totalTime, 0, unit::FormatType::SpaceText);
}

QColor GetStartThrottleColour(const vazu::engine::AbstractEngineSource* engine)
{
   // No engine and an engine without a status are treated alike: white.
   const vazu::engine::AbstractEngineStatus* status = engine != nullptr ? engine->GetEngineStatus() : nullptr;
   if (status == nullptr) {
      return GetStdColor(Color::White);
   }
   switch (status->GetStartThrottlePos()) {
   case vazu::engine::StartThrottle::Green: return GetStdColor(Color::Green);
   case vazu::engine::StartThrottle::Yellow: return GetStdColor(Color::Yellow);
   case vazu::engine::StartThrottle::Red:
      // Blinks between red and white on the same clock bit as the red values of AbstractParam, so
      // both change together.
      return utils::IsBlinkBitSet() ? GetStdColor(Color::Red) : GetStdColor(Color::White);
   case vazu::engine::StartThrottle::None: break;
   }
   return GetStdColor(Color::White);
}

// Arc -------------------------------------------------------------------------

Arc::Arc(const parameter::Parameter* parameter) : Arc(QStringLiteral("arc"), parameter) {}

Arc::Arc(const QString& name, const parameter::Parameter* parameter) : AbstractParam(name, parameter)
{
   SetAspectRatio(0.9f);
   SetEditable(true);
}

QString Arc::GetStripKind() const
{
   return QStringLiteral("arc");
}

std::vector<can::Id> Arc::GetStripParameters() const
{
   return {m_parameter->GetId()};
}

// Has to run again after a change of size, since the arc, the background and the needle are all
// computed from it.
void Arc::PrepareDraw(PainterGL* painter)
{
   ArrangeRects();
   const float h = static_cast<float>(GetHeight());
   // Half the band's thickness: a height of 200 gives a band of 15 and t 7.5.
   const float t = 0.075f * h * 0.5f;
   const QRect& g = m_graphic;
   m_arc.x = static_cast<float>(g.x()) + 0.5f * static_cast<float>(g.width());
   // The centre lies below the middle because the arc is open at the bottom and needs more room
   // above.
   m_arc.y = static_cast<float>(g.y()) + 0.67f * static_cast<float>(g.height());
   // Leaves room for the outer half of the band and one more pixel: a graphic 180 wide gives 90 -
   // 8.5 = 81.5, with the band's outer edge at 89.
   m_arc.radius = static_cast<float>(g.width() / 2) - (t + 1.0f);
   m_arc.start = ArcStart;
   m_arc.span = ArcSpan;
   m_arc.counterClockwise = false;
   m_arc.halfThickness = t;
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   const int w = GetWidth();
   // Sized from the item's width, not the arc's radius: 180 gives a length of 86 and a width of
   // 13, so the tip ends within the band of 74 to 89.
   m_needle.CreateOnAtlas(painter, ArcNeedleOutline.data(), static_cast<int>(ArcNeedleOutline.size()),
                          static_cast<int>(0.48f * static_cast<float>(w)),
                          static_cast<int>(0.075f * static_cast<float>(w)));
}

// Paints what stays the same between frames. It reads m_arc and m_label, so PrepareDraw has to set
// them first.
QImage Arc::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), m_backgroundColour);
   Commons::DrawArcs(p, m_arc, m_parameter->GetBands());
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   p.drawText(m_label, Qt::AlignCenter, QString::fromStdString(m_parameter->GetName(parameter::NameLength::Short)));
   p.end();
   return image;
}

void Arc::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   DrawValue(painter, m_parameter, m_value, 0.5f);
   DrawNeedles(painter, m_needle, m_arc, m_parameter);
   // Last, so that the cross lies over the value and the needles.
   DrawCross(painter);
}

// ArcEngRpmTotPos -------------------------------------------------------------

ArcEngRpmTotPos::ArcEngRpmTotPos(const parameter::Parameter* parameter, const parameter::ParameterContainer& parameters,
                                 const vazu::engine::AbstractEngineSource* engine)
   : Arc(QStringLiteral("arc-total"), parameter),
     m_totalTime(parameters.Find(parameter->GetId() == EngineRpm2 ? EngineTotalTime2 : can::Id::EngineTotalTime)),
     m_throttle(parameters.Find(parameter->GetId() == EngineRpm2 ? ThrottlePosition2 : can::Id::ThrottlePosition)),
     m_engine(engine)
{
}

// The position does not matter: a touch anywhere restarts the time for which the hours show, and
// true reports it as handled.
bool ArcEngRpmTotPos::OnTouch(const QPoint&)
{
   m_lastTouch = common::GetMonotonicMs();
   return true;
}

// With the engine running, a touch at 10000 ms shows the hours up to and including 15000 ms. With
// it stopped they show without a touch.
bool ArcEngRpmTotPos::IsTotalTimeShown() const
{
   // Counted from the construction, a panel built with the engine running
   // would show the hours for its first seconds without anybody asking.
   return !IsEngineRunning(m_engine)
       || (m_lastTouch && common::MsSince(*m_lastTouch, common::GetMonotonicMs()) <= TotalTimeShowMs);
}

void ArcEngRpmTotPos::Draw(PainterGL* painter)
{
   Arc::Draw(painter);
   const QPointF centre(m_arc.x, m_arc.y);
   if (IsTotalTimeShown()) {
      // The line where the two texts meet, half a radius above the centre: "Total" ends on it and
      // the hours begin below it. The plate therefore reaches one small font height up and one
      // medium height down.
      const QPointF at(centre.x(), centre.y() - 0.5f * m_arc.radius);
      // Over the needles, on a plate of the background: a needle at cruise
      // power points right through these texts.
      painter->SetTopLayer();
      const auto above = static_cast<float>(Commons::GetFontHeight(FontSize::Small));
      const auto below = static_cast<float>(Commons::GetFontHeight(FontSize::Medium));
      const float half = 0.75f * m_arc.radius;
      // A fully transparent background would make a plate that hides nothing, so black takes its
      // place.
      painter->AddArea(QRectF(at.x() - half, at.y() - above, 2.0f * half, above + below),
                       PackColour(m_backgroundColour.alpha() != 0 ? m_backgroundColour : QColor(Qt::black)));
      Commons::UseFont(painter, FontSize::Medium, Qt::white, 1.0f, QColor(), -1.0f);
      painter->AddText(FormatTotalTime(*m_totalTime), at, 0.5f, 0.0f);
      Commons::UseFont(painter, FontSize::Small, Qt::white, 1.0f, QColor(), -1.0f);
      painter->AddText("Total", at, 0.5f, 1.0f);
      // Ends the top layer, so that the throttle text below is drawn in the base layer again.
      painter->SetBaseLayer();
   }
   // A stale throttle is left out rather than crossed. Its text stands below the centre, in the
   // open part of the arc.
   if (m_throttle->IsFresh(0)) {
      DrawThrottle(painter, *m_throttle, m_engine, QPointF(centre.x(), centre.y() + 0.4f * m_arc.radius));
   }
}

// DualArc ---------------------------------------------------------------------

DualArc::DualArc(const parameter::Parameter* first, const parameter::Parameter* second,
                 const parameter::ParameterContainer& parameters, const vazu::engine::AbstractEngineSource* engine)
   : AbstractParam(QStringLiteral("arc-dual"), first), m_second(second), m_engine(engine)
{
   SetAspectRatio(1.05f);
   SetEditable(true);
   // Only a pair led by an engine or rotor RPM looks these up. The other methods test both
   // pointers for null before use.
   if (can::IsEngineRPM(first->GetId()) || can::IsRotorRPM(first->GetId())) {
      m_totalTime = parameters.Find(can::Id::EngineTotalTime);
      m_throttle = parameters.Find(can::Id::ThrottlePosition);
   }
}

std::vector<const parameter::Parameter*> DualArc::GetParameters() const
{
   // The throttle is listed when it was looked up; the total time is not, although Draw shows it.
   std::vector<const parameter::Parameter*> list = {m_parameter, m_second};
   if (m_throttle != nullptr) {
      list.push_back(m_throttle);
   }
   return list;
}

QString DualArc::GetStripKind() const
{
   return QStringLiteral("dual-arc");
}

std::vector<can::Id> DualArc::GetStripParameters() const
{
   // Just the two parameters given to the constructor; the throttle it looks up itself is left
   // out.
   return {m_parameter->GetId(), m_second->GetId()};
}

void DualArc::PrepareDraw(PainterGL* painter)
{
   ArrangeRects();
   const int l = m_value.left();
   const int t = m_value.top();
   const int b = m_value.bottom();
   // Integer halves of equal width: a value box 101 wide gives columns 0 to 49 and 50 to 99, and
   // the last column stays unused.
   const int a = (m_value.right() - l + 1) / 2;
   m_left = QRect(QPoint(l, t), QPoint(l + a - 1, b));
   m_right = QRect(QPoint(l + a, t), QPoint(l + 2 * a - 1, b));

   const int h = GetHeight();
   const float half = 0.075f * static_cast<float>(h) * 0.5f;
   const auto gx = static_cast<float>(m_graphic.x());
   const auto gw = static_cast<float>(m_graphic.width());
   const float cy = static_cast<float>(m_graphic.y()) + 0.24f * static_cast<float>(m_graphic.height());
   const auto radius = static_cast<float>(h / 2);
   // The centres lie outside the graphic by 5% of its width, so the arcs bulge towards each other.
   // With a graphic 210 wide and an item 200 high they stand at -10.5 and 220.5 with radius 100,
   // which leaves 31 between the middle lines of the bands.
   m_arc = {gx - 0.05f * gw, cy, radius, DualStart, -DualSpan, false, half};
   m_arc2 = {gx + 1.05f * gw, cy, radius, DualStart2, DualSpan, false, half};
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   // The length of half the height equals the radius of both arcs, so one needle image serves the
   // two.
   m_needle.CreateOnAtlas(painter, DualNeedleOutline.data(), static_cast<int>(DualNeedleOutline.size()),
                          qRound(0.5 * h), qRound(0.08 * h));
}

QImage DualArc::CreateBackground() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), m_backgroundColour);
   Commons::DrawArcs(p, m_arc, m_parameter->GetBands());
   Commons::DrawArcs(p, m_arc2, m_second->GetBands());
   Commons::UseFont(p, FontSize::Small, Qt::white, false);
   p.drawText(m_label, Qt::AlignLeft | Qt::AlignVCenter,
              QString::fromStdString(m_parameter->GetName(parameter::NameLength::Short)));
   p.drawText(m_label, Qt::AlignRight | Qt::AlignVCenter,
              QString::fromStdString(m_second->GetName(parameter::NameLength::Short)));
   p.end();
   return image;
}

void DualArc::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const int w = GetWidth();
   const int h = GetHeight();
   painter->AddImage(QRectF(0, 0, w, h), m_background);
   DrawValue(painter, m_parameter, m_left, 0.5f);
   DrawValue(painter, m_second, m_right, 0.5f);
   DrawNeedles(painter, m_needle, m_arc, m_parameter);
   DrawNeedles(painter, m_needle, m_arc2, m_second);
   // Each half gets its own cross, so a stale parameter does not cross out the other one.
   const int half = w / 2;
   DrawCross(painter, m_parameter, QRect(QPoint(0, 0), QPoint(half - 1, h - 1)));
   DrawCross(painter, m_second, QRect(QPoint(half, 0), QPoint(2 * half - 1, h - 1)));
   if (m_throttle != nullptr && m_throttle->IsFresh(0)) {
      // Puts the throttle inside the arc of the first parameter if that is an engine RPM,
      // otherwise inside the second arc, half a radius from the centre towards the middle of the
      // item.
      const QPointF at = can::IsEngineRPM(m_parameter->GetId()) ? QPointF(m_arc.x + 0.5f * m_arc.radius, m_arc.y)
                                                                : QPointF(m_arc2.x - 0.5f * m_arc2.radius, m_arc2.y);
      DrawThrottle(painter, *m_throttle, m_engine, at);
   }
   // Shown only while the engine is stopped; unlike in ArcEngRpmTotPos, a touch does not bring it
   // up.
   if (m_totalTime != nullptr && !IsEngineRunning(m_engine)) {
      const QPointF at((m_value.left() + m_value.right()) / 2, (m_value.top() + m_value.bottom()) / 2);
      Commons::UseFont(painter, FontSize::Medium, Qt::white, 1.0f, QColor(), -1.0f);
      // A vertical fraction above 1 lifts the text clear of its point: the hours end 0.7 of their
      // height above the middle of the value box, over the two values, and "Total" ends 2.4 small
      // heights above it.
      painter->AddText(FormatTotalTime(*m_totalTime), at, 0.5f, 1.7f);
      Commons::UseFont(painter, FontSize::Small, Qt::white, 1.0f, QColor(), -1.0f);
      painter->AddText("Total", at, 0.5f, 3.4f);
   }
}

} // namespace panel::item::param

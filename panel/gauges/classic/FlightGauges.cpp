/*
 * Builds the classic airspeed, altimeter and vertical speed gauges out of scales, labels and a
 * value box. Each PrepareGeometry first asks HasLists, then adds its own scale, then calls
 * AddCommonItems for the parts all three share. Positions and radii are computed from the current
 * size, so the geometry has to be prepared again after a resize. A gauge whose lists fail the
 * check gets no parts at all.
 */
#include "panel/gauges/classic/FlightGauges.h"

#include "panel/Commons.h"
#include "panel/gauges/classic/Label.h"
#include "panel/gauges/classic/Scale.h"
#include "panel/gauges/classic/ValueBox.h"
#include "panel/items/Sources.h"
#include "state/parameter/Parameter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panel::gauge {

// clang-format off
const std::array<scale::Markings, 5> g_aMPS = {{
   {1, 5, -5, 1, 1, 0},
   {1, 2, -10, 2, 1, 0},
   {5, 5, -20, 5, 1, 0},
   {5, 5, -30, 10, 1, 0},
   {10, 5, -40, 10, 1, 0},
}};
// Counts in hundreds of ft/min: the fifth number is 100 here against 1 in g_aMPS, and
// VerticalSpeed adds an "x100" label whenever this table is in use.
const std::array<scale::Markings, 5> g_aFPM = {{
   {1, 2, -10, 2, 100, 0},
   {5, 5, -20, 5, 100, 0},
   {5, 5, -30, 10, 100, 0},
   {5, 5, -40, 10, 100, 0},
   {10, 5, -50, 10, 100, 0},
}};
// clang-format on

namespace {

constexpr double kFeetPerMinutePerMps = 196.85039;

// A unit without a signature gives an empty string, as QString would otherwise be built from null.
QString UnitSignature(const parameter::Parameter& p)
{
   const char* s = unit::GetSignature(p.GetUserUnit());
   return s != nullptr ? QString::fromUtf8(s) : QString();
}

} // namespace

// Has to pass before ScalePit or BoxPit is used, since both call front() unchecked and the gauges
// dereference the parameters. The outer list is tested first for the same reason. A single list is
// enough: it then serves as both scale and box.
bool FlightGauge::HasLists() const
{
   return !m_lists.empty() && !m_lists.front().empty() && !m_lists.back().empty()
       && m_lists.front().front().parameter != nullptr && m_lists.back().front().parameter != nullptr;
}

// Expects HasLists to have passed. On a 200 pixel high gauge the centres lie at y 62 for the
// scale's title, 76 for the unit, 125 for the box's title and 142 for the box.
void FlightGauge::AddCommonItems(const QString& unitText)
{
   const QPointF centred(0.5, 0.5);
   const auto title = [](const item::utils::ParIndTit& pit) {
      return ToUpper(pit.GetTitle(parameter::NameLength::Short, true));
   };
   const int f6 = Commons::GetFontHeight(FontSize::Note);
   AddItem(std::make_unique<Label>(RelToAbsF(QPointF(0, -0.38)), title(ScalePit()), f6, centred, Qt::white));
   AddItem(std::make_unique<Label>(RelToAbsF(QPointF(0, -0.24)), unitText, Commons::GetFontHeight(FontSize::Fine),
                                   centred, Qt::white));
   AddItem(std::make_unique<Label>(RelToAbsF(QPointF(0, 0.25)), title(BoxPit()), f6, centred, Qt::white));
   AddItem(std::make_unique<ValueBox>(BoxPit(), RelToAbs(QPointF(0, 0.42), detail::RW_VALUE_BOX_SIZE),
                                      Commons::GetFontHeight(FontSize::Label)));
}

// Airspeed.

Airspeed::Airspeed(const QString& name, PitLists&& lists) : FlightGauge(name, std::move(lists)) {}

// Radians, a quarter turn either way. Together with the span of about -330 degrees this leaves a
// gap of 30 degrees. The flag is read while the geometry is prepared, so SetBottomStart has no
// effect on a scale already built.
float Airspeed::GetArcStart() const noexcept
{
   return m_bottomStart ? -1.5707964f : 1.5707964f;
}

// Only the lengths and the triangle follow the size: 200 gives -14 for both marks and 6 for the
// triangle, while line widths and offsets stay fixed.
scale::style::StyleIAS Airspeed::CreateStyleIAS(int size)
{
   const auto w = static_cast<float>(size);
   scale::style::StyleIAS s;
   s.white = {3.0f};
   s.mark = {-0.07f * w, 3.0f};
   s.triangleSize = 0.03f * w;
   s.red = {-0.07f * w, 3.8f};
   s.whiteOffset = -0.9f;
   s.markOffset = 0.0f;
   s.triangleOffset = -0.3f;
   s.redOffset = 0.0f;
   return s;
}

void Airspeed::PrepareGeometry()
{
   if (!HasLists()) {
      return;
   }
   const int w = GetWidth();
   const geometry::Vector2D<float> c = RelToAbsG(0, 0);
   const Scale::Arc arc{c.x, c.y, static_cast<float>(GetScaleRadius(w)), GetArcStart(), GetArcSpan(), true};
   AddScale(std::make_unique<ScaleAirspeed>(m_lists.front(), arc, CreateStyle(w), CreateStyleIAS(w)));
   AddCommonItems(UnitSignature(*ScalePit().parameter));
}

// Altimeter.

Altimeter::Altimeter(const QString& name, PitLists&& lists, item::AbstractAltitudeActions* actions)
   : FlightGauge(name, std::move(lists)), m_actions(actions)
{
}

void Altimeter::PrepareGeometry()
{
   if (!HasLists()) {
      return;
   }
   const int w = GetWidth();
   const geometry::Vector2D<float> c = RelToAbsG(0, 0);
   // Start and span are both zero, so this arc carries just the centre and radius.
   const Scale::Arc arc{c.x, c.y, static_cast<float>(GetScaleRadius(w)), 0.0f, 0.0f, true};
   AddScale(std::make_unique<ScaleAltimeter>(m_lists.front(), arc, CreateStyle(w)));
   // Only metres are told apart; any other user unit is labelled "feet".
   AddCommonItems(ScalePit().parameter->GetUserUnit() == unit::key::m ? QStringLiteral("meter")
                                                                      : QStringLiteral("feet"));
}

// The point is relative to the gauge, and the middle row counts as lower half: at height 200, y 99
// shows the information and y 100 sets the QNH. The touch is reported as handled even without
// actions.
bool Altimeter::OnTouch(const QPoint& p)
{
   if (m_actions != nullptr) {
      if (p.y() < GetHeight() / 2) {
         m_actions->ShowAltitudeInfo();
      } else {
         m_actions->SetQnh();
      }
   }
   return true;
}

// Vertical speed.

const scale::Markings& VerticalSpeed::ChooseMarkings(const parameter::Parameter& parameter)
{
   const parameter::Bands& bands = parameter.GetBands();
   // The band limits are in m/s whatever the user unit is. The larger magnitude decides, so limits
   // of -15 and 10 count as 15.
   const float c = std::max(std::fabs(bands.GetLow()), std::fabs(bands.GetHigh()));
   if (parameter.GetUserUnit() == unit::key::mps) {
      if (c <= 5.0f) {
         return g_aMPS[0];
      }
      // Rounds to the nearest ten: 12 m/s picks row 1, 15 picks row 2, and 35 or more stays at row
      // 4. Values above 5 never fall back to row 0.
      const auto row = static_cast<std::size_t>(std::min(std::floor(c / 10.0f + 0.5f), 4.0f));
      return g_aMPS[row];
   }
   // 10 m/s is about 19.7 hundred ft/min, which rounds to 2 tens and picks row 1. Clamping comes
   // before the cast because small ranges give -1, which an unsigned index cannot hold.
   const double h = c * kFeetPerMinutePerMps / 100.0;
   const double k = std::round(h / 10.0);
   const auto row = static_cast<std::size_t>(std::clamp(k - 1.0, 0.0, 4.0));
   return g_aFPM[row];
}

void VerticalSpeed::PrepareGeometry()
{
   if (!HasLists()) {
      return;
   }
   const int w = GetWidth();
   const parameter::Parameter& par = *ScalePit().parameter;
   const geometry::Vector2D<float> c = RelToAbsG(0, 0);
   // Starts at -20 degrees and spans -320, leaving a 40 degree gap centred on the right-hand side,
   // where the "x100" label below is placed.
   const Scale::Arc arc{c.x, c.y, static_cast<float>(GetScaleRadius(w)), -0.34906587f, -5.585054f, true};
   AddScale(std::make_unique<ScaleVerticalSpeed>(m_lists.front(), arc, CreateStyle(w), ChooseMarkings(par)));
   AddCommonItems(UnitSignature(par));
   if (par.GetUserUnit() != unit::key::mps) {
      AddItem(std::make_unique<Label>(RelToAbsF(QPointF(0.9, 0)), QStringLiteral("x100"),
                                      Commons::GetFontHeight(FontSize::Note), QPointF(1, 0.5), Qt::white));
   }
}

} // namespace panel::gauge

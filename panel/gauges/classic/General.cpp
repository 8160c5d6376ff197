/*
 * Turns a kind's tag into scales, labels, boxes, bars and lamps placed for the current gauge size.
 * PrepareGeometry picks the constant rows for the tag and passes them to AddSC, AddVB, AddHG and
 * AddFL, which convert relative places to absolute ones and hand the new items to the base class.
 * Reference lists are matched by position: scales take them from 0, and the other adders are told
 * the index where theirs begin. An item whose list has no leading parameter is left out without
 * shifting the others.
 */
#include "panel/gauges/classic/General.h"

#include "foundation/log/Log.h"
#include "panel/Commons.h"
#include "panel/gauges/classic/Bar.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/gauges/classic/Label.h"
#include "panel/gauges/classic/Lamp.h"
#include "panel/gauges/classic/Scale.h"
#include "panel/gauges/classic/ValueBox.h"
#include "state/parameter/Parameter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panel::gauge {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Rows per kind, in relative gauge units and degrees.
// clang-format off
constexpr General::SC kScaleTop{0, 0, 225, -270, 0, -0.38f, 0, -0.24f, 0.16f};
// Start plus span is the far end of an arc: the top scale runs from 200 to -20 and the bottom one
// from -140 to -40, which leaves 20 degrees free between them on either side.
constexpr General::SC kScalesTB[] = {{0, 0, 200, -220, 0, -0.38f, 0, -0.24f, 0.16f},
                                     {0, 0, -140, 100, 0, 0.25f, 0, 0.42f, 0.16f}};
constexpr General::SC kScaleTVV{0, 0, 220, -260, 0, -0.38f, 0, -0.24f, 0.16f};
constexpr General::SC kScalesLR[] = {{0, 0, 250, -140, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f},
                                     {0, 0, -70, 140, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f}};
constexpr General::SC kScalesLRB[] = {{0, 0, 210, -105, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f},
                                      {0, 0, -30, 105, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f},
                                      {0, 0, -130, 80, 0, 0.25f, 0, 0.42f, 0.16f}};
// Against kScalesLR the arcs begin at 240 and -60 instead of 250 and -70, which widens the lower
// gap from 40 to 60 degrees, where the value box sits.
constexpr General::SC kScalesLRV[] = {{0, 0, 240, -130, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f},
                                      {0, 0, -60, 130, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f}};
constexpr General::SC kScaleLeft{0, 0, 240, -130, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f};
constexpr General::SC kScaleRight{0, 0, -60, 130, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f};
// The arcs cover 175 to 80 and 280 to 185 degrees, so the side from 80 round to -80 stays free for
// the fuel bars.
constexpr General::SC kScalesTBF[] = {{0, 0, 175, -95, -0.3f, -0.18f, -0.1f, -0.35f, 0.16f},
                                      {0, 0, 280, -95, -0.3f, 0.18f, -0.1f, 0.35f, 0.16f}};
// The second row mirrors the first: x changes sign and each angle becomes 180 minus itself (180 -
// 295 = -115, the same direction as 245). Change them as a pair.
constexpr General::SC kScalesRotor[] = {{-1.06f, -0.31f, 295, 90, -0.55f, -0.8f, -0.65f, -0.65f, 0.31f},
                                        {1.06f, -0.31f, 245, -90, 0.55f, -0.8f, 0.65f, -0.65f, 0.31f}};
const General::VB kBoxBottom{0, 0.68f, QSizeF(0.24, 0.075), 0, 0.48f, 1};
const General::VB kBoxesTVV[] = {{-0.28f, 0.68f, QSizeF(0.24, 0.075), -0.26f, 0.48f, 1},
                                 {0.28f, 0.68f, QSizeF(0.24, 0.075), 0.26f, 0.48f, 1}};
const General::VB kBoxesRotor[] = {{-0.6f, 0.68f, QSizeF(0.2, 0.075), 0, 0, 0},
                                   {0, 0.68f, QSizeF(0.24, 0.075), 0, 0.48f, 1},
                                   {0.6f, 0.68f, QSizeF(0.2, 0.075), 0, 0, 0}};
constexpr General::HG kBarsRight{0.49f, 0, 0.3f, 0.8f, 0.1f};
constexpr General::HG kBarsLeft{-0.49f, 0, 0.3f, 0.8f, 0.1f};
constexpr General::HG kBarsCentre{0, 0, 0.5f, 0.8f, 0.1f};
constexpr General::HG kBarsTwo[] = {{-0.43f, 0, 0.34f, 0.8f, 0.1f}, {0.43f, 0, 0.34f, 0.8f, 0.1f}};
constexpr General::FL kFuelRight{0.4f, 0, 0.32f, 0.56f};
// clang-format on

bool IsRotorRpm(const item::utils::ParIndTit& pit)
{
   if (pit.parameter == nullptr) {
      return false;
   }
   return can::IsRotorRPM(pit.parameter->GetId());
}

bool IsThrottlePosition(const item::utils::ParIndTit& pit)
{
   // The parameter must not be null here; AddVB has checked it through HasList.
   const auto id = static_cast<unsigned int>(pit.parameter->GetId());
   return id == 414 || id == 415;
}

QString PitTitle(const item::utils::ParIndTit& pit, parameter::NameLength length, bool withIndex)
{
   return AbstractGauge::ToUpper(pit.GetTitle(length, withIndex));
}

} // namespace

General::General(const QString& name, PitLists&& lists, const vazu::engine::AbstractEngineSource* engine)
   : Gauge(name, std::move(lists)), m_engine(engine)
{
}

bool General::HasList(unsigned int i) const
{
   // Only the first entry is checked. Later ones may still have a null parameter, so code that
   // walks a list has to test them itself, as AddFL does.
   return i < m_lists.size() && !m_lists[i].empty() && m_lists[i].front().parameter != nullptr;
}

void General::PrepareGeometry()
{
   using utils::Type;
   const int w = GetWidth();
   const scale::style::Style style = CreateStyle(w);
   const auto r = static_cast<float>(GetScaleRadius(w));
   const auto count = [this](unsigned int i) { return i < m_lists.size() ? m_lists[i].size() : std::size_t{0}; };
   switch (utils::FindTag(GetIndexName().second.toStdString())) {
   case Type::GenT: AddSC(&kScaleTop, 1, r, style); break;
   case Type::GenTB: AddSC(kScalesTB, 2, r, style); break;
   case Type::GenTV:
      AddSC(&kScaleTop, 1, r, style);
      AddVB(&kBoxBottom, 1, 1);
      break;
   case Type::GenTVV:
      AddSC(&kScaleTVV, 1, r, style);
      AddVB(kBoxesTVV, 2, 1);
      break;
   case Type::GenLR: AddSC(kScalesLR, 2, r, style); break;
   case Type::GenLRB: AddSC(kScalesLRB, 3, r, style); break;
   case Type::GenLRV:
      AddSC(kScalesLRV, 2, r, style);
      AddVB(&kBoxBottom, 1, 2);
      break;
   case Type::GenLH:
      // Set before AddHG, because LimitBarRect leaves bars uncut on a rectangular base. More than
      // four bars raise the flag, and one that is already set is kept.
      SetRectBase(IsRectBase() || count(1) > 4);
      AddSC(&kScaleLeft, 1, r, style);
      AddHG(&kBarsRight, 1, 1);
      break;
   case Type::GenHR:
      SetRectBase(IsRectBase() || count(1) > 4);
      AddSC(&kScaleRight, 1, r, style);
      AddHG(&kBarsLeft, 1, 1);
      break;
   case Type::GenH:
      SetDrawNeedleCenter(false);
      SetRectBase(IsRectBase() || count(0) > 6);
      AddHG(&kBarsCentre, 1, 0);
      break;
   case Type::GenHH:
      SetDrawNeedleCenter(false);
      SetRectBase(IsRectBase() || count(0) > 6 || count(1) > 6);
      AddHG(kBarsTwo, 2, 0);
      break;
   case Type::GenLF:
      AddSC(&kScaleLeft, 1, r, style);
      AddFL(kFuelRight, 1);
      break;
   case Type::GenTBF:
      AddSC(kScalesTBF, 2, r, style);
      AddFL(kFuelRight, 2);
      break;
   case Type::GenRLVVV:
      SetDrawNeedleCenter(false);
      SetRectBase(true);
      AddSC(kScalesRotor, 2, 1.1f * r, style);
      AddVB(kBoxesRotor, 3, 2);
      // At most one lamp is added, on the side of the first list that leads with a rotor speed;
      // the left one wins if both do.
      if (HasList(0) && IsRotorRpm(m_lists[0].front())) {
         AddLamp(QPointF(-0.65, -0.45), m_lists[0].front());
      } else if (HasList(1) && IsRotorRpm(m_lists[1].front())) {
         AddLamp(QPointF(0.65, -0.45), m_lists[1].front());
      }
      break;
   // The four flight kinds and unknown tags end here, with a log line and no items.
   default: TARVO_LOG(panel, "Unsupported gauge {}", GetName().toStdString()); break;
   }
}

void General::AddLamp(const QPointF& at, const item::utils::ParIndTit& pit)
{
   AddItem(std::make_unique<LampPrerotate>(pit, RelToAbsF(at), 24));
}

QRectF General::LimitBarRect(const QRectF& rect, double radius) const
{
   if (IsRectBase()) {
      return rect;
   }
   // The bar is cut to the chord of the dial circle at the height of the bar's middle. On a 200 by
   // 200 gauge with radius 78, a middle 30 away from the centre gives half = sqrt(6084 - 900) =
   // 72, so the bar may cover x from 28 to 172; one from 139 to 199 becomes 33 wide.
   const double w = GetWidth();
   const double dy = (rect.top() + rect.height() / 2) - GetHeight() / 2.0;
   // A bar whose middle lies above or below the circle has no chord there; leaving now also keeps
   // the square root's argument from going negative.
   if (radius * radius < dy * dy) {
      return rect;
   }
   const double half = std::sqrt(radius * radius - dy * dy);
   QRectF r = rect;
   if (r.left() < w / 2 - half) {
      const double cut = (w / 2 - half) - r.left();
      r.setLeft(w / 2 - half);
      r.setWidth(rect.width() - cut);
   }
   if (r.right() > w / 2 + half) {
      r.setWidth(w / 2 + half - r.left());
   }
   return r;
}

void General::AddSC(const SC* rows, unsigned int count, float radius, const scale::style::Style& style)
{
   const int f6 = Commons::GetFontHeight(FontSize::Note);
   const int f8 = Commons::GetFontHeight(FontSize::Fine);
   const QPointF centred(0.5, 0.5);
   for (unsigned int i = 0; i < count; ++i) {
      // A list the layout left empty gets no scale (the layout normalises them).
      if (!HasList(i)) {
         continue;
      }
      const SC& s = rows[i];
      const geometry::Vector2D<float> c = RelToAbsG(s.x, s.y);
      const Scale::Arc arc{c.x, c.y, radius, s.start * kDegToRad, s.span * kDegToRad, true};
      auto scale = std::make_unique<Scale>(m_lists[i], arc, style, s.needleStart);
      // Read before the move, which leaves scale null. The unit label needs the multiplier this
      // scale has settled on.
      const float multiplier = scale->GetMarkings().multiplier;
      AddScale(std::move(scale));
      const item::utils::ParIndTit& first = m_lists[i].front();
      AddItem(std::make_unique<Label>(RelToAbsF(QPointF(s.titleX, s.titleY)),
                                      PitTitle(first, parameter::NameLength::Short, false), f6, centred, Qt::white));
      AddItem(std::make_unique<Label>(RelToAbsF(QPointF(s.unitX, s.unitY)), first.GetUnitText(multiplier), f8, centred,
                                      Qt::white));
   }
}

void General::AddVB(const VB* rows, unsigned int count, unsigned int first)
{
   const int f6 = Commons::GetFontHeight(FontSize::Note);
   const int f7 = Commons::GetFontHeight(FontSize::Label);
   for (unsigned int i = 0; i < count; ++i) {
      // Row and list advance together from first, the number of scale lists before the boxes:
      // GenTVV passes 1, so its boxes read lists 1 and 2. A missing list leaves its place on the
      // dial empty.
      if (!HasList(first + i)) {
         continue;
      }
      const VB& v = rows[i];
      const item::utils::ParIndTit& pit = m_lists[first + i].front();
      if (v.titled != 0) {
         AddItem(std::make_unique<Label>(RelToAbsF(QPointF(v.titleX, v.titleY)),
                                         PitTitle(pit, parameter::NameLength::Short, true), f6, QPointF(0.5, 0.5),
                                         Qt::white));
      }
      const QRectF box = RelToAbs(QPointF(v.x, v.y), v.size);
      if (IsThrottlePosition(pit)) {
         AddItem(std::make_unique<ValueBoxThrottlePos>(pit, box, f7, m_engine));
      } else {
         AddItem(std::make_unique<ValueBox>(pit, box, f7));
      }
   }
}

void General::AddHG(const HG* rows, unsigned int count, unsigned int first)
{
   const double f6 = Commons::GetFontHeight(FontSize::Note);
   const int f7 = Commons::GetFontHeight(FontSize::Label);
   const double h = GetHeight();
   const double clip = static_cast<double>(static_cast<float>(GetWidth()) * 0.78f * 0.5f);
   for (unsigned int c = 0; c < count; ++c) {
      if (!HasList(first + c)) {
         continue;
      }
      const HG& g = rows[c];
      const PitList& list = m_lists[first + c];
      const auto n = static_cast<double>(list.size());
      const QRectF q = RelToAbs(QPointF(g.x, g.y), QSizeF(g.w, g.h));
      const double p = h * g.pitch;
      // More than four bars of one parameter share a single title above and a single unit below;
      // other columns get a title over every bar. Both layouts stretch the rows towards the
      // column's height within limits and centre the result.
      if (IsSamePar(list) && list.size() > 4) {
         // 3 * f6 is the room for title and unit, and the last row counts only its bar, 0.7 of a
         // pitch. With a height of 160, f6 = 10, p = 20 and 6 bars, t = 130 / 114 = 1.14 and block
         // is exactly 160. With 9 bars, t = 130 / 174 = 0.75 is raised to 0.8, so block becomes
         // 169.2 and sticks out 4.6 at each end.
         const double t = (q.height() - 3 * f6) / ((n - 1) * p + 0.7 * p);
         const double s = std::clamp(t, 0.8, 1.2);
         const double block = 3 * f6 + s * ((n - 1) * p + 0.7 * p);
         const QPointF title(q.left() + q.width() / 2, q.top() + (q.height() - block) / 2);
         AddItem(std::make_unique<Label>(title, PitTitle(list.front(), parameter::NameLength::Short, true),
                                         static_cast<int>(f6), QPointF(0.5, 0), Qt::white));
         const double b = 0.7 * p * s;
         const int font = std::min(static_cast<int>(0.8 * b + 0.5), f7);
         double top = title.y() + 1.5 * f6;
         double lastTop = top;
         // Each bar is cut to the dial at its own height.
         for (const item::utils::ParIndTit& pit : list) {
            AddItem(std::make_unique<Bar>(pit, LimitBarRect(QRectF(q.left(), top, q.width(), b), clip), font,
                                          Bar::LeftToRight, unit::FormatType{}));
            // When the loop ends, top is a whole pitch past the last bar, so the unit label is
            // placed from lastTop.
            lastTop = top;
            top += s * p;
         }
         AddItem(std::make_unique<Label>(QPointF(title.x(), lastTop + b + 0.5 * f6), list.front().GetUnitText(1.0f),
                                         Commons::GetFontHeight(FontSize::Fine), QPointF(0.5, 0), Qt::white));
         continue;
      }
      // A row is a title strip m, a bar of 0.8 * u * k and a gap of 0.2 * u * k; m does not
      // stretch, as the title font is fixed. With f6 = 10, p = 30, 4 bars and a height of 162, m =
      // 12, u = 24 and k = 114 / 91.2 = 1.25. That gives bars of 24, a pitch of 42 and a total of
      // 4 * 42 - 6 = 162.
      const double m = 1.2 * f6;
      const double u = 1.2 * p - m;
      const double k = std::clamp((q.height() - n * m) / (n * u - 0.2 * u), 0.85, 1.35);
      const double b = 0.8 * u * k;
      const double pitch = m + u * k;
      const int font = std::min(static_cast<int>(0.8 * b + 0.5), f7);
      double e = q.top() + (q.height() - (n * pitch - 0.2 * u * k)) / 2;
      for (const item::utils::ParIndTit& pit : list) {
         // An entry without a parameter draws nothing but still takes its pitch, since the stretch
         // was worked out for all n rows.
         if (pit.parameter != nullptr) {
            // Limited first, because the title starts at the bar's cut left edge.
            const QRectF l = LimitBarRect(QRectF(q.left(), e + m, q.width(), b), clip);
            AddItem(std::make_unique<Label>(QPointF(l.left(), e), PitTitle(pit, parameter::NameLength::Short, true),
                                            static_cast<int>(f6), QPointF(0, 0), Qt::white));
            AddItem(std::make_unique<Bar>(pit, l, font, Bar::LeftToRight, unit::FormatType::Glyph1));
         }
         e += pitch;
      }
   }
}

void General::AddFL(const FL& f, unsigned int list)
{
   if (!HasList(list)) {
      return;
   }
   const PitList& refs = m_lists[list];
   // HasList has ruled out an empty list, so the subtraction cannot wrap.
   const std::size_t n = refs.size() - 1; // the tanks; the total follows
   if (n == 0) {
      return;
   }
   const double w = GetWidth();
   const double h = GetHeight();
   const double f6 = Commons::GetFontHeight(FontSize::Note);
   const int f7 = Commons::GetFontHeight(FontSize::Label);
   const QRectF area = RelToAbs(QPointF(f.x, f.y), QSizeF(f.w, f.h));
   double a = 0.08 * w;
   double c = 0.45 * a;
   double span = static_cast<double>(n) * a + static_cast<double>(n - 1) * c;
   // Room kept below the bars for the total's box. A single tank shows no total, so its bar uses
   // that height too.
   const double o = n > 1 ? 1.5 * 0.075 * h : 0.0;
   const double q = area.width() / span;
   // Bars and gaps shrink to fit but are never widened, nor taken below 0.7. At w = 200 with an
   // area 60 wide, three tanks need 62.4 and get 0.96; five need 108.8, stop at 0.7 and take 76.2,
   // centred and past both sides of the area.
   const double factor = q < 0.7 ? 0.7 : (q <= 1.0 ? q : 1.0);
   a *= factor;
   c *= factor;
   span *= factor;
   float capacity = 0.0f;
   for (std::size_t j = 0; j < n; ++j) {
      if (refs[j].parameter != nullptr) {
         capacity = std::max(capacity, refs[j].parameter->GetBands().GetHigh());
      }
   }
   const double height = area.height() - 1.5 * f6 - o;
   double x = area.left() + (area.width() - span) / 2;
   for (std::size_t j = 0; j < n; ++j) {
      const item::utils::ParIndTit& tank = refs[j];
      if (tank.parameter == nullptr) {
         x += a + c;
         continue;
      }
      // Tanks whose ranges all end at 0 or below cannot be compared: each
      // gets the full height rather than a division by zero.
      const double ratio = capacity > 0.0f ? tank.parameter->GetBands().GetHigh() / capacity : 1.0;
      // The share of the height left free above and again below the bar, so bars follow their
      // tanks' ranges but never drop under half height. Ranges ending at 100, 80 and 30 give 0,
      // 0.1 and 0.25, hence bars of 100, 80 and 50 percent. The negated test also sends a NaN
      // ratio to 0.25.
      const double e = !(ratio >= 0.5) ? 0.25 : (1.0 - std::min(ratio, 1.0)) / 2;
      AddItem(std::make_unique<Label>(QPointF(x + a / 2, area.top() + height * e),
                                      PitTitle(tank, parameter::NameLength::Abbreviation, true), static_cast<int>(f6),
                                      QPointF(0.5, 0), Qt::white));
      AddItem(std::make_unique<Bar>(tank, QRectF(x, area.top() + 1.5 * f6 + height * e, a, height * (1 - 2 * e)), f7,
                                    Bar::BottomToTop, unit::FormatType{}));
      x += a + c;
   }
   if (n != 1 && refs.back().parameter != nullptr) {
      const double bw = 0.18 * w;
      const double bh = 0.075 * w;
      AddItem(std::make_unique<ValueBox>(
         refs.back(), QRectF(area.left() + (area.width() - bw) / 2, area.bottom() - bh, bw, bh), f7));
   }
}

} // namespace panel::gauge

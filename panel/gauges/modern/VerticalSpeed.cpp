/*
 * Draws a vertical speed as a pointer on a non-linear scale, with autopilot bands and an
 * acceleration row. PrepareDraw must run before Draw: it lays out the rows and puts the dash and
 * pointer images in the atlas. On each Draw, MakeScale builds a fresh VerticalSpeedScale from the
 * band high, the user unit and the pointer row, and the marks, the autopilot areas and the pointer
 * take their pixel rows from that one object. Values are in the user unit by the time they reach
 * the scale.
 */
#include "panel/gauges/modern/VerticalSpeed.h"

#include "foundation/text/Format.h"
#include "panel/PainterGL.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Blink.h"
#include "state/flight/Autopilot.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel::modern {

namespace {

constexpr int VsPointerHeight = 28;
constexpr int VsPointerPen = 4;
constexpr float VsTipAngle = 2.0943952f; // 120 degrees

} // namespace

// clang-format off
const std::array<VsMark, 9> g_aScaleDataMPS = {{
   {-20, "20"}, {-10, "10"}, {-5, "5"}, {-2, "2"}, {0, "0"}, {2, "2"}, {5, "5"}, {10, "10"}, {20, "20"},
}};
// Values are in ft/min but the text is in thousands, without a sign. Both tables must stay sorted
// by value, since GetShown walks outwards by index and compares a label only with the last one it
// kept.
const std::array<VsMark, 9> g_aScaleDataFPM = {{
   {-4000, "4"}, {-2000, "2"}, {-1000, "1"}, {-500, ".5"}, {0, "0"}, {500, ".5"}, {1000, "1"}, {2000, "2"}, {4000, "4"},
}};
// clang-format on

// VerticalSpeedScale ------------------------------------------------------------

VerticalSpeedScale::VerticalSpeedScale(float end, float row, float top, float bottom)
   : m_end(end), m_row(row), m_top(top), m_bottom(bottom)
{
}

// A band high of 10.16 m/s is about 2000 ft/min and gives 2000. One of 2 m/s is about 394 ft/min
// and rounds to 0, which the other methods take as "no scale".
float VerticalSpeedScale::GetEnd(float bandHighMps, unit::Key unit)
{
   const float b = unit::Convert(bandHighMps, unit::key::mps, unit);
   if (!std::isfinite(b)) {
      return 0.0f;
   }
   if (unit == unit::key::mps) {
      return std::round(b);
   }
   return std::round(b / 1000.0f) * 1000.0f;
}

// Maps 0 to 0 and 1 to 1 with a slope falling from 1.6 to 0.4, so half the end value already sits
// at 0.65 of the height. It is meant for t from 0 to 1; GetPosition pins larger values before
// calling it.
float VerticalSpeedScale::Shape(float t)
{
   return 1.6f * t - 0.6f * t * t;
}

float VerticalSpeedScale::GetPosition(float v) const
{
   // No scale (an end that rounds to 0): everything on the zero row rather
   // than a division by zero.
   if (!(m_end > 0.0f) || !std::isfinite(v)) {
      return m_row;
   }
   if (v > m_end) {
      return m_top;
   }
   if (v < -m_end) {
      return m_bottom;
   }
   // Each side is scaled by its own height, so the zero row need not lie midway between top and
   // bottom.
   if (v >= 0.0f) {
      return m_row + (m_top - m_row) * Shape(v / m_end);
   }
   return m_row + (m_bottom - m_row) * Shape(-v / m_end);
}

// Takes the mark nearest zero as the anchor, which is labelled first, then decides the other
// labels on each side separately.
VerticalSpeedScale::Shown VerticalSpeedScale::GetShown(const std::array<VsMark, 9>& marks, float labelHeight) const
{
   Shown shown;
   if (!(m_end > 0.0f)) {
      return shown;
   }
   std::size_t zero = 0;
   for (std::size_t i = 0; i < marks.size(); ++i) {
      shown.dash[i] = std::abs(marks[i].value) <= m_end;
      if (std::abs(marks[i].value) < std::abs(marks[zero].value)) {
         zero = i;
      }
   }
   // If even the mark nearest zero lies beyond the end, no other mark can be on the scale.
   if (!shown.dash[zero]) {
      return shown;
   }
   shown.label[zero] = true;
   const float at = GetPosition(marks[zero].value);
   // Outwards from the mark nearest zero, up the table and down it.
   for (const int step : {1, -1}) {
      float last = at;
      // The index is signed so that the downward walk can reach -1 and stop.
      for (auto i = static_cast<std::ptrdiff_t>(zero) + step;
           i >= 0 && i < static_cast<std::ptrdiff_t>(marks.size()); i += step) {
         const auto k = static_cast<std::size_t>(i);
         if (!shown.dash[k]) {
            continue;
         }
         const float y = GetPosition(marks[k].value);
         // The distance is taken from the last label kept, not from the last dash. With marks 29,
         // 52 and 80 pixels from zero and a label height of 25, the first is labelled, the second
         // is only 23 away and is left out, and the third is 51 away and is labelled.
         if (std::abs(y - last) >= labelHeight) {
            shown.label[k] = true;
            last = y;
         }
      }
   }
   return shown;
}

// VerticalSpeed -----------------------------------------------------------------

VerticalSpeed::VerticalSpeed(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight,
                             item::AbstractVerticalSpeedActions* actions)
   : AbstractItem(QStringLiteral("modern vsi"), QRect()),
     m_vs(parameters.Find(can::Id::VerticalSpeed)),
     m_acc(parameters.Find(can::Id::AccZ)),
     m_flight(flight),
     m_actions(actions)
{
}

// Returns true even without actions to call.
bool VerticalSpeed::OnLongTouch(const QPoint&)
{
   if (m_actions != nullptr) {
      m_actions->EditVerticalSpeedBug();
   }
   return true;
}

// The unit row and the acceleration row take one label height each, and the scale gets what is
// left between them.
void VerticalSpeed::PrepareDraw(PainterGL* painter)
{
   const int lh = GetLabelValueRectHeight();
   const int w = GetWidth();
   const int h = GetHeight();
   m_unitRow = QRectF(0, 0, w, lh);
   m_scale = QRectF(0, lh, w, h - 2 * lh);
   m_accRow = QRectF(0, h - lh, w, lh);
   m_dashId = AddDashLineToAtlas(painter, GetScaleDashColor());

   const int ph = Commons::GetPixel(VsPointerHeight);
   const int pen = Commons::GetPixel(VsPointerPen);
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(w, ph), Qt::transparent);
   // The polygon is smaller than the image by the pen width and is then moved by half of it, so
   // that the outline, which straddles the edge, is not cut off. The text body moves by the same
   // amount to stay in step.
   auto [polygon, body] = MakePointerPolygon(QSizeF(w - pen, ph - pen), TipPosition::Left, VsTipAngle);
   polygon.translate(pen / 2, pen / 2);
   m_pointerBody = body.translated(pen / 2, pen / 2);
   p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   p.setBrush(Qt::black);
   p.drawPolygon(polygon);
   // Painting has to finish before the atlas takes the image, and before the image is destroyed,
   // which happens ahead of p because p was declared first.
   p.end();
   m_pointerId = painter->GetAtlas().AddImage(image, std::string());
   m_pointerImage = QRectF(0, 0, w, ph);
}

// The ends sit half a label height inside the scale, leaving room for a label centred on +M or -M.
// The zero row is whatever SetPointerRow last stored, in the same coordinates as m_scale.
VerticalSpeedScale VerticalSpeed::MakeScale() const
{
   const float end = VerticalSpeedScale::GetEnd(m_vs->GetBands().GetHigh(), m_vs->GetUserUnit());
   const int f = GetFontHeight(Font::Label) / 2;
   return VerticalSpeedScale(end, static_cast<float>(m_pointerRow), static_cast<float>(m_scale.top() + f),
                             static_cast<float>(m_scale.bottom() - f));
}

std::pair<float, bool> VerticalSpeed::GetPointerCentre(const VerticalSpeedScale& scale, float v) const
{
   const float half = static_cast<float>(m_pointerImage.height()) / 2.0f;
   const float y = scale.GetPosition(v);
   const auto low = static_cast<float>(m_scale.top()) + half;
   const auto high = static_cast<float>(m_scale.bottom()) - half;
   // Keeps the whole pointer image inside the scale. Where the scale is shorter than the pointer,
   // high drops below low, and std::clamp is undefined for such bounds; the max then pins the
   // pointer to low.
   const float clamped = std::clamp(y, low, std::max(low, high));
   // GetPosition already pins values beyond the end, so a moved row alone would not reveal every
   // overrun; the value itself is compared too.
   return {clamped, clamped != y || (scale.GetEnd() > 0.0f && std::abs(v) > scale.GetEnd())};
}

// In ft/min, -1700 becomes "-1.7" and 500 becomes ".5". A sink of 30 rounds to ".0" and gets no
// sign.
std::string VerticalSpeed::FormatPointer(float v, unit::Key unit)
{
   float a = std::abs(v);
   if (unit == unit::key::ftmin) {
      a /= 1000.0f;
   }
   std::string text = common::FormatFloat(a, 1);
   if (text.size() > 1 && text.front() == '0') {
      text.erase(0, 1);
   }
   // A sink carries its sign as well as its colour: "-1.7" never reads as
   // a climb where the colour is hard to tell.
   if (v < 0.0f && text != ".0") {
      text.insert(0, 1, '-');
   }
   return text;
}

void VerticalSpeed::DrawAutopilot(PainterGL* painter, const VerticalSpeedScale& scale) const
{
   if (m_flight == nullptr) {
      return;
   }
   const vazu::autopilot::DisplayData& ap = m_flight->GetAutopilotDisplay();
   if (!ap.IsActive() || !ap.IsLimitsLoaded()) {
      return;
   }
   const unit::Key unit = m_vs->GetUserUnit();
   const unsigned cyan = Pack(GetBugColor());
   const float limit = unit::Convert(ap.GetLimits().maxVS, unit::key::mps, unit);
   // Both edges are cut to whole pixels. A limit beyond the end of the scale is pinned there by
   // GetPosition, so the band never leaves the scale.
   const auto top = static_cast<float>(static_cast<int>(scale.GetPosition(limit)));
   const auto bottom = static_cast<float>(static_cast<int>(scale.GetPosition(-limit)));
   painter->AddArea(QRectF(m_scale.left(), top, GetSpeedBugWidth(), bottom - top), cyan);
   const float target = unit::Convert(m_flight->GetVerticalSpeedBug(), unit::key::mps, unit);
   const float length = GetMajorDashLength();
   // The target is marked on both sides of zero, climb and sink. Unlike the limit, a target beyond
   // the end is left out, not pinned.
   for (const float t : {target, -target}) {
      if (std::abs(t) <= scale.GetEnd()) {
         painter->AddArea(QRectF(m_scale.left(), scale.GetPosition(t) - 2.0f, length, 4.0f), cyan);
      }
   }
}

void VerticalSpeed::DrawMarks(PainterGL* painter, const VerticalSpeedScale& scale, unit::Key unit) const
{
   if (!(scale.GetEnd() > 0.0f)) {
      return; // no scale to mark
   }
   UseFont(painter, Font::Label);
   const float xd = static_cast<float>(m_scale.left()) + GetDashOffset();
   const float xl = xd + GetMajorDashLength() / 2 + GetLabelOffset() / 2;
   const std::array<VsMark, 9>& marks = unit == unit::key::mps ? g_aScaleDataMPS : g_aScaleDataFPM;
   const VerticalSpeedScale::Shown shown = scale.GetShown(marks, static_cast<float>(GetFontHeight(Font::Label)));
   for (std::size_t i = 0; i < marks.size(); ++i) {
      if (!shown.dash[i]) {
         continue;
      }
      const float y = scale.GetPosition(marks[i].value);
      painter->AddLine(xd, y, xd + GetMinorDashLength() / 2, y, m_dashId, GetMajorDashThickness(), 0);
      if (shown.label[i]) {
         painter->AddText(marks[i].text, QPointF(xl, y), 0.0f, 0.5f);
      }
   }
}

void VerticalSpeed::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const unit::Key unit = m_vs->GetUserUnit();
   const VerticalSpeedScale scale = MakeScale();

   const unsigned dark = Pack(GetDarkBackColor());
   painter->AddArea(m_unitRow, dark);
   painter->AddArea(m_accRow, dark);
   painter->AddArea(m_scale, Pack(GetLightBackColor()));

   UseFont(painter, Font::Unit);
   painter->AddText(unit == unit::key::ftmin ? "fpm" : "m/s", m_unitRow, 0.5f, 0.5f);
   UseFont(painter, Font::RowValue);
   painter->AddText(vazu::format::ToString(*m_acc, 0, unit::FormatType{}) + "g", m_accRow, 0.5f, 0.5f);
   if (!m_acc->IsFresh(0)) {
      painter->AddCross(m_accRow);
   }

   DrawAutopilot(painter, scale);
   DrawMarks(painter, scale, unit);

   // The pointer goes on the top layer, above the marks and autopilot areas; the base layer is
   // restored at the end for whatever is drawn next.
   painter->SetTopLayer();
   const float v = m_vs->GetValueUser(0);
   const bool marker = parameter::IsSpecial(v) || !std::isfinite(v);
   // A marker or non-finite value has no place on the scale, so the pointer rests at zero.
   const auto [y, clamped] = GetPointerCentre(scale, marker ? 0.0f : v);
   const float h = static_cast<float>(m_pointerImage.height());
   const QRectF box(m_scale.left(), y - h / 2, GetWidth(), h);
   painter->AddImage(box, m_pointerId);
   // Only the text blinks when the pointer is clamped; the pointer image is drawn on each call.
   if (!clamped || item::utils::IsBlinkBitSet()) {
      if (marker) {
         UseFont(painter, Font::RowValue);
         painter->AddText(vazu::format::ToString(*m_vs, 0, unit::FormatType{}), box, 0.55f, 0.5f);
      } else {
         const std::string text = FormatPointer(v, unit);
         UseFont(painter, v >= 0.0f ? Font::RowValue : Font::Sink);
         // Whole or not at all: where the narrow pointer cannot hold the
         // text in the row font, it takes the smaller one, centred right
         // of the tip.
         const QRectF body = m_pointerBody.translated(box.topLeft());
         // The width is measured in the font just selected, so UseFont has to come first.
         if (painter->GetFontRenderer().GetStringSize(text).width() <= body.width()) {
            painter->AddText(text, box, 0.55f, 0.5f);
         } else {
            Commons::UseFont(painter, FontSize::Small, v >= 0.0f ? Color::White : Color::Yellow, 1.1f, Color::Black,
                             -1.0f);
            painter->AddText(text, body, 0.5f, 0.5f);
         }
      }
   }
   // A stale or marker value is crossed whether or not the blink shows its
   // text: it never passes for a live rate.
   if (marker || !m_vs->IsFresh(0)) {
      painter->AddCross(box);
   }
   painter->SetBaseLayer();
}

} // namespace panel::modern

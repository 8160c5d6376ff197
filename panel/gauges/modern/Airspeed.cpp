/*
 * Draws a vertical speed tape that slides behind a fixed pointer, with rows for the unit, TAS and
 * GS and a column of V speed tags to its right. PrepareDraw divides the item into these rectangles
 * and makes the pointer, tag and dash images, so it must run before Draw and again after a change
 * of size. Draw builds one linear scale from the current airspeed and hands it, with the visible
 * speed range, to the strip, scale and tag steps, which place everything in user units. The
 * pointer goes on the painter's top layer, above the rest.
 */
#include "panel/gauges/modern/Airspeed.h"

#include "foundation/text/Format.h"
#include "foundation/units/Unit.h"
#include "panel/PainterGL.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/Sources.h"
#include "state/flight/Autopilot.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace panel::modern {

namespace {

// These steps are in the user's unit, whichever it is. The label step equals the major step, so
// each label stands beside a long dash; change the two together.
constexpr float SpeedStep = 5.0f;
constexpr float SpeedMajor = 10.0f;
constexpr float SpeedLabelStep = 10.0f;

} // namespace

// clang-format off
const std::array<VTag, 7> g_aVTAGs = {{
   {parameter::Attribute::Vref, "R"},
   {parameter::Attribute::Va, "A"},
   {parameter::Attribute::Vy, "Y"},
   {parameter::Attribute::Vx, "X"},
   {parameter::Attribute::Vfe1, "1"},
   {parameter::Attribute::Vfe2, "2"},
   {parameter::Attribute::Vle, "L"},
}};
// clang-format on

Airspeed::Airspeed(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight)
   : AbstractItem(QStringLiteral("modern airspeed"), QRect()),
     m_ias(parameters.Find(can::Id::IndicatedAirspeed)),
     m_tas(parameters.Find(can::Id::TrueAirspeed)),
     m_gs(parameters.Find(can::Id::GnssGroundSpeed)),
     m_flight(flight)
{
}

void Airspeed::PrepareDraw(PainterGL* painter)
{
   const int lh = GetLabelValueRectHeight();
   const int ph = GetPointerHeight();
   const QSize tag = GetVTagSize();
   const int w = GetWidth();
   const int h = GetHeight();
   const int tw = w - tag.width();
   m_unitRow = QRectF(0, 0, tw, lh);
   m_tasRow = QRectF(0, h - 2 * lh, tw, lh);
   m_gsRow = QRectF(0, h - lh, tw, lh);
   // Three text rows come off the height: with height 400 and rows of 20 the tape runs from 20 to
   // 360, with TAS and GS below it.
   m_tape = QRectF(0, lh, tw, h - 3 * lh);

   const PointerImage pointer = MakePointer(painter, tw, m_pointerRow, QSize(tw, ph), TipPosition::Right);
   m_pointerId = pointer.image;
   m_pointerImage = pointer.imageRect;
   m_pointerText = pointer.textBox;

   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, tag, Qt::transparent);
   const auto [polygon, box] = MakePointerPolygon(QSizeF(tag), TipPosition::Left, 2.0943952f);
   p.setPen(Qt::NoPen);
   p.setBrush(GetDarkBackColor());
   p.drawPolygon(polygon);
   p.end();
   m_tagId = painter->GetAtlas().AddImage(image, std::string());
   // Both tag rectangles are centred on y = 0 in the column right of the tape, so DrawTag only has
   // to shift them to the wanted height.
   m_tagImage = QRectF(tw, -tag.height() / 2.0, tag.width(), tag.height());
   m_tagText = QRectF(tw + box.x(), -box.height() / 2.0, box.width(), box.height());

   m_dashId = AddDashLineToAtlas(painter, GetScaleDashColor());
}

geometry::LinearScale Airspeed::MakeScale(float value) const
{
   return geometry::LinearScale(
      value, static_cast<float>(m_pointerRow), 10.0f, Commons::GetPixel(-45.0f),
      common::Range<float>{static_cast<float>(m_tape.top()), static_cast<float>(m_tape.bottom())});
}

// Inverts the scale at the two ends of the tape. The slope is negative, as speed rises while y
// falls, so the bottom gives the low end. With offset 650 and slope -4.5, a tape from y 20 to 425
// shows 50 to 140. The low end is never below zero.
std::pair<float, float> Airspeed::GetVisibleRange(float value) const
{
   const geometry::LinearScale scale = MakeScale(value);
   const auto at = [&scale](double y) { return static_cast<float>((y - scale.GetOffset()) / scale.GetSlope()); };
   return {std::max(0.0f, at(m_tape.bottom())), at(m_tape.top())};
}

void Airspeed::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const unit::Key unit = m_ias->GetUserUnit();
   const float v = m_ias->GetValueUser(0);
   const geometry::LinearScale scale = MakeScale(v);
   const auto [low, high] = GetVisibleRange(v);

   const unsigned dark = Pack(GetDarkBackColor());
   for (const QRectF& row : {m_unitRow, m_tasRow, m_gsRow}) {
      painter->AddArea(row, dark);
   }
   painter->AddArea(m_tape, Pack(GetLightBackColor()));

   UseFont(painter, Font::Unit);
   painter->AddText(unit::GetSignature(unit), m_unitRow, 0.5f, 0.5f);
   DrawLabelAndValue(painter, m_tasRow, 0.4f, "TAS", vazu::format::ToString(*m_tas, 0, unit::FormatType{}), 0.5f);
   DrawLabelAndValue(painter, m_gsRow, 0.4f, "GS", vazu::format::ToString(*m_gs, 0, unit::FormatType{}), 0.5f);
   if (!m_tas->IsFresh(0)) {
      painter->AddCross(m_tasRow);
   }
   if (!m_gs->IsFresh(0)) {
      painter->AddCross(m_gsRow);
   }

   // A marker ("NC", "Lo", "Hi") has no place on the scale: the pointer
   // shows its text over an empty tape. The ground list of V speeds is a
   // table apart from the scale and stays.
   const bool onScale = !parameter::IsSpecial(v) && std::isfinite(v);
   if (onScale) {
      DrawStrips(painter, scale, low, high);
      DrawScale(painter, scale, v);
   }
   // For a marker low and high mean nothing; DrawTags uses them only in flight and after checking
   // onScale.
   DrawTags(painter, scale, low, high, onScale);

   painter->SetTopLayer();
   painter->AddImage(m_pointerImage, m_pointerId);
   UseFont(painter, Font::Pointer);
   painter->AddText(vazu::format::ToString(*m_ias, 0, unit::FormatType{}), m_pointerText, 0.5f, 0.5f);
   // A stale speed crosses the pointer's text only; the tape is still drawn around the last value.
   if (!m_ias->IsFresh(0)) {
      painter->AddCross(m_pointerText);
   }
   painter->SetBaseLayer();
}

void Airspeed::DrawStrips(PainterGL* painter, const geometry::LinearScale& scale, float low, float high) const
{
   const float tapeW = GetSpeedTapeWidth();
   const float r = static_cast<float>(m_tape.right()) - 1.0f;
   // Clamping both ends trims a range to the tape: 120 to 165 on a tape showing 50 to 140 becomes
   // 120 to 140, and a range wholly outside collapses to zero height.
   const auto strip = [&](float from, float to, float x, float width, const QColor& colour) {
      const float a = std::clamp(from, low, high);
      const float b = std::clamp(to, low, high);
      const float top = scale.GetPosition(b);
      painter->AddArea(QRectF(x, top, width, scale.GetPosition(a) - top), Pack(colour));
   };
   const parameter::Bands& bands = m_ias->GetBands();
   for (int i = 0; i < bands.GetCount(); ++i) {
      const common::Range<float> range = bands.GetRange(i);
      const float from = m_ias->ConvertToUser(range.minimum);
      const float to = m_ias->ConvertToUser(range.maximum);
      // Stopping here relies on the bands being in rising order of speed; a lower band listed
      // after this one would not be drawn.
      if (from > high) {
         break;
      }
      const parameter::Color colour = bands.GetBand(i).band.color;
      if (colour == parameter::Color::None || to < low) {
         continue;
      }
      strip(from, to, r - tapeW, tapeW, Commons::GetColor(colour));
   }
   const auto [whiteLow, whiteHigh] = parameter::GetWhiteRange(m_ias, false);
   if (whiteLow < whiteHigh) {
      // Half the width of the band strip and at its right edge, so the left half of the band
      // colours stays visible.
      strip(whiteLow, whiteHigh, r - tapeW / 2, tapeW / 2, Commons::GetColor(parameter::Color::White));
   }
   if (m_flight != nullptr) {
      const vazu::autopilot::DisplayData& ap = m_flight->GetAutopilotDisplay();
      const float apLow = m_ias->ConvertToUser(ap.GetLimits().iasLow);
      const float apHigh = m_ias->ConvertToUser(ap.GetLimits().iasHigh);
      // The limits count only once they are loaded and span a real range; the strip then sits left
      // of the bands, so neither hides the other.
      if (ap.IsActive() && ap.IsLimitsLoaded() && apLow < apHigh) {
         strip(apLow, apHigh, r - tapeW - GetSpeedBugWidth(), GetSpeedBugWidth(), GetBugColor());
      }
   }
}

void Airspeed::DrawScale(PainterGL* painter, const geometry::LinearScale& scale, float) const
{
   const auto at = [&scale](double y) { return static_cast<float>((y - scale.GetOffset()) / scale.GetSlope()); };
   const float xd = static_cast<float>(m_tape.right()) - GetDashOffset();
   const float minor = GetMinorDashThickness();
   const float major = GetMajorDashThickness();
   const auto height = static_cast<float>(m_tape.height());
   const int fit = GetStepsThatFit(height, SpeedStep, scale.GetSlope());
   // Both ends move inwards by one thin dash, so that dashes do not hang over the edge of the
   // tape. With offset 650, slope -4.5, the bottom at 425 and a thickness of 2, the range starts
   // at about 50.4 and the first dash is 55.
   for (const double s :
        GetScaleSteps(std::max(0.0f, at(m_tape.bottom() - minor)), at(m_tape.top() + minor), SpeedStep, fit)) {
      const auto value = static_cast<float>(s);
      const float y = scale.GetPosition(value);
      if (IsMultiple(value, SpeedMajor)) {
         painter->AddLine(xd - GetMajorDashLength(), y, xd, y, m_dashId, major, 0);
      } else {
         painter->AddLine(xd - GetMinorDashLength(), y, xd, y, m_dashId, minor, 0);
      }
   }
   const int m = Commons::GetFontHeight(FontSize::Medium) / 2 + 1;
   UseFont(painter, Font::Label);
   const float xl = xd - GetMajorDashLength() - GetLabelOffset();
   // Half a text height and one pixel more are kept free at both ends, so a label appears only
   // where it fits whole on the tape.
   for (const double s : GetScaleSteps(std::max(0.0f, at(m_tape.bottom() - m)), at(m_tape.top() + m), SpeedLabelStep,
                                       GetStepsThatFit(height, SpeedLabelStep, scale.GetSlope()))) {
      const auto value = static_cast<float>(s);
      painter->AddText(common::FormatFloat(value, 0), QPointF(xl, scale.GetPosition(value)), 1.0f, 0.5f);
   }
}

void Airspeed::DrawTag(PainterGL* painter, float y, std::string_view text) const
{
   painter->AddImage(m_tagImage.translated(0, y), m_tagId);
   UseFont(painter, Font::Tag);
   painter->AddText(text, m_tagText.translated(0, y), 0.5f, 0.5f);
}

void Airspeed::DrawTags(PainterGL* painter, const geometry::LinearScale& scale, float low, float high,
                        bool onScale) const
{
   // Without a flight source the gauge shows the ground list.
   if (m_flight != nullptr && m_flight->IsFlying()) {
      if (!onScale) {
         return;
      }
      for (const VTag& tag : g_aVTAGs) {
         const float a = m_ias->GetAttribute(tag.attribute, true);
         if (a <= 1.0f) {
            continue;
         }
         const float c = m_ias->ConvertToUser(a);
         if (c >= low && c <= high) {
            DrawTag(painter, scale.GetPosition(c), tag.text);
         }
      }
      return;
   }
   // On the ground: every configured V speed, stacked up from the bottom.
   std::vector<std::pair<float, std::string_view>> list;
   for (const VTag& tag : g_aVTAGs) {
      const float a = m_ias->GetAttribute(tag.attribute, true);
      // This test is also false for NaN, which keeps it out of the sort below, where it would
      // break the ordering.
      if (a > 0.0f) {
         list.emplace_back(m_ias->ConvertToUser(a), tag.text);
      }
   }
   std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
   const auto th = static_cast<float>(GetVTagSize().height());
   // This is the centre of the lowest tag, whose lower edge meets the end of the tape. Each
   // further tag sits 1.2 heights higher, so all seven together take 8.2 tag heights.
   float y = static_cast<float>(m_tape.bottom()) - th / 2;
   const unit::Key unit = m_ias->GetUserUnit();
   for (const auto& [value, text] : list) {
      // Skipped before y moves, so a speed left out makes no hole in the stack.
      if (value < 1.0f) {
         continue;
      }
      DrawTag(painter, y, text);
      // DrawTag leaves the tag font selected, so the label font has to be set again for each
      // entry.
      UseFont(painter, Font::Label);
      painter->AddText(parameter::Format(value, parameter::Function::Speed, unit), QPointF(m_tape.right() - 5.0, y),
                       1.0f, 0.5f);
      y -= 1.2f * th;
   }
}

} // namespace panel::modern

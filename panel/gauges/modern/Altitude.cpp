/*
 * Lays out and paints a moving altitude scale whose current value stays at the fixed pointer row.
 * PrepareDraw cuts the item into rows and builds the atlas images and the two-size text helpers
 * that Draw uses, so it has to run first, with the pointer row already set. Draw places the bug
 * against a first scale over the whole tape, then builds the final scale, which the dashes, the
 * labels and the bug mark share. Touches are passed to the actions object.
 */
#include "panel/gauges/modern/Altitude.h"

#include "foundation/text/Format.h"
#include "foundation/units/Unit.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <algorithm>
#include <cmath>

namespace panel::modern {

namespace {

// The steps count in the altitude's user unit, so feet and metres get the same figures: a dash
// every 50, a long one every 100, a label every 200.
constexpr float AltitudeStep = 50.0f;
constexpr float AltitudeMajor = 100.0f;
constexpr float AltitudeLabelStep = 200.0f;
// Above this the last three figures are drawn smaller.
constexpr float TwoSizeFrom = 9900.0f;

} // namespace

// The item borrows the parameters, the flight source and the actions, so all of them must outlive
// it. Draw uses the four parameters without a null check; only flight and actions may be null.
Altitude::Altitude(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight,
                   item::AbstractAltitudeActions* actions)
   : AbstractItem(QStringLiteral("modern altitude"), QRect()),
     m_altitude(parameters.Find(can::Id::BaroCorrectedAltitude)),
     m_qnh(parameters.Find(can::Id::BaroCorrection)),
     m_densityAltitude(parameters.Find(can::Id::DensityAltitude)),
     m_agl(parameters.Find(can::Id::AboveGroundLevel)),
     m_flight(flight),
     m_actions(actions)
{
}

Altitude::~Altitude() = default;

bool Altitude::OnTouch(const QPoint& point)
{
   if (m_actions != nullptr) {
      // The middle row itself belongs to the upper half: at a height of 400, y = 200 shows the
      // information and y = 201 sets the QNH.
      if (point.y() > GetHeight() / 2) {
         m_actions->SetQnh();
      } else {
         m_actions->ShowAltitudeInfo();
      }
   }
   return true;
}

bool Altitude::OnLongTouch(const QPoint&)
{
   if (m_actions != nullptr) {
      m_actions->EditAltitudeBug();
   }
   return true;
}

void Altitude::PrepareDraw(PainterGL* painter)
{
   const int lh = GetLabelValueRectHeight();
   const int ph = GetPointerHeight();
   const int w = GetWidth();
   const int h = GetHeight();
   // With h = 400 and lh = 27 the unit takes 0 to 27, the tape 27 to 346, the lower row 346 to 373
   // and the correction 373 to 400.
   m_unitRow = QRectF(0, 0, w, lh);
   m_bugAboveRow = QRectF(0, lh, w, lh);
   // Both bug rows overlap an end of the tape, here 27 to 54 and 319 to 346. Draw takes that strip
   // from the scale only while the bug is off it.
   m_bugBelowRow = QRectF(0, h - 3 * lh, w, lh);
   m_lowerRow = QRectF(0, h - 2 * lh, w, lh);
   m_baroRow = QRectF(0, h - lh, w, lh);
   m_tape = QRectF(0, lh, w, h - 3 * lh);
   m_dashId = AddDashLineToAtlas(painter, GetScaleDashColor());
   // The pointer's rectangles are computed here in item coordinates, so a later change of the
   // pointer row moves the scale but not the pointer until this runs again.
   const PointerImage pointer = MakePointer(painter, 0, m_pointerRow, QSize(w, ph), TipPosition::Left);
   m_pointerId = pointer.image;
   m_pointerImage = pointer.imageRect;
   m_pointerText = pointer.textBox;
   // The bug's rectangle gives only a size; Draw finds its position in each frame.
   std::tie(m_bugId, m_bugImage) = MakeBug(painter, GetBugSize(), TipPosition::Right);
   m_pointerTwoSize = std::make_unique<TwoSizeText>(painter, Font::Pointer, Font::PointerSmall);
   m_labelTwoSize = std::make_unique<TwoSizeText>(painter, Font::Label, Font::LabelSmall);
}

geometry::LinearScale Altitude::MakeScale(float value, float top, float bottom) const
{
   // The value sits at the pointer row and 100 units span one major step. The step is negative
   // because y grows downwards while altitude grows upwards.
   return geometry::LinearScale(value, static_cast<float>(m_pointerRow), 100.0f, -GetAltitudeMajorScaleStep(),
                                common::Range<float>{top, bottom});
}

bool Altitude::IsTwoSizeLabel(float value)
{
   return std::fabs(value) >= TwoSizeFrom;
}

// The limit is exclusive here but inclusive for labels: exactly 9900 is drawn in one size in the
// pointer and in two sizes on the scale.
bool Altitude::IsTwoSizePointer(float value, std::string_view text)
{
   // The markers' short texts ("NC", "Lo", "Hi") have no three last figures.
   return std::fabs(value) > TwoSizeFrom && !parameter::IsSpecial(value) && text.size() >= 3;
}

bool Altitude::ShowsDensityAltitude() const
{
   // Without a flight source the aircraft counts as being on the ground.
   const bool flying = m_flight != nullptr && m_flight->IsFlying();
   return !flying && m_densityAltitude->IsFresh(0);
}

void Altitude::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const unit::Key unit = m_altitude->GetUserUnit();
   const float v = m_altitude->GetValueUser(0);
   const bool hasBug = m_flight != nullptr;
   // The source gives the bug in metres; it must be in the user unit before it is compared with
   // values of the scale.
   const float bug = hasBug ? unit::Convert(m_flight->GetAltitudeBug(), unit::key::m, unit) : 0.0f;

   // The bug beyond the visible scale pins its mark to the tape's end and
   // takes a row there for its value.
   const auto top = static_cast<float>(m_tape.top());
   const auto bottom = static_cast<float>(m_tape.bottom());
   const float lh = static_cast<float>(GetLabelValueRectHeight());
   // Half the mark's height is kept free at both ends, so a bug counts as on the scale only while
   // its whole mark fits.
   const float hb = static_cast<float>(m_bugImage.height()) / 2.0f;
   const geometry::LinearScale first = MakeScale(v, top, bottom);
   // Inverts the scale, from pixel to value. At 1000 on row 200 with 30 pixels per 100, a bottom
   // of 346 and hb = 12, row 334 stands for about 553: a bug at 500 goes below, one at 600 stays
   // on the scale.
   const auto valueAt = [&first](float y) { return (y - first.GetOffset()) / first.GetSlope(); };
   float scaleTop = top;
   float scaleBottom = bottom;
   m_placement = BugPlacement::OnScale;
   if (hasBug && bug < valueAt(bottom - hb)) {
      m_placement = BugPlacement::Below;
      scaleBottom -= lh;
   } else if (hasBug && bug > valueAt(top + hb)) {
      m_placement = BugPlacement::Above;
      scaleTop += lh;
   }
   // The value, row and slope are the same as in the first scale and only the range shrinks, so
   // the figures don't jump when a bug row appears.
   const geometry::LinearScale scale = MakeScale(v, scaleTop, scaleBottom);

   const unsigned dark = Pack(GetDarkBackColor());
   for (const QRectF& row : {m_unitRow, m_lowerRow, m_baroRow}) {
      painter->AddArea(row, dark);
   }
   painter->AddArea(m_tape, Pack(GetLightBackColor()));

   UseFont(painter, Font::Unit);
   painter->AddText(unit != unit::key::m ? "feet" : "meters", m_unitRow, 0.5f, 0.5f);
   DrawLabelAndValue(painter, m_baroRow, 0.4f, "BARO", vazu::format::ToString(*m_qnh, 0, unit::FormatType{}), 0.5f);
   if (!m_qnh->IsFresh(0)) {
      painter->AddCross(m_baroRow);
   }
   // Decided once, so that the label, the value and the cross of the row speak of the same
   // parameter.
   const bool density = ShowsDensityAltitude();
   const parameter::Parameter* lower = density ? m_densityAltitude : m_agl;
   DrawLabelAndValue(painter, m_lowerRow, 0.3f, density ? "DA" : "AGL",
                     vazu::format::ToString(*lower, 0, unit::FormatType{}), 0.5f);
   if (!lower->IsFresh(0)) {
      painter->AddCross(m_lowerRow);
   }

   // A marker or a non-finite value has no place on a scale; the pointer still shows its text.
   if (!parameter::IsSpecial(v) && std::isfinite(v)) {
      DrawScale(painter, scale, scaleTop, scaleBottom, unit);
   }

   if (hasBug) {
      UseFont(painter, Font::Bug);
      const float bh = static_cast<float>(m_bugImage.height());
      float centre = scale.GetPosition(bug);
      if (m_placement == BugPlacement::Below) {
         painter->AddText(parameter::Format(bug, parameter::Function::Altitude, unit), m_bugBelowRow, 0.5f, 0.5f);
         // Measured from the tape's own end, not from the shortened scale, so the mark sits beside
         // the row that holds its value.
         centre = bottom - bh / 2;
      } else if (m_placement == BugPlacement::Above) {
         painter->AddText(parameter::Format(bug, parameter::Function::Altitude, unit), m_bugAboveRow, 0.5f, 0.5f);
         centre = top + bh / 2;
      }
      // The mark hangs out to the left of the tape and reaches 3 pixels into it.
      painter->AddImage(QRectF(m_tape.left() + 3 - m_bugImage.width(), centre - bh / 2, m_bugImage.width(), bh),
                        m_bugId);
   }

   // The pointer, its text and its cross go to the top layer to cover the scale running behind
   // them. The base layer must be restored for whatever is drawn next.
   painter->SetTopLayer();
   painter->AddImage(m_pointerImage, m_pointerId);
   const std::string text = vazu::format::ToString(*m_altitude, 0, unit::FormatType{});
   if (IsTwoSizePointer(v, text)) {
      m_pointerTwoSize->Draw(painter, text, m_pointerText.center(), 0.5f);
   } else {
      UseFont(painter, Font::Pointer);
      painter->AddText(text, m_pointerText, 0.5f, 0.5f);
   }
   if (!m_altitude->IsFresh(0)) {
      painter->AddCross(m_pointerText);
   }
   painter->SetBaseLayer();
}

void Altitude::DrawScale(PainterGL* painter, const geometry::LinearScale& scale, float top, float bottom,
                         unit::Key unit) const
{
   const auto valueAt = [&scale](float y) { return (y - scale.GetOffset()) / scale.GetSlope(); };
   const float xd = static_cast<float>(m_tape.left()) + GetDashOffset();
   const float minor = GetMinorDashThickness();
   const float major = GetMajorDashThickness();
   const float height = bottom - top;
   // The slope is negative, so the bottom pixel gives the lowest value and comes first. Both ends
   // are drawn in by a dash thickness to keep the lines within the range.
   for (const double s : GetScaleSteps(valueAt(bottom - minor), valueAt(top + minor), AltitudeStep,
                                       GetStepsThatFit(height, AltitudeStep, scale.GetSlope()))) {
      const auto value = static_cast<float>(s);
      const float y = scale.GetPosition(value);
      if (IsMultiple(value, AltitudeMajor)) {
         painter->AddLine(xd, y, xd + GetMajorDashLength(), y, m_dashId, major, 0);
      } else {
         painter->AddLine(xd, y, xd + GetMinorDashLength(), y, m_dashId, minor, 0);
      }
   }
   // Half a text height plus a pixel: a label is left out when its text would cross an end of the
   // scale.
   const auto m = static_cast<float>(Commons::GetFontHeight(FontSize::Medium) / 2 + 1);
   const float xl = xd + GetMajorDashLength() + GetLabelOffset();
   for (const double s : GetScaleSteps(valueAt(bottom - m), valueAt(top + m), AltitudeLabelStep,
                                       GetStepsThatFit(height, AltitudeLabelStep, scale.GetSlope()))) {
      const auto value = static_cast<float>(s);
      const QPointF at(xl, scale.GetPosition(value));
      if (IsTwoSizeLabel(value)) {
         m_labelTwoSize->Draw(painter, parameter::Format(value, parameter::Function::Altitude, unit), at, 0.0f);
      } else {
         // Set anew for each label, because the two-size text switches the painter's font.
         UseFont(painter, Font::Label);
         painter->AddText(common::FormatFloat(value, 0), at, 0.0f, 0.5f);
      }
   }
}

} // namespace panel::modern

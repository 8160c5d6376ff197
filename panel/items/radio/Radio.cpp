/*
 * Shows an active and a standby value in two rows, for a radio and for a transponder. The shared
 * base computes the rows in PrepareDraw, which must come before Draw, and draws the shade and the
 * texts. Each item reads its source anew in every Draw, turns the numbers into text and hands them
 * to DrawRow. Touches go straight to the source and no value is kept here, so a swap shows with
 * the next Draw that reads it.
 */
#include "panel/items/radio/Radio.h"

#include "foundation/text/Format.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "panel/items/utils/Shade.h"

namespace panel::item {

// AbstractActiveStandby --------------------------------------------------------

AbstractActiveStandby::AbstractActiveStandby(const QString& name) : AbstractItem(name, QRect()) {}

// Nothing goes into the atlas, so the painter isn't needed.
void AbstractActiveStandby::PrepareDraw(PainterGL*)
{
   m_rows = utils::TwoRows::Make(*this);
}

void AbstractActiveStandby::DrawBackground(PainterGL* painter) const
{
   painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), utils::ShadePacked);
}

void AbstractActiveStandby::DrawRow(PainterGL* painter, const QRectF& label, const QRectF& value,
                                    std::string_view labelText, std::string_view valueText)
{
   // Label and value share the colour but not the size, so the font is set again before the second
   // text.
   const QColor white = GetStdColor(Color::White);
   Commons::UseFont(painter, FontSize::Normal, white, 1.0f, Qt::black, -1.0f);
   painter->AddText(labelText, label, 0.5f, 0.5f);
   Commons::UseFont(painter, FontSize::Medium, white, 1.0f, Qt::black, -1.0f);
   painter->AddText(valueText, value, 0.0f, 0.5f);
}

// Radio --------------------------------------------------------------------------

Radio::Radio(AbstractRadioSource* radio) : AbstractActiveStandby(QStringLiteral("radio")), m_radio(radio) {}

// Three decimals keep the trailing zeros, so 121.5 reads "121.500" and both rows have the same
// form.
std::string Radio::FormatFrequency(float mhz)
{
   return common::FormatFloat(mhz, 3);
}

bool Radio::IsVisible() const
{
   // The null test stands before IsAlive, so an item without a source is merely hidden.
   return AbstractItem::IsVisible() && m_radio != nullptr && m_radio->IsAlive();
}

bool Radio::OnTouch(const QPoint&)
{
   if (m_radio != nullptr && m_radio->IsAlive()) {
      m_radio->EditStandby();
   }
   // True even when there was nothing to edit.
   return true;
}

bool Radio::OnLongTouch(const QPoint&)
{
   if (m_radio != nullptr) {
      m_radio->Swap();
   }
   return true;
}

void Radio::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   if (m_radio == nullptr) {
      return;
   }
   DrawBackground(painter);
   // Both frequencies come from one call, so the two rows belong to the same reading.
   const auto [active, standby] = m_radio->GetFrequencies();
   DrawFrequency(painter, m_rows.topLabel, m_rows.topValue, "ACT:", active);
   DrawFrequency(painter, m_rows.bottomLabel, m_rows.bottomValue, "SBY:", standby);
}

void Radio::DrawFrequency(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                          float mhz)
{
   // The formatted string is a temporary that lives until DrawRow returns, long enough for the
   // view passed to it.
   DrawRow(painter, label, value, labelText, FormatFrequency(mhz));
}

// Transponder --------------------------------------------------------------------

Transponder::Transponder(AbstractTransponderSource* transponder)
   : AbstractActiveStandby(QStringLiteral("transponder")), m_transponder(transponder)
{
}

// A squawk has four digits, so the leading zeros are part of the code and can't be dropped.
std::string Transponder::FormatSquawk(std::uint16_t squawk)
{
   return common::FormatIntWithLeadingZeros(squawk, 4);
}

bool Transponder::IsVisible() const
{
   return AbstractItem::IsVisible() && m_transponder != nullptr && m_transponder->IsAlive();
}

bool Transponder::OnTouch(const QPoint&)
{
   // The standby code is opened for editing only while the transponder is alive.
   if (m_transponder != nullptr && m_transponder->IsAlive()) {
      m_transponder->EditStandby();
   }
   return true;
}

bool Transponder::OnLongTouch(const QPoint&)
{
   if (m_transponder != nullptr) {
      m_transponder->Swap();
   }
   return true;
}

void Transponder::Draw(PainterGL* painter)
{
   if (m_transponder == nullptr) {
      return;
   }
   // One call gives both codes, active first; swapping the names here would swap the rows.
   const auto [active, standby] = m_transponder->GetSquawks();
   AbstractItem::Draw(painter);
   DrawBackground(painter);
   DrawSquawk(painter, m_rows.topLabel, m_rows.topValue, "ACT:", active);
   DrawSquawk(painter, m_rows.bottomLabel, m_rows.bottomValue, "SBY:", standby);
}

void Transponder::DrawSquawk(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                             std::uint16_t squawk)
{
   DrawRow(painter, label, value, labelText, FormatSquawk(squawk));
}

} // namespace panel::item

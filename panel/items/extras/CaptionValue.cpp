/*
 * Shows a fixed caption over one parameter's formatted value and crosses both when the value is
 * too old. The parameter is read anew in each Draw, so nothing is built beforehand; the subclasses
 * only choose caption, format, age limit and aspect ratio.
 */
#include "panel/items/extras/CaptionValue.h"

#include "foundation/time/MonotonicClock.h"
#include "panel/PainterGL.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/Parameter.h"

namespace panel::item {

CaptionValue::CaptionValue(const QString& name, const parameter::Parameter* parameter, const char* caption,
                           unit::FormatType format, std::uint32_t staleMs)
   : AbstractItem(name, QRect()), m_parameter(parameter), m_caption(caption), m_format(format), m_staleMs(staleMs)
{
}

QRectF CaptionValue::GetTextRect() const
{
   return QRectF(5, 5, GetWidth() - 10, GetHeight() - 10);
}

bool CaptionValue::IsCrossed() const
{
   // The zero test comes first, so without a limit the stamp is not even read. With a limit of
   // 3000, an age of 3000 ms still passes and 3001 ms is crossed.
   return m_staleMs != 0 && common::GetMonotonicMs() - m_parameter->GetTimeStamp(0) > m_staleMs;
}

void CaptionValue::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const QRectF r = GetTextRect();
   // An item 100 high gets a caption font of 25 and a value font of 40.
   const float h = static_cast<float>(GetHeight());
   painter->SetFont(0.25f * h, Qt::white, 1.0f, QColor(), -1.0f);
   painter->AddText(m_caption, r, 0.5f, 0.1f);
   painter->SetFont(0.4f * h, Qt::white, 1.05f, Qt::black, 0.2f);
   painter->AddText(vazu::format::ToString(*m_parameter, 0, m_format), r, 0.5f, 0.8f);
   if (IsCrossed()) {
      painter->AddCross(r);
   }
}

OAT::OAT(const parameter::Parameter* temperature)
   : CaptionValue(QStringLiteral("OAT"), temperature, "OAT", unit::FormatType{1}, StaleMs)
{
   SetAspectRatio(1.0f);
}

Clock::Clock(const parameter::Parameter* daySeconds)
   : CaptionValue(QStringLiteral("clock"), daySeconds, "Local Time", unit::FormatType{0}, 0)
{
   SetAspectRatio(1.5f);
}

} // namespace panel::item

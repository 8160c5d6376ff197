#pragma once

#include "foundation/units/Unit.h"
#include "panel/AbstractItem.h"

#include <QRectF>

#include <cstdint>

namespace parameter {
class Parameter;
}

namespace panel::item {

// A caption above one value, both drawn each frame with font heights that
// follow the item's height.
class CaptionValue : public AbstractItem
{
public:
   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}

   // The rectangle the texts and the cross fill.
   QRectF GetTextRect() const;
   // Whether the value is drawn crossed now.
   bool IsCrossed() const;

protected:
   // staleMs 0: never crossed.
   CaptionValue(const QString& name, const parameter::Parameter* parameter, const char* caption,
                unit::FormatType format, std::uint32_t staleMs);

private:
   const parameter::Parameter* m_parameter;
   const char* m_caption;
   unit::FormatType m_format;
   std::uint32_t m_staleMs;
};

// The outside air temperature under "OAT", with its unit sign; stale past
// 3000 ms.
class OAT : public CaptionValue
{
public:
   static constexpr std::uint32_t StaleMs = 3000;
   explicit OAT(const parameter::Parameter* temperature);
};

// The local time of day under "Local Time"; the display's own clock is
// never stale.
class Clock : public CaptionValue
{
public:
   explicit Clock(const parameter::Parameter* daySeconds);
};

} // namespace panel::item

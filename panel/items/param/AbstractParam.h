#pragma once

#include "foundation/units/Unit.h"
#include "panel/AbstractItem.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace parameter {
class Parameter;
}

namespace panel::item::param {

// How the graphic, value and label rectangles divide an item: 0 the graphic
// on top, 1 the label on top, 2 wide (label, graphic, value side by side).
enum class Arrangement : std::uint8_t
{
   GraphicTop = 0,
   LabelTop = 1,
   Wide = 2,
};

// The base of the instruments that show one parameter as a graphic with its
// value and name. The parameter is given at construction and is all the
// instrument reads; freshness and the stale cross come from here.
class AbstractParam : public AbstractItem
{
public:
   AbstractParam(const QString& name, const parameter::Parameter* parameter);

   // The parameters the item shows (the layout writer reads them back).
   virtual std::vector<const parameter::Parameter*> GetParameters() const;
   // The parameter's value text (its largest value for several) in rect at
   // the horizontal fraction align, vertically centred.
   virtual void DrawValue(PainterGL* painter, const parameter::Parameter* parameter, QRect rect, float align);

   // The three rectangles for an item of rect's size, starting at 0, 0.
   // Other arrangements leave them unchanged.
   static void ArrangeRects(Arrangement arrangement, const QRect& rect, QRect& graphic, QRect& value, QRect& label);
   // The same for the item's own size and arrangement; subclasses call it
   // first in PrepareDraw.
   void ArrangeRects();

   // The text and colour of one system-unit value: green shows white, red
   // blinks white and red with bit 0x400 of the millisecond clock.
   std::pair<std::string, QColor> GetValueColor(const parameter::Parameter& parameter, float value) const;
   // The same for the current value, the largest of several.
   std::pair<std::string, QColor> GetValueColor(const parameter::Parameter& parameter) const;

   // Whether any value the item shows of the parameter is older than the
   // freshness limit (one dead cylinder probe among six is stale).
   static bool IsAnyStale(const parameter::Parameter& parameter);
   // The red cross over rect (5 screen pixels inside each edge) when any of
   // the parameter's values is stale; the last values stay visible under it.
   void DrawCross(PainterGL* painter, const parameter::Parameter* parameter, const QRect& rect) const;
   // The same for the item's own parameter over the whole item.
   void DrawCross(PainterGL* painter) const;

   const parameter::Parameter* GetParameter() const noexcept { return m_parameter; }
   Arrangement GetArrangement() const noexcept { return m_arrangement; }
   void SetArrangement(Arrangement arrangement) noexcept { m_arrangement = arrangement; }
   void SetValueFormat(unit::FormatType type) noexcept { m_valueFormat = type; }
   const QRect& GetGraphicRect() const noexcept { return m_graphic; }
   const QRect& GetValueRect() const noexcept { return m_value; }
   const QRect& GetLabelRect() const noexcept { return m_label; }

protected:
   const parameter::Parameter* m_parameter; // not owned; may be null until set
   QRect m_graphic;
   QRect m_value;
   QRect m_label;
   int m_background = 0; // atlas id of the pre-rendered static image
   QColor m_backgroundColour = Qt::transparent;
   Arrangement m_arrangement = Arrangement::GraphicTop;
   unit::FormatType m_valueFormat{}; // 0: no unit part
};

} // namespace panel::item::param

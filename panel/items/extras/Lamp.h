#pragma once

#include "panel/AbstractItem.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>

namespace parameter {
class Parameter;
}

namespace panel::item {

// An annunciator lamp for one switch-like parameter, coloured by the
// parameter's band colour, with its name beside it.
class Lamp : public AbstractItem
{
public:
   enum class TextPos : std::uint8_t
   {
      None = 0,
      Left = 1,
      Right = 2,
      Above = 3,
      Below = 4,
   };
   enum class Light : std::uint8_t
   {
      Green,
      Yellow,
      Red,
   };

   Lamp(const parameter::Parameter* parameter, TextPos position, float aspectRatio);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   // Places the lamp and its label for the item's size.
   void Arrange();
   // The light of the current value: by its band colour when the bands have
   // colours, else green below 0.2 and red from there.
   Light GetLight() const;
   bool IsCrossed() const;

   const QRectF& GetLampRect() const noexcept { return m_lamp; }
   const QPointF& GetLabelPoint() const noexcept { return m_labelPoint; }
   const QPointF& GetLabelAlignment() const noexcept { return m_labelAlign; }

private:
   const parameter::Parameter* m_parameter;
   TextPos m_position;
   QRectF m_lamp;
   QPointF m_labelPoint;
   QPointF m_labelAlign;
   int m_green = -1;
   int m_yellow = -1;
   int m_red = -1;
};

} // namespace panel::item

#pragma once

#include "panel/gauges/classic/AbstractGaugeItem.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>

namespace panel::gauge {

// A round lamp in the band's colour (green, yellow or red images), crossed
// when its value is stale.
class Lamp : public AbstractGaugeParameterItem
{
public:
   Lamp(const item::utils::ParIndTit& pit, const QPointF& centre, int size);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;

   const QRectF& GetRect() const noexcept { return m_rect; }

protected:
   enum Image : std::uint8_t
   {
      GreenImage = 0,
      YellowImage = 1,
      RedImage = 2,
   };
   void DrawImage(PainterGL* painter, Image image) const;

   QPointF m_centre;
   mutable QRectF m_rect;
   mutable std::array<int, 3> m_images{-1, -1, -1};
};

// The rotor pre-rotation lamp: red while the rotor is slow, yellow above the
// first threshold, green above the second, dark 30 s after turning green
// until the rotor stops.
class LampPrerotate : public Lamp
{
public:
   struct Model
   {
      enum State : std::uint8_t
      {
         Red = 0,
         Yellow = 1,
         Green = 2,
         Off = 3,
      };
      float redYellow = -1.0f;
      float yellowGreen = -1.0f;
      std::uint32_t greenTime = 0;
      std::uint8_t state = Red;

      void Update(const parameter::Parameter* parameter);
   };

   LampPrerotate(const item::utils::ParIndTit& pit, const QPointF& centre, int size);

   void Draw(PainterGL* painter) const override;
   const Model& GetModel() const noexcept { return m_model; }

private:
   mutable Model m_model;
};

} // namespace panel::gauge

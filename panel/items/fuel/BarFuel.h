#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "panel/items/StripItem.h"
#include "panel/items/param/AbstractParam.h"

#include <QImage>
#include <QRectF>

namespace parameter {
class FuelLevel;
}

namespace panel::item::param {

// The fuel tanks as upright bars over their band-coloured tracks, each with
// a pointer riding beside it that carries the tank's value, and the total
// fuel as the value below. Bars and name are painted once; only the
// pointers and texts move. Each pointer and the total carry their own
// stale cross.
class BarFuel : public AbstractParam, public AbstractStripItem
{
public:
   explicit BarFuel(const parameter::FuelLevel& fuel);

   void Draw(PainterGL* painter) override;
   float GetAspectRatio() const override;
   void PrepareDraw(PainterGL* painter) override;
   std::vector<const parameter::Parameter*> GetParameters() const override;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   // The first tank's bar and the gap to the next, for the item's size and
   // graphic rectangle.
   void CreateBarGeometry();
   QImage CreateBackground() const;
   QImage CreatePointer() const;

   // Tank index's bar.
   geometry::ThickLineSegment2D<float> GetBar(int index) const;
   int GetGap() const noexcept { return m_gap; }
   // Where tank index's pointer stands for a value at the relative position
   // r of its scale, for a pointer image of that size; the right tank's
   // pointer is mirrored to point left.
   QRectF GetPointerRect(int index, float r, QSize pointer) const;

private:
   int GetTankCount() const;
   void DrawTank(PainterGL* painter, int index, QSize pointer);

   const parameter::FuelLevel* m_fuel;
   int m_pointer = -1;
   geometry::ThickLineSegment2D<float> m_bar;
   int m_gap = 0;
};

} // namespace panel::item::param

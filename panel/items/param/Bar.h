#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "panel/items/StripItem.h"
#include "panel/items/param/AbstractParam.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <utility>

namespace panel::item::param {

// One straight bar per value of a parameter over a track in its band
// colours, with the value as text and the short name. Value i's bar is the
// first moved by i x (thickness + gap) along the normal of its direction.
class AbstractBar : public AbstractParam, public AbstractStripItem
{
public:
   AbstractBar(const QString& name, const parameter::Parameter* parameter);

   void Draw(PainterGL* painter) override;

   Qt::Alignment GetLabelAlignment() const;
   float GetValueAlignment() const;
   // The colour of value index and its place on the scale (0..1). A red
   // value blinks: the invalid colour in the dark half, which draws nothing.
   static std::pair<QColor, float> GetColorRel(const parameter::Parameter* parameter, int index);
   QImage CreateBackground() const;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   const geometry::ThickLineSegment2D<float>& GetBar() const noexcept { return m_bar; }
   int GetGap() const noexcept { return m_gap; }
   const QRectF& GetMarker() const noexcept { return m_marker; }
   // Value index's bar.
   geometry::ThickLineSegment2D<float> GetBar(int index) const;

protected:
   geometry::ThickLineSegment2D<float> m_bar;
   int m_gap = 0;
   QRectF m_marker;
};

// Bars standing upright, value and name below them.
class BarVertical : public AbstractBar
{
public:
   explicit BarVertical(const parameter::Parameter* parameter);

   int SuggestWidth(int height) const override;
   float GetAspectRatio() const override;
   void PrepareDraw(PainterGL* painter) override;
   // Five values or more: the smallest small on the left, the largest
   // large on the right.
   void DrawValue(PainterGL* painter, const parameter::Parameter* parameter, QRect rect, float align) override;
   void CreateBarGeometry();
};

// Bars lying across: name on the left, value on the right.
class BarHorizontal : public AbstractBar
{
public:
   explicit BarHorizontal(const parameter::Parameter* parameter);

   int SuggestHeight(int width) const override;
   float GetAspectRatio() const override;
   void PrepareDraw(PainterGL* painter) override;
   void CreateBarGeometry();
};

} // namespace panel::item::param

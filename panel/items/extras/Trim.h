#pragma once

#include "panel/items/param/AbstractParam.h"

#include <QImage>

#include <QPointF>
#include <QRectF>
#include <QString>
#include <algorithm>

namespace panel::item::param {

// One trim tab's position as a slider on a horizontal track, the title
// above and the names of both ends below. Lengths are item pixels.
class TrimHorizontal : public AbstractParam
{
public:
   // An item int(1.7 x height) wide and height high.
   TrimHorizontal(int height, const parameter::Parameter* trim, QString title, QString left, QString right);

   void Draw(PainterGL* painter) override;
   int SuggestWidth(int height) const override;
   void PrepareDraw(PainterGL* painter) override;
   virtual QImage CreateBackground();
   virtual QImage CreateSlider() const;

   // Places the track for the item's size.
   void Arrange();
   // Where the slider's centre stands for a value (-1 left end, 0 middle,
   // +1 right end; not clamped).
   QPointF GetSliderCentre(float value) const;
   const QRectF& GetTrack() const noexcept { return m_track; }
   const QString& GetTitle() const noexcept { return m_title; }
   const QString& GetLeftLabel() const noexcept { return m_left; }
   const QString& GetRightLabel() const noexcept { return m_right; }

private:
   int m_slider = -1;
   QRectF m_sliderRect{-6, -15, 12, 30};
   QRectF m_track;
   QString m_title;
   QString m_left;
   QString m_right;
};

} // namespace panel::item::param

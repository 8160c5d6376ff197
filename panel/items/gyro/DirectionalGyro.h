#pragma once

#include "panel/AbstractItem.h"

#include <QImage>
#include <QPolygonF>

#include <vector>

class QPixmap;

namespace vazu {
struct AzimuthData;
}

namespace panel::item {

class AbstractHeadingSource;

// The round heading instrument of the classic panel: a compass rose turning
// with the displayed azimuth under a fixed aircraft symbol, the heading bug,
// a title naming the azimuth source and the stale cross. A long touch on
// the ring sets the heading bug.
class GyroDirectionalGaugeRound : public AbstractItem
{
public:
   // bezel: the classic gauges' round bezel, drawn behind the rose; null
   // for none.
   GyroDirectionalGaugeRound(AbstractHeadingSource* heading, const QPixmap* bezel);
   ~GyroDirectionalGaugeRound() override;

   void Draw(PainterGL* painter) override;
   bool OnLongTouch(const QPoint& point) override;
   void PrepareDraw(PainterGL* painter) override;

   int GetRadius() const;
   QImage CreateBackground() const;

   // The tick length at a rose angle (degrees, a multiple of 5).
   static int TickLength(int degrees, int radius) noexcept;
   static float TickWidth(int degrees) noexcept;
   // The rose's label at a multiple of 30 degrees.
   static const char* RoseLabel(int degrees) noexcept;
   // "True Heading", "Magnetic Track" ...
   static const char* Title(const vazu::AzimuthData& azimuth) noexcept;
   // Where the bug stands on the rose (radians, clockwise from north in the
   // display reference) for a desired true azimuth.
   static float BugOnRose(const vazu::AzimuthData& azimuth, float desiredTrue) noexcept;
   // The true heading bug a touch sets at the touch angle (radians,
   // clockwise from the top of the instrument).
   static float BugFromTouch(const vazu::AzimuthData& azimuth, float touchAngle) noexcept;
   // Whether "Not moving" shows now.
   static bool ShowsNotMoving(const vazu::AzimuthData& azimuth, bool blinkOn) noexcept;

private:
   void CreateBug();
   void DrawRose(PainterGL* painter, int radius);
   void DrawBug(PainterGL* painter, const vazu::AzimuthData& azimuth);

   AbstractHeadingSource* m_heading;
   const QPixmap* m_bezel;
   int m_background = -1;
   int m_tickPen = -1;
   QPolygonF m_bugLeft;
   QPolygonF m_bugRight;
   std::vector<unsigned int> m_bugLeftIndices;
   std::vector<unsigned int> m_bugRightIndices;
};

} // namespace panel::item

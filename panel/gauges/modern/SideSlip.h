#pragma once

#include "panel/AbstractItem.h"

#include <QRect>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::modern {

// The slip and skid ball under the attitude display: 10 degrees of slip
// moves the ball by 40 % of the width, to the outer disc.
class SideSlip : public AbstractItem
{
public:
   explicit SideSlip(const parameter::ParameterContainer& parameters);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint&) override { return true; }
   void PrepareDraw(PainterGL* painter) override;

   const QRect& GetBallRect() const noexcept { return m_ball; }
   // The ball's offset in whole pixels for a slip (radians), kept inside
   // the item.
   int GetBallOffset(float slip) const;

private:
   const parameter::Parameter* m_slip;
   float m_pixelsPerRadian = 0.0f;
   int m_backgroundId = -1;
   int m_ballId = -1;
   QRect m_ball;
};

} // namespace panel::modern

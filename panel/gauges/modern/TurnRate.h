#pragma once

#include "panel/AbstractItem.h"

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::modern {

// The horizontal turn-rate bar: 30 degrees a second fills half the width
// from the centre, with marks at 3, 6 and 12 degrees a second each side.
class TurnRate : public AbstractItem
{
public:
   explicit TurnRate(const parameter::ParameterContainer& parameters);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}

   // Pixels from the centre for a rate (rad/s), halves towards +infinity.
   int GetOffset(float rate) const;

private:
   const parameter::Parameter* m_rate;
};

} // namespace panel::modern

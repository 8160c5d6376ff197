#pragma once

#include "panel/AbstractItem.h"

#include <QPointF>
#include <QRectF>

#include <array>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {
class AbstractFlightSource;
}

namespace panel::modern {

struct RollTick
{
   float angle; // degrees
   float inner; // R / 160
   float length;
};
extern const std::array<RollTick, 10> g_aRollTicks;

// The bank-angle arc over the attitude display: ticks at 10 to 60 degrees,
// a fixed index at the top, the roll pointer under it, the autopilot's
// roll limit and the bank of the chosen turn rate in cyan.
class RollScale : public AbstractItem
{
public:
   RollScale(const parameter::ParameterContainer& parameters, const item::AbstractFlightSource* flight);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   // The pointer's width for a scale radius: 20 to 30.
   static int GetPointerSize(float radius);
   // The bank (degrees) of a coordinated turn at a rate (rad/s) and true
   // airspeed (m/s).
   static float GetTurnBank(float tas, float rate);

   float GetRadius() const noexcept { return m_radius; }
   const QPointF& GetCentre() const noexcept { return m_centre; }
   const QRectF& GetPointerRect() const noexcept { return m_pointer; }

private:
   const parameter::Parameter* m_roll;
   const parameter::Parameter* m_tas;
   const item::AbstractFlightSource* m_flight;
   QPointF m_centre;
   QRectF m_pointer;
   float m_radius = 1.0f;
   int m_whitePointer = -1;
   int m_yellowPointer = -1;
   int m_whiteLine = -1;
   int m_cyanLine = -1;
};

} // namespace panel::modern

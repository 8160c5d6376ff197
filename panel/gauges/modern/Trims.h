#pragma once

#include "panel/AbstractItem.h"
#include "panel/gauges/modern/ModernCommon.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <vector>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace panel::item {

class AbstractFlightSource;
class AbstractAutopilotSource;

// A tag of the trim tapes: a grey pointer box with its letter.
QImage CreateTag(QSize size, TipPosition tip, const char* text);
int PrepareTag(PainterGL* painter, QSize size, TipPosition tip, const char* text);

// The flap (left, "F") and elevator trim (right, "E") tapes side by side
// with the pitch servo's torque arrow. The flap tape marks the flap stops.
class VerticalTrims : public AbstractItem
{
public:
   VerticalTrims(const parameter::ParameterContainer& parameters, const AbstractFlightSource* flight,
                 const AbstractAutopilotSource* autopilot);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint&) override { return true; }
   void PrepareDraw(PainterGL* painter) override;

   const QRectF& GetTape() const noexcept { return m_tape; }
   // The rows of the inner flap stops on the tape (none for two stops or fewer).
   std::vector<int> GetStopRows() const;
   // The tags' rectangles for the current values, in item pixels.
   QRectF GetFlapTagRect() const;
   QRectF GetElevatorTagRect() const;
   // One tape's half, hw x H: the flap tape's or, mirrored, the elevator's.
   QImage CreateBackground(bool flap) const;

private:
   int PrepareFlapBackground(PainterGL* painter) const;
   int PrepareElevBackground(PainterGL* painter) const;
   int PrepareBackground(PainterGL* painter, bool flap) const;
   static int PrepareFlapTag(PainterGL* painter, QSize size);
   static int PrepareElevTag(PainterGL* painter, QSize size);

   const parameter::Parameter* m_flap;
   const parameter::Parameter* m_elevator;
   const AbstractFlightSource* m_flight;
   const AbstractAutopilotSource* m_autopilot;
   int m_half = 0;
   QRectF m_topLabel;
   QRectF m_tape;
   QRectF m_bottomLabel;
   QRectF m_flapTag;
   QRectF m_elevatorTag;
   modern::TorqueArrows m_arrows;
   int m_flapBackground = -1;
   int m_elevatorBackground = -1;
   int m_flapTagId = -1;
   int m_elevatorTagId = -1;
};

// The aileron ("A", above the line) and rudder ("R", below) trims on one
// horizontal tape with the roll servo's torque arrow.
class HorizontalTrims : public AbstractItem
{
public:
   HorizontalTrims(const parameter::ParameterContainer& parameters, const AbstractAutopilotSource* autopilot);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint&) override { return true; }
   bool OnLongTouch(const QPoint&) override { return true; }
   void PrepareDraw(PainterGL* painter) override;

   const QRectF& GetTape() const noexcept { return m_tape; }
   QImage CreateBackground() const;

private:
   int PrepareBackground(PainterGL* painter) const;
   static int PrepareAileronTag(PainterGL* painter, QSize size);
   static int PrepareRudderTag(PainterGL* painter, QSize size);

   const parameter::Parameter* m_aileron;
   const parameter::Parameter* m_rudder;
   const AbstractAutopilotSource* m_autopilot;
   QRectF m_tape;
   QRectF m_aileronTag;
   QRectF m_rudderTag;
   modern::TorqueArrows m_arrows;
   int m_background = -1;
   int m_aileronTagId = -1;
   int m_rudderTagId = -1;
};

} // namespace panel::item

#pragma once

namespace vazu::autopilot {
class DisplayData;
}

namespace panel::item {

// What the flight instruments read of the aircraft state beyond their
// parameters. The panels give an implementation over the product model;
// tests give their own.
class AbstractFlightSource
{
public:
   virtual ~AbstractFlightSource() = default;

   virtual bool IsFlying() const = 0;
   // The autopilot's active flag, limits-loaded flag and limits.
   virtual const vazu::autopilot::DisplayData& GetAutopilotDisplay() const = 0;
   // The navigation core's altitude bug (metres), a copy taken under the
   // core's lock: the CAN thread writes it while the screen reads.
   virtual float GetAltitudeBug() const = 0;
   // The navigation core's vertical speed target (m/s, a rate magnitude for
   // climbs and descents), a copy taken under the core's lock.
   virtual float GetVerticalSpeedBug() const = 0;
   // The turn rate whose bank the roll scale marks (rad/s; 0 is off).
   virtual float GetTurnRateScale() const = 0;
};

// What a long touch on the vertical speed scale opens.
class AbstractVerticalSpeedActions
{
public:
   virtual ~AbstractVerticalSpeedActions() = default;

   // The vertical speed target editor ("Vertical speed target").
   virtual void EditVerticalSpeedBug() = 0;
};

// What a touch on the altitude tape opens.
class AbstractAltitudeActions
{
public:
   virtual ~AbstractAltitudeActions() = default;

   // The barometric correction (QNH) editor.
   virtual void SetQnh() = 0;
   // The altitude information dialog.
   virtual void ShowAltitudeInfo() = 0;
   // The altitude bug editor ("Target altitude"), without engaging the
   // autopilot.
   virtual void EditAltitudeBug() = 0;
};

} // namespace panel::item

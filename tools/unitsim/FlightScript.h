#pragma once

#include "foundation/geometry/Coordinate2D.h"

#include <array>
#include <cstdint>
#include <vector>

namespace unitsim {

// Everything the simulated units measure, in the units they send on the bus:
// m/s, m, rad, rad/s, m/s^2, hPa, bar, degC, l, l/h, V, A, hours.
struct FlightState
{
   double timeS = 0; // since the script started
   bool flying = false;
   double flyingTimeS = 0;

   // Air data and attitude
   double ias = 0;                         // m/s
   double tas = 0;                         // m/s
   double verticalSpeed = 0;               // m/s
   double altitude = 0;                    // baro corrected, m (MSL)
   double qnh = 1018.0;                    // hPa
   double pitch = 0;                       // rad
   double roll = 0;                        // rad
   double pitchRate = 0;                   // rad/s
   double rollRate = 0;                    // rad/s
   double yawRate = 0;                     // rad/s
   double heading = 0;                     // true heading, rad 0..2pi
   double declination = 0.07;              // rad, east positive
   double accX = 0, accY = 0, accZ = 9.81; // m/s^2
   double oat = 20.0;                      // degC at the field
   double windSpeed = 4.0;                 // m/s
   double windFrom = 4.36;                 // rad (250 deg), direction the wind blows from

   // GNSS
   double latitude = 0;    // rad
   double longitude = 0;   // rad
   double groundSpeed = 0; // m/s
   double track = 0;       // rad

   // Engine
   double throttle = 0; // 0..1
   double rpm = 0;
   double map = 0;                // bar
   double oilPressure = 0;        // bar
   double oilTemperature = 0;     // degC
   double coolantTemperature = 0; // degC
   std::array<double, 4> cht{};   // degC
   std::array<double, 4> egt{};   // degC
   double fuelFlow = 0;           // l/h
   double fuelPressure = 0;       // bar
   double fuelLeft = 0;           // l
   double fuelRight = 0;          // l
   double voltage = 0;            // V
   double current = 0;            // A
   double engineHours = 0;        // h

   // Controls
   double flaps = 0;     // ratio: 0 retracted, 1 full
   double rollTrim = 0;  // ratio: -1 left, +1 right
   double pitchTrim = 0; // ratio: -1 nose, +1 tail
   double yawTrim = 0;   // ratio: -1 left, +1 right
};

// A short scripted circuit: taxi, take-off, climb, a turn and cruise, then
// descent, final approach, landing, taxi back and engine stop, with the
// engine of a Rotax 912 iS kept inside its normal ranges. With the overheat
// the cruise goes on while the oil temperature climbs into the red range
// (a blocked oil cooler) before the descent. Deterministic: the same steps
// give the same states.
class FlightScript
{
public:
   enum class Phase : std::uint8_t
   {
      Taxi,
      TakeOff,
      Climb,
      Turn,
      Cruise,
      Overheat,
      Descent,
      Final, // down to the runway and the roll-out
      TaxiIn,
      Shutdown,
      Done,
   };

   static constexpr double StartEngineHours = 123.4; // the engine's hours when the simulation starts
   static constexpr double FieldElevation = 300.0; // m
   static constexpr double TaxiEndS = 40;
   static constexpr double TakeOffEndS = 62;
   static constexpr double ClimbEndS = 180;
   static constexpr double TurnEndS = 228;
   static constexpr double CruiseEndS = 330;
   static constexpr double OverheatEndS = 420;
   // The circuit after the cruise (or the overheat), seconds from its start.
   static constexpr double DescentS = 120;
   static constexpr double FinalS = 120;
   static constexpr double TaxiInS = 50;
   static constexpr double ShutdownS = 20; // the display holds the engine state 5 s
   static constexpr double CircuitS = DescentS + FinalS + TaxiInS + ShutdownS;
   // Where the overheated oil settles, degC.
   static constexpr double OverheatOilTemperature = 137;

   explicit FlightScript(bool loop = false, bool overheat = false);

   // Moves the flight on by dt milliseconds.
   void Advance(std::uint32_t dtMs);
   const FlightState& GetState() const noexcept { return m_state; }
   Phase GetPhase() const noexcept;
   bool IsFinished() const noexcept { return GetPhase() == Phase::Done; }
   // When the descent begins: after the cruise, or after the overheat.
   double GetCircuitStartS() const noexcept { return m_overheat ? OverheatEndS : CruiseEndS; }

   static const char* GetPhaseName(Phase phase) noexcept;

private:
   void Restart();
   void Step(double dt);

   bool m_loop;
   bool m_overheat;
   FlightState m_state;
};

// An angle in radians brought into [0, 2 pi).
double WrapAngle(double a);

// The track of the flight as scripts/run flies it (with the long cruise of
// the overheat): one point every `everySeconds` seconds in the air.
std::vector<map::Coordinate2D> GetFlightTrack(int everySeconds);

} // namespace unitsim

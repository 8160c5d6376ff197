/*
 * Plays a flight as a function of elapsed time and integrates a simple aircraft and engine model
 * along it. Advance cuts the caller's time into small steps; each Step asks GetPhase for the
 * phase, turns that into target values, and moves the state towards them with Approach (a limited
 * rate) or Lag (an exponential approach). Within a step the order matters: air density comes
 * before speeds, speeds before attitude and position, and throttle before the engine values. All
 * results live in one FlightState, which Restart replaces, and GetFlightTrack runs a private
 * script to its end to collect positions.
 */
#include "tools/unitsim/FlightScript.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace unitsim {

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double Deg = Pi / 180.0;
constexpr double G = 9.80665;
constexpr double EarthRadius = 6371000.0;
constexpr double Rho0 = 1.225;

// Moves by at most maxStep and stops on the target without overshooting. maxStep must not be
// negative, as std::clamp needs ordered limits.
double Approach(double value, double target, double maxStep)
{
   return value + std::clamp(target - value, -maxStep, maxStep);
}

// First-order lag with time constant tau seconds.
double Lag(double value, double target, double dt, double tau)
{
   // The exponential form closes 63 % of the gap in tau seconds, however that time is divided into
   // steps.
   return value + (target - value) * (1.0 - std::exp(-dt / tau));
}

// ISA static pressure (hPa) at a pressure altitude (m).
double StaticPressure(double pressureAltitude)
{
   return 1013.25 * std::pow(1.0 - 2.25577e-5 * pressureAltitude, 5.25588);
}
} // namespace

FlightScript::FlightScript(bool loop, bool overheat) : m_loop(loop), m_overheat(overheat)
{
   Restart();
}

void FlightScript::Restart()
{
   // Starts from the struct's defaults, so time, wind and QNH are reset as well. In the
   // constructor m_state still has 0 engine hours, which selects StartEngineHours.
   FlightState s;
   s.altitude = FieldElevation;
   s.heading = 270 * Deg; // runway 27
   s.track = s.heading;
   s.latitude = 46.2237 * Deg;
   s.longitude = 14.4576 * Deg;
   s.rpm = 1400;
   s.throttle = 0.2;
   s.oilTemperature = 45;
   s.coolantTemperature = 45;
   s.cht = {50, 51, 52, 53};
   s.egt = {350, 355, 360, 365};
   s.fuelLeft = 40;
   s.fuelRight = 40;
   s.voltage = 13.8;
   s.current = 9;
   // The engine keeps its hours from one circuit to the next.
   s.engineHours = m_state.engineHours > 0 ? m_state.engineHours : StartEngineHours;
   s.oat = 20;
   m_state = s;
}

FlightScript::Phase FlightScript::GetPhase() const noexcept
{
   const double t = m_state.timeS;
   if (t < TaxiEndS) {
      return Phase::Taxi;
   }
   if (t < TakeOffEndS) {
      return Phase::TakeOff;
   }
   if (t < ClimbEndS) {
      return Phase::Climb;
   }
   if (t < TurnEndS) {
      return Phase::Turn;
   }
   if (t < CruiseEndS) {
      return Phase::Cruise;
   }
   if (m_overheat && t < OverheatEndS) {
      return Phase::Overheat;
   }
   // From here phases count from the start of the descent. At t = 600 s the overheat flight has c
   // = 180, on final; without the overheat c = 270, taxiing in.
   const double c = t - GetCircuitStartS();
   if (c < DescentS) {
      return Phase::Descent;
   }
   if (c < DescentS + FinalS) {
      return Phase::Final;
   }
   if (c < DescentS + FinalS + TaxiInS) {
      return Phase::TaxiIn;
   }
   if (c < CircuitS) {
      return Phase::Shutdown;
   }
   return Phase::Done;
}

const char* FlightScript::GetPhaseName(Phase phase) noexcept
{
   switch (phase) {
   case Phase::Taxi: return "taxi";
   case Phase::TakeOff: return "take-off";
   case Phase::Climb: return "climb";
   case Phase::Turn: return "turn";
   case Phase::Cruise: return "cruise";
   case Phase::Overheat: return "oil hot";
   case Phase::Descent: return "descent";
   case Phase::Final: return "final";
   case Phase::TaxiIn: return "taxi in";
   case Phase::Shutdown: return "shutdown";
   case Phase::Done: return "done";
   }
   return "?";
}

void FlightScript::Advance(std::uint32_t dtMs)
{
   // Fixed 10 ms steps keep the result independent of the caller's pace.
   constexpr std::uint32_t StepMs = 10;
   while (dtMs > 0) {
      // 25 ms becomes steps of 10, 10 and 5. A call with 0 makes no step, which Step relies on
      // because it divides by dt.
      const std::uint32_t step = std::min(dtMs, StepMs);
      Step(step / 1000.0);
      dtMs -= step;
      if (m_loop && GetPhase() == Phase::Done) {
         Restart();
      }
   }
}

void FlightScript::Step(double dt)
{
   FlightState& s = m_state;
   // Read before the clock moves, so the whole step belongs to the phase it started in.
   const Phase phase = GetPhase();
   s.timeS += dt;

   // What the pilot flies in this phase.
   double throttle = 0.25, iasTarget = 0, vsTarget = 0, pitchTarget = 0, bankTarget = 0;
   switch (phase) {
   case Phase::Taxi: throttle = 0.25; break;
   case Phase::TakeOff:
      throttle = 1.0;
      iasTarget = 34;
      vsTarget = s.flying ? 2.5 : 0;
      pitchTarget = s.ias > 27 ? 8 * Deg : 0;
      break;
   case Phase::Climb:
      throttle = 0.9;
      iasTarget = 34;
      vsTarget = 3.5;
      pitchTarget = 7 * Deg;
      break;
   case Phase::Turn:
      throttle = 0.75;
      iasTarget = 42;
      pitchTarget = 3.5 * Deg;
      bankTarget = 15 * Deg;
      break;
   case Phase::Cruise:
   case Phase::Overheat:
      throttle = 0.7;
      iasTarget = 50;
      pitchTarget = 1.5 * Deg;
      break;
   case Phase::Descent:
      throttle = 0.35;
      iasTarget = 40;
      vsTarget = -2.5;
      pitchTarget = -2 * Deg;
      break;
   // The sink rate is the height over 40 s: 2 m/s at 80 m, at most 3. The floor of 0.8 makes sure
   // the ground is reached, not just approached.
   case Phase::Final:
      throttle = s.flying ? 0.3 : 0.2;
      iasTarget = 30;
      // Flattening out towards the runway.
      vsTarget = -std::clamp((s.altitude - FieldElevation) / 40.0, 0.8, 3.0);
      break;
   case Phase::TaxiIn: throttle = 0.25; break;
   case Phase::Shutdown:
   case Phase::Done: throttle = 0; break;
   }

   // Atmosphere
   const double pressureAltitude = s.altitude - (s.qnh - 1013.25) * 8.23;
   const double staticPressure = StaticPressure(pressureAltitude);
   s.oat = 20.0 - 0.0065 * (s.altitude - FieldElevation);
   const double rho = staticPressure * 100.0 / (287.05 * (s.oat + 273.15));
   // The root of the density ratio converts true to indicated airspeed: about 0.976 at the field,
   // so 29 m/s indicated is 29.7 true.
   const double densityRatio = std::sqrt(rho / Rho0);
   const double windToward = s.windFrom + Pi;
   const double windE = s.windSpeed * std::sin(windToward);
   const double windN = s.windSpeed * std::cos(windToward);

   // Speeds: on the ground by ground speed, in the air by airspeed.
   const double oldTas = s.tas;
   double groundE = 0, groundN = 0;
   if (!s.flying) {
      double gs = s.groundSpeed;
      if (phase == Phase::Taxi) {
         // Braking begins 5 s before the phase ends, just enough to lose 5 m/s at 1 m/s^2.
         gs = Approach(gs, s.timeS < TaxiEndS - 5 ? 5.0 : 0.0, 1.0 * dt);
      } else if (phase == Phase::TakeOff) {
         gs = Approach(gs, 60.0, 2.4 * dt);
      } else {
         // The roll-out and the taxi back; standing still for the shutdown.
         const double taxiInEnd = GetCircuitStartS() + DescentS + FinalS + TaxiInS;
         const bool rolling = phase == Phase::Final || (phase == Phase::TaxiIn && s.timeS < taxiInEnd - 10);
         gs = Approach(gs, rolling ? 5.0 : 0.0, 2.0 * dt);
      }
      groundE = gs * std::sin(s.heading);
      groundN = gs * std::cos(s.heading);
      const double airE = groundE - windE;
      const double airN = groundN - windN;
      // Standing still, the wind alone would otherwise show up as airspeed.
      s.tas = gs > 0.1 ? std::hypot(airE, airN) : 0.0;
      s.ias = s.tas * densityRatio;
      // No other phase sets flying, so this speed must be reached before TakeOffEndS. With the
      // default wind it takes about 11 s of the 22.
      if (phase == Phase::TakeOff && s.ias >= 29) {
         s.flying = true;
      }
   } else {
      // The reverse of the ground case: airspeed is led to its target, and ground speed follows
      // from it and the wind.
      s.ias = Approach(s.ias, iasTarget, 1.0 * dt);
      s.tas = s.ias / densityRatio;
      groundE = s.tas * std::sin(s.heading) + windE;
      groundN = s.tas * std::cos(s.heading) + windN;
      s.flyingTimeS += dt;
   }
   s.groundSpeed = std::hypot(groundE, groundN);
   // Near standstill the direction of motion means nothing, so the last track is kept.
   if (s.groundSpeed > 0.5) {
      s.track = WrapAngle(std::atan2(groundE, groundN));
   }

   // Vertical
   const double oldVs = s.verticalSpeed;
   s.verticalSpeed = s.flying ? Approach(s.verticalSpeed, vsTarget, 1.0 * dt) : 0.0;
   s.altitude = std::max(FieldElevation, s.altitude + s.verticalSpeed * dt);
   // Requiring a sink rate keeps the lift-off, still at field height, from counting as a landing.
   // The descent must end before TaxiIn, which cannot clear flying.
   if (s.flying && s.verticalSpeed < 0 && s.altitude <= FieldElevation
       && (phase == Phase::Descent || phase == Phase::Final)) {
      s.flying = false; // touchdown
      s.verticalSpeed = 0;
   }

   // Attitude
   const double oldPitch = s.pitch;
   const double oldRoll = s.roll;
   s.pitch = Approach(s.pitch, pitchTarget, 3 * Deg * dt);
   s.roll = s.flying ? Approach(s.roll, bankTarget, 8 * Deg * dt) : 0.0;
   s.pitchRate = (s.pitch - oldPitch) / dt;
   s.rollRate = (s.roll - oldRoll) / dt;
   // Rate of a coordinated turn: 15 degrees of bank at 44 m/s gives about 0.060 rad/s, or 3.4
   // degrees a second. The speed limit keeps the divisor away from zero.
   s.yawRate = s.flying && s.tas > 5 ? G * std::tan(s.roll) / s.tas : 0.0;
   s.heading = WrapAngle(s.heading + s.yawRate * dt);
   s.accX = (s.tas - oldTas) / dt;
   s.accY = 0;
   s.accZ = G / std::cos(s.roll) + (s.verticalSpeed - oldVs) / dt;

   // Position
   s.latitude += groundN * dt / EarthRadius;
   s.longitude += groundE * dt / (EarthRadius * std::cos(s.latitude));

   // Engine
   s.throttle = Approach(s.throttle, throttle, 0.5 * dt);
   const double power = s.throttle;
   // Full throttle stays below the 5500 rpm of the take-off range.
   const bool engineOn = phase != Phase::Shutdown && phase != Phase::Done;
   s.rpm = Lag(s.rpm, engineOn ? 1400 + 4000 * power : 0.0, dt, 1.0);
   s.map = (0.30 + 0.70 * power) * staticPressure / 1013.25;
   if (phase == Phase::Overheat) {
      // With 30 s instead of 150, the 90 s of this phase close 95 % of the gap.
      s.oilTemperature = Lag(s.oilTemperature, OverheatOilTemperature, dt, 30);
   } else {
      // Above 50 degC by the take-off, 90 to 110 in the climb and cruise.
      s.oilTemperature = Lag(s.oilTemperature, 80 + 30 * power, dt, 150);
   }
   s.oilPressure = 1.5 + 2.5 * (s.rpm / 5500.0) - 0.01 * (s.oilTemperature - 50);
   s.coolantTemperature = Lag(s.coolantTemperature, 70 + 25 * power, dt, 100);
   for (std::size_t i = 0; i < s.cht.size(); ++i) {
      s.cht[i] = Lag(s.cht[i], 85 + 45 * power + 3.0 * static_cast<double>(i), dt, 60);
      s.egt[i] = Lag(s.egt[i], 450 + 350 * power + 10.0 * static_cast<double>(i), dt, 8);
   }
   s.fuelFlow = engineOn ? 5 + 22 * std::pow(power, 1.3) : 0.0;
   s.fuelPressure = 2.9 + 0.2 * power; // fuel injection
   const double burnt = s.fuelFlow * dt / 3600.0;
   s.fuelLeft = std::max(0.0, s.fuelLeft - burnt / 2);
   s.fuelRight = std::max(0.0, s.fuelRight - burnt / 2);
   s.voltage = s.rpm > 2000 ? 13.9 : 12.7;
   s.current = 8 + 4 * power;
   if (engineOn) {
      s.engineHours += dt / 3600.0;
   }

   // Controls: take-off flaps, full flaps on final; the pilot trims nose-up
   // for the climb and the approach, and the rudder against the power.
   double flapTarget = 0, pitchTrimTarget = 0;
   switch (phase) {
   case Phase::TakeOff:
      flapTarget = 0.5;
      pitchTrimTarget = -0.3;
      break;
   case Phase::Climb: pitchTrimTarget = -0.3; break;
   case Phase::Turn:
   case Phase::Cruise:
   case Phase::Overheat: pitchTrimTarget = 0.1; break;
   case Phase::Descent: pitchTrimTarget = 0.2; break;
   case Phase::Final:
      flapTarget = 1.0;
      pitchTrimTarget = -0.4;
      break;
   default: break;
   }
   // A full sweep takes 4 s. Phases without a flap setting lead back to 0, so the flaps retract
   // during the taxi in.
   s.flaps = Approach(s.flaps, flapTarget, 0.25 * dt);
   s.pitchTrim = Approach(s.pitchTrim, pitchTrimTarget, 0.1 * dt);
   s.rollTrim = 0.05;
   s.yawTrim = Approach(s.yawTrim, -0.3 * power, 0.1 * dt);
}

double WrapAngle(double a)
{
   a = std::fmod(a, 2 * Pi);
   // fmod keeps the sign of its argument: -pi/2 stays negative and becomes 3 pi/2 here.
   return a < 0 ? a + 2 * Pi : a;
}

std::vector<map::Coordinate2D> GetFlightTrack(int everySeconds)
{
   // Must not loop: Advance would restart the script at Done, and the loop below would never see
   // it finished.
   FlightScript script(false, true);
   std::vector<map::Coordinate2D> track;
   constexpr std::uint32_t StepMs = 1000;
   int second = 0;
   while (!script.IsFinished()) {
      script.Advance(StepMs);
      const FlightState& s = script.GetState();
      // The counter moves only while flying, so with 10 the first point comes at the tenth second
      // in the air. everySeconds must not be 0.
      if (s.flying && ++second % everySeconds == 0) {
         track.emplace_back(static_cast<float>(s.longitude), static_cast<float>(s.latitude));
      }
   }
   return track;
}

} // namespace unitsim

/*
 * Plays units on the bus: each keeps a list of publications, and Tick sends those that are due
 * with values read from the flight state at that moment. The derived constructors fill the list
 * through Publish and PublishWord, so a new value needs only one more call there. Process is the
 * way in for frames from the bus, and only EngineUnit reacts to one here, by correcting the
 * display's hour counter. Everything sent passes through SendCounted, which keeps the frame count.
 * The class has no lock of its own, so its caller must serialise Tick and Process.
 */
#include "tools/unitsim/SimUnit.h"

#include "can/oldservice/NodeServiceFrame.h"
#include "foundation/time/SystemTime.h"

#include <cmath>
#include <numbers>

namespace unitsim {

// Node 210 first shows its sign of life at 10 ms and node 230 at 30 ms; nodes a multiple of 50
// apart would coincide. The publication list starts empty and is filled by the derived
// constructor.
AbstractSimUnit::AbstractSimUnit(std::string name, std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
   : m_name(std::move(name)),
     m_node(node),
     m_hardwareId(hardwareId),
     m_serial(serial),
     m_nextSignOfLifeMs(node % 50u) // units do not start in step
{
}

void AbstractSimUnit::Publish(can::Id id, std::uint32_t periodMs, FloatSource value, std::uint8_t index)
{
   // Spread the first sending of the values over their period.
   const auto n = static_cast<std::uint32_t>(m_publications.size());
   // For node 210 the third value (n = 2) with a 40 ms period first goes out at (14 + 210) % 40 =
   // 24 ms. The period must not be 0, as it is the divisor here. The empty word source marks this
   // entry as a float for Tick.
   m_publications.push_back(Publication{id, index, periodMs, can::oldservice::DataType::Float, std::move(value),
                                        nullptr, (n * 7u + m_node) % periodMs});
}

void AbstractSimUnit::PublishWord(can::Id id, std::uint32_t periodMs, WordSource value)
{
   const auto n = static_cast<std::uint32_t>(m_publications.size());
   // The empty float source is what makes Tick call the word source instead, so exactly one of the
   // two must be set.
   m_publications.push_back(Publication{id, 0, periodMs, can::oldservice::DataType::ULong, nullptr, std::move(value),
                                        (n * 7u + m_node) % periodMs});
}

// An id can occur more than once, told apart by its index, as EngineUnit's CHT and EGT do.
std::vector<std::pair<can::Id, std::uint8_t>> AbstractSimUnit::GetPublishedKeys() const
{
   std::vector<std::pair<can::Id, std::uint8_t>> keys;
   for (const Publication& p : m_publications) {
      keys.emplace_back(p.id, p.index);
   }
   return keys;
}

// An empty sender counts as a failed sending; calling it would throw std::bad_function_call. Only
// frames the sender accepted are counted.
bool AbstractSimUnit::SendCounted(const can::Message& m, const Sender& send)
{
   const bool ok = send && send(m);
   if (ok) {
      ++m_framesSent;
   }
   return ok;
}

void AbstractSimUnit::Tick(std::uint32_t timeMs, const FlightState& state, const Sender& send)
{
   // Compared as a signed difference so that the order holds when the 32-bit millisecond clock
   // wraps, as long as the two times are less than 2^31 ms apart.
   auto due = [timeMs](std::uint32_t next) { return static_cast<std::int32_t>(timeMs - next) >= 0; };
   // Steps from the due time rather than from now, so small delays do not add up: a 40 ms value
   // due at 100 and sent at 120 is next due at 140. Sent at 200 instead, 140 is already past and
   // it is due at 240.
   auto advance = [timeMs](std::uint32_t& next, std::uint32_t period) {
      next += period;
      if (static_cast<std::int32_t>(timeMs - next) >= 0) {
         next = timeMs + period; // fell behind: no catching up in a burst
      }
   };

   if (due(m_nextSignOfLifeMs)) {
      SendCounted(can::MakeSignOfLife(m_node, m_hardwareId, m_serial), send);
      advance(m_nextSignOfLifeMs, 1000);
   }
   for (Publication& p : m_publications) {
      if (!due(p.nextMs)) {
         continue;
      }
      const can::Register value = p.floatValue ? can::Register::FromFloat(static_cast<float>(p.floatValue(state)))
                                               : can::Register::FromU32(p.wordValue(state));
      // The result is ignored and the due time moves on either way: a value that could not be sent
      // is skipped, and the next one carries fresh state.
      SendCounted(can::MakeValueMessage(p.id, m_node, p.type, value, p.index), send);
      advance(p.nextMs, p.periodMs);
   }
}

// Returning false lets Simulator::Receive go on to the next unit.
bool AbstractSimUnit::Process(const can::Message& /*message*/, const FlightState& /*state*/, const Sender& /*send*/)
{
   return false;
}

namespace {
// Takes off 8.23 m for each hPa the QNH lies above standard: 500 m at 1023.25 hPa gives 417.7 m.
// At 1013.25 both altitudes are equal.
double PressureAltitude(const FlightState& s)
{
   return s.altitude - (s.qnh - 1013.25) * 8.23;
}

// Standard atmosphere formula, in hPa, fed with pressure altitude so that it agrees with the
// PressureAltitude value on the bus. It suits the lower atmosphere only: above about 44,330 m the
// base turns negative and std::pow yields NaN.
double StaticPressure(const FlightState& s)
{
   return 1013.25 * std::pow(1.0 - 2.25577e-5 * PressureAltitude(s), 5.25588);
}
} // namespace

// The order of the calls matters: it sets each value's first due time and the order of
// GetPublishedKeys. Pitch starts at 10 ms and roll at 17 ms with the default node, so inserting a
// value shifts the start of those after it.
AirDataUnit::AirDataUnit(std::uint8_t node, std::uint32_t serial)
   : AbstractSimUnit("air data", node, HardwareId, serial)
{
   using can::Id;
   // Attitude and rates: 25 Hz
   Publish(Id::Pitch, 40, [](const FlightState& s) { return s.pitch; });
   Publish(Id::Roll, 40, [](const FlightState& s) { return s.roll; });
   Publish(Id::SideSlip, 40, [](const FlightState&) { return 0.0; });
   Publish(Id::PitchRate, 40, [](const FlightState& s) { return s.pitchRate; });
   Publish(Id::RollRate, 40, [](const FlightState& s) { return s.rollRate; });
   Publish(Id::YawRate, 40, [](const FlightState& s) { return s.yawRate; });
   // Accelerations, air data and headings: 10 Hz
   Publish(Id::AccX, 100, [](const FlightState& s) { return s.accX; });
   Publish(Id::AccY, 100, [](const FlightState& s) { return s.accY; });
   Publish(Id::AccZ, 100, [](const FlightState& s) { return s.accZ; });
   Publish(Id::IndicatedAirspeed, 100, [](const FlightState& s) { return s.ias; });
   Publish(Id::TrueAirspeed, 100, [](const FlightState& s) { return s.tas; });
   Publish(Id::VerticalSpeed, 100, [](const FlightState& s) { return s.verticalSpeed; });
   Publish(Id::BaroCorrectedAltitude, 100, [](const FlightState& s) { return s.altitude; });
   Publish(Id::PressureAltitude, 100, [](const FlightState& s) { return PressureAltitude(s); });
   Publish(Id::HeadingRate, 100, [](const FlightState& s) { return s.yawRate; });
   Publish(Id::TrueHeading, 100, [](const FlightState& s) { return s.heading; });
   // The difference can leave the range of an angle, for example 2 - 5 = -3 degrees, hence the
   // wrap.
   Publish(Id::MagneticHeading, 100, [](const FlightState& s) { return WrapAngle(s.heading - s.declination); });
   Publish(Id::YawTrackAngle, 100, [](const FlightState& s) { return s.track; });
   Publish(Id::InsLatitude, 100, [](const FlightState& s) { return s.latitude; });
   Publish(Id::InsLongitude, 100, [](const FlightState& s) { return s.longitude; });
   // Pressures: 5 Hz; wind and density altitude: 2 Hz
   Publish(Id::DifferentialPressure, 200, [](const FlightState& s) { return 0.5 * 1.225 * s.ias * s.ias / 100.0; });
   Publish(Id::StaticPressure, 200, [](const FlightState& s) { return StaticPressure(s); });
   Publish(Id::DensityAltitude, 500, [](const FlightState& s) {
      // Standard temperature at the pressure altitude: 8.5 degrees at 1000 m. With 18.5 outside,
      // 10 degrees warmer, the density altitude becomes 1000 + 36.2 * 10 = 1362 m.
      const double isa = 15.0 - 0.0065 * PressureAltitude(s);
      return PressureAltitude(s) + 36.2 * (s.oat - isa);
   });
   Publish(Id::WindSpeed, 500, [](const FlightState& s) { return s.windSpeed; });
   Publish(Id::WindDirection, 500, [](const FlightState& s) { return s.windFrom; });
   // GNSS: 5 Hz
   Publish(Id::GnssLatitude, 200, [](const FlightState& s) { return s.latitude; });
   Publish(Id::GnssLongitude, 200, [](const FlightState& s) { return s.longitude; });
   Publish(Id::GnssAltitudeMSL, 200, [](const FlightState& s) { return s.altitude + 1.5; });
   Publish(Id::GnssGroundSpeed, 200, [](const FlightState& s) { return s.groundSpeed; });
   Publish(Id::GnssTrueTrack, 200, [](const FlightState& s) { return s.track; });
   // Once a second
   // Fix kind in bits 16-18 (3: 3-D), satellites in the low half.
   PublishWord(Id::GnssStatus, 1000, [](const FlightState&) { return 3u << 16 | 9u; });
   Publish(Id::OutsideAirTemperature, 1000, [](const FlightState& s) { return s.oat; });
   Publish(Id::BaroCorrection, 1000, [](const FlightState& s) { return s.qnh; });
   Publish(Id::MagneticDeclination, 1000, [](const FlightState& s) { return s.declination; });
   PublishWord(Id::FlyingStatus, 1000, [](const FlightState& s) { return s.flying ? 1u : 0u; });
   Publish(Id::FlyingTime, 1000, [](const FlightState& s) { return s.flyingTimeS; });
   PublishWord(Id::UtcDate, 1000, [](const FlightState&) {
      return static_cast<std::uint32_t>(common::system::GetSystemTime().date.GetValue());
   });
   // Seconds of the day from the system clock, like the date above: neither follows the simulated
   // flight, so stepping the simulation faster does not move them.
   Publish(Id::UtcTime, 1000, [](const FlightState&) { return common::system::GetSystemTime().ms / 1000.0; });
}

// Type 300 is 0x12C and gives 0x12C0000D: the type on top, 0xC for the lanes, 1 for the mode. The
// mask keeps 12 bits, so types above 4095 lose their upper bits.
std::uint32_t EngineUnit::MakeStatus1(std::uint16_t engineType) noexcept
{
   constexpr std::uint32_t ModeOK = 1;
   constexpr std::uint32_t LanesAlive = (1u << 2) | (1u << 3);
   return (static_cast<std::uint32_t>(engineType & 0xFFFu) << 20) | LanesAlive | ModeOK;
}

EngineUnit::EngineUnit(std::uint8_t node, std::uint32_t serial, std::uint16_t engineType)
   : AbstractSimUnit("engine", node, HardwareId, serial)
{
   using can::Id;
   Publish(Id::EngineRPM, 100, [](const FlightState& s) { return s.rpm; });
   Publish(Id::MAP, 100, [](const FlightState& s) { return s.map; });
   Publish(Id::ThrottlePosition, 100, [](const FlightState& s) { return s.throttle; });
   Publish(Id::FuelFlowRate, 200, [](const FlightState& s) { return s.fuelFlow; });
   Publish(Id::OilPressure, 200, [](const FlightState& s) { return s.oilPressure; });
   Publish(Id::FuelPressure, 200, [](const FlightState& s) { return s.fuelPressure; });
   Publish(Id::OilTemperature, 500, [](const FlightState& s) { return s.oilTemperature; });
   Publish(Id::CoolantTemperature, 500, [](const FlightState& s) { return s.coolantTemperature; });
   // The four cylinders share an id and differ by the index passed last. The lambdas outlive the
   // loop, so i has to be captured by value.
   for (std::uint8_t i = 0; i < 4; ++i) {
      Publish(
         Id::CHT, 500, [i](const FlightState& s) { return s.cht[i]; }, i);
      Publish(
         Id::EGT, 500, [i](const FlightState& s) { return s.egt[i]; }, i);
   }
   Publish(Id::Voltage, 500, [](const FlightState& s) { return s.voltage; });
   Publish(Id::Current, 500, [](const FlightState& s) { return s.current; });
   Publish(Id::FuelLevel1, 1000, [](const FlightState& s) { return s.fuelLeft; });
   Publish(Id::FuelLevel2, 1000, [](const FlightState& s) { return s.fuelRight; });
   // Trim and flap positions from the unit's analogue inputs: 5 Hz.
   Publish(Id::AileronsTrimPosition, 200, [](const FlightState& s) { return s.rollTrim; });
   Publish(Id::ElevatorTrimPosition, 200, [](const FlightState& s) { return s.pitchTrim; });
   Publish(Id::RudderTrimPosition, 200, [](const FlightState& s) { return s.yawTrim; });
   Publish(Id::FlapsPosition, 200, [](const FlightState& s) { return s.flaps; });
   // Computed once and copied into the lambda, so the status stays constant for the unit's life.
   const std::uint32_t status1 = MakeStatus1(engineType);
   PublishWord(Id::EngineStatus1, 1000, [status1](const FlightState&) { return status1; });
}

// Compares each hours report from another node with the flight's engine hours and answers a stray
// one with a request to its sender. Since nothing is remembered, a request that gets lost is
// repeated at the next report that still strays.
bool EngineUnit::Process(const can::Message& message, const FlightState& state, const Sender& send)
{
   if (message.GetId() != can::Id::EngineTotalTime || message.GetSource() == GetNode()) {
      return false;
   }
   const double reported = message.GetRegister().AsFloat();
   // With 250.00 engine hours a report of 250.005 is left alone and 250.02 is corrected. A NaN or
   // infinite report is corrected too.
   if (std::isfinite(reported) && std::fabs(reported - state.engineHours) <= HoursTolerance) {
      return false;
   }
   using namespace can::oldservice;
   SendCounted(MakeRequest(GetNode(), message.GetSource(), 0, DataType::Float, ServiceCode::ModuleConfig,
                           SetEngineHoursCode, can::Register::FromFloat(static_cast<float>(state.engineHours))),
               send);
   return false; // the other units may read the report too
}

} // namespace unitsim

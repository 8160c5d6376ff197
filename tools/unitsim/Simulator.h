#pragma once

#include "tools/unitsim/FlightScript.h"
#include "tools/unitsim/SimUnit.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace unitsim {

struct SimulatorOptions
{
   bool loop = false;     // repeat the flight
   bool overheat = false; // the oil overheats after the cruise
   bool airData = true;   // play the air-data, attitude and GNSS unit
   bool engine = true;    // play the engine unit
   bool compass = false;  // the compass (node 220) and the input/output box
   bool ioBox = false;    // (node 240): their signs of life (the program's)
   std::uint8_t airDataNode = AirDataUnit::DefaultNode;
   std::uint8_t engineNode = EngineUnit::DefaultNode;
   std::uint16_t engineType = EngineUnit::DefaultEngineType;
   // Seconds into the flight where the units start (0: the engine start
   // before the taxi): the script is flown up to there before anything is
   // sent, so that an airborne point is reached at once.
   std::uint32_t startS = 0;
   bool parked = false; // the flight stays where it starts (on the ground)
};

// The units on the bus along the scripted flight. Driven by Step (a test
// steps it by hand, the program by the clock); frames from the bus come in
// through Receive on the port's thread.
class Simulator
{
public:
   explicit Simulator(Sender send, const SimulatorOptions& options = {});

   void AddUnit(std::unique_ptr<AbstractSimUnit> unit);

   // Moves the flight and the units on by dt milliseconds and sends what is due.
   void Step(std::uint32_t dtMs);
   // A frame from the bus: offered to the units it is addressed to.
   void Receive(const can::Message& message);

   std::uint32_t GetTimeMs() const;
   FlightState GetState() const;
   FlightScript::Phase GetPhase() const;
   bool IsFinished() const;
   std::uint64_t GetFramesSent() const;
   std::size_t GetUnitCount() const;

private:
   mutable std::mutex m_mutex;
   Sender m_send;
   FlightScript m_script;
   bool m_parked = false;
   std::vector<std::unique_ptr<AbstractSimUnit>> m_units;
   std::uint32_t m_timeMs = 0;
};

} // namespace unitsim

#pragma once

#include "options/rilo/RiloData.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

namespace unitsim {

// The configuration the simulated engine unit reports.
struct EngineConfiguration
{
   static constexpr std::uint8_t HardwareId = 2;
   static constexpr std::int32_t EngineType = 300; // as its "Engine status 1" says
   static constexpr float FuelFlowFactor = 1.0f;
   static constexpr std::uint32_t StartSwitchRpm = 2500;
   static constexpr std::uint32_t Channels = 4;
};

// The engine unit's configuration as a display holds it once read: the
// configuration above, the channels given and two linear 50 l tanks whose
// sensor reads 0 empty and 100 full.
rilo::Data EngineData(const std::vector<rilo::Channel>& channels);

// The engine unit's answers beyond its identity: its configuration, the
// channel list (39) and the two tank blocks (40).
void AddEngineConfiguration(UnitResponders& unit);

// The service sides of the simulated units, with their own service loop: a
// pass every 300 us, as a unit's firmware runs its transfers, so a block
// transfer moves at bus speed and not at the simulator's 10 ms tick.
//
// Wiring: give every frame from the bus to Receive (port thread); frames go
// out through the send function (which must be callable from any thread).
class RespondingUnits
{
public:
   static constexpr std::uint32_t PassPauseUs = 300;

   RespondingUnits(std::function<bool(const can::Message&)> send, const std::vector<UnitIdentity>& units);
   ~RespondingUnits();
   RespondingUnits(const RespondingUnits&) = delete;
   RespondingUnits& operator=(const RespondingUnits&) = delete;

   // Offers a frame to the unit it is addressed to (or to all).
   void Receive(const can::Message& message);

   // Starts and stops the service loop (Start is idempotent; the destructor stops).
   void Start();
   void Stop();

   // The unit at a node, or null.
   UnitResponders* Find(std::uint8_t node) noexcept;

   // What the unit at a node does with the transfers the display asks of
   // it: answers them; refuses every push and download (a full or busy
   // flash), so each try fails at once; stalls (takes no frame in, its
   // identity and configuration questions among them, so each try waits
   // out its time and a display that did not know the unit yet never will;
   // its signs of life go on); or stalls its data only (it answers what
   // makes it known, its module information and configuration, commands and
   // broadcasts, but takes no frame of a download, upload, push, pull or
   // flash programming in: a display that knows it starts its transfers,
   // each try waits out its time and is tried again). Any thread; false
   // when no unit plays the node.
   enum class Transfers
   {
      Answer,
      Refuse,
      Stall,
      StallData,
   };
   bool SetTransfers(std::uint8_t node, Transfers transfers);
   // Whether a frame belongs to a data transfer (the frames StallData keeps out).
   static bool IsDataTransfer(const can::Message& message) noexcept;

   // The units the simulator plays by default: air data (210), engine (230),
   // compass (220) and input/output box (240).
   static std::vector<UnitIdentity> DefaultUnits();
   // The autopilot's two servos: a first-kind servo of hardware 1.x (node
   // 150, the pitch servo) and a second-kind one of hardware 2.x (node 151,
   // the roll servo).
   static std::vector<UnitIdentity> AutopilotServos();
   // Gives servo number index of AutopilotServos its old settings and its
   // answers: to the transition query as a servo transitioned already, or,
   // awaitsTransition, as one waiting for its firmware transition until the
   // transition marks it done.
   static void PlayServo(UnitResponders& unit, std::size_t index, bool awaitsTransition);
   // PlayServo for the servos of AutopilotServos among these units.
   void PlayServos(bool awaitsTransition);

private:
   void Loop(std::stop_token stop);

   std::vector<std::unique_ptr<UnitResponders>> m_units;
   std::array<std::atomic<Transfers>, 256> m_transfers{}; // by node
   std::jthread m_thread;                                 // last: stopped before the units go
};

} // namespace unitsim

/*
 * Owns the scripted flight and the units, and moves both on one simulation clock. Step advances
 * the script first and then ticks the units, so they send the state of the new time; Receive
 * offers incoming frames to them. One mutex guards it all and is held while units call the sender,
 * so the sender must not call back into the Simulator on the same thread.
 */
#include "tools/unitsim/Simulator.h"

namespace unitsim {

Simulator::Simulator(Sender send, const SimulatorOptions& options)
   : m_send(std::move(send)), m_script(options.loop, options.overheat), m_parked(options.parked)
{
   if (options.airData) {
      m_units.push_back(std::make_unique<AirDataUnit>(options.airDataNode));
   }
   if (options.engine) {
      m_units.push_back(std::make_unique<EngineUnit>(options.engineNode, 20001, options.engineType));
   }
   // Nodes and serials as the responders answer for them.
   if (options.compass) {
      m_units.push_back(std::make_unique<IdentityUnit>("compass", 220, 1, 10001));
   }
   if (options.ioBox) {
      m_units.push_back(std::make_unique<IdentityUnit>("input/output box", 240, 23, 23001));
   }
   // In the steps the clock would take, so that the state is the one a
   // flight from the start has there.
   constexpr std::uint32_t StepMs = 50;
   // Counted in 64 bits because startS * 1000 can exceed 32 bits. A startS of 2 makes 40 steps.
   // Only the script moves, even when parked: m_timeMs stays 0, so the units begin their schedules
   // afresh.
   for (std::uint64_t ms = 0; ms < std::uint64_t{options.startS} * 1000u; ms += StepMs) {
      m_script.Advance(StepMs);
   }
}

void Simulator::AddUnit(std::unique_ptr<AbstractSimUnit> unit)
{
   std::lock_guard lock(m_mutex);
   m_units.push_back(std::move(unit));
}

void Simulator::Step(std::uint32_t dtMs)
{
   std::lock_guard lock(m_mutex);
   if (!m_parked) {
      m_script.Advance(dtMs);
   }
   // The clock runs on while parked, so the units keep sending the unchanging state.
   m_timeMs += dtMs;
   for (auto& unit : m_units) {
      unit->Tick(m_timeMs, m_script.GetState(), m_send);
   }
}

void Simulator::Receive(const can::Message& message)
{
   std::lock_guard lock(m_mutex);
   const std::uint8_t destination = message.GetDestination();
   for (auto& unit : m_units) {
      // Destination 0 addresses all units. The first to return true ends the search, so the order
      // in which units were added decides who gets a frame first.
      if ((destination == 0 || destination == unit->GetNode()) && unit->Process(message, m_script.GetState(), m_send)) {
         return;
      }
   }
}

std::uint32_t Simulator::GetTimeMs() const
{
   std::lock_guard lock(m_mutex);
   return m_timeMs;
}

// Returns a copy, which the caller can read without the lock while Step goes on.
FlightState Simulator::GetState() const
{
   std::lock_guard lock(m_mutex);
   return m_script.GetState();
}

FlightScript::Phase Simulator::GetPhase() const
{
   std::lock_guard lock(m_mutex);
   return m_script.GetPhase();
}

bool Simulator::IsFinished() const
{
   std::lock_guard lock(m_mutex);
   return m_script.IsFinished();
}

std::uint64_t Simulator::GetFramesSent() const
{
   std::lock_guard lock(m_mutex);
   std::uint64_t n = 0;
   for (const auto& unit : m_units) {
      n += unit->GetFramesSent();
   }
   return n;
}

std::size_t Simulator::GetUnitCount() const
{
   std::lock_guard lock(m_mutex);
   return m_units.size();
}

} // namespace unitsim

#pragma once

#include "can/Id.h"
#include "state/alarms/AbstractAlarm.h"
#include "state/engine/AbstractEngineSource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace vazu {
class ModelVisible;
}
namespace parameter {
class ParameterContainer;
}

namespace vazu::alarms {

// Owns every alarm of the aircraft: builds them from the parameters' band
// alarm settings and the special airspeed, rotor and engine rules, updates
// them once a second and drives the external warning signal. The product
// decides which alarms exist and what the signal is. GUI thread only.
class AbstractAlarmContainer
{
public:
   // (alarm, event) with event 1 raised, 2 cleared, 3 hold over.
   using Result = std::vector<std::pair<AbstractAlarm*, std::uint8_t>>;

   AbstractAlarmContainer();
   virtual ~AbstractAlarmContainer() = default;
   AbstractAlarmContainer(const AbstractAlarmContainer&) = delete;
   AbstractAlarmContainer& operator=(const AbstractAlarmContainer&) = delete;

   virtual void CreateAlarms(const vazu::ModelVisible& model) = 0;
   virtual void SetExternalSignal(bool on) = 0;

   // Appends the alarm when it is creatable; otherwise reports and drops it.
   void Add(std::unique_ptr<AbstractAlarm> alarm);
   // A band alarm for every red or yellow band from firstBand on whose
   // settings carry a message.
   void Add(const parameter::Parameter* parameter, int firstBand);
   // Band alarms of every valid parameter whose id is not in special, by id.
   void CreateDefault(const parameter::ParameterContainer& parameters, std::span<const can::Id> special);
   // Needs 315 (IAS) and 316 (TAS) in special; flap overspeed only with 430.
   void CreateAirspeed(const parameter::ParameterContainer& parameters, std::span<const can::Id> special);
   // Needs 700 (rotor RPM) in special.
   void CreateRotor(const parameter::ParameterContainer& parameters, std::span<const can::Id> special);
   void CreateEngineStatus(const engine::AbstractEngineSource& source);
   void RemoveAll() noexcept { m_alarms.clear(); }

   // The events of the valid alarms in list order; drives the external signal.
   Result Update(bool flying, bool engineRunning, bool rotorTurning, bool collectiveRaised);
   // Puts a listed alarm on hold for holdMs; an alarm not in the list is left alone.
   void Acknowledge(const AbstractAlarm* alarm, unsigned int holdMs);
   // Every alarm to standard error.
   void DumpList() const;

   const std::vector<std::unique_ptr<AbstractAlarm>>& GetAlarms() const noexcept { return m_alarms; }

private:
   std::vector<std::unique_ptr<AbstractAlarm>> m_alarms;
};

} // namespace vazu::alarms

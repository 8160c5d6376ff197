/*
 * Builds the list of alarms and turns the aircraft's condition flags into alarm events and one
 * external signal. The Create methods pass candidates to Add, which keeps those that are
 * creatable, and ids in the special list are left to the airspeed and rotor rules instead of the
 * general band alarms. Update then walks the list in insertion order, so the order of the Create
 * calls is also the order of the events.
 */
#include "state/alarms/AbstractAlarmContainer.h"

#include "foundation/log/Log.h"
#include "state/alarms/AlarmEngineStatus.h"
#include "state/alarms/AlarmParamBand.h"
#include "state/alarms/AirspeedGearAlarms.h"
#include "state/parameter/ParameterContainer.h"

#include <algorithm>
#include <cstdio>

namespace vazu::alarms {

namespace {

constexpr can::Id IAS = can::Id::IndicatedAirspeed;
constexpr can::Id TAS = can::Id::TrueAirspeed;
constexpr can::Id Flaps = can::Id::FlapsPosition;
constexpr can::Id Rotor = can::Id::RotorRPM;

bool Contains(std::span<const can::Id> ids, can::Id id)
{
   return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsAlarmColor(parameter::Color c)
{
   return c == parameter::Color::Red || c == parameter::Color::Yellow;
}

} // namespace

AbstractAlarmContainer::AbstractAlarmContainer()
{
   m_alarms.reserve(30);
}

void AbstractAlarmContainer::Add(std::unique_ptr<AbstractAlarm> alarm)
{
   if (!alarm)
      return;
   // Creatability is asked once, here. Later updates look at IsValid alone, so an alarm must be
   // complete when it is added.
   if (!alarm->IsCreatable()) {
      TARVO_WARN(state, "Alarm is not creatable: '{}'.", alarm->GetPanicMsg().c_str());
      return;
   }
   m_alarms.push_back(std::move(alarm));
}

void AbstractAlarmContainer::Add(const parameter::Parameter* parameter, int firstBand)
{
   if (parameter == nullptr)
      return;
   const parameter::Bands& bands = parameter->GetBands();
   // A negative firstBand starts at band 0. The alarm gets the band's index, not a copy of its
   // settings.
   for (int i = std::max(firstBand, 0); i < bands.GetCount(); ++i) {
      const parameter::Bands::BandAlarm& b = bands.GetBand(i);
      if (!b.alarm.message.empty() && IsAlarmColor(b.band.color))
         Add(std::make_unique<AlarmParamBand>(parameter, i));
   }
}

void AbstractAlarmContainer::CreateDefault(const parameter::ParameterContainer& parameters,
                                           std::span<const can::Id> special)
{
   // By id, so that the list (and the order of its events) is the same on every run.
   std::vector<const parameter::Parameter*> list;
   // The list holds pointers to the map's own entries, hence the reference in the loop.
   for (const auto& [id, p] : parameters.GetMap())
      if (p.IsValid() && !Contains(special, id))
         list.push_back(&p);
   std::sort(list.begin(), list.end(), [](const parameter::Parameter* a, const parameter::Parameter* b) {
      return can::ToU16(a->GetId()) < can::ToU16(b->GetId());
   });
   for (const parameter::Parameter* p : list)
      Add(p, 0);
}

void AbstractAlarmContainer::CreateAirspeed(const parameter::ParameterContainer& parameters,
                                            std::span<const can::Id> special)
{
   // CreateDefault skips the ids in special. Requiring both speeds there keeps them from getting
   // general band alarms besides the ones made here.
   if (!Contains(special, TAS) || !Contains(special, IAS)) {
      TARVO_WARN(state, "Warning: IAS, TAS shall be in the 'special' list.");
      return;
   }
   // The parameters may be missing or invalid: the alarms' own IsCreatable then makes Add drop
   // them. AlarmVNE does not need the true airspeed for that.
   const parameter::Parameter* ias = parameters.Find(IAS);
   if (Contains(special, Flaps))
      Add(std::make_unique<AlarmFlapOverspeed>(ias, parameters.Find(Flaps)));
   Add(std::make_unique<AlarmVNE>(ias, parameters.Find(TAS)));
   Add(std::make_unique<AlarmStall>(ias));
   Add(std::make_unique<GearRetracted>(ias));
   Add(std::make_unique<GearExtended>(ias));
}

void AbstractAlarmContainer::CreateRotor(const parameter::ParameterContainer& parameters,
                                         std::span<const can::Id> special)
{
   if (!Contains(special, Rotor))
      return;
   const parameter::Parameter* rotor = parameters.Find(Rotor);
   if (rotor == nullptr || !rotor->IsValid())
      return;
   int first = 0;
   const parameter::Bands::BandAlarm& band0 = rotor->GetBands().GetBand(0);
   const auto collective = static_cast<std::uint16_t>(ConditionBit::CollectiveRaised);
   // A red first band with a message, and not tied to a raised collective, gets the alarm kind
   // made for it.
   if (band0.band.color == parameter::Color::Red && !band0.alarm.message.empty()
       && (band0.alarm.conditions & collective) == 0) {
      Add(std::make_unique<AlarmParamBandFromAbove>(rotor, 0, 0.4f));
      // Band 0 is covered now, so the general Add starts at band 1 and does not create a second
      // alarm for it.
      first = 1;
   }
   Add(rotor, first);
}

void AbstractAlarmContainer::CreateEngineStatus(const engine::AbstractEngineSource& source)
{
   // Both alarms read the same source but wait for different modes, so at most one of them is high
   // at a time.
   Add(std::make_unique<AlarmEngineStatus>(source, Level::Warning, "Engine ECU WARNING", "Alarm/EngineECU.mp3"));
   Add(std::make_unique<AlarmEngineStatus>(source, Level::Caution, "Engine ECU CAUTION", "Alarm/EngineECU.mp3"));
}

AbstractAlarmContainer::Result AbstractAlarmContainer::Update(bool flying, bool engineRunning, bool rotorTurning,
                                                              bool collectiveRaised)
{
   // Bit 1 is set in any case and the flags add to it: flying with the engine running gives 1 + 2
   // + 4 = 7, all four flags give 55. The value 8 is not set here.
   const auto bits = static_cast<ConditionBit>(1u | (flying ? 2u : 0u) | (engineRunning ? 4u : 0u)
                                               | (rotorTurning ? 16u : 0u) | (collectiveRaised ? 32u : 0u));
   Result result;
   bool signal = false;
   for (const auto& alarm : m_alarms) {
      // A skipped alarm keeps its state and time mark, reports no event and does not count towards
      // the signal.
      if (!alarm->IsValid())
         continue;
      const AbstractAlarm::Event event = alarm->Update(bits);
      if (event != AbstractAlarm::None)
         result.emplace_back(alarm.get(), static_cast<std::uint8_t>(event));
      // Read after the update, so an alarm raised in this pass switches the signal on at once.
      // Clearing still counts, which keeps the signal steady through the clearing delay; Hold does
      // not, so an acknowledged alarm drops out at the next update.
      const AbstractAlarm::State s = alarm->GetState();
      if ((s == AbstractAlarm::State::Active || s == AbstractAlarm::State::Clearing) && alarm->IsEnabled()
          && alarm->IsExternalSignal())
         signal = true;
   }
   // Called on each update, also when the signal has not changed.
   SetExternalSignal(signal);
   return result;
}

void AbstractAlarmContainer::Acknowledge(const AbstractAlarm* alarm, unsigned int holdMs)
{
   for (const auto& a : m_alarms)
      if (a.get() == alarm) {
         // A virtual call: gear alarms disarm themselves as well.
         a->Acknowledge(holdMs);
         return;
      }
}

void AbstractAlarmContainer::DumpList() const
{
   for (const auto& a : m_alarms) {
      if (const parameter::Parameter* p = a->GetParameter())
         TARVO_LOG(state, "AL: {}, {}", p->GetName(parameter::NameLength::Long).c_str(), a->GetPanicMsg().c_str());
      else
         TARVO_LOG(state, "SP: {}", a->GetPanicMsg().c_str());
   }
}

} // namespace vazu::alarms

/*
 * Copies the status word and one fault word per lane in Read, then derives lane modes and warning
 * lights from the fault words alone. Freshness comes from the status word alone.
 */
#include "state/engine/EngineStatusWMFly.h"

#include "can/DirectNOD.h"

namespace vazu::engine {

void EngineStatusWMFly::Read(const can::container::HashNOD& store, bool)
{
   m_status1 = ReadWord(store, can::Id::EngineStatus1);
   m_a1 = ReadWord(store, can::Id::EngineStatusA1);
   m_b1 = ReadWord(store, can::Id::EngineStatusB1);
}

bool EngineStatusWMFly::IsFresh() const
{
   return IsWordFresh(m_status1, common::GetTime());
}

Mode EngineStatusWMFly::GetLaneMode(Lane lane) const
{
   // An old fault word still yields a mode here, so IsFresh(lane) has to be asked separately.
   switch (lane) {
   case Lane::A: return m_a1.value != 0 ? Mode::Warning : Mode::OK;
   case Lane::B: return m_b1.value != 0 ? Mode::Warning : Mode::OK;
   default: return Mode::Inactive;
   }
}

Light EngineStatusWMFly::GetWarningLight(Lane lane) const
{
   switch (lane) {
   case Lane::A: return m_a1.value != 0 ? Light::Warning : Light::None;
   case Lane::B: return m_b1.value != 0 ? Light::Warning : Light::None;
   default: return Light::None;
   }
}

bool EngineStatusWMFly::IsFresh(Lane lane) const
{
   // A recent status word is not enough: it must also report this lane alive, so one lane can be
   // fresh while the other is not.
   return IsWordFresh(m_status1, common::GetTime()) && IsLaneAliveInWord(m_status1.value, lane);
}

std::string_view EngineStatusWMFly::GetLaneText(Lane lane) const
{
   return ChooseLaneText(lane, "ECU A", "ECU B");
}

} // namespace vazu::engine

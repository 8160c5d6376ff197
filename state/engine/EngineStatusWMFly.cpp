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
   return IsWordFresh(m_status1, common::GetMonotonicMs());
}

std::string_view EngineStatusWMFly::GetStatusText(bool brief, bool) const
{
   return GetPlainStatusText(GetStatusMode(), brief);
}

Mode EngineStatusWMFly::GetLaneMode(Lane lane) const
{
   switch (lane)
   {
   case Lane::A:
      return m_a1.value != 0 ? Mode::Warning : Mode::OK;
   case Lane::B:
      return m_b1.value != 0 ? Mode::Warning : Mode::OK;
   default:
      return Mode::Inactive;
   }
}

Light EngineStatusWMFly::GetWarningLight(Lane lane) const
{
   switch (lane)
   {
   case Lane::A:
      return m_a1.value != 0 ? Light::Warning : Light::None;
   case Lane::B:
      return m_b1.value != 0 ? Light::Warning : Light::None;
   default:
      return Light::None;
   }
}

bool EngineStatusWMFly::IsFresh(Lane lane) const
{
   if (!IsWordFresh(m_status1, common::GetMonotonicMs()))
      return false;
   const std::uint32_t bit = lane == Lane::A ? 4u : 8u;
   return (m_status1.value & bit) != 0;
}

std::string_view EngineStatusWMFly::GetLaneText(Lane lane) const
{
   switch (lane)
   {
   case Lane::A:
      return "ECU A";
   case Lane::B:
      return "ECU B";
   default:
      return "Error";
   }
}

} // namespace vazu::engine

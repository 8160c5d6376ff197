#include "state/engine/EngineStatusULPower.h"

#include "can/DirectNOD.h"

namespace vazu::engine {

void EngineStatusULPower::Read(const can::container::HashNOD& store, bool)
{
   m_status1 = ReadWord(store, can::Id::EngineStatus1);
   m_sensor = ReadWord(store, can::Id::EngineSensorStatus1);
   m_device = ReadWord(store, can::Id::EngineDeviceStatus1);
}

bool EngineStatusULPower::IsFresh() const
{
   return IsWordFresh(m_sensor, common::GetMonotonicMs());
}

std::string_view EngineStatusULPower::GetStatusText(bool brief, bool) const
{
   return GetPlainStatusText(GetStatusMode(), brief);
}

TitledList EngineStatusULPower::GetList(Capability capability) const
{
   if (capability != Capability::SensorList)
      return {};
   static constexpr const char* texts[] = {"Air temperature", "Throttle position", "Manifold", "Oil temperature"};
   TitledList list{"Sensor errors", {}};
   for (unsigned bit = 0; bit < 4; ++bit)
      if (m_sensor.value & (1u << bit))
         list.items.emplace_back(texts[bit]);
   return list;
}

Mode EngineStatusULPower::GetLaneMode(Lane lane) const
{
   switch (lane)
   {
   case Lane::A:
      return (m_device.value & 4u) ? Mode::OK : Mode::Inactive;
   case Lane::B:
      return (m_device.value & 8u) ? Mode::OK : Mode::Inactive;
   default:
      return Mode::Inactive;
   }
}

bool EngineStatusULPower::IsFresh(Lane) const
{
   return IsWordFresh(m_device, common::GetMonotonicMs());
}

std::string_view EngineStatusULPower::GetLaneText(Lane lane) const
{
   switch (lane)
   {
   case Lane::A:
      return "Ign 1";
   case Lane::B:
      return "Ign 2";
   default:
      return "Error";
   }
}

} // namespace vazu::engine

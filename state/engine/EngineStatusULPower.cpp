/*
 * Takes over three status words in Read and answers the other calls from those copies, so the
 * answers change only with the next Read. The sensor word feeds the error list and the overall
 * freshness, while the device word feeds the lane modes and their freshness.
 */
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
   return IsWordFresh(m_sensor, common::GetTime());
}

TitledList EngineStatusULPower::GetList(Capability capability) const
{
   if (capability != Capability::SensorList)
      return {};
   static constexpr BitText texts[] = {
      {0, "Air temperature"}, {1, "Throttle position"}, {2, "Manifold"}, {3, "Oil temperature"}};
   return {"Sensor errors", GetSetBitTexts(texts, m_sensor.value)};
}

Mode EngineStatusULPower::GetLaneMode(Lane lane) const
{
   // Bit 2 stands for lane A and bit 3 for lane B: a device value of 4 gives A OK and B Inactive.
   switch (lane) {
   case Lane::A: return (m_device.value & 4u) ? Mode::OK : Mode::Inactive;
   case Lane::B: return (m_device.value & 8u) ? Mode::OK : Mode::Inactive;
   default: return Mode::Inactive;
   }
}

// Both lanes share the device word, so they go stale together.
bool EngineStatusULPower::IsFresh(Lane) const
{
   return IsWordFresh(m_device, common::GetTime());
}

std::string_view EngineStatusULPower::GetLaneText(Lane lane) const
{
   return ChooseLaneText(lane, "Ign 1", "Ign 2");
}

} // namespace vazu::engine

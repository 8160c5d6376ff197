#pragma once

#include "state/engine/AbstractEngineStatus.h"

namespace vazu::engine {

// UL Power engines: two ignitions shown as the lanes "Ign 1" and "Ign 2" and
// four sensor faults. Freshness follows the sensor word.
class EngineStatusULPower : public AbstractPlainEngineStatus
{
public:
   EngineStatusULPower() = default;

   void Read(const can::container::HashNOD& store, bool engineRunning) override;

   rilo::EngineType GetType() const override { return rilo::EngineType::ULPowerCAN500; }
   bool IsFresh() const override;
   std::uint32_t GetCapabilities() const override { return CapabilityBit(Capability::SensorList); }
   TitledList GetList(Capability capability) const override;
   Mode GetLaneMode(Lane lane) const override;
   Light GetWarningLight(Lane) const override { return Light::None; }
   bool IsFresh(Lane lane) const override;
   std::string_view GetLaneText(Lane lane) const override;
   std::string_view GetStatusLabel() const override { return "Sensor"; }

private:
   StatusWord m_sensor;
   StatusWord m_device;
};

} // namespace vazu::engine

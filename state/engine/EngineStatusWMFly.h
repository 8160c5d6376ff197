#pragma once

#include "state/engine/AbstractEngineStatus.h"

namespace vazu::engine {

// The WMFly S160 with its dual control unit: lanes "ECU A" and "ECU B", each
// with one fault word; any fault makes that lane a warning.
class EngineStatusWMFly : public AbstractPlainEngineStatus
{
public:
   EngineStatusWMFly() = default;

   void Read(const can::container::HashNOD& store, bool engineRunning) override;

   rilo::EngineType GetType() const override { return rilo::EngineType::WMFlyS160; }
   bool IsFresh() const override;
   std::uint32_t GetCapabilities() const override { return CapabilityBit(Capability::Indicator); }
   TitledList GetList(Capability) const override { return {}; }
   // From the lane's last fault word, whether or not its unit is alive.
   Mode GetLaneMode(Lane lane) const override;
   // Each lane from its own fault word.
   Light GetWarningLight(Lane lane) const override;
   bool IsFresh(Lane lane) const override;
   std::string_view GetLaneText(Lane lane) const override;
   std::string_view GetStatusLabel() const override { return "Status"; }

private:
   StatusWord m_a1;
   StatusWord m_b1;
};

} // namespace vazu::engine

#pragma once

#include "state/engine/AbstractEngineStatus.h"

namespace vazu {

// Start-throttle limits of the Rotax 912 iS over the engine temperature (deg C).
struct ThrottleStartR912iS
{
   static float GetGreenLimit(float temperature) noexcept;
   static float GetYellowLimit(float temperature) noexcept;
   // 0 green, 1 yellow, 2 red.
   static std::uint8_t GetColor(float throttle, float temperature) noexcept;
};

// Start-throttle limit of the Rotax 915 iS and 916 iS (never yellow).
struct ThrottleStartR915iS
{
   static float GetLimit(float temperature) noexcept;
   // 0 green, 2 red.
   static std::uint8_t GetColor(float throttle, float temperature) noexcept;
};

} // namespace vazu

namespace vazu::engine {

// Rotax 912 iS, 915 iS and 916 iS: a control unit with lanes A and B, each
// with its own warning light, generator and status bits.
class EngineStatusRotaxiS : public AbstractEngineStatus
{
public:
   // The temperature that decides the start throttle is the oil temperature
   // of the 912 iS and the coolant temperature of the others. No advice while
   // the engine runs or while throttle or temperature is stale.
   explicit EngineStatusRotaxiS(rilo::EngineType type);

   void Read(const can::container::HashNOD& store, bool engineRunning) override;

   rilo::EngineType GetType() const override { return m_type; }
   bool IsFresh() const override;
   Mode GetStatusMode() const override;
   std::string_view GetStatusText(bool brief, bool withEconomy) const override;
   std::uint32_t GetCapabilities() const override { return 63; }
   bool IsEconomy() const override;
   TitledList GetList(Capability capability) const override;
   Lane GetGeneratorControl() const override;
   std::uint8_t GetGeneratorInUse(Lane lane) const override;
   Light GetWarningLight(Lane lane) const override;
   bool IsFresh(Lane lane) const override;
   std::string_view GetLaneText(Lane lane) const override;
   std::string_view GetStatusLabel() const override { return "Status"; }
   StartThrottle GetStartThrottlePos() const override { return m_advice; }

   can::Id GetTemperatureId() const noexcept { return m_temperatureId; }

   // Texts of the set bits of a sensor or device word, ascending.
   static std::vector<std::string> GetSensorErrors(std::uint32_t word);
   static std::vector<std::string> GetDeviceErrors(std::uint32_t word);

private:
   const StatusWord& LaneWord(Lane lane) const noexcept { return lane == Lane::A ? m_a1 : m_b1; }

   StatusWord m_status1;
   StatusWord m_a1;
   StatusWord m_b1;
   StatusWord m_sensor;
   StatusWord m_device;
   StartThrottle m_advice = StartThrottle::None;
   rilo::EngineType m_type;
   can::Id m_temperatureId;
};

} // namespace vazu::engine

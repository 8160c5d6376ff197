#pragma once

#include "state/engine/AbstractEngineStatus.h"

#include <cstdint>
#include <string_view>

namespace vazu::engine {

// Bit numbers of the EPA control unit's status frames, one enum per frame.
enum class EPA0700A : std::uint8_t
{
   Generator2 = 6,
   Generator1 = 7,
   LineBOff = 13,
   LineAOff = 14,
   ServiceMessage100h = 15,
   OperatingLimitsExceeded = 22,
   AmbientPressureSensor = 23,
   ExceededFullPower = 24,
   ExceededMaxContinuousPower = 25,
   DifferenceMap = 26,
   WarningLamp = 27,
   CautionLamp = 28,
   BoostPressureSensor = 30,
};

enum class EPA0700B : std::uint8_t
{
   SensorSupply5VB = 3,
   InjectorA1 = 31,
};

enum class EPA0701B : std::uint8_t
{
   SensorSupply5VC = 19,
   FuelLineAOn = 25,
   CruiseOn = 26,
};

enum class EPA0706A : std::uint8_t
{
   FuelPump2 = 13,
   FuelPump1 = 23,
};

enum class EPA0706B : std::uint8_t
{
   FuelPump2 = 1,
   FuelPump1 = 11,
};

// Text of one bit of a frame; "Unknown 0x...." for a bit without one.
std::string_view GetEPAText(EPA0700A bit) noexcept;
std::string_view GetEPAText(EPA0700B bit) noexcept;
std::string_view GetEPAText(EPA0701B bit) noexcept;
std::string_view GetEPAText(EPA0706A bit) noexcept;
std::string_view GetEPAText(EPA0706B bit) noexcept;

// Appends the text of every set bit of a (masked) word, bit 0 first.
template <typename Frame>
void PopulateList(std::vector<std::string>& items, std::uint32_t word)
{
   for (unsigned bit = 0; bit < 32; ++bit)
      if (word & (1u << bit))
         items.emplace_back(GetEPAText(static_cast<Frame>(bit)));
}

// The EPA Power engine: its control unit's frames forwarded as six words,
// listed as "State" and "Diagnostic" texts; the lanes are the lines A and B.
class EPAPowerStatus : public AbstractPlainEngineStatus
{
public:
   EPAPowerStatus() = default;

   void Read(const can::container::HashNOD& store, bool engineRunning) override;

   rilo::EngineType GetType() const override { return rilo::EngineType::EPAPower; }
   bool IsFresh() const override;
   std::uint32_t GetCapabilities() const override
   {
      return CapabilityBit(Capability::DeviceList) | CapabilityBit(Capability::SensorList);
   }
   TitledList GetList(Capability capability) const override;
   Mode GetLaneMode(Lane lane) const override;
   Light GetWarningLight(Lane) const override { return Light::None; }
   bool IsFresh(Lane lane) const override;
   std::string_view GetLaneText(Lane lane) const override;
   std::string_view GetStatusLabel() const override { return "Status"; }

private:
   StatusWord m_a1;     // frame 0x0700A
   StatusWord m_b1;     // frame 0x0700B
   StatusWord m_sensor; // frame 0x0701B
   StatusWord m_device; // frame 0x0706A
   StatusWord m_c1;     // frame 0x0706B
};

} // namespace vazu::engine

#pragma once

#include "can/unit/UnitInfoChannels.h"

#include <cstdint>

namespace file {
class AbstractFile;
}

namespace can {

// The engine data-acquisition unit (hardware id 2): its configuration filled
// on signs of life, engine type, switch input and fuel-flow factor, and the
// backup of the whole configuration into a file and back into a unit.
class UnitInfoRilo : public UnitInfoChannels
{
public:
   static constexpr std::uint8_t HardwareId = 2;
   static constexpr std::int32_t MaxSwitchFunction = 2;
   static constexpr std::uint32_t MaxStartSwitchRpm = 4500;

   UnitInfoRilo(std::uint8_t node, std::uint32_t serial, common::JulianDay date);
   ~UnitInfoRilo() override;

   void ProcessModuleInfoResponse(const Message& message) override;
   QString GetHardwareName() const override;
   bool IsValid() const override;
   void UpdateSignOfLife() override;

   bool IsMini() const noexcept { return (m_hardwareVersion & 0x08u) != 0; }
   bool HasSwitch() const noexcept { return IsMini(); }
   void SetEngineType(std::int32_t type) noexcept;
   void SetSwitchFunction(std::int32_t function) noexcept;
   void SetRotaxiSStartSwitchRPM(int rpm) noexcept;
   bool ConfigureFuelFlowFactor(float factor);
   bool IsSoftwareTank() const noexcept;
   bool IsBaseValid() const;

   std::int32_t GetEngineType() const noexcept { return m_data.engineType; }
   std::int32_t GetSwitchFunction() const noexcept { return m_data.switchFunction; }
   std::int32_t GetRotaxiSStartSwitchRPM() const noexcept { return m_data.startSwitchRpm; }
   float GetFuelFlowFactor() const noexcept { return m_data.fuelFlowFactor; }

   // Writes the configuration as a backup file; false when it could not be
   // written whole.
   bool Backup(file::AbstractFile& file) const;
   // Sends a backup file's configuration to the unit (and burns it to flash
   // when asked and both downloads succeeded). A file that cannot be read or
   // fails its check is refused with a message and nothing is sent.
   bool Restore(file::AbstractFile& file, bool burn);
};

} // namespace can

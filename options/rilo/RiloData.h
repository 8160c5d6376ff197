#pragma once

#include "options/rilo/EngineType.h"
#include "options/rilo/RiloChannel.h"
#include "options/tank/TankBase.h"

#include <array>
#include <bit>
#include <span>
#include <string>
#include <cstdint>
#include <vector>

namespace file {
class AbstractFile;
}

// The engine unit's whole configuration and its backup file.
namespace rilo {

// The engine unit's whole configuration.
struct Data
{
   Channels channels;
   bool channelsValid = false;
   std::array<tank::TankBase, 2> tanks{};
   bool tanksValid = false;
   std::int32_t engineType = ToInt(EngineType::NotConfigured);
   std::int32_t switchFunction = static_cast<std::int32_t>(SwitchFunc::NotConfigured);
   std::int32_t startSwitchRpm = -1;
   float fuelFlowFactor = 0.0f;

   static constexpr std::uint16_t Version = 3;
   // Read whole from a unit: an engine type, a fuel-flow factor and channels.
   // Anything less is no configuration to give a unit.
   bool IsComplete() const noexcept { return engineType >= 0 && fuelFlowFactor > 0.0f && !channels.IsEmpty(); }
   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);
};

// A configuration with the hardware version and serial of its unit, saved
// as a file guarded by the magic "riloGavo", its size and a CRC.
class Backup
{
public:
   static constexpr const char* Magic = "riloGavo";
   static constexpr std::uint16_t Version = 1;

   Backup() = default;
   Backup(std::uint8_t hardwareVersion, std::uint32_t serial, const Data& data);

   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);
   // Writes the backup file; false when it could not be written whole.
   bool Save(file::AbstractFile& f) const;
   // The same into a file on disk, which is replaced only once the whole
   // backup is written: a failed save keeps the previous file.
   bool Save(const std::string& fileName) const;
   // Reads a backup file; false when it fails its magic, size or CRC check or
   // the record cannot be read.
   bool Load(file::AbstractFile& f);

   std::uint8_t GetHardwareVersion() const noexcept { return m_hardwareVersion; }
   std::uint32_t GetSerial() const noexcept { return m_serial; }
   const Data& GetData() const noexcept { return m_data; }

private:
   std::uint8_t m_hardwareVersion = 0;
   std::uint32_t m_serial = 0;
   Data m_data;
};

} // namespace rilo

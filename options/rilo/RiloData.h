#pragma once

#include "options/tank/TankBase.h"

#include <array>
#include <bit>
#include <span>
#include <cstdint>
#include <vector>

namespace file {
class AbstractFile;
}

// Stand-in for the engine-unit configuration model of the options layer: the
// least the engine-unit objects need (channel record and list, the data record
// and its backup file), in the stored layout.
namespace rilo {

// What a channel measures (16 bits of the channel record).
enum class FunctionType : std::uint16_t
{
   NotUsed = 0,
   FuelLevel1 = 700,
   FuelLevel2 = 701,
};

// Engine model configured in the unit; -1 not configured.
enum EngineType : std::int32_t
{
   EngineUnknown = -1,
   EngineGeneric = 0,
   EngineRT216 = 800,
   EngineComproGB = 900,
};

// Function of the unit's switch input; -1 not configured.
enum SwitchFunc : std::int32_t
{
   SwitchUnknown = -1,
   SwitchUnused = 0,
   SwitchISEcuAutoStart = 1,
   SwitchAlarmLight = 2,
};

// One input channel: 6 little-endian words (24 bytes), exchanged with the
// unit unchanged. Byte 2-3 the function, bytes 8-11 the first setting (the
// offset of analog channels).
struct Channel
{
   static constexpr int Words = 6;
   std::array<std::uint32_t, Words> words{};

   FunctionType GetFunction() const noexcept { return static_cast<FunctionType>(words[0] >> 16); }
   void SetFunction(FunctionType f) noexcept
   {
      words[0] = (words[0] & 0xFFFFu) | (static_cast<std::uint32_t>(f) << 16);
   }
   float GetOffset() const noexcept { return std::bit_cast<float>(words[2]); }
   void SetOffset(float offset) noexcept { words[2] = std::bit_cast<std::uint32_t>(offset); }

   friend bool operator==(const Channel&, const Channel&) = default;
};

static_assert(sizeof(Channel) == 24);

class Channels
{
public:
   // Null for n below 0 or beyond the list.
   Channel* GetChannel(int n) noexcept;
   const Channel* GetChannel(int n) const noexcept;
   int GetCount() const noexcept { return static_cast<int>(m_channels.size()); }
   bool IsEmpty() const noexcept { return m_channels.empty(); }
   // Channels whose function is a fuel tank level (700 or 701).
   int GetTankCount() const noexcept;
   // Index of the first channel with that function, -1 when none.
   int GetChannelIndex(FunctionType function) const noexcept;
   // n > 0 replaces the list by n default channels; otherwise nothing.
   void SetChannelCount(int n);

   // All channels as words, 6 a channel, and back (the count stays).
   std::vector<std::uint32_t> ToWords() const;
   void FromWords(const std::vector<std::uint32_t>& words) noexcept;

   // The channel-list record: version 1, 16-bit count, 24 bytes a channel.
   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);

   friend bool operator==(const Channels&, const Channels&) = default;

private:
   std::vector<Channel> m_channels;
};

// The engine unit's whole configuration.
struct Data
{
   Channels channels;
   bool channelsValid = false;
   std::array<tank::TankBase, 2> tanks{};
   bool tanksValid = false;
   std::int32_t engineType = EngineUnknown;
   std::int32_t switchFunction = SwitchUnknown;
   std::int32_t startSwitchRpm = -1;
   float fuelFlowFactor = 0.0f;

   static constexpr std::uint16_t Version = 3;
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

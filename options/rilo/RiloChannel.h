#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace file {
class AbstractFile;
}

// The engine data-acquisition unit's channel model: what every input is, how
// it is configured, and the channel list the unit object, the dialogs and the
// backup record share.
namespace rilo {

// The electrical kind of an input, set by the unit. 1, 8 and 9 are digital,
// 2 to 7 analog.
enum class LogicalType : std::uint8_t
{
   NotUsed = 0,
   Digital = 1,
   AnalogFloating = 2,
   AnalogGrounded = 3,
   Analog30V = 4,
   AnalogResistor = 5,
   AnalogCurrent = 6,
   AnalogResistorCurrent = 7,
   DigitalNew = 8,
   DigitalPull = 9,
};

// What a channel measures; any 16-bit value may arrive from a unit, the named
// ones are those the program treats specially. 0 is "Not used", 5101 the
// highest known function.
enum class FunctionType : std::uint16_t
{
   NotUsed = 0,
   OilPressure = 400,
   FuelLevel1 = 700,
   FuelLevel2 = 701,
   EngineRpm = 5000,
   EngineRpm2 = 5001,
   RotorRpm = 5050,
   FuelFlow1 = 5100,
   FuelReverse1 = 5101,
};

inline constexpr std::uint16_t HighestFunction = 5101;

// The sensor model fitted to a channel, below 32768 (bit 15 of the sensor
// word is the isolated flag). 1 is "None".
using SensorType = std::uint16_t;
inline constexpr SensorType SensorNone = 1;

// What the unit's switch input does; -1 not configured.
enum class SwitchFunc : std::int32_t
{
   NotConfigured = -1,
   Unused = 0,
   ISEcuAutoStart = 1,
   AlarmLight = 2,
};

// One input channel: 24 bytes, exchanged with the unit as six little-endian
// words and stored unchanged in files.
//   byte 0 logical type, 1 number (zero-based), 2-3 function,
//   4-5 sensor word (bits 0-14 sensor, bit 15 isolated),
//   6 report period and 7 filter time (10 ms units),
//   8-11 first setting (pulses per revolution, offset or raw low end),
//   12-15 factor, 16-19 raw high end, 20-23 sensor range.
struct Channel
{
   static constexpr int Words = 6;
   std::array<std::uint32_t, Words> words{};

   LogicalType GetLogicalType() const noexcept { return static_cast<LogicalType>(words[0] & 0xFFu); }
   std::uint8_t GetNumber() const noexcept { return static_cast<std::uint8_t>(words[0] >> 8); }
   FunctionType GetFunction() const noexcept { return static_cast<FunctionType>(words[0] >> 16); }
   void SetFunction(FunctionType f) noexcept
   {
      words[0] = (words[0] & 0xFFFFu) | (static_cast<std::uint32_t>(f) << 16);
   }
   SensorType GetSensor() const noexcept { return static_cast<SensorType>(words[1] & 0x7FFFu); }
   bool IsIsolated() const noexcept { return (words[1] & 0x8000u) != 0; }
   void SetSensor(SensorType sensor, bool isolated) noexcept
   {
      words[1] = (words[1] & 0xFFFF0000u) | (sensor & 0x7FFFu) | (isolated ? 0x8000u : 0u);
   }
   std::uint8_t GetReportPeriod() const noexcept { return static_cast<std::uint8_t>(words[1] >> 16); }
   std::uint8_t GetFilterTime() const noexcept { return static_cast<std::uint8_t>(words[1] >> 24); }
   void SetTimes(std::uint8_t reportPeriod, std::uint8_t filterTime) noexcept
   {
      words[1] = (words[1] & 0xFFFFu) | (std::uint32_t(reportPeriod) << 16) | (std::uint32_t(filterTime) << 24);
   }
   std::uint32_t GetPulses() const noexcept { return words[2]; }
   float GetOffset() const noexcept { return std::bit_cast<float>(words[2]); }
   void SetOffset(float offset) noexcept { words[2] = std::bit_cast<std::uint32_t>(offset); }
   float GetFactor() const noexcept { return std::bit_cast<float>(words[3]); }
   float GetRawHigh() const noexcept { return std::bit_cast<float>(words[4]); }
   float GetSensorRange() const noexcept { return std::bit_cast<float>(words[5]); }

   // Keeps logical type and number: not used, sensor "None", report every
   // 1 s, filter 2 s, no settings.
   void Reset() noexcept;

   friend bool operator==(const Channel&, const Channel&) = default;
};

static_assert(sizeof(Channel) == 24);

// The engine unit's channels; the position in the list is the index by which
// the unit's transfers address a channel.
class Channels
{
public:
   // Null for n below 0 or beyond the list.
   Channel* GetChannel(int n) noexcept;
   const Channel* GetChannel(int n) const noexcept;
   int GetCount() const noexcept { return static_cast<int>(m_channels.size()); }
   bool IsEmpty() const noexcept { return m_channels.empty(); }
   // n > 0 replaces the list by n value-initialised channels; otherwise nothing.
   void SetChannelCount(int n);

   // Resets every other channel with the same function (0 included); true
   // when one was reset.
   bool ResetChannelsWithSameFunction(const Channel* channel) noexcept;
   // Channels whose function is a fuel tank level (700 or 701).
   int GetTankCount() const noexcept;
   // Channels whose function is a fuel flow (5100 or 5101).
   int GetFuelFlowCount() const noexcept;
   // Index of the first channel with that function, -1 when none.
   int GetChannelIndex(FunctionType function) const noexcept;
   // The text id: a letter by logical type ('X' for 9, '?' for unknown) and
   // the one-based number as two digits.
   static std::string GetChannelId(const Channel& channel);

   // The sensor models that suit a function on an input of the kind; always
   // begins with "None".
   static std::vector<SensorType> GetSensors(FunctionType function, LogicalType type);
   // Building blocks of the sensor lists: the standard temperature senders,
   // the active voltage pressure senders and the resistive pressure senders.
   static std::vector<SensorType> GetStdTempSensors();
   static std::vector<SensorType> GetVoltagePressureSensors();
   static std::vector<SensorType> GetVDOPressureSensors();

   // All channels as words, 6 a channel, and back (the count stays).
   std::vector<std::uint32_t> ToWords() const;
   void FromWords(const std::vector<std::uint32_t>& words) noexcept;

   // The channel-list record: version 1, 16-bit count, 24 bytes a channel.
   bool Write(file::AbstractFile& f) const;
   // False, with the list unchanged, for a bad version or a record that ends
   // early. A count of 0 keeps the channels held.
   bool Read(file::AbstractFile& f);

   friend bool operator==(const Channels&, const Channels&) = default;

private:
   std::vector<Channel> m_channels;
};

} // namespace rilo

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
} // namespace flatbuffers

namespace flash::autopilot::fbs {
struct PID;
struct MixerItem;
} // namespace flash::autopilot::fbs

namespace vazu::autopilot {

// The servo axes, one byte each in the blocks.
enum class Axis : std::uint8_t
{
   Pitch = 0, // elevator
   Roll = 1,  // aileron
};

// The control loops, in the order of the loops block.
enum class Loop : std::uint8_t
{
   Pitch = 0,
   Roll = 1,
   Track = 2,
};

} // namespace vazu::autopilot

// The four autopilot records the air-data unit keeps in its flash: limits,
// guidance parameters, loop gains and the servo mixer, with their blocks.
namespace flash::autopilot {

// The limits within which the autopilot may act (m/s and rad).
struct Limits
{
   float iasLow = 40.0f;        // "IAS low"
   float iasHigh = 65.0f;       // "IAS high"
   float maxVS = 6.0f;          // "Max VS"
   float maxPitch = 0.2617994f; // "Max pitch", 15 degrees
   float maxRoll = 0.5235988f;  // "Max roll", 30 degrees
   friend bool operator==(const Limits&, const Limits&) = default;
};

// Guidance parameters (angles in rad, rates in rad/s).
struct Parameters
{
   float pitchBacklash = 0.0f;
   float pitchTarget = 0.1745329f;
   float maxPitchRate = 0.0349066f;
   float vsTarget = 2.5f;
   float maxVSRate = 1.0f;
   float altitudeGain = 40.0f;
   float rollBacklash = 0.0174533f;
   float rollTarget = 0.2617994f;
   float rollRate = 0.0523599f;
   float rollRateGain = 0.8f;
   float turnCompensation = 0.2f;
   float lnavGain = 1000.0f;
   float reserve1 = 0.0f;
   float reserve2 = 2.0f; // a whole number, stored as a short
   friend bool operator==(const Parameters&, const Parameters&) = default;
};

struct PID
{
   float p = 0.5f; // "P term"
   float i = 5.0f; // "I term"
   float d = 0.1f; // "D term"
   friend bool operator==(const PID&, const PID&) = default;
};

// One PID per vazu::autopilot::Loop.
struct Loops
{
   PID loops[3];
   PID& operator[](vazu::autopilot::Loop loop) noexcept { return loops[static_cast<int>(loop)]; }
   const PID& operator[](vazu::autopilot::Loop loop) const noexcept { return loops[static_cast<int>(loop)]; }
   friend bool operator==(const Loops&, const Loops&) = default;
};

// One servo's share of one axis; the sign of the ratio is the direction.
struct MixerItem
{
   std::uint32_t serial = 0;
   float ratio = 0.0f;
   vazu::autopilot::Axis axis = vazu::autopilot::Axis::Pitch;
   friend bool operator==(const MixerItem&, const MixerItem&) = default;
};

// Which servo drives which axis, in the order the items were added.
class Mixer
{
public:
   std::vector<MixerItem> items;

   // Flips the sign of the first item on that axis; false when none is.
   bool Reverse(vazu::autopilot::Axis axis);
   // Exchanges the serials of items 0 and 1; nothing with fewer than two.
   void SwapSerial();
   bool Contains(vazu::autopilot::Axis axis) const;
   // The serials on that axis in item order, joined by ", ".
   std::string GetSerialString(vazu::autopilot::Axis axis) const;
   // Fits the mixer to the servos present (their serials); true when the
   // mixer changed. Mixers whose ratios do not add up to 1 per axis, or that
   // hold more than two items, are cleared and assigned afresh.
   bool AutoAssign(std::vector<std::uint32_t> serials);

   friend bool operator==(const Mixer&, const Mixer&) = default;
};

fbs::PID MakePID(const PID& pid);
// A null struct (absent from the block) gives a new PID.
PID ParsePID(const fbs::PID* pid);
flatbuffers::Offset<fbs::MixerItem> MakeMixerItem(flatbuffers::FlatBufferBuilder& builder, const MixerItem& item);

// Builds a block at the end of buffer; the block's bytes, or an empty span
// (with a message) when the buffer is too small.
struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Limits& limits);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Parameters& parameters);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Loops& loops);
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Mixer& mixer);
};

// Reads a received block into the record. An empty block leaves the record
// as it was; so does a block the Verifier refuses (false, with a message).
struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Limits& limits);
   static bool Parse(std::span<const std::uint8_t> block, Parameters& parameters);
   static bool Parse(std::span<const std::uint8_t> block, Loops& loops);
   static bool Parse(std::span<const std::uint8_t> block, Mixer& mixer);
};

} // namespace flash::autopilot

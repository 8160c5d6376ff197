#pragma once

#include "options/rilo/RiloChannel.h"

#include <array>
#include <cstdint>
#include <span>

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
} // namespace flatbuffers

namespace flash::ulvo::fbs {
struct Input;
struct Motor;
struct PortStatus;
struct MotorStatus;
} // namespace flash::ulvo::fbs

// The input/output box: its configuration (two analog inputs, two motor
// outputs) and its live status (currents, voltages, push-to-talk inputs).
namespace flash::ulvo {

struct Input
{
   static constexpr std::uint8_t RelativeToVref = 2;
   static constexpr std::uint8_t AbsoluteVoltage = 3;

   rilo::FunctionType function = rilo::FunctionType{0}; // 0 none
   std::uint8_t sensor = RelativeToVref;
   std::uint8_t filter = 50; // 1/100 s
   std::uint8_t report = 20; // 1/100 s
   float minimum = 0.0f;
   float maximum = 1.0f;
   friend bool operator==(const Input&, const Input&) = default;
};

struct Motor
{
   static constexpr std::uint8_t Pwm = 1;
   static constexpr std::uint8_t Split = 2;

   std::uint8_t type = Pwm;
   std::uint8_t maxPWM = 100;  // %
   std::uint8_t startPWM = 50; // %
   std::uint8_t timeToMax = 0; // 1/100 s, 0 disabled
   friend bool operator==(const Motor&, const Motor&) = default;
};

struct Config
{
   std::array<Input, 2> input;
   std::array<Motor, 2> motor;

   // "Set to default": pitch trim and roll trim on the inputs.
   void SetDefault() noexcept;
   friend bool operator==(const Config&, const Config&) = default;
};

struct PortStatus
{
   std::uint8_t state = 0;
   std::uint8_t current = 0; // mA
   friend bool operator==(const PortStatus&, const PortStatus&) = default;
};

struct MotorStatus
{
   std::uint8_t state = 0;
   std::array<std::uint8_t, 2> current{}; // 1/100 A
   friend bool operator==(const MotorStatus&, const MotorStatus&) = default;
};

struct Status
{
   std::array<PortStatus, 2> port;
   std::array<MotorStatus, 2> motor;
   std::array<std::int16_t, 2> inVoltage{}; // mV
   std::array<bool, 2> ptt{};
   std::int16_t refVoltage = 0; // mV

   // An index other than 0 or 1 gives 0.
   float GetPortCurrent(int port) const noexcept;          // mA
   float GetMotorCurrent(int motor, int i) const noexcept; // A
   float GetInVoltage(int input) const noexcept;           // V
   float GetRefVoltage() const noexcept;                   // V
   float GetPTT(int input) const noexcept;                 // 100 active, else 0

   friend bool operator==(const Status&, const Status&) = default;
};

flatbuffers::Offset<fbs::Input> MakeInput(flatbuffers::FlatBufferBuilder& builder, const Input& input);
flatbuffers::Offset<fbs::Motor> MakeMotor(flatbuffers::FlatBufferBuilder& builder, const Motor& motor);
flatbuffers::Offset<fbs::PortStatus> MakePortStatus(flatbuffers::FlatBufferBuilder& builder, const PortStatus& port);
flatbuffers::Offset<fbs::MotorStatus> MakeMotorStatus(flatbuffers::FlatBufferBuilder& builder,
                                                      const MotorStatus& motor);
// A null table gives a new record (Input, Motor) or zeros (the status parts).
Input ParseInput(const fbs::Input* table);
Motor ParseMotor(const fbs::Motor* table);
PortStatus ParsePortStatus(const fbs::PortStatus* table);
MotorStatus ParseMotorStatus(const fbs::MotorStatus* table);

struct Maker
{
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Config& config);
   // Built in the first half of buffer and zero-run coded into the second;
   // the coded bytes are returned (empty when they do not fit).
   static std::span<std::uint8_t> MakeSpan(std::span<std::uint8_t> buffer, const Status& status);
};

// A malformed block (or a status that does not decode) leaves the record as
// it was (false).
struct Parser
{
   static bool Parse(std::span<const std::uint8_t> block, Config& config);
   static bool Parse(std::span<const std::uint8_t> codedBlock, Status& status);
};

} // namespace flash::ulvo

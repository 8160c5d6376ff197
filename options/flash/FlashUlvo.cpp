/*
 * Packs the box's configuration and live status into FlatBuffers blocks, reads them back and
 * converts raw status numbers to display units. The Make and Parse helpers handle one sub-table
 * each, and Maker and Parser assemble them under a root. A configuration is a plain block, whereas
 * a status goes through a second stage: it is built, then zero-run coded, and must be decoded
 * before it can be verified. Parsing writes to the caller's record after the root has been
 * accepted.
 */
#include "options/flash/FlashUlvo.h"

#include "foundation/compress/Zeros.h"
#include "foundation/log/Log.h"
#include "options/flash/FlashBlock.h"

#include "FlashUlvo_generated.h"

#include <stdexcept>

namespace flash::ulvo {

namespace {

// Guards the two-element arrays; it has to run before the cast to size_t, which would turn -1 into
// a huge index.
bool IndexOk(int i) noexcept
{
   return i == 0 || i == 1;
}

} // namespace

void Config::SetDefault() noexcept
{
   // Fresh records come first, so sensor, filter, report time and range also return to their
   // initial values, not just the function.
   input = {Input{}, Input{}};
   input[0].function = rilo::FunctionType{900}; // pitch trim
   input[1].function = rilo::FunctionType{901}; // roll trim
   motor = {Motor{}, Motor{}};
}

float Status::GetPortCurrent(int i) const noexcept
{
   return IndexOk(i) ? static_cast<float>(port[static_cast<std::size_t>(i)].current) : 0.0f;
}

float Status::GetMotorCurrent(int m, int i) const noexcept
{
   if (!IndexOk(m) || !IndexOk(i)) {
      return 0.0f;
   }
   // A raw 150 reads as 1.5 A; the 8-bit field tops out at 2.55 A.
   return static_cast<float>(motor[static_cast<std::size_t>(m)].current[static_cast<std::size_t>(i)]) / 100.0f;
}

float Status::GetInVoltage(int i) const noexcept
{
   // Signed millivolts: 12500 gives 12.5 V.
   return IndexOk(i) ? static_cast<float>(inVoltage[static_cast<std::size_t>(i)]) / 1000.0f : 0.0f;
}

float Status::GetRefVoltage() const noexcept
{
   return static_cast<float>(refVoltage) / 1000.0f;
}

float Status::GetPTT(int i) const noexcept
{
   // The && binds tighter than ?:, so a bad index falls to 0 without reading the array.
   return IndexOk(i) && ptt[static_cast<std::size_t>(i)] ? 100.0f : 0.0f;
}

flatbuffers::Offset<fbs::Input> MakeInput(flatbuffers::FlatBufferBuilder& b, const Input& in)
{
   fbs::InputBuilder t(b);
   t.add_maximum(in.maximum);
   t.add_minimum(in.minimum);
   t.add_function(static_cast<std::uint16_t>(in.function));
   t.add_report(in.report);
   t.add_filter(in.filter);
   t.add_sensor(in.sensor);
   return t.Finish();
}

flatbuffers::Offset<fbs::Motor> MakeMotor(flatbuffers::FlatBufferBuilder& b, const Motor& m)
{
   fbs::MotorBuilder t(b);
   t.add_time_to_max(m.timeToMax);
   t.add_start_pwm(m.startPWM);
   t.add_max_pwm(m.maxPWM);
   t.add_type(m.type);
   return t.Finish();
}

flatbuffers::Offset<fbs::PortStatus> MakePortStatus(flatbuffers::FlatBufferBuilder& b, const PortStatus& p)
{
   fbs::PortStatusBuilder t(b);
   t.add_current(p.current);
   t.add_state(p.state);
   return t.Finish();
}

flatbuffers::Offset<fbs::MotorStatus> MakeMotorStatus(flatbuffers::FlatBufferBuilder& b, const MotorStatus& m)
{
   fbs::MotorStatusBuilder t(b);
   t.add_current1(m.current[1]);
   t.add_current0(m.current[0]);
   t.add_state(m.state);
   return t.Finish();
}

Input ParseInput(const fbs::Input* t)
{
   if (t == nullptr) {
      return Input{};
   }
   // The initializers follow the member order of Input, where filter comes before report; both are
   // 8-bit, so a swap would compile unnoticed.
   return Input{rilo::FunctionType{t->function()}, t->sensor(), t->filter(), t->report(), t->minimum(), t->maximum()};
}

Motor ParseMotor(const fbs::Motor* t)
{
   if (t == nullptr) {
      return Motor{};
   }
   return Motor{t->type(), t->max_pwm(), t->start_pwm(), t->time_to_max()};
}

PortStatus ParsePortStatus(const fbs::PortStatus* t)
{
   return t == nullptr ? PortStatus{} : PortStatus{t->state(), t->current()};
}

MotorStatus ParseMotorStatus(const fbs::MotorStatus* t)
{
   return t == nullptr ? MotorStatus{} : MotorStatus{t->state(), {t->current0(), t->current1()}};
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Config& c)
{
   return BuildBlock(buffer, "input/output box configuration", [&](Builder& b) {
      // The sub-tables are finished before the ConfigBuilder starts, because FlatBuffers does not
      // allow one table to be built inside another.
      const auto input0 = MakeInput(b, c.input[0]);
      const auto input1 = MakeInput(b, c.input[1]);
      const auto motor0 = MakeMotor(b, c.motor[0]);
      const auto motor1 = MakeMotor(b, c.motor[1]);
      fbs::ConfigBuilder t(b);
      t.add_motor1(motor1);
      t.add_motor0(motor0);
      t.add_input1(input1);
      t.add_input0(input0);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Status& s)
{
   // The halves keep the plain block apart from the coded output made from it. A 512-byte buffer
   // leaves 256 bytes for each.
   const std::size_t half = buffer.size() / 2;
   const auto block = BuildBlock(buffer.first(half), "input/output box status", [&](Builder& b) {
      const auto port0 = MakePortStatus(b, s.port[0]);
      const auto port1 = MakePortStatus(b, s.port[1]);
      const auto motor0 = MakeMotorStatus(b, s.motor[0]);
      const auto motor1 = MakeMotorStatus(b, s.motor[1]);
      fbs::StatusBuilder t(b);
      t.add_motor1(motor1);
      t.add_motor0(motor0);
      t.add_port1(port1);
      t.add_port0(port0);
      t.add_ref_voltage(s.refVoltage);
      t.add_in_voltage1(s.inVoltage[1]);
      t.add_in_voltage0(s.inVoltage[0]);
      // Bit 0 is the first input and bit 1 the second, so both active give 3 and the second alone
      // gives 2.
      t.add_ptt(static_cast<std::uint8_t>((s.ptt[0] ? 1u : 0u) | (s.ptt[1] ? 2u : 0u)));
      return t.Finish();
   });
   if (block.empty()) {
      return {};
   }
   try {
      return compress::zeros::Compress(block, buffer.subspan(half));
   } catch (const std::runtime_error& e) {
      TARVO_WARN(options, "flash: the coded input/output box status does not fit: {}", e.what());
      return {};
   }
}

bool Parser::Parse(std::span<const std::uint8_t> block, Config& c)
{
   const fbs::Config* t = VerifiedRoot<fbs::Config>(block, "input/output box configuration");
   if (t == nullptr) {
      return false;
   }
   // A sub-table absent from an accepted block resets its part to a new record instead of keeping
   // the old values.
   c.input = {ParseInput(t->input0()), ParseInput(t->input1())};
   c.motor = {ParseMotor(t->motor0()), ParseMotor(t->motor1())};
   return true;
}

bool Parser::Parse(std::span<const std::uint8_t> codedBlock, Status& s)
{
   // The verified table points into these bytes, so the vector has to outlive the last read from
   // t.
   const std::vector<std::uint8_t> bytes = compress::zeros::Decompress(codedBlock);
   if (bytes.empty()) {
      return false; // the previous status stays shown
   }
   const fbs::Status* t = VerifiedRoot<fbs::Status>(bytes, "input/output box status");
   if (t == nullptr) {
      return false;
   }
   s.port = {ParsePortStatus(t->port0()), ParsePortStatus(t->port1())};
   s.motor = {ParseMotorStatus(t->motor0()), ParseMotorStatus(t->motor1())};
   s.inVoltage = {t->in_voltage0(), t->in_voltage1()};
   s.refVoltage = t->ref_voltage();
   s.ptt = {(t->ptt() & 1u) != 0, (t->ptt() & 2u) != 0};
   return true;
}

} // namespace flash::ulvo

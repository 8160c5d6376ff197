// What the radio, transponder and small serial device drivers make of the
// bytes on their ports, and what the display makes of the other display's
// radio and squawk broadcasts.
//
// Input: a mode byte, then the bytes:
//   mode % 9: 0 ATR833, 1 KRT2, 2 Trig, 3 TRT800, 4 ACD (AC-1 and the
//   transponder), 5 the maker's CO sensor, 6 GD-40 (the port's bytes, read
//   in the driver's own steps); 7 a radio broadcast, 8 a squawk broadcast.
#include "devices/extdev/ACD.h"
#include "devices/extdev/SerialCOGD40.h"
#include "devices/extdev/SerialCOLevel.h"
#include "devices/model/tests/support/StubSender.h"
#include "devices/radio/ATR833.h"
#include "devices/radio/KRT2.h"
#include "devices/radio/RadioBlob.h"
#include "devices/radio/Trig.h"
#include "devices/serial/AbstractBus.h"
#include "devices/transponder/SquawkBlob.h"
#include "devices/transponder/TRT800.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "options/OptionCO.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace {

// The port: hands out the input, takes every write.
class FuzzBus : public serial::AbstractBus
{
public:
   explicit FuzzBus(std::span<const std::uint8_t> bytes) : m_input(bytes.begin(), bytes.end()) {}
   bool Open() override { return true; }
   void Close() override {}
   int GetDescriptor() const noexcept override { return 3; }
   int Write(std::span<const std::uint8_t> bytes) override { return static_cast<int>(bytes.size()); }
   int Read(std::span<std::uint8_t> buffer) override
   {
      std::size_t n = 0;
      while (n < buffer.size() && !m_input.empty()) {
         buffer[n++] = m_input.front();
         m_input.pop_front();
      }
      return static_cast<int>(n);
   }
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return m_name; }
   bool IsDrained() const noexcept { return m_input.empty(); }

private:
   std::deque<std::uint8_t> m_input;
   std::string m_name = "fuzz";
};

class FuzzSender : public testsender::StubSender
{
public:
   bool SendFloat(can::Id, float value, can::CopySelf) override
   {
      FUZZ_CHECK(std::isfinite(value));
      return true;
   }
};

// A frequency a driver stored: the start value or one in the COM band.
void CheckFrequency(const vazu::radio::Frequency& f)
{
   FUZZ_CHECK(f.GetName().size() <= 4);
}

// Runs the device until its port is drained.
template <typename Device>
void Drain(Device& device, const FuzzBus& bus)
{
   for (int pass = 0; pass < 100000 && !bus.IsDrained(); ++pass) {
      device.Process();
   }
   FUZZ_CHECK(bus.IsDrained());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const unsigned mode = in.U8() % 9u;
   const std::span<const std::uint8_t> bytes = in.Rest();
   FuzzSender sender;
   switch (mode) {
   case 0: {
      FuzzBus bus(bytes);
      vazu::radio::ATR833 radio(&bus);
      Drain(radio, bus);
      CheckFrequency(radio.GetFrequencies().active);
      break;
   }
   case 1: {
      FuzzBus bus(bytes);
      vazu::radio::KRT2 radio(&bus);
      Drain(radio, bus);
      // Only part of one packet may wait, and a stored frequency is in band.
      FUZZ_CHECK(radio.GetQueuedInput() < vazu::radio::KRT2::MaxPacketSize);
      for (const vazu::radio::Frequency& f : {radio.GetFrequencies().active, radio.GetFrequencies().standby}) {
         FUZZ_CHECK(vazu::radio::IsInBand(f.mhz));
         CheckFrequency(f);
      }
      break;
   }
   case 2: {
      FuzzBus bus(bytes);
      vazu::radio::Trig radio(&bus);
      Drain(radio, bus);
      FUZZ_CHECK(radio.GetLine().size() <= vazu::radio::Trig::MaxLine);
      break;
   }
   case 3: {
      FuzzBus bus(bytes);
      vazu::transponder::TRT800 xpdr(&bus);
      Drain(xpdr, bus);
      break;
   }
   case 4: {
      auto owned = std::make_unique<FuzzBus>(bytes);
      const FuzzBus& bus = *owned;
      vazu::extdev::ACD acd(std::move(owned));
      Drain(acd, bus);
      FUZZ_CHECK(vazu::radio::IsInBand(acd.GetRadio().GetFrequencies().active.mhz));
      break;
   }
   case 5: {
      auto owned = std::make_unique<FuzzBus>(bytes);
      const FuzzBus& bus = *owned;
      vazu::extdev::SerialCOLevel co(std::move(owned), sender, option::CO());
      Drain(co, bus);
      break;
   }
   case 6: {
      auto owned = std::make_unique<FuzzBus>(bytes);
      const FuzzBus& bus = *owned;
      vazu::extdev::SerialCOGD40 gd40(std::move(owned), sender);
      Drain(gd40, bus);
      break;
   }
   case 7:
      if (const auto f = vazu::radio::fbs::MakeFrequencies(bytes)) {
         CheckFrequency(f->active);
         CheckFrequency(f->standby);
      }
      break;
   default: vazu::transponder::fbs::MakeSquawks(bytes); break;
   }
   return 0;
}

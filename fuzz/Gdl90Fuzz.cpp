// GDL 90 input from a serial port or UDP as the receiver takes it: bytes in
// reads of any length, flag-delimited frames counted, every byte handed to
// the recorder unchanged and in order.
//
// Input: a piece-length byte, then the bytes.

#include "devices/gdl90/DeviceSerial.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/MemoryBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::BusInput input(data, size);
   const std::span<const std::uint8_t> bytes = input.bytes;
   vazu::gdl90::DeviceSerial device(std::move(input.bus), nullptr);
   std::vector<std::uint8_t> recorded;
   device.SetRecorder(
      [&recorded](std::span<const std::uint8_t> p) { recorded.insert(recorded.end(), p.begin(), p.end()); });
   input.Drain(device);
   FUZZ_CHECK(std::equal(recorded.begin(), recorded.end(), bytes.begin(), bytes.end()));
   FUZZ_CHECK(device.GetByteCount() == bytes.size());
   FUZZ_CHECK(device.GetFrameCount() <= static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), 0x7E)));
   return 0;
}

// GDL 90 input from a serial port or UDP as the receiver takes it: bytes in
// reads of any length, flag-delimited frames counted, every byte handed to
// the recorder unchanged and in order.
//
// Input: a piece-length byte, then the bytes.

#include "devices/gdl90/DeviceSerial.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/MemoryBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t piece = in.U8();
   const std::span<const std::uint8_t> bytes = in.Rest();
   auto bus = std::make_unique<fuzz::MemoryBus>(bytes, piece);
   const fuzz::MemoryBus& reader = *bus;
   vazu::gdl90::DeviceSerial device(std::move(bus), nullptr);
   std::vector<std::uint8_t> recorded;
   device.SetRecorder(
      [&recorded](std::span<const std::uint8_t> p) { recorded.insert(recorded.end(), p.begin(), p.end()); });
   while (!reader.Drained()) {
      device.Process();
   }
   FUZZ_CHECK(std::equal(recorded.begin(), recorded.end(), bytes.begin(), bytes.end()));
   FUZZ_CHECK(device.GetByteCount() == bytes.size());
   FUZZ_CHECK(device.GetFrameCount() <= static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), 0x7E)));
   return 0;
}

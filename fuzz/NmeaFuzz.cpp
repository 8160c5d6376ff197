// NMEA 0183 input of a navigator on a serial port: bytes in reads of any
// length, split into sentences, taken only with a right checksum. Every
// sentence it takes or rejects began with a '$' of the input.
//
// Input: a piece-length byte, then the bytes.

#include "devices/gnss/ReceiverNMEA.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/MemoryBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t piece = in.U8();
   const std::span<const std::uint8_t> bytes = in.Rest();
   auto bus = std::make_unique<fuzz::MemoryBus>(bytes, piece);
   const fuzz::MemoryBus& reader = *bus;
   vazu::gnss::ReceiverNMEA receiver(std::move(bus), 1);
   while (!reader.Drained()) {
      receiver.Process();
   }
   const auto starts = static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), '$'));
   FUZZ_CHECK(receiver.GetSentenceCount() + receiver.GetRejectedCount() <= starts);
   (void)vazu::gnss::ReceiverNMEA::IsValidSentence(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
   return 0;
}

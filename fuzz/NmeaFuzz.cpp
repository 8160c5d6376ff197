// NMEA 0183 input of a navigator on a serial port: bytes in reads of any
// length, split into sentences, taken only with a right checksum. Every
// sentence it takes or rejects began with a '$' of the input.
//
// Input: a piece-length byte, then the bytes.

#include "devices/gnss/ReceiverNMEA.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/MemoryBus.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::BusInput input(data, size);
   const std::span<const std::uint8_t> bytes = input.bytes;
   vazu::gnss::ReceiverNMEA receiver(std::move(input.bus), 1);
   input.Drain(receiver);
   const auto starts = static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), '$'));
   FUZZ_CHECK(receiver.GetSentenceCount() + receiver.GetRejectedCount() <= starts);
   (void)vazu::gnss::ReceiverNMEA::IsValidSentence(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
   return 0;
}

// NMEA 0183 input of a navigator on a serial port: bytes in reads of any
// length, assembled into sentences, taken only with a right checksum and
// parsed with the navigator's sentences (route, waypoints, frequency). Every
// sentence taken began with a '$' of the input, and what the model reads of
// the navigator is there to read.
//
// Input: a piece-length byte, then the bytes.

#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/MemoryBus.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::BusInput input(data, size);
   const std::span<const std::uint8_t> bytes = input.bytes;
   vazu::gnss::ExtendedReceiverNMEA receiver(std::move(input.bus));
   input.Drain(receiver);
   const auto starts = static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), '$'));
   FUZZ_CHECK(receiver.GetMessageCount() <= starts);
   (void)receiver.GetCoordinate();
   (void)receiver.GetGSAndTrack();
   (void)receiver.GetDateAndDaySecs();
   std::array<unsigned char, 256> buffer{};
   (void)receiver.GetConstellation(buffer, nmea::IdGNSS::GPS);
   (void)receiver.GetDirectToIfDifferent(vazu::navigation::Waypoint());
   (void)receiver.GetRouteIfDifferent(nmea::RTEMode::Complete, vazu::navigation::Route());
   (void)receiver.GetRadioFrequency();
   return 0;
}

#pragma once

// A full ring of 40,960 pages holding one long flight, for the benchmarks
// of the table extraction and its exports.

#include "foundation/io/HalfFloat.h"
#include "logger/tests/support/LogbookRig.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace loggertest {

// A 2-hour flight as the assembly writes it: every 250 ms a Delay, the
// position and eleven flight values, every second eleven more and the
// seven status words; a page holds about 2 s.
struct FlightRing : RingRig
{
   static constexpr std::uint32_t FlightSeconds = 7200;

   FlightRing() : RingRig(40960)
   {
      using logger2::base::RecordId;
      std::vector<std::pair<RecordId, std::vector<std::uint8_t>>> records;
      std::uint32_t pageStart = 0;
      Append(0x100, {}, 0); // power-on
      std::uint32_t bits = 0x21; // engine start
      std::size_t used = 0;
      for (std::uint32_t ms = 0; ms <= FlightSeconds * 1000; ms += 250) {
         const float t = static_cast<float>(ms) / 1000.0f;
         logger2::data::PreciseContent precise;
         precise.Set(logger2::base::PreciseId::GNSSLongitude, 0.25 + t * 1e-6);
         precise.Set(logger2::base::PreciseId::GNSSLatitude, 0.80 + t * 1e-6);
         precise.Set(logger2::base::PreciseId::GNSSTrueTrack, 1.0);
         logger2::data::FlightContent flight;
         for (unsigned i = 0; i < 11; ++i) {
            flight.Set(logger2::base::FlightId(i), numeric::HalfFloat::FloatToHalf(t + static_cast<float>(i)));
         }
         std::vector<std::pair<RecordId, std::vector<std::uint8_t>>> step{
            {RecordId::Delay, logger2::memio::Delay::ToBytes(ms - pageStart)},
            {RecordId::Precise, logger2::memio::Precise::ToBytes(precise)},
            {RecordId::Flight, logger2::memio::Flight::ToBytes(flight)}};
         if (ms % 1000 == 0) {
            logger2::data::FlightContent slow;
            for (const unsigned i : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 21u, 22u}) {
               slow.Set(logger2::base::FlightId(i), numeric::HalfFloat::FloatToHalf(300.0f + t));
            }
            step.emplace_back(RecordId::Flight, logger2::memio::Flight::ToBytes(slow));
            logger2::data::U32Content words;
            for (unsigned i = 0; i < logger2::base::U32Slots; ++i) {
               words.Set(logger2::base::U32Id(i), 0x01020304u * (i + 1));
            }
            step.emplace_back(RecordId::U32, logger2::memio::U32::ToBytes(words));
         }
         std::size_t size = 0;
         for (const auto& r : step) {
            size += r.second.size() + 2;
         }
         if (used + size > 480) {
            Append(bits, {}, pageStart, records);
            bits = ms < 60000 ? 0x20 : 0x30;
            if (pageStart < 60000 && ms >= 60000) {
               bits = 0x32; // take-off
            }
            records.clear();
            used = 0;
            pageStart = ms;
            step.front().second = logger2::memio::Delay::ToBytes(0);
         }
         records.insert(records.end(), step.begin(), step.end());
         used += size;
      }
      Append(0x04, {}, pageStart, records); // landing
      Append(0x08, {}, pageStart + 2000);   // engine stop
      written = Ring().GetWritePos();
   }

   std::uint32_t written = 0; // pages
};

} // namespace loggertest

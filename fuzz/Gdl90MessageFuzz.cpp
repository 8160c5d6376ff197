// GDL 90 messages after their frame check, as the parser takes them: any
// id and length, uplinks with any information frames and APDUs. Traffic is
// placed around a fixed own position; what comes out must be in range.
//
// Input: one message (id first).

#include "fuzz/support/Check.h"
#include "weather/gdl90/GDLParser.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   // A heap copy: a read past the message is caught.
   const std::vector<std::uint8_t> message(data, data + size);
   vazu::gdl90::Parser parser(nullptr, nullptr);
   const vazu::gdl90::OwnPosition own{{-2.1467f, 0.7854f, 1524.0f}, true};
   parser.Process(own, message);
   const vazu::traffic::ItemKey key = parser.ParseTrafficItem(own, message);
   FUZZ_CHECK(key.time == 0 || key.address <= 0xFFFFFFu);
   // Whatever an uplink held, the collectors give back whole blocks.
   std::vector<vazu::gdl90::FISBBlockEmpty> empty;
   std::vector<vazu::gdl90::FISBBlockRLE> rle;
   parser.GetFISBParser().GetBlockParser().GetBlocks(vazu::gdl90::Regional).Take(empty, rle);
   for (const auto& e : empty) {
      FUZZ_CHECK(e.bitmapBytes <= vazu::gdl90::FISBBlockEmpty::MaxBitmapBytes);
   }
   parser.GetFISBParser().GetTextParser().GetData().Take();
   return 0;
}

#pragma once

#include <cstdint>

namespace firmware {

// Identity of a firmware file: what it holds and where the part sent to the
// unit begins.
struct BinInfo
{
   // Packed byte in the low 8 bits: major in the high nibble, minor in the low.
   std::uint32_t softwareVersion = 0;
   std::uint32_t build = 0;
   // Packed like the software version: the oldest hardware the image runs on.
   std::uint32_t requiredHardwareVersion = 0;
   // File offset of the first byte sent to the unit.
   std::uint32_t imageOffset = 0;

   friend bool operator==(const BinInfo&, const BinInfo&) = default;
};

} // namespace firmware

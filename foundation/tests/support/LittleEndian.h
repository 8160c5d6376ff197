#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bytes {

// The 32-bit little-endian word at <at> of a file image (the formats under
// test store theirs so, as does this machine).
inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
   std::uint32_t v = 0;
   std::memcpy(&v, b.data() + at, 4);
   return v;
}

} // namespace bytes

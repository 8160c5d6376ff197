#pragma once

// Lets a fuzz target reach the code behind a checksum: random mutations
// almost never keep a stored CRC right, so the first input byte may ask for
// the target's length and CRC fields to be recomputed before decoding.

#include "foundation/checksum/Crc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace fuzz {

inline void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
   if (at + 4 <= b.size()) {
      std::memcpy(b.data() + at, &v, 4);
   }
}

// The CRC the files and blocks carry (zlib CRC-32 over the given range).
inline std::uint32_t Crc32(const std::vector<std::uint8_t>& b, std::size_t from)
{
   return from >= b.size() ? common::CRC32::Calc(std::span<const std::uint8_t>())
                           : common::CRC32::Calc(std::span<const std::uint8_t>(b).subspan(from));
}

} // namespace fuzz

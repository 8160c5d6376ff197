/*
 * Two variants of MurmurHash over a byte buffer, each returning 64 bits but with different values.
 * Both consume 8-byte blocks, fold in the remaining 0 to 7 bytes and finish with shifts and
 * multiplications that spread late input over the whole result.
 */
#include "foundation/checksum/MurmurHash.h"

#include <cstring>

namespace common {

namespace {

// Assembles the value byte by byte, so results do not depend on host byte order or alignment: 01
// 02 03 04 gives 0x04030201.
std::uint32_t Load32(const unsigned char* p) noexcept
{
   return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint64_t Load64(const unsigned char* p) noexcept
{
   return std::uint64_t{Load32(p)} | std::uint64_t{Load32(p + 4)} << 32;
}

} // namespace

std::uint64_t MurmurHash64_on32bits(const void* data, std::int32_t length, std::uint32_t seed) noexcept
{
   constexpr std::uint32_t m = 0x5bd1e995u;
   constexpr int r = 24;
   // Null data or a non-positive length hashes as empty input, so p is never read.
   const std::uint32_t len = length > 0 && data != nullptr ? static_cast<std::uint32_t>(length) : 0;
   const auto* p = static_cast<const unsigned char*>(data);

   std::uint32_t h1 = seed ^ len;
   std::uint32_t h2 = 0;
   auto mix = [](std::uint32_t& h, std::uint32_t k) {
      k *= m;
      k ^= k >> r;
      k *= m;
      h *= m;
      h ^= k;
   };

   std::uint32_t left = len;
   for (; left >= 8; left -= 8, p += 8) {
      mix(h1, Load32(p));
      mix(h2, Load32(p + 4));
   }
   // Length 15 takes one full block, then 4 bytes into h1 here and the last 3 into h2 below.
   if (left >= 4) {
      mix(h1, Load32(p));
      left -= 4;
      p += 4;
   }
   switch (left) {
   case 3: h2 ^= std::uint32_t{p[2]} << 16; [[fallthrough]];
   case 2: h2 ^= std::uint32_t{p[1]} << 8; [[fallthrough]];
   case 1:
      h2 ^= p[0];
      h2 *= m;
      break;
   default: break;
   }

   h1 ^= h2 >> 18;
   h1 *= m;
   h2 ^= h1 >> 22;
   h2 *= m;
   h1 ^= h2 >> 17;
   h1 *= m;
   h2 ^= h1 >> 19;
   h2 *= m;
   return std::uint64_t{h1} << 32 | h2;
}

std::uint64_t MurmurHash64_on64bits(const void* data, std::int32_t length, std::uint32_t seed) noexcept
{
   constexpr std::uint64_t m = 0xc6a4a7935bd1e995ull;
   constexpr int r = 47;
   const std::uint64_t len = length > 0 && data != nullptr ? static_cast<std::uint64_t>(length) : 0;
   const auto* p = static_cast<const unsigned char*>(data);

   std::uint64_t h = std::uint64_t{seed} ^ (len * m);
   std::uint64_t left = len;
   for (; left >= 8; left -= 8, p += 8) {
      std::uint64_t k = Load64(p);
      k *= m;
      k ^= k >> r;
      k *= m;
      h ^= k;
      h *= m;
   }
   if (left > 0) {
      // Gathers the leftover bytes in little-endian order by walking backwards: AA BB becomes
      // 0xBBAA.
      std::uint64_t tail = 0;
      for (std::uint64_t i = left; i-- > 0;)
         tail = tail << 8 | p[i];
      h ^= tail;
      h *= m;
   }
   h ^= h >> r;
   h *= m;
   h ^= h >> r;
   return h;
}

} // namespace common

/*
 * Computes two 32-bit checksums through zlib and two 16-bit ones from a shared table. Null or
 * empty input returns early or skips the loop, giving each checksum's start value or, for the
 * standard CRC-32, 0.
 */
#include "foundation/checksum/Crc.h"

#include <zlib.h>

#include <array>

namespace common {

namespace {

// 0x1021, most significant bit first; built by the compiler, not at run time.
constexpr std::array<std::uint16_t, 256> MakeTable16() noexcept
{
   std::array<std::uint16_t, 256> table{};
   for (unsigned i = 0; i < 256; ++i) {
      unsigned crc = i << 8;
      // Bits pushed above bit 15 stay in the wider register until the cast drops them. For i = 1
      // the set bit reaches 0x8000 after seven shifts, and the eighth gives 0x11021, stored as
      // 0x1021.
      for (int bit = 0; bit < 8; ++bit)
         crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
      table[i] = static_cast<std::uint16_t>(crc);
   }
   return table;
}

constexpr std::array<std::uint16_t, 256> T16 = MakeTable16();
static_assert(T16[1] == 0x1021 && T16[255] == 0x1EF0);

// zlib's CRC-32 inverts the register on entry and on exit. Entering with the
// inverse of our initial value and inverting its result again gives the same
// register arithmetic from 0x0FFFFFFF without a final inversion.
std::uint32_t ZlibRegister(std::uint32_t initial, const void* data, std::size_t length) noexcept
{
   // For 0x0FFFFFFF zlib is handed 0xF0000000 and inverts it back on entry. The callers undo the
   // inversion on exit.
   return static_cast<std::uint32_t>(::crc32_z(~initial & 0xFFFFFFFFul, static_cast<const Bytef*>(data), length));
}

} // namespace

std::uint32_t CRC32::Calc(const void* data, std::int32_t length) noexcept
{
   // Negative lengths must stop here, since the cast to size_t would make them huge.
   if (data == nullptr || length <= 0)
      return Initial;
   return ~ZlibRegister(Initial, data, static_cast<std::size_t>(length));
}

std::uint32_t CRC32::Calc(std::span<const std::uint8_t> data) noexcept
{
   // An empty span may hold a null pointer, for which zlib returns 0 whatever the start value.
   if (data.empty())
      return Initial;
   return ~ZlibRegister(Initial, data.data(), data.size());
}

std::uint32_t StandardCRC32::Calc(const void* data, std::uint32_t length) noexcept
{
   if (data == nullptr || length == 0)
      return 0;
   return static_cast<std::uint32_t>(::crc32_z(0, static_cast<const Bytef*>(data), length));
}

std::uint32_t StandardCRC32::Calc(std::span<const std::uint8_t> data) noexcept
{
   if (data.empty())
      return 0;
   return static_cast<std::uint32_t>(::crc32_z(0, data.data(), data.size()));
}

std::uint16_t CRC16::Calc(const void* data, std::int32_t length) noexcept
{
   if (data == nullptr || length <= 0)
      return 0;
   return Calc(std::span(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)));
}

std::uint16_t CRC16::Calc(std::span<const std::uint8_t> data) noexcept
{
   return Calc(data, 0);
}

std::uint16_t CRC16::Calc(std::span<const std::uint8_t> data, std::uint16_t initial) noexcept
{
   std::uint16_t crc = initial;
   for (std::uint8_t b : data)
      crc = static_cast<std::uint16_t>(T16[((crc >> 8) ^ b) & 0xFFu] ^ (crc << 8));
   return crc;
}

std::uint16_t CRC16_GDL90::Calc(const void* data, std::uint32_t length) noexcept
{
   if (data == nullptr || length == 0)
      return 0;
   return Calc(std::span(static_cast<const std::uint8_t*>(data), length));
}

std::uint16_t CRC16_GDL90::Calc(std::span<const std::uint8_t> data) noexcept
{
   std::uint16_t crc = 0;
   // Here the byte enters at the low end and reaches the table index two steps later: 01 00 00
   // gives 0x0001, 0x0100, then 0x1021.
   for (std::uint8_t b : data)
      crc = static_cast<std::uint16_t>(T16[crc >> 8] ^ (crc << 8) ^ b);
   return crc;
}

} // namespace common

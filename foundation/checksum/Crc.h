#pragma once

#include <cstdint>
#include <span>

namespace common {

// The checksum of our own stored containers (LZO blocks and files, memory-file
// containers, chart headers, update bundles, firmware pages). It starts from
// 0x0FFFFFFF and is not inverted at the end, so it is NOT the standard CRC-32:
// stored files carry this value. An empty or negative length gives 0x0FFFFFFF.
struct CRC32
{
   static constexpr std::uint32_t Initial = 0x0FFFFFFFu;
   static std::uint32_t Calc(const void* data, std::int32_t length) noexcept;
   static std::uint32_t Calc(std::span<const std::uint8_t> data) noexcept;
};

// The standard CRC-32 (zlib, IEEE 802.3): CAN service transfers, option-block
// containers, approach charts, message identities.
struct StandardCRC32
{
   static std::uint32_t Calc(const void* data, std::uint32_t length) noexcept;
   static std::uint32_t Calc(std::span<const std::uint8_t> data) noexcept;
};

// CRC-16/XMODEM: the check of the older CAN service transfer blocks and of
// unit downloads.
struct CRC16
{
   static std::uint16_t Calc(const void* data, std::int32_t length) noexcept;
   static std::uint16_t Calc(std::span<const std::uint8_t> data) noexcept;
   // The same register arithmetic from another initial value (the flight
   // log's pages start from 0x0700).
   static std::uint16_t Calc(std::span<const std::uint8_t> data, std::uint16_t initial) noexcept;
};

// The frame check of GDL 90 messages, over the unescaped message bytes between
// the flag bytes (the check itself excluded); sent least significant byte
// first. Not CRC-16/XMODEM: each byte is added after the table step.
struct CRC16_GDL90
{
   static std::uint16_t Calc(const void* data, std::uint32_t length) noexcept;
   static std::uint16_t Calc(std::span<const std::uint8_t> data) noexcept;
};

} // namespace common

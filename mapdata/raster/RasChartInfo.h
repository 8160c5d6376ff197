#pragma once

#include "foundation/time/JulianDay.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace raster {

// Who made a chart; stored as a signed 32-bit value.
enum class ChartType : std::int32_t
{
   Own = 0,
   Scanned = 1,
   User = 2,
   FAA = 3,
   ScannedOther = 101,
   DFS = 102,
};

// The identity of a raster chart: 88 bytes of the chart head.
struct ChartInfo
{
   static constexpr std::size_t Size = 88;
   static constexpr std::size_t TextSize = 32;

   std::int32_t type = 0;
   std::array<char, TextSize> author{};
   std::array<char, TextSize> name{};
   std::int32_t version = 0;
   std::int32_t revision = 0;
   common::JulianDay created;
   common::JulianDay expires;
   std::uint32_t fileSize = 0;

   // From / to the 88 stored bytes (little-endian).
   static ChartInfo FromBytes(std::span<const std::uint8_t, Size> bytes) noexcept;
   std::array<std::uint8_t, Size> ToBytes() const noexcept;

   // The texts up to their first zero byte (at most 32 bytes).
   std::string GetAuthor() const;
   std::string GetName() const;
   ChartType GetType() const noexcept { return static_cast<ChartType>(type); }

   // The chart's identity: the CRC of the 88 bytes.
   std::uint32_t GetCRC() const noexcept;
   // Same type and chart name.
   bool IsSameRoot(const ChartInfo& other) const noexcept;
   // The other has a higher version, or the same version and a higher
   // revision.
   bool IsNewer(const ChartInfo& other) const noexcept;
};

} // namespace raster

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// GNSS satellite data received from other units, one block per constellation.
// The external-device library owns the full type.
namespace nmea {

using IdGNSS = std::uint8_t;

class Constellations
{
public:
   static constexpr std::size_t Count = 8;
   // Larger blocks are refused.
   static constexpr std::size_t MaxBytes = 1024;

   // False (nothing stored) for an index outside the table or an oversized
   // block.
   bool Store(IdGNSS index, std::span<const std::uint8_t> data);
   std::span<const std::uint8_t> Get(IdGNSS index) const noexcept;
   std::uint32_t GetStoreCount() const noexcept { return m_stores; }

private:
   std::array<std::vector<std::uint8_t>, Count> m_data;
   std::uint32_t m_stores = 0;
};

} // namespace nmea

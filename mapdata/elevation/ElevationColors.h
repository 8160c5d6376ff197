#pragma once

#include "mapdata/elevation/ElevationTile.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace qez {

struct ColorPoint
{
   std::int32_t elevation = 0; // m
   std::uint32_t color = 0;    // 0xAARRGGBB
};

// A colour ramp over a constant table of points in ascending elevation.
class ColorRamp
{
public:
   ColorRamp(const ColorPoint* points, std::uint32_t count) noexcept : m_points(points), m_count(count) {}

   // Interpolated between the two points around the elevation; the end
   // colours beyond the ends.
   std::uint32_t GetColor(std::int32_t elevation) const noexcept;
   std::span<const ColorPoint> GetPoints() const noexcept { return {m_points, m_count}; }

private:
   const ColorPoint* m_points = nullptr;
   std::uint32_t m_count = 0;
};

// The ten built-in ramps by name, in byte-wise name order.
class ColorRampContainer
{
public:
   ColorRampContainer();

   std::vector<std::string> GetKeys() const;
   // Null for a name that is not one of them.
   const ColorRamp* GetColorRamp(const std::string& name) const;

private:
   std::map<std::string, ColorRamp> m_ramps;
};

// The terrain colours of 20 m bands from -500 m: entry i colours -500 + 20 i
// metres. Written by the GUI thread when the pilot picks a ramp, read by the
// map worker and the renderers: guarded, and read as a whole table.
class ElevationColors
{
public:
   static constexpr std::size_t Count = 475;
   using Table = std::array<std::uint32_t, Count>;

   // The ramp "Soar Type 1".
   ElevationColors();

   void ApplyRamp(const ColorRamp& ramp);
   // A copy of the whole table, taken under the lock.
   Table GetTable() const;

   // The band of a sample: code >> 3, the codes of 9,000 m and more (which
   // pass the last band) limited to the last one.
   static constexpr std::size_t GetIndex(EleShade s) noexcept
   {
      const std::size_t i = (s >> 3) & 0x1FFu;
      return i < Count ? i : Count - 1;
   }
   // The colour of a sample's band at full brightness.
   static std::uint32_t GetColor(const Table& table, EleShade s) noexcept { return table[GetIndex(s)]; }
   // RGB565 of the sample's band colour darkened by its shade level.
   static std::uint16_t ToRGB565(const Table& table, EleShade s) noexcept
   {
      const std::uint32_t c = table[GetIndex(s)];
      const std::uint32_t m = (s >> 12) + 1u;
      const std::uint32_t r = ((c >> 16 & 0xFFu) * m) >> 4;
      const std::uint32_t g = ((c >> 8 & 0xFFu) * m) >> 4;
      const std::uint32_t b = ((c & 0xFFu) * m) >> 4;
      return static_cast<std::uint16_t>((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11));
   }

private:
   mutable std::mutex m_mutex;
   Table m_colors{};
};

} // namespace qez

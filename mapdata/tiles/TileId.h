#pragma once

#include "mapdata/geo/MapBase.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The quadtree of square tiles over a plate carree world shared by the
// vector and the elevation tiles. Level L has 2^(L+1) columns from -180
// degrees eastwards and 2^L rows from -90 degrees northwards; a tile is 512
// by 512 pixels.
namespace qxz {

// The deepest level: its global pixels still fit a signed 32-bit integer and
// its column a 24-bit id field.
inline constexpr std::uint32_t MaxLevel = 20;
inline constexpr std::int32_t TileSize = 512;

enum class TileType : int
{
   Elevation = 0,
   Vector = 1,
};

// Level in bits 56-63, column X in bits 24-47, row Y in bits 0-23. The
// invalid id has every bit set.
class Id
{
public:
   static constexpr std::uint64_t Invalid = ~std::uint64_t{0};

   // The base folder of both tile trees, set once before any tile is read.
   static std::string s_ssPath;

   constexpr Id() = default;
   constexpr explicit Id(std::uint64_t value) : m_value(value) {}
   constexpr Id(std::uint32_t level, std::uint32_t x, std::uint32_t y)
      : m_value(std::uint64_t{level & 0xFFu} << 56 | std::uint64_t{x & 0xFFFFFFu} << 24 | (y & 0xFFFFFFu))
   {
   }
   // The tile of the level that contains the coordinate.
   Id(std::uint32_t level, const map::Coordinate2D& c) noexcept;

   constexpr std::uint64_t GetValue() const noexcept { return m_value; }
   constexpr bool IsValid() const noexcept { return m_value != Invalid; }
   constexpr std::uint32_t GetLevel() const noexcept { return static_cast<std::uint32_t>(m_value >> 56); }
   constexpr std::uint32_t GetX() const noexcept { return static_cast<std::uint32_t>(m_value >> 24) & 0xFFFFFFu; }
   constexpr std::uint32_t GetY() const noexcept { return static_cast<std::uint32_t>(m_value) & 0xFFFFFFu; }

   // One level coarser in place, from level 2 on; levels 0 and 1 stay.
   void DecreaseLevel() noexcept;
   // The id one level coarser from level 3 on, the invalid id otherwise.
   Id GetParentId() const noexcept;
   // The four ids one level finer: (2X, 2Y), (2X+1, 2Y), (2X, 2Y+1), (2X+1, 2Y+1).
   std::array<Id, 4> GetSubIds() const noexcept;
   // West, south, east and north edges in 1e-7 degrees; east and north lie
   // one unit inside the tile.
   std::array<std::int32_t, 4> GetRect() const noexcept;

   // s_ssPath + "/Qez/" or "/Qvz/".
   static std::string GetTilePath(TileType type);
   // GetTilePath + "L%02u/".
   static std::string GetLevelPath(TileType type, std::uint32_t level);
   // "L%02u/Y%04X/X%04X.qez" (or .qvz), behind GetTilePath with the flag.
   std::string GetTileFileName(TileType type, bool withPath) const;

   friend constexpr bool operator==(const Id&, const Id&) = default;
   friend constexpr auto operator<=>(const Id&, const Id&) = default;

private:
   std::uint64_t m_value = Invalid;
};

} // namespace qxz

template <>
struct std::hash<qxz::Id>
{
   std::size_t operator()(const qxz::Id& id) const noexcept { return std::hash<std::uint64_t>{}(id.GetValue()); }
};

/*
 * Converts coordinates in radians to packed tile ids, and ids to neighbouring levels, edge
 * rectangles and file names. The work runs through GetLevel, GetX and GetY, and each result is
 * packed afresh by the three-part constructor. Paths build up from s_ssPath, which has to be set
 * before one is asked for.
 */
#include "mapdata/tiles/TileId.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace qxz {

std::string Id::s_ssPath;

namespace {

// trunc(f * 2^e) in single precision; 0 for a negative or NaN product.
std::uint32_t TileIndex(float f, std::uint32_t e) noexcept
{
   const float v = std::trunc(f * std::ldexp(1.0f, static_cast<int>(e)));
   if (!(v > 0)) {
      return 0;
   }
   // 0xFFFFFF is the largest value of a 24-bit id field; larger or infinite products stop there
   // instead of overflowing the cast.
   return v >= 16777215.0f ? 0xFFFFFFu : static_cast<std::uint32_t>(v);
}

const char* TileFolder(TileType type) noexcept
{
   return type == TileType::Vector ? "/Qvz/" : "/Qez/";
}

} // namespace

Id::Id(std::uint32_t level, const map::Coordinate2D& c) noexcept
{
   constexpr double pi = std::numbers::pi;
   // Both angles become fractions of the world. At level 1, longitude 0 and latitude 0 give 0.5 of
   // 4 columns and 0.5 of 2 rows: X 2, Y 1.
   const auto fx = static_cast<float>((c.longitude + pi) / (2 * pi));
   const auto fy = static_cast<float>((c.latitude + pi / 2) / pi);
   *this = Id(level, TileIndex(fx, level + 1), TileIndex(fy, level));
}

void Id::DecreaseLevel() noexcept
{
   const std::uint32_t level = GetLevel();
   if (level >= 2) {
      *this = Id(level - 1, GetX() / 2, GetY() / 2);
   }
}

Id Id::GetParentId() const noexcept
{
   const std::uint32_t level = GetLevel();
   // The invalid id reads as level 255 and would pass the level test, so it needs its own check.
   if (level < 3 || !IsValid()) {
      return Id();
   }
   return Id(level - 1, GetX() / 2, GetY() / 2);
}

std::array<Id, 4> Id::GetSubIds() const noexcept
{
   const std::uint32_t l = GetLevel() + 1;
   const std::uint32_t x = GetX() * 2;
   const std::uint32_t y = GetY() * 2;
   return {Id(l, x, y), Id(l, x + 1, y), Id(l, x, y + 1), Id(l, x + 1, y + 1)};
}

std::array<std::int32_t, 4> Id::GetRect() const noexcept
{
   // The mask keeps the shifts below at 32 or less, even for level 255.
   const std::uint32_t level = GetLevel() & 31;
   const std::int64_t across = std::int64_t{1} << (level + 1);
   const std::int64_t down = std::int64_t{1} << level;
   // The product needs 64 bits. Level 1, X 2 gives 2 * 3600000000 / 4 - 1800000000 = 0, the zero
   // meridian.
   const std::int64_t west = std::int64_t{GetX()} * 3600000000LL / across - 1800000000LL;
   const std::int64_t south = std::int64_t{GetY()} * 1800000000LL / down - 900000000LL;
   return {static_cast<std::int32_t>(west), static_cast<std::int32_t>(south),
           static_cast<std::int32_t>(west + 3600000000LL / across - 1),
           static_cast<std::int32_t>(south + 1800000000LL / down - 1)};
}

std::string Id::GetTilePath(TileType type)
{
   return s_ssPath + TileFolder(type);
}

std::string Id::GetLevelPath(TileType type, std::uint32_t level)
{
   char name[16];
   std::snprintf(name, sizeof name, "L%02u/", level);
   return GetTilePath(type) + name;
}

std::string Id::GetTileFileName(TileType type, bool withPath) const
{
   char name[32];
   // %04X is a minimum width: six-digit fields and a three-digit level still take only 25 bytes
   // with the terminator.
   std::snprintf(name, sizeof name, "L%02u/Y%04X/X%04X.%s", GetLevel(), GetY(), GetX(),
                 type == TileType::Vector ? "qvz" : "qez");
   return withPath ? GetTilePath(type) + name : std::string(name);
}

} // namespace qxz

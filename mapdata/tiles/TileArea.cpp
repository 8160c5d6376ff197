/*
 * Converts longitude and latitude in radians to pixels of a level and back, and places a window of
 * four by up to four tiles around a position. Level::Set derives the pixel and tile counts that
 * every conversion divides or multiplies by. TileArea4x4::Set goes through Level::GetTilePoint to
 * find the first column and row, and the window's other getters work from these. Rows stop at the
 * map's edges while columns wrap around.
 */
#include "mapdata/tiles/TileArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qxz {

namespace {

// Nearest integer, halves away from zero, saturated to int32.
std::int32_t NearestPixel(float v) noexcept
{
   const float r = std::round(v);
   // Written as a negated comparison so that NaN enters the branch too; casting NaN or an
   // out-of-range float to an integer is undefined.
   if (!(r > -2147483648.0f)) {
      return std::isnan(r) ? 0 : std::numeric_limits<std::int32_t>::min();
   }
   return r >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(r);
}

} // namespace

gui::Rect TilePoint::GetGlobalRect(const TilePoint& a, const TilePoint& b) noexcept
{
   return {a.GetGlobalX(), a.GetGlobalY(), b.GetGlobalX(), b.GetGlobalY()};
}

void Level::Set(std::uint32_t l) noexcept
{
   // Clamped before the shifts, which an unbounded level would push past 32 bits.
   level = std::min(l, MaxLevel);
   pixelsAcross = 1u << (level + 10);
   pixelsDown = 1u << (level + 9);
   tilesAcross = 1u << (level + 1);
   tilesDown = 1u << level;
}

// Longitude +pi gives x = pixelsAcross, one tile past the last column; nothing wraps here,
// TileArea4x4::Set reduces the column.
TilePoint Level::GetTilePoint(const map::Coordinate2D& c) const noexcept
{
   const float gx = static_cast<float>(pixelsAcross) * (c.longitude + map::Pi) / map::TwoPi;
   const float gy = static_cast<float>(pixelsDown) * (c.latitude + map::HalfPi) / map::Pi;
   return TilePoint(NearestPixel(gx), NearestPixel(gy));
}

map::Coordinate2D Level::GetCoordinate(const TilePoint& p) const noexcept
{
   const auto gx = static_cast<float>(p.GetGlobalX());
   const auto gy = static_cast<float>(p.GetGlobalY());
   const float longitude = std::fmod(gx * map::TwoPi / static_cast<float>(pixelsAcross), map::TwoPi) - map::Pi;
   const float latitude = gy * map::Pi / static_cast<float>(pixelsDown) - map::HalfPi;
   return {longitude, std::clamp(latitude, -map::HalfPi, map::HalfPi)};
}

float Level::GetResolutionY() const noexcept
{
   return 20015088.0f / static_cast<float>(pixelsDown);
}

void TileArea4x4::Set(const Level& level, const map::Coordinate2D& c) noexcept
{
   m_level = level;
   const TilePoint p = level.GetTilePoint(c);
   // Adding half a tile makes the division pick the nearest tile corner: pixel 1000 gives 1256 /
   // 512 = 2, so the first column is 0. 64 bits hold the sum even for a saturated pixel.
   const std::int64_t gx = std::int64_t{p.GetGlobalX()} + TileSize / 2;
   const std::int64_t gy = std::int64_t{p.GetGlobalY()} + TileSize / 2;
   const std::int64_t across = level.tilesAcross;
   m_firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(gy / TileSize - 2, 0));
   // At the north edge fewer rows remain: a corner at tilesDown starts at tilesDown - 2 and leaves
   // two.
   m_rowCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(level.tilesDown - m_firstRow, 0, 4));
   // A position off the map (west of -pi) still gives a column of the level.
   m_firstColumn = static_cast<std::int32_t>(((gx / TileSize - 2 + across) % across + across) % across);
}

std::int32_t TileArea4x4::GetColumn(int i) const noexcept
{
   return static_cast<std::int32_t>((std::int64_t{m_firstColumn} + i) % m_level.tilesAcross);
}

Id TileArea4x4::GetId(int i, int j) const noexcept
{
   return Id(m_level.level, static_cast<std::uint32_t>(GetColumn(i)), static_cast<std::uint32_t>(m_firstRow + j));
}

map::BoundingRect TileArea4x4::GetBoundingRect() const noexcept
{
   const map::Coordinate2D sw = m_level.GetCoordinate(TilePoint(m_firstColumn, m_firstRow, 0, 0));
   const map::Coordinate2D ne = m_level.GetCoordinate(
      TilePoint(GetColumn(3), m_firstRow + m_rowCount - 1, TileSize - 1, TileSize - 1));
   const float start = map::PositiveWrap(sw.longitude);
   float width = map::PositiveWrap(ne.longitude) - start;
   // The window passes the point where wrapped longitudes restart, so a full turn is added.
   if (width < 0) {
      width += map::TwoPi;
   }
   return {sw.latitude, ne.latitude, {map::TwoPi, start, std::min(width, 6.283185f)}};
}

gui::Point TileArea4x4::GetGlobalCenter() const noexcept
{
   return {(m_firstColumn + 2) * TileSize, (m_firstRow + 2) * TileSize};
}

gui::Rect TileArea4x4::GetGlobalCoreRect(std::int32_t margin) const noexcept
{
   // Levels 0 and 1 have fewer than four rows, so they never get a core rect.
   if (m_rowCount != 4) {
      return gui::Rect::Null();
   }
   gui::Rect r(0, 0, 2 * margin + TileSize - 1, 2 * margin + TileSize - 1);
   r.MoveCenter(GetGlobalCenter());
   return r;
}

gui::Point TileArea4x4::GetLocalPoint(const TilePoint& p) const noexcept
{
   return {p.GetGlobalX() - m_firstColumn * TileSize, p.GetGlobalY() - m_firstRow * TileSize};
}

std::uint32_t GetOptimalLevel(const map::BoundingRect& rect) noexcept
{
   if (rect.GetLongitudeSpan() < 0 || rect.GetLatitudeMax() < rect.GetLatitudeMin()) {
      return 2;
   }
   const double m = std::max(rect.GetLongitudeSpan(), rect.GetLatitudeSpan());
   // Halving the extent raises the level by one; an extent of 1 radian gives log2(8.8) = 3.1, so
   // level 3.
   const double level = std::trunc(std::log2(17.592918560497218 / (2 * m)));
   // A rect of no extent gives an infinite level: the deepest one serves.
   if (!(level < MaxLevel)) {
      return MaxLevel;
   }
   return level < 2 ? 2 : static_cast<std::uint32_t>(level);
}

} // namespace qxz

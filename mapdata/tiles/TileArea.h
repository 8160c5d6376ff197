#pragma once

#include "foundation/geometry/Rect.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/tiles/TileId.h"

#include <cstdint>

// Levels, pixel positions and the 4 x 4 window of tiles around a position.
namespace qxz {

// A pixel of a level: its tile and the pixel (0-511) inside it. The global
// pixel is tile * 512 + pixel on each axis.
struct TilePoint
{
   std::int32_t tileX = 0;
   std::int32_t tileY = 0;
   std::int32_t pixelX = 0;
   std::int32_t pixelY = 0;

   constexpr TilePoint() = default;
   constexpr TilePoint(std::int32_t globalX, std::int32_t globalY)
      : tileX(globalX / TileSize), tileY(globalY / TileSize), pixelX(globalX % TileSize), pixelY(globalY % TileSize)
   {
   }
   constexpr TilePoint(std::int32_t tx, std::int32_t ty, std::int32_t px, std::int32_t py)
      : tileX(tx), tileY(ty), pixelX(px), pixelY(py)
   {
   }

   constexpr std::int32_t GetGlobalX() const noexcept { return tileX * TileSize + pixelX; }
   constexpr std::int32_t GetGlobalY() const noexcept { return tileY * TileSize + pixelY; }
   // The global pixels of both points as one rect (corners as given).
   static gui::Rect GetGlobalRect(const TilePoint& a, const TilePoint& b) noexcept;

   friend constexpr bool operator==(const TilePoint&, const TilePoint&) = default;
};

struct Level
{
   std::uint32_t level = 0;
   std::uint32_t pixelsAcross = 0;
   std::uint32_t pixelsDown = 0;
   std::uint32_t tilesAcross = 0;
   std::uint32_t tilesDown = 0;

   Level() { Set(0); }
   explicit Level(std::uint32_t l) { Set(l); }
   // Levels beyond MaxLevel are taken as MaxLevel.
   void Set(std::uint32_t l) noexcept;

   // The nearest pixel (halves away from zero): a point in the last half
   // pixel of a tile belongs to the next tile here.
   TilePoint GetTilePoint(const map::Coordinate2D& c) const noexcept;
   // The south-west corner of the pixel.
   map::Coordinate2D GetCoordinate(const TilePoint& p) const noexcept;
   // Metres per pixel along a meridian.
   float GetResolutionY() const noexcept;

   friend constexpr bool operator==(const Level&, const Level&) = default;
};

// Four columns and up to four rows of one level. Columns run modulo the
// tiles across, so a window at the antimeridian wraps to column 0.
class TileArea4x4
{
public:
   // Centres the window on the tile corner nearest the position.
   void Set(const Level& level, const map::Coordinate2D& c) noexcept;

   const Level& GetLevel() const noexcept { return m_level; }
   // Another level for the same window (the vector ids fall back to
   // coarser levels); the caller places the window again where it needs.
   void SetLevel(const Level& level) noexcept { m_level = level; }
   std::int32_t GetFirstColumn() const noexcept { return m_firstColumn; }
   std::int32_t GetFirstRow() const noexcept { return m_firstRow; }
   std::int32_t GetRowCount() const noexcept { return m_rowCount; }
   // Column i (0..3) of the window, reduced modulo the tiles across.
   std::int32_t GetColumn(int i) const noexcept;
   // The tile at window column i (0..3) and row j (0..row count - 1).
   Id GetId(int i, int j) const noexcept;

   // The east and north edges lie one pixel inside the window.
   map::BoundingRect GetBoundingRect() const noexcept;
   // ((first column + 2) * 512, (first row + 2) * 512), the column unreduced.
   gui::Point GetGlobalCenter() const noexcept;
   // The centre tile grown by the margin on every side; the null rect unless
   // the window has four rows.
   gui::Rect GetGlobalCoreRect(std::int32_t margin) const noexcept;
   // The point's global pixel relative to the window's first tile.
   gui::Point GetLocalPoint(const TilePoint& p) const noexcept;

   friend bool operator==(const TileArea4x4& a, const TileArea4x4& b) noexcept
   {
      return a.m_rowCount == b.m_rowCount && a.m_firstColumn == b.m_firstColumn && a.m_firstRow == b.m_firstRow
          && a.m_level.level == b.m_level.level;
   }

private:
   Level m_level;
   std::int32_t m_firstColumn = 0;
   std::int32_t m_firstRow = 0;
   std::int32_t m_rowCount = 0;
};

// The level whose tiles suit a view of the rect's extent: 2 for an empty
// rect, at least 2, at most MaxLevel (a rect of no extent).
std::uint32_t GetOptimalLevel(const map::BoundingRect& rect) noexcept;

} // namespace qxz

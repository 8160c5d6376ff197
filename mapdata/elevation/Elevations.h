#pragma once

#include "foundation/pixmap/Pixmap16.h"
#include "mapdata/elevation/ElevationTile.h"
#include "mapdata/tiles/TileArea.h"

#include <cstdint>
#include <vector>

namespace parallel {
class TaskPool;
}

namespace qez {

class ElevationColors;
class TileArea4x4;
class World;

// The samples of a whole tile window, row-major: row 0 is the southern edge
// of the window's first row of tiles, column 0 the western edge of its first
// column. Tiles without data are filled with NoDataSample.
class Elevations
{
public:
   // Width 2048, rows * 512 high; false (and empty) for a window without
   // rows.
   bool Create(const World& world, const TileArea4x4& window);

   // The RGB565 relief of the grid: band colour darkened by the shade. A
   // third of the samples go to one job of the pool (none: all here).
   gui::Pixmap16 CreatePixmap(const ElevationColors& colors, parallel::TaskPool* pool = nullptr) const;

   bool IsEmpty() const noexcept { return m_samples.empty(); }
   const qxz::Level& GetLevel() const noexcept { return m_level; }
   std::int32_t GetWidth() const noexcept { return m_width; }
   std::int32_t GetHeight() const noexcept { return m_height; }
   const std::vector<EleShade>& GetSamples() const noexcept { return m_samples; }
   EleShade GetSample(std::int32_t x, std::int32_t y) const noexcept
   {
      return m_samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
   }

private:
   qxz::Level m_level;
   std::int32_t m_width = -1;
   std::int32_t m_height = -1;
   std::vector<EleShade> m_samples;
};

} // namespace qez

/*
 * Joins the tiles of a window into one sample grid and turns that grid into an RGB565 image.
 * Create places each listed tile by its column and row in the window, fills its 512 x 512 block
 * from the tile or a coarser parent, and marks the blocks left over as without data. CreatePixmap
 * then reads the finished grid together with one copy of the colour table, sharing the work with a
 * pool job when it gets one.
 */
#include "mapdata/elevation/Elevations.h"

#include "foundation/log/Log.h"
#include "foundation/parallel/TaskPool.h"
#include "mapdata/elevation/ElevationArea.h"
#include "mapdata/elevation/ElevationColors.h"
#include "mapdata/elevation/QezWorld.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace qez {

namespace {

constexpr std::int32_t GridWidth = 4 * TileSide;

// Copies the tile, or enlarges the part of a coarser parent over it
// (nearest neighbour), into its 512 x 512 block of the grid.
void FillBlock(EleShade* block, const Tile* tile, const qxz::Id& window, const qxz::Id& read)
{
   // Only the tile itself or one of its parents supplies its samples.
   const std::uint32_t up = window.GetLevel() - read.GetLevel();
   // With a finer read tile the unsigned difference wraps to a huge number, so the level test has
   // to hold before any shift is made; the limit on up keeps the shift counts small.
   const bool ancestor = tile != nullptr && read.GetLevel() <= window.GetLevel() && up < 24
                      && (window.GetX() >> up) == read.GetX() && (window.GetY() >> up) == read.GetY();
   if (!ancestor) {
      for (std::int32_t y = 0; y < TileSide; ++y) {
         std::fill_n(block + static_cast<std::ptrdiff_t>(y) * GridWidth, TileSide, NoDataSample);
      }
      return;
   }
   const std::uint32_t d = up;
   if (d == 0) {
      for (std::int32_t y = 0; y < TileSide; ++y) {
         std::copy_n(tile->GetSamples().data() + static_cast<std::ptrdiff_t>(y) * TileSide, TileSide,
                     block + static_cast<std::ptrdiff_t>(y) * GridWidth);
      }
      return;
   }
   // The window tile's first sample in the parent's pixels, times 2^d.
   const std::int64_t x0 = (std::int64_t{window.GetX()} - (std::int64_t{read.GetX()} << d)) * TileSide;
   const std::int64_t y0 = (std::int64_t{window.GetY()} - (std::int64_t{read.GetY()} << d)) * TileSide;
   for (std::int32_t y = 0; y < TileSide; ++y) {
      // With d = 2 and the window tile in the parent's last quarter, y0 is 1536, so y from 0 to
      // 511 reads parent rows 384 to 511, each four times.
      const auto sy = static_cast<std::int32_t>((y0 + y) >> d);
      EleShade* row = block + static_cast<std::ptrdiff_t>(y) * GridWidth;
      for (std::int32_t x = 0; x < TileSide; ++x) {
         row[x] = tile->GetSample(static_cast<std::int32_t>((x0 + x) >> d), sy);
      }
   }
}

void ConvertSamples(const ElevationColors::Table& table, const EleShade* samples, std::uint16_t* pixels,
                    std::size_t count) noexcept
{
   for (std::size_t i = 0; i < count; ++i) {
      pixels[i] = ElevationColors::ToRGB565(table, samples[i]);
   }
}

} // namespace

bool Elevations::Create(const World& world, const TileArea4x4& window)
{
   m_level = window.GetLevel();
   const std::int32_t rows = window.GetRowCount();
   if (rows < 1) {
      m_samples.clear();
      m_width = 0;
      m_height = 0;
      return false;
   }
   m_width = GridWidth;
   m_height = rows * TileSide;
   // Old samples may survive the resize, so the loops below must write every block.
   m_samples.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
   bool filled[4][4] = {};
   const std::vector<qxz::Id>& windowIds = window.GetWindowIds();
   const std::vector<qxz::Id>& readIds = window.GetReadIds();
   const auto across = static_cast<std::int64_t>(m_level.tilesAcross);
   for (std::size_t i = 0; i < windowIds.size() && i < readIds.size(); ++i) {
      const qxz::Id& id = windowIds[i];
      // Columns wrap around the globe, and adding across keeps the remainder from being negative:
      // with 256 tiles across and first column 254, tile 1 gives -253, then 3. Rows do not wrap.
      const std::int64_t cx = ((std::int64_t{id.GetX()} - window.GetFirstColumn()) % across + across) % across;
      const std::int64_t cy = std::int64_t{id.GetY()} - window.GetFirstRow();
      if (cx > 3 || cy < 0 || cy >= rows) {
         continue; // not a tile of this window
      }
      EleShade* block = m_samples.data() + cy * TileSide * GridWidth + cx * TileSide;
      // The shared pointer keeps the tile alive during the copy even if the cache drops it
      // meanwhile.
      const std::shared_ptr<const Tile> tile = world.GetTile(readIds[i]);
      FillBlock(block, tile.get(), id, readIds[i]);
      filled[cy][cx] = true;
   }
   // Blocks the lists do not name hold no data either.
   for (std::int32_t cy = 0; cy < rows; ++cy) {
      for (std::int32_t cx = 0; cx < 4; ++cx) {
         if (!filled[cy][cx]) {
            FillBlock(m_samples.data() + cy * TileSide * GridWidth + cx * TileSide, nullptr, {}, {});
         }
      }
   }
   return true;
}

gui::Pixmap16 Elevations::CreatePixmap(const ElevationColors& colors, parallel::TaskPool* pool) const
{
   const auto start = std::chrono::steady_clock::now();
   gui::Pixmap16 pixmap(gui::Size{std::max(m_width, 0), std::max(m_height, 0)});
   std::vector<std::uint16_t>& pixels = pixmap.GetPixels();
   const std::size_t count = std::min(pixels.size(), m_samples.size());
   if (count == 0) {
      return pixmap;
   }
   // One snapshot of the colours for the whole image, both threads.
   const ElevationColors::Table table = colors.GetTable();
   const auto k = static_cast<std::size_t>(static_cast<float>(count) * 0.333f);
   std::future<void> job;
   if (pool != nullptr && k > 0) {
      // The job takes samples 0 to k - 1 and this thread the rest, so the two never write the same
      // pixel.
      job = pool->Execute([&table, this, &pixels, k] { ConvertSamples(table, m_samples.data(), pixels.data(), k); });
   }
   // Without a pool job this thread starts at 0 and converts everything.
   const std::size_t first = job.valid() ? k : 0;
   ConvertSamples(table, m_samples.data() + first, pixels.data() + first, count - first);
   if (job.valid()) {
      // The job uses table and pixels by reference, so it must end before this function returns.
      job.get();
   }
   const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
   TARVO_DEBUG(mapdata, "Pixmap created in {}us", us.count());
   return pixmap;
}

} // namespace qez

#pragma once

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Rect.h"
#include "foundation/math/Polynomial2D.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace file {
class AbstractFile;
class FileQt;
} // namespace file

namespace raster::read {

// One decoded tile: its pixel rect in the level (inclusive corners) and its
// RGB565 pixels, row by row.
class Tile
{
public:
   explicit Tile(const gui::Size& size = {});

   // Keeps left and top; the pixels are resized only when the size changes.
   void Resize(const gui::Size& size);
   // Reads one tile record at the file's position. The compressed bytes go
   // through scratch, which must hold them. False with a message on any
   // fault; the pixels are then undefined.
   bool Load(file::AbstractFile& file, std::span<std::uint8_t> scratch);

   gui::Rect rect;
   std::vector<std::uint16_t> pixels;
};

// One resolution level of a raster chart: the transform between level pixels
// and coordinates, and its tiles.
class Level
{
public:
   // The 48 bytes after the record version.
   struct Head
   {
      std::int32_t width = 0;
      std::int32_t height = 0;
      std::int16_t tileWidth = 0;
      std::int16_t tileHeight = 0;
      std::int16_t tilesAcross = 0;
      std::int16_t tilesDown = 0;
      double scale = 0; // level pixels per base pixel
   };
   static constexpr std::uint32_t HeadSize = 48;

   // Every tile read of every chart in the process (seek and read) goes
   // under this one lock.
   static std::mutex s_mtxLoadTile;

   explicit Level(file::AbstractFile* file = nullptr) : m_file(file) {}

   // The level record at the file's position; false for a bad version, an
   // inconsistent head, tile offsets beyond the file or a short read.
   bool Read(file::AbstractFile& file);
   void SetTransformation(common::Polynomial2DDegree degree, const common::Polynomial2DCoefficients& pixelX,
                          const common::Polynomial2DCoefficients& pixelY,
                          const common::Polynomial2DCoefficients& longitude,
                          const common::Polynomial2DCoefficients& latitude);

   void Transform(const gui::Point& pixel, float& longitude, float& latitude) const noexcept;
   // The level pixel nearest the coordinate (halves upward).
   gui::Point Transform(float longitude, float latitude) const noexcept;

   // Adds the indexes of the tiles the rect touches to the front of the
   // list (so they come out in reverse row-major order) and returns the
   // pixel rect of the whole column and row span, unclipped.
   gui::Rect GetTiles(const gui::Rect& rect, std::vector<std::uint32_t>& list) const;
   // Reads tile index into tile (resized to the tile size).
   bool LoadTile(Tile& tile, int index, std::span<std::uint8_t> scratch) const;

   const Head& GetHead() const noexcept { return m_head; }
   float GetMetersPerPixel() const noexcept { return m_metersPerPixel; }
   std::size_t GetTileCount() const noexcept { return m_tileOffsets.size(); }

private:
   file::AbstractFile* m_file = nullptr;
   Head m_head;
   std::vector<std::uint32_t> m_tileOffsets;
   common::Polynomial2DDegree m_degree = common::Polynomial2DDegree::Linear;
   common::Polynomial2DCoefficients m_pixelX{};
   common::Polynomial2DCoefficients m_pixelY{};
   common::Polynomial2DCoefficients m_longitude{};
   common::Polynomial2DCoefficients m_latitude{};
   float m_metersPerPixel = 0;
};

} // namespace raster::read

/*
 * Decodes the level records of a raster chart and loads their tiles on demand. Level::Read takes
 * the head and the tile offset table from the file, and SetTransformation then fits the chart's
 * base polynomials to the level's scale, so Read has to come first. After that the Transform
 * overloads convert between level pixels and coordinates, GetTiles turns a pixel rect into tile
 * indexes, and LoadTile seeks to one of them and lets Tile::Load check and decompress it. The
 * level keeps only a pointer to the file, which must stay open and outlive it.
 */
#include "mapdata/raster/RasLevel.h"

#include "foundation/checksum/Crc.h"
#include "foundation/compress/Lzo.h"
#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "mapdata/geo/MapBase.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace raster::read {

std::mutex Level::s_mtxLoadTile;

namespace {

// Copies the bytes instead of casting the pointer, so a field may sit at an unaligned address. The
// value is taken in the machine's own byte order, and the caller guarantees that sizeof(T) bytes
// are there.
template <typename T>
T LevelField(const std::uint8_t* p) noexcept
{
   T v;
   std::memcpy(&v, p, sizeof(T));
   return v;
}

// The nearest integer with halves upward, saturated to the int32 range.
std::int32_t RoundPixel(double v) noexcept
{
   // Adding a half before the floor sends ties upward for both signs: 2.5 gives 3 and -2.5 gives
   // -2.
   const double r = std::floor(v + 0.5);
   // Only NaN differs from itself. It becomes 0 here because converting it to an integer is
   // undefined, as is converting a value outside the int32 range, which the next two tests catch.
   if (!(r == r))
      return 0;
   if (r <= static_cast<double>(INT32_MIN))
      return INT32_MIN;
   if (r >= static_cast<double>(INT32_MAX))
      return INT32_MAX;
   return static_cast<std::int32_t>(r);
}

} // namespace

// The corners are inclusive, so an empty size gives right and bottom of -1 and no pixels. A
// negative size is clamped to 0 before the cast, which would otherwise turn it into a huge count.
Tile::Tile(const gui::Size& size)
{
   rect = gui::Rect(0, 0, size.width - 1, size.height - 1);
   pixels.resize(static_cast<std::size_t>(std::max(size.width, 0))
                 * static_cast<std::size_t>(std::max(size.height, 0)));
}

void Tile::Resize(const gui::Size& size)
{
   rect.right = rect.left + size.width - 1;
   rect.bottom = rect.top + size.height - 1;
   const std::size_t count = static_cast<std::size_t>(std::max(size.width, 0))
                           * static_cast<std::size_t>(std::max(size.height, 0));
   if (pixels.size() != count)
      pixels.resize(count);
}

bool Tile::Load(file::AbstractFile& file, std::span<std::uint8_t> scratch)
{
   std::uint32_t uncompressed = 0;
   std::uint32_t compressed = 0;
   // The record must fill the pixel buffer exactly, so the tile has to have its final size before
   // Load: a tile of 256 by 256 expects 131072 bytes.
   if (!file::Read(file, uncompressed) || uncompressed != pixels.size() * sizeof(std::uint16_t)) {
      TARVO_WARN(mapdata, "Invalid tile size.");
      return false;
   }
   if (!file::Read(file, compressed)) {
      TARVO_WARN(mapdata, "Failed to read a tile data.");
      return false;
   }
   // The stored size is checked against the caller's buffer and what the
   // file still holds before a byte is read.
   if (compressed > scratch.size()) {
      TARVO_WARN(mapdata, "Tile data of {} bytes exceed the buffer of {} bytes.", compressed, scratch.size());
      return false;
   }
   if (compressed > file.GetRemaining() || file.Read(scratch.data(), compressed) != compressed) {
      TARVO_WARN(mapdata, "Failed to read a tile data.");
      return false;
   }
   std::uint32_t crc = 0;
   // The checksum covers the compressed bytes and follows them in the record, so damaged data is
   // turned away before it reaches the decompressor.
   if (!file::Read(file, crc) || crc != common::CRC32::Calc(scratch.first(compressed))) {
      TARVO_WARN(mapdata, "CRC signature failed for tile data.");
      return false;
   }
   const auto produced = compress::lzo::DecompressRaw(
      scratch.first(compressed),
      std::span(reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size() * sizeof(std::uint16_t)));
   if (!produced) {
      TARVO_WARN(mapdata, "LZO decompression failed.");
      return false;
   }
   // The output span only caps the size. A shorter result would leave old pixels in the rest of
   // the buffer, so it fails too.
   if (*produced != uncompressed) {
      TARVO_WARN(mapdata, "Invalid decompressed size.");
      return false;
   }
   return true;
}

bool Level::Read(file::AbstractFile& file)
{
   if (file.CheckVersion("RRLevel", 1) == 0)
      return false;
   std::uint8_t bytes[HeadSize];
   if (file.Read(bytes, HeadSize) != HeadSize)
      return false;
   Head head;
   head.width = LevelField<std::int32_t>(bytes + 0);
   head.height = LevelField<std::int32_t>(bytes + 4);
   head.tileWidth = LevelField<std::int16_t>(bytes + 8);
   head.tileHeight = LevelField<std::int16_t>(bytes + 10);
   head.tilesAcross = LevelField<std::int16_t>(bytes + 12);
   head.tilesDown = LevelField<std::int16_t>(bytes + 14);
   head.scale = LevelField<double>(bytes + 16);
   if (head.width <= 0 || head.height <= 0 || head.tileWidth <= 0 || head.tileHeight <= 0 || head.scale == 0
       || !std::isfinite(head.scale))
      return false;
   // Rounds up, so a partly filled last tile counts: a width of 1000 with tiles of 256 gives 1255
   // / 256 = 4. The sum is made in 64 bits because a width near the int32 limit would overflow.
   const auto across = (std::int64_t{head.width} + head.tileWidth - 1) / head.tileWidth;
   const auto down = (std::int64_t{head.height} + head.tileHeight - 1) / head.tileHeight;
   if (head.tilesAcross != across || head.tilesDown != down)
      return false;
   const std::uint64_t count = static_cast<std::uint64_t>(across) * static_cast<std::uint64_t>(down);
   // The table must be in the file before it is allocated.
   if (count * 4 > file.GetRemaining())
      return false;
   std::vector<std::uint32_t> offsets(count);
   const auto tableBytes = static_cast<std::uint32_t>(count * 4);
   if (file.Read(offsets.data(), tableBytes) != tableBytes)
      return false;
   const std::uint32_t size = file.GetSize();
   for (std::uint32_t offset : offsets) {
      if (offset >= size)
         return false;
   }
   // The members change only after every check has passed, so a failed Read leaves the level as it
   // was.
   m_file = &file;
   m_head = head;
   m_tileOffsets = std::move(offsets);
   return true;
}

void Level::SetTransformation(common::Polynomial2DDegree degree, const common::Polynomial2DCoefficients& pixelX,
                              const common::Polynomial2DCoefficients& pixelY,
                              const common::Polynomial2DCoefficients& longitude,
                              const common::Polynomial2DCoefficients& latitude)
{
   // The scale is 0 until Read has succeeded; the transform then stays unset instead of being
   // divided by zero.
   const double s = m_head.scale;
   if (s == 0)
      return;
   m_degree = degree;
   m_pixelX = {};
   m_pixelY = {};
   m_longitude = {};
   m_latitude = {};
   const std::size_t n = common::GetPolynomial2DTermCount(degree);
   // A level pixel is s times a base pixel, so results in pixels are multiplied by s. In the
   // inverse polynomials the pixels are the input, so a term of degree d is divided by s to the
   // power d: with s = 0.5 a term in x times y is divided by 0.25.
   for (std::size_t k = 0; k < n; ++k) {
      const double divisor = std::pow(s, common::GetPolynomial2DTermDegree(k));
      m_pixelX[k] = s * pixelX[k];
      m_pixelY[k] = s * pixelY[k];
      m_longitude[k] = longitude[k] / divisor;
      m_latitude[k] = latitude[k] / divisor;
   }
   float lon0 = 0;
   float lat0 = 0;
   float lon1 = 0;
   float lat1 = 0;
   // Two points ten rows apart at the middle of the level give the latitude difference in radians;
   // times the earth radius and divided by ten, it is the ground size of one pixel there.
   Transform(gui::Point(m_head.width / 2, m_head.height / 2 + 10), lon1, lat1);
   Transform(gui::Point(m_head.width / 2, m_head.height / 2), lon0, lat0);
   m_metersPerPixel = std::fabs(lat1 - lat0) * map::EarthRadius / 10.0f;
}

void Level::Transform(const gui::Point& pixel, float& longitude, float& latitude) const noexcept
{
   longitude = static_cast<float>(common::CalcPolynomial2D(m_degree, m_longitude, pixel.x, pixel.y));
   latitude = static_cast<float>(common::CalcPolynomial2D(m_degree, m_latitude, pixel.x, pixel.y));
}

gui::Point Level::Transform(float longitude, float latitude) const noexcept
{
   return gui::Point(RoundPixel(common::CalcPolynomial2D(m_degree, m_pixelX, longitude, latitude)),
                     RoundPixel(common::CalcPolynomial2D(m_degree, m_pixelY, longitude, latitude)));
}

gui::Rect Level::GetTiles(const gui::Rect& rect, std::vector<std::uint32_t>& list) const
{
   if (m_head.tileWidth <= 0 || m_head.tileHeight <= 0)
      return gui::Rect::Null();
   // The rect's corners are inclusive, so right and bottom are divided as they are. With tiles of
   // 256, left 100 and right 600 give columns 0 to 2, and the returned rect runs from 0 to 767.
   const std::int32_t firstColumn = rect.left / m_head.tileWidth;
   const std::int32_t lastColumn = rect.right / m_head.tileWidth;
   const std::int32_t firstRow = rect.top / m_head.tileHeight;
   const std::int32_t lastRow = rect.bottom / m_head.tileHeight;
   for (std::int32_t row = firstRow; row <= lastRow; ++row) {
      // Rows and columns outside the level add no index but still count in the returned rect.
      if (row < 0 || row >= m_head.tilesDown)
         continue;
      for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
         if (column < 0 || column >= m_head.tilesAcross)
            continue;
         list.insert(list.begin(), static_cast<std::uint32_t>(row * m_head.tilesAcross + column));
      }
   }
   const std::int32_t left = m_head.tileWidth * firstColumn;
   const std::int32_t top = m_head.tileHeight * firstRow;
   return gui::Rect(left, top, left + m_head.tileWidth * (lastColumn - firstColumn + 1) - 1,
                    top + m_head.tileHeight * (lastRow - firstRow + 1) - 1);
}

bool Level::LoadTile(Tile& tile, int index, std::span<std::uint8_t> scratch) const
{
   if (index < 0 || static_cast<std::size_t>(index) >= m_tileOffsets.size() || m_file == nullptr)
      return false;
   // Seek and read share the file's one position, so the lock is held until Tile::Load is done;
   // another thread's seek in between would make it read the wrong record.
   const std::lock_guard lock(s_mtxLoadTile);
   if (!m_file->Seek(m_tileOffsets[static_cast<std::size_t>(index)]))
      return false;
   // Load compares the record with the pixel buffer, so the resize comes first. The rect is then
   // placed by row-major index: with 4 tiles across, index 5 is column 1, row 1.
   tile.Resize(gui::Size(m_head.tileWidth, m_head.tileHeight));
   tile.rect.left = m_head.tileWidth * (index % m_head.tilesAcross);
   tile.rect.top = m_head.tileHeight * (index / m_head.tilesAcross);
   tile.rect.right = tile.rect.left + m_head.tileWidth - 1;
   tile.rect.bottom = tile.rect.top + m_head.tileHeight - 1;
   return tile.Load(*m_file, scratch);
}

} // namespace raster::read

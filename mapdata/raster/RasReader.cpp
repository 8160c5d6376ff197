/*
 * Opens a raster chart file, checks it step by step and builds its resolution levels. Open reads
 * magic, version and head in file order, then seeks to each level record, lets Level parse it and
 * passes it the head's polynomials. All levels share the reader's one file object, so they are
 * usable only while it is open, and Close drops them before closing it. Tile pixels are not read
 * here; they come later through Level::LoadTile.
 */
#include "mapdata/raster/RasReader.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/pixmap/Pixmap16.h"

#include <cstring>

namespace raster::read {

namespace {

// Offsets count from the start of the head record, whose first four bytes are its checksum. The
// bytes are copied, so a field needs no alignment.
template <typename T>
T HeadField(const std::uint8_t* head, std::size_t offset) noexcept
{
   T v;
   std::memcpy(&v, head + offset, sizeof(T));
   return v;
}

template <typename T, std::size_t N>
void HeadArray(const std::uint8_t* head, std::size_t offset, std::array<T, N>& out) noexcept
{
   std::memcpy(out.data(), head + offset, sizeof(T) * N);
}

// Stops at the first zero byte or after size - 1 characters, so a 64-byte field without a
// terminator gives 63 characters and never runs into the next field.
std::string HeadText(const std::uint8_t* head, std::size_t offset, std::size_t size)
{
   const char* text = reinterpret_cast<const char*>(head + offset);
   return std::string(text, ::strnlen(text, size - 1));
}

} // namespace

Reader::~Reader()
{
   Close();
}

void Reader::Close()
{
   // Resetting the head and levels as well lets the same reader Open another file, also after a
   // failed Open.
   m_head = Head{};
   m_levels.clear();
   m_file.Close();
}

bool Reader::ReadHead()
{
   std::array<std::uint8_t, HeadSize> bytes{};
   if (m_file.Read(bytes.data(), HeadSize) != HeadSize) {
      TARVO_WARN(mapdata, "Raster head verification failed.");
      return false;
   }
   const std::uint8_t* h = bytes.data();
   Head head;
   head.crc = HeadField<std::uint32_t>(h, 0);
   // The checksum covers all of the head after itself, 3316 bytes, and is tested before any other
   // field is used.
   if (head.crc != common::CRC32::Calc(h + 4, static_cast<std::int32_t>(HeadSize - 4))) {
      TARVO_WARN(mapdata, "Raster head verification failed.");
      return false;
   }
   head.chartInfo = ChartInfo::FromBytes(std::span<const std::uint8_t, ChartInfo::Size>(h + 68, ChartInfo::Size));
   head.sourceName = HeadText(h, 156, 64);
   head.projection = HeadText(h, 220, 2048);
   // Counts beyond the head's tables would read past them; a count of 0
   // or less leaves the chart without outline points.
   head.outlineCount = HeadField<std::int32_t>(h, 2280);
   if (head.outlineCount > MaxOutlinePoints) {
      TARVO_WARN(mapdata, "Invalid outline point count {}.", head.outlineCount);
      return false;
   }
   HeadArray(h, 2284, head.outlineLongitude);
   HeadArray(h, 2364, head.outlineLatitude);
   const std::int32_t degree = HeadField<std::int32_t>(h, 2444);
   const auto known = common::ToPolynomial2DDegree(degree);
   if (!known) {
      TARVO_WARN(mapdata, "Invalid polynomial degree {}.", degree);
      return false;
   }
   head.degree = *known;
   HeadArray(h, 2448, head.pixelX);
   HeadArray(h, 2568, head.pixelY);
   HeadArray(h, 2688, head.longitude);
   HeadArray(h, 2808, head.latitude);
   head.levelCount = HeadField<std::uint32_t>(h, 2928);
   // At least one level is required, which Open relies on when it takes the first level's edges as
   // the outline.
   if (head.levelCount == 0 || head.levelCount > MaxLevels) {
      TARVO_WARN(mapdata, "Invalid level count {}.", head.levelCount);
      return false;
   }
   HeadArray(h, 2932, head.levelOffsets);
   // Stored only when every field has passed, so a refused head leaves m_head unchanged.
   m_head = head;
   return true;
}

bool Reader::Open(const std::string& path)
{
   if (m_file.IsOpen()) {
      TARVO_WARN(mapdata, "Reader file object is already opended.");
      return false;
   }
   if (!m_file.Open(path, file::FileQt::Mode::Read)) {
      TARVO_WARN(mapdata, "Reader can not open {}.", path);
      return false;
   }
   if (!m_file.CheckMagic(Magic, 8)) {
      TARVO_WARN(mapdata, "Invalid magic.");
      return false;
   }
   if (m_file.CheckVersion("Raster", 1) == 0)
      return false;
   if (!ReadHead())
      return false;
   // The head holds the file's full length, so a truncated or extended file is refused before any
   // level is read.
   if (m_file.GetSize() != m_head.chartInfo.fileSize) {
      TARVO_WARN(mapdata, "Invalid file size {} {}.", m_file.GetSize(), m_head.chartInfo.fileSize);
      return false;
   }
   for (std::uint32_t i = 0; i < m_head.levelCount; ++i) {
      const std::uint32_t offset = m_head.levelOffsets[i];
      if (offset >= m_file.GetSize()) {
         TARVO_WARN(mapdata, "Invalid seek value for level {}.", i);
         return false;
      }
      // The level keeps the address of m_file, which stays valid because the reader cannot be
      // copied.
      auto level = std::make_unique<Level>(&m_file);
      if (!m_file.Seek(offset) || !level->Read(m_file)) {
         TARVO_WARN(mapdata, "Failed to read level {}", i);
         return false;
      }
      // Needs the scale from the level's own head, so it must follow Read.
      level->SetTransformation(m_head.degree, m_head.pixelX, m_head.pixelY, m_head.longitude, m_head.latitude);
      m_levels.push_back(std::move(level));
   }
   if (m_head.outlineCount == 0) {
      // No outline stored: the edges of the first level stand in.
      const Level& first = *m_levels.front();
      const std::int32_t w = first.GetHead().width;
      const std::int32_t h = first.GetHead().height;
      // Goes once round the level from the top left, with the middles of the bottom and top edges
      // as extra points.
      const gui::Point corners[6] = {{0, 0}, {0, h}, {w / 2, h}, {w, h}, {w, 0}, {w / 2, 0}};
      for (int i = 0; i < 6; ++i)
         first.Transform(corners[i], m_head.outlineLongitude[i], m_head.outlineLatitude[i]);
      m_head.outlineCount = 6;
   }
   return true;
}

map::BoundingRect Reader::GetBoundingRect() const
{
   map::BoundingRect rect;
   // The head check limits the count to the array size, so the loop stays inside both arrays.
   for (std::int32_t i = 0; i < m_head.outlineCount; ++i)
      rect.Union(map::Coordinate2D(m_head.outlineLongitude[i], m_head.outlineLatitude[i]));
   return rect;
}

bool Reader::ReadLegend(gui::Pixmap16& legend)
{
   // Seeks to the fixed offset 10 + 3320 = 3330, so it does not depend on where earlier reads left
   // the file.
   if (!m_file.IsOpen() || !m_file.Seek(LegendOffset) || m_file.CheckVersion("Legend", 1) == 0)
      return false;
   return legend.Read(m_file);
}

} // namespace raster::read

/*
 * Builds raster and approach chart files as byte vectors and stores them through one shared
 * helper. A raster chart is laid out front to back with zeroed gaps for its head and tile tables,
 * which are filled in once the offsets are known; the head checksum has to come last. An approach
 * chart is two blocks serialised on their own, each stored behind its checksum and length. Raster
 * numbers are copied as they lie in memory, while approach charts go through Qt data streams,
 * which are big-endian by default. An empty vector tells the writing helper that a chart was
 * refused.
 */
#include "tools/chartgen/ChartGenerator.h"

#include "foundation/checksum/Crc.h"
#include "foundation/compress/Lzo.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/pixmap/Pixmap16.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace chartgen {

namespace {

// Little-endian writer of one growing byte vector.
class Bytes
{
public:
   explicit Bytes(std::vector<std::uint8_t>& out) : m_out(out) {}
   // The argument's type sets the width of the field and so is part of the layout:
   // std::uint16_t{1} takes two bytes where a plain 1 would take four.
   template <typename T>
   void Put(T value)
   {
      Append(&value, sizeof(T));
   }
   // A fixed field of size bytes, filled up with zeros. At most size - 1 characters are copied, so
   // the last byte stays zero: a 40-character name in a field of 32 is cut to 31. The size must be
   // at least 1.
   void PutText(const std::string& text, std::size_t size)
   {
      const std::size_t at = m_out.size();
      m_out.resize(at + size, 0);
      std::memcpy(m_out.data() + at, text.data(), std::min(text.size(), size - 1));
   }
   void PutBytes(const std::vector<std::uint8_t>& bytes) { Append(bytes.data(), bytes.size()); }
   void Zeros(std::size_t n) { m_out.resize(m_out.size() + n, 0); }

private:
   // Through memcpy: GCC 12 at -O3 takes a range insert into an empty
   // vector for a copy from null.
   void Append(const void* data, std::size_t n)
   {
      if (n == 0)
         return;
      // Kept as an offset, since the resize may move the vector's storage and leave an earlier
      // pointer dangling.
      const std::size_t at = m_out.size();
      m_out.resize(at + n);
      std::memcpy(m_out.data() + at, data, n);
   }

   // Held by reference and measured anew at each append, so the owner may patch the vector
   // directly between calls, as MakeRasterChart does.
   std::vector<std::uint8_t>& m_out;
};

// Overwrites bytes already there and does not grow the vector; the caller makes sure that offset +
// sizeof(T) lies within it.
template <typename T>
void PutAt(std::vector<std::uint8_t>& file, std::size_t offset, T value)
{
   std::memcpy(file.data() + offset, &value, sizeof(T));
}

// One level cut and packed before the file is laid out. MakeRasterChart needs the tile count for
// the offset table first and the tile records, stored row by row, in a later pass.
struct LevelData
{
   std::int32_t width = 0;
   std::int32_t height = 0;
   std::int16_t across = 0;
   std::int16_t down = 0;
   std::vector<std::vector<std::uint8_t>> tiles; // whole tile records
};

// Cuts an image into tile records of RGB565 pixels (Qt's own packing),
// padding beyond the image with 0.
LevelData MakeLevel(const RasterLevel& level)
{
   LevelData data;
   const QImage rgb = level.image.convertToFormat(QImage::Format_RGB16);
   data.width = rgb.width();
   data.height = rgb.height();
   // Rounds up, so a partly filled tile counts: 1000 pixels in tiles of 256 give 4 across, the
   // last with 232 image columns and 24 of padding.
   data.across = static_cast<std::int16_t>((data.width + level.tileWidth - 1) / level.tileWidth);
   data.down = static_cast<std::int16_t>((data.height + level.tileHeight - 1) / level.tileHeight);
   std::vector<std::uint16_t> pixels(static_cast<std::size_t>(level.tileWidth) * level.tileHeight);
   for (int row = 0; row < data.down; ++row) {
      for (int column = 0; column < data.across; ++column) {
         // The buffer is shared by all tiles; without clearing it, a tile at the right or lower
         // edge would show pixels of an earlier one in its padding.
         std::fill(pixels.begin(), pixels.end(), 0);
         for (int y = 0; y < level.tileHeight; ++y) {
            const int sy = row * level.tileHeight + y;
            if (sy >= data.height)
               break;
            // Fetched row by row, because QImage aligns its rows to 32 bits and an odd width
            // leaves a gap between them.
            const auto* line = reinterpret_cast<const std::uint16_t*>(rgb.constScanLine(sy));
            for (int x = 0; x < level.tileWidth; ++x) {
               const int sx = column * level.tileWidth + x;
               if (sx >= data.width)
                  break;
               pixels[static_cast<std::size_t>(y) * level.tileWidth + x] = line[sx];
            }
         }
         const auto raw = std::span(reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * 2);
         const std::vector<std::uint8_t> packed = compress::lzo::CompressRaw(raw);
         std::vector<std::uint8_t> record;
         Bytes out(record);
         // A tile record is the raw size, the packed size, the packed bytes and a checksum. The
         // checksum covers the packed bytes alone, not the two sizes.
         out.Put(static_cast<std::uint32_t>(raw.size()));
         out.Put(static_cast<std::uint32_t>(packed.size()));
         out.PutBytes(packed);
         out.Put(common::CRC32::Calc(std::span<const std::uint8_t>(packed)));
         data.tiles.push_back(std::move(record));
      }
   }
   return data;
}

} // namespace

// Slot 0 of each array is the constant, slot 1 the factor of the first coordinate and slot 2 that
// of the second. With west 0.2, east 0.3 and a width of 1000, pixelX becomes -2000 and 10000, so
// longitude 0.25 falls on pixel 500. The area must have an extent both ways, since dx and dy are
// divisors.
void RasterChart::SetArea(float west, float south, float east, float north, int width, int height, bool withOutline)
{
   // Just slots 0 to 2 are written below, so coefficients left from an earlier georeference have
   // to go first.
   degree = 0;
   pixelX = {};
   pixelY = {};
   longitude = {};
   latitude = {};
   const double dx = static_cast<double>(east) - west;
   const double dy = static_cast<double>(north) - south;
   pixelX[0] = -static_cast<double>(west) * width / dx;
   pixelX[1] = width / dx;
   pixelY[0] = static_cast<double>(north) * height / dy;
   pixelY[2] = -height / dy;
   longitude[0] = west;
   longitude[1] = dx / width;
   latitude[0] = north;
   latitude[2] = -dy / height;
   outline.clear();
   if (withOutline)
      outline = {{west, north}, {west, south}, {east, south}, {east, north}};
}

std::vector<std::uint8_t> MakeRasterChart(const RasterChart& chart)
{
   // The head has room for exactly 20 outline points and 32 level offsets.
   if (chart.outline.size() > 20 || chart.levels.size() > 32)
      return {};
   // All levels are cut before any file bytes are laid out, so one unusable level refuses the
   // whole chart.
   std::vector<LevelData> levels;
   for (const RasterLevel& level : chart.levels) {
      if (level.image.isNull() || level.tileWidth <= 0 || level.tileHeight <= 0)
         return {};
      levels.push_back(MakeLevel(level));
   }

   std::vector<std::uint8_t> file{'X', 'A', 'R', '1', '2', '0', '0', '1'};
   Bytes out(file);
   out.Put(std::uint16_t{1});
   // The 8 magic bytes and the 2-byte version put the head at offset 10, which layout::Head states
   // as well.
   const std::size_t head = file.size();
   out.Zeros(layout::HeadSize);

   // The legend: its record version and a small pixmap record.
   out.Put(std::uint16_t{1});
   {
      // The pixmap writes its own record to a file object, so it passes through a memory file. Its
      // length shifts all that follows, which is why later offsets are read from file.size().
      gui::Pixmap16 legend(gui::Size(2, 2));
      legend.Fill(0xF800);
      file::ByteArrayFile legendFile;
      legend.Write(legendFile);
      const QByteArray& bytes = legendFile.GetArray();
      out.PutBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
   }

   // Level records, then every level's tiles.
   std::vector<std::size_t> levelOffsets;
   std::vector<std::size_t> tableOffsets;
   for (std::size_t i = 0; i < levels.size(); ++i) {
      const LevelData& data = levels[i];
      const RasterLevel& level = chart.levels[i];
      // Points at the level record's version field, counted from the start of the file.
      levelOffsets.push_back(file.size());
      out.Put(std::uint16_t{1});
      out.Put(data.width);
      out.Put(data.height);
      out.Put(level.tileWidth);
      out.Put(level.tileHeight);
      out.Put(data.across);
      out.Put(data.down);
      out.Put(level.scale);
      out.Zeros(24);
      // The table has four bytes for each tile and stays zero until the tiles are placed in the
      // next loop.
      tableOffsets.push_back(file.size());
      out.Zeros(data.tiles.size() * 4);
   }
   for (std::size_t i = 0; i < levels.size(); ++i) {
      for (std::size_t t = 0; t < levels[i].tiles.size(); ++t) {
         // Has to run before the append, while file.size() is still the place where this tile will
         // begin. The entry of tile 3 lies 12 bytes into its level's table.
         PutAt(file, tableOffsets[i] + 4 * t, static_cast<std::uint32_t>(file.size()));
         out.PutBytes(levels[i].tiles[t]);
      }
   }

   // The head, now that the offsets and the size are known.
   std::vector<std::uint8_t> h;
   // Built apart from the file so that h.size() tells how much of the head is used. The fields
   // take 3060 bytes and the padding adds 260 to reach 3320.
   Bytes hb(h);
   // Room for the checksum, which FixRasterHeadCRC fills in at the end.
   hb.Put(std::uint32_t{0});
   hb.Zeros(64);
   hb.Put(chart.type);
   hb.PutText(chart.author, 32);
   hb.PutText(chart.name, 32);
   hb.Put(chart.version);
   hb.Put(chart.revision);
   hb.Put(chart.created);
   hb.Put(chart.expires);
   // Head, tables and tiles are all in place by now, so this is the final length of the file.
   hb.Put(static_cast<std::uint32_t>(file.size()));
   hb.PutText(chart.sourceName, 64);
   hb.PutText(chart.projection, 2048);
   hb.Zeros(12);
   // The true count comes first, then 20 longitudes and 20 latitudes with 0 in unused slots, so
   // the fields behind them keep their offsets.
   hb.Put(static_cast<std::int32_t>(chart.outline.size()));
   for (std::size_t i = 0; i < 20; ++i)
      hb.Put(i < chart.outline.size() ? chart.outline[i].first : 0.0f);
   for (std::size_t i = 0; i < 20; ++i)
      hb.Put(i < chart.outline.size() ? chart.outline[i].second : 0.0f);
   hb.Put(chart.degree);
   for (const auto* coefficients : {&chart.pixelX, &chart.pixelY, &chart.longitude, &chart.latitude}) {
      for (double c : *coefficients)
         hb.Put(c);
   }
   hb.Put(static_cast<std::uint32_t>(levels.size()));
   for (std::size_t i = 0; i < 32; ++i)
      hb.Put(static_cast<std::uint32_t>(i < levelOffsets.size() ? levelOffsets[i] : 0));
   hb.Zeros(layout::HeadSize - h.size());
   std::copy(h.begin(), h.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
   // Must follow the copy, because it reads the head from the file.
   FixRasterHeadCRC(file);
   return file;
}

void FixRasterHeadCRC(std::vector<std::uint8_t>& file)
{
   if (file.size() < layout::Head + layout::HeadSize)
      return;
   // The checksum's own four bytes are left out, so 3316 bytes from offset 14 are covered.
   const std::uint32_t crc = common::CRC32::Calc(file.data() + layout::Head + 4, layout::HeadSize - 4);
   PutAt(file, layout::Head, crc);
}

namespace {

bool WriteFileBytes(const std::vector<std::uint8_t>& bytes, const std::string& path)
{
   // Returning before the file is opened keeps a refused chart from truncating a file already at
   // the path.
   if (bytes.empty())
      return false;
   std::ofstream out(path, std::ios::binary | std::ios::trunc);
   out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   // Closing first flushes the buffer, so a write that fails at the very end still shows in the
   // stream's state, as a failed open does.
   out.close();
   return static_cast<bool>(out);
}

} // namespace

bool WriteRasterChart(const RasterChart& chart, const std::string& path)
{
   return WriteFileBytes(MakeRasterChart(chart), path);
}

QImage MakeTestImage(int width, int height)
{
   QImage image(width, height, QImage::Format_RGB32);
   for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      // Red runs from 0 to 255 left to right and green from top to bottom, while blue is the low
      // byte of x ^ y. The divisor is at least 1, so a picture one pixel wide or high does not
      // divide by zero.
      for (int x = 0; x < width; ++x)
         line[x] = qRgb((x * 255) / std::max(width - 1, 1), (y * 255) / std::max(height - 1, 1), (x ^ y) & 0xFF);
   }
   QPainter painter(&image);
   painter.setPen(Qt::black);
   for (int x = 0; x < width; x += 64)
      painter.drawLine(x, 0, x, height - 1);
   for (int y = 0; y < height; y += 64)
      painter.drawLine(0, y, width - 1, y);
   return image;
}

void ApproachChartFile::SetQuad(double westLon, double southLat, double eastLon, double northLat)
{
   // Turns longitude and latitude into a point on the unit sphere: 0, 0 gives (1, 0, 0). The
   // picture coordinates u and v are passed through.
   const auto onGlobe = [](double lon, double lat, double u, double v) {
      return ApproachVertex{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat), u, v};
   };
   vertices = {onGlobe(westLon, northLat, 0, 0), onGlobe(westLon, southLat, 0, 1), onGlobe(eastLon, southLat, 1, 1),
               onGlobe(eastLon, northLat, 1, 0)};
   // The corners run north-west, south-west, south-east, north-east. Both triangles share the
   // diagonal from corner 0 to corner 2 and turn the same way.
   indices = {0, 1, 2, 0, 2, 3};
}

ApproachBytes MakeApproachChart(const ApproachChartFile& chart)
{
   ApproachBytes result;

   QByteArray header;
   {
      QDataStream out(&header, QIODevice::WriteOnly);
      // Pins the encoding of dates, strings and numbers, so the bytes do not change with the Qt
      // library in use. The three streams here must agree on it.
      out.setVersion(17);
      out << chart.headerVersion << chart.west << chart.east << chart.south << chart.north << chart.created
          << chart.expires << chart.title << chart.description;
   }

   QByteArray png;
   if (!chart.image.isNull()) {
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      chart.image.save(&buffer, "PNG");
   }
   result.png.assign(png.begin(), png.end());

   QByteArray body;
   {
      QDataStream out(&body, QIODevice::WriteOnly);
      out.setVersion(17);
      out << chart.bodyVersion;
      // A data stream of this version writes an image as a marker and the PNG.
      if (chart.image.isNull()) {
         out << quint32{0};
      } else {
         out << quint32{1};
         // Raw, because streaming the QByteArray would put a length in front of the PNG.
         out.writeRawData(png.constData(), png.size());
      }
      // Each list follows its 32-bit count. A quad takes 4 + 4 * 40 bytes for the vertices and 4 +
      // 6 * 2 for the indices.
      out << static_cast<qint32>(chart.vertices.size());
      for (const ApproachVertex& v : chart.vertices)
         out << v.x << v.y << v.z << v.u << v.v;
      out << static_cast<qint32>(chart.indices.size());
      for (std::int16_t index : chart.indices)
         out << static_cast<qint16>(index);
   }

   QByteArray file;
   {
      QDataStream out(&file, QIODevice::WriteOnly);
      out.setVersion(17);
      out << qint16{-13883};
      out << static_cast<qint32>(
         common::StandardCRC32::Calc(header.constData(), static_cast<std::uint32_t>(header.size())));
      // A QByteArray is streamed as a 32-bit length and its contents, hence the 4. Six bytes are
      // written so far, so the header's contents begin at 10; with 100 bytes of header the body's
      // begin at 118.
      result.headerBlock = static_cast<std::size_t>(file.size()) + 4;
      out << header;
      out << static_cast<qint32>(
         common::StandardCRC32::Calc(body.constData(), static_cast<std::uint32_t>(body.size())));
      result.body = static_cast<std::size_t>(file.size()) + 4;
      out << body;
   }
   result.file.assign(file.begin(), file.end());
   return result;
}

bool WriteApproachChart(const ApproachChartFile& chart, const std::string& path)
{
   // The magic number is written for any chart, so the bytes are not empty here and false means
   // that storing them failed.
   return WriteFileBytes(MakeApproachChart(chart).file, path);
}

} // namespace chartgen

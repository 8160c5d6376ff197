/*
 * Makes small charts with the generator, writes them to a scratch folder and reads them back,
 * comparing head, levels, tiles and georeference with the values that went in. The refusal tests
 * start from a good chart, damage a copy of its bytes at known offsets and look for the expected
 * message in the captured error output. A damaged field behind a CRC needs that CRC recomputed, or
 * the reader stops at the CRC and the intended check is not reached. One test has an independent
 * LZO implementation unpack a tile, so generator and reader cannot merely agree with each other.
 */
#include "foundation/checksum/Crc.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/raster/RasReader.h"
#include "tools/chartgen/ChartGenerator.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Copies the bytes instead of casting the pointer, because file offsets need not be aligned for T.
// Nothing checks the range: offset + sizeof(T) must lie inside the vector. The value is read in
// the byte order of the host.
template <typename T>
T PeekAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
   T v;
   std::memcpy(&v, bytes.data() + offset, sizeof(T));
   return v;
}

// The type of v decides how many bytes are overwritten, which is why callers spell out
// std::uint16_t{2} or std::int32_t{5}; a plain 2 would write four bytes and run into the next
// field. The range is not checked here either.
template <typename T>
void PokeAt(std::vector<std::uint8_t>& bytes, std::size_t offset, T v)
{
   std::memcpy(bytes.data() + offset, &v, sizeof(T));
}

// A 300 x 200 chart over a small area, tiles of 128 x 64, and a half-size
// second level.
chartgen::RasterChart MakeSampleChart()
{
   chartgen::RasterChart chart;
   chart.name = "Sample";
   chart.author = "Tests";
   chart.version = 3;
   chart.revision = 7;
   // 0.03 rad over 300 pixels and 0.02 rad over 200 both make 1e-4 rad per pixel, the scale behind
   // the expected values in the tests.
   chart.SetArea(0.25f, 0.80f, 0.28f, 0.82f, 300, 200);
   const QImage image = chartgen::MakeTestImage(300, 200);
   // 300 x 200 pixels need 3 x 4 tiles of 128 x 64. The last column holds only 44 pixels of
   // picture and the last row only 8, so padding is tested too.
   chart.levels.push_back({image, 128, 64, 1.0});
   chart.levels.push_back({image.scaled(150, 100), 128, 64, 0.5});
   return chart;
}

// The file offset of tile t of level l.
std::uint32_t TileOffset(const std::vector<std::uint8_t>& file, int level, int tile)
{
   // Two steps: the table in the head gives the start of the level, and 50 bytes into the level
   // begins its table of tile offsets. Both tables hold four-byte entries counted from the start
   // of the file.
   const auto levelOffset = PeekAt<std::uint32_t>(file, chartgen::layout::LevelOffsets + 4 * level);
   return PeekAt<std::uint32_t>(file, levelOffset + 50 + 4 * tile);
}

class RasterChartFile : public ::testing::Test
{
protected:
   // Returns the path for Reader::Open. Tests that write more than one chart pass names of their
   // own to keep the default file apart.
   std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "chart.ra")
   {
      const auto path = m_dir.Get() / name;
      scratch::WriteAll(path, bytes);
      return path.string();
   }

   // googletest makes a new fixture object for each test, so tests do not share this folder
   // object.
   scratch::Folder m_dir{"raster"};
};

TEST_F(RasterChartFile, ReadsHeadLevelsAndTilesAsQtPacksThem)
{
   const chartgen::RasterChart chart = MakeSampleChart();
   const auto bytes = chartgen::MakeRasterChart(chart);
   ASSERT_FALSE(bytes.empty());
   raster::read::Reader reader;
   ASSERT_TRUE(reader.Open(Write(bytes)));

   const auto& head = reader.GetHead();
   EXPECT_EQ(head.chartInfo.GetName(), "Sample");
   EXPECT_EQ(head.chartInfo.GetAuthor(), "Tests");
   EXPECT_EQ(head.chartInfo.version, 3);
   EXPECT_EQ(head.chartInfo.revision, 7);
   EXPECT_EQ(head.chartInfo.fileSize, bytes.size());
   EXPECT_EQ(head.outlineCount, 4);
   // The CRC is recomputed from the bytes as written, so it must cover exactly the chart info
   // record at its place in the file.
   EXPECT_EQ(head.chartInfo.GetCRC(),
             common::CRC32::Calc(bytes.data() + chartgen::layout::ChartInfo, raster::ChartInfo::Size));
   const map::BoundingRect box = reader.GetBoundingRect();
   EXPECT_FLOAT_EQ(box.GetLatitudeMin(), 0.80f);
   EXPECT_FLOAT_EQ(box.GetLatitudeMax(), 0.82f);

   ASSERT_EQ(reader.GetLevels().size(), 2u);
   const raster::read::Level& base = *reader.GetLevels()[0];
   EXPECT_EQ(base.GetHead().width, 300);
   EXPECT_EQ(base.GetHead().tilesAcross, 3);
   EXPECT_EQ(base.GetHead().tilesDown, 4);
   // 0.02 rad over 200 pixels.
   EXPECT_NEAR(base.GetMetersPerPixel(), 0.0001f * 6371000.0f, 0.5f);
   float lon = 0;
   float lat = 0;
   // Pixel rows count downwards: (300, 200) is the far corner, with the highest longitude and the
   // lowest latitude.
   base.Transform(gui::Point(300, 200), lon, lat);
   EXPECT_NEAR(lon, 0.28f, 1e-6f);
   EXPECT_NEAR(lat, 0.80f, 1e-6f);
   // (0.265 - 0.25) / 1e-4 = 150 pixels across and (0.82 - 0.81) / 1e-4 = 100 down.
   EXPECT_EQ(base.Transform(0.265f, 0.81f), gui::Point(150, 100));
   // The half-size level: the same coordinate at half the pixels.
   const raster::read::Level& half = *reader.GetLevels()[1];
   EXPECT_EQ(half.Transform(0.265f, 0.81f), gui::Point(75, 50));
   half.Transform(gui::Point(150, 100), lon, lat);
   EXPECT_NEAR(lon, 0.28f, 1e-6f);
   EXPECT_NEAR(lat, 0.80f, 1e-6f);

   // Every pixel as Qt's RGB16 conversion packs the picture; 0 beyond it.
   const QImage packed = chart.levels[0].image.convertToFormat(QImage::Format_RGB16);
   // Takes the compressed bytes of a tile. The pixels are 128 * 64 * 2 = 16384 bytes; three bytes
   // per pixel leave room for data that grow when compressed.
   std::vector<std::uint8_t> scratchBuffer(128 * 64 * 3);
   raster::read::Tile tile;
   // Tiles are numbered row by row, and right and bottom are inclusive. Index 4 is column 1, row
   // 1, so its rect is (128, 64, 255, 127).
   for (int index = 0; index < 12; ++index) {
      ASSERT_TRUE(base.LoadTile(tile, index, scratchBuffer)) << index;
      EXPECT_EQ(tile.rect,
                gui::Rect(128 * (index % 3), 64 * (index / 3), 128 * (index % 3) + 127, 64 * (index / 3) + 63));
      for (int y = 0; y < 64; ++y) {
         for (int x = 0; x < 128; ++x) {
            const int px = tile.rect.left + x;
            const int py = tile.rect.top + y;
            const std::uint16_t expected = px < 300 && py < 200
                                            ? reinterpret_cast<const std::uint16_t*>(packed.constScanLine(py))[px]
                                            : 0;
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 8192 of them for
            // one tile.
            ASSERT_EQ(tile.pixels[static_cast<std::size_t>(y) * 128 + x], expected) << px << "," << py;
         }
      }
   }
   // The 12 tiles have indices 0 to 11, so 12 and -1 are the nearest ones outside.
   EXPECT_FALSE(base.LoadTile(tile, 12, scratchBuffer));
   EXPECT_FALSE(base.LoadTile(tile, -1, scratchBuffer));
}

TEST_F(RasterChartFile, TileBytesAreStandardLzo)
{
   // Importing the module with the same interpreter shows whether the peer can run at all, so its
   // absence skips the test instead of failing it.
   if (!peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {}).has_value())
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   const auto bytes = chartgen::MakeRasterChart(MakeSampleChart());
   // Tile 4 covers pixels 128-255 by 64-127, wholly inside the picture, so no padding is in it.
   const std::uint32_t at = TileOffset(bytes, 0, 4);
   // A tile record holds the uncompressed size, the compressed size at + 4 and the data from + 8.
   // The raw stream has no length header, so Python is told so with False and given the size of
   // 16384 bytes.
   const auto c = PeekAt<std::uint32_t>(bytes, at + 4);
   const QByteArray compressed(reinterpret_cast<const char*>(bytes.data() + at + 8), static_cast<int>(c));
   const auto peerPixels = peer::Run(
      "/usr/bin/python3",
      {"-c", "import sys, lzo; sys.stdout.buffer.write(lzo.decompress(sys.stdin.buffer.read(), False, 16384))"},
      compressed);
   ASSERT_TRUE(peerPixels.has_value());
   raster::read::Reader reader;
   ASSERT_TRUE(reader.Open(Write(bytes)));
   std::vector<std::uint8_t> scratchBuffer(128 * 64 * 3);
   raster::read::Tile tile;
   ASSERT_TRUE(reader.GetLevels()[0]->LoadTile(tile, 4, scratchBuffer));
   // The size is asserted first because memcmp below reads that many bytes from both sides.
   ASSERT_EQ(peerPixels->size(), 128 * 64 * 2);
   EXPECT_EQ(std::memcmp(peerPixels->constData(), tile.pixels.data(), peerPixels->size()), 0);
}

// One way to damage a good file. The function changes the bytes in place and may also change their
// number; the message is a part of the expected error text, not the whole of it.
struct BrokenCase
{
   const char* name;
   std::function<void(std::vector<std::uint8_t>&)> damage;
   const char* message;
};

TEST_F(RasterChartFile, RefusesBrokenFilesWithAMessage)
{
   using namespace chartgen::layout;
   // Writes a field of the head and then recomputes the head CRC, so the reader gets past the CRC
   // to the check of the field itself.
   const auto headField = [](std::uint32_t offset, auto value) {
      return [offset, value](std::vector<std::uint8_t>& f) {
         PokeAt(f, offset, value);
         chartgen::FixRasterHeadCRC(f);
      };
   };
   // Writes a field of level 0, found through the first entry of the offset table. No CRC is
   // repaired: the expected messages come from reading the level, not from the head verification.
   const auto levelField = [](std::uint32_t offset, auto value) {
      return [offset, value](std::vector<std::uint8_t>& f) {
         PokeAt(f, PeekAt<std::uint32_t>(f, LevelOffsets) + offset, value);
      };
   };
   // Cases that change the head through f[...] leave the CRC stale on purpose, since the CRC is
   // what they test. Tiles across is set to 4 where a width of 300 pixels in tiles of 128 gives 3.
   const std::vector<BrokenCase> cases = {
      {"magic", [](auto& f) { f[3] = 'Z'; }, "Invalid magic."},
      {"record version", [](auto& f) { PokeAt(f, 8, std::uint16_t{2}); }, "Raster: Invalid version 2 > 1."},
      {"head crc", [](auto& f) { f[Head] ^= 1; }, "Raster head verification failed."},
      {"head byte", [](auto& f) { f[Head + 300] ^= 1; }, "Raster head verification failed."},
      {"one byte more", [](auto& f) { f.push_back(0); }, "Invalid file size"},
      {"one byte less", [](auto& f) { f.pop_back(); }, "Invalid file size"},
      {"outline of 21 points", headField(OutlineCount, std::int32_t{21}), "Invalid outline point count 21."},
      {"33 levels", headField(LevelCount, std::uint32_t{33}), "Invalid level count 33."},
      {"no levels", headField(LevelCount, std::uint32_t{0}), "Invalid level count 0."},
      {"degree 5", headField(Degree, std::int32_t{5}), "Invalid polynomial degree 5."},
      {"level beyond the file", headField(LevelOffsets + 4, std::uint32_t{0x7FFFFFFF}),
       "Invalid seek value for level 1."},
      {"tiles across", levelField(14, std::int16_t{4}), "Failed to read level 0"},
      {"level version", levelField(0, std::uint16_t{2}), "RRLevel: Invalid version 2 > 1."},
      {"tile scale 0", levelField(18, 0.0), "Failed to read level 0"},
      {"tile beyond the file", levelField(50, std::uint32_t{0x7FFFFFFF}), "Failed to read level 0"},
   };
   const auto good = chartgen::MakeRasterChart(MakeSampleChart());
   for (const BrokenCase& c : cases) {
      // A new copy for each case, so damage does not add up.
      auto bytes = good;
      c.damage(bytes);
      const std::string path = Write(bytes, "broken.ra");
      raster::read::Reader reader;
      // The capture must start before Open, which is where the message is written.
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(reader.Open(path)) << c.name;
      const std::string err = capture.Err();
      EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
   }
}

TEST_F(RasterChartFile, RefusesBrokenTilesWithoutReadingPastTheirBuffers)
{
   const auto good = chartgen::MakeRasterChart(MakeSampleChart());
   // Offset of the record of tile 0, which every lambda below works on. Tile 1 stays intact for
   // the check at the end of the loop.
   const std::uint32_t at = TileOffset(good, 0, 0);
   const auto compressed = PeekAt<std::uint32_t>(good, at + 4);
   struct TileCase
   {
      const char* name;
      std::function<void(std::vector<std::uint8_t>&)> damage;
      // Size of the buffer handed to LoadTile; 0 stands for one larger than the damaged file.
      std::size_t scratchBytes;
      const char* message;
   };
   // Recomputes the CRC that follows the compressed data directly, at + 8 + c. The compressed size
   // is read again from the file, so it must still be the right one when this is called.
   const auto fixCrc = [at](std::vector<std::uint8_t>& f) {
      const auto c = PeekAt<std::uint32_t>(f, at + 4);
      PokeAt(f, at + 8 + c, common::CRC32::Calc(f.data() + at + 8, static_cast<std::int32_t>(c)));
   };
   // The cases reach successive stages: sizes, buffer, reading, CRC, decompression. A buffer of
   // compressed - 1 bytes is short by just one. For data beyond the file the compressed size is
   // the whole file size and the buffer is 16 bytes larger, so the buffer check passes and the
   // read itself runs out. The last case overwrites the first eight data bytes and repairs the
   // CRC, which leaves only the decompressor to refuse them.
   const std::vector<TileCase> cases = {
      {"uncompressed size", [&](auto& f) { PokeAt(f, at, std::uint32_t{100}); }, 128 * 64 * 3, "Invalid tile size."},
      {"compressed size above the buffer", [&](auto& f) { PokeAt(f, at + 4, std::uint32_t{0x40000000}); }, 128 * 64 * 3,
       "exceed the buffer"},
      {"buffer smaller than the data", [](auto&) {}, compressed - 1, "exceed the buffer"},
      {"compressed size beyond the file", [&](auto& f) { PokeAt(f, at + 4, static_cast<std::uint32_t>(f.size())); }, 0,
       "Failed to read a tile data."},
      {"data byte", [&](auto& f) { f[at + 20] ^= 0x55; }, 128 * 64 * 3, "CRC signature failed for tile data."},
      {"data that pass the crc",
       [&](auto& f) {
          for (std::uint32_t i = 0; i < 8; ++i)
             f[at + 8 + i] = 0xFF;
          fixCrc(f);
       },
       128 * 64 * 3, "decompress"},
   };
   for (const TileCase& c : cases) {
      auto bytes = good;
      c.damage(bytes);
      raster::read::Reader reader;
      // The chart must still open: damage inside a tile is reported only when that tile is loaded.
      ASSERT_TRUE(reader.Open(Write(bytes, "tiles.ra"))) << c.name;
      // 0: a buffer larger than the whole file.
      std::vector<std::uint8_t> scratchBuffer(c.scratchBytes == 0 ? bytes.size() + 16 : c.scratchBytes);
      raster::read::Tile tile;
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(reader.GetLevels()[0]->LoadTile(tile, 0, scratchBuffer)) << c.name;
      const std::string err = capture.Err();
      EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
      // The next tile still reads.
      EXPECT_TRUE(reader.GetLevels()[0]->LoadTile(tile, 1, scratchBuffer)) << c.name;
   }
}

TEST_F(RasterChartFile, ChartWithoutOutlineGetsTheEdgesOfItsFirstLevel)
{
   chartgen::RasterChart chart = MakeSampleChart();
   // The last argument leaves out the outline, so the six points expected below come from the
   // reader.
   chart.SetArea(0.25f, 0.80f, 0.28f, 0.82f, 300, 200, false);
   raster::read::Reader reader;
   ASSERT_TRUE(reader.Open(Write(chartgen::MakeRasterChart(chart))));
   const auto& head = reader.GetHead();
   // Asserted because the loop below indexes six points.
   ASSERT_EQ(head.outlineCount, 6);
   // From the top left corner down the left edge, along the bottom, up the right edge and back
   // along the top. The bottom and top edges also get their midpoint, (0.25 + 0.28) / 2 = 0.265,
   // and the first point is not repeated.
   const float expected[6][2] = {{0.25f, 0.82f}, {0.25f, 0.80f}, {0.265f, 0.80f},
                                 {0.28f, 0.80f}, {0.28f, 0.82f}, {0.265f, 0.82f}};
   for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(head.outlineLongitude[i], expected[i][0], 1e-6f) << i;
      EXPECT_NEAR(head.outlineLatitude[i], expected[i][1], 1e-6f) << i;
   }

   // A negative count: the chart opens without outline points, so with an
   // empty extent, and gets no outline of its own either.
   auto bytes = chartgen::MakeRasterChart(MakeSampleChart());
   PokeAt(bytes, chartgen::layout::OutlineCount, std::int32_t{-1});
   // Without this the changed count would fail the head verification and Open would refuse the
   // file.
   chartgen::FixRasterHeadCRC(bytes);
   raster::read::Reader negative;
   ASSERT_TRUE(negative.Open(Write(bytes, "negative.ra")));
   EXPECT_EQ(negative.GetHead().outlineCount, -1);
   EXPECT_TRUE(negative.GetBoundingRect().IsEmpty());
}

TEST_F(RasterChartFile, GetTilesAndRoundingAtTheEdges)
{
   chartgen::RasterChart chart = MakeSampleChart();
   // Pixels equal to the coordinates, to see the rounding.
   chart.pixelX = {0, 1, 0};
   // The terms are the constant, longitude and latitude, so x becomes the longitude and y the
   // latitude.
   chart.pixelY = {0, 0, 1};
   raster::read::Reader reader;
   ASSERT_TRUE(reader.Open(Write(chartgen::MakeRasterChart(chart))));
   const raster::read::Level& level = *reader.GetLevels()[0];
   // Halves round up, towards positive infinity: -2.5 gives -2 and 2.5 gives 3. std::round would
   // give -3 for the first.
   EXPECT_EQ(level.Transform(-2.5f, 2.5f), gui::Point(-2, 3));
   EXPECT_EQ(level.Transform(-2.6f, 2.4f), gui::Point(-3, 2));

   // 3 x 4 tiles of 128 x 64: a rect from left of and above the level to
   // column 1, row 1 lists the tiles of columns 0-1, rows 0-1, last first.
   std::vector<std::uint32_t> list;
   EXPECT_EQ(level.GetTiles(gui::Rect(-200, -100, 130, 70), list), gui::Rect(-128, -64, 255, 127));
   EXPECT_EQ(list, (std::vector<std::uint32_t>{4, 3, 1, 0}));
   list.clear();
   // The returned rect keeps to the tile grid but not to the level: 1000 falls in column 7 and row
   // 15, which both end at 1023. The list holds only tiles that exist, here columns 1-2 of rows
   // 2-3, so 2 * 3 + 1 = 7 is the lowest index.
   EXPECT_EQ(level.GetTiles(gui::Rect(250, 150, 1000, 1000), list), gui::Rect(128, 128, 1023, 1023));
   EXPECT_EQ(list, (std::vector<std::uint32_t>{11, 10, 8, 7}));
}

TEST(RasterChartTransform, LevelScaleDividesEachTermByItsDegree)
{
   // A quadratic georeference: the level at scale 0.5 must give the same
   // coordinate at half the pixel as the base level at the full pixel.
   scratch::Folder dir("raster-poly");
   chartgen::RasterChart chart = MakeSampleChart();
   // Degree 2 takes six coefficients, in the order 1, u, v, u * v, u * u, v * v.
   chart.degree = 2;
   chart.longitude = {0.25, 1e-4, 2e-6, 3e-9, 4e-9, -5e-9};
   chart.latitude = {0.82, -1e-6, -1e-4, 2e-9, -3e-9, 1e-9};
   const auto path = (dir.Get() / "poly.ra").string();
   ASSERT_TRUE(chartgen::WriteRasterChart(chart, path));
   raster::read::Reader reader;
   ASSERT_TRUE(reader.Open(path));
   float lonBase = 0, latBase = 0, lonHalf = 0, latHalf = 0;
   reader.GetLevels()[0]->Transform(gui::Point(200, 120), lonBase, latBase);
   // At scale 0.5 a linear coefficient is divided by 0.5 and a quadratic one by 0.25. So 1e-4
   // becomes 2e-4, and 2e-4 * 100 = 1e-4 * 200; 4e-9 becomes 1.6e-8, and 1.6e-8 * 100 * 100 = 4e-9
   // * 200 * 200.
   reader.GetLevels()[1]->Transform(gui::Point(100, 60), lonHalf, latHalf);
   const double u = 200, v = 120;
   // The sum is 0.2704. Each quadratic term is at least 7.2e-5, far above the tolerance of 1e-6.
   EXPECT_NEAR(lonBase, 0.25 + 1e-4 * u + 2e-6 * v + 3e-9 * u * v + 4e-9 * u * u - 5e-9 * v * v, 1e-6);
   EXPECT_NEAR(lonHalf, lonBase, 1e-6f);
   EXPECT_NEAR(latHalf, latBase, 1e-6f);
}

} // namespace

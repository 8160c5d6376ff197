// Elevation tiles, existence tables, cube-map sides and tile windows, on
// files written by the terrain generator and by python3-lzo.

#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/ElevationArea.h"
#include "mapdata/elevation/ElevationTile.h"
#include "mapdata/elevation/TileExistance.h"
#include "tools/terraingen/TerrainGenerator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

// A map root of the test's own, set as the tile trees' base for its life.
class ElevationFiles : public testing::Test
{
protected:
   void SetUp() override { qxz::Id::s_ssPath = m_root.Path(); }
   void TearDown() override { qxz::Id::s_ssPath.clear(); }

   std::filesystem::path Root() const { return m_root.Get(); }
   std::filesystem::path TilePath(const qxz::Id& id) const
   {
      return id.GetTileFileName(qxz::TileType::Elevation, true);
   }
   // A tile whose samples all hold the code.
   void WriteFlatTile(const qxz::Id& id, std::uint16_t code)
   {
      ASSERT_TRUE(terraingen::WriteTile(Root(), id, std::vector<std::uint16_t>(qez::TileSampleCount, code)));
   }

private:
   scratch::Folder m_root{"elevation-files"};
};

TEST(ElevationSample, DecodingAndNoData)
{
   struct Case
   {
      qez::EleShade sample;
      bool data;
      float metres;
   };
   for (const Case& c : {
           Case{0xF000, false, 0.0f}, // the grids' "no data", code 0
           Case{0x0000, false, 0.0f},
           Case{0x5000 | 1, true, -497.5f},
           Case{200, true, 0.0f},
           Case{0xC000 | 320, true, 300.0f},
           Case{4095, true, 9737.5f},
        }) {
      EXPECT_EQ(qez::HasData(c.sample), c.data) << std::hex << c.sample;
      EXPECT_FLOAT_EQ(qez::DecodeElevation(c.sample), c.metres) << std::hex << c.sample;
      EXPECT_EQ(qez::FindElevation(c.sample).has_value(), c.data) << std::hex << c.sample;
   }
   EXPECT_EQ(qez::EncodeElevation(300.0f, 12), 0xC000 | 320);
   EXPECT_EQ(qez::EncodeElevation(-900.0f, 0), 1); // never "no data"
   EXPECT_EQ(qez::EncodeElevation(20000.0f, 20), 0xF000 | 4095);
}

// The tile layout: magic "qezTile\0", CRC-32 of the compressed bytes
// (initial register 0x0FFFFFFF, no final inversion: zlib's crc32 seeded
// with its complement), uncompressed size, compressed size, LZO1X-1.
constexpr const char* PyTileReader = R"(
import sys, struct, lzo, zlib
b = sys.stdin.buffer.read()
assert b[:8] == b'qezTile\0'
crc, u, z = struct.unpack('<III', b[8:20])
assert u == 524288 and len(b) == 20 + z
assert crc == (~zlib.crc32(b[20:], 0xF0000000)) & 0xFFFFFFFF
d = lzo.decompress(b[20:], False, u)
s = struct.unpack('<262144H', d)
print(s[0], s[511], s[512 * 300 + 7], s[262143], sum(s) % 1000003)
)";

constexpr const char* PyTileWriter = R"(
import sys, struct, lzo, zlib
s = [(0x3000 | (200 + (i % 512) + (i // 512))) & 0xFFFF for i in range(262144)]
d = struct.pack('<262144H', *s)
c = lzo.compress(d, 1, False)
crc = (~zlib.crc32(c, 0xF0000000)) & 0xFFFFFFFF
sys.stdout.buffer.write(b'qezTile\0' + struct.pack('<III', crc, len(d), len(c)) + c)
)";

TEST_F(ElevationFiles, TilesMatchPythonLzoBothWays)
{
   if (!peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {})) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   const qxz::Id id(8, 276, 193);
   const std::vector<std::uint16_t> samples = terraingen::MakeTileSamples(id, terraingen::UnitSimRelief);
   ASSERT_TRUE(terraingen::WriteTile(Root(), id, samples));
   const std::vector<std::uint8_t> bytes = scratch::ReadAll(TilePath(id));
   const auto read = peer::Run("/usr/bin/python3", {"-c", PyTileReader},
                               QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
   ASSERT_TRUE(read.has_value());
   std::uint64_t sum = 0;
   for (std::uint16_t s : samples) {
      sum += s;
   }
   EXPECT_EQ(read->trimmed().toStdString(), fmt::format("{} {} {} {} {}", samples[0], samples[511],
                                                        samples[512 * 300 + 7], samples[262143], sum % 1000003));

   qez::Tile tile;
   ASSERT_TRUE(tile.Load(id));
   EXPECT_EQ(tile.GetId(), id);
   EXPECT_TRUE(std::equal(samples.begin(), samples.end(), tile.GetSamples().begin()));

   // A tile python3-lzo wrote reads in our reader, sample by sample.
   const auto written = peer::Run("/usr/bin/python3", {"-c", PyTileWriter}, {});
   ASSERT_TRUE(written.has_value());
   const std::filesystem::path peerTile = Root() / "peer.qez";
   scratch::WriteAll(peerTile, std::vector<std::uint8_t>(written->begin(), written->end()));
   qez::Tile other;
   ASSERT_TRUE(other.Load(peerTile.string()));
   EXPECT_EQ(other.GetSample(0, 0), 0x3000 | 200);
   EXPECT_EQ(other.GetSample(511, 0), 0x3000 | 711);
   EXPECT_EQ(other.GetSample(7, 300), 0x3000 | 507);
}

TEST_F(ElevationFiles, BrokenTileFilesFailAndKeepTheSamples)
{
   const qxz::Id id(6, 10, 20);
   WriteFlatTile(id, 0x1000 | 500);
   const std::vector<std::uint8_t> good = scratch::ReadAll(TilePath(id));
   ASSERT_GT(good.size(), 20u);
   qez::Tile tile;
   ASSERT_TRUE(tile.Load(id));

   struct Case
   {
      const char* what;
      std::vector<std::uint8_t> bytes;
   };
   std::vector<Case> cases;
   cases.push_back({"short", std::vector<std::uint8_t>(good.begin(), good.end() - 3)});
   cases.push_back({"magic", good});
   cases.back().bytes[0] = 'Q';
   cases.push_back({"crc", good});
   cases.back().bytes[8] ^= 1;
   cases.push_back({"size", good});
   cases.back().bytes[12] ^= 2;
   cases.push_back({"compressed size", good});
   cases.back().bytes[16] = 0xFF;
   cases.push_back({"empty", {}});
   for (const Case& c : cases) {
      const std::filesystem::path path = Root() / "broken.qez";
      scratch::WriteAll(path, c.bytes);
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(tile.Load(path.string())) << c.what;
      EXPECT_NE(capture.Err(), "") << c.what;
      EXPECT_EQ(tile.GetSample(100, 100), 0x1000 | 500) << c.what;
   }
   EXPECT_FALSE(tile.Load(qxz::Id(6, 11, 20))); // no file
}

TEST_F(ElevationFiles, ExistenceTablesReadAndRejectBrokenFiles)
{
   const std::set<qxz::Id> level2 = {qxz::Id(2, 0, 0), qxz::Id(2, 7, 3), qxz::Id(2, 5, 1)};
   for (std::uint32_t level = 0; level <= 3; ++level) {
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), level, level == 2 ? level2 : std::set<qxz::Id>{}));
   }
   qez::TileExistance existance(3);
   EXPECT_EQ(existance.GetFilePath(2), Root().string() + "/Qez/L02/ValidTiles.bin");
   ASSERT_TRUE(existance.Load());
   for (std::uint32_t x = 0; x < 8; ++x) {
      for (std::uint32_t y = 0; y < 4; ++y) {
         EXPECT_EQ(existance.IsGlobal(qxz::Id(2, x, y)), level2.count(qxz::Id(2, x, y)) == 1) << x << "," << y;
      }
   }
   // Out of the level or above the tables: exists nowhere.
   EXPECT_FALSE(existance.IsGlobal(qxz::Id(2, 8, 0)));
   EXPECT_FALSE(existance.IsGlobal(qxz::Id(5, 0, 0)));
   EXPECT_FALSE(existance.IsGlobal(qxz::Id()));

   // The table writes the generator's bytes back.
   file::MemoryFile written(64);
   ASSERT_TRUE(written.Open(0u));
   qez::TileExistanceTable table(2);
   for (const qxz::Id& id : level2) {
      table.SetExistGlobal(id, true);
   }
   ASSERT_TRUE(table.Write(written));
   const std::vector<std::uint8_t> generated = scratch::ReadAll(existance.GetFilePath(2));
   ASSERT_EQ(written.GetPos(), generated.size());
   EXPECT_EQ(std::memcmp(written.GetData(), generated.data(), generated.size()), 0);

   // A count other than the level's, a short file, a bit past the count: the
   // level fails with a message and stays empty; the others load.
   const auto words = [](std::initializer_list<std::uint32_t> w) {
      std::vector<std::uint8_t> bytes;
      for (std::uint32_t v : w) {
         for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
         }
      }
      return bytes;
   };
   struct Case
   {
      const char* what;
      std::uint32_t level;
      std::vector<std::uint8_t> bytes;
   };
   for (const Case& c : {
           Case{"count", 2, words({64, 1, 0})},
           Case{"huge count", 2, words({0xFFFFFFFFu, 1})},
           Case{"short", 2, words({32})},
           Case{"no count", 2, {1, 0}},
           Case{"bit past the count", 0, words({2, 0x21})},
           Case{"bit past the count", 1, words({8, 0x101})},
        }) {
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), 2, level2));
      scratch::WriteAll(existance.GetFilePath(c.level), c.bytes);
      qez::TileExistance broken(3);
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(broken.Load()) << c.what;
      EXPECT_NE(capture.Err().find("ValidTiles.bin of level " + std::to_string(c.level)), std::string::npos)
         << c.what << ": " << capture.Err();
      EXPECT_EQ(broken.IsGlobal(qxz::Id(2, 7, 3)), c.level != 2) << c.what;
      EXPECT_FALSE(broken.IsGlobal(qxz::Id(c.level, 0, 0))) << c.what;
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), c.level, {}));
   }

   // A missing file leaves its level empty; the other levels still load.
   std::filesystem::remove(existance.GetFilePath(1));
   qez::TileExistance partial(3);
   testsupport::CaptureOutput capture;
   EXPECT_FALSE(partial.Load());
   EXPECT_NE(capture.Err().find("Failed to open TileExistance file for level 1."), std::string::npos);
   EXPECT_TRUE(partial.IsGlobal(qxz::Id(2, 5, 1)));
}

// The tables are read again when the maps change: a level whose file is gone
// or refused then is empty, as it is at start, not left with its old tiles.
TEST_F(ElevationFiles, ReadAgainALevelWhoseFileIsGoneOrBrokenIsEmpty)
{
   const qxz::Id tile(2, 7, 3);
   for (const bool remove : {true, false}) {
      for (std::uint32_t level = 0; level <= 3; ++level) {
         ASSERT_TRUE(terraingen::WriteValidTiles(Root(), level, {qxz::Id(level, 0, 0), qxz::Id(level, 1, 0)}));
      }
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), 2, {tile}));
      qez::TileExistance existance(3);
      ASSERT_TRUE(existance.Load());
      ASSERT_TRUE(existance.IsGlobal(tile));
      if (remove) {
         std::filesystem::remove(existance.GetFilePath(2));
      } else {
         scratch::WriteAll(existance.GetFilePath(2), {1, 0});
      }
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(existance.Load());
      EXPECT_FALSE(existance.IsGlobal(tile)) << (remove ? "gone" : "broken");
      EXPECT_TRUE(existance.IsGlobal(qxz::Id(3, 1, 0))) << "the other levels load";
   }
}

TEST_F(ElevationFiles, LocalPresenceIsTestedOnceAndParentsAreFound)
{
   const qxz::Id tile(6, 40, 20);
   std::set<qxz::Id> exists[7];
   exists[6] = {tile, qxz::Id(6, 41, 20)};
   exists[5] = {tile.GetParentId()};
   exists[4] = {qxz::Id(4, 10, 5)};
   exists[3] = {qxz::Id(3, 5, 2)};
   exists[2] = {qxz::Id(2, 2, 1)};
   for (std::uint32_t level = 0; level <= 6; ++level) {
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), level, exists[level]));
   }
   WriteFlatTile(qxz::Id(3, 5, 2), 300);
   WriteFlatTile(qxz::Id(2, 2, 1), 300);
   qez::TileExistance existance(6);
   ASSERT_TRUE(existance.Load());

   bool e = false, v = false, l = false;
   existance.Test(tile, e, v, l);
   EXPECT_TRUE(e);
   EXPECT_FALSE(v);
   EXPECT_FALSE(existance.VerifyLocal(tile));
   existance.Test(tile, e, v, l);
   EXPECT_TRUE(v);
   EXPECT_FALSE(l);
   // Looked for once: a file that appears later is not seen until the next
   // read of the tables.
   WriteFlatTile(tile, 300);
   EXPECT_FALSE(existance.VerifyLocal(tile));
   // A file present whose tile does not exist is never taken.
   WriteFlatTile(qxz::Id(6, 42, 20), 300);
   EXPECT_FALSE(existance.VerifyLocal(qxz::Id(6, 42, 20)));

   // Parents down to level 3 (the level-4 parent exists but has no file).
   EXPECT_EQ(existance.FindLocalSubId(qxz::Id(6, 41, 20)), qxz::Id(3, 5, 2));
   EXPECT_EQ(existance.FindLocalSubId(qxz::Id(6, 43, 20)), qxz::Id()); // does not exist
   EXPECT_EQ(existance.FindLocalSubId(qxz::Id(2, 2, 1)), qxz::Id());   // below level 3
   ASSERT_TRUE(existance.Load());
   EXPECT_EQ(existance.FindLocalSubId(tile), tile);
}

TEST_F(ElevationFiles, WindowsReadTilesOrParentsDownToLevelFive)
{
   // Level 7 window around 10 E 45 N: tiles of columns 151..154.
   qez::TileArea4x4 window;
   window.Set(qxz::Level(7), {10 * map::DegToRad, 45 * map::DegToRad});
   ASSERT_EQ(window.GetRowCount(), 4);
   const std::int32_t c0 = window.GetFirstColumn();
   const std::int32_t r0 = window.GetFirstRow();
   const auto at = [&](int i, int j) {
      return qxz::Id(7, static_cast<std::uint32_t>(c0 + i), static_cast<std::uint32_t>(r0 + j));
   };
   std::set<qxz::Id> exists[8];
   const qxz::Id own = at(1, 1);         // present itself
   const qxz::Id viaParent = at(2, 1);   // only its level-5 parent is present
   const qxz::Id missing = at(1, 2);     // exists, nothing present down to 5
   const qxz::Id notExisting = at(2, 2); // file present, exists bit clear
   exists[7] = {own, viaParent, missing};
   const qxz::Id parent5(5, viaParent.GetX() >> 2, viaParent.GetY() >> 2);
   const qxz::Id parent4(4, missing.GetX() >> 3, missing.GetY() >> 3);
   exists[5] = {parent5};
   exists[4] = {parent4};
   for (std::uint32_t level = 0; level <= 7; ++level) {
      ASSERT_TRUE(terraingen::WriteValidTiles(Root(), level, exists[level]));
   }
   WriteFlatTile(own, 400);
   WriteFlatTile(notExisting, 400);
   WriteFlatTile(parent5, 400);
   WriteFlatTile(parent4, 400);
   qez::TileExistance existance(7);
   ASSERT_TRUE(existance.Load());

   EXPECT_EQ(window.GenerateIds(existance), 7u);
   ASSERT_EQ(window.GetWindowIds().size(), 16u);
   ASSERT_EQ(window.GetReadIds().size(), 16u);
   for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(window.GetWindowIds()[i], at(i % 4, i / 4)) << i;
   }
   EXPECT_EQ(window.GetReadIds()[5], own);
   EXPECT_EQ(window.GetReadIds()[6], parent5);
   EXPECT_EQ(window.GetReadIds()[9], qxz::Id());
   EXPECT_EQ(window.GetReadIds()[10], qxz::Id());
   EXPECT_EQ(window.GetReadIds()[0], qxz::Id());

   // Only parents: the level they come from.
   std::filesystem::remove(TilePath(own));
   ASSERT_TRUE(existance.Load());
   EXPECT_EQ(window.GenerateIds(existance), 5u);
   // Nothing at all: the window's own level.
   std::filesystem::remove(TilePath(parent5));
   ASSERT_TRUE(existance.Load());
   EXPECT_EQ(window.GenerateIds(existance), 7u);
   EXPECT_EQ(std::count(window.GetReadIds().begin(), window.GetReadIds().end(), qxz::Id()), 16);

   // A window at level 5 or below never uses parents.
   qez::TileArea4x4 coarse;
   coarse.Set(qxz::Level(5), {10 * map::DegToRad, 45 * map::DegToRad});
   coarse.GenerateIds(existance);
   EXPECT_EQ(std::count(coarse.GetReadIds().begin(), coarse.GetReadIds().end(), qxz::Id()), 16);

   // At the antimeridian the columns wrap: T - 2, T - 1, 0, 1.
   qez::TileArea4x4 wrapped;
   wrapped.Set(qxz::Level(7), {map::Pi - 0.001f, 0.2f});
   wrapped.GenerateIds(existance);
   EXPECT_EQ(wrapped.GetWindowIds()[0].GetX(), 254u);
   EXPECT_EQ(wrapped.GetWindowIds()[1].GetX(), 255u);
   EXPECT_EQ(wrapped.GetWindowIds()[2].GetX(), 0u);
   EXPECT_EQ(wrapped.GetWindowIds()[3].GetX(), 1u);
}

TEST_F(ElevationFiles, CubeMapSidesLoadWhole)
{
   constexpr std::int32_t n = 32;
   ASSERT_TRUE(
      terraingen::WriteCubeSide(Root(), 3, n, terraingen::MakeCubeSideSamples(3, n, terraingen::UnitSimRelief)));
   EXPECT_EQ(qez::CubemapSide::GetFilePath(3), Root().string() + "/Qez/World/YMinus.qez");
   qez::CubemapSide side(n);
   ASSERT_TRUE(side.Load(qez::CubemapSide::GetFilePath(3)));
   EXPECT_EQ(side.GetSamples().size(), static_cast<std::size_t>(n * n));
   EXPECT_TRUE(qez::HasData(side.GetSamples()[n * n / 2]));
   EXPECT_FALSE(side.Save(qez::CubemapSide::GetFilePath(3)));
   // A side of another size does not load, and keeps its zeros.
   qez::CubemapSide other(n * 2);
   testsupport::CaptureOutput capture;
   EXPECT_FALSE(other.Load(qez::CubemapSide::GetFilePath(3)));
   EXPECT_EQ(std::count(other.GetSamples().begin(), other.GetSamples().end(), 0), n * n * 4);
   EXPECT_FALSE(side.Load(qez::CubemapSide::GetFilePath(0)));
}

} // namespace

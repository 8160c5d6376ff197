// Vector tiles and airfield drawings read from files the generator wrote,
// their caches (least recently used, missing files, the byte bound) and the
// window's ids with the fall-back to coarser levels.

#include "foundation/log/Log.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/Occurrences.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/vector/AirfieldCache.h"
#include "mapdata/vector/TileArea4x4.h"
#include "mapdata/vector/TileCache.h"
#include "tools/vecgen/VectorGenerator.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

namespace vectorcachetest {
namespace {

// One line of n points: content of 36 + 8 n bytes.
vecgen::Content LineOf(std::uint32_t n, std::int16_t type = 1)
{
   vecgen::Content c;
   std::vector<map::Coordinate2D> line;
   line.reserve(n);
   for (std::uint32_t i = 0; i < n; ++i) {
      // The two moduli share no factor, so the pairs repeat only after 9973 * 7919 points, while
      // both coordinates stay below 0.01 rad.
      line.emplace_back(1e-6f * static_cast<float>(i % 9973), 1e-6f * static_cast<float>(i % 7919));
   }
   c.lineSets.push_back({type, 0, {std::move(line)}});
   return c;
}

// Gives each test a scratch folder of its own, with tiles below the root and airfield drawings in
// AfDetails. The generator writes the files and the classes under test read them back through
// their static paths.
class VectorCacheTest : public testing::Test
{
protected:
   // Both paths are static, so they have to point to this test's folder before anything is loaded
   // by id.
   void SetUp() override
   {
      qxz::Id::s_ssPath = m_root.Path();
      qvz::Airfield::s_phPath = (m_root.Get() / "AfDetails/").string();
   }

   // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
   // calling test is marked as failed but runs on.
   void WriteTile(const qxz::Id& id, const vecgen::Content& content = LineOf(3))
   {
      ASSERT_TRUE(vecgen::WriteTile(m_root.Get(), id.GetLevel(), id.GetX(), id.GetY(), content));
   }
   // The path comes from the generator and not from qxz::Id, which lets a test compare the two
   // ways of naming a file.
   std::filesystem::path TileFile(const qxz::Id& id) const
   {
      return vecgen::TilePath(m_root.Get(), id.GetLevel(), id.GetX(), id.GetY());
   }

   scratch::Folder m_root{"vector"};
};

TEST_F(VectorCacheTest, TilesAreNamedAndReadByTheirIds)
{
   const qxz::Id id(12, 0x1A2B, 0x0C3D);
   EXPECT_EQ(vecgen::TileFileName(12, 0x1A2B, 0x0C3D), "L12/Y0C3D/X1A2B.qvz");
   EXPECT_EQ(id.GetTileFileName(qxz::TileType::Vector, true), TileFile(id).string());
   vecgen::Content c = LineOf(5, 3);
   c.labels.push_back({"Bled", 2, {0.25f, 0.8f}});
   WriteTile(id, c);

   qvz::Tile tile;
   EXPECT_FALSE(tile.GetId().IsValid());
   ASSERT_TRUE(tile.Load(id));
   EXPECT_EQ(tile.GetId(), id);
   // Polylines are keyed by type * 1000 + subtype, so type 3 with subtype 0 is found under 3000.
   // The null check has to stop the test, because the next line dereferences the result.
   ASSERT_NE(tile.GetPolylines().Find(3000), nullptr);
   EXPECT_EQ(tile.GetPolylines().Find(3000)->GetLines(), c.lineSets[0].lines);
   ASSERT_EQ(tile.GetPlaces().GetCount(), 1u);
   EXPECT_EQ(tile.GetPlaces().Get()[0].GetName(), "Bled");

   // A failed load keeps the id; an airfield file is no tile.
   const qxz::Id absent(12, 1, 1);
   // The same object held a good tile before, so this also shows that the id of the earlier load
   // does not linger.
   EXPECT_FALSE(tile.Load(absent));
   EXPECT_EQ(tile.GetId(), absent);
   ASSERT_TRUE(vecgen::WriteAirfield(m_root.Get() / "AfDetails", 7, c));
   EXPECT_FALSE(tile.Load((m_root.Get() / "AfDetails" / "7.afd").string()));

   qvz::Airfield airfield;
   EXPECT_EQ(qvz::Airfield::GetFileName(7), (m_root.Get() / "AfDetails" / "7.afd").string());
   ASSERT_TRUE(airfield.Load(7));
   EXPECT_EQ(airfield.GetDetailId(), 7u);
   EXPECT_EQ(airfield.GetPlaces().Get()[0].GetName(), "Bled");
   // The refusal works in the other direction too: a tile's file does not load as an airfield,
   // although both carry the same kind of content.
   EXPECT_FALSE(airfield.Load(TileFile(id).string()));
}

// The content must fit the memory file in place: about 1.88 MiB for a tile
// and 0.94 MiB for an airfield drawing.
TEST_F(VectorCacheTest, FilesThatNeedMoreRoomThanTheLoaderHasDoNotLoad)
{
   // The two sizes bracket the limit closely: 1.88 MiB is about 1,971,000 bytes, between 1,960,036
   // and 1,990,036. A change of the loader's room by some 20,000 bytes therefore shows up here.
   const qxz::Id fits(8, 1, 1);
   const qxz::Id tooBig(8, 2, 1);
   WriteTile(fits, LineOf(245000));   // 1,960,036 bytes
   WriteTile(tooBig, LineOf(248750)); // 1,990,036 bytes
   qvz::Tile tile;
   EXPECT_TRUE(tile.Load(fits));
   EXPECT_FALSE(qvz::Tile().Load(tooBig));

   const auto folder = m_root.Get() / "AfDetails";
   // The airfield limit, about 985,000 bytes, is bracketed in the same way by 976,036 and 992,036.
   ASSERT_TRUE(vecgen::WriteAirfield(folder, 1, LineOf(122000))); // 976,036 bytes
   ASSERT_TRUE(vecgen::WriteAirfield(folder, 2, LineOf(124000))); // 992,036 bytes
   EXPECT_TRUE(qvz::Airfield().Load(1));
   EXPECT_FALSE(qvz::Airfield().Load(2));
}

// With room for two tiles, T1 and T2 are loaded and T1 is used again. Loading T3 must therefore
// push out T2, although T1 was loaded earlier.
TEST_F(VectorCacheTest, TheLeastRecentlyUsedTileIsEvicted)
{
   const qxz::Id t1(6, 1, 1), t2(6, 2, 1), t3(6, 3, 1);
   for (const qxz::Id& id : {t1, t2, t3}) {
      WriteTile(id);
   }
   const qvz::TileCache cache(2);
   const auto p1 = cache.GetTile(t1);
   const auto p2 = cache.GetTile(t2);
   ASSERT_TRUE(p1 && p2);
   // Comparing pointers tells a hit from a reload: a reload would give another object with equal
   // content.
   EXPECT_EQ(cache.GetTile(t1), p1); // a hit stamps T1 again
   const auto p3 = cache.GetTile(t3);
   ASSERT_TRUE(p3);
   EXPECT_EQ(p3->GetId(), t3);
   EXPECT_EQ(cache.GetCount(), 2u);
   EXPECT_EQ(cache.GetTile(t1), p1);
   // T2 went: it is loaded anew (the old object lives on with its holder).
   const auto again = cache.GetTile(t2);
   ASSERT_TRUE(again);
   // This holds only because p2 still owns the old object. Were it released, the new tile could be
   // given the same address.
   EXPECT_NE(again, p2);
   EXPECT_FALSE(p2->GetPolylines().Get().empty());
}

// A failed lookup is remembered, so a file that appears later stays unseen until ClearMissing or
// Clear is called. Code that adds map files has to call one of them.
TEST_F(VectorCacheTest, MissingTilesAreLookedForAgainOnlyWhenMapsChange)
{
   const qxz::Id id(7, 10, 20);
   qvz::TileCache cache(10);
   EXPECT_EQ(cache.GetTile(id), nullptr);
   EXPECT_FALSE(cache.Exists(id));
   WriteTile(id);
   // Remembered as missing: the file system is not asked again.
   EXPECT_FALSE(cache.Exists(id));
   EXPECT_EQ(cache.GetTile(id), nullptr);
   // GetTile and Exists share one set of missing ids, so four lookups of the same id leave a
   // single entry.
   EXPECT_EQ(cache.GetMissingCount(), 1u);
   cache.ClearMissing();
   EXPECT_TRUE(cache.Exists(id));
   EXPECT_EQ(cache.GetCount(), 0u); // Exists does not load
   EXPECT_NE(cache.GetTile(id), nullptr);

   // A file that is there but broken ends in the missing set like an absent one.
   struct Broken
   {
      const char* what;
      std::function<void(const std::filesystem::path&)> damage;
   };
   // Each entry damages a tile that was written correctly just before, so a refusal comes from
   // that one defect.
   const std::vector<Broken> broken{
      {"another magic",
       [](const std::filesystem::path& p) { vecgen::WriteContainer(p, "qvzArfld", vecgen::EncodeContent(LineOf(3))); }},
      {"a bad CRC",
       [](const std::filesystem::path& p) {
          std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
          // The header takes 20 bytes, the magic and three 32-bit numbers, so offset 24 falls
          // inside the compressed content and the stored CRC no longer matches.
          f.seekp(24);
          f.put('\x5A');
       }},
      {"content of version 2",
       [](const std::filesystem::path& p) {
          std::vector<std::uint8_t> bytes = vecgen::EncodeContent(LineOf(3));
          // The content starts with a little-endian 16-bit version, whose low byte goes from 1 to
          // 2 here. The container is written anew around it, so it is the version that is tested
          // and not a stale checksum.
          bytes[0] = 2;
          vecgen::WriteContainer(p, "qvzTile", bytes);
       }},
   };
   std::uint32_t x = 30;
   for (const Broken& b : broken) {
      // The increment comes first, so the broken tiles have columns 31, 32 and 33.
      const qxz::Id bad(7, ++x, 20);
      WriteTile(bad);
      b.damage(TileFile(bad));
      EXPECT_EQ(cache.GetTile(bad), nullptr) << b.what;
      EXPECT_FALSE(cache.Exists(bad)) << b.what;
   }
   EXPECT_EQ(cache.GetMissingCount(), broken.size());
   cache.Clear();
   EXPECT_EQ(cache.GetMissingCount(), 0u);
   EXPECT_EQ(cache.GetCount(), 0u);
   // True although this file is broken: Exists looks for the file without reading it. Only the
   // failed load had put the id among the missing ones, and Clear has dropped that.
   EXPECT_TRUE(cache.Exists(qxz::Id(7, 31, 20))); // looked up again
}

TEST_F(VectorCacheTest, TheCacheIsBoundedByBytesAsWellAsByCount)
{
   const qxz::Id a(6, 1, 1), b(6, 2, 1), c(6, 3, 1), big(6, 4, 1);
   for (const qxz::Id& id : {a, b, c}) {
      WriteTile(id, LineOf(10000)); // about 80 KB each
   }
   WriteTile(big, LineOf(60000));
   // Measures what one loaded tile takes in memory, which need not equal its size on disk, so that
   // the budget below can be given in tiles.
   const std::size_t one = [&] {
      qvz::Tile t;
      t.Load(a);
      return t.GetMemoryBytes();
   }();
   // Room for two and a half tiles: two fit and a third does not. The count limit of 1000 is far
   // away, so only the byte bound can evict.
   const qvz::TileCache cache(1000, 2 * one + one / 2);
   const auto pa = cache.GetTile(a);
   cache.GetTile(b);
   EXPECT_EQ(cache.GetCount(), 2u);
   cache.GetTile(c); // over the budget: the oldest goes
   EXPECT_EQ(cache.GetCount(), 2u);
   EXPECT_LE(cache.GetBytes(), 2 * one + one / 2);
   // The first tile was evicted and is read again. As pa still holds the old object, the new one
   // must have another address.
   EXPECT_NE(cache.GetTile(a), pa);
   // A tile larger than the whole budget stays alone: the newest is kept.
   ASSERT_NE(cache.GetTile(big), nullptr);
   EXPECT_EQ(cache.GetCount(), 1u);
   EXPECT_GT(cache.GetBytes(), 2 * one + one / 2);
   // Each point takes two floats, 8 bytes, so the tile needs at least 480,000 bytes, well over the
   // budget.
   EXPECT_GE(cache.GetBytes(), 60000u * 8);
}

TEST_F(VectorCacheTest, TheAirfieldCacheReportsEveryHundredthHitOnStandardError)
{
   ASSERT_TRUE(vecgen::WriteAirfield(m_root.Get() / "AfDetails", 5, LineOf(3)));
   const qvz::AirfieldCache cache(50);
   testsupport::CaptureOutput capture;
   // 202 calls make one load and 201 hits. The report comes at hits 1, 101 and 201, hence three
   // lines.
   for (int i = 0; i < 202; ++i) {
      ASSERT_NE(cache.GetAirfield(5), nullptr); // the first loads, the rest hit
   }
   // Neither a miss nor Exists may add a report; the count of three below covers these calls as
   // well.
   EXPECT_EQ(cache.GetAirfield(6), nullptr);
   EXPECT_FALSE(cache.Exists(6));
   const std::string err = capture.Err();
   EXPECT_EQ(testsupport::Occurrences(err, "qvz::AirfieldCache counter = "), 3u) << err;
   // The text searched for stops before the number of buckets, which depends on the standard
   // library. The comma after the 1 keeps the line for 101 from matching.
   EXPECT_EQ(testsupport::Occurrences(err, "qvz::AirfieldCache counter = 1, size 1, buckets "), 1u) << err;
   EXPECT_EQ(testsupport::Occurrences(err, "qvz::AirfieldCache counter = 101, size 1, buckets "), 1u) << err;
   EXPECT_EQ(testsupport::Occurrences(err, "qvz::AirfieldCache counter = 201, size 1, buckets "), 1u) << err;
}

// --- The window's ids with the fall-back to coarser levels ---

qvz::TileArea4x4 WindowAt(std::uint32_t level, float lonDeg, float latDeg)
{
   qvz::TileArea4x4 area;
   area.Set(qxz::Level(level), {lonDeg * map::DegToRad, latDeg * map::DegToRad});
   return area;
}

// When no tile of the window exists at its own level, GenerateIds moves to coarser levels until it
// finds some. It returns the level reached and leaves the window set to it.
TEST_F(VectorCacheTest, AWindowFallsBackToCoarserLevels)
{
   const qvz::TileCache cache(1000);
   // Level 6 around 14.5 E, 46 N with only level-4 tiles below it.
   qvz::TileArea4x4 area = WindowAt(6, 14.5f, 46.0f);
   ASSERT_EQ(area.GetRowCount(), 4);
   std::set<qxz::Id> parents;
   for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
         // Two steps up lead from level 6 to level 4: the position's tile, column 69 and row 48,
         // becomes 34 and 24, then 17 and 12. Several window tiles share such an ancestor, and the
         // set keeps each once.
         parents.insert(area.GetId(i, j).GetParentId().GetParentId());
      }
   }
   ASSERT_GT(parents.size(), 1u);
   for (const qxz::Id& id : parents) {
      WriteTile(id);
   }
   EXPECT_EQ(area.GenerateIds(cache), 4u);
   EXPECT_EQ(area.GetLevel().level, 4u);
   // After a fall-back the ids are expected without duplicates and in id order, column before row,
   // which is the order of the set.
   EXPECT_EQ(area.GetIds(), std::vector<qxz::Id>(parents.begin(), parents.end()));

   struct Case
   {
      std::uint32_t level;
      std::uint32_t expected;
   };
   // With nothing found, the search from levels 6, 5 and 4 ends at level 3, while a window that
   // starts at 3 still goes down to 2. The level returned is then no sign that tiles exist.
   for (const Case& c : {Case{6, 3}, Case{5, 3}, Case{4, 3}, Case{3, 2}}) {
      qvz::TileArea4x4 empty = WindowAt(c.level, -40.0f, -30.0f); // no tiles there
      EXPECT_EQ(empty.GenerateIds(cache), c.expected) << c.level;
      EXPECT_TRUE(empty.GetIds().empty());
      EXPECT_EQ(empty.GetLevel().level, c.expected);
   }
}

TEST_F(VectorCacheTest, AWindowListsItsTilesSouthToNorthAndWrapsAtTheAntimeridian)
{
   const qvz::TileCache cache(1000);
   qvz::TileArea4x4 area = WindowAt(5, 179.9f, 10.0f);
   const std::uint32_t across = area.GetLevel().tilesAcross;
   ASSERT_EQ(area.GetColumn(0), static_cast<std::int32_t>(across) - 2);
   ASSERT_EQ(area.GetColumn(2), 0);
   // Two rows with tiles on each side of the antimeridian.
   const std::vector<qxz::Id> present{area.GetId(3, 0), area.GetId(0, 1), area.GetId(2, 1), area.GetId(1, 3)};
   for (const qxz::Id& id : present) {
      WriteTile(id);
   }
   // The ancestor of an absent window tile. One existing tile at the window's own level is enough
   // to rule out the fall-back, so gaps are not filled from coarser tiles.
   const qxz::Id parentOnly = area.GetId(0, 2).GetParentId();
   WriteTile(parentOnly); // not drawn: the window's own level has tiles
   EXPECT_EQ(area.GenerateIds(cache), 5u);
   // The order is part of the check: rows from the south, and within a row the window's columns
   // from the west. Column 62 thus comes before column 0 in the second row, which sorting by id
   // would reverse.
   EXPECT_EQ(area.GetIds(), present);
   EXPECT_EQ(area.GetIds()[0].GetX(), 1u);
   EXPECT_EQ(area.GetIds()[1].GetX(), across - 2);
}

// --- python3-lzo: an independent reader of the tile layout ---

constexpr const char* PyTileReader = R"(
import sys, struct, lzo, zlib
def crc(b): return (~zlib.crc32(b, 0xF0000000)) & 0xFFFFFFFF
b = sys.stdin.buffer.read()
assert b[:8] == b'qvzTile\0'
u, c, z = struct.unpack('<III', b[8:20])
assert c == crc(b[20:20 + z]) and len(b) == 20 + z
d = lzo.decompress(b[20:], False, u)
p = 0
def take(f):
    global p
    v = struct.unpack_from('<' + f, d, p)
    p += struct.calcsize('<' + f)
    return v
assert take('H') == (1,)
out = []
ver, n = take('HH')
for _ in range(n):
    ver, t, s, k = take('HhhH')
    pts = 0
    for _ in range(k):
        (m,) = take('I'); pts += m; take('ff' * m)
    out.append('line %d %d %d' % (t * 1000 + s, k, pts))
ver, n = take('HH')
for _ in range(n):
    ver, t, s, v = take('HhhI'); take('ff' * v)
    (i,) = take('I'); idx = take('I' * i)
    assert all(x < v for x in idx)
    out.append('area %d %d %d' % (t * 1000 + s, v, i))
ver, n = take('HI')
for _ in range(n):
    ver, k = take('HH'); name = d[p:p + k].decode(); p += k
    (t,) = take('i'); lon, lat = take('ff')
    out.append('place %s %d %.6f %.6f' % (name, t, lon, lat))
assert p == len(d)
print('\n'.join(out))
)";

TEST_F(VectorCacheTest, PythonLzoReadsTheGeneratedTilesAsTheDisplayDoes)
{
   // Importing the module tests for the interpreter and the package in one go. Without either the
   // test is skipped and does not fail.
   if (!peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {})) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   const qxz::Id id(9, 545, 350);
   WriteTile(id, vecgen::MakeContent(9, 545, 350, 3000, 17));
   const std::vector<std::uint8_t> bytes = scratch::ReadAll(TileFile(id));
   // The tile's bytes go to the script on standard input. A failed assertion there ends Python
   // with an error, before it prints its summary.
   const auto out = peer::Run("/usr/bin/python3", {"-c", PyTileReader},
                              QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
   ASSERT_TRUE(out.has_value());

   qvz::Tile tile;
   ASSERT_TRUE(tile.Load(id));
   // Has to repeat the script's output exactly: lines, then areas, then places, each ended by a
   // newline. The script's print adds the final one.
   std::string ours;
   for (const auto& [key, p] : tile.GetPolylines().Get()) {
      std::size_t points = 0;
      for (const auto& line : p.GetLines()) {
         points += line.size();
      }
      ours += fmt::format("line {} {} {}\n", key, p.GetLines().size(), points);
   }
   for (const auto& [key, a] : tile.GetAreas().Get()) {
      ours += fmt::format("area {} {} {}\n", key, a.GetVertices().size(), a.GetIndices().size());
   }
   for (const qvz::Place& place : tile.GetPlaces().Get()) {
      ours += fmt::format("place {} {} {:.6f} {:.6f}\n", place.GetName(), place.GetType(),
                          place.GetCoordinate().longitude, place.GetCoordinate().latitude);
   }
   // Compares whole texts, so the order of the keys counts too: the script lists sets as they
   // stand in the file, the display's classes as their containers hold them.
   EXPECT_EQ(out->toStdString(), ours);
}

} // namespace
} // namespace vectorcachetest

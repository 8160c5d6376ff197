// The elevation world: tile cache, local grid and its thread, queries with
// and without terrain, on tiles written by the terrain generator.

#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/geo/FlatEarth.h"
#include "tools/terraingen/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Flat level-8 tiles whose code tells their column and row, so every answer
// shows which tile it came from.
std::uint16_t CodeOf(std::uint32_t x, std::uint32_t y)
{
   return static_cast<std::uint16_t>(1000 + (x % 30) * 30 + y % 30);
}

float MetresOf(std::uint32_t x, std::uint32_t y)
{
   return CodeOf(x, y) * 2.5f - 500.0f;
}

// Counts the opens of one file by anyone, as the kernel reports them: each
// read of a tile opens its file. Its closes are watched too, so that the
// kernel never merges two opens in a row into one event.
class FileOpens
{
public:
   explicit FileOpens(const std::filesystem::path& file) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
   {
      m_watching = m_fd >= 0 && ::inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_CLOSE) >= 0;
   }
   ~FileOpens()
   {
      if (m_fd >= 0) {
         ::close(m_fd);
      }
   }
   FileOpens(const FileOpens&) = delete;
   FileOpens& operator=(const FileOpens&) = delete;

   bool IsWatching() const { return m_watching; }
   // The opens since the last call: the events are queued as the opens
   // happen, so those of the calls made before are all there.
   int Take()
   {
      int opens = 0;
      alignas(inotify_event) char buffer[4096];
      ssize_t got = 0;
      while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
         for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
         }
      }
      return opens;
   }

private:
   int m_fd;
   bool m_watching = false;
};

class ElevationWorld : public testing::Test
{
protected:
   void SetUp() override { qxz::Id::s_ssPath = m_root.Path(); }
   void TearDown() override { qxz::Id::s_ssPath.clear(); }

   // Level-8 tiles over the box (degrees), with "ValidTiles.bin" of levels
   // 0 to 8; the tiles in `holes` exist but hold no data.
   void MakeTerrain(float west, float south, float east, float north, const std::set<qxz::Id>& holes = {})
   {
      const qxz::Id first(8, map::Coordinate2D(west * map::DegToRad, south * map::DegToRad));
      const qxz::Id last(8, map::Coordinate2D(east * map::DegToRad, north * map::DegToRad));
      std::set<qxz::Id> tiles;
      for (std::uint32_t y = first.GetY(); y <= last.GetY(); ++y) {
         for (std::uint32_t x = first.GetX(); x <= last.GetX(); ++x) {
            const qxz::Id id(8, x, y);
            const std::uint16_t sample = holes.count(id) ? terraingen::NoDataSample : CodeOf(x, y);
            ASSERT_TRUE(terraingen::WriteTile(m_root.Get(), id, std::vector<std::uint16_t>(512 * 512, sample)));
            tiles.insert(id);
         }
      }
      for (std::uint32_t level = 0; level <= 8; ++level) {
         ASSERT_TRUE(terraingen::WriteValidTiles(m_root.Get(), level, level == 8 ? tiles : std::set<qxz::Id>{}));
      }
   }

   // Starts a grid build around the position and waits for it to end.
   static void BuildGrid(qez::World& world, const map::Coordinate2D& at)
   {
      world.local.Update(at);
      world.local.Wait();
   }

   static map::Coordinate2D Deg(float lon, float lat) { return {lon * map::DegToRad, lat * map::DegToRad}; }

private:
   scratch::Folder m_root{"elevation-world"};
};

TEST_F(ElevationWorld, AnswersFromTilesAndTellsUnknownTerrain)
{
   MakeTerrain(14, 46, 15, 47, {qxz::Id(8, 276, 193)});
   qez::World world;
   ASSERT_TRUE(world.Load());
   const map::Coordinate2D inside = Deg(14.6f, 46.6f);
   const qxz::Id id(8, inside);
   // Before the first grid the grid has no answer and the tiles answer.
   EXPECT_EQ(world.local.GetElevation(inside), qez::NotCovered);
   ASSERT_TRUE(world.GetElevation(inside, 8).has_value());
   EXPECT_FLOAT_EQ(*world.GetElevation(inside, 8), MetresOf(id.GetX(), id.GetY()));
   EXPECT_EQ(world.GetCachedTileCount(), 1u);

   // No tile there, or a tile without data: unknown, not 0 m; a tile that
   // does not exist is not even looked for.
   EXPECT_FALSE(world.GetElevation(Deg(30, 10), 8).has_value());
   EXPECT_EQ(world.GetCachedTileCount(), 1u);
   const map::Coordinate2D hole = qxz::Level(8).GetCoordinate(qxz::TilePoint(276, 193, 100, 100));
   EXPECT_FALSE(world.GetElevation(hole, 8).has_value());

   // Profiles: known flags, 0 where unknown, never -999.
   std::vector<map::Coordinate3D> points = {{inside, 0}, {Deg(30, 10), 0}, {hole, 0}};
   const std::vector<bool> known = world.GetElevations(points);
   EXPECT_EQ(known, (std::vector<bool>{true, false, false}));
   EXPECT_FLOAT_EQ(points[0].altitude, MetresOf(id.GetX(), id.GetY()));
   EXPECT_EQ(points[1].altitude, 0.0f);
   EXPECT_EQ(points[2].altitude, 0.0f);

   // A position in the last half pixel of a tile reads that tile's edge.
   const qxz::Level l8(8);
   const float pixel = map::TwoPi / static_cast<float>(l8.pixelsAcross);
   const map::Coordinate2D edge(l8.GetCoordinate(qxz::TilePoint(id.GetX() + 1, id.GetY(), 0, 200)).longitude
                                   - pixel * 0.2f,
                                l8.GetCoordinate(qxz::TilePoint(id.GetX(), id.GetY(), 0, 200)).latitude);
   ASSERT_EQ(qxz::Id(8, edge), id);
   EXPECT_FLOAT_EQ(*world.GetElevation(edge, 8), MetresOf(id.GetX(), id.GetY()));
}

TEST_F(ElevationWorld, LocalGridFollowsTheAircraft)
{
   MakeTerrain(10, 44, 20, 50, {qxz::Id(8, 277, 194)});
   qez::World world;
   ASSERT_TRUE(world.Load());
   const map::Coordinate2D at = Deg(14.4576f, 46.2237f);
   BuildGrid(world, at);
   const gui::Rect covered = world.local.GetCovered();
   EXPECT_EQ(covered.GetWidth(), 2048);
   EXPECT_EQ(covered.GetHeight(), 2048);
   const qxz::Id id(8, at);
   EXPECT_FLOAT_EQ(world.local.GetElevation(at), MetresOf(id.GetX(), id.GetY()));
   // A tile without data: the grid has no answer, nor have the tiles.
   const map::Coordinate2D hole = qxz::Level(8).GetCoordinate(qxz::TilePoint(277, 194, 10, 10));
   EXPECT_EQ(world.local.GetElevation(hole), qez::NotCovered);
   EXPECT_FALSE(world.GetElevation(hole, 8).has_value());

   // Inside the core no rebuild starts; outside it one does.
   world.local.Update(Deg(14.5f, 46.3f));
   EXPECT_FALSE(world.local.IsRunning());
   EXPECT_EQ(world.local.GetCovered(), covered);
   const map::Coordinate2D away = Deg(16.2f, 46.2f);
   EXPECT_EQ(world.local.GetElevation(away), qez::NotCovered);
   BuildGrid(world, away);
   EXPECT_NE(world.local.GetCovered(), covered);
   const qxz::Id there(8, away);
   EXPECT_FLOAT_EQ(world.local.GetElevation(away), MetresOf(there.GetX(), there.GetY()));

   // Squares: odd n is empty; even n gives n x n samples of the grid.
   testsupport::CaptureOutput capture;
   const qez::ElevationSquare odd = world.local.GetElevationSquare(away, 150, 7);
   EXPECT_NE(capture.Err().find("Error: GetElevationSquare iNSteps must be even number."), std::string::npos);
   EXPECT_TRUE(odd.samples.empty());
   const qez::ElevationSquare square = world.local.GetElevationSquare(away, 150, 8);
   ASSERT_EQ(square.samples.size(), 64u);
   EXPECT_EQ(square.samples[27], CodeOf(there.GetX(), there.GetY()));
   EXPECT_LT(map::GetDistanceFlat(square.centre, away), 300.0f);
   // No steps: no samples, but still the centre of the (empty) square.
   const qez::ElevationSquare none = world.local.GetElevationSquare(away, 150, 0);
   EXPECT_TRUE(none.samples.empty());
   EXPECT_LT(map::GetDistanceFlat(none.centre, away), 300.0f);
   // A square reaching past the grid is empty.
   EXPECT_TRUE(world.local.GetElevationSquare(away, 20000, 20).samples.empty());
}

TEST_F(ElevationWorld, AntimeridianAndPoles)
{
   MakeTerrain(177, -2, 179.99f, 2);
   qez::World world;
   ASSERT_TRUE(world.Load());
   // A window across the antimeridian: its wrapped columns lie outside the
   // covered rect and are answered from tiles.
   BuildGrid(world, Deg(179.9f, 0.5f));
   const map::Coordinate2D wrapped = Deg(-179.5f, 0.5f);
   EXPECT_EQ(world.local.GetElevation(wrapped), qez::NotCovered);
   EXPECT_FALSE(world.GetElevation(wrapped, 8).has_value()); // no tile west of 180 W here
   const map::Coordinate2D east = Deg(179.5f, 0.5f);
   const qxz::Id id(8, east);
   EXPECT_FLOAT_EQ(world.local.GetElevation(east), MetresOf(id.GetX(), id.GetY()));

   // Near a pole the window has fewer than 4 rows: every update rebuilds.
   BuildGrid(world, Deg(10, 89.9f));
   const gui::Rect polar = world.local.GetCovered();
   EXPECT_EQ(polar.GetHeight(), 2 * 512);
   testsupport::CaptureOutput capture;
   world.local.Update(Deg(10, 89.9f));
   world.local.Wait();
   EXPECT_NE(capture.Err().find("WorldLocal updated to TileX"), std::string::npos);
   EXPECT_EQ(world.local.GetCovered(), polar);
}

TEST_F(ElevationWorld, CacheStaysWithinFiftyTilesOverA300KmFlight)
{
   // 300 km to the north-east from 14 E 46 N, with a grid's margin.
   MakeTerrain(11.5f, 43.5f, 20.5f, 50.5f);
   qez::World world;
   ASSERT_TRUE(world.Load());
   const map::FlatEarth flat(Deg(14, 46));
   std::size_t most = 0;
   for (int km = 0; km <= 300; km += 2) {
      const float d = static_cast<float>(km) * 1000.0f / 1.41421356f;
      const map::Coordinate2D at = flat.GetWGSFromFlat(d, d);
      BuildGrid(world, at);
      const qxz::Id id(8, at);
      const std::optional<float> e = world.GetElevation(at, 8);
      ASSERT_TRUE(e.has_value()) << km;
      EXPECT_FLOAT_EQ(*e, MetresOf(id.GetX(), id.GetY())) << km;
      // And a look ahead and to both sides, read from tiles past the grid.
      std::vector<map::Coordinate3D> ahead = {{flat.GetWGSFromFlat(d + 200000, d + 200000), 0},
                                              {flat.GetWGSFromFlat(d + 200000, d - 100000), 0},
                                              {flat.GetWGSFromFlat(d - 100000, d + 200000), 0}};
      world.GetElevations(ahead);
      most = std::max(most, world.GetCachedTileCount());
      ASSERT_LE(world.GetCachedTileCount(), qez::TileCache::Capacity) << km;
   }
   // The flight needed more tiles than the cache holds.
   EXPECT_EQ(most, qez::TileCache::Capacity);
}

TEST_F(ElevationWorld, RecentTilesSurviveEvictionAndClearDropsAll)
{
   MakeTerrain(0, 0, 45, 1);
   qez::World world;
   ASSERT_TRUE(world.Load());
   const qxz::Id kept(8, 256, 128);
   const std::shared_ptr<const qez::Tile> first = world.GetTile(kept);
   const std::shared_ptr<const qez::Tile> held = world.GetTile(qxz::Id(8, 300, 128));
   ASSERT_NE(first, nullptr);
   ASSERT_NE(held, nullptr);
   for (std::uint32_t x = 257; x < 320; ++x) {
      ASSERT_EQ(world.GetTile(kept), first) << x; // used all along: never evicted
      ASSERT_NE(world.GetTile(qxz::Id(8, x, 129)), nullptr) << x;
      EXPECT_LE(world.GetCachedTileCount(), 50u);
   }
   // The oldest went and is read anew; an evicted tile lives on with its
   // holder.
   EXPECT_NE(world.GetTile(qxz::Id(8, 300, 128)), held);
   EXPECT_EQ(held->GetSample(3, 3), CodeOf(300, 128));
   world.ClearCache();
   EXPECT_EQ(world.GetCachedTileCount(), 0u);
   EXPECT_NE(world.GetTile(kept), first); // read anew
   EXPECT_EQ(world.GetTile(qxz::Id()), nullptr);
}

TEST_F(ElevationWorld, ATruncatedTileWarnsOnceAndIsReadAgainAfterAWhile)
{
   MakeTerrain(14, 46, 15, 47);
   const map::Coordinate2D inside = Deg(14.6f, 46.6f);
   const qxz::Id id(8, inside);
   const std::filesystem::path file = id.GetTileFileName(qxz::TileType::Elevation, true);
   const auto whole = std::filesystem::file_size(file);
   std::filesystem::resize_file(file, whole / 2);
   qez::World world;
   ASSERT_TRUE(world.Load());
   common::FakeMonotonicClock clock;
   FileOpens opens(file);
   ASSERT_TRUE(opens.IsWatching()) << file;
   std::string err;
   constexpr int FrameMs = 100;
   constexpr int Frames = 200;
   // The frames that read the file.
   std::vector<int> reads;
   {
      testsupport::CaptureOutput capture;
      // Frame after frame asks for it, through several retries.
      for (int frame = 0; frame < Frames; ++frame) {
         ASSERT_FALSE(world.GetElevation(inside, 8).has_value());
         ASSERT_EQ(world.GetTile(id), nullptr);
         if (opens.Take() > 0) {
            reads.push_back(frame);
         }
         clock.Advance(FrameMs);
      }
      err = capture.Err();
   }
   // Read at the first request and then at the first one each RetryMs
   // after, not at every request.
   std::vector<int> retries;
   for (int frame = 0; frame < Frames; frame += static_cast<int>(qez::TileCache::RetryMs) / FrameMs) {
      retries.push_back(frame);
   }
   EXPECT_EQ(reads, retries);
   // The first failed read says why (the reader's own lines), once.
   EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
   const std::string name = file.filename().string();
   ASSERT_NE(err.find(name), std::string::npos) << err;
   EXPECT_EQ(err.find(name, err.find(name) + 1), std::string::npos) << err;

   // The file mended (a card that read badly, maps copied again): the tile
   // is read at the first request after the retry time, without a reload.
   MakeTerrain(14, 46, 15, 47);
   clock.Advance(qez::TileCache::RetryMs);
   ASSERT_TRUE(world.GetElevation(inside, 8).has_value());
   EXPECT_FLOAT_EQ(*world.GetElevation(inside, 8), MetresOf(id.GetX(), id.GetY()));
}

TEST_F(ElevationWorld, DestroyedWhileTheGridIsBuilt)
{
   MakeTerrain(13, 45, 16, 48);
   for (int i = 0; i < 3; ++i) {
      qez::World world;
      ASSERT_TRUE(world.Load());
      world.local.Update(Deg(14.5f, 46.5f));
   } // each destructor waits for its build
   SUCCEED();
}

} // namespace

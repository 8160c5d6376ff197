// The synthetic-vision terrain worker: stored samples to heights and
// texture colours, the grid read from a height source, when a rebuild
// starts (first frame, 4,000 m, a full update) and what it leaves.

#include "gl/terrain/Map3DImage.h"
#include "gl/terrain/SyntheticHeights.h"
#include "gl/terrain/WorldHeights.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/geo/FlatEarth.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <sched.h>

namespace {

using map::Map3DImage;

constexpr float WorkerDeg = 3.1415927f / 180.0f;

TEST(TerrainWorker, SamplesGiveHeightsAndShadedColours)
{
   std::vector<QRgb> colors(475, qRgb(0, 0, 0));
   colors[0] = qRgb(160, 80, 32);
   colors[1] = qRgb(255, 255, 255);
   colors[474] = qRgb(16, 32, 48);
   struct Case
   {
      std::uint16_t sample;
      std::int16_t height;
      std::uint16_t colour;
   };
   const auto rgb565 = [](int r, int g, int b) {
      return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
   };
   const Case cases[] = {
      {0x0000, 0, rgb565(10, 5, 2)},         // no data: 0 m, entry 0 at 1/16
      {0xF000, 0, rgb565(160, 80, 32)},      // hill shade 15 keeps the colour
      {0x0001, -497, rgb565(10, 5, 2)},      // code 1: -497.5 m truncated
      {0xF008, -480, rgb565(255, 255, 255)}, // code 8: entry 1
      {0x7190, 500, 0},                      // 500 m: entry 50 (black here)
      {0xFFFF, 9737, rgb565(16, 32, 48)},    // past the table: its last entry
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.sample);
      EXPECT_EQ(Map3DImage::SampleHeight(c.sample), c.height);
      EXPECT_EQ(Map3DImage::SampleColour(c.sample, colors), c.colour);
   }
}

TEST(TerrainWorker, GridFromTheHeightSource)
{
   const map::Coordinate2D centre(14.5f * WorkerDeg, 46.0f * WorkerDeg);
   // Nothing known: no grid.
   EXPECT_TRUE(
      Map3DImage::MakeSamples([](const map::Coordinate2D&) { return std::optional<float>(); }, centre, 8).empty());
   EXPECT_TRUE(Map3DImage::MakeSamples({}, centre, 8).empty());
   // 1,000 m east of the centre and beyond: 300 m; the rest unknown.
   const map::FlatEarth flat(centre);
   const auto east = [&flat](const map::Coordinate2D& c) -> std::optional<float> {
      float x = 0;
      float y = 0;
      flat.GetFlatFromWGS(c.longitude, c.latitude, x, y);
      return x >= 999.0f ? std::optional<float>(300.0f) : std::nullopt;
   };
   const std::vector<std::uint16_t> s = Map3DImage::MakeSamples(east, centre, 32);
   ASSERT_EQ(s.size(), 32u * 32u);
   // Sample (i, j) lies at ((i - 16) x 128, (j - 16) x 128) m: row 3, columns 16 and 28.
   EXPECT_EQ(s[16 + 3 * 32], 0) << "unknown is no data";
   EXPECT_EQ(Map3DImage::SampleHeight(s[28 + 3 * 32]), 300);
   EXPECT_EQ(s[28 + 3 * 32] >> 12, 11) << "flat ground lit at 45 degrees";
}

// A worker over the synthetic hills, its frames driven by the test.
class TerrainRebuild : public testing::Test
{
protected:
   void SetUp() override
   {
      if (QCoreApplication::instance() == nullptr) {
         static int argc = 1;
         static char name[] = "terrain";
         static char* argv[] = {name, nullptr};
         m_app = std::make_unique<QCoreApplication>(argc, argv);
      }
   }

   // One frame's acquisition; returns whether a mesh was given and whether
   // the worker was running before the mutex was given back.
   static std::pair<bool, bool> Frame(Map3DImage& worker, const map::Coordinate3D& at)
   {
      QPointF viewer;
      map::QuadTree* tree = worker.AcuireTerrain(at, viewer);
      const bool running = worker.isRunning();
      worker.GetMutex().unlock();
      return {tree != nullptr, running};
   }

   // The tests wait for their rebuilds: at the display's idle priority a
   // machine shared with busy processes would hold them for minutes.
   static void Unstarved(Map3DImage& worker) { worker.SetRebuildPriority(QThread::NormalPriority); }

   static map::Coordinate3D East(const map::Coordinate3D& from, float metres)
   {
      const map::FlatEarth flat(from);
      return {flat.GetWGSFromFlat(metres, 0), from.altitude};
   }

   const map::Coordinate3D m_home{14.5f * WorkerDeg, 46.0f * WorkerDeg, 1500};

private:
   std::unique_ptr<QCoreApplication> m_app;
};

TEST_F(TerrainRebuild, FirstFrameStartsARebuildThenTheMeshIsThere)
{
   Map3DImage worker(512, map::MakeSyntheticHeights());
   Unstarved(worker);
   EXPECT_EQ(Frame(worker, m_home), std::make_pair(false, true)) << "no mesh yet, a rebuild runs";
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   EXPECT_TRUE(worker.HasMesh());
   EXPECT_TRUE(worker.TextureReady().load());
   EXPECT_EQ(worker.GetTexture().size(), QSize(512, 512));
   EXPECT_EQ(worker.GetTexture().format(), QImage::Format_RGB16);
   const auto [mesh, running] = Frame(worker, m_home);
   EXPECT_TRUE(mesh);
   EXPECT_FALSE(running);
   // The viewer at the mesh centre, in mesh metres.
   QPointF viewer;
   worker.AcuireTerrain(East(m_home, 100), viewer);
   worker.GetMutex().unlock();
   EXPECT_NEAR(viewer.x(), 32868, 1);
   EXPECT_NEAR(viewer.y(), 32768, 1);
}

TEST_F(TerrainRebuild, MovingPastFourKilometresOrAskingRebuilds)
{
   // Once gated, a rebuild waits inside its height reads until the test
   // opens the gate, so that "while it runs" is certain.
   std::mutex gate;
   std::atomic<bool> gated{false};
   Map3DImage worker(64, map::MakeFieldHeights([&gate, &gated](const map::Coordinate2D& c) {
      if (gated.load()) {
         std::lock_guard wait(gate);
      }
      return std::optional<float>(map::GetSyntheticHeight(c));
   }));
   Unstarved(worker);
   Frame(worker, m_home);
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   EXPECT_FALSE(Frame(worker, East(m_home, 3999)).second);
   gate.lock();
   gated = true;
   const map::Coordinate3D away = East(m_home, 4001);
   EXPECT_TRUE(Frame(worker, away).second);
   // Flying on while it runs starts no second one.
   Frame(worker, East(m_home, 9000));
   gate.unlock();
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   EXPECT_FLOAT_EQ(worker.GetMeshCentre().longitude, away.longitude);
   gated = false;
   // A full update around the same place.
   worker.FullUpdateRequested() = true;
   EXPECT_TRUE(Frame(worker, away).second);
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   EXPECT_FALSE(worker.FullUpdateRequested().load());
   EXPECT_FALSE(Frame(worker, away).second);
}

TEST_F(TerrainRebuild, NoElevationLeavesEverythingAsItWas)
{
   std::atomic<int> asked{0};
   Map3DImage worker(16, map::MakeFieldHeights([&asked](const map::Coordinate2D&) {
      ++asked;
      return std::optional<float>();
   }));
   Unstarved(worker);
   worker.FullUpdateRequested() = true;
   Frame(worker, m_home);
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   EXPECT_EQ(asked.load(), 16 * 16);
   EXPECT_FALSE(worker.HasMesh());
   EXPECT_FALSE(worker.TextureReady().load());
   EXPECT_TRUE(worker.FullUpdateRequested().load());
   EXPECT_TRUE(Frame(worker, m_home).second) << "the next frame asks again";
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
}

// The ground as the elevation world stores it: each texture pixel is its
// sample's colour entry darkened by the sample's own hill shade, in sample
// order, and the mesh stands at the samples' heights. The source is asked
// around the aircraft at 128 m.
TEST_F(TerrainRebuild, TheGroundIsTakenAsStoredWithItsShadeAndTheSourcesColours)
{
   constexpr int N = 16;
   // 500 m (code 400, colour entry 50) at hill shade 7 everywhere; at column
   // 3 of row 2, -480 m (code 8, entry 1) at shade 15.
   std::vector<std::uint16_t> stored(N * N, 0x7000 | 400);
   stored[3 + 2 * N] = 0xF000 | 8;
   std::vector<QRgb> colors(475, qRgb(0, 0, 0));
   colors[1] = qRgb(200, 100, 40);
   colors[50] = qRgb(160, 240, 96);
   std::mutex asked;
   map::Coordinate2D askedCentre;
   float askedSpacing = 0;
   int askedN = 0;
   const map::HeightSource source{[&](const map::Coordinate2D& centre, float spacing, int n) {
                                     std::lock_guard lock(asked);
                                     askedCentre = centre;
                                     askedSpacing = spacing;
                                     askedN = n;
                                     return stored;
                                  },
                                  [&colors] { return colors; }};
   Map3DImage worker(N, source);
   Unstarved(worker);
   Frame(worker, m_home);
   ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
   ASSERT_TRUE(worker.HasMesh());
   {
      std::lock_guard lock(asked);
      EXPECT_FLOAT_EQ(askedCentre.longitude, m_home.longitude);
      EXPECT_FLOAT_EQ(askedCentre.latitude, m_home.latitude);
      EXPECT_FLOAT_EQ(askedSpacing, 128.0f);
      EXPECT_EQ(askedN, N);
   }
   const auto rgb565 = [](int r, int g, int b) {
      return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
   };
   QPointF viewer;
   map::QuadTree* tree = worker.AcuireTerrain(m_home, viewer);
   std::unique_lock lock(worker.GetMutex(), std::adopt_lock);
   const QImage& texture = worker.GetTexture();
   const auto pixel = [&texture](int column, int row) {
      return reinterpret_cast<const std::uint16_t*>(texture.constScanLine(row))[column];
   };
   EXPECT_EQ(pixel(0, 0), rgb565(80, 120, 48)) << "entry 50 at 8/16";
   EXPECT_EQ(pixel(2, 3), rgb565(80, 120, 48));
   EXPECT_EQ(pixel(3, 2), rgb565(200, 100, 40)) << "entry 1 at 16/16";
   ASSERT_NE(tree, nullptr);
   EXPECT_NEAR(tree->GetRoot().GetHeight(tree->GetRootData(), 32768, 32768), 500, 1);
}

// The display's source: the samples of the world's local grid (none before
// the grid is built) and the terrain colours the pilot chose.
TEST(TerrainWorker, TheElevationWorldGivesItsGridAndThePilotsColours)
{
   qez::World world;
   ASSERT_TRUE(world.SetElevationTerrain("Imhof Type 7"));
   const map::HeightSource source = map::MakeWorldHeights(world);
   const qez::ElevationColors::Table table = world.colors.GetTable();
   EXPECT_EQ(source.colors(), std::vector<QRgb>(table.begin(), table.end()));
   const map::Coordinate2D centre(14.5f * WorkerDeg, 46.0f * WorkerDeg);
   EXPECT_TRUE(source.samples(centre, 128.0f, 8).empty());
}

TEST_F(TerrainRebuild, DestroyingDuringARebuildWaitsForIt)
{
   auto worker = std::make_unique<Map3DImage>(512, map::MakeSyntheticHeights());
   Unstarved(*worker);
   EXPECT_TRUE(Frame(*worker, m_home).second);
   worker.reset(); // joins the thread before the tree and texture go
   SUCCEED();
}

// The rebuild runs at idle priority, so that it never takes time from the
// instruments; only a test asks for another.
TEST_F(TerrainRebuild, TheRebuildRunsAtIdlePriority)
{
   for (const bool unstarved : {false, true}) {
      SCOPED_TRACE(unstarved);
      std::atomic<int> policy{-1};
      Map3DImage worker(16, map::MakeFieldHeights([&policy](const map::Coordinate2D& c) {
         int unset = -1;
         policy.compare_exchange_strong(unset, ::sched_getscheduler(0));
         return std::optional<float>(map::GetSyntheticHeight(c));
      }));
      if (unstarved) {
         Unstarved(worker);
      }
      Frame(worker, m_home);
      ASSERT_TRUE(worker.wait(QDeadlineTimer(QDeadlineTimer::Forever)));
      EXPECT_EQ(policy.load(), unstarved ? SCHED_OTHER : SCHED_IDLE);
   }
}

} // namespace

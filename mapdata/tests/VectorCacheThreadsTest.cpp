// The vector caches shared by the GUI thread (the map's view update asks
// for the window's ids, maps get installed) and the map worker (fetches the
// tiles and airfield drawings and reads them), built for ThreadSanitizer.

#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/vector/AirfieldCache.h"
#include "mapdata/vector/TileArea4x4.h"
#include "mapdata/vector/TileCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace vectorthreadstest {
namespace {

constexpr std::uint32_t Level = 6;
constexpr std::size_t TilePoints = 300;
constexpr std::size_t ParentPoints = 75;

// The threads are what is tested here, not the format: the files are
// written with the display's own writer.
qvz::Drawing LinesOf(std::size_t points)
{
   qvz::Drawing d;
   qvz::Polyline road(1, 1);
   for (std::size_t done = 0; done < points; done += 25) {
      std::vector<map::Coordinate2D> line(25, map::Coordinate2D(0.25f, 0.8f));
      road.AddLine(std::move(line));
   }
   d.GetPolylines().Add(road);
   d.GetPlaces().Add(qvz::Place("Bled", 1, {0.25f, 0.8f}));
   return d;
}

bool WriteTileFile(const qxz::Id& id, std::size_t points)
{
   const std::filesystem::path path = id.GetTileFileName(qxz::TileType::Vector, true);
   std::filesystem::create_directories(path.parent_path());
   return LinesOf(points).SaveFile(path.string(), qvz::Tile::Magic);
}

std::size_t LinePoints(const qvz::Tile& tile)
{
   std::size_t n = 0;
   for (const auto& entry : tile.GetPolylines().Get()) {
      for (const auto& line : entry.second.GetLines()) {
         n += line.size();
      }
   }
   return n;
}

// The ids the view update hands to the worker, as the map does: copies
// under a lock, the last batch marked.
class Batches
{
public:
   void Push(std::vector<qxz::Id> ids)
   {
      const std::lock_guard lock(m_mutex);
      m_queue.push_back(std::move(ids));
      m_changed.notify_one();
   }
   void Finish()
   {
      const std::lock_guard lock(m_mutex);
      m_done = true;
      m_changed.notify_one();
   }
   // False once finished and drained.
   bool Pop(std::vector<qxz::Id>& ids)
   {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return !m_queue.empty() || m_done; });
      if (m_queue.empty()) {
         return false;
      }
      ids = std::move(m_queue.front());
      m_queue.pop_front();
      return true;
   }

private:
   std::mutex m_mutex;
   std::condition_variable m_changed;
   std::deque<std::vector<qxz::Id>> m_queue;
   bool m_done = false;
};

TEST(VectorCacheThreads, TheGuiAndTheMapWorkerShareTheCaches)
{
   scratch::Folder root("vectorthreads");
   qxz::Id::s_ssPath = root.Path();
   qvz::Airfield::s_phPath = (root.Get() / "AfDetails/").string();

   // Tiles around 14.5 E, 46 N at level 6, every third one left out; the
   // level-4 parents of all; a few airfield drawings.
   const qxz::Id centre(Level, {14.5f * map::DegToRad, 46.0f * map::DegToRad});
   int n = 0;
   for (std::uint32_t y = centre.GetY() - 3; y <= centre.GetY() + 3; ++y) {
      for (std::uint32_t x = centre.GetX() - 3; x <= centre.GetX() + 3; ++x) {
         const qxz::Id id(Level, x, y);
         if (++n % 3 != 0) {
            ASSERT_TRUE(WriteTileFile(id, TilePoints));
         }
         ASSERT_TRUE(WriteTileFile(id.GetParentId().GetParentId(), ParentPoints));
      }
   }
   std::filesystem::create_directories(root.Get() / "AfDetails");
   for (std::uint32_t id = 1; id <= 6; ++id) {
      ASSERT_TRUE(LinesOf(50).SaveFile(qvz::Airfield::GetFileName(id), qvz::Airfield::Magic));
   }

   // Small capacities, so the worker's tiles are evicted while it holds them.
   qvz::TileCache tiles(6);
   qvz::AirfieldCache airfields(3);
   Batches batches;
   std::atomic<std::size_t> fetched{0};
   std::atomic<std::size_t> wrongContent{0};

   std::thread worker([&] {
      std::vector<qxz::Id> ids;
      std::uint32_t airfield = 0;
      while (batches.Pop(ids)) {
         for (const qxz::Id& id : ids) {
            const auto tile = tiles.GetTile(id);
            if (!tile) {
               continue;
            }
            ++fetched;
            const std::size_t expected = id.GetLevel() == Level ? TilePoints : ParentPoints;
            if (tile->GetId() != id || LinePoints(*tile) != expected) {
               ++wrongContent;
            }
            const auto drawing = airfields.GetAirfield(airfield++ % 8); // 0 and 7 are missing
            if (drawing && drawing->GetPlaces().Get().empty()) {
               ++wrongContent;
            }
         }
      }
   });

   // The GUI thread: the window follows a position across the tiles; now
   // and then maps are "installed" and the missing sets cleared.
   for (int step = 0; step < 300; ++step) {
      const float lon = (14.5f + 0.4f * static_cast<float>((step % 20) - 10)) * map::DegToRad;
      const float lat = (46.0f + 0.3f * static_cast<float>((step % 14) - 7)) * map::DegToRad;
      qvz::TileArea4x4 area;
      area.Set(qxz::Level(Level), {lon, lat});
      area.GenerateIds(tiles);
      batches.Push(area.GetIds());
      if (step % 50 == 49) {
         tiles.ClearMissing();
         airfields.ClearMissing();
      }
      (void)tiles.GetCount();
      (void)tiles.GetBytes();
   }
   batches.Finish();
   worker.join();

   EXPECT_GT(fetched.load(), 300u);
   EXPECT_EQ(wrongContent.load(), 0u);
   EXPECT_LE(tiles.GetCount(), 6u);
   EXPECT_LE(airfields.GetCount(), 3u);
}

} // namespace
} // namespace vectorthreadstest

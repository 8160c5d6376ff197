// The elevation world used from its threads at once: the GUI thread
// (updates, single queries, ramp changes), the grid thread, the map worker
// with a pool worker (relief grids and pixmaps) and a profile reader. Runs
// in the ordinary test program and, in TARVO_TSAN builds, under
// ThreadSanitizer (tarvo_mapdata_tsan). It writes its tiles with the
// readers' own writers, so that program needs nothing but the library.

#include "foundation/parallel/TaskPool.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/elevation/QezWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::uint16_t ThreadsTileCode(std::uint32_t x, std::uint32_t y)
{
   return static_cast<std::uint16_t>(0x9000 | (800 + (x % 20) * 20 + y % 20));
}

TEST(ElevationWorldThreads, GuiGridMapWorkerAndProfilesShareTheWorld)
{
   scratch::Folder root("elevation-threads");
   // Set once before any thread reads tiles.
   qxz::Id::s_ssPath = root.Path();
   qez::TileExistance existance(qez::LocalLevel);
   for (std::uint32_t level = 0; level <= qez::LocalLevel; ++level) {
      std::filesystem::create_directories(qxz::Id::GetLevelPath(qxz::TileType::Elevation, level));
   }
   const auto tile = std::make_unique<qez::Tile>();
   for (std::uint32_t y = 190; y < 198; ++y) {
      for (std::uint32_t x = 272; x < 284; ++x) {
         const qxz::Id id(8, x, y);
         tile->GetSamples().fill(ThreadsTileCode(x, y));
         const std::string path = id.GetTileFileName(qxz::TileType::Elevation, true);
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         ASSERT_TRUE(tile->Save(path));
         existance.MarkGlobal(id);
      }
   }
   ASSERT_TRUE(existance.Save());

   // Along 46.2 N from 13.5 E eastwards.
   const auto position = [](int step) {
      return map::Coordinate2D((13.5f + 0.03f * static_cast<float>(step)) * map::DegToRad, 46.2f * map::DegToRad);
   };
   constexpr int GuiSteps = 120;
   {
      qez::World world;
      ASSERT_TRUE(world.Load());
      parallel::TaskPool pool;
      pool.ConstructThreads(1);

      std::thread mapWorker([&world, &pool, &position] {
         for (int i = 0; i < 3; ++i) {
            qez::TileArea4x4 window;
            window.Set(qxz::Level(8), position(i * 40));
            window.GenerateIds(world.GetExistance());
            qez::Elevations grid;
            grid.Create(world, window);
            const gui::Pixmap16 relief = grid.CreatePixmap(world.colors, &pool);
            EXPECT_EQ(relief.GetPixels().size(), grid.GetSamples().size());
         }
      });
      std::thread profiles([&world, &position] {
         for (int i = 0; i < 40; ++i) {
            std::vector<map::Coordinate3D> points;
            for (int k = 0; k < 8; ++k) {
               points.emplace_back(position(i * 3 + k * 5), 0.0f);
            }
            const std::vector<bool> known = world.GetElevations(points);
            for (std::size_t k = 0; k < points.size(); ++k) {
               EXPECT_TRUE(known[k]);
               EXPECT_GT(points[k].altitude, 1000.0f);
            }
            world.local.GetElevationSquare(position(i * 3), 150, 16);
         }
      });
      for (int i = 0; i < GuiSteps; ++i) {
         world.local.Update(position(i));
         const std::optional<float> e = world.GetElevation(position(i), qez::LocalLevel);
         const qxz::Id id(8, position(i));
         ASSERT_TRUE(e.has_value()) << i;
         EXPECT_FLOAT_EQ(*e, qez::DecodeElevation(ThreadsTileCode(id.GetX(), id.GetY()))) << i;
         world.SetElevationTerrain(i % 2 == 0 ? "ICAO" : "White");
      }
      mapWorker.join();
      profiles.join();
      // The world goes while a last grid may still be built.
      world.local.Update(position(0));
   }
   qxz::Id::s_ssPath.clear();
}

} // namespace

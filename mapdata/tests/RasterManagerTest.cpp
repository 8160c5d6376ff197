#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/raster/RasFileManager.h"
#include "tools/chartgen/ChartGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Outlines in the catalogue's units of 0.0001 rad.
struct Square
{
   int west, south, east, north;
};

class RasterManager : public ::testing::Test
{
protected:
   // A small chart covering the square, written to its own file.
   std::string MakeChart(const std::string& file, const std::string& name, int version, int revision, const Square& s,
                         int type = 2)
   {
      chartgen::RasterChart chart;
      chart.name = name;
      chart.version = version;
      chart.revision = revision;
      chart.type = type;
      chart.SetArea(s.west / 10000.0f, s.south / 10000.0f, s.east / 10000.0f, s.north / 10000.0f, 32, 32);
      chart.levels.push_back({chartgen::MakeTestImage(32, 32), 32, 32, 1.0});
      const std::string path = (m_dir.Get() / file).string();
      EXPECT_TRUE(chartgen::WriteRasterChart(chart, path));
      return path;
   }

   // The point (x, y) in catalogue units, half a unit in so that the
   // truncation of the position gives x and y.
   static bool UpdateAt(raster::FileManager& manager, int x, int y, const std::vector<std::uint32_t>& excluded = {})
   {
      return manager.Update((x + 0.5f) / 10000.0f, (y + 0.5f) / 10000.0f, excluded);
   }

   scratch::Folder m_dir{"rastermanager"};
};

// A head whose outline count is negative: the chart has no outline points.
TEST_F(RasterManager, AChartWithoutOutlinePointsIsCataloguedButNeverChosen)
{
   chartgen::RasterChart chart;
   chart.name = "Bare";
   chart.SetArea(0.1f, 0.8f, 0.12f, 0.82f, 32, 32);
   chart.levels.push_back({chartgen::MakeTestImage(32, 32), 32, 32, 1.0});
   std::vector<std::uint8_t> bytes = chartgen::MakeRasterChart(chart);
   const std::int32_t count = -1;
   std::memcpy(bytes.data() + chartgen::layout::OutlineCount, &count, sizeof count);
   chartgen::FixRasterHeadCRC(bytes);
   const std::string path = (m_dir.Get() / "bare.ra").string();
   {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   }
   raster::FileManager manager;
   ASSERT_TRUE(manager.Add(path).has_value());
   ASSERT_EQ(manager.GetItems().size(), 1u);
   EXPECT_EQ(manager.GetItems()[0].outline.GetCount(), 0u);
   EXPECT_FALSE(UpdateAt(manager, 1100, 8100));
   EXPECT_TRUE(manager.GetActiveFile().empty());
}

TEST_F(RasterManager, KeepsTheNewestFileOfEachChartInEitherOrder)
{
   const Square area{1000, 8000, 1200, 8200};
   struct Case
   {
      int version1, revision1, version2, revision2;
      bool secondWins;
   };
   const Case cases[] = {{1, 0, 2, 0, true}, {2, 0, 1, 9, false}, {1, 1, 1, 2, true}, {1, 3, 1, 2, false}};
   for (const Case& c : cases) {
      const std::string first = MakeChart("a.ra", "Chart", c.version1, c.revision1, area);
      const std::string second = MakeChart("b.ra", "Chart", c.version2, c.revision2, area);
      const std::string winner = c.secondWins ? second : first;
      for (bool reversed : {false, true}) {
         raster::FileManager manager;
         testsupport::CaptureOutput capture;
         manager.Add(reversed ? second : first);
         manager.Add(reversed ? first : second);
         const std::string err = capture.Err();
         ASSERT_EQ(manager.GetItems().size(), 1u);
         EXPECT_EQ(manager.GetItems()[0].path, winner) << c.version1 << "." << c.revision1 << " " << reversed;
         // Whichever came second was either dropped or replaced the first.
         EXPECT_TRUE(err.find("Obsolete file Chart") != std::string::npos
                     || err.find("Removing obsolete file Chart") != std::string::npos)
            << err;
      }
   }
}

TEST_F(RasterManager, EqualVersionsKeepTheFirstFound)
{
   const Square area{1000, 8000, 1200, 8200};
   const std::string first = MakeChart("a.ra", "Chart", 4, 2, area);
   const std::string second = MakeChart("b.ra", "Chart", 4, 2, area);
   raster::FileManager manager;
   ASSERT_TRUE(manager.Add(first).has_value());
   testsupport::CaptureOutput capture;
   EXPECT_FALSE(manager.Add(second).has_value());
   EXPECT_NE(capture.Err().find("Obsolete file Chart 4.\n"), std::string::npos);
   ASSERT_EQ(manager.GetItems().size(), 1u);
   EXPECT_EQ(manager.GetItems()[0].path, first);
   // Another chart of the same name but another type is a chart of its own.
   EXPECT_TRUE(manager.Add(MakeChart("c.ra", "Chart", 1, 0, area, 3)).has_value());
}

TEST_F(RasterManager, LoadTakesTheChartFilesOfOneFolder)
{
   const std::string kept = MakeChart("kept.ra", "Kept", 1, 0, {1000, 8000, 1200, 8200});
   MakeChart("other.txt", "Other", 1, 0, {1000, 8000, 1200, 8200});
   std::filesystem::create_directories(m_dir.Get() / "sub.ra");
   scratch::WriteAll(m_dir.Get() / "broken.ra", {'X', 'A', 'R'});
   raster::FileManager manager;
   testsupport::CaptureOutput capture;
   const auto ids = manager.Load(m_dir.Path(), ".ra");
   EXPECT_NE(capture.Err().find("Added raster file: " + kept), std::string::npos);
   ASSERT_EQ(ids.size(), 1u);
   ASSERT_EQ(manager.GetItems().size(), 1u);
   EXPECT_EQ(ids[0], manager.GetItems()[0].info.GetCRC());
   // The outline in 0.0001 rad.
   EXPECT_EQ(manager.GetItems()[0].outline.GetPoints(),
             (std::vector<gui::Point>{{1000, 8200}, {1000, 8000}, {1200, 8000}, {1200, 8200}}));
}

TEST_F(RasterManager, ChoosesTheDeepestChartWithHysteresis)
{
   // Depths at (1010, 1000): A 80, B 100 (exactly 1.25 x 80), C 101.
   raster::FileManager manager;
   const auto a = manager.Add(MakeChart("a.ra", "A", 1, 0, {930, 900, 1090, 1100}));
   const auto b = manager.Add(MakeChart("b.ra", "B", 1, 0, {910, 900, 1110, 1100}));
   ASSERT_TRUE(a && b);

   // With B excluded, A is chosen.
   EXPECT_TRUE(UpdateAt(manager, 1000, 1000, {*b}));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[0].path);
   // B 1.25 times as deep as A: A stays.
   EXPECT_FALSE(UpdateAt(manager, 1010, 1000));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[0].path);
   EXPECT_FLOAT_EQ(manager.GetItems()[0].depth, 80.0f);
   EXPECT_FLOAT_EQ(manager.GetItems()[1].depth, 100.0f);

   // A chart deeper by more than 1.25 takes over.
   const auto c = manager.Add(MakeChart("c.ra", "C", 1, 0, {909, 899, 1111, 1101}));
   ASSERT_TRUE(c);
   EXPECT_FALSE(UpdateAt(manager, 1000, 1000, {*b, *c}));
   EXPECT_TRUE(UpdateAt(manager, 1010, 1000));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[2].path);

   // Outside every chart the choice is cleared; then nothing changes.
   EXPECT_TRUE(UpdateAt(manager, 5000, 5000));
   EXPECT_EQ(manager.GetActiveFile(), "");
   EXPECT_FALSE(UpdateAt(manager, 6000, 5000));
}

TEST_F(RasterManager, LeavingTheActiveChartChoosesTheDeepestOtherAtOnce)
{
   raster::FileManager manager;
   manager.Add(MakeChart("west.ra", "West", 1, 0, {1000, 1000, 1400, 1400}));
   manager.Add(MakeChart("east.ra", "East", 1, 0, {1300, 1000, 1800, 1400}));
   EXPECT_TRUE(UpdateAt(manager, 1100, 1200));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[0].path);
   // Deeper in East (55) but within 1.25 of West (45): West stays.
   EXPECT_FALSE(UpdateAt(manager, 1355, 1200));
   // Out of West: East at once, however shallow.
   EXPECT_TRUE(UpdateAt(manager, 1410, 1200));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[1].path);
}

TEST_F(RasterManager, SmallMovesDoNotChooseAgain)
{
   raster::FileManager manager;
   const auto a = manager.Add(MakeChart("a.ra", "A", 1, 0, {900, -100, 1100, 100}));
   const auto b = manager.Add(MakeChart("b.ra", "B", 1, 0, {800, -200, 1200, 200}));
   ASSERT_TRUE(a && b);
   EXPECT_TRUE(manager.Update(0.1f, 0.0f, {*b}));
   const std::string active = manager.GetActiveFile();
   // B is far deeper now, but a move of exactly the threshold is no move.
   EXPECT_FALSE(manager.Update(0.1f, raster::FileManager::MoveThreshold, {}));
   EXPECT_EQ(manager.GetActiveFile(), active);
   EXPECT_TRUE(manager.Update(0.1f, std::nextafter(raster::FileManager::MoveThreshold, 1.0f), {}));
   EXPECT_NE(manager.GetActiveFile(), active);

   // ClearActive forgets the choice and the position.
   manager.ClearActive();
   EXPECT_EQ(manager.GetActiveFile(), "");
   EXPECT_TRUE(manager.Update(0.1f, std::nextafter(raster::FileManager::MoveThreshold, 1.0f), {}));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[1].path);
}

TEST_F(RasterManager, ExcludedChartsAreNeverChosen)
{
   raster::FileManager manager;
   const auto a = manager.Add(MakeChart("a.ra", "A", 1, 0, {1000, 1000, 1400, 1400}));
   const auto b = manager.Add(MakeChart("b.ra", "B", 1, 0, {1150, 1150, 1250, 1250}));
   ASSERT_TRUE(a && b);
   EXPECT_TRUE(UpdateAt(manager, 1200, 1200, {*a}));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[1].path);
   manager.ClearActive();
   EXPECT_TRUE(UpdateAt(manager, 1200, 1220));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[0].path);
   // Excluded while active: it stays until another chart is 1.25 times as
   // deep as its last depth (180; B is 10 deep) or no chart holds the
   // position.
   EXPECT_FALSE(UpdateAt(manager, 1200, 1240, {*a}));
   EXPECT_EQ(manager.GetActiveFile(), manager.GetItems()[0].path);
   EXPECT_TRUE(UpdateAt(manager, 3000, 3000, {*a}));
   EXPECT_EQ(manager.GetActiveFile(), "");
}

TEST_F(RasterManager, StartupTextNamesTheSources)
{
   raster::FileManager manager;
   EXPECT_EQ(manager.GetStartupText("<br>"), "");
   manager.Add(MakeChart("user.ra", "User", 1, 0, {0, 0, 10, 10}, 2));
   EXPECT_EQ(manager.GetStartupText("<br>"), "");
   manager.Add(MakeChart("faa.ra", "FAA", 1, 0, {0, 0, 10, 10}, 3));
   manager.Add(MakeChart("dfs.ra", "DFS", 1, 0, {0, 0, 10, 10}, 102));
   EXPECT_TRUE(manager.IsPresent(raster::ChartType::FAA));
   EXPECT_FALSE(manager.IsPresent(raster::ChartType::Own));
   EXPECT_EQ(manager.GetStartupText("<br>"), "<br>DFS maps - Courtesy of DFS Deutsche Flugsicherung.<br>"
                                             "US sectionals - Courtesy of Federal Aviation Administration.<br>");
   EXPECT_TRUE(manager.Remove(manager.GetItems()[0].path));
   EXPECT_FALSE(manager.Remove("nowhere.ra"));
}

// The map worker chooses while the GUI thread clears the choice (the
// installer formatting the map partition) and reads the catalogue: the
// choice is kept under the manager's lock.
TEST_F(RasterManager, ChoiceAndClearFromTwoThreads)
{
   raster::FileManager manager;
   manager.Add(MakeChart("a.ra", "A", 1, 0, {1000, 1000, 1400, 1400}));
   manager.Add(MakeChart("b.ra", "B", 1, 0, {1300, 1000, 1800, 1400}));
   const std::vector<std::string> paths{manager.GetItems()[0].path, manager.GetItems()[1].path};
   std::atomic<bool> stop{false};
   std::atomic<int> passes{0};
   std::thread worker([&] {
      for (int i = 0; !stop.load(); ++i, passes.fetch_add(1)) {
         UpdateAt(manager, 1100 + 50 * (i % 12), 1200);
         const std::string active = manager.GetActiveFile();
         EXPECT_TRUE(active.empty() || active == paths[0] || active == paths[1]);
      }
   });
   for (int i = 0; i < 2000 || passes.load() < 2000; ++i) {
      manager.ClearActive();
      EXPECT_TRUE(manager.IsPresent(raster::ChartType::User));
      const std::string active = manager.GetActiveFile();
      EXPECT_TRUE(active.empty() || active == paths[0] || active == paths[1]);
   }
   stop.store(true);
   worker.join();
}

} // namespace

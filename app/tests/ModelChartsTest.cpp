/*
 * Generates one small raster chart and one approach chart in a scratch folder, then starts two
 * models in turn on the same database path. The first is given folders that do not exist, the
 * second the real ones. Both times the disabled lists are filled before Initialize, because that
 * call is what prunes or keeps them. The expected ids are read from the generated files
 * themselves, so no checksum is fixed in the test. At the end the active raster chart is chosen by
 * position, dropped by a map change and chosen again.
 */
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"
#include "tools/chartgen/ChartGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The model catalogues the raster charts and indexes the approach charts of
// its folders at start; the pilot's disabled lists keep only charts that are
// installed, and stay whole when the map folders are missing.
TEST(ModelChartsTest, InitializeCataloguesTheInstalledCharts)
{
   scratch::Folder folder("model-charts");
   const std::filesystem::path raster = folder.Get() / "Raster";
   const std::filesystem::path approach = folder.Get() / "Approach";
   std::filesystem::create_directories(raster);
   std::filesystem::create_directories(approach);

   chartgen::RasterChart chart;
   chart.name = "Alps";
   // The position looked up at the end, 0.175 and 0.82, is the middle of this area: halfway from
   // 0.17 to 0.18 and from 0.81 to 0.83.
   chart.SetArea(0.17f, 0.81f, 0.18f, 0.83f, 64, 64);
   chart.levels.push_back({chartgen::MakeTestImage(64, 64), 64, 64, 1.0});
   ASSERT_TRUE(chartgen::WriteRasterChart(chart, (raster / "Alps.ra").string()));
   chartgen::ApproachChartFile plate;
   plate.west = 0.174;
   plate.east = 0.176;
   plate.south = 0.819;
   plate.north = 0.821;
   plate.image = chartgen::MakeTestImage(32, 32);
   plate.SetQuad(plate.west, plate.south, plate.east, plate.north);
   ASSERT_TRUE(chartgen::WriteApproachChart(plate, (approach / "LJAA.nam").string()));

   can::DirectNOD nod;
   {
      // The inner scope destroys this model before the second one opens the same database file.
      tarvo::Model model(111, nod, folder.Get() / "Tarvo.sqlite");
      option::Maps& maps = model.GetOptions().maps;
      maps.GetDisVec(option::Maps::Type::Raster) = {1, 2};
      maps.GetDisVec(option::Maps::Type::Approach) = {3};
      // Without the map folders the lists stay.
      testing::internal::CaptureStderr();
      tarvo::Model::DataFolders missing;
      missing.raster = folder.Get() / "NoRaster";
      missing.approach = folder.Get() / "NoApproach";
      model.Initialize(nullptr, missing);
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(maps.GetDisVec(option::Maps::Type::Raster).size(), 2u);
      EXPECT_EQ(maps.GetDisVec(option::Maps::Type::Approach).size(), 1u);
   }

   tarvo::Model model(111, nod, folder.Get() / "Tarvo.sqlite");
   option::Maps& maps = model.GetOptions().maps;
   vazu::approach::FileHeader header;
   ASSERT_TRUE(
      vazu::approach::ApproachChart::LoadHeader(QString::fromStdString((approach / "LJAA.nam").string()), header));
   // A separate manager works out the id of the chart file; the checks below rely on the model
   // arriving at the same id for it.
   raster::FileManager probe;
   const auto rasterId = probe.Add((raster / "Alps.ra").string());
   ASSERT_TRUE(rasterId.has_value());
   // Each list pairs an installed id with one that matches no chart, first in one list and last in
   // the other: {1, rasterId} must shrink to {rasterId}, and {crc, 3} to {crc}.
   maps.GetDisVec(option::Maps::Type::Raster) = {1, *rasterId};
   maps.GetDisVec(option::Maps::Type::Approach) = {header.crc, 3};

   tarvo::Model::DataFolders folders;
   folders.raster = raster;
   folders.approach = approach;
   testing::internal::CaptureStderr();
   model.Initialize(nullptr, folders);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("Added raster file: " + (raster / "Alps.ra").string()), std::string::npos) << err;
   ASSERT_EQ(model.GetRasterCharts().GetItems().size(), 1u);
   EXPECT_EQ(model.GetApproachCharts().GetVecCRC(), std::vector<std::uint32_t>{header.crc});
   EXPECT_EQ(maps.GetDisVec(option::Maps::Type::Raster), std::vector<std::uint32_t>{*rasterId});
   EXPECT_EQ(maps.GetDisVec(option::Maps::Type::Approach), std::vector<std::uint32_t>{header.crc});

   // The map worker's choice at the chart.
   EXPECT_TRUE(model.GetRasterCharts().Update(0.175f, 0.82f, {}));
   EXPECT_EQ(model.GetRasterCharts().GetActiveFile(), (raster / "Alps.ra").string());
   // Map files installed or the partition formatted: the choice is made again.
   model.OnMapFilesChanged();
   EXPECT_EQ(model.GetRasterCharts().GetActiveFile(), "");
   EXPECT_TRUE(model.GetRasterCharts().Update(0.175f, 0.82f, {}));
}

} // namespace

/*
 * Runs the layers shared by all maps against a real model: first their bookkeeping without a GL
 * context, then their pixels in an offscreen one. The bookkeeping tests count how often the sphere
 * loads and how often a new radar image is reported. The drawing tests follow the order the layers
 * need, which is Initialize, Update for a camera position, then Render, and read the colours back.
 * They are skipped where there is no display.
 */
#include "panel/chart/layers/ChartItemGlobal.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/file/LzoFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "gl/map/FullSphereRenderer.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/tiles/TileId.h"
#include "panel/chart/layers/VectorAtlas.h"
#include "tools/chartgen/ChartGenerator.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A model on a settings database in memory with one approach chart (a red
// square in the middle of the clip space) installed near (0.29, 0.86).
class ChartGlobal : public ::testing::Test
{
protected:
   // The chart has to be on disk before the model is initialized with its folder.
   void SetUp() override
   {
      const std::filesystem::path approach = m_dir.Get() / "Approach";
      std::filesystem::create_directories(approach);
      chartgen::ApproachChartFile chart;
      // The bounds are in radians, 0.0004 wide and high, with Near at their centre.
      chart.west = 0.2898;
      chart.east = 0.2902;
      chart.south = 0.8598;
      chart.north = 0.8602;
      chart.image = QImage(8, 8, QImage::Format_RGB32);
      chart.image.fill(qRgb(255, 0, 0));
      // Each vertex is a position followed by its place in the image, the image's top left being
      // 0, 0. The two triangles cover -0.5 to 0.5 of the clip space both ways.
      chart.vertices = {{-0.5, 0.5, 0, 0, 0}, {-0.5, -0.5, 0, 0, 1}, {0.5, -0.5, 0, 1, 1}, {0.5, 0.5, 0, 1, 0}};
      chart.indices = {0, 1, 2, 0, 2, 3};
      ASSERT_TRUE(chartgen::WriteApproachChart(chart, (approach / "Red.nam").string()));
      m_model = std::make_unique<tarvo::Model>(111, m_store);
      tarvo::Model::DataFolders folders;
      folders.approach = approach;
      // Keeps what Initialize logs out of the test output. The capture has to be ended again, as
      // only one can be active at a time.
      testing::internal::CaptureStderr();
      m_model->Initialize(nullptr, folders);
      testing::internal::GetCapturedStderr();
   }

   static constexpr map::Coordinate3D Near{0.29f, 0.86f, 0.01f};

   scratch::Folder m_dir{"chartglobal"};
   can::DirectNOD m_store;
   // Declared last so that it is destroyed first, before the store and the folder it was set up
   // with.
   std::unique_ptr<tarvo::Model> m_model;
};

// Two maps share the one sphere: a terrain change marks it, and the next
// pass of any map loads the sides once and clears the mark.
TEST_F(ChartGlobal, MapsShareOneSphereThatReloadsOncePerMark)
{
   panel::chart::layers::ChartItemGlobal global(panel::ChartSources(m_model.get()),
                                                QString::fromStdString(m_dir.Path()));
   opengl::FullSphereRenderer& sphere = global.GetFullSphere();
   // A new sphere starts out marked, so the first Update loads it and the second finds nothing to
   // do.
   EXPECT_TRUE(sphere.IsReloadMarked());
   global.Update(map::Coordinate3D(0.29f, 0.86f, 1.0f), {});
   global.Update(map::Coordinate3D(0.29f, 0.86f, 1.0f), {});
   EXPECT_EQ(sphere.GetLoadCount(), 1u);
   EXPECT_FALSE(sphere.IsReloadMarked());

   sphere.MarkReload();
   // Either thread may get to the mark first; the total must be 2 in both cases, one load from
   // before and one for this mark. The join has to come before the counters are read.
   std::thread other([&] { global.Update(map::Coordinate3D(0.29f, 0.86f, 1.0f), {}); });
   global.Update(map::Coordinate3D(0.29f, 0.86f, 1.0f), {});
   other.join();
   EXPECT_EQ(sphere.GetLoadCount(), 2u);
   EXPECT_FALSE(sphere.IsReloadMarked());
   // 6 faces of 17 x 17 points in one strip.
   EXPECT_EQ(sphere.GetVertices().size(), 1734u);
   // The count adds up as 6 x 16 rows of 34 indices, 3264, plus two for each of the 95 joins
   // between rows, 190.
   EXPECT_EQ(sphere.GetIndices().size(), 3454u);
}

// CheckForUpdate reports a change and clears it in the same call, so each new image is followed by
// one true and then false.
TEST_F(ChartGlobal, TheEuropeanRadarImageChangesTheWeatherOnce)
{
   panel::chart::layers::ChartItemGlobal global(panel::ChartSources(m_model.get()),
                                                QString::fromStdString(m_dir.Path()));
   EXPECT_FALSE(global.CheckForUpdate());
   QByteArray png;
   {
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      QImage image(16, 8, QImage::Format_ARGB32);
      image.fill(qRgba(0, 0, 255, 128));
      image.save(&buffer, "PNG");
   }
   // The time of day is in milliseconds; the renderer gives it back in seconds, 3600.
   const common::DateTime time{common::JulianDay(2460000), 3600000};
   global.UpdateEUWeatherPNG(reinterpret_cast<const unsigned char*>(png.constData()), static_cast<unsigned>(png.size()),
                             time);
   EXPECT_TRUE(global.CheckForUpdate());
   EXPECT_FALSE(global.CheckForUpdate());
   const opengl::weather::WeatherImageRenderer& radar = global.GetWeather().GetImageRenderer();
   EXPECT_EQ(radar.GetDaySeconds(), (std::pair<bool, std::uint32_t>{true, 3600}));
   EXPECT_EQ(radar.GetImageSize(), QSize(16, 8));
   // Bytes that are no image change nothing.
   const unsigned char junk[] = {1, 2, 3, 4};
   // The time passed with the junk must not be taken over either: the renderer still has the 3600
   // of the last good image.
   global.UpdateEUWeatherPNG(junk, sizeof junk, common::DateTime{});
   EXPECT_FALSE(global.CheckForUpdate());
   EXPECT_EQ(radar.GetDaySeconds().second, 3600u);

   // An image the model's downloads brought is taken over once.
   const common::DateTime later{common::JulianDay(2460000), 3900000};
   // This image goes to the model only. The layers fetch it themselves in CheckForUpdate, which
   // therefore has to be called regularly for downloads to show.
   m_model->OnNewEUWeatherImage(
      std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())), later);
   EXPECT_TRUE(global.CheckForUpdate());
   EXPECT_FALSE(global.CheckForUpdate());
   EXPECT_EQ(radar.GetDaySeconds().second, 3900u);
}

TEST_F(ChartGlobal, InitializedLayersDrawTheApproachChartNearTheCamera)
{
   if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "no X server (scripts/test starts one)";
   constexpr int Size = 64;
   gltest::GlContext gl(Size, Size);
   ASSERT_TRUE(gl.IsValid());
   gl.Gl()->glEnable(GL_BLEND);
   gl.Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // Set before the layers exist, so that the check after Initialize shows they take the option
   // from the model.
   m_model->GetOptions().maps.approachAlpha = 1.0f;
   {
      panel::chart::layers::ChartItemGlobal global(panel::ChartSources(m_model.get()),
                                                   QString::fromStdString(m_dir.Path()));
      global.Initialize(nullptr);
      // The atlas has the pens of the airspace styles.
      EXPECT_GT(global.GetVectorAtlas().FindAirspace(0).first.width(), 0);
      EXPECT_FLOAT_EQ(global.GetApproachCharts().GetAlpha(), 1.0f);
      // The camera is at the chart's centre and low, at height 0.01, with the display settings of
      // the approach map type.
      global.Update(Near, m_model->GetOptions().maps.GetDisVec(option::Maps::Type::Approach));
      // With the identity matrix the chart's vertices are clip coordinates as they stand: the
      // square covers pixels 16 to 48 of 64, and the centre pixel is well inside it.
      global.Render(QMatrix4x4(), Near);
      const QRgb centre = gl.Read().convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(Size / 2, Size / 2);
      EXPECT_EQ(qRed(centre), 255);
      EXPECT_EQ(qBlue(centre), 0);
   }
}

// The whole earth from the six cube-map sides of the map partition, each
// sample in the colour of its elevation band, unshaded.
TEST_F(ChartGlobal, TheSphereShowsTheCubeSidesInTheirElevationColours)
{
   if (std::getenv("DISPLAY") == nullptr)
      GTEST_SKIP() << "no X server (scripts/test starts one)";
   // Band 100 (1,500 m) everywhere, with shade bits the sphere leaves out.
   const std::vector<std::uint16_t> samples(1024 * 1024, static_cast<std::uint16_t>(100 << 3 | 0x7000));
   const std::string saved = qxz::Id::s_ssPath;
   // The path is static and shared by the whole process. It is redirected before the sides are
   // written, so that they land in the scratch folder.
   qxz::Id::s_ssPath = m_dir.Path();
   std::filesystem::create_directories(m_dir.Get() / "Qez" / "World");
   for (std::size_t side = 0; side < 6; ++side) {
      // The size is in bytes, two for each sample: 2,097,152 a side.
      ASSERT_TRUE(file::CompressLZO(qez::CubemapSide::GetFilePath(side), qez::CubemapSide::Magic, samples.data(),
                                    static_cast<std::uint32_t>(samples.size() * 2)));
   }
   constexpr int Size = 64;
   gltest::GlContext gl(Size, Size);
   ASSERT_TRUE(gl.IsValid());
   {
      // The inner block ends the layers' life while the GL context and the redirected path are
      // still in place.
      panel::chart::layers::ChartItemGlobal global(panel::ChartSources(m_model.get()),
                                                   QString::fromStdString(m_dir.Path()));
      global.Initialize(nullptr);
      global.Update(map::Coordinate3D(0.29f, 0.86f, 1.0f), {});
      QMatrix4x4 half;
      // At half size the globe reaches 16 pixels from the centre of the 64, which leaves the
      // corner free for the check of the empty background.
      half.scale(0.5f);
      global.GetFullSphere().Render(half);
      EXPECT_EQ(global.GetFullSphere().GetIndexCount(), 3454);
      const QColor centre = gl.Read().pixelColor(Size / 2, Size / 2);
      const QColor corner = gl.Read().pixelColor(1, 1);
      const std::uint32_t band = m_model->GetElevationWorld().colors.GetTable()[100];
      // The table packs red, green and blue from bit 16 down. The tolerances equal one step of a
      // 5-bit channel for red and blue and of a 6-bit one for green.
      EXPECT_NEAR(centre.red(), static_cast<int>(band >> 16 & 0xFF), 8);
      EXPECT_NEAR(centre.green(), static_cast<int>(band >> 8 & 0xFF), 4);
      EXPECT_NEAR(centre.blue(), static_cast<int>(band & 0xFF), 8);
      EXPECT_EQ(corner.alpha(), 0); // beside the globe
   }
   // Later tests in the same process would otherwise look for their map data in this test's
   // folder.
   qxz::Id::s_ssPath = saved;
}

} // namespace

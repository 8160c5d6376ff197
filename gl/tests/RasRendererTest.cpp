// The raster chart renderer: the level choice, the image assembled from the
// chart's tiles (bottom-up, blank where a tile fails), the size limit, the
// mesh cut to the chart outline, when a rebuild is asked for, and the chart
// drawn on the sphere and read back under Xvfb.

#include "gl/RasRenderer.h"
#include "foundation/log/Log.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/ScratchDir.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/geo/Sphere.h"
#include "mapdata/raster/RasFileManager.h"
#include "tools/chartgen/ChartGenerator.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A one-level chart over a lon/lat box, north up; pixel (x, y) lies at
// (west + x * stepX, north - y * stepY).
struct RasBox
{
   float west = 0;
   float north = 0;
   float stepX = 0;
   float stepY = 0;

   map::Coordinate2D At(float x, float y) const { return {west + x * stepX, north - y * stepY}; }
};

chartgen::RasterChart MakeRasChart(const RasBox& box, const QImage& image, std::int16_t tileWidth,
                                   std::int16_t tileHeight)
{
   chartgen::RasterChart chart;
   chart.SetArea(box.west, box.north - image.height() * box.stepY, box.west + image.width() * box.stepX, box.north,
                 image.width(), image.height());
   chart.levels.push_back({image, tileWidth, tileHeight, 1.0});
   return chart;
}

// The view covering level pixels 0 .. lastX and 0 .. lastY (a quarter pixel
// in, so that the rounding gives those pixels).
map::BoundingRect RasView(const RasBox& box, int lastX, int lastY)
{
   return map::BoundingRect(std::vector<map::Coordinate2D>{box.At(0.25f, 0.25f), box.At(lastX + 0.25f, lastY + 0.25f)});
}

// Debug lines on for the object's life.
class RasDebugLines
{
public:
   RasDebugLines() { common::log::Install(true); }
   ~RasDebugLines() { common::log::SetDebug(false); }
};

class RasRendererTest : public testing::Test
{
protected:
   std::string Write(const chartgen::RasterChart& chart, const std::string& name)
   {
      const std::string path = (m_dir.Get() / name).string();
      EXPECT_TRUE(chartgen::WriteRasterChart(chart, path));
      return path;
   }

   // Adds the chart and lets the renderer open it with the eye above the
   // box's pixel (x, y); the level TestUpdate chose.
   int Open(opengl::RasRenderer& renderer, const std::string& path, const RasBox& box, float x, float y)
   {
      return Open(m_manager, renderer, path, box, x, y);
   }
   static int Open(raster::FileManager& manager, opengl::RasRenderer& renderer, const std::string& path,
                   const RasBox& box, float x, float y)
   {
      manager.Add(path);
      // The catalogue chooses again only after a move: start far away.
      manager.Update(3.0f, -1.0f, {});
      const map::Coordinate2D c = box.At(x, y);
      const auto [rebuild, level] = renderer.TestUpdate(map::Coordinate3D(c, 0.002f), 0.6f, 1.0f, {});
      EXPECT_TRUE(rebuild);
      EXPECT_EQ(renderer.GetChartName(), path);
      return level;
   }

   scratch::Folder m_dir{"rasrenderer"};
   raster::FileManager m_manager;
};

TEST(RasLevels, CoarsestLevelFineEnoughElseTheFinest)
{
   const std::vector<float> levels{50, 100, 200}; // metres per pixel, finest first
   struct Case
   {
      float ideal; // pixels per metre
      int level;
   };
   const Case cases[] = {{0.012f, 0}, {0.02f, 0}, {0.008f, 1}, {0.01f, 1}, {0.004f, 2}, {0.03f, 0}};
   for (const Case& c : cases)
      EXPECT_EQ(opengl::RasRenderer::ChooseLevel(c.ideal, levels), c.level) << c.ideal;
   EXPECT_EQ(opengl::RasRenderer::ChooseLevel(0.012f, {}), 0);

   const opengl::RasRenderer renderer(nullptr);
   EXPECT_FLOAT_EQ(renderer.GetIdealPixPerMeterY(0.01f), 1024.0f / (0.01f * 6371000.0f));
}

TEST(RasLevels, IntegerPointsInTenMillionthsOfADegree)
{
   const opengl::RasRenderer renderer(nullptr);
   // 1 degree and -45 degrees; the scale is 1e7 x 180 / pi as a float.
   const ClipperLib::IntPoint p = renderer.ConvertToOSM({0.017453292f, -0.78539816f});
   EXPECT_NEAR(static_cast<double>(p.X), 1e7, 2);
   EXPECT_NEAR(static_cast<double>(p.Y), -45e7, 30);
   EXPECT_EQ(p.X, std::lround(0.017453292f * 572957760.0f));
   // Without a catalogue nothing is chosen and nothing is rebuilt.
   opengl::RasRenderer none(nullptr);
   EXPECT_EQ(none.TestUpdate(map::Coordinate3D(0.2f, 0.8f, 0.01f), 0.6f, 1.0f, {}), std::make_pair(false, -1));
}

TEST_F(RasRendererTest, ImagesUpTo2048PixelsOnASide)
{
   struct Case
   {
      int width;
      std::int16_t tileWidth;
      bool accepted;
   };
   // 2,049 = 3 tiles of 683 and 2,048 = 4 tiles of 512, all 8 rows high.
   const Case cases[] = {{2049, 683, false}, {2048, 512, true}};
   for (const Case& c : cases) {
      const RasBox box{0.2f, 0.8f, 0.02f / c.width, 0.01f / 8};
      const std::string path = Write(MakeRasChart(box, chartgen::MakeTestImage(c.width, 8), c.tileWidth, 8),
                                     std::to_string(c.width) + ".ra");
      raster::FileManager manager;
      opengl::RasRenderer renderer(&manager);
      const int level = Open(manager, renderer, path, box, c.width / 2.0f, 4);
      ASSERT_EQ(level, 0);
      testsupport::CaptureOutput capture;
      {
         const RasDebugLines debug;
         renderer.Update(RasView(box, c.width - 1, 7), map::Coordinate3D(), level);
      }
      const std::string err = capture.Err();
      const std::string size = std::to_string(c.width) + " x 8";
      EXPECT_NE(err.find("Raster img size (" + size + "), level 0."), std::string::npos) << err;
      const bool refused = err.find("Required raster image size is too large: " + size + " pix, level 0.")
                        != std::string::npos;
      EXPECT_EQ(refused, !c.accepted) << err;
      EXPECT_EQ(renderer.HasNewData(), c.accepted);
      EXPECT_EQ(renderer.GetMesh().empty(), !c.accepted);
      EXPECT_EQ(renderer.GetVertexCount(), 0);
      if (!c.accepted) {
         // A refused image covers nothing: after a smaller one was built,
         // a view back inside that one's region is built again, not left
         // empty.
         const map::Coordinate3D eye(box.At(341, 4), 0.002f);
         renderer.Update(RasView(box, 682, 7), eye, level);
         ASSERT_FALSE(renderer.GetMesh().empty());
         EXPECT_EQ(renderer.TestUpdate(eye, 0.6f, 1.0f, {}), std::make_pair(false, 0));
         renderer.Update(RasView(box, c.width - 1, 7), eye, level);
         EXPECT_TRUE(renderer.GetMesh().empty());
         EXPECT_EQ(renderer.TestUpdate(eye, 0.6f, 1.0f, {}), std::make_pair(true, 0));
      }
      if (c.accepted) {
         EXPECT_EQ(renderer.GetImage().width(), 2048);
         EXPECT_EQ(renderer.GetImage().height(), 8);
         EXPECT_EQ(renderer.GetImage().format(), QImage::Format_RGB16);
      }
   }
}

TEST_F(RasRendererTest, TilesAssembleBottomUpAndAFailedTileStaysBlank)
{
   // 64 x 64 pixels in four tiles of 32; tile 1 (top right) is damaged.
   const RasBox box{0.2f, 0.8f, 0.0002f, 0.0002f};
   const QImage picture = chartgen::MakeTestImage(64, 64);
   std::vector<std::uint8_t> bytes = chartgen::MakeRasterChart(MakeRasChart(box, picture, 32, 32));
   ASSERT_FALSE(bytes.empty());
   std::uint32_t levelOffset = 0;
   std::memcpy(&levelOffset, bytes.data() + chartgen::layout::LevelOffsets, 4);
   std::uint32_t tileOffset = 0;
   std::memcpy(&tileOffset, bytes.data() + levelOffset + 2 + 48 + 4 * 1, 4);
   bytes[tileOffset + 8] ^= 0x5A; // first compressed byte: the CRC fails
   const std::string path = (m_dir.Get() / "damaged.ra").string();
   std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

   opengl::RasRenderer renderer(&m_manager);
   const int level = Open(renderer, path, box, 32, 32);
   testsupport::CaptureOutput capture;
   renderer.Update(RasView(box, 63, 63), map::Coordinate3D(), level);
   const std::string err = capture.Err();
   EXPECT_NE(err.find("Tile 1 failed to load."), std::string::npos) << err;

   const QImage image = renderer.GetImage();
   ASSERT_EQ(image.size(), QSize(64, 64));
   // Qt's own RGB565 packing of the picture is what the file holds.
   const QImage expected = picture.convertToFormat(QImage::Format_RGB16);
   int wrong = 0;
   int notBlank = 0;
   for (int y = 0; y < 64; ++y) {
      // Level row y is image row 63 - y.
      const auto* got = reinterpret_cast<const std::uint16_t*>(image.constScanLine(63 - y));
      const auto* want = reinterpret_cast<const std::uint16_t*>(expected.constScanLine(y));
      for (int x = 0; x < 64; ++x) {
         if (x >= 32 && y < 32)
            notBlank += got[x] != opengl::RasRenderer::MissingTilePixel;
         else
            wrong += got[x] != want[x];
      }
   }
   EXPECT_EQ(wrong, 0);
   EXPECT_EQ(notBlank, 0);
   EXPECT_FALSE(renderer.GetMesh().empty());
}

TEST_F(RasRendererTest, MeshIsCutToTheChartOutline)
{
   // A triangular outline over the south-west half of a 64 x 64 chart.
   const RasBox box{0.2f, 0.8f, 0.0002f, 0.0002f};
   chartgen::RasterChart chart = MakeRasChart(box, chartgen::MakeTestImage(64, 64), 32, 32);
   const map::Coordinate2D nw = box.At(0, 0);
   const map::Coordinate2D sw = box.At(0, 64);
   const map::Coordinate2D se = box.At(64, 64);
   chart.outline = {{nw.longitude, nw.latitude}, {sw.longitude, sw.latitude}, {se.longitude, se.latitude}};
   const std::string path = Write(chart, "triangle.ra");
   opengl::RasRenderer renderer(&m_manager);
   const int level = Open(renderer, path, box, 16, 48);
   renderer.Update(RasView(box, 63, 63), map::Coordinate3D(), level);

   const std::vector<opengl::VertexTexture> mesh = renderer.GetMesh();
   ASSERT_FALSE(mesh.empty());
   ASSERT_EQ(mesh.size() % 3, 0u);
   double area = 0; // in square pixels of the box
   const float slack = 1e-6f;
   for (std::size_t i = 0; i < mesh.size(); i += 3) {
      float px[3];
      float py[3];
      for (std::size_t j = 0; j < 3; ++j) {
         const opengl::VertexTexture& v = mesh[i + j];
         EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f); // on the unit sphere
         const float lon = std::atan2(v.y, v.x);
         const float lat = std::asin(v.z);
         // Below the diagonal from north-west to south-east.
         EXPECT_LE(lat, nw.latitude - (lon - nw.longitude) + slack);
         EXPECT_GE(v.u, 0.0f);
         EXPECT_LE(v.u, 1.0f);
         EXPECT_GE(v.v, 0.0f);
         EXPECT_LE(v.v, 1.0f);
         px[j] = (lon - box.west) / box.stepX;
         py[j] = (box.north - lat) / box.stepY;
      }
      area += std::fabs((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0])) / 2;
   }
   EXPECT_NEAR(area, 64.0 * 64.0 / 2, 64.0);
}

TEST_F(RasRendererTest, RebuildsWhenTheViewLeavesTheImageOrTheChart)
{
   // 512 x 512 pixels in tiles of 128 over 0.4 x 0.4 rad.
   const RasBox box{0.0f, 1.0f, 0.4f / 512, 0.4f / 512};
   const std::string path = Write(MakeRasChart(box, chartgen::MakeTestImage(512, 512), 128, 128), "big.ra");
   opengl::RasRenderer renderer(&m_manager);
   const int level = Open(renderer, path, box, 192, 192);
   ASSERT_EQ(level, 0);

   // About a pixel either side of pixel (192, 192): within one tile.
   const map::Coordinate3D eye(box.At(192, 192), 0.002f);
   const map::Sphere sphere;
   const auto ground = sphere.GetGeodeticFrustrumPolyline(
      sphere.GetCartesianCoordinate(eye.longitude, eye.latitude, eye.altitude), 0.6f, 1.0f);
   ASSERT_FALSE(ground.empty());
   renderer.Update(map::BoundingRect(ground), eye, level);
   ASSERT_FALSE(renderer.GetImageRegion().empty());
   EXPECT_EQ(renderer.GetImage().size(), QSize(128, 128));

   // The same place: the image still covers the view.
   EXPECT_EQ(renderer.TestUpdate(eye, 0.6f, 1.0f, {}), std::make_pair(false, 0));
   // A tile column further east, still on the chart: the view left the image.
   const map::Coordinate3D east(box.At(448, 256), 0.002f);
   EXPECT_EQ(renderer.TestUpdate(east, 0.6f, 1.0f, {}), std::make_pair(true, 0));
   EXPECT_EQ(renderer.GetChartName(), path);

   // Off every chart: the chart is closed and the next Update empties the mesh.
   const map::Coordinate3D away(2.0f, 0.2f, 0.002f);
   EXPECT_EQ(renderer.TestUpdate(away, 0.6f, 1.0f, {}), std::make_pair(true, -1));
   EXPECT_TRUE(renderer.GetChartName().empty());
   EXPECT_TRUE(renderer.GetImageRegion().empty());
   renderer.Update(map::BoundingRect(ground), away, -1);
   EXPECT_TRUE(renderer.GetMesh().empty());
   EXPECT_EQ(renderer.GetVertexCount(), 0);

   // An excluded chart is not chosen either.
   const std::uint32_t id = m_manager.GetItems().front().info.GetCRC();
   EXPECT_EQ(renderer.TestUpdate(eye, 0.6f, 1.0f, {id}), std::make_pair(true, -1));
}

TEST_F(RasRendererTest, BrokenChartFileLeavesNoChart)
{
   const RasBox box{0.2f, 0.8f, 0.0002f, 0.0002f};
   std::vector<std::uint8_t> bytes = chartgen::MakeRasterChart(
      MakeRasChart(box, chartgen::MakeTestImage(64, 64), 32, 32));
   const std::string path = (m_dir.Get() / "broken.ra").string();
   std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   m_manager.Add(path);
   // Cut short after it was catalogued.
   std::filesystem::resize_file(path, bytes.size() / 2);
   opengl::RasRenderer renderer(&m_manager);
   testsupport::CaptureOutput capture;
   const auto result = renderer.TestUpdate(map::Coordinate3D(box.At(32, 32), 0.002f), 0.6f, 1.0f, {});
   EXPECT_EQ(result, std::make_pair(true, -1));
   EXPECT_TRUE(renderer.GetChartName().empty());
   renderer.Update(RasView(box, 63, 63), map::Coordinate3D(), 0);
   EXPECT_TRUE(renderer.GetMesh().empty());
   EXPECT_FALSE(renderer.HasNewData());
}

// Drawn under Xvfb: a chart of four coloured quarters around (0, 0), seen
// from above the equator with an orthographic matrix that puts sphere y and
// z (about longitude and latitude) on the screen, 8 clip units a radian.
class RasRendererGl : public RasRendererTest
{
protected:
   static constexpr int Side = 200;

   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::GlContext>(Side, Side);
      ASSERT_TRUE(m_gl->IsValid());
      m_matrix = QMatrix4x4(0, 8, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1);
   }

   std::string WriteQuarters()
   {
      QImage image(64, 64, QImage::Format_RGB32);
      QPainter painter(&image);
      painter.fillRect(0, 0, 32, 32, Qt::red);      // north-west
      painter.fillRect(32, 0, 32, 32, Qt::green);   // north-east
      painter.fillRect(0, 32, 32, 32, Qt::blue);    // south-west
      painter.fillRect(32, 32, 32, 32, Qt::yellow); // south-east
      painter.end();
      return Write(MakeRasChart(m_box, image, 32, 32), "quarters.ra");
   }

   // The colour at a longitude and latitude (small angles).
   QColor At(const QImage& image, float lon, float lat) const
   {
      const int x = static_cast<int>((8 * lon + 1) / 2 * Side);
      const int y = static_cast<int>((8 * lat + 1) / 2 * Side);
      return image.pixelColor(x, Side - 1 - y);
   }

   void ClearFrame()
   {
      m_gl->Gl()->glClearColor(0, 0, 0, 0);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
   }

   const RasBox m_box{-0.1f, 0.1f, 0.2f / 64, 0.2f / 64};
   const map::BoundingRect m_view{std::vector<map::Coordinate2D>{{-0.2f, -0.2f}, {0.2f, 0.2f}}};
   std::unique_ptr<gltest::GlContext> m_gl;
   QMatrix4x4 m_matrix;
};

TEST_F(RasRendererGl, ChartQuartersReadBackWhereTheMeshLaysThem)
{
   opengl::RasRenderer renderer(&m_manager);
   renderer.Initialize(nullptr);
   const int level = Open(renderer, WriteQuarters(), m_box, 32, 32);
   renderer.Update(m_view, map::Coordinate3D(), level);
   ASSERT_TRUE(renderer.HasNewData());
   renderer.Render(m_matrix);
   EXPECT_FALSE(renderer.HasNewData());
   EXPECT_EQ(renderer.GetVertexCount(), static_cast<int>(renderer.GetMesh().size()));
   const QImage frame = m_gl->Read();
   struct Case
   {
      float lon, lat;
      QColor color;
   };
   const Case cases[] = {{-0.05f, 0.05f, Qt::red},
                         {0.05f, 0.05f, Qt::green},
                         {-0.05f, -0.05f, Qt::blue},
                         {0.05f, -0.05f, Qt::yellow},
                         {0.115f, 0.0f, QColor(0, 0, 0, 0)}}; // beside the chart
   for (const Case& c : cases) {
      const QColor got = At(frame, c.lon, c.lat);
      EXPECT_EQ(got.rgba(), c.color.rgba()) << c.lon << " " << c.lat << " " << got.name(QColor::HexArgb).toStdString();
   }
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);

   // Leaving the chart empties the mesh: nothing is drawn, the texture stays.
   renderer.Update(m_view, map::Coordinate3D(), -1);
   ClearFrame();
   renderer.Render(m_matrix);
   EXPECT_EQ(renderer.GetVertexCount(), 0);
   EXPECT_EQ(At(m_gl->Read(), -0.05f, 0.05f).alpha(), 0);
}

TEST_F(RasRendererGl, UpdatesOnAWorkerWhileTheGlThreadRenders)
{
   // The map worker builds and empties the mesh in turn while the GL thread
   // uploads and draws: every frame draws either nothing or the whole mesh,
   // never a count of one build with the buffer of another.
   opengl::RasRenderer renderer(&m_manager);
   renderer.Initialize(nullptr);
   const int level = Open(renderer, WriteQuarters(), m_box, 32, 32);
   renderer.Update(m_view, map::Coordinate3D(), level);
   const int full = static_cast<int>(renderer.GetMesh().size());
   ASSERT_GT(full, 0);

   std::atomic<bool> done{false};
   std::thread worker([&] {
      for (int i = 0; i < 200; ++i)
         renderer.Update(m_view, map::Coordinate3D(), i % 2 == 0 ? -1 : level);
      done.store(true);
   });
   int frames = 0;
   while (!done.load() || frames < 20) {
      renderer.Render(m_matrix);
      const int count = renderer.GetVertexCount();
      EXPECT_TRUE(count == 0 || count == full) << count;
      ++frames;
   }
   worker.join();
   // The last build (level k) is uploaded and drawn.
   ClearFrame();
   renderer.Render(m_matrix);
   EXPECT_EQ(renderer.GetVertexCount(), full);
   EXPECT_EQ(At(m_gl->Read(), 0.05f, -0.05f).rgba(), QColor(Qt::yellow).rgba());
}

} // namespace

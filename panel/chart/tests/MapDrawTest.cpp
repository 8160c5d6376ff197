#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/MapModel.h"

#include "foundation/log/Log.h"
#include "mapdata/geo/Sphere.h"
#include "foundation/tests/support/ScratchDir.h"
#include "gl/tests/support/GlContext.h"
#include "tools/chartgen/ChartGenerator.h"
#include "tools/terraingen/TerrainGenerator.h"
#include "tools/vecgen/VectorGenerator.h"

#include <gtest/gtest.h>

#include <QVector3D>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

using panel::chart::PanelItemMap;

constexpr int DrawW = 320;
constexpr int DrawH = 240;

// A chart item that fills a square of its lower layer with a colour.
class SquareItem final : public panel::AbstractItem
{
public:
   SquareItem(const QRectF& square, unsigned int color)
      : AbstractItem(QStringLiteral("square"), {}), m_square(square), m_color(color)
   {
   }
   void Draw(panel::PainterGL* painter) override
   {
      AbstractItem::Draw(painter);
      painter->AddArea(m_square, m_color);
   }
   void PrepareDraw(panel::PainterGL*) override {}

private:
   QRectF m_square;
   unsigned int m_color;
};

// A map over generated terrain around the test aircraft, drawn into a real
// GL context with the window's painter and shared layers.
class MapDraw : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      terraingen::Options terrain;
      terrain.relief = [](double lon, double lat) {
         return static_cast<float>(800 + 600 * std::sin(lon * 900) * std::cos(lat * 700));
      };
      terrain.area = {0.28, 0.85, 0.30, 0.87};
      terrain.minLevel = 3;
      terrain.maxLevel = 8;
      terrain.cubeSide = 64;
      ASSERT_GT(terraingen::MakeTerrain(m_dir.Get(), terrain), 0);
      if (m_withLabel) {
         // A place name at the aircraft, in the tiles of every level the
         // view may choose.
         vecgen::Content content;
         content.labels.push_back({"WWWW", 0, {maptest::MapModel::Longitude, maptest::MapModel::Latitude}});
         for (unsigned level = 1; level <= 13; ++level) {
            const auto [x, y] = vecgen::TileOf(level, maptest::MapModel::Longitude * 180.0 / M_PI,
                                               maptest::MapModel::Latitude * 180.0 / M_PI);
            ASSERT_TRUE(vecgen::WriteTile(m_dir.Get(), level, x, y, content));
         }
      }
      tarvo::Model::DataFolders folders;
      folders.mapRoot = m_dir.Get();
      if (m_withRaster) {
         // A plain blue chart over the aircraft.
         folders.raster = m_dir.Get() / "Raster";
         std::filesystem::create_directories(folders.raster);
         chartgen::RasterChart chart;
         chart.SetArea(0.285f, 0.855f, 0.295f, 0.865f, 512, 512);
         QImage blue(512, 512, QImage::Format_RGB32);
         blue.fill(qRgb(0, 0, 255));
         chart.levels.push_back({blue, 256, 256, 1.0});
         ASSERT_TRUE(chartgen::WriteRasterChart(chart, (folders.raster / "Blue.ra").string()));
      }
      testing::internal::CaptureStderr();
      m.model->Initialize(nullptr, folders);
      testing::internal::GetCapturedStderr();
      m.SetOrientation(2);

      m_gl = std::make_unique<gltest::GlContext>(DrawW, DrawH);
      ASSERT_TRUE(m_gl->IsValid());
      m_gl->Gl()->glClearColor(0, 0, 0, 1);
      m_painter = std::make_unique<panel::PainterGL>(nullptr, QStringLiteral("images"));
      m_painter->SetScreenHeight(DrawH);
      m_global = std::make_unique<panel::chart::layers::ChartItemGlobal>(panel::ChartSources(m.model.get()),
                                                                         QString::fromStdString(m_dir.Path()));
      m_global->Initialize(m_painter.get());
      map = std::make_unique<PanelItemMap>(panel::PanelHost{m.model.get(), nullptr}, m_global.get());
      map->SetGeometry(QRect(0, 0, DrawW, DrawH));
      map->SetVectorTextOrder(1);
   }
   void TearDown() override
   {
      map.reset();
      m_global.reset();
      m_painter.reset();
      m_gl.reset();
   }

   // One frame as a panel draws it.
   QImage Frame()
   {
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      m_painter->Begin();
      m.Advance(50);
      map->UpdateGeometry();
      map->Draw(m_painter.get());
      map->RenderLocal(m_painter.get(), panel::PainterGL::Local::BeforeGlobal);
      return m_gl->Read().convertToFormat(QImage::Format_RGB32);
   }

   // A frame whose GUI thread is held up between the items and the layers
   // until a pass the items started has ended.
   QImage FrameHeldUp()
   {
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      m_painter->Begin();
      m.Advance(50);
      map->UpdateGeometry();
      map->Draw(m_painter.get());
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (map->IsPassRunning() && std::chrono::steady_clock::now() < end) {
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      map->RenderLocal(m_painter.get(), panel::PainterGL::Local::BeforeGlobal);
      return m_gl->Read().convertToFormat(QImage::Format_RGB32);
   }

   // Frames until the camera has come down and the map thread's work is
   // taken over; the last frame.
   QImage Settle()
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      QImage image = Frame();
      while ((map->IsPassRunning() || map->GetViewUpdate().IsPending()
              || std::abs(map->GetCurrentCamera().altitude - map->GetTargetCamera().altitude) > 1e-5f)
             && std::chrono::steady_clock::now() < end) {
         image = Frame();
      }
      for (int i = 0; i < 3; ++i) {
         image = Frame();
      }
      return image;
   }

   bool m_withRaster = false;
   bool m_withLabel = false;
   scratch::Folder m_dir{"mapdraw"};
   maptest::MapModel m;
   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<panel::PainterGL> m_painter;
   std::unique_ptr<panel::chart::layers::ChartItemGlobal> m_global;
   std::unique_ptr<PanelItemMap> map;
};

// Each distinct z key gets one layer, announced in ascending key order;
// items with equal keys share it.
TEST_F(MapDraw, EachZKeyGetsOneLayerInAscendingOrder)
{
   const std::pair<int, int> keys[] = {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
   for (const auto& [lower, upper] : keys) {
      map->AddChartItem(new SquareItem(QRectF(0, 0, 1, 1), 0u), lower, upper);
   }
   common::log::Install(true);
   testing::internal::CaptureStderr();
   Frame();
   const std::string said = testing::internal::GetCapturedStderr();
   common::log::Install(false);

   const std::vector<PanelItemMap::ChartEntry>& e = map->GetChartEntries();
   ASSERT_EQ(e.size(), 6u);
   EXPECT_EQ(e[0].upperLayer, e[1].upperLayer);
   EXPECT_EQ(e[1].lowerLayer, map->GetVectorTextLayer());
   EXPECT_EQ(e[2].lowerLayer, e[0].upperLayer);
   EXPECT_EQ(e[3].lowerLayer, e[3].upperLayer);
   EXPECT_EQ(e[4].lowerLayer, e[3].lowerLayer);
   EXPECT_EQ(e[5].lowerLayer, e[4].upperLayer);
   ASSERT_EQ(map->GetLayers().size(), 5u);
   std::size_t at = 0;
   for (int key = 0; key <= 4; ++key) {
      const std::string line = "Adding Layer " + std::to_string(map->GetLayers()[static_cast<std::size_t>(key)])
                             + " with Z-order " + std::to_string(key);
      const std::size_t found = said.find(line, at);
      ASSERT_NE(found, std::string::npos) << line << "\n" << said;
      at = found + line.size();
      EXPECT_EQ(said.find(line, at), std::string::npos) << "once: " << line;
   }
}

// The first frames build the terrain on the map thread; once the renderers
// take it over the map shows relief, with the chart items over it.
TEST_F(MapDraw, TheMapDrawsTerrainAndItsChartItems)
{
   map->AddChartItem(new SquareItem(QRectF(10, 10, 20, 20), 0xff0000ffu), 0, 0);
   const QImage image = Settle();
   auto drawn = [&image] {
      int coloured = 0;
      for (int y = 60; y < DrawH; y += 8) {
         for (int x = 40; x < DrawW - 40; x += 8) {
            const QRgb c = image.pixel(x, y);
            coloured += (qRed(c) + qGreen(c) + qBlue(c)) > 30 ? 1 : 0;
         }
      }
      return coloured;
   };
   EXPECT_GE(drawn(), 300) << "relief under the whole view";
   EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0)) << "the chart item's square, top left";
}

// On the ground every drawn frame keeps the pan alive, so it lasts until
// the pilot ends it; once flying it times out a minute after the last
// activity.
TEST_F(MapDraw, OnTheGroundThePanNeverTimesOut)
{
   m.SetFlying(false);
   Frame();
   ASSERT_TRUE(map->OnLongTouch(QPoint(DrawW / 2, DrawH / 2)));
   // Two minutes of frames a second apart.
   for (int i = 0; i < 120; ++i) {
      m.Advance(950);
      Frame();
   }
   EXPECT_TRUE(map->GetPan().IsActive());
   m.SetFlying(true);
   m.Advance(61000);
   Frame();
   EXPECT_FALSE(map->GetPan().IsActive());
}

// The picture of the layers is made once for a view: frames whose view
// stays (a value of an instrument changed) copy it, and show what drawing
// the layers again would show, the vector map's labels included. A move of
// the view, a notification and the picture's age draw it anew.
class MapDrawLabel : public MapDraw
{
protected:
   void SetUp() override
   {
      m_withLabel = true;
      MapDraw::SetUp();
   }
};

TEST_F(MapDrawLabel, FramesOfAnUnmovedViewCopyThePictureOfItsLayers)
{
   Settle();
   // Drawn anew after a notification; the next frame copies it.
   map->Notify(PanelItemMap::NotifyLaidOut);
   const std::uint64_t before = map->GetImage().GetDrawCount();
   const QImage drawn = Frame();
   ASSERT_EQ(map->GetImage().GetDrawCount(), before + 1);
   const QImage copied = Frame();
   EXPECT_EQ(map->GetImage().GetDrawCount(), before + 1);
   EXPECT_TRUE(copied == drawn) << "the copy shows what the layers drew";

   // The label's black glyphs under the aircraft, in both.
   const QPointF at = map->GetScreenCoordinate({maptest::MapModel::Longitude, maptest::MapModel::Latitude});
   auto glyphs = [&at](const QImage& image) {
      int dark = 0;
      for (int y = static_cast<int>(at.y()); y < static_cast<int>(at.y()) + 30 && y < DrawH; ++y) {
         for (int x = static_cast<int>(at.x()) - 30; x < static_cast<int>(at.x()) + 30; ++x) {
            const QRgb c = image.pixel(std::clamp(x, 0, DrawW - 1), y);
            dark += qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60 ? 1 : 0;
         }
      }
      return dark;
   };
   EXPECT_GT(glyphs(drawn), 10);
   EXPECT_EQ(glyphs(copied), glyphs(drawn));

   // A move of the view by pixels draws it anew.
   map->MoveView({2.0f * map->GetPixelLength() / 6371000.0f, 0.0f});
   Settle();
   EXPECT_GT(map->GetImage().GetDrawCount(), before + 1);
   const std::uint64_t settled = map->GetImage().GetDrawCount();
   Frame();
   EXPECT_EQ(map->GetImage().GetDrawCount(), settled);
   // What changes unannounced shows within the picture's age.
   m.Advance(panel::chart::MapImage::MaxAgeMs);
   Frame();
   EXPECT_EQ(map->GetImage().GetDrawCount(), settled + 1);

   // While the view moves (the aircraft flies on, the map follows) the
   // layers draw straight into the frame: a picture of theirs would serve
   // no other frame. Once it moves by less between two frames, the picture
   // is drawn again.
   const QImage standing = Frame();
   const std::uint64_t still = map->GetImage().GetDrawCount();
   m.Place(maptest::MapModel::Longitude + 20.0f * map->GetPixelLength() / 6371000.0f, maptest::MapModel::Latitude,
           500.0f);
   const QImage moving = Frame();
   EXPECT_FALSE(moving == standing);
   EXPECT_EQ(map->GetImage().GetDrawCount(), still);
   EXPECT_GT(glyphs(moving), 10);
   for (int i = 0; i < 200 && map->GetImage().GetDrawCount() == still; ++i) {
      Frame();
   }
   EXPECT_EQ(map->GetImage().GetDrawCount(), still + 1);
}

// A pass of the map thread may start and end while the GUI thread is held
// up between a frame's items (which start it) and its layers, as on a busy
// machine: what it handed over is drawn all the same, before the picture's
// age would draw it.
TEST_F(MapDrawLabel, APassThatEndsBeforeTheFrameLooksDrawsThePictureAnew)
{
   Settle();
   map->Notify(PanelItemMap::NotifyLaidOut);
   Frame();
   const std::uint32_t drawnAt = m.clock.Now();
   const std::uint64_t before = map->GetImage().GetDrawCount();
   map->MoveView({2.0f * map->GetPixelLength() / 6371000.0f, 0.0f});
   const std::uint64_t passes = map->GetViewUpdate().GetEndedPasses();
   for (int i = 0; i < 100 && map->GetViewUpdate().GetEndedPasses() == passes; ++i) {
      FrameHeldUp();
   }
   ASSERT_GT(map->GetViewUpdate().GetEndedPasses(), passes) << "the move asked for a pass";
   Frame(); // the first after it
   EXPECT_LT(m.clock.Now() - drawnAt, panel::chart::MapImage::MaxAgeMs);
   EXPECT_GT(map->GetImage().GetDrawCount(), before);
}

// How far the ground moves between two views, in pixels: what decides
// whether a kept picture still serves.
TEST(MapImageShift, TheGroundsLargestMoveBetweenTwoViews)
{
   const QSizeF size(320, 240);
   const map::Sphere sphere;
   const float h = 0.012f;
   const QVector3D eye = sphere.GetCartesianCoordinate(0.29f, 0.86f, h);
   QMatrix4x4 view;
   view.perspective(45.0f, 320.0f / 240.0f, 0.9f * h, 1.1f * (h + h / (1.0f + h)));
   view.lookAt(eye, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
   auto shifted = [&view](float dx, float dy) {
      QMatrix4x4 m;
      m.translate(dx, dy, 0);
      return m * view;
   };
   auto turned = [&view, &eye](float degrees) {
      QMatrix4x4 m = view;
      m.rotate(degrees, eye.normalized());
      return m;
   };
   // The camera itself moved east by ground of two pixels: the view
   // spans 2 h tan(22.5 degrees) earth radii over its 240 pixels.
   const float twoPixels = 2.0f * h * 2.0f * std::tan(22.5f * static_cast<float>(M_PI) / 180.0f) / 240.0f;
   const QVector3D movedEye = sphere.GetCartesianCoordinate(0.29f + twoPixels / std::cos(0.86f), 0.86f, h);
   QMatrix4x4 moved;
   moved.perspective(45.0f, 320.0f / 240.0f, 0.9f * h, 1.1f * (h + h / (1.0f + h)));
   moved.lookAt(movedEye, QVector3D(0, 0, 0), QVector3D(0, 0, 1));
   struct Case
   {
      const char* what;
      QMatrix4x4 to;
      float least;
      float most;
   };
   const Case cases[] = {
      {"the same view", view, 0.0f, 0.0f},
      // NDC spans two units over 320 pixels.
      {"two pixels to the right", shifted(2.0f * 2.0f / 320.0f, 0.0f), 1.95f, 2.05f},
      {"a fifth of a pixel up", shifted(0.0f, 0.2f * 2.0f / 240.0f), 0.15f, 0.25f},
      // The corners lie 200 pixels from the centre.
      {"turned by a twentieth of a degree", turned(0.05f), 0.15f, 0.2f},
      {"turned by half a degree", turned(0.5f), 1.6f, 1.8f},
      {"the camera two pixels east", moved, 1.8f, 2.2f},
   };
   for (const Case& c : cases) {
      const float shift = panel::chart::MapImage::GetGroundShift(view, c.to, size);
      EXPECT_GE(shift, c.least) << c.what;
      EXPECT_LE(shift, c.most) << c.what;
   }
   // Looking away from the globe there is no ground to follow.
   QMatrix4x4 away;
   away.perspective(45.0f, 320.0f / 240.0f, 0.1f, 10.0f);
   away.lookAt(QVector3D(0, 0, 3), QVector3D(0, 0, 6), QVector3D(0, 1, 0));
   EXPECT_LT(panel::chart::MapImage::GetGroundShift(away, away, size), 0.0f);
}

class MapDrawRaster : public MapDraw
{
protected:
   void SetUp() override
   {
      m_withRaster = true;
      MapDraw::SetUp();
   }
};

// A raster chart covers the map below height 0.15 when the option is on,
// and never above it.
TEST_F(MapDrawRaster, RasterChartsShowOnlyWhenLowAndSwitchedOn)
{
   auto blue = [](const QImage& image) {
      const QRgb c = image.pixel(DrawW / 2, DrawH / 2);
      return qBlue(c) > 200 && qRed(c) < 40 && qGreen(c) < 40;
   };
   map->SetAltitude(0.004f);
   EXPECT_TRUE(blue(Settle()));
   EXPECT_TRUE(map->IsRasterAvailable());

   m.model->GetOptions().maps.rasterCharts = false;
   EXPECT_FALSE(blue(Settle()));
   m.model->GetOptions().maps.rasterCharts = true;
   map->SetAltitude(0.16f);
   EXPECT_FALSE(blue(Settle()));
}

} // namespace

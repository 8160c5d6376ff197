// The hand-overs of the earth and radar renderers between the thread that
// prepares (map worker, GUI thread) and the GL thread that uploads and
// draws: both run at once here, and the last state prepared is the one
// drawn. Also built under ThreadSanitizer (TARVO_TSAN).

#include "gl/ShaderProgramWeather.h"
#include "gl/map/AbstractEarthSource.h"
#include "gl/map/FullSphereRenderer.h"
#include "gl/map/PartialSphereRenderer.h"
#include "gl/map/WeatherImageRenderer.h"
#include "gl/tests/support/GlobeView.h"
#include "mapdata/tiles/TileArea.h"

#include <QBuffer>

#include <atomic>
#include <thread>

namespace {

// An earth source of constant data: one colour, one sample value and one terrain pixel value. It
// has no members and its methods are const, so calls from two threads share no state of its own.
class PlainEarth : public opengl::AbstractEarthSource
{
public:
   std::vector<std::uint32_t> GetColorTable() const override { return std::vector<std::uint32_t>(475, 0xFF336699); }
   bool LoadCubeSide(std::size_t, std::int32_t n, std::vector<std::uint16_t>& samples) const override
   {
      // Widened before multiplying, so n * n is not computed in 32 bits.
      samples.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 8);
      return true;
   }
   bool CreateTerrainImage(const qxz::TileArea4x4& window, gui::Pixmap16& image) const override
   {
      // The height follows the window: four pixel rows for each of its rows.
      image = gui::Pixmap16({16, 4 * window.GetRowCount()});
      image.Fill(0xFFFF);
      return true;
   }
};

using MapLayerThreads = gltest::GlobeTest<16>;

} // namespace

TEST_F(MapLayerThreads, EarthIsPreparedOnOneThreadWhileAnotherDraws)
{
   PlainEarth earth;
   opengl::FullSphereRenderer globe(earth);
   globe.Initialize(nullptr);
   opengl::PartialSphereRenderer patch(earth);
   patch.Initialize(nullptr);
   qxz::TileArea4x4 window;
   window.Set(qxz::Level(6), map::Coordinate2D(0.3f, 0.7f));
   qxz::TileArea4x4 none;
   none.Set(qxz::Level(0), map::Coordinate2D(0.3f, 0.7f));

   std::atomic<bool> done{false};
   std::thread worker([&] {
      globe.Update();
      for (int i = 0; i < 200; ++i) {
         // Even steps prepare the level 6 window and odd ones the level 0 area. The last step,
         // 199, is odd, so the Update after the loop is what makes the window the final state.
         patch.Update(i % 2 == 0 ? window : none);
      }
      patch.Update(window);
      // Set after the last Update, so the drawing loop cannot stop while patches are still being
      // prepared.
      done = true;
   });
   const QMatrix4x4 view = gltest::LookDown(17, 40, 2.0f, 30.0f);
   while (!done.load()) {
      globe.Render(view);
      patch.Render(view);
   }
   // The worker may finish between two frames, or before the first. Joining and then rendering
   // once more makes the counts below belong to the last prepared state.
   worker.join();
   globe.Render(view);
   patch.Render(view);
   EXPECT_EQ(globe.GetIndexCount(), 3454);
   EXPECT_EQ(patch.GetIndexCount(), 1246);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(MapLayerThreads, RadarImagesArriveWhileTheImageIsDrawn)
{
   opengl::weather::WeatherImageRenderer radar;
   radar.Initialize();
   opengl::weather::ShaderProgramWeather program(nullptr);
   std::vector<QByteArray> pngs;
   for (const QSize size : {QSize(8, 8), QSize(32, 16)}) {
      QImage image(size, QImage::Format_ARGB32);
      image.fill(Qt::red);
      // The buffer writes into the array held by the vector. It is gone before the next
      // emplace_back, which may move the elements.
      QBuffer buffer(&pngs.emplace_back());
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
   }
   std::atomic<bool> done{false};
   std::thread gui([&] {
      for (std::uint32_t i = 0; i < 100; ++i) {
         // Even steps send the 8 x 8 image and odd ones the 32 x 16 image, so the size changes
         // with every update.
         const QByteArray& png = pngs[i % 2];
         radar.Update(reinterpret_cast<const unsigned char*>(png.constData()), static_cast<unsigned int>(png.size()),
                      common::DateTime{{}, i * 1000});
         radar.SetAlpha(static_cast<float>(i % 10) / 10.0f);
      }
      done = true;
   });
   const QMatrix4x4 view = gltest::LookDown(10, 50, 0.5f, 10.0f);
   while (!done.load()) {
      radar.Render(&program, view);
   }
   gui.join();
   radar.Render(&program, view);
   // The last step is i = 99: odd, hence 32 x 16, with a time of 99 * 1000, which reads back as 99
   // seconds.
   EXPECT_EQ(radar.GetImageSize(), QSize(32, 16));
   EXPECT_EQ(radar.GetDaySeconds().second, 99u);
   EXPECT_EQ(radar.GetIndexCount(), 1246);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

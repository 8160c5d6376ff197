/*
 * Checks the weather overlay in two stages: its mesh and its intake of PNG bytes need no GL, while
 * its drawing is read back from a real context. Images are painted in memory, encoded and handed
 * over with a time of day. A drawing test initialises the renderer under the fixture's context,
 * feeds it and then looks at single pixels.
 */
#include "gl/ShaderProgramWeather.h"
#include "gl/map/WeatherImageRenderer.h"
#include "gl/tests/support/GlobeView.h"
#include "mapdata/geo/Sphere.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

using opengl::weather::WeatherImageRenderer;

constexpr float WeatherDeg = map::Pi / 180.0f;

QByteArray Png(const QImage& image)
{
   QByteArray bytes;
   QBuffer buffer(&bytes);
   buffer.open(QIODevice::WriteOnly);
   image.save(&buffer, "PNG");
   return bytes;
}

// Blue over the northern half of the image rows, red over the southern.
QByteArray TwoHalves(int w, int h)
{
   QImage image(w, h, QImage::Format_ARGB32);
   QPainter p(&image);
   // The two fills cover each pixel, which matters because a new QImage is uninitialised; with an
   // odd height the extra row goes to red.
   p.fillRect(0, 0, w, h / 2, Qt::blue);
   p.fillRect(0, h / 2, w, h - h / 2, Qt::red);
   p.end();
   return Png(image);
}

bool Feed(WeatherImageRenderer& r, const QByteArray& bytes, std::uint32_t ms)
{
   return r.Update(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned int>(bytes.size()),
                   common::DateTime{common::JulianDay(), ms});
}

} // namespace

TEST(WeatherImage, MeshCoversTheEuropeanRectangleInMercatorRows)
{
   const WeatherImageRenderer r;
   ASSERT_EQ(r.GetVertices().size(), 625u);
   EXPECT_EQ(r.GetIndices().size(), 1246u);
   const map::Sphere sphere;
   // The first vertex is the south-west corner and the last the north-east one, so the two bound
   // the mesh once turned back into degrees.
   const auto first = sphere.GetGeodeticCoordinate(
      QVector3D(r.GetVertices()[0].x, r.GetVertices()[0].y, r.GetVertices()[0].z));
   EXPECT_NEAR(first.longitude / WeatherDeg, -14.618, 1e-3);
   EXPECT_NEAR(first.latitude / WeatherDeg, 30.968, 1e-3);
   const auto& last = r.GetVertices().back();
   const auto corner = sphere.GetGeodeticCoordinate(QVector3D(last.x, last.y, last.z));
   EXPECT_NEAR(corner.longitude / WeatherDeg, 45.315, 1e-3);
   EXPECT_NEAR(corner.latitude / WeatherDeg, 72.620, 1e-3);
   EXPECT_TRUE(WeatherImageRenderer::GetImageRect().IsInside(map::Coordinate2D(10 * WeatherDeg, 50 * WeatherDeg)));
   EXPECT_FALSE(WeatherImageRenderer::GetImageRect().IsInside(map::Coordinate2D(-20 * WeatherDeg, 40 * WeatherDeg)));
}

TEST(WeatherImage, TakesPngsOnlyAndCapsTheirSize)
{
   WeatherImageRenderer r;
   EXPECT_EQ(r.GetDaySeconds(), (std::pair<bool, std::uint32_t>{false, 0}));
   // The half second rounds up: 47,109.5 s is reported as 47,110.
   ASSERT_TRUE(Feed(r, TwoHalves(40, 20), 47109500)); // 13:05:09.5
   EXPECT_EQ(r.GetDaySeconds(), (std::pair<bool, std::uint32_t>{true, 47110}));
   EXPECT_EQ(r.GetImageSize(), QSize(40, 20));

   // Not a PNG, a cut PNG, nothing: the image stays, and nothing is said.
   const QByteArray png = TwoHalves(40, 20);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(Feed(r, QByteArray("GIF89a not a png"), 1000));
   // The cut file still starts with a valid PNG signature, so its first bytes alone are not enough
   // to refuse it.
   EXPECT_FALSE(Feed(r, png.left(png.size() / 2), 1000));
   EXPECT_FALSE(r.Update(nullptr, 0, {}));
   const std::string said = testing::internal::GetCapturedStderr();
   EXPECT_EQ(said.find("Weather image"), std::string::npos) << said;
   // The refused feeds carried 1,000 ms; had one touched the time, this would be 1.
   EXPECT_EQ(r.GetDaySeconds().second, 47110u);

   // Past the texture limit the image is scaled down, not dropped.
   ASSERT_TRUE(Feed(r, TwoHalves(8192, 64), 1000));
   EXPECT_EQ(r.GetImageSize(), QSize(2048, 16));
   ASSERT_TRUE(Feed(r, TwoHalves(2048, 2048), 2000));
   EXPECT_EQ(r.GetImageSize(), QSize(2048, 2048));
}

namespace {

class WeatherImageGl : public gltest::GlobeTest<64>
{
protected:
   void SetUp() override
   {
      GlobeTest::SetUp();
      // A skip or failed assertion returns only from the base SetUp, and m_gl may then be null, so
      // the calls below need this check.
      if (IsSkipped() || HasFatalFailure()) {
         return;
      }
      m_program = std::make_unique<opengl::weather::ShaderProgramWeather>(nullptr);
      m_gl->Gl()->glEnable(GL_BLEND);
      m_gl->Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }

   // The pixel under the view's centre, looking down from above the point
   // onto opaque black.
   QColor At(WeatherImageRenderer& r, float lonDeg, float latDeg)
   {
      // The clear keeps earlier draws out of the result. From 0.5 radii up, a 10 degree view
      // reaches about 2.5 degrees to either side of the point.
      m_gl->Gl()->glClearColor(0, 0, 0, 1);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      const QMatrix4x4 m = gltest::LookDown(lonDeg, latDeg, 0.5f, 10.0f);
      r.Render(m_program.get(), m);
      return Centre();
   }

   // Destroyed before the base class's m_gl, so the program goes while the context still exists.
   std::unique_ptr<opengl::weather::ShaderProgramWeather> m_program;
};

} // namespace

TEST_F(WeatherImageGl, ImageLiesNorthUpInMercatorRowsAtTheLayerOpacity)
{
   WeatherImageRenderer r;
   r.Initialize();
   EXPECT_EQ(At(r, 10, 50), QColor(Qt::black)); // nothing before the first image
   ASSERT_TRUE(Feed(r, TwoHalves(64, 64), 0));
   r.SetAlpha(1.0f);
   // 40 and 65 degrees fall on the same halves with either row spacing, so they settle only which
   // way is up; 54 tells Mercator from linear rows.
   EXPECT_EQ(At(r, 10, 40).rgb(), QColor(Qt::red).rgb());
   EXPECT_EQ(At(r, 10, 65).rgb(), QColor(Qt::blue).rgb());
   // The image's middle row lies at 57.2 degrees in Mercator rows (51.8 if
   // the rows were linear in latitude).
   EXPECT_EQ(At(r, 10, 54).rgb(), QColor(Qt::red).rgb());
   EXPECT_EQ(At(r, 10, 60).rgb(), QColor(Qt::blue).rgb());
   // Outside the rectangle: nothing.
   EXPECT_EQ(At(r, -30, 50).rgb(), QColor(Qt::black).rgb());

   r.SetAlpha(0.5f);
   // Red blends to 0.5 and the framebuffer's alpha to 0.5 x 0.5 + 1 x 0.5 = 0.75; reading back
   // divides red by that, giving 0.67, and multiplying by 0.75 restores 0.5.
   const QColor half = At(r, 10, 40);
   // The read-back takes the framebuffer as premultiplied.
   EXPECT_NEAR(half.redF() * half.alphaF(), 0.5, 0.02);
   EXPECT_EQ(half.green(), 0);
   EXPECT_EQ(r.GetIndexCount(), 1246);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

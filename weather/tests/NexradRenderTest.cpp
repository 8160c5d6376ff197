/*
 * Checks the radar block renderer at two levels: the mesh it builds without a GL context, and the
 * pixels it draws into a 16 by 16 framebuffer. Blocks go into GBRProducts, the fake clock moves on
 * 2000 ms so that they count as settled, and the renderer's Update then picks them up for Render.
 * The pixel tests aim a camera inside one block and read the centre pixel, so the colour belongs
 * to that block alone. They are skipped when DISPLAY is unset.
 */
#include "weather/gdl90/GBRProductsRender.h"

#include "foundation/time/MonotonicClock.h"
#include "gl/ShaderProgramWeather.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/geo/Sphere.h"

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QVector3D>

#include <cstdlib>
#include <memory>

namespace {

using vazu::gdl90::DayMinute;
using vazu::gdl90::FISBBlockEmpty;
using vazu::gdl90::FISBBlockRefIndicator;
using vazu::gdl90::FISBBlockRLE;
using vazu::gdl90::GBRProducts;
using vazu::gdl90::GBRProductsRender;

constexpr int RenderSize = 16;
constexpr std::uint32_t RenderRow = 600; // 40 N

// Gives all bins one intensity, so a pixel read anywhere in the block has the same colour. The
// block number is row times 450 plus column: column 5 of row 600 is 270005.
FISBBlockRLE RenderRle(std::uint32_t column, std::uint8_t intensity)
{
   FISBBlockRLE r{FISBBlockRefIndicator(RenderRow * 450 + column, false, 0, true), {}, DayMinute(100)};
   for (unsigned i = 0; i < vazu::gdl90::FISBBin::Count; ++i) {
      r.bins.SetIntensity(i, intensity);
   }
   return r;
}

QVector3D OnSphere(float lon, float lat)
{
   return map::Sphere(1.0f).GetCartesianCoordinate(lon, lat, 0.0f);
}

// Looks straight down on the middle of a block of the row, closer than its
// half height, so every pixel lies inside it.
QMatrix4x4 LookAtBlock(std::uint32_t column)
{
   const FISBBlockRefIndicator r(RenderRow * 450 + column, false, 0, true);
   const QVector3D centre = OnSphere(r.GetLongitude() + FISBBlockRefIndicator::ColumnWidth / 2,
                                     r.GetLatitude() + FISBBlockRefIndicator::RowHeight / 2);
   QMatrix4x4 m;
   // The sphere has radius 1, so short lengths on it are radians: half a 4-minute row is about
   // 0.00058, and the view reaches 0.0002 from the centre.
   m.ortho(-0.0002f, 0.0002f, -0.0002f, 0.0002f, 0.1f, 10.0f);
   // The eye stands at radius 2, one unit above the surface and so between the near plane at 0.1
   // and the far plane at 10.
   m.lookAt(centre * 2.0f, centre, QVector3D(0, 0, 1));
   return m;
}

TEST(NexradMeshTest, OneQuadABlockOnTheSphere)
{
   common::FakeMonotonicClock clock;
   GBRProducts products;
   products.Update(vazu::gdl90::Regional, {}, {RenderRle(5, 4)}, DayMinute(100));
   GBRProductsRender render(products);
   render.Update();
   EXPECT_EQ(render.GetProduct(vazu::gdl90::Regional).GetVertexCount(), 0u); // not settled yet
   clock.Advance(2000);
   EXPECT_TRUE(render.HasChanged());
   render.Update();
   const GBRProductsRender::Product& p = render.GetProduct(vazu::gdl90::Regional);
   ASSERT_EQ(p.GetVertexCount(), 4u);
   EXPECT_EQ(p.GetIndexCount(), 6u);
   // Minute 100 of the day is 100 * 60 = 6000 seconds.
   EXPECT_EQ(p.GetDaySeconds(), std::make_pair(true, 6000));
   const FISBBlockRefIndicator r(RenderRow * 450 + 5, false, 0, true);
   // A block is 0.8 degrees wide and 4 minutes high; both are turned into radians and added to its
   // south-west corner.
   const QVector3D ne = OnSphere(r.GetLongitude() + 0.8f * 0.017453292f, r.GetLatitude() + 4.0f / 60 * 0.017453292f);
   const auto& v = p.GetVertices();
   EXPECT_NEAR(v[3].x, ne.x(), 1e-5f);
   EXPECT_NEAR(v[3].y, ne.y(), 1e-5f);
   EXPECT_NEAR(v[3].z, ne.z(), 1e-5f);
   EXPECT_LT(v[1].v, v[0].v); // north on the texture's top row
}

class NexradRenderTest : public testing::Test
{
protected:
   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::GlContext>(RenderSize, RenderSize);
      ASSERT_TRUE(m_gl->IsValid());
      m_program = std::make_unique<opengl::weather::ShaderProgramWeather>(nullptr);
      ASSERT_GE(m_program->m_vPos, 0);
   }
   // Drops the program while m_gl still holds the context. It also runs after a skip or an early
   // reset, where the pointer is already null.
   void TearDown() override { m_program.reset(); }

   // The framebuffer's bytes as GL wrote them (not un-premultiplied).
   QColor Centre()
   {
      // Dividing by alpha would spoil the grey: 214 at alpha 192 would become 284, past 255.
      const QImage image = m_gl->Read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      const QRgb raw = image.pixel(RenderSize / 2, RenderSize / 2);
      return {qRed(raw), qGreen(raw), qBlue(raw), qAlpha(raw)};
   }
   void Clear()
   {
      // With the old pixel gone, a Render that draws nothing reads as 0, 0, 0, 0 and not as the
      // last colour.
      m_gl->Gl()->glClearColor(0, 0, 0, 0);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
   }

   common::FakeMonotonicClock clock;
   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<opengl::weather::ShaderProgramWeather> m_program;
};

TEST_F(NexradRenderTest, MissingBlocksAreGreyAndEachProductKeepsItsColours)
{
   GBRProducts products;
   // Rain in column 5, an empty block in 7: column 6 is missing.
   products.Update(vazu::gdl90::Regional,
                   {FISBBlockEmpty(FISBBlockRefIndicator(RenderRow * 450 + 7, false, 0, false), DayMinute(100), 0)},
                   {RenderRle(5, 4)}, DayMinute(100));
   // A CONUS block of intensity 0 everywhere: grey in the CONUS colours.
   products.Update(vazu::gdl90::CONUS, {}, {RenderRle(20, 0)}, DayMinute(100));
   clock.Advance(2000);
   GBRProductsRender render(products);
   render.Initialize();
   render.SetOpacity(1.0f);
   render.Update();

   render.Render(vazu::gdl90::Regional, m_program.get(), LookAtBlock(6));
   const QColor missing = Centre();
   EXPECT_EQ(missing.red(), 214);
   EXPECT_EQ(missing.green(), 214);
   EXPECT_EQ(missing.blue(), 214);
   EXPECT_EQ(missing.alpha(), 192);

   Clear();
   render.Render(vazu::gdl90::Regional, m_program.get(), LookAtBlock(5));
   EXPECT_EQ(Centre(), QColor(255, 0, 0, 255));

   // Its bins went up while the regional product was drawn, in its own colours.
   Clear();
   render.Render(vazu::gdl90::CONUS, m_program.get(), LookAtBlock(20));
   EXPECT_EQ(Centre(), QColor(214, 214, 214, 192));
}

// A renderer that outlives its window's context (the weather layer goes
// after the main window at exit) must not reach for GL.
TEST_F(NexradRenderTest, ARendererOutlivingItsContextGoesQuietly)
{
   GBRProducts products;
   products.Update(vazu::gdl90::Regional, {}, {RenderRle(5, 4)}, DayMinute(100));
   clock.Advance(2000);
   auto render = std::make_unique<GBRProductsRender>(products);
   render->Initialize();
   render->Update();
   render->Render(vazu::gdl90::Regional, m_program.get(), LookAtBlock(5));
   // The program goes first, while the context is still there; the renderer goes last, with none
   // current.
   m_program.reset();
   m_gl.reset();
   ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
   render.reset();
}

} // namespace

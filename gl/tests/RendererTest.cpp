#include "foundation/log/Log.h"
#include "gl/AreaRenderer.h"
#include "gl/FontRenderer.h"
#include "gl/GlError.h"
#include "gl/LineRenderer.h"
#include "gl/PixmapRenderer.h"
#include "gl/TextureAtlas.h"
#include "gl/tests/support/GlContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int W = 200;
constexpr int H = 100;

class Renderers : public testing::Test
{
protected:
   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::GlContext>(W, H);
      ASSERT_TRUE(m_gl->IsValid());
      m_projection.ortho(0, W, 0, H, -1, 1);
      m_gl->Gl()->glEnable(GL_BLEND);
      m_gl->Gl()->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }

   // Window coordinates: origin bottom left; QImage rows from the top.
   QColor At(const QImage& image, int x, int y) const { return image.pixelColor(x, H - 1 - y); }

   std::unique_ptr<gltest::GlContext> m_gl;
   QMatrix4x4 m_projection;
};

bool IsRed(const QColor& c)
{
   return c.red() > 200 && c.green() < 60 && c.blue() < 60 && c.alpha() > 200;
}

} // namespace

TEST(GlError, Texts)
{
   EXPECT_STREQ(opengl::GetErrorCode(0), "No error");
   EXPECT_STREQ(opengl::GetErrorCode(0x0500), "Invalid enum");
   EXPECT_STREQ(opengl::GetErrorCode(0x0501), "Invalid value");
   EXPECT_STREQ(opengl::GetErrorCode(0x0502), "Invalid operation");
   EXPECT_STREQ(opengl::GetErrorCode(0x0505), "Out of memory");
   EXPECT_STREQ(opengl::GetErrorCode(0x0506), "Unknown error");
}

TEST_F(Renderers, AreaFillsItsTrianglesInTheirColour)
{
   opengl::AreaRenderer areas;
   areas.Initialize(nullptr);
   areas.SetLayer(areas.CreateNewLayer());
   const QVector3D square[] = {{10, 10, 0}, {60, 10, 0}, {10, 60, 0}, {60, 60, 0}};
   const unsigned int indices[] = {0, 1, 2, 1, 3, 2};
   areas.Add(square, indices, 0xff0000ffu); // opaque red, red in the low byte
   areas.GetLayer()->SetDirty();
   areas.Render(m_projection);
   const QImage image = m_gl->Read();
   EXPECT_TRUE(IsRed(At(image, 35, 35))) << At(image, 35, 35).name(QColor::HexArgb).toStdString();
   EXPECT_EQ(At(image, 80, 35).alpha(), 0);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(Renderers, AreaPastSixteenBitIndicesStillDrawsRight)
{
   // Three batches of 30,000 vertices (each one addressable, together past
   // 65,536) of tiny far-away triangles, the second ending in a green one,
   // then a large blue one: with wrapped 16-bit indices the blue triangle
   // would take vertices of the first batch and not be drawn.
   opengl::AreaRenderer areas;
   areas.Initialize(nullptr);
   areas.SetLayer(areas.CreateNewLayer());
   constexpr int BatchVertices = 30000;
   for (int batch = 0; batch < 3; ++batch) {
      std::vector<QVector3D> tiny;
      std::vector<unsigned int> indices;
      for (int i = 0; i < BatchVertices / 3 - 1; ++i) {
         tiny.insert(tiny.end(), {{-50, -50, 0}, {-49, -50, 0}, {-50, -49, 0}});
      }
      if (batch == 1) {
         tiny.insert(tiny.end(), {{10, 10, 0}, {90, 10, 0}, {50, 90, 0}}); // green
      } else {
         tiny.insert(tiny.end(), {{-50, -50, 0}, {-49, -50, 0}, {-50, -49, 0}});
      }
      for (unsigned int i = 0; i < tiny.size(); ++i) {
         indices.push_back(i);
      }
      ASSERT_EQ(tiny.size(), std::size_t{BatchVertices});
      areas.Add(tiny, indices, 0xff00ff00u);
   }
   const QVector3D tri[] = {{100, 10, 0}, {190, 10, 0}, {145, 90, 0}};
   const unsigned int triIndices[] = {0, 1, 2};
   areas.Add(tri, triIndices, 0xffff0000u); // blue
   areas.GetLayer()->SetDirty();
   areas.Render(m_projection);
   const QImage image = m_gl->Read();
   const QColor blue = At(image, 145, 40);
   EXPECT_GT(blue.blue(), 200);
   EXPECT_LT(blue.green(), 50);
   const QColor green = At(image, 50, 40);
   EXPECT_GT(green.green(), 200);
   EXPECT_LT(green.blue(), 50);
   EXPECT_EQ(At(image, 195, 95).alpha(), 0);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(Renderers, PixmapAndLineDrawFromTheAtlas)
{
   opengl::TextureAtlas atlas(QSize(256, 256), "images");
   atlas.Initialize();
   QImage green(8, 8, QImage::Format_RGBA8888);
   green.fill(Qt::green);
   const int gid = atlas.AddImage(green, "");
   QImage red(8, 8, QImage::Format_RGBA8888);
   red.fill(Qt::red);
   const int rid = atlas.AddImage(red, "");

   opengl::PixmapRenderer pixmaps;
   pixmaps.Initialize(nullptr);
   pixmaps.SetLayer(pixmaps.CreateNewLayer());
   const QVector3D quad[] = {{10, 60, 0}, {50, 60, 0}, {10, 20, 0}, {50, 20, 0}};
   pixmaps.Add(quad, atlas.GetRect(gid));
   pixmaps.GetLayer()->SetDirty();
   pixmaps.Render(m_projection, &atlas);

   opengl::LineRenderer lines;
   lines.Initialize(nullptr);
   lines.SetLayer(lines.CreateNewLayer());
   // The middle column of a plain red pen.
   lines.GetLines()->Add({{100, 50}, {180, 50}}, 0, 10, atlas.GetRect(rid), false);
   lines.GetLayer()->RequestCopyToVBO();
   EXPECT_TRUE(lines.GetLines()->GetVertices().empty());
   lines.Render(m_projection, &atlas);

   const QImage image = m_gl->Read();
   const QColor g = At(image, 30, 40);
   EXPECT_GT(g.green(), 200);
   EXPECT_LT(g.red(), 50);
   EXPECT_TRUE(IsRed(At(image, 140, 50)));
   EXPECT_TRUE(IsRed(At(image, 140, 53)));
   EXPECT_EQ(At(image, 140, 60).alpha(), 0);
   EXPECT_EQ(At(image, 90, 50).alpha(), 0);
}

// An index outside the layers keeps the layer drawn so far; the line
// renderer says so in a debug line only.
TEST_F(Renderers, AnInvalidLineLayerIsToldWithDebugOnlyAndKeepsTheLayer)
{
   opengl::LineRenderer lines;
   lines.Initialize(nullptr);
   lines.SetLayer(lines.CreateNewLayer());
   opengl::RenderLayerLine* const first = lines.GetLayer();
   const bool debug = common::log::IsDebug();
   common::log::SetDebug(false);
   testing::internal::CaptureStderr();
   lines.SetLayer(-1);
   lines.SetLayer(1);
   const std::string quiet = testing::internal::GetCapturedStderr();
   EXPECT_EQ(quiet.find("Invalid layer"), std::string::npos) << quiet;
   common::log::SetDebug(true);
   testing::internal::CaptureStderr();
   lines.SetLayer(1);
   const std::string told = testing::internal::GetCapturedStderr();
   common::log::SetDebug(debug);
   EXPECT_NE(told.find("LineRenderer: Invalid layer 1 1 "), std::string::npos) << told;
   EXPECT_EQ(lines.GetLayer(), first);
}

// The area and pixmap renderers warn of an index outside their layers,
// with debug output off too, and keep the layer drawn so far.
template <class Renderer>
void ExpectAWarnedInvalidLayer(const char* name)
{
   Renderer renderer;
   renderer.Initialize(nullptr);
   renderer.SetLayer(renderer.CreateNewLayer());
   auto* const first = renderer.GetLayer();
   const bool debug = common::log::IsDebug();
   common::log::SetDebug(false);
   for (const int layer : {-1, 1}) {
      testing::internal::CaptureStderr();
      renderer.SetLayer(layer);
      const std::string told = testing::internal::GetCapturedStderr();
      EXPECT_NE(told.find("Invalid layer."), std::string::npos) << name << ' ' << layer << ": " << told;
      EXPECT_EQ(renderer.GetLayer(), first) << name << ' ' << layer;
   }
   common::log::SetDebug(debug);
}

TEST_F(Renderers, AnInvalidAreaOrPixmapLayerIsAWarningAndKeepsTheLayer)
{
   ExpectAWarnedInvalidLayer<opengl::AreaRenderer>("area");
   ExpectAWarnedInvalidLayer<opengl::PixmapRenderer>("pixmap");
}

TEST_F(Renderers, TextOfTheGeneratedFontStaysInItsBox)
{
   opengl::FontRenderer font;
   font.Initialize(nullptr);
   font.SetLayer(font.CreateNewLayer());
   font.SetPixelSize(40);
   font.SetGlyph(Qt::red, 1.0f);
   font.SetOutline(Qt::red, 0);
   // Window coordinates with y up: flip the text's y-down layout.
   QMatrix4x4 flip;
   flip.scale(1, -1, 1);
   flip.translate(0, -H, 0);
   const QPointF anchor(20, 30); // top left of the box, y down
   const float advance = font.AddText("HH", anchor, 0, 0, flip);
   EXPECT_GT(advance, 0);
   const QSizeF box = font.GetStringSize("HH");
   font.GetLayer()->SetDirty();
   font.Render(m_projection);
   const QImage image = m_gl->Read();
   int inside = 0;
   int outside = 0;
   int red = 0;
   int blue = 0;
   for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
         const QColor c = image.pixelColor(x, y); // y down, as the layout
         if (c.alpha() < 128) {
            continue;
         }
         // A pixel of slack around the box for the smooth edge.
         const bool in = x >= anchor.x() - 1 && x <= anchor.x() + box.width() + 1 && y >= anchor.y() - 1
                      && y <= anchor.y() + box.height() + 1;
         (in ? inside : outside) += 1;
         red += c.red() > c.blue() + 60 && c.red() > c.green() + 60 ? 1 : 0;
         blue += c.blue() > c.red() ? 1 : 0;
      }
   }
   EXPECT_GT(inside, 100);
   EXPECT_EQ(outside, 0);
   // Red is red: the QRgb bytes are swapped back (else it would be blue).
   EXPECT_GT(red, inside * 9 / 10);
   EXPECT_EQ(blue, 0);
}

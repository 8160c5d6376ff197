/*
 * Tests the panel's OpenGL painter at two levels. The outline tests call its static geometry
 * functions and compare points and triangle indices, so they need no GL context. The fixture tests
 * create an offscreen context and a painter, queue shapes between Begin and RenderGlobal, then
 * read pixels back or look at the queued vertices and layers. Queued line vertices have to be
 * inspected before rendering, and pixels after it. Pixel coordinates in the checks are the
 * painter's local ones, with y running down from the top.
 */
#include "gl/tests/support/GlContext.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QDir>
#include <QPolygonF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Size of the offscreen buffer and of the projection, so one painter unit is one pixel; shapes
// whose pixels are checked must lie within 200 x 100.
constexpr int W = 200;
constexpr int H = 100;

// Outline points, without GL.
TEST(PainterOutlines, ArcSegmentsFollowTheSpan)
{
   const QPointF c(100, 50);
   // n = trunc(span / 5 + 1) segments, n + 1 points.
   const auto span7 = panel::PainterGL::GetArcPoints(c, 10, 10, 0, 7);
   // 7 / 5 + 1 = 2.4 truncates to 2 segments, so the middle of the 3 points lies at half the span,
   // 3.5 degrees.
   ASSERT_EQ(span7.size(), 3u);
   EXPECT_NEAR(span7[1].x(), 100 + 10 * std::cos(3.5 * M_PI / 180), 1e-4);
   EXPECT_NEAR(span7[1].y(), 50 + 10 * std::sin(3.5 * M_PI / 180), 1e-4); // clockwise on the screen
   const auto span360 = panel::PainterGL::GetArcPoints(c, 10, 10, 0, 360);
   ASSERT_EQ(span360.size(), 74u); // n = 73
   EXPECT_NEAR(span360.back().x(), span360.front().x(), 1e-4);
   EXPECT_NEAR(span360.back().y(), span360.front().y(), 1e-4);
   // 73 segments make a step of about 4.93 degrees rather than 5, so point 18 is at about 88.8
   // degrees, just short of the vertical.
   EXPECT_NEAR(span360[18].y(), 50 + 10 * std::sin(18 * 2 * M_PI / 73), 1e-4);
   const auto span0 = panel::PainterGL::GetArcPoints(c, 10, 10, 30, 0);
   // A zero span still gives trunc(0 + 1) = 1 segment, whose two ends coincide. Code that derives
   // a direction from neighbouring points has to cope with that.
   ASSERT_EQ(span0.size(), 2u);
   EXPECT_EQ(span0[0], span0[1]);
   // Spans the callers never give are refused, not turned into a crash.
   EXPECT_TRUE(panel::PainterGL::GetArcPoints(c, 10, 10, 0, -3).empty());
   EXPECT_TRUE(panel::PainterGL::GetArcPoints(c, 10, 10, 0, std::nanf("")).empty());
   EXPECT_TRUE(panel::PainterGL::GetArcPoints(c, 10, 10, 0, INFINITY).empty());
   // Finite, but the segment count computed from it would not fit an integer, so a check for NaN
   // and infinity alone would not catch it.
   EXPECT_TRUE(panel::PainterGL::GetArcPoints(c, 10, 10, 0, 1e30f).empty());
}

TEST(PainterOutlines, EllipseHas74PointsAndCloses)
{
   const auto points = panel::PainterGL::GetEllipsePoints(QPointF(50, 40), 30, 20);
   ASSERT_EQ(points.size(), 74u);
   EXPECT_EQ(points.front(), QPointF(80, 40));
   EXPECT_EQ(points.back(), points.front());
   // 72 steps of 5 degrees already come back to the start within rounding; point 73 then repeats
   // the first one exactly. The last segment therefore has almost no length.
   EXPECT_NEAR(points[72].x(), 80, 1e-3);
   EXPECT_NEAR(points[72].y(), 40, 1e-3);
   EXPECT_NEAR(points[18].y(), 60, 1e-3); // 90 degrees: below the centre
}

TEST(PainterOutlines, TriangulateKeepsTheCallersPointOrder)
{
   // Both windings of a square and of an L (concave: indices that name the
   // wrong points give triangles outside it, or overlapping ones); the
   // indices refer to the points as given.
   const QPolygonF square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
   const QPolygonF ell({{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}});
   // Walks the points backwards, which flips the winding while the shape and its area stay the
   // same.
   const auto reversed = [](const QPolygonF& p) { return QPolygonF(QVector<QPointF>(p.rbegin(), p.rend())); };
   struct Case
   {
      QPolygonF polygon;
      double area;
   };
   // The L is a 30 x 10 bar plus a 10 x 20 leg: 300 + 200 = 500.
   for (const Case& c :
        {Case{square, 100}, Case{reversed(square), 100}, Case{ell, 500}, Case{reversed(ell), 500}}) {
      const std::vector<unsigned int> indices = panel::PainterGL::Triangulate(c.polygon);
      // A simple polygon of n points splits into n - 2 triangles: 6 indices for the square, 12 for
      // the L.
      ASSERT_EQ(indices.size(), 3 * (c.polygon.size() - 2u)) << c.area;
      double area = 0;
      for (std::size_t t = 0; t < indices.size(); t += 3) {
         const QPointF a = c.polygon[static_cast<int>(indices[t])];
         const QPointF b = c.polygon[static_cast<int>(indices[t + 1])];
         const QPointF d = c.polygon[static_cast<int>(indices[t + 2])];
         // Half the absolute cross product of two edges, so the winding of a triangle does not
         // matter. The sum alone could hide an overlap that makes up for a gap; the centroid check
         // below catches triangles lying outside the shape.
         area += std::abs((b.x() - a.x()) * (d.y() - a.y()) - (d.x() - a.x()) * (b.y() - a.y())) / 2;
         EXPECT_TRUE(c.polygon.containsPoint((a + b + d) / 3, Qt::OddEvenFill)) << "triangle " << t / 3;
      }
      EXPECT_DOUBLE_EQ(area, c.area);
   }
   EXPECT_TRUE(panel::PainterGL::Triangulate(QPolygonF(QVector<QPointF>{{0, 0}, {10, 10}})).empty());
}

// Gives each test a fresh context and painter. The painter is declared after the context, so it is
// also destroyed first if the members are left to clean up.
class Painter : public testing::Test
{
protected:
   void SetUp() override
   {
      // Skipping here keeps the test body from running, but TearDown still runs, with both
      // pointers null.
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      m_gl = std::make_unique<gltest::GlContext>(W, H);
      ASSERT_TRUE(m_gl->IsValid());
      // An opaque background, as on the screen: blending then leaves plain
      // colours to read back.
      m_gl->Gl()->glClearColor(0, 0, 0, 1);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      m_painter = std::make_unique<panel::PainterGL>(nullptr, QStringLiteral("images"));
      m_painter->SetScreenHeight(H);
      // Puts y = 0 at the bottom, as GL does; the matrix set by Begin turns the painter's downward
      // y into this.
      m_projection.ortho(0, W, 0, H, -1, 1);
   }
   void TearDown() override
   {
      // The painter goes before the context, so its destructor runs while the context still
      // exists.
      m_painter.reset();
      m_gl.reset();
   }

   // What the screen shows: the colours over the opaque background (the
   // blending leaves the buffer's alpha meaningless).
   QImage Frame() const { return m_gl->Read().convertToFormat(QImage::Format_RGB32); }

   // The line vertices of the current layer (before Done hands them over).
   const std::vector<opengl::VertexTexture>& Lines() { return m_painter->GetLineRenderer().GetLines()->GetVertices(); }

   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<panel::PainterGL> m_painter;
   QMatrix4x4 m_projection;
};

// Loose limits, so that smoothing and blending at a shape's edge do not fail a check.
bool IsRed(const QColor& c)
{
   return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

bool IsEmpty(const QColor& c)
{
   return c.red() < 8 && c.green() < 8 && c.blue() < 8;
}

TEST_F(Painter, BeginFlipsToWindowCoordinates)
{
   // Replaces the fixture's height before Begin, which builds its flip from it: local y maps to
   // 600 - y.
   m_painter->SetScreenHeight(600);
   m_painter->Begin();
   EXPECT_EQ(m_painter->GetMatrix().map(QVector3D(10, 0, 0)), QVector3D(10, 600, 0));
   EXPECT_EQ(m_painter->GetMatrix().map(QVector3D(10, 600, 0)), QVector3D(10, 0, 0));
   EXPECT_EQ(m_painter->GetMatrixDepth(), 0u);
}

TEST_F(Painter, ZeroSpanArcAddsNoStripAndNoNaN)
{
   m_painter->Begin();
   // The two outline points of a zero span coincide, and normalising the direction between them
   // would divide by zero. Both values of the flag must leave the line buffer untouched.
   m_painter->AddArc(QPointF(50, 50), 20, 20, 45, 0, m_painter->GetRedDotId(), 3, true, 0);
   m_painter->AddArc(QPointF(50, 50), 20, 20, 45, 0, m_painter->GetRedDotId(), 3, false, 0);
   EXPECT_TRUE(Lines().empty());
   m_painter->AddArc(QPointF(50, 50), 20, 20, 45, 7, m_painter->GetRedDotId(), 3, true, 0);
   m_painter->AddEllipse(QPointF(100, 50), 40, 30, m_painter->GetRedDotId(), 4, 0);
   ASSERT_FALSE(Lines().empty());
   for (const opengl::VertexTexture& v : Lines()) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v));
   }
   // The ellipse's closing point adds no stray corner: nothing leaves its ring.
   const std::size_t arcEnd = Lines().size();
   m_painter->AddEllipse(QPointF(100, 50), 40, 30, m_painter->GetRedDotId(), 4, 0);
   for (std::size_t i = arcEnd; i < Lines().size(); ++i) {
      const opengl::VertexTexture& v = Lines()[i];
      // Scaling by the radii turns the outline into a unit circle. The limit of 1.1 leaves 4 units
      // of room sideways and 3 vertically for the thickness of the line; a spike from a bad corner
      // would go beyond it.
      const float ex = (v.x - 100) / 40;
      const float ey = (v.y - 50) / 30;
      EXPECT_LT(std::hypot(ex, ey), 1.1f) << i;
   }
}

TEST_F(Painter, FrameWithAreaCrossAndBarReadsBackItsColours)
{
   m_painter->Begin();
   m_painter->AddArea(QRectF(10, 10, 50, 30), 0xff0000ffu); // opaque red
   m_painter->AddCross(QRectF(100, 10, 80, 80));
   panel::Commons::DrawBar(m_painter.get(), {10, 70, 60, 0, 5}, 0, 1, QColor(0, 0, 255));
   m_painter->AddImage(QRectF(0, 0, W, H), -1); // unknown image: nothing
   m_painter->RenderGlobal(m_projection);
   const QImage image = Frame(); // rows from the top: local y
   // The area spans x 10 to 60 and y 10 to 40: this is its centre, and the next two points lie
   // just right of it and just below it.
   EXPECT_TRUE(IsRed(image.pixelColor(35, 25)));
   EXPECT_TRUE(IsEmpty(image.pixelColor(70, 25)));
   EXPECT_TRUE(IsEmpty(image.pixelColor(35, 45)));
   // The cross: its centre and both diagonals, not the middle of its sides.
   EXPECT_TRUE(IsRed(image.pixelColor(140, 50)));
   EXPECT_TRUE(IsRed(image.pixelColor(120, 30)));
   EXPECT_TRUE(IsRed(image.pixelColor(160, 30)));
   EXPECT_TRUE(IsEmpty(image.pixelColor(140, 15)));
   EXPECT_TRUE(IsEmpty(image.pixelColor(105, 50)));
   const QColor bar = image.pixelColor(40, 70);
   EXPECT_GT(bar.blue(), 200);
   EXPECT_LT(bar.red(), 50);
   EXPECT_TRUE(IsEmpty(image.pixelColor(40, 80)));
   // GL keeps an error flag until it is read, so one query here covers the drawing calls before
   // it.
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);

   // Everything was rendered once: the next frame starts empty.
   m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
   // The buffer was just cleared, so red at the old place could come only from vertices kept from
   // the first frame.
   m_painter->Begin();
   m_painter->RenderGlobal(m_projection);
   EXPECT_TRUE(IsEmpty(Frame().pixelColor(35, 25)));
}

TEST_F(Painter, CrossStillDrawsAfterTheAtlasIsCleared)
{
   QImage green(8, 8, QImage::Format_RGBA8888);
   green.fill(Qt::green);
   // Gives the atlas an entry whose id goes stale when ClearAll empties it.
   const int gid = m_painter->GetAtlas().AddImage(green, "green");
   m_painter->ClearAll();
   EXPECT_EQ(m_painter->GetAtlas().FindId("green"), -1);
   m_painter->Begin();
   m_painter->AddCross(QRectF(20, 20, 60, 60));
   m_painter->AddImage(QRectF(100, 20, 40, 40), gid); // a stale id: nothing
   m_painter->RenderGlobal(m_projection);
   const QImage image = Frame();
   EXPECT_TRUE(IsRed(image.pixelColor(50, 50)));
}

TEST_F(Painter, ImagesAreUprightAndTextStaysInItsRectangle)
{
   QImage twoTone(8, 8, QImage::Format_RGBA8888);
   twoTone.fill(Qt::green);
   for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 4; ++y) {
         twoTone.setPixelColor(x, y, Qt::blue); // upper half blue
      }
   }
   const int id = m_painter->GetAtlas().AddImage(twoTone, "");
   m_painter->Begin();
   m_painter->AddImage(QRectF(10, 10, 40, 80), id);
   m_painter->SetFont(30, Qt::red, 1.0f, Qt::red, -1);
   const QRectF box(80, 20, 110, 60);
   m_painter->AddText("HH", box, 0.5f, 0.5f);
   m_painter->RenderGlobal(m_projection);
   const QImage image = Frame();
   // The image covers y 10 to 90, so y 20 falls in its blue half and y 80 in its green half; a
   // flipped texture would swap them.
   EXPECT_GT(image.pixelColor(30, 20).blue(), 200);
   EXPECT_GT(image.pixelColor(30, 80).green(), 200);

   const QSizeF size = m_painter->GetFontRenderer().GetStringSize("HH");
   // Alignment 0.5 splits the spare room evenly: a text 40 wide in the 110 wide box would start at
   // 80 + 35 = 115.
   const QRectF textBox(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                        size.width(), size.height());
   int inside = 0;
   int outside = 0;
   for (int y = 0; y < H; ++y) {
      // Starts right of the image, which ends at x 50.
      for (int x = 60; x < W; ++x) {
         const QColor c = image.pixelColor(x, y);
         // Counts pixels that are at least about half red, leaving out the faint edges of the
         // glyphs.
         if (c.red() < 128) {
            continue;
         }
         (textBox.adjusted(-1, -1, 1, 1).contains(QPointF(x, y)) ? inside : outside) += 1;
      }
   }
   // Without this, a text that was not drawn at all would pass the check below.
   EXPECT_GT(inside, 50);
   EXPECT_EQ(outside, 0);
}

TEST_F(Painter, BuiltInImagesGoIntoTheAtlasOnce)
{
   QTemporaryDir dir;
   ASSERT_TRUE(dir.isValid());
   ASSERT_TRUE(QDir(dir.path()).mkpath("Layout"));
   // Width and height differ, so swapped dimensions would show in the size check.
   QImage resize(12, 20, QImage::Format_RGBA8888);
   resize.fill(Qt::yellow);
   ASSERT_TRUE(resize.save(dir.path() + "/Layout/ResizeV.png"));
   pixmap::Pixmaps::SetFolder(dir.path());

   const int id = m_painter->AddToAtlas(pixmap::Id::ResizeV, "resize-v");
   ASSERT_GE(id, 0);
   EXPECT_EQ(m_painter->GetAtlas().GetPixelSize(id), QSize(12, 20));
   EXPECT_EQ(m_painter->AddToAtlas(pixmap::Id::ResizeV, "resize-v"), id);
   // A missing file: a null image that draws nothing.
   const int missing = m_painter->AddToAtlas(pixmap::Id::ResizeH, "resize-h");
   EXPECT_EQ(m_painter->GetAtlas().GetPixelSize(missing), QSize(-1, -1));
   // The folder is static state shared by the whole process and the temporary directory is about
   // to vanish, so it is reset for later tests.
   pixmap::Pixmaps::SetFolder(QString());
}

TEST_F(Painter, LayersOfThePairAndTheirStack)
{
   opengl::AreaRenderer& areas = m_painter->GetAreaRenderer();
   m_painter->SetLayer(1);
   const auto* top = areas.GetLayer();
   m_painter->SetLayer(0);
   const auto* base = areas.GetLayer();
   ASSERT_NE(top, base);

   m_painter->Begin();
   EXPECT_EQ(areas.GetLayer(), base);
   m_painter->RenderGlobal(m_projection);
   // RenderGlobal leaves the top layer of the pair current, so drawing for the next frame must
   // wait for Begin, which selects the base layer again.
   EXPECT_EQ(areas.GetLayer(), top);
   m_painter->Begin();
   EXPECT_EQ(areas.GetLayer(), base);

   // A private pair: the layers of all four renderers grow together.
   const int a = m_painter->CreateNewLayer();
   const int b = m_painter->CreateNewLayer();
   // The constructor's pair takes layers 0 and 1, so new ones are numbered from 2 and the count
   // becomes 4.
   EXPECT_EQ(a, 2);
   EXPECT_EQ(b, 3);
   EXPECT_EQ(areas.GetLayerCount(), 4);
   EXPECT_EQ(m_painter->GetLineRenderer().GetLayerCount(), 4);
   m_painter->PushLayer(a, b);
   EXPECT_EQ(m_painter->GetLayerPair(), (panel::PainterGL::LayerPair{a, b}));
   m_painter->PopLayer();
   // One push, two pops: the second finds just the constructor's pair and leaves it in place.
   m_painter->PopLayer(); // the constructor's pair stays
   EXPECT_EQ(m_painter->GetLayerPair(), (panel::PainterGL::LayerPair{0, 1}));
   // Out of range: refused, the current layer stays.
   m_painter->SetLayer(9);
   EXPECT_EQ(areas.GetLayer(), base);
}

} // namespace

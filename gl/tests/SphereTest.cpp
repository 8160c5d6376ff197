/*
 * Checks the globe from its geometry up to the pixels drawn. The triangulator tests compare
 * vertices and strip indices with fixed numbers, and one of them with the PROJ command line
 * programs. The FullSphereRenderer tests work without a GL context on the cube mesh, the colouring
 * and the loading of sides. The SphereGl tests draw through SphereRenderer and judge the colour at
 * the centre; the globe stays invisible there until its Update has loaded the sides. FakeEarth
 * gives each side one flat colour, so a pixel tells which side was drawn.
 */
#include "gl/map/AbstractEarthSource.h"
#include "gl/map/FullSphereRenderer.h"
#include "gl/map/SphereRenderer.h"
#include "gl/map/SphereTriangulator.h"
#include "gl/tests/support/GlobeView.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/tiles/TileArea.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>

namespace {

constexpr float SphereDeg = map::Pi / 180.0f;

// Takes a corner and a size in degrees, while BoundingRect wants south and north, then a longitude
// range as period, start and width, all in radians. Rect(10, 40, 8, 6) covers latitudes 40 to 46
// and longitudes 10 to 18.
map::BoundingRect Rect(float westDeg, float southDeg, float widthDeg, float heightDeg)
{
   return map::BoundingRect(southDeg * SphereDeg, (southDeg + heightDeg) * SphereDeg,
                            {map::TwoPi, map::PositiveWrap(westDeg * SphereDeg), widthDeg * SphereDeg});
}

// Runs a PROJ program over "lon lat" lines in degrees; one row of numbers
// a line, or nothing when the program is missing.
std::vector<std::vector<double>> RunProj(const QString& program, const QStringList& args, const QString& input)
{
   QProcess p;
   p.start(program, args);
   if (!p.waitForStarted(30000)) {
      return {};
   }
   p.write(input.toLatin1());
   // The program reads until its input ends; without this it would go on waiting and
   // waitForFinished would run into its 60 seconds.
   p.closeWriteChannel();
   p.waitForFinished(60000);
   std::vector<std::vector<double>> rows;
   for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      std::vector<double> row;
      for (const QString& word : line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
         row.push_back(word.toDouble());
      }
      rows.push_back(row);
   }
   return rows;
}

// Six sides of one band each (band 10 + side), colour table entry 10 + i
// the side's colour, entry 0 (no data) grey; sides listed in failing do not
// read. Counts the loads.
class FakeEarth : public opengl::AbstractEarthSource
{
public:
   // Indexed by side: +X, -X, +Y, -Y, +Z, -Z. The channels are all 0 or 255, which RGB565 holds
   // without loss.
   static constexpr std::array<std::uint32_t, 6> SideColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                                0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

   std::vector<std::uint32_t> GetColorTable() const override
   {
      std::vector<std::uint32_t> table(475, 0xFF000000);
      table[0] = 0xFF808080;
      for (std::size_t i = 0; i < 6; ++i) {
         table[10 + i] = SideColours[i];
      }
      return table;
   }
   bool LoadCubeSide(std::size_t side, std::int32_t n, std::vector<std::uint16_t>& samples) const override
   {
      ++loads;
      if (side == failing) {
         return false;
      }
      // The band sits above the low three bits: side 2 stores 12 << 3 = 96, and 96 >> 3 = 12 picks
      // table entry 12, blue.
      samples.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                     static_cast<std::uint16_t>((10 + side) << 3));
      return true;
   }
   bool CreateTerrainImage(const qxz::TileArea4x4&, gui::Pixmap16& image) const override
   {
      if (!relief) {
         return false;
      }
      image = gui::Pixmap16({8, 4});
      image.Fill(0xFFFF); // white
      return true;
   }

   mutable std::atomic<int> loads{0};
   std::size_t failing = 99;
   bool relief = true;
};

} // namespace

TEST(SphereTriangulator, GridOfTwentyFourIsOneStripWithItsJoins)
{
   const opengl::SphereTriangulator t;
   std::vector<opengl::VertexTexture> v;
   std::vector<std::uint16_t> i;
   ASSERT_TRUE(t.Triangulate(Rect(10, 40, 8, 6), v, i, 24));
   EXPECT_EQ(v.size(), 625u);
   // 24 rows of 2 * 25 indices make 1200, and 23 joins of two repeated indices add 46.
   ASSERT_EQ(i.size(), 1246u);
   EXPECT_EQ((std::vector<std::uint16_t>(i.begin(), i.begin() + 4)), (std::vector<std::uint16_t>{0, 25, 1, 26}));
   // The first row ends with 24, 49 at positions 48 and 49. The join repeats 49 and then 25, the
   // first index of the next row, so the triangles between the rows have no area.
   EXPECT_EQ(i[50], 49);
   EXPECT_EQ(i[51], 25);
   EXPECT_EQ(i.back(), 624);
   EXPECT_FLOAT_EQ(v[0].u, 0.0f);
   EXPECT_FLOAT_EQ(v[24].u, 1.0f);
   EXPECT_FLOAT_EQ(v[25 * 12].v, 0.5f);
   EXPECT_FLOAT_EQ(v[624].v, 1.0f);
}

TEST(SphereTriangulator, EmptyOrInvertedRectangleLeavesTheVectors)
{
   const opengl::SphereTriangulator t;
   // Filled beforehand, so that a rejected rectangle which changed them would be noticed. The
   // second rectangle has its south, 0.5, above its north, 0.4.
   std::vector<opengl::VertexTexture> v(3);
   std::vector<std::uint16_t> i{7};
   EXPECT_FALSE(t.Triangulate(map::BoundingRect(), v, i, 24));
   EXPECT_FALSE(t.Triangulate2(map::BoundingRect(0.5f, 0.4f, {map::TwoPi, 0, 0.1f}), v, i, 24));
   EXPECT_EQ(v.size(), 3u);
   EXPECT_EQ(i, std::vector<std::uint16_t>{7});
}

TEST(SphereTriangulator, WestEdgePastPiStartsAtItsSignedLongitude)
{
   const opengl::SphereTriangulator t;
   std::vector<opengl::VertexTexture> v;
   std::vector<std::uint16_t> i;
   ASSERT_TRUE(t.Triangulate(map::BoundingRect(0, 0.1f, {map::TwoPi, 3 * map::Pi / 2, 0.2f}), v, i, 24));
   // Longitude -pi/2 on the equator: (0, -1, 0).
   EXPECT_NEAR(v[0].x, 0.0f, 1e-6);
   EXPECT_NEAR(v[0].y, -1.0f, 1e-6);
   EXPECT_NEAR(v[0].z, 0.0f, 1e-6);
}

TEST(SphereTriangulator, PositionsAndMercatorRowsAgreeWithProj)
{
   const opengl::SphereTriangulator t;
   std::vector<opengl::VertexTexture> v;
   std::vector<std::uint16_t> i;
   const float west = -14.618f;
   const float south = 30.968f;
   const float width = 59.933f;
   const float height = 41.652f;
   ASSERT_TRUE(t.Triangulate2(Rect(west, south, width, height), v, i, 24));
   QString lines;
   for (int r = 0; r <= 24; ++r) {
      // Only columns 0, 6, 12, 18 and 24 are sampled, 125 points in all. The comparison below
      // walks the same two loops, so that k stays in step.
      for (int c = 0; c <= 24; c += 6) {
         lines += QString::asprintf("%.9f %.9f\n", west + c * width / 24.0, south + r * height / 24.0);
      }
   }
   const auto cartesian = RunProj(QStringLiteral("cs2cs"),
                                  {QStringLiteral("+proj=longlat"), QStringLiteral("+R=1"), QStringLiteral("+to"),
                                   QStringLiteral("+proj=geocent"), QStringLiteral("+R=1"), QStringLiteral("-f"),
                                   QStringLiteral("%.9f")},
                                  lines);
   const auto mercator = RunProj(
      QStringLiteral("proj"),
      {QStringLiteral("+proj=merc"), QStringLiteral("+R=1"), QStringLiteral("-f"), QStringLiteral("%.9f")}, lines);
   if (cartesian.empty() || mercator.empty()) {
      GTEST_SKIP() << "PROJ's cs2cs and proj are missing (proj-bin)";
   }
   ASSERT_EQ(cartesian.size(), 25u * 5u);
   ASSERT_EQ(mercator.size(), 25u * 5u);
   // Rows run from south to north, so these are the Mercator heights of the two edges; p.v must be
   // the row's share of the distance between them, not its share of the latitude.
   const double m0 = mercator.front()[1];
   const double m1 = mercator.back()[1];
   std::size_t k = 0;
   for (int r = 0; r <= 24; ++r) {
      for (int c = 0; c <= 24; c += 6, ++k) {
         const opengl::VertexTexture& p = v[static_cast<std::size_t>(r * 25 + c)];
         ASSERT_EQ(cartesian[k].size(), 3u);
         EXPECT_NEAR(p.x, cartesian[k][0], 2e-6) << r << "," << c;
         EXPECT_NEAR(p.y, cartesian[k][1], 2e-6) << r << "," << c;
         EXPECT_NEAR(p.z, cartesian[k][2], 2e-6) << r << "," << c;
         EXPECT_NEAR(p.v, (mercator[k][1] - m0) / (m1 - m0), 2e-6) << r;
      }
   }
}

// For 3, 4, 5 and 7, 8 the last index 5 and the first index 7 are each written twice. Triangles
// across the gap, such as 5, 5, 7, have two equal corners and draw nothing. With either side empty
// no index is repeated.
TEST(SphereTriangulator, MergeIndicesJoinsStripsWithTwoDegenerates)
{
   struct Case
   {
      std::vector<std::uint16_t> list, strip, expected;
   };
   const Case cases[] = {
      {{}, {1, 2, 3}, {1, 2, 3}},
      {{3, 4, 5}, {7, 8}, {3, 4, 5, 5, 7, 7, 8}},
      {{3, 4, 5}, {}, {3, 4, 5}},
   };
   for (const Case& c : cases) {
      std::vector<std::uint16_t> list = c.list;
      opengl::MergeIndices(list, c.strip);
      EXPECT_EQ(list, c.expected);
   }
}

TEST(FullSphereRenderer, CubeMeshAndSideColours)
{
   FakeEarth earth;
   opengl::FullSphereRenderer globe(earth);
   // Six sides of 17 * 17 vertices. Each side's strip has 16 rows of 34 indices and 15 joins of
   // two, 574 in all; six of them and five joins between sides give 3454.
   EXPECT_EQ(globe.GetVertices().size(), 1734u);
   EXPECT_EQ(globe.GetIndices().size(), 3454u);
   for (const std::uint16_t i : globe.GetIndices()) {
      ASSERT_LT(i, 1734u);
   }
   // Band = sample >> 3 (20 m); bands past the table take its last colour.
   std::vector<std::uint32_t> colours = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
   // Six samples for a 2 by 2 image: only the first four are used. The third is 23, and 23 >> 3 =
   // 2 drops its low bits and gives green.
   const std::vector<std::uint16_t> samples = {0, 1 << 3, (2 << 3) | 7, 3 << 3, 300 << 3, 0xFFFF};
   const gui::Pixmap16 image = opengl::FullSphereRenderer::CreatePixmap(samples, 2, colours);
   ASSERT_EQ(image.GetPixels().size(), 4u);
   EXPECT_EQ(image.GetPixels(), (std::vector<std::uint16_t>{0x0000, 0xF800, 0x07E0, 0x001F}));
   // Bands 300 and 8191 lie past the four colours, so both take blue.
   const gui::Pixmap16 high = opengl::FullSphereRenderer::CreatePixmap({300 << 3, 0xFFFF, 0, 0}, 2, colours);
   EXPECT_EQ(high.GetPixel(0, 0), 0x001F);
   EXPECT_EQ(high.GetPixel(1, 0), 0x001F);
}

TEST(FullSphereRenderer, UpdateLoadsTheSidesOnce)
{
   FakeEarth earth;
   opengl::FullSphereRenderer globe(earth);
   EXPECT_TRUE(globe.Update());
   EXPECT_TRUE(globe.Update());
   EXPECT_EQ(earth.loads.load(), 6);
}

namespace {

class SphereGl : public gltest::GlobeTest<64>
{
protected:
   // Clears to transparent first, so an alpha of 0 at the centre means that nothing was drawn
   // there.
   QColor Draw(opengl::SphereRenderer& sphere, float lonDeg, float latDeg)
   {
      m_gl->Gl()->glClearColor(0, 0, 0, 0);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      sphere.Render(gltest::LookDown(lonDeg, latDeg, 2.0f, 30.0f));
      return Centre();
   }
};

QColor Rgb(std::uint32_t argb)
{
   return QColor::fromRgb(argb);
}

// Within what RGB565 keeps of a colour.
bool Near565(const QColor& a, const QColor& b)
{
   // Red and blue keep 5 bits, in steps of about 8, and green 6 bits, in steps of about 4. The
   // grey 128 comes back as about 132 in red and 130 in green.
   return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 4
       && std::abs(a.blue() - b.blue()) <= 8;
}

} // namespace

TEST_F(SphereGl, GlobeShowsEachSideWhereItFacesAndAMissingSideAsNoData)
{
   FakeEarth earth;
   earth.failing = 2; // +Y
   opengl::FullSphereRenderer globe(earth);
   globe.Initialize(nullptr);
   opengl::SphereRenderer sphere(earth, &globe);
   sphere.Initialize(nullptr);
   EXPECT_EQ(Draw(sphere, 0, 0).alpha(), 0); // nothing before the sides are loaded
   testing::internal::CaptureStderr();
   // Succeeds although side 2 does not read; the grey expected at longitude 90 below is table
   // entry 0 in its place.
   ASSERT_TRUE(globe.Update());
   const std::string said = testing::internal::GetCapturedStderr();
   EXPECT_EQ(said.find("Globe side"), std::string::npos) << said; // a missing side is not reported
   struct View
   {
      float lon, lat;
      QColor expected;
   };
   const View views[] = {
      {0, 0, Rgb(FakeEarth::SideColours[0])},
      {180, 0, Rgb(FakeEarth::SideColours[1])},
      {90, 0, Rgb(0xFF808080)},
      {-90, 0, Rgb(FakeEarth::SideColours[3])},
      {20, 89.5f, Rgb(FakeEarth::SideColours[4])},
      {20, -89.5f, Rgb(FakeEarth::SideColours[5])},
   };
   for (const View& v : views) {
      const QColor c = Draw(sphere, v.lon, v.lat);
      EXPECT_TRUE(Near565(c, v.expected)) << v.lon << "/" << v.lat << " " << c.name().toStdString();
   }
   EXPECT_EQ(globe.GetIndexCount(), 3454);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

TEST_F(SphereGl, TerrainPatchLiesOverTheGlobeUntilALevelZeroWindowClearsIt)
{
   FakeEarth earth;
   opengl::FullSphereRenderer globe(earth);
   globe.Initialize(nullptr);
   ASSERT_TRUE(globe.Update());
   opengl::SphereRenderer sphere(earth, &globe);
   sphere.Initialize(nullptr);

   qxz::TileArea4x4 window;
   window.Set(qxz::Level(5), map::Coordinate2D(0.0f, 0.0f));
   ASSERT_TRUE(sphere.Update(window));
   // Side 0 is red, so white at the centre can only come from the relief patch.
   EXPECT_EQ(Draw(sphere, 0, 0).rgb(), QColor(Qt::white).rgb());
   EXPECT_EQ(sphere.GetPartial().GetIndexCount(), 1246);
   // Away from the patch the globe shows.
   EXPECT_EQ(Draw(sphere, 180, 0).rgb(), Rgb(FakeEarth::SideColours[1]).rgb());

   // A relief that cannot be made keeps the patch.
   earth.relief = false;
   EXPECT_FALSE(sphere.Update(window));
   // The failed update has marked nothing new, so the next Render goes on with the earlier patch.
   EXPECT_FALSE(sphere.GetPartial().IsChanged());
   EXPECT_EQ(Draw(sphere, 0, 0).rgb(), QColor(Qt::white).rgb());

   qxz::TileArea4x4 level0;
   level0.Set(qxz::Level(0), map::Coordinate2D(0.0f, 0.0f));
   // relief is still false here: clearing the patch at level 0 succeeds without a terrain image.
   ASSERT_TRUE(sphere.Update(level0));
   EXPECT_EQ(Draw(sphere, 0, 0).rgb(), Rgb(FakeEarth::SideColours[0]).rgb());
   EXPECT_EQ(sphere.GetPartial().GetIndexCount(), 0);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

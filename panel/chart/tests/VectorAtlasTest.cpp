/*
 * Checks the texture atlas of the vector map: the colour stops and columns painted for airspace
 * borders, the lookups by pen, airspace category and waypoint kind, and the pixels that reach the
 * GPU. The plain tests call static functions or add images by hand and need no GL context. The
 * VectorAtlasGl tests fill an atlas with Initialize, read its texture back through ReadAtlas and
 * sample the middle of the rectangles that the lookups return. Those rectangles are relative to
 * the texture, so RelToAbs turns them into pixels before a size or colour is compared.
 */
#include "panel/chart/layers/VectorAtlas.h"
#include "gl/tests/support/GlobeView.h"
#include "options/OptionMaps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using panel::chart::layers::Pixmap;
using panel::chart::layers::VectorAtlas;

// The X11 colour names as the X server's own table has them.
std::map<std::string, QColor> ReadRgbTxt()
{
   std::map<std::string, QColor> colours;
   QFile f(QStringLiteral("/etc/X11/rgb.txt"));
   if (!f.open(QIODevice::ReadOnly)) {
      // A machine without the table gives an empty map; the callers test for that and skip, or
      // leave out the colours that depend on it.
      return colours;
   }
   while (!f.atEnd()) {
      const QString line = QString::fromLatin1(f.readLine()).trimmed();
      const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
      // An entry is three numbers and a name, and trimmed() has dropped the padding that would
      // otherwise make parts[0] empty. A name written with a space, such as "dark turquoise",
      // splits into five parts and is passed over; its one-word spelling supplies the key, in
      // lower case.
      if (parts.size() == 4 && !line.startsWith('!')) {
         colours[parts[3].toLower().toStdString()] = QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
      }
   }
   return colours;
}

// The pen's middle value stays 1 throughout these tests. option::NoColor leaves out a border, band
// or fill, and the fill is left out unless a case gives one.
option::AirspaceStyle Style(std::uint32_t border, float width, std::uint32_t band, std::uint32_t fill = option::NoColor)
{
   return option::AirspaceStyle{option::Pen{border, 1, width}, band, fill};
}

// Each of red, green and blue may differ by the tolerance itself: with 16, a red of 239 still
// passes for 255. Alpha is not compared, so tests that care about opacity check it separately.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
   return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
       && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(VectorAtlas, AirspaceStopsFollowTheBorderWidth)
{
   // Positions run outwards from 0 at the centre. A border of width 2 ends at 0.2 and the band
   // begins at 0.21; width 3 gives 0.3 and 0.31. Without a border the band starts at 0, and with
   // neither there are no stops, even when a fill is set.
   struct Case
   {
      option::AirspaceStyle style;
      std::vector<float> positions;
   };
   const Case cases[] = {
      {Style(0xFFFF0000, 2.0f, 0x78FF0000), {0.0f, 0.2f, 0.21f}},
      {Style(0xFF000086, 3.0f, 0xFFFF0000), {0.0f, 0.3f, 0.31f}},
      {Style(option::NoColor, 0.0f, 0x78FFCC00), {0.0f}},
      {Style(0xFF00FF00, 2.0f, option::NoColor), {0.0f, 0.2f, 0.21f}},
      {Style(option::NoColor, 0.0f, option::NoColor, 0x78FFCC00), {}},
   };
   for (const Case& c : cases) {
      const auto stops = VectorAtlas::GetAirspaceStops(c.style);
      // The counts must agree before the loop uses the stops' count to index positions.
      ASSERT_EQ(stops.size(), c.positions.size());
      for (std::size_t i = 0; i < stops.size(); ++i) {
         EXPECT_FLOAT_EQ(stops[i].first, c.positions[i]);
      }
   }
   // A band of none is no band: transparent, not the near-white it is
   // written with.
   const auto borderOnly = VectorAtlas::GetAirspaceStops(Style(0xFF00FF00, 2.0f, option::NoColor));
   // This style has three stops, so back() is the one at 0.21, where a band would begin.
   EXPECT_EQ(borderOnly.back().second.alpha(), 0);
}

TEST(VectorAtlas, BandOnlyColumnStartsWithTheBandInItsLowerHalf)
{
   // In a column 32 pixels high, row 16 is the centre and row 31 the edge. Rows 0 to 15 stay
   // transparent, which keeps the band on one side of the border line.
   const QImage column = VectorAtlas::CreateAirspaceColumn(Style(option::NoColor, 0.0f, 0xFF0000FFu), 32);
   ASSERT_EQ(column.size(), QSize(2, 32));
   for (int y = 0; y < 16; ++y) {
      EXPECT_EQ(column.pixelColor(0, y).alpha(), 0) << y;
   }
   const QColor centre = column.pixelColor(1, 16);
   EXPECT_TRUE(Near(centre, QColor(0, 0, 255), 16)) << centre.name().toStdString();
   EXPECT_GT(centre.alpha(), 200);
   // Fading out towards the disc's edge.
   EXPECT_LT(column.pixelColor(1, 31).alpha(), 40);
   EXPECT_TRUE(VectorAtlas::CreateAirspaceColumn(Style(option::NoColor, 0, option::NoColor), 32).isNull());
}

TEST(VectorAtlas, FillColourIsStoredRedLowByte)
{
   // Alpha and green keep their places while red and blue change over: 0x28FFCC00 has red FF and
   // blue 00, and becomes 0x2800CCFF. In little-endian memory the bytes then lie as red, green,
   // blue, alpha.
   EXPECT_EQ(VectorAtlas::ToVertexColor(0x28FFCC00u), 0x2800CCFFu);
   EXPECT_EQ(VectorAtlas::ToVertexColor(0x78123456u), 0x78563412u);
}

TEST(VectorAtlas, QtNamesOfThePensAreTheX11Colours)
{
   const auto rgb = ReadRgbTxt();
   if (rgb.empty()) {
      GTEST_SKIP() << "no /etc/X11/rgb.txt";
   }
   for (const char* name : {"orangered", "orange", "darkturquoise", "magenta", "blue", "black", "white"}) {
      QColor c;
      c.setNamedColor(QLatin1String(name));
      // The name must be in the table, or at() on the next line would throw.
      ASSERT_TRUE(rgb.count(name)) << name;
      EXPECT_EQ(c.rgb(), rgb.at(name).rgb()) << name;
   }
}

namespace {

// Adds to the context fixture the two steps that the pixel checks share: fetching the uploaded
// texture as an image, and picking the middle pixel of one entry.
class VectorAtlasGl : public gltest::GlobeTest<16>
{
protected:
   // The atlas texture as uploaded, read back through a framebuffer.
   QImage ReadAtlas(const VectorAtlas& atlas)
   {
      // QOpenGLFunctions offers no glGetTexImage, hence the detour of attaching the texture to a
      // temporary framebuffer and calling glReadPixels.
      QOpenGLFunctions* gl = m_gl->Gl();
      gl->glActiveTexture(GL_TEXTURE0);
      atlas.Bind();
      GLuint fbo = 0;
      gl->glGenFramebuffers(1, &fbo);
      gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas.GetTextureId(), 0);
      // At four bytes a pixel the rows need no padding, so the image's layout matches GL's default
      // pack alignment and glReadPixels can write straight into bits().
      QImage image(atlas.GetSize(), QImage::Format_RGBA8888);
      gl->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
      gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
      // Deleting the framebuffer leaves the texture alive, as it was only attached; the atlas
      // stays usable.
      gl->glDeleteFramebuffers(1, &fbo);
      return image; // rows in texture order: row y is atlas row y
   }

   QColor CentreOf(const QImage& image, const VectorAtlas& atlas, const QRectF& rel)
   {
      // QRect::center() rounds down for even sizes: a 32 pixel entry starting at 0 is sampled at
      // pixel 15.
      const QRect r = atlas.RelToAbs(rel);
      return image.pixelColor(r.center());
   }
};

} // namespace

TEST_F(VectorAtlasGl, InitializeFillsPensCategoriesAndSymbolsWithTheirAliases)
{
   VectorAtlas atlas(QSize(256, 256), QStringLiteral(TARVO_BINARY_DIR "/images/"));
   option::Maps maps;
   maps.layers[0].pen.color = 0x123456; // transit routes, an opaque colour
   const option::AirspaceStyles styles;
   atlas.Initialize(maps, styles);
   EXPECT_FALSE(atlas.IsFull());

   // Pens run from 0 to 14. The values just outside, 15 and -1, must give the null rectangle and
   // not another pen's entry.
   for (int p = 0; p <= 14; ++p) {
      EXPECT_GT(atlas.FindPixmap(static_cast<Pixmap>(p)).width(), 0) << p;
   }
   EXPECT_EQ(atlas.FindPixmap(static_cast<Pixmap>(15)), VectorAtlas::NullRect());
   EXPECT_EQ(atlas.FindPixmap(static_cast<Pixmap>(-1)), VectorAtlas::NullRect());

   // The default styles: categories 8 and 9 have neither border nor band.
   for (int c = 0; c < 16; ++c) {
      const auto [rect, fill] = atlas.FindAirspace(static_cast<option::AirspaceStyles::Category>(c));
      if (c == 8 || c == 9) {
         EXPECT_EQ(rect, VectorAtlas::NullRect()) << c;
         EXPECT_EQ(fill, 0u);
      } else {
         EXPECT_EQ(atlas.RelToAbs(rect).size(), QSize(2, 32)) << c;
      }
   }
   // The fill is returned in vertex byte order: this is what ToVertexColor makes of 0x28FFCC00.
   EXPECT_EQ(atlas.FindAirspace(4).second, 0x2800CCFFu);

   struct Alias
   {
      int classType, subKind, fromClass, fromSubKind;
   };
   for (const Alias& a : {Alias{16, 7, 16, 1}, Alias{16, 19, 16, 1}, Alias{4, 5, 4, 2}, Alias{1, 2, 1, 1},
                          Alias{1, 10, 1, 1}, Alias{1, 9, 1, 8}, Alias{16, 0, 16, 1}}) {
      const QRectF r = atlas.FindWaypoint(a.classType, a.subKind);
      // The width is checked as well as equality, since two missing keys would both give the null
      // rectangle and compare equal. An alias has the very rectangle of its source, so it takes no
      // further room in the texture.
      EXPECT_GT(r.width(), 0) << a.classType << "/" << a.subKind;
      EXPECT_EQ(r, atlas.FindWaypoint(a.fromClass, a.fromSubKind)) << a.classType << "/" << a.subKind;
   }
   for (const auto& [k, s] : {std::pair{32, 0}, {2, 1}, {2, 6}, {4, 1}, {4, 4}, {1, 0}, {1, 4}, {1, 5}, {1, 6}}) {
      EXPECT_GT(atlas.FindWaypoint(k, s).width(), 0) << k << "/" << s;
   }
   EXPECT_NE(atlas.FindWaypoint(4, 1), atlas.FindWaypoint(4, 2));
   EXPECT_EQ(atlas.FindWaypoint(16, 20), VectorAtlas::NullRect());
   EXPECT_EQ(atlas.FindWaypoint(nullptr), VectorAtlas::NullRect());

   // What reached the texture: the pens in their X11 colours and the
   // transit pen in the option's colour.
   const QImage image = ReadAtlas(atlas);
   const auto rgb = ReadRgbTxt();
   // Without the colour table the named pens go unchecked here; the transit pen below has its
   // colour from the options and is checked regardless.
   if (!rgb.empty()) {
      EXPECT_TRUE(Near(CentreOf(image, atlas, atlas.FindPixmap(Pixmap::Kind2Other)), rgb.at("orangered"), 16));
      EXPECT_TRUE(Near(CentreOf(image, atlas, atlas.FindPixmap(Pixmap::Kind2Minor)), rgb.at("orange"), 16));
      EXPECT_TRUE(Near(CentreOf(image, atlas, atlas.FindPixmap(Pixmap::Kind0)), rgb.at("darkturquoise"), 16));
   }
   const QColor transit = CentreOf(image, atlas, atlas.FindPixmap(Pixmap::TransitVFR));
   EXPECT_TRUE(Near(transit, QColor(0x12, 0x34, 0x56), 16)) << transit.name().toStdString();
   EXPECT_GT(transit.alpha(), 200);
   EXPECT_EQ(m_gl->Gl()->glGetError(), 0u);
}

// Waypoint symbols come from files, so an empty folder leaves out 1/1 and with it 1/7, which
// borrows the same image. The line pens need no file and are present all the same.
TEST_F(VectorAtlasGl, MissingSymbolFilesLeaveTheirKeysAndAliasesOut)
{
   QTemporaryDir empty;
   VectorAtlas atlas(QSize(256, 256), empty.path());
   atlas.Initialize(option::Maps(), option::AirspaceStyles());
   EXPECT_EQ(atlas.FindWaypoint(1, 1), VectorAtlas::NullRect());
   EXPECT_EQ(atlas.FindWaypoint(1, 7), VectorAtlas::NullRect());
   EXPECT_GT(atlas.FindPixmap(Pixmap::Kind1).width(), 0);
}

TEST(VectorAtlas, AFullAtlasRefusesFurtherEntries)
{
   // An atlas of 40 by 40 pixels has room for one image of 32 by 32; a second would need 64 pixels
   // in one direction.
   VectorAtlas atlas(QSize(40, 40), QString());
   QImage big(32, 32, QImage::Format_RGBA8888);
   big.fill(Qt::red);
   EXPECT_TRUE(atlas.AddPixmap(Pixmap::Kind1, big));
   EXPECT_FALSE(atlas.AddPixmap(Pixmap::Kind1, big)); // present: keeps its first id
   big.fill(Qt::blue);
   EXPECT_FALSE(atlas.AddPixmap(Pixmap::Kind0, big));
   EXPECT_TRUE(atlas.IsFull());
   EXPECT_EQ(atlas.FindPixmap(Pixmap::Kind0), VectorAtlas::NullRect());
}

// Every line pen: its disc size and the colour at its centre, the airfield
// drawing pens in the colours of their line styles.
TEST_F(VectorAtlasGl, EveryPenHasItsSizeAndCentreColour)
{
   const auto rgb = ReadRgbTxt();
   if (rgb.empty()) {
      GTEST_SKIP() << "no /etc/X11/rgb.txt";
   }
   option::Maps maps;
   // Any two of these colours differ by at least 32 in some channel, twice the tolerance used
   // below, so a pen that took another layer's colour would fail.
   const QColor styles[5] = {QColor(0x20, 0x40, 0x60), QColor(0x60, 0x20, 0x40), QColor(0x40, 0x60, 0x20),
                             QColor(0xA0, 0x30, 0x10), QColor(0x10, 0xA0, 0x30)};
   for (std::size_t i = 0; i < 5; ++i) {
      // rgb() carries FF for alpha in its top byte; the mask leaves the bare RRGGBB value.
      maps.layers[i].pen.color = styles[i].rgb() & 0xFFFFFFu;
   }
   VectorAtlas atlas(QSize(256, 256), QStringLiteral(TARVO_BINARY_DIR "/images/"));
   atlas.Initialize(maps, option::AirspaceStyles());
   struct Row
   {
      int pen;
      int size;
      QColor centre;
   };
   // Pens 10 to 14 take their colours from layers 2, 1, 3, 4 and 0, so the layer does not follow
   // from the pen's number.
   const Row rows[] = {
      {0, 32, rgb.at("orangered")}, {1, 32, rgb.at("orange")},  {2, 32, rgb.at("orangered")},
      {3, 32, QColor(Qt::black)},   {4, 32, QColor(Qt::blue)},  {5, 32, rgb.at("darkturquoise")},
      {6, 32, QColor(Qt::magenta)}, {7, 16, QColor(Qt::black)}, {8, 16, QColor(Qt::green)},
      {9, 16, QColor(Qt::white)},   {10, 16, styles[2]},        {11, 16, styles[1]},
      {12, 16, styles[3]},          {13, 16, styles[4]},        {14, 16, styles[0]},
   };
   const QImage image = ReadAtlas(atlas);
   for (const Row& row : rows) {
      SCOPED_TRACE(row.pen);
      const QRectF rect = atlas.FindPixmap(static_cast<Pixmap>(row.pen));
      EXPECT_EQ(atlas.RelToAbs(rect).size(), QSize(row.size, row.size));
      const QColor c = CentreOf(image, atlas, rect);
      // Pen 0 turns orange from a fifth of its radius on.
      EXPECT_TRUE(Near(c, row.centre, row.pen == 0 ? 28 : 16)) << c.name().toStdString();
      EXPECT_GT(c.alpha(), 200);
   }
}

// Every waypoint symbol from its file, aliases included: each file is an
// image of its own colour, so the symbol of a key shows which file it is.
TEST_F(VectorAtlasGl, EveryWaypointKindTakesItsSymbolFile)
{
   // The atlas looks for exactly these names, "Cumpolsory" included; spelling one differently here
   // would leave its symbol out.
   const char* const files[] = {"Simple.png",
                                "User.png",
                                "NavAid/VOR.png",
                                "NavAid/DME.png",
                                "NavAid/VORDME.png",
                                "NavAid/NDB.png",
                                "NavAid/TACAN.png",
                                "NavAid/VORTAC.png",
                                "VFR/NonCumpolsory.png",
                                "VFR/Cumpolsory.png",
                                "VFR/HeliNonCumpolsory.png",
                                "VFR/HeliCumpolsory.png",
                                "Airfield/Closed.png",
                                "Airfield/Civil.png",
                                "Airfield/Glider.png",
                                "Airfield/Water.png",
                                "Airfield/Military.png",
                                "Airfield/Heliport.png"};
   QTemporaryDir images;
   ASSERT_TRUE(images.isValid());
   std::map<std::string, QColor> colourOf;
   int k = 0;
   for (const char* file : files) {
      // Every channel steps with k, so no two files share a colour. The formula has its limit in
      // red: k = 17, the last file, gives 241 and k = 18 would give 254, but k = 19 gives 267,
      // which is no valid QColor.
      const QColor colour(20 + k * 13, 250 - k * 11, 30 + k * 7);
      ++k;
      const QString path = images.filePath(QStringLiteral("Waypoint/") + QLatin1String(file));
      // QImage::save does not create folders, so NavAid, VFR and Airfield are made first.
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      QImage symbol(8, 8, QImage::Format_RGBA8888);
      symbol.fill(colour);
      ASSERT_TRUE(symbol.save(path, "PNG")) << file;
      colourOf[file] = colour;
   }
   // This folder comes without a trailing slash, while the other tests pass "/images/" with one;
   // the atlas accepts both.
   VectorAtlas atlas(QSize(256, 256), images.path());
   atlas.Initialize(option::Maps(), option::AirspaceStyles());
   struct Row
   {
      int classType;
      int subKind;
      const char* file;
   };
   std::vector<Row> rows = {
      {32, 0, "Simple.png"},
      {16, 0, "User.png"},
      {16, 1, "User.png"},
      {2, 1, "NavAid/VOR.png"},
      {2, 2, "NavAid/DME.png"},
      {2, 3, "NavAid/VORDME.png"},
      {2, 4, "NavAid/NDB.png"},
      {2, 5, "NavAid/TACAN.png"},
      {2, 6, "NavAid/VORTAC.png"},
      {4, 1, "VFR/NonCumpolsory.png"},
      {4, 2, "VFR/Cumpolsory.png"},
      {4, 3, "VFR/HeliNonCumpolsory.png"},
      {4, 4, "VFR/HeliCumpolsory.png"},
      {4, 5, "VFR/Cumpolsory.png"},
      {1, 0, "Airfield/Closed.png"},
      {1, 1, "Airfield/Civil.png"},
      {1, 2, "Airfield/Civil.png"},
      {1, 3, "Airfield/Civil.png"},
      {1, 4, "Airfield/Glider.png"},
      {1, 5, "Airfield/Water.png"},
      {1, 6, "Airfield/Military.png"},
      {1, 7, "Airfield/Civil.png"},
      {1, 8, "Airfield/Heliport.png"},
      {1, 9, "Airfield/Heliport.png"},
      {1, 10, "Airfield/Civil.png"},
   };
   // Sub-kinds 2 to 19 of class 16 all show the user symbol, like 0 and 1 in the table.
   for (int sub = 2; sub <= 19; ++sub) {
      rows.push_back({16, sub, "User.png"});
   }
   const QImage image = ReadAtlas(atlas);
   for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(row.classType) + "/" + std::to_string(row.subKind));
      const QRectF rect = atlas.FindWaypoint(row.classType, row.subKind);
      ASSERT_GT(rect.width(), 0);
      EXPECT_EQ(atlas.RelToAbs(rect).size(), QSize(8, 8));
      // The comparison can be exact: PNG is lossless and each image is a single colour, so no
      // blending reaches the centre.
      EXPECT_EQ(CentreOf(image, atlas, rect).rgb(), colourOf.at(row.file).rgb());
   }
   // Keys just outside the ranges above, such as 2/0 and 2/7 around 2/1 to 2/6, must find nothing
   // and not fall back to a neighbouring symbol.
   for (const auto& [classType, subKind] : {std::pair{32, 1}, {16, 20}, {2, 0}, {2, 7}, {4, 0}, {4, 6}, {1, 11}}) {
      EXPECT_EQ(atlas.FindWaypoint(classType, subKind), VectorAtlas::NullRect()) << classType << "/" << subKind;
   }
}

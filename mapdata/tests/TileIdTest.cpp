// Tile ids, levels, the 4 x 4 window and the choice of level.

#include "mapdata/tiles/TileId.h"
#include "mapdata/elevation/CubemapSide.h"
#include "mapdata/elevation/ElevationTile.h"
#include "mapdata/raster/RasReader.h"
#include "mapdata/tiles/TileArea.h"
#include "mapdata/vector/Airfield.h"
#include "mapdata/vector/Tile.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using map::DegToRad;

// Takes degrees in the order longitude, latitude and returns radians, the unit that the map types
// hold. Swapping the two arguments still compiles, so the order needs care.
map::Coordinate2D Deg(float lon, float lat)
{
   return {lon * DegToRad, lat * DegToRad};
}

// Builds the rectangle by growing an empty one with its south-west and then its north-east corner.
map::BoundingRect RectDeg(float west, float south, float east, float north)
{
   map::BoundingRect r;
   r.Union(Deg(west, south));
   r.Union(Deg(east, north));
   return r;
}

TEST(TileId, FieldsAndCornersOfTheWorld)
{
   const qxz::Id id(12, 0x1A2B, 0x0C3D);
   // The level fills the top byte, the column starts at bit 24 and the row fills the low 24 bits:
   // 0x0C, 0x1A2B and 0x0C3D side by side.
   EXPECT_EQ(id.GetValue(), 0x0C00001A2B000C3DULL);
   EXPECT_EQ(id.GetLevel(), 12u);
   EXPECT_EQ(id.GetX(), 0x1A2Bu);
   EXPECT_EQ(id.GetY(), 0x0C3Du);
   EXPECT_FALSE(qxz::Id().IsValid());
   EXPECT_EQ(qxz::Id().GetValue(), ~0ULL);
   // Ids sort by level first, then by column, then by row. Ordered containers of ids depend on
   // this: (3, 0, 1) comes before (3, 1, 0) although its row is higher.
   EXPECT_LT(qxz::Id(3, 0, 1), qxz::Id(3, 1, 0));
   EXPECT_LT(qxz::Id(3, 5, 5), qxz::Id(4, 0, 0));

   for (std::uint32_t level : {0u, 5u, 12u}) {
      const qxz::Level l(level);
      // In single precision -pi also lies slightly beyond the exact value, yet the corner must
      // still give column 0 and row 0.
      const qxz::Id sw(level, map::Coordinate2D(-map::Pi, -map::HalfPi));
      EXPECT_EQ(sw.GetX(), 0u);
      EXPECT_EQ(sw.GetY(), 0u);
      // +pi in single precision lies just past the double pi: one past the
      // last column; the pole one past the last row.
      const qxz::Id ne(level, map::Coordinate2D(map::Pi, map::HalfPi));
      // At level 0 this gives column 2 and row 1 in a grid of 2 by 1, so an id made from a
      // coordinate is not necessarily a tile of the grid.
      EXPECT_EQ(ne.GetX(), l.tilesAcross) << level;
      EXPECT_EQ(ne.GetY(), l.tilesDown) << level;
      EXPECT_EQ(ne.GetLevel(), level);
   }
   // 10 E 50 N at level 3: 16 columns of 22.5 degrees, 8 rows.
   const qxz::Id mid(3, Deg(10, 50));
   // (10 + 180) / 22.5 = 8.4 and (50 + 90) / 22.5 = 6.2, both truncated.
   EXPECT_EQ(mid.GetX(), 8u);
   EXPECT_EQ(mid.GetY(), 6u);
   const auto rect = qxz::Id(3, 8, 6).GetRect();
   // West, south, east, north in units of 1e-7 degree: 0, 45, 22.5 and 67.5 degrees. The east and
   // north ends are one unit less, so neighbouring tiles do not share an edge value.
   EXPECT_EQ(rect[0], 0);
   EXPECT_EQ(rect[1], 450000000);
   EXPECT_EQ(rect[2], 225000000 - 1);
   EXPECT_EQ(rect[3], 675000000 - 1);
   // Children have twice the column and row, plus 0 or 1. They come in the order south-west,
   // south-east, north-west, north-east.
   const auto subs = qxz::Id(3, 8, 6).GetSubIds();
   EXPECT_EQ(subs[0], qxz::Id(4, 16, 12));
   EXPECT_EQ(subs[1], qxz::Id(4, 17, 12));
   EXPECT_EQ(subs[2], qxz::Id(4, 16, 13));
   EXPECT_EQ(subs[3], qxz::Id(4, 17, 13));
}

TEST(TileId, ParentsAndCoarserLevels)
{
   // The two ways up differ at the coarse end. GetParentId gives an invalid id from level 2
   // downwards, while DecreaseLevel still goes from 2 to 1 and leaves levels 1 and 0 as they are.
   // Elsewhere both halve column and row: (3, 9, 6) becomes (2, 4, 3).
   struct Case
   {
      qxz::Id id;
      qxz::Id parent;
      qxz::Id decreased;
   };
   const qxz::Id invalid;
   for (const Case& c : {
           Case{qxz::Id(0, 1, 0), invalid, qxz::Id(0, 1, 0)},
           Case{qxz::Id(1, 3, 1), invalid, qxz::Id(1, 3, 1)},
           Case{qxz::Id(2, 5, 3), invalid, qxz::Id(1, 2, 1)},
           Case{qxz::Id(3, 9, 6), qxz::Id(2, 4, 3), qxz::Id(2, 4, 3)},
           Case{qxz::Id(12, 0x1A2B, 0x0C3D), qxz::Id(11, 0xD15, 0x61E), qxz::Id(11, 0xD15, 0x61E)},
        }) {
      EXPECT_EQ(c.id.GetParentId(), c.parent) << c.id.GetLevel();
      qxz::Id d = c.id;
      d.DecreaseLevel();
      EXPECT_EQ(d, c.decreased) << c.id.GetLevel();
   }
   EXPECT_EQ(invalid.GetParentId(), invalid);
}

TEST(TileId, FileNamesMatchPrintf)
{
   // The root path is a static member shared by the whole test program, so the test clears it
   // again at its end.
   qxz::Id::s_ssPath = "/map";
   const qxz::Id id(12, 0x1A2B, 0x0C3D);
   // The level is decimal with two digits; row and column are upper-case hexadecimal with at least
   // four, and the row's folder comes before the column's file.
   EXPECT_EQ(id.GetTileFileName(qxz::TileType::Vector, false), "L12/Y0C3D/X1A2B.qvz");
   EXPECT_EQ(id.GetTileFileName(qxz::TileType::Elevation, true), "/map/Qez/L12/Y0C3D/X1A2B.qez");
   EXPECT_EQ(qxz::Id(5, 0x34, 0x12).GetTileFileName(qxz::TileType::Vector, true), "/map/Qvz/L05/Y0012/X0034.qvz");
   EXPECT_EQ(qxz::Id::GetLevelPath(qxz::TileType::Elevation, 5), "/map/Qez/L05/");
   EXPECT_EQ(qxz::Id::GetTilePath(qxz::TileType::Vector), "/map/Qvz/");

   // The shell's printf formats the same names, down to the widest id.
   for (const qxz::Id& tile : {id, qxz::Id(0, 1, 0), qxz::Id(20, 0x1FFFFF, 0xFFFFF), qxz::Id(7, 0xAB, 0x5)}) {
      // QString::number passes decimal text, which printf itself turns into hexadecimal. The width
      // in %04X is a minimum, so the level 20 id grows to L20/YFFFFF/X1FFFFF.qez, 22 characters.
      QProcess printf;
      printf.start("printf", {"L%02u/Y%04X/X%04X.%s", QString::number(tile.GetLevel()), QString::number(tile.GetY()),
                              QString::number(tile.GetX()), "qez"});
      ASSERT_TRUE(printf.waitForFinished(60000));
      const std::string name = tile.GetTileFileName(qxz::TileType::Elevation, false);
      EXPECT_EQ(printf.readAllStandardOutput().toStdString(), name);
      EXPECT_LE(name.size(), 24u);
   }
   qxz::Id::s_ssPath.clear();
}

TEST(TileLevel, SizesPixelsAndCoordinates)
{
   const qxz::Level l0(0);
   EXPECT_EQ(l0.pixelsAcross, 1024u);
   EXPECT_EQ(l0.pixelsDown, 512u);
   EXPECT_EQ(l0.tilesAcross, 2u);
   EXPECT_EQ(l0.tilesDown, 1u);
   // A level beyond the maximum is clamped, not refused.
   EXPECT_EQ(qxz::Level(40).level, qxz::MaxLevel);

   const qxz::Level l3(3);
   // The last half pixel of a tile rounds into the next tile, while the id
   // truncates into the tile itself.
   const float pixel = map::TwoPi / static_cast<float>(l3.pixelsAcross);
   // The point lies 511.75 pixels from the west edge. Truncation leaves it in column 0, while
   // rounding makes it pixel 512, which is pixel 0 of tile 1.
   const map::Coordinate2D edge(-map::Pi + pixel * (512 - 0.25f), 0.1f);
   EXPECT_EQ(qxz::Id(3, edge).GetX(), 0u);
   const qxz::TilePoint p = l3.GetTilePoint(edge);
   EXPECT_EQ(p.tileX, 1);
   EXPECT_EQ(p.pixelX, 0);

   // A corner of a pixel maps back to itself.
   const qxz::TilePoint corner(9, 5, 100, 200);
   const map::Coordinate2D c = l3.GetCoordinate(corner);
   EXPECT_NEAR(c.longitude, (9 * 512 + 100) * pixel - map::Pi, 1e-5f);
   EXPECT_EQ(l3.GetTilePoint(c), corner);
   // The two-argument TilePoint takes global pixels. Level 3 has 8 * 512 rows, so row 9 * 512 lies
   // past the pole and the latitude is held there.
   EXPECT_FLOAT_EQ(l3.GetCoordinate(qxz::TilePoint(0, 9 * 512)).latitude, map::HalfPi);

   // 1030 = 2 * 512 + 6 and 513 = 1 * 512 + 1.
   const qxz::TilePoint g(1030, 513);
   EXPECT_EQ(g, qxz::TilePoint(2, 1, 6, 1));
   EXPECT_NEAR(qxz::Level(12).GetResolutionY(), 20015088.0f / (1 << 21), 1e-3f);
}

TEST(TileArea, WindowAroundAPosition)
{
   qxz::TileArea4x4 a;
   const qxz::Level l5(5);
   a.Set(l5, Deg(14.3f, 46.2f));
   // 64 columns of 5.625 degrees, 32 rows.
   EXPECT_EQ(a.GetRowCount(), 4);
   // The window is centred on the tile corner nearest to the position. Longitude gives 194.3 /
   // 5.625 = 34.5, rounded to 35, less 2 is 33; latitude gives 136.2 / 5.625 = 24.2, rounded to
   // 24, less 2 is 22.
   EXPECT_EQ(a.GetFirstColumn(), 33);
   EXPECT_EQ(a.GetFirstRow(), 22);
   // The position lies in the inner 2 x 2 tiles.
   const qxz::Id here(5, Deg(14.3f, 46.2f));
   EXPECT_TRUE(here.GetX() == static_cast<std::uint32_t>(a.GetColumn(1))
               || here.GetX() == static_cast<std::uint32_t>(a.GetColumn(2)));
   EXPECT_TRUE(here.GetY() == static_cast<std::uint32_t>(a.GetFirstRow() + 1)
               || here.GetY() == static_cast<std::uint32_t>(a.GetFirstRow() + 2));
   EXPECT_EQ(a.GetId(1, 2), qxz::Id(5, a.GetColumn(1), a.GetFirstRow() + 2));

   const gui::Point center = a.GetGlobalCenter();
   EXPECT_EQ(center, gui::Point((a.GetFirstColumn() + 2) * 512, (a.GetFirstRow() + 2) * 512));
   // Half a tile, 256 pixels, is the distance at which another corner becomes the nearest. The
   // margin of 10 widens that to 266; the low edges lie one pixel further in.
   EXPECT_EQ(a.GetGlobalCoreRect(10), gui::Rect(center.x - 265, center.y - 265, center.x + 266, center.y + 266));
   EXPECT_EQ(a.GetLocalPoint(qxz::TilePoint(a.GetFirstColumn() + 1, a.GetFirstRow() + 3, 7, 9)),
             gui::Point(512 + 7, 3 * 512 + 9));

   const map::BoundingRect r = a.GetBoundingRect();
   EXPECT_NEAR(r.GetLongitudeSpan(), 4 * 5.625f * DegToRad, 1e-3f);
   EXPECT_NEAR(r.GetLatitudeSpan(), 4 * 5.625f * DegToRad, 1e-3f);
   EXPECT_TRUE(r.IsInside(Deg(14.3f, 46.2f)));

   qxz::TileArea4x4 b;
   // A move that keeps the same nearest corner gives an equal window, but the level takes part in
   // the comparison too.
   b.Set(l5, Deg(14.31f, 46.21f));
   EXPECT_EQ(a, b);
   b.Set(qxz::Level(6), Deg(14.31f, 46.21f));
   EXPECT_FALSE(a == b);
}

TEST(TileArea, PolesAndTheAntimeridian)
{
   qxz::TileArea4x4 a;
   // Level 0: one row; the four columns repeat columns 0 and 1.
   a.Set(qxz::Level(0), Deg(30, 10));
   EXPECT_EQ(a.GetRowCount(), 1);
   EXPECT_EQ(a.GetFirstRow(), 0);
   EXPECT_EQ(a.GetColumn(0), a.GetColumn(2));
   EXPECT_EQ(a.GetColumn(1), a.GetColumn(3));
   EXPECT_NE(a.GetColumn(0), a.GetColumn(1));

   // Near the south pole the window starts at row 0 and keeps four rows. Near the north pole it
   // ends at row 64 and loses rows instead.
   a.Set(qxz::Level(6), Deg(20, -89.5f));
   EXPECT_EQ(a.GetFirstRow(), 0);
   EXPECT_EQ(a.GetRowCount(), 4);
   a.Set(qxz::Level(6), Deg(20, 89.5f));
   EXPECT_LT(a.GetRowCount(), 4);
   EXPECT_EQ(a.GetFirstRow() + a.GetRowCount(), 64);
   // A window cut short at the pole has no core rectangle.
   EXPECT_EQ(a.GetGlobalCoreRect(10), gui::Rect::Null());

   // At the antimeridian the window starts at a high column and wraps to 0.
   const qxz::Level l6(6);
   // Both sides must give one window: 359.9 / 2.8125 rounds to corner 128 and 0.1 / 2.8125 to
   // corner 0, and two columns back from either is 126 once wrapped.
   for (float lon : {179.9f, -179.9f}) {
      a.Set(l6, Deg(lon, 10));
      EXPECT_EQ(a.GetFirstColumn(), 126) << lon;
      EXPECT_EQ(a.GetColumn(1), 127);
      EXPECT_EQ(a.GetColumn(2), 0);
      EXPECT_EQ(a.GetColumn(3), 1);
      EXPECT_EQ(a.GetId(3, 0).GetX(), 1u);
      const map::BoundingRect r = a.GetBoundingRect();
      EXPECT_NEAR(r.GetLongitude().start, (180 - 2 * 2.8125f) * DegToRad, 1e-4f);
      EXPECT_LT(r.GetLongitudeSpan(), map::TwoPi);
      EXPECT_NEAR(r.GetLongitudeSpan(), 4 * 2.8125f * DegToRad, 1e-3f);
      EXPECT_TRUE(r.IsCrossingAntimeridian());
      EXPECT_TRUE(r.IsInside(Deg(lon, 10)));
   }
}

TEST(TileArea, OptimalLevel)
{
   EXPECT_EQ(qxz::GetOptimalLevel(map::BoundingRect()), 2u);
   // 1 degree by 0.5: trunc(log2(17.5929 / 0.0349)) = 8.
   EXPECT_EQ(qxz::GetOptimalLevel(RectDeg(10, 45, 11, 45.5f)), 8u);
   EXPECT_EQ(qxz::GetOptimalLevel(RectDeg(10, 45, 10.5f, 46)), 8u);
   // A side of 200 degrees works out to level 1 by the formula above, and the result is raised to
   // 2.
   EXPECT_EQ(qxz::GetOptimalLevel(RectDeg(-100, -60, 100, 60)), 2u);
   EXPECT_EQ(qxz::GetOptimalLevel(RectDeg(10, 45, 10.01f, 45.01f)), 15u);
   // A single point has no extent to divide by, so it gets the finest level.
   EXPECT_EQ(qxz::GetOptimalLevel(map::BoundingRect(Deg(10, 45))), qxz::MaxLevel);
}

// The map files' magics and fixed names: the files on the stick are made
// elsewhere and found by these alone.
TEST(MapFiles, MagicsAndNames)
{
   struct Magic
   {
      const char* what;
      const char* constant;
      std::string bytes; // the first eight bytes of the file
   };
   // Two magics end in a NUL as their eighth byte. The explicit length keeps it, whereas a plain
   // literal would become a string of seven.
   const Magic magics[] = {
      {"elevation tile", qez::Tile::Magic, std::string("qezTile\0", 8)},
      {"cube-map side", qez::CubemapSide::Magic, "QEZCUBEM"},
      {"vector tile", qvz::Tile::Magic, std::string("qvzTile\0", 8)},
      {"airfield details", qvz::Airfield::Magic, "qvzArfld"},
      {"raster chart", raster::read::Reader::Magic, "XAR12001"},
   };
   for (const Magic& m : magics)
      EXPECT_EQ(std::string(m.constant, 8), m.bytes) << m.what;

   const char* const sides[] = {"World/XPlus.qez",  "World/XMinus.qez", "World/YPlus.qez",
                                "World/YMinus.qez", "World/ZPlus.qez",  "World/ZMinus.qez"};
   // Must stop the test on a mismatch, since the loop indexes both lists by the same number. The
   // order counts as well as the names.
   ASSERT_EQ(qez::CubemapSide::FileNames.size(), std::size(sides));
   for (std::size_t i = 0; i < std::size(sides); ++i)
      EXPECT_STREQ(qez::CubemapSide::FileNames[i], sides[i]) << i;
}

} // namespace

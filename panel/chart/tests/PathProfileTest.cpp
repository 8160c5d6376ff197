// The vertical path profile: the distance mapping and its projections, the
// terrain line, and the image drawn offscreen over generated terrain and
// airspace, checked by pixel probes.

#include "panel/chart/profile/PathProfileImage.h"
#include "panel/chart/tests/support/TerrainTileFixture.h"

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/tiles/TileId.h"
#include "navigation/NavigationStore.h"
#include "navigation/airspace/Zone.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/terraingen/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace {

namespace pp = map::path_profile;

constexpr float ProfileDeg = map::DegToRad;

map::Coordinate3D ProfilePoint(float lonDeg, float latDeg, float alt = 0)
{
   return {lonDeg * ProfileDeg, latDeg * ProfileDeg, alt};
}

// A square outline (degrees) with its south-west corner at (lon, lat).
std::vector<map::Coordinate2D> ProfileSquare(float lon, float lat, float side)
{
   return {ProfilePoint(lon, lat), ProfilePoint(lon, lat + side), ProfilePoint(lon + side, lat + side),
           ProfilePoint(lon + side, lat)};
}

// Three points on the equator, 1 and 2 degrees east: two legs of about
// 111 km each, mapped onto 1000 px.
pp::HorizontalMapping MakeEquatorMapping()
{
   return pp::HorizontalMapping({ProfilePoint(0, 0), ProfilePoint(1, 0), ProfilePoint(2, 0)}, 1000.0f);
}

TEST(HorizontalMappingTest, DistancesAndPointsAlongThePath)
{
   const pp::HorizontalMapping m = MakeEquatorMapping();
   ASSERT_TRUE(m.IsValid());
   const float leg = map::GetDistanceFlat(ProfilePoint(0, 0), ProfilePoint(1, 0));
   EXPECT_FLOAT_EQ(m.GetDistances()[1], leg);
   EXPECT_FLOAT_EQ(m.GetTotalLength(), 2 * leg);
   EXPECT_NEAR(m.CoorToXLegOnly(1, ProfilePoint(1.5f, 0.1f)), 750.0f, 0.5f);

   EXPECT_EQ(m.LToCoor(-5).second, 0u);
   EXPECT_EQ(m.LToCoor(0).first, ProfilePoint(0, 0));
   EXPECT_EQ(m.LToCoor(1e9f).second, 2u);
   const auto [mid, midLeg] = m.LToCoor(leg * 1.5f);
   EXPECT_EQ(midLeg, 1u);
   EXPECT_NEAR(mid.longitude, 1.5f * ProfileDeg, 1e-6f);
   EXPECT_EQ(m.LToCoor(leg).first, ProfilePoint(1, 0)); // exact at a leg end
   EXPECT_FALSE(pp::HorizontalMapping({}, 100).IsValid());
   EXPECT_FALSE(pp::HorizontalMapping({ProfilePoint(0, 0)}, 0).IsValid());

   // A leg across the antimeridian is followed the short way round.
   const pp::HorizontalMapping across({ProfilePoint(179.5f, 0), ProfilePoint(-179.5f, 0)}, 100.0f);
   EXPECT_NEAR(across.LToCoor(across.GetTotalLength() * 0.25f).first.longitude, 179.75f * ProfileDeg, 1e-5f);
}

TEST(HorizontalMappingTest, ProjectionsToleranceAndThinning)
{
   const pp::HorizontalMapping m = MakeEquatorMapping();
   const float leg = m.GetDistances()[1];
   // Beyond the end of the middle leg: 4 m still on it, 6 m not; the joint
   // itself lies on both legs, the earlier first.
   const map::Coordinate2D end4 = map::GetCoordinate(ProfilePoint(1, 0), 4, 1000);
   const map::Coordinate2D end6 = map::GetCoordinate(ProfilePoint(1, 0), 6, 1000);
   const auto at4 = m.CoorToX(end4, 0, 6000);
   const auto at6 = m.CoorToX(end6, 0, 6000);
   ASSERT_EQ(at4.size(), 2u);
   EXPECT_EQ(at4[0].leg, 0u);
   EXPECT_NEAR(at4[0].x, (leg + 4) * 1000 / m.GetTotalLength(), 0.01f);
   EXPECT_GT(at4[0].crossTrack, 0); // north of an eastward course is left
   ASSERT_EQ(at6.size(), 1u);
   EXPECT_EQ(at6[0].leg, 1u);
   // The last leg takes 100 m beyond its end; the cross-track limit holds.
   EXPECT_EQ(m.CoorToX(map::GetCoordinate(ProfilePoint(2, 0), 90, 0), 0, 6000).size(), 1u);
   EXPECT_TRUE(m.CoorToX(map::GetCoordinate(ProfilePoint(2, 0), 110, 0), 0, 6000).empty());
   EXPECT_TRUE(m.CoorToX(map::GetCoordinate(ProfilePoint(0.5f, 0), 0, 7000), 0, 6000).empty());

   // A path folded back on itself: one place projects twice, 15 or 25 px
   // apart, depending on where the fold is.
   const float total = 1000.0f;
   for (const auto& [gapPx, expected] : {std::pair{15.0f, 1u}, std::pair{25.0f, 2u}}) {
      // Out 0.1 degrees and back; the point lies gapPx/2 before the fold.
      const map::Coordinate3D a = ProfilePoint(0, 0);
      const map::Coordinate3D b = ProfilePoint(0.1f, 0);
      const map::Coordinate3D c = ProfilePoint(0, 0.0001f);
      const pp::HorizontalMapping fold({a, b, c}, total);
      const float metresPerPx = fold.GetTotalLength() / total;
      const map::Coordinate2D p = map::GetCoordinate(b, -gapPx / 2 * metresPerPx, 0);
      EXPECT_EQ(fold.CoorToX(p, 20, 6000).size(), expected) << gapPx;
      EXPECT_EQ(fold.CoorToX(p, 0, 6000).size(), 2u);
   }
}

TEST(TerrainProfileTest, LineInterpolationInsideSamplesAndUnknownRanges)
{
   const pp::HorizontalMapping m({ProfilePoint(0, 0), ProfilePoint(1, 0)}, 100.0f);
   pp::TerrainProfile t;
   t.Append(0, m,
            {ProfilePoint(0, 0, 100), ProfilePoint(0.25f, 0, 300), ProfilePoint(0.5f, 0, 0), ProfilePoint(0.75f, 0, 0),
             ProfilePoint(1, 0, 200)},
            {true, true, false, false, true});
   // The unknown samples are no low ground.
   EXPECT_EQ(t.GetMinMaxAltitude(), (std::pair{100.0f, 300.0f}));
   pp::AltitudeMapping alt{-0.1f, 50.0f}; // 0 m at y 50, 500 m at y 0
   t.ConvertToPixCloseRingAndLock(alt, 100, 50);
   t.Append(0, m, {ProfilePoint(0, 0, 9000)}); // locked: ignored
   ASSERT_EQ(t.GetLine().size(), 5u);
   ASSERT_EQ(t.GetRing().size(), 7u);
   EXPECT_EQ(t.GetRing()[5], QPointF(100, 50));
   EXPECT_EQ(t.GetRing()[6], QPointF(0, 50));
   EXPECT_EQ(t.GetLinePoint(0), QPointF(0, 40));
   EXPECT_EQ(t.GetLinePoint(12.5f), QPointF(12.5, 30));
   EXPECT_EQ(t.GetLinePoint(500), QPointF(100, 30));
   EXPECT_EQ(t.GetLine()[2].y(), 50.0); // unknown: on the bottom edge
   const auto inside = t.GetSegmentInside(25, 100);
   ASSERT_EQ(inside.size(), 2u);
   EXPECT_EQ(inside[0].x(), 50.0);
   const auto unknown = t.GetUnknownRanges(100);
   ASSERT_EQ(unknown.size(), 1u);
   EXPECT_EQ(unknown[0], (std::pair{25.0f, 100.0f}));
}

using profiletest::IsGroundColour;

class PathProfileImageTest : public profiletest::TerrainTileFixture
{
};

TEST_F(PathProfileImageTest, RangeFollowsTheTerrainAndUnknownTerrainIsHatched)
{
   const float ground = GroundHeight();
   ASSERT_NEAR(ground, 800, 3);
   QImage image(600, 200, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   {
      // Half over the tile, half east of it where there is no terrain.
      const float west = WestLongitude() + 0.2f;
      const float east = EastLongitude();
      QPainter painter(&image);
      pp::PathProfileImage profile(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                                   TilePath(west, 2 * east - west), 0, 3000);
      // Bottom 30 m under the lowest known terrain, not under a made-up 0 m.
      EXPECT_NEAR(profile.GetAltitudeMapping().ToAltitude(200), ground - 30, 0.5);
      EXPECT_NEAR(profile.GetAltitudeMapping().ToAltitude(0), 3000, 0.5);
      profile.DrawProfile(painter);
   }
   const int groundRow = 199; // only 30 m of ground show under the sky
   EXPECT_TRUE(IsGroundColour(image.pixel(100, groundRow))) << std::hex << image.pixel(100, groundRow);
   // East of the tile: no ground anywhere in the column, and hatching.
   int hatched = 0;
   for (int y = 2; y < 198; ++y) {
      EXPECT_FALSE(IsGroundColour(image.pixel(500, y))) << y;
      hatched += qRed(image.pixel(500, y)) == 60 && qGreen(image.pixel(500, y)) == 60 ? 1 : 0;
   }
   EXPECT_GT(hatched, 10);
   EXPECT_EQ(qAlpha(image.pixel(100, 10)), 202); // the sky gradient's top
}

TEST_F(PathProfileImageTest, MarksAlongThePathKeepTheirSpacingNearestFirst)
{
   // A cluster of points 6 px apart (a field's circuit points) and one
   // point alone: the cluster gets one line and name, the one nearest the
   // path; the lone point its own.
   const std::vector<map::Coordinate3D> path = TilePath(WestLongitude() + 0.05f, WestLongitude() + 0.45f);
   const pp::HorizontalMapping mapping(std::vector<map::Coordinate3D>(path), 600);
   const float metresPerPx = mapping.GetTotalLength() / 600;
   const map::FlatEarth around(path.front());
   const auto at = [&](float xPx, float leftM) {
      const map::Coordinate2D c = around.GetWGSFromFlat(xPx * metresPerPx, leftM);
      return map::Coordinate3D(c.longitude, c.latitude, 0);
   };
   using vazu::waypoint::User;
   auto& store = m_model->GetNavigationStore();
   const char* names[] = {"CA", "CB", "CC", "CD", "CE", "CF"};
   for (int i = 0; i < 6; ++i) {
      store.AddUserWaypoint(User(at(100.0f + 6.0f * static_cast<float>(i), 1000), names[i], "",
                                 vazu::waypoint::UserType::Imported));
   }
   store.AddUserWaypoint(User(at(115, 50), "NEAR", "", vazu::waypoint::UserType::Imported));
   store.AddUserWaypoint(User(at(400, 500), "LONE", "", vazu::waypoint::UserType::Imported));

   QImage image(600, 200, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   {
      QPainter painter(&image);
      pp::PathProfileImage profile(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                                   std::vector<map::Coordinate3D>(path), 0, 3000);
      profile.DrawProfile(painter);
      profile.DrawPOI(painter);
   }
   // Dark pixels of a line in a band of the sky under the names.
   const auto lineAt = [&image](int x0, int x1) {
      int n = 0;
      for (int y = 80; y < 160; ++y) {
         for (int x = x0; x <= x1; ++x) {
            const QRgb c = image.pixel(x, y);
            n += qAlpha(c) == 255 && qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40 ? 1 : 0;
         }
      }
      return n;
   };
   EXPECT_GT(lineAt(113, 117), 20) << "the point nearest the path";
   EXPECT_GT(lineAt(398, 402), 20) << "the lone point";
   for (const int x : {100, 106, 124, 130}) {
      EXPECT_EQ(lineAt(x - 1, x + 1), 0) << x;
   }
   EXPECT_EQ(lineAt(140, 390), 0);
}

// The route editor's profile at each board screen (its lower 30 %): the
// departure's name, read upwards right of its line at the left edge, leaves
// every altitude label whole.
TEST_F(PathProfileImageTest, ANameAtTheLeftEdgeLeavesTheAltitudeLabelsWhole)
{
   const std::vector<map::Coordinate3D> path = TilePath(WestLongitude() + 0.05f, WestLongitude() + 0.45f);
   m_model->GetNavigationStore().AddUserWaypoint(
      vazu::waypoint::User(path.front(), "DEPARTURE", "", vazu::waypoint::UserType::Imported));
   for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      const QSize size(screen.width(), screen.height() * 3 / 10);
      QImage ground(size, QImage::Format_RGBA8888);
      ground.fill(Qt::transparent);
      QImage lines = ground;
      QImage all = ground;
      {
         QPainter groundPainter(&ground);
         QPainter linesPainter(&lines);
         QPainter allPainter(&all);
         for (QPainter* painter : {&groundPainter, &linesPainter, &allPainter}) {
            pp::PathProfileImage profile(*painter, profiletest::StoresOf(*m_model),
                                         profiletest::InputsOf(*m_model, {}), path, 0, 3000);
            profile.DrawProfile(*painter);
            if (painter != &groundPainter) {
               profile.DrawAltitudeLines(*painter);
            }
            if (painter == &allPainter) {
               profile.DrawPOI(*painter);
            }
         }
      }
      // The labels' pixels: what the lines added on the left, off the rows
      // of the dotted lines themselves and right of the name's dashed line.
      std::set<int> dotted;
      for (int y = 0; y < size.height(); ++y) {
         for (int x = size.width() - 50; x < size.width(); ++x) {
            if (lines.pixel(x, y) != ground.pixel(x, y)) {
               dotted.insert(y);
            }
         }
      }
      int labels = 0;
      int covered = 0;
      for (int y = 0; y < size.height(); ++y) {
         for (int x = 3; x < 100 && dotted.count(y) == 0; ++x) {
            if (lines.pixel(x, y) != ground.pixel(x, y)) {
               ++labels;
               covered += all.pixel(x, y) != lines.pixel(x, y) ? 1 : 0;
            }
         }
      }
      EXPECT_GT(labels, 50) << screen.width();
      EXPECT_EQ(covered, 0) << screen.width() << "x" << screen.height();
   }
}

TEST_F(PathProfileImageTest, SummitRaisesTheTopAndTerrainBelowTheBottomIsCut)
{
   const float ground = GroundHeight();
   QImage image(300, 100, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter painter(&image);
   const float west = WestLongitude() + 0.1f;
   {
      pp::PathProfileImage low(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                               TilePath(west, west + 0.3f), 0, ground + 10);
      EXPECT_NEAR(low.GetAltitudeMapping().ToAltitude(0), ground + 30, 0.5);
   }
   {
      pp::PathProfileImage high(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                                TilePath(west, west + 0.3f), ground + 100, 3000);
      EXPECT_NEAR(high.GetAltitudeMapping().ToAltitude(100), ground + 100, 0.5);
      // The terrain lies below the image: its line runs along the bottom.
      EXPECT_GE(high.GetTerrain().GetLinePoint(150).y(), 100.0);
   }
}

TEST_F(PathProfileImageTest, ZonesAndAltitudeLines)
{
   const float west = WestLongitude() + 0.1f;
   const float lat = MidLatitude();
   using vazu::airspace::AltAttr;
   // A zone from 1500 to 2500 m over the second quarter of the path.
   const vazu::airspace::Zone msl(1, "BOX", ProfileSquare(west + 0.1f, lat - 0.05f, 0.1f), vazu::airspace::Type::TMA,
                                  vazu::airspace::Class::C, AltAttr::MeanSeaLevel, 1500, AltAttr::MeanSeaLevel, 2500,
                                  0);
   LoadZones({msl});
   const auto draw = [&](bool withLayers) {
      QImage image(400, 200, QImage::Format_RGBA8888);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      pp::PathProfileImage profile(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                                   TilePath(west, west + 0.4f), 0, 3000);
      profile.DrawProfile(painter);
      if (withLayers) {
         profile.DrawAirspace(painter, false);
         profile.DrawAltitudeLines(painter);
      }
      return image;
   };
   const float ground = GroundHeight();
   const float scale = 200.0f / ((ground - 30) - 3000);
   const auto rowOf = [&](float metres) { return static_cast<int>(metres * scale - scale * 3000); };
   // Lines every 500 m, or every 2000 ft.
   for (const auto& [unitKey, level] : {std::pair{unit::key::m, 1000.0f}, std::pair{unit::key::feet, 4000 * 0.3048f}}) {
      m_model->GetOptions().units.SetKey(parameter::UnitGroup::Altitude, unitKey);
      const QImage plain = draw(false);
      const QImage image = draw(true);
      // The zone's west edge at x 100 between its limits, nothing west of it.
      int changedInside = 0;
      int changedOutside = 0;
      for (int y = rowOf(2450); y < rowOf(1550); ++y) {
         changedInside += image.pixel(100, y) != plain.pixel(100, y) || image.pixel(101, y) != plain.pixel(101, y);
         changedOutside += image.pixel(50, y) != plain.pixel(50, y);
      }
      EXPECT_GT(changedInside, 20) << unitKey;
      EXPECT_EQ(changedOutside, 0) << unitKey;
      int white = 0;
      for (int x = 250; x < 400; ++x) {
         const QRgb c = image.pixel(x, rowOf(level));
         white += qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240 ? 1 : 0;
      }
      EXPECT_GT(white, 20) << unitKey;
      EXPECT_LT(white, 140) << unitKey; // dotted
   }
   // One level inside the range (770 to 1300 m, the line at 1000 m) draws
   // no grid.
   m_model->GetOptions().units.SetKey(parameter::UnitGroup::Altitude, unit::key::m);
   QImage one(400, 200, QImage::Format_RGBA8888);
   one.fill(Qt::transparent);
   QPainter painter(&one);
   pp::PathProfileImage profile(painter, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, {}),
                                TilePath(west, west + 0.4f), 0, 1300);
   profile.DrawProfile(painter);
   const QImage before = one.copy();
   profile.DrawAltitudeLines(painter);
   painter.end();
   EXPECT_EQ(one, before);
}

} // namespace

// The compass rose and the wind arrow over a real map item, drawn into a
// real context and read back.

#include "panel/chart/items/Compass.h"
#include "panel/chart/items/WindArrow.h"
#include "panel/chart/tests/support/MapItemProbe.h"

#include <cmath>
#include <utility>

namespace {

using charttest::OwnDeg;
using itemtest::Shade;

class RoseAndWind : public charttest::MapItemProbe
{
protected:
   // Heading up with a fresh heading turns the map to the heading.
   void SettleHeadingUp(float headingDeg)
   {
      m_model.GetOptions().maps.orientation = 0;
      Settle([&] { Put(can::Id::MagneticHeading, headingDeg * OwnDeg); });
   }
   // The bug set and taken over by the navigation result, as the 50 ms
   // update does.
   float DesiredAzimuth()
   {
      const auto position = m_model.GetCoordinate().first;
      m_model.GetNavigation().Update({position.longitude, position.latitude}, 50.0f);
      return std::get<0>(m_model.GetNavigation().GetResult().GetDesiredAzimuthDistanceTime());
   }
   // The box of the white label pixels within 13 px of a point (the ring's
   // ticks end further in).
   static QRect LabelBox(const QImage& frame, const QPointF& centre)
   {
      QRect box;
      const QRect area(static_cast<int>(centre.x()) - 13, static_cast<int>(centre.y()) - 13, 27, 27);
      for (int y = area.top(); y <= area.bottom(); ++y) {
         for (int x = area.left(); x <= area.right(); ++x) {
            if (std::hypot(x - centre.x(), y - centre.y()) <= 13
                && itemtest::Matches(frame.pixelColor(x, y), Shade::White)) {
               box |= QRect(x, y, 1, 1);
            }
         }
      }
      return box;
   }
};

bool IsBugCyan(const QColor& c)
{
   return c.red() < 80 && c.green() > 160 && c.blue() > 160;
}

TEST_F(RoseAndWind, TheRoseTurnsWithTheMapAndItsLabelsStayUpright)
{
   auto& compass = Add<panel::chart::items::Compass>(2, 3);
   m_model.GetOptions().azimuth.magneticReference = 0; // true north
   Fly(14.5f, 46.0f, 40.0f, 0);
   struct Case
   {
      const char* what;
      float headingDeg; // negative: north up
      float southDeg;   // where the "S" stands on the screen, clockwise from up
   };
   const Case cases[] = {{"north up", -1, 180}, {"heading east", 90, 90}, {"heading north-west", 315, 225}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.headingDeg < 0) {
         m_model.GetOptions().maps.orientation = 2;
         Settle();
      } else {
         SettleHeadingUp(c.headingDeg);
      }
      const QImage frame = Draw(compass);
      const QPointF centre = compass.GetCentre();
      const float r = compass.GetRadius();
      ASSERT_FLOAT_EQ(r, 0.39f * charttest::MapSide);
      // The rose centre is the aircraft's point of the map.
      EXPECT_NEAR(centre.x(), AircraftPoint().x(), 1.5);
      EXPECT_NEAR(centre.y(), AircraftPoint().y(), 1.5);
      const float t = c.southDeg * OwnDeg;
      const QPointF at = centre + QPointF(std::sin(t), -std::cos(t)) * (r + 8);
      const QRect s = LabelBox(frame, at);
      ASSERT_FALSE(s.isEmpty());
      EXPECT_NEAR(s.center().x(), at.x(), 4);
      EXPECT_NEAR(s.center().y(), at.y(), 4);
      EXPECT_GT(s.height(), s.width() + 3) << "an upright S is taller than wide";
   }
}

TEST_F(RoseAndWind, InTheMagneticReferenceTheRoseNorthIsOffByTheDeclination)
{
   auto& compass = Add<panel::chart::items::Compass>(2, 3);
   m_model.GetOptions().maps.orientation = 2;
   m_model.GetOptions().azimuth.magneticReference = 1;
   m_model.GetOptions().azimuth.declination = 20 * OwnDeg;
   Fly(14.5f, 46.0f, 40.0f, 0);
   Settle();
   const QImage frame = Draw(compass);
   const float r = compass.GetRadius() + 8;
   const QPointF centre = compass.GetCentre();
   const QRect n = LabelBox(frame, centre + QPointF(std::sin(20 * OwnDeg), -std::cos(20 * OwnDeg)) * r);
   EXPECT_GT(n.width() * n.height(), 100) << "N at magnetic north";
   EXPECT_TRUE(LabelBox(frame, centre + QPointF(0, -r)).isEmpty()) << "nothing at true north";
}

TEST_F(RoseAndWind, TheBugStandsOnTheRingAtTheDesiredTrack)
{
   auto& compass = Add<panel::chart::items::Compass>(2, 3);
   m_model.GetOptions().maps.orientation = 2;
   m_model.GetOptions().azimuth.magneticReference = 0;
   Fly(14.5f, 46.0f, 40.0f, 0);
   Settle();
   for (const float bugDeg : {60.0f, 200.0f}) {
      SCOPED_TRACE(bugDeg);
      m_model.SetNavigationBugAzimuth(bugDeg * OwnDeg, vazu::navigation::Action::Local, vazu::ActivateAP::No);
      ASSERT_NEAR(DesiredAzimuth(), bugDeg * OwnDeg, 1e-4);
      const QImage frame = Draw(compass);
      const float r = compass.GetRadius();
      const QPointF centre = compass.GetCentre();
      auto along = [&](float deg, float radius) {
         return centre + QPointF(std::sin(deg * OwnDeg), -std::cos(deg * OwnDeg)) * radius;
      };
      // Its bars stand beside the track line, outwards from the ring.
      int bug = 0;
      for (const float side : {-3.0f, 3.0f}) {
         bug += CountWhere(frame, QRectF(along(bugDeg + side, 0.97f * r), QSizeF(1, 1)).toRect().adjusted(-2, -2, 2, 2),
                           IsBugCyan);
      }
      EXPECT_GT(bug, 6);
      EXPECT_EQ(CountWhere(frame, frame.rect(), IsBugCyan),
                CountWhere(frame, QRectF(along(bugDeg, 0.97f * r), QSizeF(1, 1)).toRect().adjusted(-30, -30, 30, 30),
                           IsBugCyan))
         << "nowhere else";
   }
}

TEST_F(RoseAndWind, ALongTouchOnTheRingSetsTheBugThere)
{
   auto& compass = Add<panel::chart::items::Compass>(2, 3);
   m_model.GetOptions().azimuth.magneticReference = 0;
   Fly(14.5f, 46.0f, 40.0f, 0);
   SettleHeadingUp(90); // the screen's up is east
   Draw(compass);
   const float r = compass.GetRadius();
   const QPointF centre = compass.GetCentre();
   struct Case
   {
      float screenDeg; // clockwise from up
      float radius;    // of r
      bool taken;
      float bugDeg;
   };
   // clang-format off
   const Case cases[] = {
      {0, 1.0f, true, 90}, {90, 0.85f, true, 180}, {300, 1.15f, true, 30},
      {45, 0.75f, false, 0}, {45, 1.25f, false, 0}, {45, 0.0f, false, 0},
   };
   // clang-format on
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.screenDeg << " at " << c.radius);
      m_model.SetNavigationBugAzimuth(0, vazu::navigation::Action::Local, vazu::ActivateAP::No);
      const float t = c.screenDeg * OwnDeg;
      const QPoint touch = (centre + QPointF(std::sin(t), -std::cos(t)) * (c.radius * r)).toPoint();
      EXPECT_EQ(compass.OnLongTouch(touch), c.taken);
      const float expected = c.taken ? c.bugDeg * OwnDeg : 0.0f;
      const float got = DesiredAzimuth();
      EXPECT_NEAR(std::remainder(got - expected, 2 * 3.14159265f), 0, 0.8f * OwnDeg);
   }
}

TEST_F(RoseAndWind, OnADarkTrafficBackgroundTheRoseHides)
{
   auto& compass = Add<panel::chart::items::Compass>(2, 3);
   EXPECT_TRUE(compass.IsVisible());
   m_model.GetTraffic().GetModel().ToggleDarkBackground();
   EXPECT_FALSE(compass.IsVisible());
   m_model.GetTraffic().GetModel().ToggleDarkBackground();
   compass.SetVisible(false);
   EXPECT_FALSE(compass.IsVisible());
}

// The lit extent of the arrow across a row or down a column at an offset
// from its centre.
int ArrowLitAcross(const QImage& frame, const QPointF& centre, int offset, bool row)
{
   int n = 0;
   for (int i = -30; i <= 30; ++i) {
      const QPoint p = row ? QPoint(static_cast<int>(centre.x()) + i, static_cast<int>(centre.y()) + offset)
                           : QPoint(static_cast<int>(centre.x()) + offset, static_cast<int>(centre.y()) + i);
      n += itemtest::Matches(frame.pixelColor(p), Shade::White) ? 1 : 0;
   }
   return n;
}

TEST_F(RoseAndWind, TheWindArrowPointsWhereTheWindBlowsOnTheDisplaysOrientation)
{
   struct Case
   {
      const char* what;
      bool withMap;
      float windFromDeg;
      float trackDeg;
      QPoint head; // the side the head points to
   };
   // clang-format off
   const Case cases[] = {
      {"from north, north-up map: down", true, 0, 90, {0, 1}},
      {"from east, north-up map: left", true, 90, 0, {-1, 0}},
      {"no map, track east, from north: right", false, 0, 90, {1, 0}},
      {"no map, track north, from south: up", false, 180, 0, {0, -1}},
   };
   // clang-format on
   m_model.GetOptions().maps.orientation = 2;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Fly(14.5f, 46.0f, 40.0f, c.trackDeg);
      Settle();
      Put(can::Id::WindDirection, c.windFromDeg * OwnDeg);
      Put(can::Id::WindSpeed, 10.0f);
      panel::chart::items::WindArrow wind(panel::ChartSources(&m_model), c.withMap ? m_map.get() : nullptr);
      wind.SetGeometry(QRect(0, 0, 130, 100));
      ASSERT_TRUE(wind.IsVisible());
      const QImage frame = Draw(wind);
      const QPointF centre = wind.GetArrowCentre();
      const bool vertical = c.head.x() == 0;
      const int sign = c.head.x() + c.head.y();
      // Near the head the arrow is wide, near the tail only its shaft.
      EXPECT_GT(ArrowLitAcross(frame, centre, sign * 25, vertical), 14);
      EXPECT_LT(ArrowLitAcross(frame, centre, -sign * 25, vertical), 8);
      EXPECT_EQ(Count(frame, QRect(20, 5, 20, 20), Shade::Red), 0) << "no cross on a fresh value";
   }
}

TEST_F(RoseAndWind, TheWindArrowHidesAtLightWindAndCrossesAStaleOne)
{
   panel::chart::items::WindArrow wind(panel::ChartSources(&m_model), m_map.get());
   wind.SetGeometry(QRect(0, 0, 130, 100));
   const float threshold = m_model.GetOptions().tarvoMisc.windArrowThreshold;
   // Each value a while after the last (a parameter keeps its value 30 ms).
   Put(can::Id::WindSpeed, threshold);
   m_clock.Advance(50);
   EXPECT_FALSE(wind.IsVisible()) << "at the threshold";
   Put(can::Id::WindSpeed, threshold + 0.1f);
   m_clock.Advance(50);
   EXPECT_TRUE(wind.IsVisible());
   wind.SetVisible(false);
   EXPECT_FALSE(wind.IsVisible());
   wind.SetVisible(true);
   // The box takes touches so they do not reach the map.
   EXPECT_TRUE(wind.OnTouch(QPoint(5, 5)));
   EXPECT_TRUE(wind.OnLongTouch(QPoint(5, 5)));
   for (const std::uint32_t age : {2499u, 2500u}) {
      Put(can::Id::WindSpeed, 8.0f);
      m_clock.Advance(age);
      const QImage frame = Draw(wind);
      // The cross runs corner to corner over the box; a stale box shows it
      // alone: no direction with its reference letter, no speed, no arrow.
      EXPECT_EQ(Count(frame, QRect(8, 6, 10, 10), Shade::Red) > 0, age >= 2500) << age;
      EXPECT_EQ(Count(frame, QRect(0, 0, 130, 100), Shade::White) > 0, age < 2500) << age;
   }
}

TEST(RoseQuadrant, MinorTicksOnlyOnARoseAbove150Pixels)
{
   // Between the major ticks at 0 and 10 degrees, just inside the major
   // ticks' outer end: a minor tick at 5 degrees reaches 0.93 r.
   for (const float r : {151.0f, 150.0f}) {
      const QImage quadrant = panel::chart::items::Compass::CreateQuadrant(r);
      ASSERT_EQ(quadrant.size(), QSize(static_cast<int>(r), static_cast<int>(r)));
      const float t = 5 * OwnDeg;
      const float radius = 0.915f * r;
      const QPoint minor(static_cast<int>(std::lround(r - radius * std::sin(t))),
                         static_cast<int>(std::lround(r - radius * std::cos(t))));
      const QPoint major(static_cast<int>(std::lround(r - radius * std::sin(10 * OwnDeg))),
                         static_cast<int>(std::lround(r - radius * std::cos(10 * OwnDeg))));
      EXPECT_GT(qAlpha(quadrant.pixel(major)), 100) << r;
      EXPECT_EQ(qAlpha(quadrant.pixel(minor)) > 100, r > 150) << r;
   }
}

} // namespace

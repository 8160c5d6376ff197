// The own aircraft, its prediction and its trail over a real map item: the
// map places and turns them (its projection and directions are the peer),
// the items are drawn into a real context and read back.

#include "panel/chart/items/Aircraft.h"
#include "panel/chart/items/Prediction.h"
#include "panel/chart/items/Tail.h"
#include "panel/chart/tests/support/MapItemProbe.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using itemtest::Shade;

using charttest::OwnDeg;

class OwnAircraft : public charttest::MapItemProbe
{
};

bool IsSymbolYellow(const QColor& c)
{
   return c.red() > 180 && c.green() > 160 && c.blue() < 80;
}

bool IsSymbolGreen(const QColor& c)
{
   return c.red() < 100 && c.green() > 140 && c.blue() < 100;
}

TEST_F(OwnAircraft, TheSymbolStandsAtTheAircraftPointTurnedByAircraftMinusMapDirection)
{
   struct Case
   {
      const char* what;
      std::uint8_t orientation; // 0 heading up, 2 north up
      float trackDeg;
      float headingDeg; // negative: no heading
      int noseX;        // where the nose (yellow) half lies from the point
      int noseY;
   };
   // clang-format off
   const Case cases[] = {
      {"north up, track east: nose right", 2, 90, -1, 1, 0},
      {"north up, track west: nose left", 2, 270, -1, -1, 0},
      {"north up, track south: nose down", 2, 180, -1, 0, 1},
      {"heading up, fresh heading: nose up", 0, 0, 130, 0, -1},
   };
   // clang-format on
   auto& aircraft = Add<panel::chart::items::Aircraft>(4, 4);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      m_model.GetOptions().maps.orientation = c.orientation;
      Fly(14.5f, 46.0f, 40.0f, c.trackDeg);
      Settle([&] {
         if (c.headingDeg >= 0) {
            Put(can::Id::MagneticHeading, c.headingDeg * OwnDeg);
         }
      });
      const QImage frame = Draw(aircraft);
      const QPointF s = AircraftPoint();
      EXPECT_TRUE(aircraft.GetTouchRect().contains(s.toPoint()));
      EXPECT_GT(CountWhere(frame, Around(s, 8 * c.noseX, 8 * c.noseY, 3), IsSymbolYellow), 30);
      EXPECT_GT(CountWhere(frame, Around(s, -8 * c.noseX, -8 * c.noseY, 3), IsSymbolGreen), 30);
   }
}

TEST_F(OwnAircraft, AnInvalidPositionBlinksTheSymbolUnderARedCross)
{
   auto& aircraft = Add<panel::chart::items::Aircraft>(4, 4);
   m_model.GetLastKnownCoordinate().Initialize(map::Coordinate3D(14.5f * OwnDeg, 46.0f * OwnDeg, 300.0f));
   ASSERT_FALSE(m_model.GetCoordinate().second);
   Settle();
   const QPointF s = AircraftPoint();
   for (const std::uint32_t bit : {0x400u, 0u, 0x400u}) {
      m_clock.Set((m_clock.Now() & ~0x7FFu) + 0x800u + bit);
      const QImage frame = Draw(aircraft);
      // The cross's diagonals run through the symbol's corners.
      EXPECT_GT(Count(frame, Around(s, -12, -12, 2), Shade::Red), 3) << bit;
      EXPECT_GT(Count(frame, Around(s, 12, -12, 2), Shade::Red), 3) << bit;
      const int symbol = CountWhere(frame, Around(s, 0, -8, 3), IsSymbolYellow);
      EXPECT_EQ(symbol > 20, bit != 0) << bit;
   }
}

TEST_F(OwnAircraft, ATouchOnTheSymbolFadesItAndATouchBesideItGoesOn)
{
   auto& aircraft = Add<panel::chart::items::Aircraft>(4, 4);
   Fly(14.5f, 46.0f, 40.0f, 0);
   Settle();
   Draw(aircraft);
   const QPoint s = AircraftPoint().toPoint();
   EXPECT_FALSE(aircraft.OnTouch(s + QPoint(40, 0)));
   ASSERT_TRUE(aircraft.OnTouch(s));
   EXPECT_TRUE(aircraft.IsFaded());
   const QImage faded = Draw(aircraft);
   EXPECT_EQ(CountWhere(faded, Around(QPointF(s), 0, -8, 3), IsSymbolYellow), 0);
   EXPECT_GT(Count(faded, Around(QPointF(s), 0, -8, 3), Shade::Any), 30) << "a quarter of its strength";
   ASSERT_TRUE(aircraft.OnTouch(s));
   EXPECT_FALSE(aircraft.IsFaded());
   EXPECT_GT(CountWhere(Draw(aircraft), Around(QPointF(s), 0, -8, 3), IsSymbolYellow), 30);
}

TEST_F(OwnAircraft, OnlyAListedSymbolNameLoadsAFileAnyOtherShowsTheBuiltInSymbol)
{
   struct Case
   {
      std::string name;
      int width; // 30: the test symbol, 40: the built-in one
      bool warned;
   };
   const Case cases[] = {
      {"Test-Arrow", 30, false},
      {"../MapIcon/Test-Arrow", 40, true},
      {"MapIcon/../MapIcon/Test-Arrow", 40, true},
      {"/tmp/Test-Arrow", 40, true},
      {"", 40, true},
      {"Missing", 40, true},
      {"Broken", 40, true},
   };
   auto& aircraft = Add<panel::chart::items::Aircraft>(4, 4);
   Fly(14.5f, 46.0f, 40.0f, 0);
   Settle();
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The setting changed: the next frame loads it.
      m_model.GetOptions().maps.aircraftSymbol = c.name;
      testing::internal::CaptureStderr();
      const QImage frame = Draw(aircraft);
      const std::string printed = testing::internal::GetCapturedStderr();
      EXPECT_EQ(aircraft.GetLoadedName(), c.name);
      EXPECT_EQ(aircraft.GetSymbolSize(), QSize(c.width, c.width == 30 ? 30 : 40));
      EXPECT_EQ(printed.find("Aircraft symbol") != std::string::npos, c.warned) << printed;
      EXPECT_GT(Count(frame, Around(AircraftPoint(), 0, 0, 6), Shade::Any), 40) << "a symbol shows";
   }
   EXPECT_EQ(panel::chart::items::Aircraft::GetSymbolNames(), (std::vector<std::string>{"Broken", "Test-Arrow"}));
}

TEST_F(OwnAircraft, PredictionRowsChangeAtOnceFarAwayAndAfterSixFramesNextDoor)
{
   auto& prediction = Add<panel::chart::items::Prediction>(3, 3);
   const auto* rows = vazu::navigation::g_tiItems;
   EXPECT_EQ(prediction.GetRow(), nullptr);
   prediction.ChooseRow(nullptr);
   EXPECT_EQ(prediction.GetRow(), nullptr);
   prediction.ChooseRow(&rows[5]);
   EXPECT_EQ(prediction.GetRow(), &rows[5]) << "the first row at once";
   // A neighbour wins its sixth frame.
   for (int frame = 1; frame <= 5; ++frame) {
      prediction.ChooseRow(&rows[6]);
      ASSERT_EQ(prediction.GetRow(), &rows[5]) << frame;
   }
   prediction.ChooseRow(&rows[6]);
   EXPECT_EQ(prediction.GetRow(), &rows[6]);
   // None and the same row change nothing; a row two away is taken at once.
   prediction.ChooseRow(nullptr);
   prediction.ChooseRow(&rows[6]);
   EXPECT_EQ(prediction.GetRow(), &rows[6]);
   prediction.ChooseRow(&rows[8]);
   EXPECT_EQ(prediction.GetRow(), &rows[8]);
   prediction.ChooseRow(&rows[7]);
   EXPECT_EQ(prediction.GetRow(), &rows[8]) << "a neighbour waits again";
}

// The lit rows of a column, upwards from the aircraft's point: the radii
// where something crosses it.
std::vector<int> PredictionLitRadii(const QImage& frame, int x, int y0, int from, int to)
{
   std::vector<int> radii;
   for (int r = from; r < to; ++r) {
      if (itemtest::Matches(frame.pixelColor(x, y0 - r), Shade::Any)) {
         radii.push_back(r);
      }
   }
   return radii;
}

bool NearAnyRadius(const std::vector<int>& radii, float r, float tolerance)
{
   for (const int lit : radii) {
      if (std::abs(static_cast<float>(lit) - r) <= tolerance) {
         return true;
      }
   }
   return false;
}

TEST_F(OwnAircraft, PredictionMarksLieWhereTheAircraftWillBe)
{
   auto& prediction = Add<panel::chart::items::Prediction>(3, 3);
   m_model.GetOptions().maps.orientation = 2; // north up
   Fly(14.5f, 46.0f, 50.0f, 0);
   Settle();
   const QImage frame = Draw(prediction);
   // R = 0.87 x 300 = 261 px cover about 27.5 km at the map's scale: 360 s
   // at 50 m/s (18 km) is the first outer time shorter, so marks at 3' and 6'.
   const float metresPerPixel = m_map->GetPixelLength();
   ASSERT_NEAR(261 * metresPerPixel, 27560, 300);
   ASSERT_EQ(prediction.GetRow(), &vazu::navigation::g_tiItems[7]);
   const QPointF s = AircraftPoint();
   const float inner = static_cast<float>(QLineF(s, prediction.GetScreenFromPhiR(0, 50.0f * 180)).length());
   const float outer = static_cast<float>(QLineF(s, prediction.GetScreenFromPhiR(0, 50.0f * 360)).length());
   EXPECT_NEAR(inner, 9000 / metresPerPixel, 2);
   EXPECT_NEAR(outer, 18000 / metresPerPixel, 3);
   // Eight pixels left of the track only the mark arcs cross (ticks reach
   // five pixels, the labels stand on the right).
   const std::vector<int> radii = PredictionLitRadii(frame, static_cast<int>(std::lround(s.x())) - 8,
                                                     static_cast<int>(std::lround(s.y())), 20, 290);
   EXPECT_TRUE(NearAnyRadius(radii, inner, 4)) << inner;
   EXPECT_TRUE(NearAnyRadius(radii, outer, 4)) << outer;
   for (const int r : radii) {
      EXPECT_TRUE(std::abs(r - inner) <= 6 || std::abs(r - outer) <= 6) << "stray mark at " << r;
   }
   // The track line runs up to R, in the blue of a light background.
   EXPECT_GT(CountWhere(frame, Around(s, 0, -200, 2), [](const QColor& c) { return c.blue() > 150 && c.red() < 120; }),
             3);
}

TEST_F(OwnAircraft, NoPredictionSlowHighOrWithoutAPosition)
{
   struct Case
   {
      const char* what;
      float groundSpeed;
      float height; // earth radii
      bool valid;
      bool shown;
   };
   // clang-format off
   const Case cases[] = {
      {"cruise", 50, 0.012f, true, true},
      {"just above 12 m/s", 12.05f, 0.012f, true, true},
      {"below 12 m/s", 11.9f, 0.012f, true, false},
      {"zoomed out above 0.25", 50, 0.26f, true, false},
      {"last known position", 50, 0.012f, false, false},
   };
   // clang-format on
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      m_map = MakeMap();
      auto& prediction = Add<panel::chart::items::Prediction>(3, 3);
      m_model.GetOptions().maps.orientation = 2; // north up
      if (c.valid) {
         Fly(14.5f, 46.0f, c.groundSpeed, 0);
      } else {
         StopFix();
         m_model.GetLastKnownCoordinate().Initialize(map::Coordinate3D(14.5f * OwnDeg, 46.0f * OwnDeg, 300.0f));
         ASSERT_FALSE(m_model.GetCoordinate().second);
      }
      m_map->SetAltitude(c.height);
      Settle();
      const QImage frame = Draw(prediction);
      EXPECT_EQ(Count(frame, frame.rect(), Shade::Any) > 0, c.shown);
   }
}

TEST_F(OwnAircraft, APredictionOnATinyMapDrawsWithoutTicks)
{
   // 10 px at 0.25 earth radii: the inner mark rounds to no pixel, so the
   // tick spacing is none; the frame still ends, with the line and marks.
   m_map->SetGeometry(QRect(0, 0, 10, 10));
   auto& prediction = Add<panel::chart::items::Prediction>(3, 3);
   m_model.GetOptions().maps.orientation = 2;
   Fly(14.5f, 46.0f, 13.0f, 0);
   m_map->SetAltitude(0.25f);
   Settle();
   ASSERT_FLOAT_EQ(m_map->GetTargetCamera().altitude, 0.25f);
   Draw(prediction);
   EXPECT_EQ(prediction.GetRow(), &vazu::navigation::g_tiItems[0]);
}

TEST_F(OwnAircraft, OnADarkTrafficBackgroundThePredictionIsGray)
{
   auto& prediction = Add<panel::chart::items::Prediction>(3, 3);
   Fly(14.5f, 46.0f, 50.0f, 0);
   Settle();
   m_model.GetTraffic().GetModel().ToggleDarkBackground();
   ASSERT_TRUE(m_model.GetTraffic().GetModel().IsDarkBackground());
   const QImage frame = Draw(prediction);
   const QPointF s = AircraftPoint();
   auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 120; };
   auto gray = [](const QColor& c) { return std::abs(c.red() - c.blue()) < 20 && c.red() > 100; };
   EXPECT_EQ(CountWhere(frame, frame.rect(), blue), 0);
   EXPECT_GT(CountWhere(frame, Around(s, 0, -200, 2), gray), 3);
}

TEST_F(OwnAircraft, TheTrailFollowsTheFlownTrackForTheTailSetting)
{
   auto& tail = Add<panel::chart::items::Tail>(1, 2);
   m_model.GetOptions().maps.orientation = 2; // north up
   // A minute northwards, one point every 6 s.
   for (int i = 0; i <= 10; ++i) {
      Fly(14.5f, 46.0f + 0.004f * static_cast<float>(i), 50.0f, 0);
      m_model.Update1s();
      m_clock.Advance(6000);
   }
   Fly(14.5f, 46.04f, 50.0f, 0);
   // One point every 6 s while moving, the newest at 46.04 degrees.
   const auto stored = static_cast<int>(m_model.GetTail().GetSize());
   ASSERT_GE(stored, 10);
   m_map->SetAltitude(0.002f); // 17.6 m a pixel: a point every 25 px
   Settle();
   const auto point = [this](float latDeg) { return m_map->GetScreenCoordinate({14.5f * OwnDeg, latDeg * OwnDeg}); };
   for (const std::uint32_t seconds : {600u, 30u, 6u, 0u}) {
      SCOPED_TRACE(seconds);
      m_model.GetOptions().tail.length = seconds;
      const QImage frame = Draw(tail);
      const int drawn = std::min(stored, static_cast<int>(seconds / 6));
      if (drawn < 2) {
         EXPECT_EQ(Count(frame, frame.rect(), Shade::Any), 0);
         continue;
      }
      // It reaches the oldest point drawn, and no further.
      const float oldest = 46.04f - 0.004f * static_cast<float>(drawn - 1);
      EXPECT_GT(Count(frame, Around(point(oldest + 0.001f), 0, 0, 2), Shade::Any), 5);
      EXPECT_EQ(Count(frame, Around(point(oldest - 0.002f), 0, 0, 2), Shade::Any), 0);
   }
}

} // namespace

// The boxes over the map: the nearest airfields with their reach, the
// engine strip, and the lines the active navigation draws.

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "options/OptionTarvoLayout.h"
#include "panel/PanelHost.h"
#include "panel/chart/items/Engine.h"
#include "panel/chart/items/NavigationLines.h"
#include "panel/chart/items/NearestAirfield.h"
#include "panel/chart/tests/support/ChartItemSupport.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace pc = panel::chart;

constexpr float NearestEarth = 6371000.0f;
constexpr map::Coordinate2D NearestHome{0.25f, 0.8f};
constexpr float NearestFieldElevation = 300.0f;

// A model with airfields 2 km and 4 km north of the aircraft, which flies
// 600 m above their elevation with glide ratio 10 and a 300 m reserve.
class NearestFixture : public itemtest::PixelProbe
{
protected:
   NearestFixture() { Height = 120; }

   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      if (IsSkipped()) {
         return;
      }
      file::SharedMemFile::CreateInstance(4 * 1024 * 1024);
      const std::filesystem::path folder = m_dir.Get() / "waypoint";
      std::filesystem::create_directories(folder);
      vazu::waypoint::HashContainer db;
      for (const auto& [icao, metres] : {std::pair{"NEAR", 2000.0f}, std::pair{"FURTHER", 4000.0f}}) {
         auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
         field->Set(0, "Field", icao, 2,
                    {NearestHome.longitude, NearestHome.latitude + metres / NearestEarth, NearestFieldElevation}, 0);
         db.Add(std::move(field));
      }
      ASSERT_TRUE(db.Save(folder / "Test-V3.wpt", 2));
      tarvo::Model::DataFolders folders;
      folders.waypoint = folder;
      m_data = std::make_unique<charttest::ItemModel>(folders);
      m_model = m_data->model.get();
      option::Aircraft& aircraft = m_model->GetOptions().aircraft;
      aircraft.glideRatio = 10;
      aircraft.reserveAltitude = 300;
      PlaceAircraft();
      m_model->GetNavigationStore().UpdateNearest(aircraft, m_model->GetCoordinate().first);
   }

   void PlaceAircraft() { m_data->Place({NearestHome, NearestFieldElevation + 600.0f}); }

   // A fresh GNSS fix of bank 0 at the same place.
   void GiveFix()
   {
      const auto put = [&](can::Id id, can::Register r) { m_data->Put(id, r); };
      put(can::Id::GnssStatus, can::Register::FromU32((3u << 16) | 9u));
      put(can::Id::GnssGroundSpeed, can::Register::FromFloat(40));
      put(can::Id::GnssTrueTrack, can::Register::FromFloat(0));
      put(can::Id::UtcTime, can::Register::FromFloat(43200));
      put(can::Id::UtcDate, can::Register::FromI32(2461000));
      put(can::Id::GnssLongitude, can::Register::FromFloat(NearestHome.longitude));
      put(can::Id::GnssLatitude, can::Register::FromFloat(NearestHome.latitude));
      put(can::Id::GnssAltitudeMSL, can::Register::FromFloat(900));
      m_model->GetGNSS().Update(m_data->store);
   }

   QImage DrawNearest(pc::items::NearestAirfield& item)
   {
      PlaceAircraft();
      return Draw(item);
   }

   scratch::Folder m_dir{"nearest"};
   std::unique_ptr<charttest::ItemModel> m_data;
   tarvo::Model* m_model = nullptr;
   charttest::RecordingWindow m_window;
};

TEST(NearestAirfieldTest, ReachColours)
{
   using C = parameter::Color;
   struct Case
   {
      float distance, height, glide, reserve;
      C colour;
   };
   // 600 m above the field, glide ratio 10, 300 m reserve: green within
   // 3 km, yellow within 6 km.
   for (const Case& c :
        {Case{100, 600, 10, 300, C::Green}, Case{2999, 600, 10, 300, C::Green}, Case{3000, 600, 10, 300, C::Yellow},
         Case{5999, 600, 10, 300, C::Yellow}, Case{6000, 600, 10, 300, C::Red}, Case{100, 600, 0, 300, C::Red},
         Case{100, 600, -5, 0, C::Red}, Case{1000, 200, 10, 300, C::Yellow}, Case{10, -50, 10, 0, C::Red},
         Case{10, 0, 10, 0, C::Red}}) {
      EXPECT_EQ(pc::items::NearestAirfield::GetReachColor(c.distance, c.height, c.glide, c.reserve), c.colour)
         << c.distance << " m at " << c.height << " m, ratio " << c.glide << ", reserve " << c.reserve;
   }
}

TEST(NearestAirfieldTest, NamesLongerThanFiveCharactersAreCut)
{
   EXPECT_EQ(pc::items::NearestAirfield::ShortenName("ABCDEFGH"), QStringLiteral("ABCDE.."));
   EXPECT_EQ(pc::items::NearestAirfield::ShortenName("ABCDE"), QStringLiteral("ABCDE"));
   EXPECT_EQ(pc::items::NearestAirfield::ShortenName(""), QString());
   // Characters, not bytes.
   EXPECT_EQ(pc::items::NearestAirfield::ShortenName("\xc4\x8c\x72nomelj"), QString::fromUtf8("\xc4\x8c\x72nom.."));
}

// The near field's dot is green, the further one's yellow; without a GNSS
// fix each half is crossed out in red.
TEST_F(NearestFixture, DotsShowTheReachAndTheCrossTheMissingFix)
{
   ASSERT_NE(m_model->GetNearestAirfields().GetAirfield(1), nullptr);
   ASSERT_EQ(m_model->GetNearestAirfields().GetAirfield(0)->GetKeyName(), "NEAR");
   pc::items::NearestAirfield item(panel::ChartSources(m_model), &m_window);
   item.SetGeometry(QRect(0, 0, Width, Height));

   // Upper dot over (160, 1, 36, 36), lower one 62 px further down.
   const QRect upperDot(170, 11, 16, 16);
   const QRect lowerDot(170, 73, 16, 16);
   GiveFix();
   ASSERT_TRUE(m_model->IsGNSSAvailable());
   const QImage fixed = DrawNearest(item);
   EXPECT_GT(Count(fixed, upperDot, itemtest::Shade::Green), 200);
   EXPECT_GT(Count(fixed, lowerDot, itemtest::Shade::Yellow), 200);
   EXPECT_EQ(Count(fixed, QRect(0, 0, Width, Height), itemtest::Shade::Red), 0);
   EXPECT_GT(Count(fixed, QRect(0, 0, 150, Height), itemtest::Shade::White), 50); // the texts

   // The fix is gone (stale): the cross covers both halves.
   m_data->store.Store(can::Id::GnssStatus, 0,
                       can::StampedRegister(can::Register::FromU32(0), common::GetTime() - 10000));
   m_model->GetGNSS().Update(m_data->store);
   ASSERT_FALSE(m_model->IsGNSSAvailable());
   const QImage lost = DrawNearest(item);
   EXPECT_GT(Count(lost, QRect(40, 10, 30, 30), itemtest::Shade::Red), 20);
   EXPECT_GT(Count(lost, QRect(40, 75, 30, 30), itemtest::Shade::Red), 20);
}

// One airfield in range: the lower half reads "--" without a dot; touching
// it still asks for the second entry, which the window then refuses.
TEST_F(NearestFixture, SecondHalfWithoutAirfieldAndTouches)
{
   option::Aircraft& aircraft = m_model->GetOptions().aircraft;
   m_model->GetNavigationStore().UpdateNearest(
      aircraft, {NearestHome.longitude, NearestHome.latitude - 27000.0f / NearestEarth, 900});
   ASSERT_NE(m_model->GetNearestAirfields().GetAirfield(0), nullptr);
   ASSERT_EQ(m_model->GetNearestAirfields().GetAirfield(1), nullptr);
   pc::items::NearestAirfield item(panel::ChartSources(m_model), &m_window);
   item.SetGeometry(QRect(0, 0, Width, Height));
   GiveFix();
   const QImage image = DrawNearest(item);
   // The aircraft is back 2 km from the upper field; no dot at the lower half.
   EXPECT_GT(Count(image, QRect(170, 11, 16, 16), itemtest::Shade::Green), 200);
   EXPECT_EQ(Count(image, QRect(160, 62, 40, 40), itemtest::Shade::Any), 0);
   EXPECT_GT(Count(image, QRect(0, 62, 160, 58), itemtest::Shade::White), 10); // "--"

   EXPECT_TRUE(item.OnTouch(QPoint(10, 10)));
   EXPECT_TRUE(item.OnTouch(QPoint(10, Height / 2)));
   EXPECT_FALSE(item.OnTouch(QPoint(10, Height + 5)));
   EXPECT_TRUE(item.OnLongTouch(QPoint(10, 10)));
   EXPECT_EQ(m_window.selected, (std::vector<int>{0, 1, -1}));
}

// The engine strip stays hidden while the engine is stopped, whatever its
// own flag says, and shows once it runs; it ends with the RPM group when
// there are RPM values, and a touch opens the engine panel.
TEST_F(NearestFixture, EngineStripShownWhileTheEngineRunsAndOpensTheEnginePanel)
{
   m_model->GetOptions().tarvoLayout.SetKeyString(
      ::option::layout::MiniEngineKey, "<mini-engine><group title=\"OIL\"><parameter can-id=\"500:0\" title=\"\"/>"
                                       "</group></mini-engine>");
   pc::items::Engine strip(panel::ChartSources(m_model), &m_window, QColor(0, 0, 0, 180));
   strip.SetVisible(true);
   EXPECT_FALSE(m_model->IsEngineRunning());
   EXPECT_FALSE(strip.IsVisible());
   {
      // Running a few seconds: the strip shows.
      common::FakeMonotonicClock clock;
      for (int i = 0; i < 30 && !m_model->IsEngineRunning(); ++i) {
         m_data->Put(can::Id::EngineRPM, can::Register::FromFloat(3000));
         m_model->Update1s();
         clock.Advance(1000);
      }
      EXPECT_TRUE(strip.IsVisible());
      strip.SetVisible(false);
      EXPECT_FALSE(strip.IsVisible());
   }

   const parameter::ParameterContainer& parameters = m_model->GetParameters();
   const bool rpm = parameters.IsDisplayable(can::Id::EngineRPM) || parameters.IsDisplayable(can::Id::RotorRPM);
   ASSERT_FALSE(strip.GetGroups().empty());
   EXPECT_EQ(strip.GetGroups().back().GetTitle() == QStringLiteral("RPM"), rpm);
   if (parameters.IsDisplayable(can::Id::EngineRPM)) {
      EXPECT_EQ(strip.GetGroups().front().GetTitle(), QStringLiteral("OIL"));
   }
   EXPECT_EQ(strip.GetStyle().GetFirstColor(), QColor(0, 0, 0, 180));

   EXPECT_TRUE(strip.OnTouch(QPoint(1, 1)));
   EXPECT_EQ(m_window.roles, (std::vector<panel::Role>{panel::Role::Engine}));
}

// Five waypoints along the equator one degree apart, the aircraft halfway
// along leg 2.
vazu::navigation::CoreResult MakeNavigationResult(bool navigating)
{
   constexpr float deg = map::DegToRad;
   vazu::navigation::CoreResult r;
   std::vector<vazu::navigation::Waypoint> w;
   for (int i = 0; i < 5; ++i) {
      w.emplace_back("W" + std::to_string(i), map::Coordinate3D(i * deg, 0, 500));
   }
   r.route = vazu::navigation::Route("R", std::move(w));
   r.leg = 2;
   r.lMode = navigating ? vazu::navigation::LMode::Navigation : vazu::navigation::LMode::Heading;
   r.legs.resize(5);
   r.legs[2].time = 600;
   r.legs[3].time = 1200;
   r.legs[4].time = 1800;
   return r;
}

TEST(NavigationLinesTest, RouteLegsBySituation)
{
   using Pen = pc::items::NavigationLines::Pen;
   constexpr float deg = map::DegToRad;
   const map::Coordinate2D own(1.5f * deg, 0.001f);

   const pc::items::NavigationLines on = pc::items::NavigationLines::Make(MakeNavigationResult(true), own);
   // Leg 1 gray, legs 3 and 4 magenta, leg 2 split at the foot point, then
   // the cyan line from the aircraft to waypoint 2.
   ASSERT_EQ(on.lines.size(), 6u);
   const auto expectLine = [](const pc::items::NavigationLines::Line& l, float fromDeg, float toDeg, Pen pen,
                              float width) {
      EXPECT_NEAR(l.from.longitude, fromDeg * deg, 1e-4f);
      EXPECT_NEAR(l.to.longitude, toDeg * deg, 1e-4f);
      EXPECT_EQ(l.pen, pen) << fromDeg << " to " << toDeg;
      EXPECT_EQ(l.width, width) << fromDeg << " to " << toDeg;
   };
   expectLine(on.lines[0], 0, 1, Pen::Inactive, 7);
   expectLine(on.lines[1], 2, 3, Pen::Ahead, 7);
   expectLine(on.lines[2], 3, 4, Pen::Ahead, 7);
   expectLine(on.lines[3], 1, 1.5f, Pen::Inactive, 7);
   expectLine(on.lines[4], 1.5f, 2, Pen::Ahead, 7);
   expectLine(on.lines[5], 1.5f, 2, Pen::Active, 10);
   EXPECT_NEAR(on.lines[3].to.latitude, 0, 1e-5f); // the foot lies on the leg
   ASSERT_EQ(on.labels.size(), 3u);
   EXPECT_EQ(on.labels[0].text, panel::Color::Black);
   EXPECT_EQ(on.labels[0].background, panel::Color::White);
   EXPECT_EQ(on.labels[0].seconds, 600);
   EXPECT_EQ(on.labels[2].text, panel::Color::White);
   EXPECT_EQ(on.labels[2].background, panel::Color::Shade);

   // Navigation off: every line gray and 7 wide.
   for (const pc::items::NavigationLines::Line& l :
        pc::items::NavigationLines::Make(MakeNavigationResult(false), own).lines) {
      EXPECT_EQ(l.pen, Pen::Inactive);
      EXPECT_EQ(l.width, 7);
   }

   // Past the leg's end the whole leg is the active one.
   const pc::items::NavigationLines beyond = pc::items::NavigationLines::Make(MakeNavigationResult(true),
                                                                              {2.2f * deg, 0});
   ASSERT_EQ(beyond.lines.size(), 5u);
   expectLine(beyond.lines[3], 1, 2, Pen::Active, 10);

   // A finished route: all legs gray, the line to the last waypoint.
   vazu::navigation::CoreResult finished = MakeNavigationResult(true);
   finished.leg = 5;
   const pc::items::NavigationLines done = pc::items::NavigationLines::Make(finished, own);
   ASSERT_EQ(done.lines.size(), 5u);
   for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(done.lines[i].pen, Pen::Inactive);
   }
   expectLine(done.lines[4], 1.5f, 4, Pen::Active, 10);
}

TEST(NavigationLinesTest, DirectToLineAndItsLabel)
{
   constexpr float deg = map::DegToRad;
   vazu::navigation::CoreResult r;
   r.route = vazu::navigation::Route("", {{"T", {1 * deg, 1 * deg, 300}}});
   r.target = r.route.waypoints[0];
   r.lMode = vazu::navigation::LMode::Navigation;
   r.time = 0;
   const pc::items::NavigationLines noTime = pc::items::NavigationLines::Make(r, {0, 0});
   ASSERT_EQ(noTime.lines.size(), 1u);
   EXPECT_EQ(noTime.lines[0].pen, pc::items::NavigationLines::Pen::Active);
   EXPECT_EQ(noTime.lines[0].width, 10);
   EXPECT_TRUE(noTime.lines[0].caps);
   EXPECT_TRUE(noTime.labels.empty());

   r.time = 90;
   r.lMode = vazu::navigation::LMode::Heading;
   const pc::items::NavigationLines timed = pc::items::NavigationLines::Make(r, {0, 0});
   EXPECT_EQ(timed.lines[0].pen, pc::items::NavigationLines::Pen::Inactive);
   ASSERT_EQ(timed.labels.size(), 1u);
   EXPECT_EQ(timed.labels[0].text, panel::Color::White);
   EXPECT_EQ(timed.labels[0].background, panel::Color::Shade);

   // No valid target, or no route: nothing.
   r.target = {};
   EXPECT_TRUE(pc::items::NavigationLines::Make(r, {0, 0}).lines.empty());
   EXPECT_TRUE(pc::items::NavigationLines::Make(vazu::navigation::CoreResult{}, {0, 0}).lines.empty());
}

} // namespace

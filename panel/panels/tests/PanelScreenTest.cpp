// The panels as a pilot sees them: the real window under the X server, its
// panel set per screen, and a grab of what it shows.

#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/units/Unit.h"
#include "gl/ShaderProgram.h"
#include "navigation/waypoint/HashContainer.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/Position.h"
#include "panel/chart/items/ChartIcons.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/classic/FlightGauges.h"
#include "panel/gauges/classic/Scale.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/minibar/FuelMinibars.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/scale/Scale.h"
#include "panel/items/extras/CaptionValue.h"
#include "panel/items/extras/Trim.h"
#include "panel/items/engine/EngineShutOff.h"
#include "panel/items/gyro/DirectionalGyro.h"
#include "panel/items/param/Bar.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelEngine.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/modern/ModernBase.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "panel/panels/tests/support/KeptImageFolders.h"
#include "services/update/ModelData.h"
#include "state/checklist/Checklist.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "tools/unitsim/Simulator.h"
#include "tools/wptgen/WaypointGenerator.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include "panel/tests/support/GrabWindow.h"
#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// The window system's entry for a mouse event with its own stamp, as Qt's
// test library reaches it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace panelscreentest {

namespace {

using namespace panel;

class PanelScreenTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { paneltest::StartWindowApp("panelscreen"); }
   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
   }

   std::unique_ptr<MainPanel> Make(QSize size, bool touch)
   {
      Commons::SetScreenSize(size);
      MainPanel::Environment env;
      env.model = model.get();
      env.displayUnit = &unit;
      env.board = &board;
      auto w = std::make_unique<MainPanel>(size, env);
      w->SetTicking(false);
      InitializePanels(*w, size, touch, options);
      return w;
   }

   static QImage Grab(MainPanel& w, std::uint64_t frames) { return paneltest::GrabAfterFrames(w, frames); }

   // The simulator's units fly for four minutes; their frames reach the
   // store through the display's CAN handler as on the bus. The clock stands
   // still after the last frame, so the values stay fresh while drawn.
   unitsim::FlightState FlyFourMinutes(common::FakeMonotonicClock& clock)
   {
      tarvo::CANHandler handler(&unit, store);
      unitsim::Simulator sim([&handler](const can::Message& m) {
         handler.Process(m);
         return true;
      });
      for (int t = 0; t < 240000; t += 100) {
         clock.Advance(100);
         sim.Step(100);
      }
      return sim.GetState();
   }

   // How many of the 5 x 5 pixels around p are white (a needle).
   static int WhiteNear(const QImage& image, QPoint p)
   {
      int n = 0;
      for (int y = p.y() - 2; y <= p.y() + 2; ++y) {
         for (int x = p.x() - 2; x <= p.x() + 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() > 180 && c.blue() > 180 ? 1 : 0;
         }
      }
      return n;
   }

   // A point on a scale's needle at that angle, on the screen (inside the
   // gauge).
   static QPoint NeedleAt(const AbstractPanel& panel, const gauge::Gauge& gauge, const gauge::Scale& scale, float angle)
   {
      const float r = 0.6f * scale.GetArc().radius;
      const QPoint at = panel.MapToScreen(gauge.GetGeometry().topLeft(), &gauge);
      const QPoint tip = at
                       + QPoint(qRound(scale.GetArc().x + r * std::cos(angle)),
                                qRound(scale.GetArc().y - r * std::sin(angle)));
      EXPECT_TRUE(QRect(at, gauge.GetGeometry().size()).contains(tip));
      return tip;
   }

   paneltest::KeptImageFolders images; // the cases that draw their pictures set them
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
};

TEST_F(PanelScreenTest, EveryScreenGetsItsPanelsInOrder)
{
   using R = std::vector<Role>;
   struct Case
   {
      QSize size;
      R roles;
   };
   const Case cases[] = {
      {QSize(1024, 600), R{Role::Options, Role::Classic, Role::Chart, Role::Engine, Role::ComboAhrs, Role::ComboChart,
                           Role::ModernAhrs, Role::ModernChart}},
      {QSize(800, 600), R{Role::Options, Role::Classic, Role::Chart, Role::Engine, Role::ComboAhrs, Role::ComboChart,
                          Role::ModernAhrs, Role::ModernChart}},
      {QSize(1280, 800),
       R{Role::Options, Role::ComboAhrs, Role::ComboChart, Role::ModernAhrs, Role::ModernChart, Role::Chart}},
      {QSize(600, 1024), R{Role::Options, Role::ComboAhrs, Role::ComboChart, Role::Chart}},
   };
   for (const Case& c : cases) {
      for (bool touch : {false, true}) {
         auto w = Make(c.size, touch);
         R roles;
         for (const auto& p : w->GetPanels().GetPanels()) {
            roles.push_back(p->GetRole());
         }
         R expected = c.roles;
         if (touch) {
            expected.push_back(Role::RoutePlan);
         }
         EXPECT_EQ(roles, expected) << c.size.width() << " touch " << touch;
      }
   }
}

TEST_F(PanelScreenTest, TheChartPanelShowsItsInstrumentsWhereThePositionTablesPutThem)
{
   const QSize size(1024, 600);
   auto w = Make(size, false);
   w->ActivatePanel(Role::Chart);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   // Up to a minute on a busy machine.
   QElapsedTimer waited;
   waited.start();
   while (w->GetFrameCount() < 5 && waited.elapsed() < 60000) {
      QTest::qWait(10);
   }
   ASSERT_GE(w->GetFrameCount(), 5u);
   // The window's own frame, as the screen shows it: reading it back from the
   // X server instead could catch a frame not yet swapped on a loaded machine.
   const QImage shot = w->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
   ASSERT_EQ(shot.size(), size);

   // The slip indicator along the table's rectangle: its dark tube with the
   // white ball in the middle.
   const QRect slip = GetRect(Id::SideSlip, Variant::Full, Screen::Landscape1024x600, size, 0);
   ASSERT_EQ(slip, QRect(QPoint(437, 571), QPoint(587, 595)));
   int dark = 0;
   int white = 0;
   for (int y = slip.top() + 2; y < slip.bottom() - 2; ++y) {
      for (int x = slip.left() + 2; x < slip.right() - 2; ++x) {
         const QColor c = shot.pixelColor(x, y);
         dark += c.lightness() < 70 ? 1 : 0;
         white += c.red() > 200 && c.green() > 200 && c.blue() > 200 && std::abs(x - slip.center().x()) < 20 ? 1 : 0;
      }
   }
   EXPECT_GT(dark, (slip.width() - 4) * (slip.height() - 4) / 3);
   EXPECT_GT(white, 20);
}

TEST_F(PanelScreenTest, TheModernAhrsPanelShowsTheAirspeedPointerOnTheHorizonRow)
{
   // The value's age is the clock's, not the machine's pace: it stays fresh
   // until the test ages it.
   common::FakeMonotonicClock clock(0x400000);
   const QSize size(1024, 600);
   auto w = Make(size, false);
   store.Store(can::Id::IndicatedAirspeed, 0, can::StampedRegister(can::Register::FromFloat(40.0f), common::GetTime()));
   w->ActivatePanel(Role::ModernAhrs);
   auto* airspeed = dynamic_cast<modern::Airspeed*>(w->GetActivePanel()->FindItem(QStringLiteral("modern airspeed")));
   ASSERT_NE(airspeed, nullptr);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const auto grab = [&w](std::uint64_t frames) { return Grab(*w, frames); };
   QImage shot = grab(5);
   ASSERT_EQ(shot.size(), size);

   // The tape where the table puts it in its group, the pointer on the
   // group's horizon row.
   AbstractPanel* panel = w->GetActivePanel();
   const QPoint at = panel->MapToScreen(airspeed->GetGeometry().topLeft(), airspeed);
   const auto* group = dynamic_cast<const modern::ModernBase*>(panel->FindItem(QStringLiteral("Modern-base")));
   ASSERT_NE(group, nullptr);
   const QRect table = modern::GetRect(modern::Id::Airspeed, modern::Variant::Full, Screen::Landscape1024x600,
                                       group->GetSize(), 0);
   EXPECT_EQ(airspeed->GetGeometry(), table);
   const QPoint groupAt = panel->MapToScreen(group->GetGeometry().topLeft(), group);
   const QRect box = airspeed->GetPointerTextBox().toAlignedRect().translated(at);
   EXPECT_NEAR(box.center().y(), groupAt.y() + group->GetHorizonRow(), 1);
   int dark = 0;
   int white = 0;
   for (int y = box.top() + 2; y < box.bottom() - 2; ++y) {
      for (int x = box.left() + 2; x < box.right() - 2; ++x) {
         const QColor c = shot.pixelColor(x, y);
         dark += c.red() < 30 && c.green() < 30 && c.blue() < 30 ? 1 : 0;
         white += c.red() > 180 && c.green() > 180 && c.blue() > 180 ? 1 : 0;
      }
   }
   EXPECT_GT(dark, box.width() * box.height() / 3) << "the black pointer box";
   EXPECT_GT(white, 20) << "the airspeed's figures in it";
   auto red = [&](const QImage& image) {
      int n = 0;
      for (int y = box.top(); y <= box.bottom(); ++y) {
         for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
         }
      }
      return n;
   };
   EXPECT_EQ(red(shot), 0);

   // The simulator stops: 2.6 s later the box is crossed.
   clock.Advance(2600);
   shot = grab(5);
   EXPECT_GT(red(shot), 10);
}

// The status bar's tab stands over the attitude display: in the middle of
// the screen when the strip runs below it, 15 % of the width further left
// when the strip is a column on the right.
TEST_F(PanelScreenTest, TheStatusBarsTabStandsOverTheAttitudeDisplay)
{
   const QSize size(1024, 600);
   auto w = Make(size, false);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   struct Case
   {
      Role role;
      bool shifted;
   };
   for (const Case c : {Case{Role::ComboAhrs, true}, Case{Role::ModernAhrs, false}}) {
      SCOPED_TRACE(static_cast<int>(c.role));
      w->ActivatePanel(c.role);
      const QImage shot = Grab(*w, 5);
      ASSERT_EQ(shot.size(), size);
      // The tab's lower rows (the bar is 45 high, its band 27): at the
      // middle it spans about x 330 to 695, shifted about 175 to 540.
      const auto dark = [&shot](int left, int right) {
         int n = 0;
         for (int y = 35; y <= 42; ++y) {
            for (int x = left; x <= right; ++x) {
               const QColor p = shot.pixelColor(x, y);
               n += p.red() < 30 && p.green() < 30 && p.blue() < 30 ? 1 : 0;
            }
         }
         return n;
      };
      const int whole = 8 * 61;
      EXPECT_EQ(dark(190, 250) > whole * 9 / 10, c.shifted) << "left of the middle";
      EXPECT_EQ(dark(610, 670) > whole * 9 / 10, !c.shifted) << "right of the middle";
   }
}

TEST_F(PanelScreenTest, TheClassicPanelsAirspeedNeedleTurnsWithTheSpeed)
{
   const QSize size(1024, 600);
   parameter::Parameter* ias = model->GetParameters().Find(can::Id::IndicatedAirspeed);
   parameter::Bands bands(20.0f);
   bands.Append(40.0f, parameter::Color::White, 0.0f);
   bands.Append(70.0f, parameter::Color::Green, 0.0f);
   bands.Append(80.0f, parameter::Color::Yellow, 0.0f);
   bands.Append(90.0f, parameter::Color::Red, 0.0f);
   ias->GetBands() = bands;
   auto w = Make(size, false);
   ias->SetTimeConstant(0.0f); // the needle at the value itself, not on its way
   w->ActivatePanel(Role::Classic);
   AbstractPanel* panel = w->GetActivePanel();
   auto* gauge = dynamic_cast<gauge::Airspeed*>(panel->FindItem(QStringLiteral("0:airspeed-top")));
   ASSERT_NE(gauge, nullptr);
   // The RPM gauge of the default text composed for the aircraft.
   const std::string rpm = gauge::Composer::ComposeRPMMap(model->GetParameters());
   const std::size_t tag = rpm.find("type=\"") + 6;
   ASSERT_NE(panel->FindItem(QStringLiteral("2:") + QString::fromStdString(rpm.substr(tag, rpm.find('"', tag) - tag))),
             nullptr);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const auto grab = [&w](std::uint64_t frames) { return Grab(*w, frames); };
   for (const float speed : {30.0f, 60.0f, 85.0f}) {
      SCOPED_TRACE(speed);
      store.Store(can::Id::IndicatedAirspeed, 0,
                  can::StampedRegister(can::Register::FromFloat(speed), common::GetTime()));
      const QImage shot = grab(5);
      ASSERT_FALSE(gauge->GetScales().empty());
      const auto& scale = dynamic_cast<const gauge::ScaleAirspeed&>(*gauge->GetScales().front());
      const float angle = scale.GetNeedleAngle(speed);
      EXPECT_GT(WhiteNear(shot, NeedleAt(*panel, *gauge, scale, angle)), 3) << "the needle where the speed puts it";
   }
}

TEST_F(PanelScreenTest, TheEngineGaugeZeroIsBuiltFromItsDefaultAndShowsTheSimulatorsValue)
{
   // The unit simulator in-process, its value frames into the display's
   // store as the CAN handler puts them: through the start to the take-off.
   unitsim::Simulator sim([this](const can::Message& m) {
      const auto id = can::ToU16(m.GetId());
      if (id >= 300 && id <= 1799 && m.GetDestination() == 0) {
         store.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
      }
      return true;
   });
   const auto fly = [&sim](std::uint32_t ms) {
      for (std::uint32_t t = 0; t < ms; t += 10) {
         sim.Step(10);
      }
   };
   fly(90000);
   // The fuel flow with bands around the simulated value, as a configured
   // engine has it.
   parameter::Parameter* flow = model->GetParameters().Find(can::Id::FuelFlowRate);
   flow->SetTimeConstant(0.0f);
   const float flying = flow->GetValueSystem(0);
   ASSERT_GT(flying, 0.0f);
   parameter::Bands bands(0.0f);
   bands.Append(2.0f * flying, parameter::Color::Green, 0.0f);
   bands.Append(3.0f * flying, parameter::Color::Red, 0.0f);
   flow->GetBands() = bands;
   flow->SetDisplayable(true);
   const QSize size(1024, 600);
   auto w = Make(size, false);
   w->ActivatePanel(Role::Engine);
   AbstractPanel* panel = w->GetActivePanel();
   const std::string text = static_cast<PanelEngine*>(panel)->DefaultGauge(0);
   EXPECT_NE(text.find("<scale><parameter can-id=\"524:0\""), std::string::npos) << text;
   const std::size_t tag = text.find("type=\"") + 6;
   const QString name = QStringLiteral("0:") + QString::fromStdString(text.substr(tag, text.find('"', tag) - tag));
   auto* gauge = dynamic_cast<gauge::Gauge*>(panel->FindItem(name));
   ASSERT_NE(gauge, nullptr) << name.toStdString();
   // Where the engine panel puts it: first in the first row.
   EXPECT_TRUE(static_cast<PanelEngine*>(panel)->GetFirstRow()->Contains(gauge));
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   // Two moments of the flight: the needle follows the simulated value.
   for (const std::uint32_t later : {0u, 60000u}) {
      SCOPED_TRACE(later);
      fly(later);
      const QImage shot = Grab(*w, 5);
      ASSERT_FALSE(gauge->GetScales().empty());
      const gauge::Scale& scale = *gauge->GetScales().front();
      const float value = flow->GetValueUser(0);
      const float angle = scale::qt::Scale::GetAngle(value, scale.GetArc(), flow->GetUserBands().GetRange());
      EXPECT_GT(WhiteNear(shot, NeedleAt(*panel, *gauge, scale, angle)), 3) << "the needle at " << value;
   }
}

// The modern panels' engine strips at every screen of the board, on a hot
// engine: each lying bar's value with its unit ("796\u00b0C") is drawn whole
// inside its box, also where the box ends at the screen's right edge.
TEST_F(PanelScreenTest, TheEngineStripsValuesStayWholeInTheirBoxesAtEveryScreen)
{
   common::FakeMonotonicClock clock(0x400000);
   FlyFourMinutes(clock);
   parameter::Parameter* egt = model->GetParameters().Find(can::Id::EGT);
   ASSERT_GT(egt->GetCount(), 0);
   egt->SetTimeConstant(0.0f);
   for (int i = 0; i < egt->GetCount(); ++i) {
      store.Store(can::Id::EGT, static_cast<std::uint8_t>(i),
                  can::StampedRegister(can::Register::FromFloat(i == 0 ? 796.0f : 750.0f), common::GetTime()));
      egt->ForceValue(i);
   }
   egt->SetDisplayable(true);
   ASSERT_NEAR(egt->GetValueUser(0), 796.0f, 0.5f);
   // The display's unit signs after the values.
   const unit::FormatterUtf8 formatter;
   vazu::format::SetUnitFormatter(&formatter);
   struct Uninstall
   {
      ~Uninstall() { vazu::format::SetUnitFormatter(nullptr); }
   } uninstall;

   const auto collect = [](const AbstractItem* item, auto&& self,
                           std::vector<const item::param::BarHorizontal*>& out) -> void {
      if (const auto* bar = dynamic_cast<const item::param::BarHorizontal*>(item)) {
         out.push_back(bar);
      }
      if (const auto* group = dynamic_cast<const AbstractItemGroup*>(item)) {
         for (const auto& child : group->GetChildren()) {
            self(child.get(), self, out);
         }
      }
   };
   const auto lit = [](const QColor& c) { return std::max({c.red(), c.green(), c.blue()}) > 150; };
   bool sawEgt = false;
   for (const QSize size : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      auto w = Make(size, false);
      w->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
      for (const Role role : {Role::ComboAhrs, Role::ComboChart}) {
         const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " role "
                                 + std::to_string(static_cast<int>(role));
         if (w->ActivatePanel(role) == nullptr) {
            continue;
         }
         AbstractPanel* panel = w->GetActivePanel();
         const QImage shot = Grab(*w, 5);
         std::vector<const item::param::BarHorizontal*> bars;
         collect(panel, collect, bars);
         for (const item::param::BarHorizontal* bar : bars) {
            const QRect value = bar->GetValueRect().translated(panel->MapToScreen(bar->GetGeometry().topLeft(), bar));
            const QRect box = value.intersected(QRect(QPoint(0, 0), size));
            if (box.isEmpty() || !bar->IsVisible()) {
               continue;
            }
            sawEgt = sawEgt || bar->GetParameters().front() == egt;
            // The text's columns: lit somewhere between the box's top and
            // bottom; the last column of the box stays dark.
            int first = -1;
            int last = -1;
            for (int x = box.left(); x <= box.right(); ++x) {
               for (int y = box.top(); y <= box.bottom(); ++y) {
                  if (lit(shot.pixelColor(x, y))) {
                     first = first < 0 ? x : first;
                     last = x;
                     break;
                  }
               }
            }
            const std::string name = bar->GetParameters().front()->GetName(parameter::NameLength::Abbreviation);
            EXPECT_GE(first, 0) << where << " " << name;
            EXPECT_LT(last, value.right()) << where << " " << name << " box " << value.left() << ".." << value.right();
         }
      }
   }
   EXPECT_TRUE(sawEgt);
}

// The classic centre's gyro as the pilot sees it: the rose turns with the
// heading and the bug stays on the heading it was set to.
TEST_F(PanelScreenTest, TheClassicGyroTurnsWithTheHeadingUnderItsBug)
{
   const QSize size(1024, 600);
   model->GetLayout().classicCentre = 2;
   auto w = Make(size, false);
   w->ActivatePanel(Role::Classic);
   AbstractPanel* panel = w->GetActivePanel();
   auto* gyro = dynamic_cast<item::GyroDirectionalGaugeRound*>(panel->FindItem(QStringLiteral("direction indicator")));
   ASSERT_NE(gyro, nullptr);
   // The rose at the heading itself, not on its way there.
   model->GetParameters().Find(can::Id::TrueHeading)->SetTimeConstant(0.0f);
   model->GetOptions().azimuth.headingSource = 0; // the compass heading, true
   model->SetNavigationBugAzimuth(qDegreesToRadians(30.0f), vazu::navigation::Action::Local, vazu::ActivateAP::No);
   model->GetNavigation().Update(map::Coordinate2D{}, 0.0f); // the result the gyro reads
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const auto orangeNear = [](const QImage& image, QPoint p) {
      int n = 0;
      for (int y = p.y() - 4; y <= p.y() + 4; ++y) {
         for (int x = p.x() - 4; x <= p.x() + 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 60 ? 1 : 0;
         }
      }
      return n;
   };
   struct Case
   {
      float heading;  // true, degrees
      float bugAngle; // where the bug stands, clockwise from the top
   };
   for (const Case& c : {Case{30.0f, 0.0f}, Case{120.0f, -90.0f}, Case{300.0f, 90.0f}}) {
      SCOPED_TRACE(c.heading);
      // Sent again before the last frame, as the air data unit does, so
      // that a slow frame still shows a fresh heading.
      const auto send = [&] {
         store.Store(can::Id::TrueHeading, 0,
                     can::StampedRegister(can::Register::FromFloat(qDegreesToRadians(c.heading)), common::GetTime()));
      };
      send();
      Grab(*w, 4);
      send();
      const QImage shot = Grab(*w, 1);
      const QPoint centre = panel->MapToScreen(gyro->GetGeometry().topLeft(), gyro)
                          + QPoint(gyro->GetWidth() / 2, gyro->GetHeight() / 2);
      const double r = gyro->GetRadius() - 7.0;
      const auto at = [&](float degrees) {
         const double a = qDegreesToRadians(static_cast<double>(degrees));
         return centre + QPoint(qRound(r * std::sin(a)), qRound(-r * std::cos(a)));
      };
      EXPECT_GT(orangeNear(shot, at(c.bugAngle)), 5) << "the bug";
      EXPECT_EQ(orangeNear(shot, at(c.bugAngle + 180.0f)), 0) << "nowhere else";
   }
}

// The engine panel's extras on the 800 x 600 screen show the simulated
// outside air temperature and trim positions where the panel puts them.
TEST_F(PanelScreenTest, TheEnginePanelsExtrasShowTheTrimsAndTheOutsideAirTemperature)
{
   const QSize size(800, 600);
   using Extra = ::option::layout::EngineItemExtra;
   for (const Extra e : {Extra::RollTrim, Extra::PitchTrim, Extra::OutsideAirTemperature}) {
      model->GetLayout().EnableEngineExtra(e, true);
   }
   // The slider at the value itself, not on its way there.
   model->GetParameters().Find(can::Id::AileronsTrimPosition)->SetTimeConstant(0.0f);
   auto w = Make(size, false);
   w->ActivatePanel(Role::Engine);
   AbstractPanel* panel = w->GetActivePanel();
   // Lamps are named "OAT" too: the OAT item by its class.
   auto* engine = dynamic_cast<PanelEngine*>(panel);
   ASSERT_NE(engine, nullptr);
   const AbstractItem* oat = nullptr;
   for (const auto& child : engine->GetExtras()->GetChildren()) {
      oat = dynamic_cast<const item::OAT*>(child.get()) != nullptr ? child.get() : oat;
   }
   ASSERT_NE(oat, nullptr);
   // The first of the trims, all named as the roll trim: the roll trim.
   auto* trim = dynamic_cast<item::param::TrimHorizontal*>(panel->FindItem(QStringLiteral("roll-trim")));
   ASSERT_NE(trim, nullptr);
   ASSERT_EQ(trim->GetTitle(), QStringLiteral("Roll trim"));
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const auto count = [](const QImage& image, const QRect& rect, auto match) {
      int n = 0;
      const QRect r = rect.intersected(image.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += match(image.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   };
   const auto white = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; };
   for (const float roll : {-1.0f, 1.0f}) {
      SCOPED_TRACE(roll);
      const std::uint32_t now = common::GetTime();
      store.Store(can::Id::OutsideAirTemperature, 0, can::StampedRegister(can::Register::FromFloat(15.0f), now));
      store.Store(can::Id::AileronsTrimPosition, 0, can::StampedRegister(can::Register::FromFloat(roll), now));
      const QImage shot = Grab(*w, 5);
      const QRect oatRect(panel->MapToScreen(oat->GetGeometry().topLeft(), oat), oat->GetGeometry().size());
      ASSERT_TRUE(QRect(QPoint(0, 0), size).contains(oatRect)) << "on the screen";
      const QRect value = oatRect.adjusted(5, oatRect.height() / 2, -5, -5);
      EXPECT_GT(count(shot, value, white), 20) << "the temperature";
      const QPoint at = panel->MapToScreen(trim->GetGeometry().topLeft(), trim);
      const QPoint centre = at + trim->GetSliderCentre(roll).toPoint();
      EXPECT_GT(count(shot, QRect(centre.x() - 3, centre.y() - 10, 7, 20), white), 30) << "the slider";
      const QPoint other = at + trim->GetSliderCentre(-roll).toPoint();
      EXPECT_EQ(count(shot, QRect(other.x() - 3, other.y() - 4, 7, 8), white), 0) << "not at the other end";
   }
}

TEST_F(PanelScreenTest, ThePortraitBarShowsTheSimulatorsOatAndFlightTime)
{
   common::FakeMonotonicClock clock(0x400000);
   const unitsim::FlightState flight = FlyFourMinutes(clock);
   ASSERT_GT(flight.flyingTimeS, 120.0);
   const parameter::Parameter* oat = model->GetParameters().Find(can::Id::OutsideAirTemperature);
   const parameter::Parameter* flyingTime = model->GetParameters().Find(can::Id::FlyingTime);
   EXPECT_NEAR(oat->GetValueSystem(0), flight.oat, 0.2);
   EXPECT_NEAR(flyingTime->GetValueSystem(0), flight.flyingTimeS, 1.1);

   const QSize size(600, 1024);
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images")); // the icons beside the fields
   auto w = Make(size, false);
   w->ActivatePanel(Role::ComboAhrs);
   const AbstractItem* bar = w->GetActivePanel()->FindItem(QStringLiteral("status"));
   ASSERT_NE(bar, nullptr);
   EXPECT_EQ(bar->GetGeometry(), QRect(0, 0, 600, 40));
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const QImage shot = Grab(*w, 5);
   ASSERT_EQ(shot.size(), size);

   const auto count = [&shot](const QRect& r, auto&& is) {
      int n = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += is(shot.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   };
   const auto dark = [](const QColor& c) { return c.red() < 30 && c.green() < 30 && c.blue() < 30; };
   const auto white = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; };
   const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; };
   // The band across the whole width (rows 0 to 23), between the fields.
   for (int x : {150, 160, 444, 448}) {
      EXPECT_EQ(count(QRect(x, 0, 1, 24), dark), 24) << x;
   }
   // The tab reaches row 39 beside the azimuth; outside it the panel shows.
   for (int x : {180, 420}) {
      EXPECT_EQ(count(QRect(x, 24, 1, 16), dark), 16) << x;
   }
   for (int x : {20, 580}) {
      EXPECT_LT(count(QRect(x, 28, 1, 10), dark), 10) << x;
   }
   // The OAT value starts right of anchor 0 (x 12.75, its icon left of it)
   // and the flight time right of anchor 1 (x 87); neither is crossed.
   EXPECT_EQ(count(QRect(11, 0, 3, 24), white), 0);
   EXPECT_GT(count(QRect(15, 0, 45, 24), white), 20);
   EXPECT_GT(count(QRect(90, 0, 50, 24), white), 20);
   EXPECT_EQ(count(QRect(0, 0, 140, 24), red), 0);
}

// The classic panel's mini slots on the 800 x 600 screen (the wider screen
// has none): the mini engine strip and the flight time with fuel show the
// simulator's values, uncrossed.
TEST_F(PanelScreenTest, TheClassicMiniSlotsShowTheSimulatorsEngineAndFuel)
{
   common::FakeMonotonicClock clock(0x400000);
   const unitsim::FlightState flight = FlyFourMinutes(clock);
   ASSERT_GT(flight.oilPressure, 0.5);
   ASSERT_GT(flight.fuelLeft, 1.0);
   // Oil pressure and the left tank shown, with bands that put the simulated
   // values at half their scales.
   parameter::ParameterContainer& parameters = model->GetParameters();
   parameter::Parameter* oil = parameters.Find(can::Id::OilPressure);
   parameter::Parameter* tank = parameters.Find(can::Id::FuelLevel1);
   for (parameter::Parameter* p : {oil, tank}) {
      p->SetTimeConstant(0.0f);
      const float v = p->GetValueSystem(0);
      ASSERT_GT(v, 0.0f);
      parameter::Bands bands(0.0f);
      bands.Append(2.0f * v, parameter::Color::Green, 0.0f);
      p->GetBands() = bands;
      p->SetDisplayable(true);
   }
   model->GetLayout().firstMini = 4;  // the mini engine
   model->GetLayout().secondMini = 1; // flight time with fuel
   const QSize size(800, 600);
   auto w = Make(size, false);
   w->ActivatePanel(Role::Classic);
   AbstractPanel* panel = w->GetActivePanel();
   auto* strip = dynamic_cast<minibar::Minibar*>(panel->FindItem(QStringLiteral("Minibar")));
   ASSERT_NE(strip, nullptr);
   auto* time = dynamic_cast<minibar::FlightTimeFuel*>(panel->FindItem(QStringLiteral("fuel-time-fuel")));
   ASSERT_NE(time, nullptr);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   const QImage shot = Grab(*w, 5);
   ASSERT_EQ(shot.size(), size);
   const auto count = [&shot](const QRect& rect, auto&& is) {
      int n = 0;
      const QRect r = rect.intersected(shot.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += is(shot.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   };
   const auto green = [](const QColor& c) { return c.red() < 100 && c.green() > 140 && c.blue() < 80; };
   const auto white = [](const QColor& c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; };
   const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; };

   // The oil pressure's bar: green in its lower half, dark in its upper.
   ASSERT_EQ(strip->GetGroups().size(), 1u);
   const minibar::Bar& bar = strip->GetGroups().front().GetBars().front();
   ASSERT_EQ(bar.GetReference().parameter, oil);
   const QRect fill = bar.GetBarRect().translated(panel->MapToScreen(strip->GetGeometry().topLeft(), strip));
   const int h = fill.height();
   EXPECT_GT(count(QRect(fill.left() + 1, fill.bottom() - h / 2 + 3, fill.width() - 2, h / 2 - 4), green),
             (fill.width() - 2) * (h / 2 - 4) / 2);
   EXPECT_EQ(count(QRect(fill.left(), fill.top(), fill.width(), h / 2 - 3), green), 0);
   EXPECT_EQ(count(fill, red), 0) << "fresh: not crossed";

   // The flight time, local time and OAT written in their rows, none
   // crossed; the tank half full in the fuel box.
   const QPoint at = panel->MapToScreen(time->GetGeometry().topLeft(), time);
   const std::vector<minibar::Cell> cells = time->GetCells();
   ASSERT_EQ(cells.size(), 3u);
   EXPECT_EQ(cells[0].text, vazu::format::ToString(*parameters.Find(can::Id::FlyingTime), 0, unit::FormatType{0}));
   for (const minibar::Cell& c : cells) {
      SCOPED_TRACE(c.text);
      EXPECT_TRUE(c.cross.isEmpty());
      const QRect row = QRect(c.at.toPoint() + QPoint(0, -8), QSize(40, 16)).translated(at);
      EXPECT_GT(count(row, white), 15);
   }
   const QRect inner = time->GetFuelBox().GetInner().translated(at);
   EXPECT_GT(count(QRect(inner.left(), inner.bottom() - 4, inner.width(), 4), green), inner.width());
   EXPECT_EQ(count(QRect(inner.left(), inner.top(), inner.width(), 3), green), 0);
   EXPECT_EQ(count(inner, red), 0);
}

TEST_F(PanelScreenTest, TheOverlaysDriveTheModelsChecklistAndShowTheChart)
{
   auto w = Make(QSize(1024, 600), false);
   w->ActivatePanel(Role::ComboAhrs);
   const auto overlay = [&w](const QString& name) -> AbstractItem* {
      for (const auto& child : w->GetCommonPanelItems().GetChildren()) {
         if (child->GetName() == name) {
            return child.get();
         }
      }
      return nullptr;
   };
   // A touch on the new-traffic banner shows the chart panel.
   AbstractItem* notice = overlay(QStringLiteral("newTraffic"));
   ASSERT_NE(notice, nullptr);
   EXPECT_TRUE(notice->OnTouch(QPoint(2, 2)));
   EXPECT_EQ(w->GetActivePanel()->GetRole(), Role::Chart);

   // The checklist overlay walks the model's active checklist: the knob steps
   // on, Cancel closes it; with none active Cancel is the panel's.
   auto root = std::make_unique<vazu::checklist::Node>("Root", vazu::checklist::Node::Type::Group);
   auto list = std::make_unique<vazu::checklist::Node>("Landing", vazu::checklist::Node::Type::Checklist);
   list->AddItem({"Gear", "Down", "", {}});
   list->AddItem({"Flaps", "Full", "", {}});
   const vazu::checklist::Node* landing = root->AddChild(std::move(list));
   model->GetChecklist().SetRoot(std::move(root));
   vazu::checklist::ActiveList& active = model->GetChecklist().GetActive();
   AbstractItem* checklist = overlay(QStringLiteral("Checklist"));
   ASSERT_NE(checklist, nullptr);
   EXPECT_FALSE(checklist->IsVisible());
   active.Set(landing);
   EXPECT_TRUE(checklist->IsVisible());
   EXPECT_TRUE(w->HandleKnob(true));
   EXPECT_EQ(active.GetIndex(), 1);
   EXPECT_TRUE(w->HandleCancel());
   EXPECT_FALSE(active.IsActive());
   EXPECT_FALSE(checklist->IsVisible());

   // The cool-down notice shows while the model's advice counts down.
   AbstractItem* shutOff = overlay(QStringLiteral("ShutOff"));
   ASSERT_NE(shutOff, nullptr);
   EXPECT_FALSE(shutOff->IsVisible());
   EXPECT_FALSE(overlay(QStringLiteral("traficAlert"))->IsVisible());
}

// The first item of the type in the group's tree.
template <typename T>
T* FindChartItem(const AbstractItemGroup& group)
{
   for (const auto& child : group.GetChildren()) {
      if (auto* found = dynamic_cast<T*>(child.get())) {
         return found;
      }
      if (const auto* inner = dynamic_cast<const AbstractItemGroup*>(child.get())) {
         if (T* deeper = FindChartItem<T>(*inner)) {
            return deeper;
         }
      }
   }
   return nullptr;
}

// Map labels never reach into the instruments placed over the map: grabs of
// the chart panels with a grid of labelled airfields all over the map equal,
// inside every instrument's rectangle, the same panel without them (the
// clock stands still, so the instruments draw the same), while the open map
// shows the airfields.
TEST_F(PanelScreenTest, MapLabelsStayOutOfTheInstrumentsOverTheMap)
{
   const QSize size(1024, 600);
   common::FakeMonotonicClock clock(0x400000);
   const unitsim::FlightState flight = FlyFourMinutes(clock);
   const scratch::Folder root{"map-labels"};
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   std::filesystem::create_directories(root.Get() / "air");
   std::filesystem::create_directories(root.Get() / "wpt");
   std::filesystem::create_directories(root.Get() / "none");
   {
      std::vector<map::Coordinate2D> grid;
      constexpr double Deg = std::numbers::pi / 180.0;
      for (double dLat = -0.3; dLat <= 0.3; dLat += 0.03) {
         for (double dLon = -0.5; dLon <= 0.5; dLon += 0.04) {
            grid.emplace_back(static_cast<float>(flight.longitude + dLon * Deg),
                              static_cast<float>(flight.latitude + dLat * Deg));
         }
      }
      vazu::waypoint::HashContainer airfields;
      wptgen::AddAirfieldsAlong(airfields, grid, 0.0f);
      ASSERT_TRUE(airfields.Save(root.Get() / "wpt" / "Grid-V3.wpt", 2));
      // Without them: one airfield far away.
      vazu::waypoint::HashContainer far;
      wptgen::AddAirfieldsAlong(far, {map::Coordinate2D(static_cast<float>(flight.longitude), 0.0f)}, 0.0f);
      ASSERT_TRUE(far.Save(root.Get() / "none" / "Far-V3.wpt", 2));
   }
   const auto load = [&](const char* folder) {
      const auto failed = model->GetNavigationStore().Load(root.Get() / "air", root.Get() / folder,
                                                           [](const std::string&) {});
      EXPECT_TRUE(failed.empty()) << failed.front();
   };
   const auto differs = [](QRgb a, QRgb b) {
      return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
           > 8;
   };
   for (const Role role : {Role::Chart, Role::ComboChart, Role::ModernChart}) {
      SCOPED_TRACE(static_cast<int>(role));
      // The panel as it shows without waypoints, then with them.
      const auto show = [&](const char* waypoints) {
         load(waypoints);
         auto w = Make(size, false);
         w->ActivatePanel(role);
         w->show();
         EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
         return w;
      };
      auto bare = show("none");
      // The map builds its layers on its threads: the picture once it stands.
      QImage without = Grab(*bare, 5);
      for (int i = 0; i < 20; ++i) {
         const QImage next = Grab(*bare, 5);
         if (next == without) {
            break;
         }
         without = next;
      }
      bare.reset();

      auto w = show("wpt");
      const chart::PanelItemMap* map = FindChartItem<chart::PanelItemMap>(*w->GetActivePanel());
      ASSERT_NE(map, nullptr);
      std::vector<QRect> instruments;
      for (const QRect& r : w->GetActivePanel()->GetOverlayRects(map)) {
         // A notice over the whole screen is no instrument beside the map.
         if (r.intersected(QRect(QPoint(0, 0), size)) != QRect(QPoint(0, 0), size)) {
            instruments.push_back(r.intersected(QRect(QPoint(0, 0), size)));
         }
      }
      ASSERT_FALSE(instruments.empty());
      const auto inInstrument = [&instruments](int x, int y) {
         return std::any_of(instruments.begin(), instruments.end(),
                            [x, y](const QRect& r) { return r.contains(x, y); });
      };
      // Waits for the airfields on the open map, drawn whole: the picture
      // stands from one grab to the next.
      QImage with;
      QImage before;
      int openChanged = 0;
      const QDeadlineTimer patience(120000);
      while (!patience.hasExpired() && (openChanged < 30 || with != before)) {
         before = with;
         with = Grab(*w, 5);
         openChanged = 0;
         for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
               openChanged += !inInstrument(x, y) && differs(with.pixel(x, y), without.pixel(x, y)) ? 1 : 0;
            }
         }
      }
      ASSERT_GE(openChanged, 30) << "airfields show on the open map";
      std::string inside;
      for (const QRect& r : instruments) {
         int changed = 0;
         for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
               changed += differs(with.pixel(x, y), without.pixel(x, y)) ? 1 : 0;
            }
         }
         if (changed > 0) {
            inside += std::to_string(changed) + " pixels in " + std::to_string(r.x()) + "," + std::to_string(r.y())
                    + " " + std::to_string(r.width()) + "x" + std::to_string(r.height()) + "\n";
         }
      }
      EXPECT_EQ(inside, "");
   }
}

// The buttons stand in a column at the map's right edge. A tap on the
// orientation button turns the map (not the stored setting); a long press on
// the map starts the pan, whose button then shows its ring, and a tap on it
// ends the pan.
TEST_F(PanelScreenTest, TheChartButtonsTurnTheMapAndEndThePanUnderRealPresses)
{
   pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images"));
   model->GetOptions().maps.orientation = 1;
   const QSize size(1024, 600);
   auto w = Make(size, false);
   w->ActivatePanel(Role::Chart);
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() >= 3; }, 20000));
   auto* panel = dynamic_cast<PanelChart*>(w->GetActivePanel());
   ASSERT_NE(panel, nullptr);
   chart::PanelItemMap* map = panel->GetMap();
   auto* orient = FindChartItem<chart::items::ChartOrientIcon>(*panel);
   auto* pan = FindChartItem<chart::items::ChartPanIcon>(*panel);
   ASSERT_NE(orient, nullptr);
   ASSERT_NE(pan, nullptr);
   EXPECT_NE(FindChartItem<chart::items::ChartLayerIcon>(*panel), nullptr);
   EXPECT_NE(FindChartItem<chart::items::ChartDistanceIcon>(*panel), nullptr);
   // Pressed and released at once: with a wait between them, a frame drawn
   // on a busy machine can outlast the long-press time, and the tap is none.
   const auto tap = [&](QPoint at) {
      QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
   };

   const QPoint orientAt = w->MapToScreen(orient->GetLocalRect().center(), orient);
   EXPECT_GT(orientAt.x(), size.width() - 92);
   EXPECT_LT(orientAt.x(), size.width() - 12);
   tap(orientAt);
   EXPECT_EQ(map->GetOrientation(), panel::chart::MapOrientation::NorthUp);
   EXPECT_EQ(model->GetOptions().maps.orientation, 1);

   EXPECT_FALSE(pan->IsVisible());
   // Inside the compass rose: a long touch on its ring sets the course bug.
   const QPoint onMap(430, 300);
   QTest::mousePress(w.get(), Qt::LeftButton, Qt::NoModifier, onMap);
   EXPECT_TRUE(QTest::qWaitFor([&] { return map->GetPan().IsActive(); }, 20000));
   QTest::mouseRelease(w.get(), Qt::LeftButton, Qt::NoModifier, onMap);
   ASSERT_TRUE(pan->IsVisible());

   // The ring, yellow, around the button's centre.
   const std::uint64_t shown = w->GetFrameCount();
   w->update();
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() > shown + 1; }, 20000));
   const QImage shot = w->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
   const QPoint centre = w->MapToScreen(pan->GetLocalRect().center(), pan);
   const int r = static_cast<int>(0.3f * pan->GetWidth());
   int yellow = 0;
   for (const QPoint& p : {QPoint(0, -r), QPoint(r, 0), QPoint(0, r), QPoint(-r, 0)}) {
      for (int d = -2; d <= 2; ++d) {
         const QColor c = shot.pixelColor(centre + p + QPoint(d, d));
         yellow += c.red() > 180 && c.green() > 160 && c.blue() < 80 ? 1 : 0;
      }
   }
   EXPECT_GT(yellow, 8);

   tap(centre);
   EXPECT_FALSE(map->GetPan().IsActive());
   EXPECT_FALSE(pan->IsVisible());
}

// A touch ended by a change under the finger (the pager switched the page,
// a dialog opened over the window) leaves the cool-down notice as a release
// would: drawn unpressed at once, not at the next touch, and the advice
// still counting down, neither by the end nor by the finger's release.
TEST_F(PanelScreenTest, ATouchEndedUnderTheCoolDownNoticeLeavesItUnpressedAndActsOnNothing)
{
   core::InputRoad road(nullptr, {});
   road.Install();
   common::FakeMonotonicClock clock;
   core::input_stamp::SetWindowSystemClockReader([&clock] { return std::optional<std::uint32_t>(clock.Now()); });
   struct Restore
   {
      ~Restore() { core::input_stamp::SetWindowSystemClockReader({}); }
   } restore;
   auto w = Make(QSize(1024, 600), true);
   w->ActivatePanel(Role::Classic);
   ::option::EngineCoolDown cool;
   cool.enable = true;
   cool.exceedTime = 0;
   vazu::engine::EngineShutOff& advice = model->GetEngineShutOff();
   advice.Update(cool.rpmThreshold + 100, 0, cool); // hot
   for (int s = 0; s <= vazu::engine::EngineShutOff::CoolSeconds; ++s) {
      advice.Update(0, 0, cool); // idling on the ground
   }
   ASSERT_EQ(advice.GetState(), vazu::engine::EngineShutOff::CoolingDown);
   item::EngineShutOff* notice = nullptr;
   for (const auto& child : w->GetCommonPanelItems().GetChildren()) {
      if (auto* found = dynamic_cast<item::EngineShutOff*>(child.get())) {
         notice = found;
      }
   }
   ASSERT_NE(notice, nullptr);
   ASSERT_TRUE(notice->IsVisible());
   w->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() >= 1; }, 20000));
   // Where the notice stands as the window draws it: the overlays move to
   // their places over each page (over the clock's time).
   const auto box = [&w, notice] {
      return notice->GetGeometry().translated(w->GetCommonPanelItems().GetGeometry().topLeft());
   };
   const auto settle = [&w, &clock, &box] {
      for (int frame = 0; frame < 10; ++frame) {
         const QRect was = box();
         clock.Advance(1000);
         w->grabFramebuffer();
         if (box() == was) {
            return;
         }
      }
      ADD_FAILURE() << "the notice never stood still";
   };
   QPoint at;
   const auto finger = [&w, &clock, &at](QEvent::Type type) {
      qt_handleMouseEvent(w->windowHandle(), at, w->mapToGlobal(at),
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                          Qt::NoModifier, static_cast<int>(clock.Now()));
   };
   // The pressed frame is cyan, the normal one grey: its cyan pixels on the
   // box's left edge.
   const auto pressedEdge = [&w, &box] {
      const QImage shot = w->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
      const QRect b = box();
      int cyan = 0;
      for (int y = b.top() + b.height() / 4; y < b.bottom() - b.height() / 4; ++y) {
         for (int x = b.left(); x < b.left() + 5; ++x) {
            const QColor c = shot.pixelColor(x, y);
            cyan += c.red() < 100 && c.green() > 160 && c.blue() > 160 ? 1 : 0;
         }
      }
      return cyan;
   };
   settle();
   ASSERT_EQ(pressedEdge(), 0);

   QDialog over;
   over.setModal(true);
   struct Cause
   {
      const char* name;
      std::function<void()> end;
      std::function<void()> undo;
   };
   const Cause causes[] = {
      {"the pager", [&w] { w->MovePanel(1); }, [&w] { w->ActivatePanel(Role::Classic); }},
      {"a dialog", [&over] { over.show(); }, [&over] { over.hide(); }},
   };
   for (const Cause& c : causes) {
      SCOPED_TRACE(c.name);
      settle();
      at = box().center();
      finger(QEvent::MouseButtonPress);
      ASSERT_TRUE(notice->IsPressed());
      EXPECT_GT(pressedEdge(), box().height() / 4);
      clock.Advance(50);
      c.end();
      EXPECT_FALSE(notice->IsPressed());
      EXPECT_EQ(pressedEdge(), 0) << "drawn pressed after its touch ended";
      clock.Advance(50);
      finger(QEvent::MouseButtonRelease);
      EXPECT_EQ(advice.GetState(), vazu::engine::EngineShutOff::CoolingDown);
      c.undo();
   }
   EXPECT_EQ(advice.GetState(), vazu::engine::EngineShutOff::CoolingDown);
}

} // namespace

} // namespace panelscreentest

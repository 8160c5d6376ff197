// The main window on a real X window (xcb on the X server scripts/test
// starts): its tick, panel switching, input from real Qt events, the hour
// reports, the clock, the quick editors, the shut-down countdown and the
// screenshot.

#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"
#include "devices/radio/Radio.h"
#include "devices/tests/support/DeviceRig.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "devices/transponder/Transponder.h"
#include "state/tests/support/TestModel.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/Services.h"

#include "app/ConsolePopup.h"
#include "app/GuiWait.h"
#include "app/input/FikoKeyHandler.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/input/KeyHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "logger/Log2Logger.h"
#include "can/DirectNOD.h"
#include "can/ReadRecord.h"
#include "can/port/AbstractCanPort.h"
#include "can/receiver/TrafficReceiver.h"
#include "can/tests/support/TestFolder.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "devices/model/traffic/AssignShortId.h"
#include "foundation/parallel/WaitSteps.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/SystemTime.h"
#include "foundation/units/UnitGroup.h"
#include "gl/ShaderProgram.h"
#include "navigation/core/NavigationCore.h"
#include "panel/GroupVertical.h"
#include "panel/MenuItems.h"
#include "panel/ProgressWindow.h"
#include "panel/ShutdownCountdown.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/SlideMenu.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Popup.h"

#include <QApplication>
#include <qpa/qwindowsysteminterface.h>
#include <QElapsedTimer>
#include <QDialog>
#include <QFile>
#include <QGestureEvent>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QRegularExpression>
#include <QSwipeGesture>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

// The window system's entry for a mouse event with its own stamp, as Qt's
// test library reaches it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The window system stamps its events on the test's clock while it lives.
struct StampsOnTheTestClock
{
   explicit StampsOnTheTestClock(common::FakeMonotonicClock& clock)
   {
      core::input_stamp::SetWindowSystemClockReader([&clock] { return std::optional<std::uint32_t>(clock.Now()); });
   }
   ~StampsOnTheTestClock() { core::input_stamp::SetWindowSystemClockReader({}); }
   StampsOnTheTestClock(const StampsOnTheTestClock&) = delete;
   StampsOnTheTestClock& operator=(const StampsOnTheTestClock&) = delete;
};

namespace fs = std::filesystem;
using panel::MainPanel;
using panel::Role;

// Frames the display unit posts, kept.
class RecordingPort : public can::AbstractCanPort
{
public:
   RecordingPort() : AbstractCanPort({}) {}
   bool Send(const can::Message& m) override
   {
      std::lock_guard lock(m_mutex);
      sent.push_back(m);
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   std::string GetName() const override { return "recording"; }

   std::vector<can::Message> sent;

protected:
   void Loop(std::stop_token) override {}

private:
   std::mutex m_mutex;
};

// A page that records its input.
class ProbePanel : public panel::AbstractPanel
{
public:
   using AbstractPanel::AbstractPanel;
   void PrepareDraw(panel::PainterGL*) override {}
   void Draw(panel::PainterGL* p) override
   {
      AbstractPanel::Draw(p);
      if (reads) {
         reads();
      }
      ++draws;
   }
   bool OnKnob(const QPoint& p, int steps) override
   {
      knobs.emplace_back(p, steps);
      return true;
   }
   bool OnTouch(const QPoint& p) override
   {
      if (AbstractPanel::OnTouch(p)) {
         return true;
      }
      taps.push_back(p);
      return true;
   }
   bool OnLongTouch(const QPoint& p) override
   {
      longTouches.push_back(p);
      if (onLongTouch) {
         onLongTouch();
      }
      return true;
   }
   void OnMenuClick() override { ++menuClicks; }
   void LockPanel() override
   {
      ++locks;
      SetEditMode(false);
   }
   void Notify(unsigned int code) override
   {
      AbstractPanel::Notify(code);
      notes.push_back(code);
   }

   std::vector<std::pair<QPoint, int>> knobs;
   std::vector<QPoint> taps;
   std::vector<QPoint> longTouches;
   std::function<void()> onLongTouch;
   std::function<void()> reads; // what the page shows
   std::vector<unsigned int> notes;
   int draws = 0;
   int menuClicks = 0;
   int locks = 0;
};

// The tick's jobs, recorded by tick number.
class TickProbe : public MainPanel
{
public:
   using MainPanel::MainPanel;
   std::vector<std::pair<std::uint32_t, std::string>> jobs;

protected:
   void OnEvery50MiliSeconds() override { ++fiftyMs; }
   void OnEverySecond() override { jobs.emplace_back(GetTickCount(), "1s"); }
   void OnEveryFiveSeconds() override { jobs.emplace_back(GetTickCount(), "5s"); }
   void OnEveryMin() override { jobs.emplace_back(GetTickCount(), "min"); }
   void OnForceParametersDelay() override { jobs.emplace_back(GetTickCount(), "fuel"); }
   void OnStartupWindowDelay() override { jobs.emplace_back(GetTickCount(), "startup"); }

public:
   std::uint32_t fiftyMs = 0;
};

// A system clock that says what it is told and records what is set.
class FakeClock : public common::system::AbstractTimeBackend
{
public:
   std::int64_t GetSystemSeconds() override { return seconds; }
   bool SetSystemSeconds(std::int64_t s) override
   {
      ++sets;
      if (fail) {
         return false;
      }
      seconds = s;
      return true;
   }
   bool ReadRtc(std::tm&) override { return true; }
   bool WriteRtc(const std::tm&) override { return true; }

   std::int64_t seconds = 1800000000; // 2027-01-15, 28,800 s into its day
   int sets = 0;
   bool fail = false;
};

class MainPanelTest : public ::testing::Test
{
protected:
   static constexpr QSize Screen{1024, 600};

   static void SetUpTestSuite() { paneltest::StartWindowApp("mainpanel"); }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      model = std::make_unique<tarvo::Model>(111, store);
      // The hour counters live in the flight log: a small log file of 200 pages.
      tarvo::Model::DataFolders folders;
      folders.flightLog = std::filesystem::path(logFolder.Path()) / "flightlog.raw";
      std::ofstream(folders.flightLog, std::ios::binary) << std::string(102400, '\0');
      model->Initialize(nullptr, folders);
      unit.SetPort(&port);
      filesystem = std::make_unique<core::Filesystem>(board);
      filesystem->SetRemountFunction([this](const core::Filesystem::Partition&, bool) { return mountWorks; });
   }

   void TearDown() override { unit.SetPort(nullptr); }

   MainPanel::Environment Env()
   {
      MainPanel::Environment env;
      env.model = model.get();
      env.displayUnit = &unit;
      env.board = &board;
      env.filesystem = filesystem.get();
      env.application = &application;
      return env;
   }

   // A window with probe pages of these roles, the first current.
   template <typename Window = MainPanel>
   std::unique_ptr<Window> MakeWindow(std::vector<Role> roles)
   {
      auto w = std::make_unique<Window>(Screen, Env());
      w->SetTicking(false);
      for (Role r : roles) {
         auto p = std::make_unique<ProbePanel>(r, Screen);
         probes.push_back(p.get());
         w->AppendPanel(std::move(p));
      }
      if (!roles.empty()) {
         w->ActivatePanel(roles.front());
      }
      return w;
   }

   static void Show(QWidget& w)
   {
      w.show();
      w.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
      QApplication::processEvents();
   }

   // A finger's press, move or release at a point, stamped as the window
   // system stamps it (ms). The events are handed over at once, so only
   // their stamps can tell how long the finger took.
   static void Finger(QWidget& w, QEvent::Type type, const QPoint& at, unsigned long stamp)
   {
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
      e.setTimestamp(stamp);
      QApplication::sendEvent(&w, &e);
   }

   ProbePanel* Active(const MainPanel& w) const { return static_cast<ProbePanel*>(w.GetActivePanel()); }

   cantest::TestFolder logFolder{"mainpanel-log"};
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   RecordingPort port;
   update::ModelData board;
   std::unique_ptr<core::Filesystem> filesystem;
   bool mountWorks = true;
   // Counts the power-offs; nothing has firmware to program.
   class Application final : public panel::AbstractApplication
   {
   public:
      explicit Application(int& count) : m_count(count) {}
      void Poweroff() override { ++m_count; }
      std::vector<std::string> FirmwareUpdates() override { return {}; }
      std::vector<core::UnitUpdated> UpdateFirmware() override { return {}; }

   private:
      int& m_count;
   };
   int poweroffs = 0;
   Application application{poweroffs};
   std::vector<ProbePanel*> probes;
};

TEST_F(MainPanelTest, TicksRunTheirJobsOnTheirNumbersAndStartUpOnlyOnce)
{
   auto w = MakeWindow<TickProbe>({Role::ComboAhrs});
   for (int i = 0; i < 2500; ++i) {
      w->Tick();
   }
   EXPECT_EQ(w->fiftyMs, 2500u);
   const auto at = [&](std::uint32_t n) {
      std::vector<std::string> names;
      for (const auto& [tick, name] : w->jobs) {
         if (tick == n) {
            names.push_back(name);
         }
      }
      return names;
   };
   using V = std::vector<std::string>;
   EXPECT_EQ(at(1), V{"1s"});
   EXPECT_EQ(at(2), V{"5s"});
   EXPECT_EQ(at(3), V{"min"});
   EXPECT_EQ(at(21), V{"1s"});
   EXPECT_EQ(at(39), V{"fuel"});
   EXPECT_EQ(at(301), (V{"1s", "startup"}));
   EXPECT_EQ(at(1203), V{"min"});
   int startups = 0;
   for (const auto& job : w->jobs) {
      startups += job.second == "startup" ? 1 : 0;
   }
   EXPECT_EQ(startups, 1);
}

TEST_F(MainPanelTest, MovePanelTakesOneStepOverTheVisibleInstrumentPages)
{
   auto w = MakeWindow({Role::Options, Role::Classic, Role::Chart, Role::Engine});
   const auto from = [&](Role start, int step) {
      for (const auto r : std::vector<std::uint16_t>(model->GetLayout().GetHiddenRoles())) {
         model->GetLayout().HidePanelRole(r, false);
      }
      w->ActivatePanel(start);
      w->MovePanel(step);
      return w->GetPanels().GetCurrentRole();
   };
   EXPECT_EQ(from(Role::Engine, +1), Role::Classic);
   EXPECT_EQ(from(Role::Engine, -1), Role::Chart);
   EXPECT_EQ(from(Role::Engine, +5), Role::Classic);
   EXPECT_EQ(from(Role::Engine, 0), Role::Engine);
   // The current page hidden: any step goes to the first visible one.
   for (int step : {+1, -1}) {
      w->ActivatePanel(Role::Chart);
      model->GetLayout().HidePanelRole(4, true);
      w->MovePanel(step);
      EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Classic) << step;
   }
}

TEST_F(MainPanelTest, EveryPageHiddenLeavesThePanelAsItIs)
{
   auto w = MakeWindow({Role::Options, Role::Classic, Role::Chart});
   w->ActivatePanel(Role::Chart);
   model->GetLayout().HidePanelRole(3, true);
   model->GetLayout().HidePanelRole(4, true);
   w->MovePanel(1);
   w->MovePanel(-1);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Chart);
   EXPECT_EQ(w->GetActivePanel()->GetRole(), Role::Chart);
}

TEST_F(MainPanelTest, ServicePagesRememberThePageToReturnTo)
{
   auto w = MakeWindow({Role::Options, Role::Classic, Role::Chart});
   w->ActivatePanel(Role::Chart);
   static_cast<ProbePanel*>(w->GetActivePanel())->SetEditMode(true);
   EXPECT_EQ(w->ActivatePanel(Role::Classic)->GetRole(), Role::Chart); // refused in edit mode
   EXPECT_EQ(w->ActivatePanel(Role::Options)->GetRole(), Role::Options);
   EXPECT_EQ(w->ActivatePreviousPanel()->GetRole(), Role::Chart);
   EXPECT_EQ(w->ActivatePanel(Role::Test), nullptr);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Chart);
   EXPECT_FALSE(panel::IsDeactivatable(Role::RoutePlan));
   EXPECT_TRUE(panel::IsDeactivatable(Role::Classic));
   EXPECT_EQ(panel::GetText(Role::ComboChart), "Combo chart");
   EXPECT_EQ(panel::GetText(static_cast<Role>(40)), "");
   EXPECT_EQ(panel::FindRole("chart"), Role::Chart);
   EXPECT_EQ(panel::FindRole("Modern-Chart"), Role::ModernChart);
   EXPECT_EQ(panel::FindRole("combo_ahrs"), Role::ComboAhrs);
   EXPECT_EQ(panel::FindRole("chart "), std::nullopt);
   EXPECT_EQ(panel::FindRole(""), std::nullopt);
}

TEST_F(MainPanelTest, EverySecondThreeHourFramesGoOutExceptOnASlave)
{
   unit.SetNodeId(209);
   model->SetLoggerHours(0, 812.5f);
   model->SetLoggerHours(1, 640.25f);
   model->SetLoggerHours(2, 901.75f);
   auto w = MakeWindow({Role::ComboAhrs});
   w->SendReports();
   ASSERT_EQ(port.sent.size(), 3u);
   const std::vector<std::pair<std::uint16_t, float>> expected = {{1510, 812.5f}, {1527, 901.75f}, {1523, 640.25f}};
   for (std::size_t i = 0; i < 3; ++i) {
      const can::Message& m = port.sent[i];
      EXPECT_EQ(static_cast<std::uint16_t>(m.GetId()), expected[i].first);
      EXPECT_EQ(m.lengthFlags, 0x8008);
      EXPECT_EQ(m.GetDestination(), 0);
      EXPECT_EQ(m.GetSource(), 209);
      EXPECT_EQ(m.GetKind(), can::FrameKind::Control);
      EXPECT_EQ(m.data[0], 0x00);
      EXPECT_EQ(m.data[1], 0x02);
      EXPECT_EQ(m.data[2], 0x00);
      EXPECT_EQ(m.data[3], 0x00);
      EXPECT_EQ(m.GetRegister().AsFloat(), expected[i].second);
      const auto stored = store.Get(m.GetId());
      EXPECT_EQ(stored.value.AsFloat(), expected[i].second);
      EXPECT_TRUE(stored.IsFresh());
   }

   port.sent.clear();
   board = update::ModelData(zodarez::UBoot::Variables{{"slave", "true"}});
   ASSERT_TRUE(board.IsSlave());
   w->SendReports();
   EXPECT_TRUE(port.sent.empty());
}

TEST_F(MainPanelTest, WheelStepsAreLimitedToOneAndCarryThePosition)
{
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   for (const auto& [delta, steps] :
        std::vector<std::pair<int, int>>{{19, 0}, {-19, 0}, {-40, -1}, {240, 1}, {120, 1}}) {
      ProbePanel* p = Active(*w);
      p->knobs.clear();
      const QPointF at(300, 200);
      QWheelEvent e(at, w->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(w.get(), &e);
      ASSERT_EQ(p->knobs.size(), 1u) << delta;
      EXPECT_EQ(p->knobs[0].second, steps) << delta;
      EXPECT_EQ(p->knobs[0].first, QPoint(300, 200));
   }
}

TEST_F(MainPanelTest, KeysAndKnobReachTheActivePanelWithoutAPosition)
{
   auto w = MakeWindow({Role::Classic, Role::Chart});
   Show(*w);
   w->setFocus();
   QTest::keyClick(w.get(), Qt::Key_Up);
   QTest::keyClick(w.get(), Qt::Key_Down);
   ProbePanel* p = Active(*w);
   ASSERT_EQ(p->knobs.size(), 2u);
   EXPECT_EQ(p->knobs[0], std::make_pair(QPoint(0, 0), 1));
   EXPECT_EQ(p->knobs[1], std::make_pair(QPoint(0, 0), -1));
   // The panel key moves one page on.
   QTest::keyClick(w.get(), Qt::Key_Tab);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Chart);
   // OK with no taker opens the application menu.
   QTest::keyClick(w.get(), Qt::Key_Return);
   EXPECT_TRUE(w->GetApplicationMenu().isVisible());
   w->GetApplicationMenu().Hide();
}

TEST_F(MainPanelTest, ReturnReachingAnInactiveWindowStillOpensTheMenu)
{
   // With no window manager the window can get the keys without being the
   // active window.
   auto w = MakeWindow({Role::Classic});
   Show(*w);
   QWidget other;
   other.resize(50, 50);
   Show(other);
   ASSERT_TRUE(uitest::WaitUntil([&w] { return !w->isActiveWindow(); }));
   QTest::keyClick(w.get(), Qt::Key_Return);
   EXPECT_TRUE(w->GetApplicationMenu().isVisible());
   w->GetApplicationMenu().Hide();
}

TEST_F(MainPanelTest, SwipeAngles)
{
   const std::vector<std::pair<double, int>> cases = {
      {0, -1}, {29.9, -1}, {30, 0}, {70, 0}, {90, 2}, {110, 0}, {150, 0}, {180, 1}, {210, 0}, {329.9, 0}, {330, -1},
   };
   for (const auto& [angle, action] : cases) {
      EXPECT_EQ(MainPanel::GetSwipeAction(angle), action) << angle;
   }
}

TEST_F(MainPanelTest, EachRealSwipeMovesOnePanel)
{
   auto w = MakeWindow({Role::Classic, Role::Chart, Role::Engine});
   Show(*w);
   // The swipe's speed comes from the events' stamps: 600 px in 100 ms,
   // however long the machine takes to hand the events over.
   unsigned long stamp = 10000;
   const auto swipeLeft = [&](unsigned long stepMs) {
      stamp += 2000;
      Finger(*w, QEvent::MouseButtonPress, QPoint(900, 300), stamp);
      Finger(*w, QEvent::MouseMove, QPoint(600, 300), stamp + stepMs);
      Finger(*w, QEvent::MouseButtonRelease, QPoint(300, 300), stamp + 2 * stepMs);
      QApplication::processEvents();
   };
   // Leftwards fast: the next panel, once per swipe (Qt hands the swipe
   // over as started and finished), also for the second swipe.
   for (Role expected : {Role::Chart, Role::Engine}) {
      swipeLeft(50);
      EXPECT_EQ(w->GetPanels().GetCurrentRole(), expected);
   }
   // A gesture event that is not a finished swipe (an unpaired start) moves
   // nothing, and the next real swipe still moves one panel.
   {
      QSwipeGesture lone;
      lone.setSwipeAngle(180);
      QGestureEvent e(QList<QGesture*>{&lone});
      QApplication::sendEvent(w.get(), &e);
      EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Engine);
      swipeLeft(50);
      EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Classic);
   }
   // The same way slowly (600 px in 1.3 s by the stamps, handed over at
   // once) is no swipe.
   swipeLeft(650);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Classic);
   // Swiping off in the settings: nothing moves.
   model->GetLayout().screenSwipe = 0;
   swipeLeft(50);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Classic);
}

TEST_F(MainPanelTest, AShortTouchWithin10PixelsIsATapAtTheReleasePoint)
{
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   EXPECT_EQ(w->GetLongPressTimer().interval(), 450);
   ProbePanel* p = Active(*w);
   // A touch's length comes from its events' stamps; no event is processed
   // while the finger is down, so the long-press timer cannot run.
   Finger(*w, QEvent::MouseButtonPress, QPoint(200, 200), 1000);
   Finger(*w, QEvent::MouseMove, QPoint(206, 196), 1100); // 10 px by the Manhattan distance
   Finger(*w, QEvent::MouseButtonRelease, QPoint(206, 196), 1449);
   ASSERT_EQ(p->taps.size(), 1u);
   EXPECT_EQ(p->taps[0], QPoint(206, 196));

   Finger(*w, QEvent::MouseButtonPress, QPoint(200, 200), 2000);
   Finger(*w, QEvent::MouseMove, QPoint(206, 195), 2100); // 11 px
   Finger(*w, QEvent::MouseButtonRelease, QPoint(206, 195), 2200);
   EXPECT_EQ(p->taps.size(), 1u);
   EXPECT_TRUE(p->longTouches.empty());

   // Held still for 450 ms and then moved away: the long press was due
   // before the move.
   Finger(*w, QEvent::MouseButtonPress, QPoint(200, 200), 3000);
   Finger(*w, QEvent::MouseMove, QPoint(260, 200), 3450);
   Finger(*w, QEvent::MouseButtonRelease, QPoint(260, 200), 3500);
   EXPECT_EQ(p->taps.size(), 1u);
   ASSERT_EQ(p->longTouches.size(), 1u);
   EXPECT_EQ(p->longTouches[0], QPoint(200, 200));

   // Held past 450 ms: a long press at the press point, no tap; also when
   // released before the busy GUI thread ran the timer.
   unsigned long stamp = 10000;
   for (const bool releasedFirst : {true, false}) {
      SCOPED_TRACE(releasedFirst);
      p->longTouches.clear();
      stamp += 5000;
      Finger(*w, QEvent::MouseButtonPress, QPoint(300, 250), stamp);
      if (!releasedFirst) {
         ASSERT_TRUE(uitest::WaitUntil([p] { return !p->longTouches.empty(); }));
      }
      Finger(*w, QEvent::MouseButtonRelease, QPoint(300, 250), stamp + 450);
      EXPECT_EQ(p->taps.size(), 1u);
      ASSERT_EQ(p->longTouches.size(), 1u);
      EXPECT_EQ(p->longTouches[0], QPoint(300, 250));
      QApplication::processEvents();
      EXPECT_EQ(p->longTouches.size(), 1u) << "the timer acted again";
   }

   // A finger held down: the long press never comes before the finger has
   // been down the long-press time (a timer allowed to fire early did so
   // about every other press).
   for (int press = 0; press < 8; ++press) {
      SCOPED_TRACE(press);
      QElapsedTimer held;
      qint64 heldMs = -1;
      p->onLongTouch = [&] { heldMs = held.elapsed(); };
      stamp += 5000;
      held.start();
      Finger(*w, QEvent::MouseButtonPress, QPoint(300, 250), stamp);
      ASSERT_TRUE(uitest::WaitUntil([&heldMs] { return heldMs >= 0; }));
      EXPECT_GE(heldMs, 450);
      Finger(*w, QEvent::MouseButtonRelease, QPoint(300, 250), stamp + static_cast<unsigned long>(heldMs));
   }
   p->onLongTouch = nullptr;

   // Across the wrap of the X server's 32-bit clock: 100 ms is a tap.
   Finger(*w, QEvent::MouseButtonPress, QPoint(200, 200), 0xffffffc0ul);
   Finger(*w, QEvent::MouseButtonRelease, QPoint(200, 200), 0x24ul);
   EXPECT_EQ(p->taps.size(), 2u);
}

// The program's own page switch under a finger and under a key held down,
// on the input road: the finger's touch ends there, so its release taps
// nothing on the new page and no long press comes of it; the key is
// withdrawn. The next tap acts on the new page.
TEST_F(MainPanelTest, APageSwitchEndsTheFingerAndWithdrawsTheKeyDownOnIt)
{
   core::InputRoad road(nullptr, {});
   road.Install();
   std::vector<int> withdrawn;
   road.SetWithdraw([&withdrawn](int key) { withdrawn.push_back(key); });
   common::FakeMonotonicClock clock;
   const StampsOnTheTestClock stamps(clock);
   auto w = MakeWindow({Role::Classic, Role::Chart});
   Show(*w);
   ProbePanel* gauges = Active(*w);
   const QPoint at(300, 250);
   const auto finger = [&w, &clock, at](QEvent::Type type) {
      qt_handleMouseEvent(w->windowHandle(), at, w->mapToGlobal(at),
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                          Qt::NoModifier, static_cast<int>(clock.Now()));
   };
   clock.Advance(1000);
   finger(QEvent::MouseButtonPress);
   QCoreApplication::postEvent(qApp, core::input_stamp::MakeKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                                                                clock.Now(), core::InputSource::Evdev)
                                        .release());
   QCoreApplication::sendPostedEvents();
   ASSERT_TRUE(w->GetLongPressTimer().isActive());

   clock.Advance(50);
   w->MovePanel(1);
   ProbePanel* chart = Active(*w);
   ASSERT_NE(chart, gauges);
   EXPECT_FALSE(w->GetLongPressTimer().isActive()) << "the long press would come on the new page";
   EXPECT_EQ(withdrawn, std::vector<int>{Qt::Key_Return});
   clock.Advance(50);
   finger(QEvent::MouseButtonRelease);
   EXPECT_TRUE(chart->taps.empty());
   EXPECT_TRUE(chart->longTouches.empty());
   EXPECT_TRUE(gauges->taps.empty());

   clock.Advance(1000);
   finger(QEvent::MouseButtonPress);
   clock.Advance(40);
   finger(QEvent::MouseButtonRelease);
   EXPECT_EQ(chart->taps, std::vector<QPoint>{at});
}

// What the key handler asks of the product: the user key's command, and
// the classic page as the start page.
class KeyCommands final : public core::AbstractKeyCommands
{
public:
   void DisconnectAutopilot() override {}
   void SetBugLevel() override {}
   std::uint8_t UserCommand(int buttonId) override
   {
      return buttonId == static_cast<int>(vazu::ButtonId::User) ? static_cast<std::uint8_t>(user) : 0;
   }
   int StartRole() override { return static_cast<int>(Role::Classic); }

   vazu::Command user = vazu::Command::NotUsed;
};

// The commands that show a page by its role rather than by the pager's step
// (the user key's Settings and HomeScreen from the unit and from the grip,
// the application menu's "Options", the way back from a service page, which
// the route editor takes too), under a finger and a key held down: the
// touch ends there and the page it began on is told so, its release taps
// nothing and no long press comes of it; the key is withdrawn, so its
// release is no OK on the new page.
TEST_F(MainPanelTest, APageShownByItsRoleEndsTheFingerAndWithdrawsTheKeyDownOnIt)
{
   KeyCommands commands;
   auto w = MakeWindow({Role::Classic, Role::Chart, Role::Options});
   panel::MainPanelKeys keys(*w);
   core::KeyHandlerV3A20 handler(core::KeyTarget{&keys, &commands});
   // The keys of the board and the grip reach the handler stamped as made.
   core::InputRoad road(nullptr, [&handler](QObject*, QKeyEvent& key, core::InputSource) {
      return handler.HandleKeyEventAt(key.key(), key.type() == QEvent::KeyPress, key.modifiers() == Qt::ShiftModifier,
                                      static_cast<std::uint32_t>(key.timestamp()));
   });
   road.Install();
   std::vector<int> withdrawn;
   road.SetWithdraw([&](int key) {
      handler.Withdraw(key);
      withdrawn.push_back(key);
   });
   common::FakeMonotonicClock clock;
   const StampsOnTheTestClock stamps(clock);
   Show(*w);
   const QPoint at(300, 250);
   const auto finger = [&w, &clock, at](QEvent::Type type) {
      qt_handleMouseEvent(w->windowHandle(), at, w->mapToGlobal(at),
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                          Qt::NoModifier, static_cast<int>(clock.Now()));
   };
   const auto key = [&clock](QEvent::Type type, int code, core::InputSource source) {
      const Qt::KeyboardModifiers marker = source == core::InputSource::Grip ? Qt::ShiftModifier : Qt::NoModifier;
      QCoreApplication::postEvent(qApp, core::input_stamp::MakeKey(type, code, marker, clock.Now(), source).release());
      QCoreApplication::sendPostedEvents();
   };
   const auto userKey = [&](vazu::Command command, core::InputSource source) {
      return [&commands, &key, command, source] {
         commands.user = command;
         key(QEvent::KeyPress, Qt::Key_F2, source);
         key(QEvent::KeyRelease, Qt::Key_F2, source);
      };
   };
   const auto optionsRow = [&w] {
      menu::TreeMenu tree;
      w->FillMenuItems(&tree);
      for (int i = 0; i < tree.topLevelItemCount(); ++i) {
         auto* row = dynamic_cast<menu::MenuItemCallback*>(menu::MenuItemBase::FromItem(tree.topLevelItem(i)));
         if (row != nullptr && row->GetTitle() == QStringLiteral("Options")) {
            row->command();
            return;
         }
      }
      ADD_FAILURE() << "no Options row";
   };
   struct Case
   {
      const char* name;
      std::vector<Role> before; // shown in this order before the finger
      std::function<void()> change;
      Role after;
   };
   const std::vector<Case> cases = {
      {"Settings, the unit's user key", {Role::Classic}, userKey(vazu::Command::Settings, core::InputSource::Evdev),
       Role::Options},
      {"Settings, the grip's user key", {Role::Chart}, userKey(vazu::Command::Settings, core::InputSource::Grip),
       Role::Options},
      {"HomeScreen, the unit's user key", {Role::Chart}, userKey(vazu::Command::HomeScreen, core::InputSource::Evdev),
       Role::Classic},
      {"HomeScreen, the grip's user key", {Role::Chart}, userKey(vazu::Command::HomeScreen, core::InputSource::Grip),
       Role::Classic},
      {"the application menu's Options", {Role::Chart}, optionsRow, Role::Options},
      {"the way back", {Role::Chart, Role::Options}, [&w] { w->ActivatePreviousPanel(); }, Role::Chart},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (Role r : c.before) {
         w->ActivatePanel(r);
      }
      ProbePanel* touched = Active(*w);
      ASSERT_EQ(touched->GetRole(), c.before.back());
      touched->notes.clear();
      withdrawn.clear();
      clock.Advance(1000);
      finger(QEvent::MouseButtonPress);
      key(QEvent::KeyPress, Qt::Key_Return, core::InputSource::Evdev);
      ASSERT_TRUE(w->GetLongPressTimer().isActive());

      clock.Advance(50);
      c.change();
      ProbePanel* shown = Active(*w);
      ASSERT_EQ(shown->GetRole(), c.after);
      EXPECT_FALSE(w->GetLongPressTimer().isActive()) << "the long press would come on the new page";
      EXPECT_EQ(withdrawn, std::vector<int>{Qt::Key_Return});
      EXPECT_EQ(touched->notes, std::vector<unsigned int>{13}) << "the page the touch began on was not told it ended";
      shown->notes.clear();
      clock.Advance(50);
      finger(QEvent::MouseButtonRelease);
      key(QEvent::KeyRelease, Qt::Key_Return, core::InputSource::Evdev);
      EXPECT_TRUE(shown->taps.empty());
      EXPECT_TRUE(shown->longTouches.empty());
      EXPECT_TRUE(touched->taps.empty());
      EXPECT_FALSE(w->GetApplicationMenu().isVisible()) << "the held OK acted on the new page";
   }

   // The next tap acts on the page shown.
   clock.Advance(1000);
   finger(QEvent::MouseButtonPress);
   clock.Advance(40);
   finger(QEvent::MouseButtonRelease);
   EXPECT_EQ(Active(*w)->taps, std::vector<QPoint>{at});
}

// Every key that acts on a long press, held on through the page it shows
// while its source repeats it (X's repeats marked as Qt marks them, or
// unmarked as a busy machine delivers them: a release and a press with one
// stamp, read at once or in two reads, from 660 ms every 40 ms), on the
// program's key step: it acts once,
// long, and nothing more comes of it, not at its repeats and not at its
// release. The user key's Settings and HomeScreen, and the knob's press
// (OK, the options page), of the unit and of the stick grip (whose repeats
// are its "pressed" reports, one every 100 ms while the key is down).
TEST_F(MainPanelTest, AKeyHeldThroughThePageItShowsActsOnceWhateverItsSourceRepeats)
{
   struct Commands final : core::AbstractKeyCommands
   {
      void DisconnectAutopilot() override {}
      void SetBugLevel() override {}
      std::uint8_t UserCommand(int buttonId) override
      {
         asked.push_back(buttonId);
         return static_cast<std::uint8_t>(buttonId == static_cast<int>(vazu::ButtonId::UserLong) ? user
                                                                                                  : vazu::Command::NextPage);
      }
      int StartRole() override { return static_cast<int>(Role::Classic); }

      vazu::Command user = vazu::Command::NotUsed;
      std::vector<int> asked;
   } commands;
   auto w = MakeWindow({Role::Classic, Role::Chart, Role::Options});
   panel::MainPanelKeys keys(*w);
   core::KeyHandlerV3A20 handler(core::KeyTarget{&keys, &commands});
   core::InputRoad road(nullptr, [&handler](QObject* watched, QKeyEvent& key, core::InputSource source) {
      return core::InputRoad::ToKeys(&handler, watched, key, source);
   });
   road.Install();
   road.SetWithdraw([&handler](int key) { handler.Withdraw(key); });
   road.SetHeldOn([&handler](int key) { return handler.HoldOn(key); });
   core::FikoKeyHandler grip;
   fiko::config::Action gripLong = fiko::config::Action::NotUsed;
   grip.SetLookup([&gripLong](unsigned int, unsigned int, fiko::config::Function, bool longPress) {
      return longPress ? gripLong : fiko::config::Action::NotUsed;
   });
   grip.SetTarget(core::KeyTarget{&keys, &commands});
   common::FakeMonotonicClock clock;
   const StampsOnTheTestClock stamps(clock);
   Show(*w);
   enum class Repeat
   {
      None,
      Marked,
      Unmarked, // a release and a press with one stamp, read at once
      Split,    // the same, the press read after the release went on
   };
   // A key made at `at`, read by itself unless `queued` (read with what
   // follows).
   const auto key = [&](QEvent::Type type, int code, std::uint32_t at, bool repeat, bool queued = false) {
      clock.Set(at);
      QWindowSystemInterface::handleExtendedKeyEvent(w->windowHandle(), at, type, code, Qt::NoModifier, 0, 0, 0,
                                                     QString(), repeat);
      if (queued) {
         return;
      }
      QWindowSystemInterface::flushWindowSystemEvents();
      for (int i = 0; i < 1000 && (i == 0 || tarvo::GuiWait::Get().IsHoldingInput()); ++i) {
         QCoreApplication::processEvents();
      }
   };
   // The grip's key: "pressed" (1) or "released" (2), as its frame arrives
   // and the tick drains it.
   const auto gripKey = [&](unsigned int state, std::uint32_t at) {
      clock.Set(at);
      grip.PushMessage(4711, static_cast<unsigned int>(fiko::config::Function::Key1) | state << 8, at);
      grip.ProcessMessages(111);
      for (int i = 0; i < 1000 && (i == 0 || tarvo::GuiWait::Get().IsHoldingInput()); ++i) {
         QCoreApplication::processEvents();
      }
   };
   struct Case
   {
      const char* name;
      int key; // 0: the grip's key
      fiko::config::Action gripLong;
      vazu::Command user;
      Role from;
      Role to;
   };
   using fiko::config::Action;
   const std::vector<Case> cases{
      {"Settings, the user key", Qt::Key_F2, Action::NotUsed, vazu::Command::Settings, Role::Classic, Role::Options},
      {"HomeScreen, the user key", Qt::Key_F2, Action::NotUsed, vazu::Command::HomeScreen, Role::Chart, Role::Classic},
      {"the options page, the knob's press", Qt::Key_Return, Action::NotUsed, vazu::Command::NotUsed, Role::Chart,
       Role::Options},
      {"Settings, the grip's user key", 0, Action::LongUser, vazu::Command::Settings, Role::Classic, Role::Options},
      {"HomeScreen, the grip's user key", 0, Action::LongUser, vazu::Command::HomeScreen, Role::Chart, Role::Classic},
      {"the options page, the grip's OK", 0, Action::LongOk, vazu::Command::NotUsed, Role::Chart, Role::Options},
   };
   for (const Case& c : cases) {
      const bool fromGrip = c.key == 0;
      for (const Repeat repeat : {Repeat::None, Repeat::Marked, Repeat::Unmarked, Repeat::Split}) {
         if (fromGrip && repeat != Repeat::None) {
            continue; // the grip repeats its own way
         }
         SCOPED_TRACE(testing::Message() << c.name << ", repeat " << static_cast<int>(repeat));
         w->ActivatePanel(c.from);
         commands.user = c.user;
         commands.asked.clear();
         gripLong = c.gripLong;
         clock.Advance(1000);
         const std::uint32_t t = clock.Now();
         if (fromGrip) {
            for (std::uint32_t at = t; at <= t + 1500; at += 100) {
               gripKey(1, at);
            }
            gripKey(2, t + 1520);
         } else {
            key(QEvent::KeyPress, c.key, t, false);
            for (std::uint32_t at = t + 20; at <= t + 1500; at += 40) {
               if (at >= t + 660 && repeat != Repeat::None) {
                  key(QEvent::KeyRelease, c.key, at, repeat == Repeat::Marked, repeat != Repeat::Split);
                  key(QEvent::KeyPress, c.key, at, repeat == Repeat::Marked);
               }
               clock.Set(at);
               handler.Update(); // the handler's tick
            }
            key(QEvent::KeyRelease, c.key, t + 1520, false);
         }
         clock.Advance(600);
         handler.Update();
         QCoreApplication::processEvents();
         EXPECT_EQ(w->GetPanels().GetCurrentRole(), c.to);
         if (c.key == Qt::Key_F2 || c.gripLong == Action::LongUser) {
            EXPECT_EQ(commands.asked, std::vector<int>{static_cast<int>(vazu::ButtonId::UserLong)});
         }
         EXPECT_FALSE(w->GetApplicationMenu().isVisible()) << "a short OK acted on the page shown";
      }
   }
}

TEST_F(MainPanelTest, ATouchOnTheEditButtonOpensTheEditMenuOnlyInEditMode)
{
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   ProbePanel* p = Active(*w);
   const QPoint corner(Screen.width() - 20, 20);
   QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, corner);
   EXPECT_EQ(p->menuClicks, 0);
   EXPECT_EQ(p->taps.size(), 1u);
   p->SetEditMode(true);
   QTest::mouseClick(w.get(), Qt::LeftButton, Qt::NoModifier, corner);
   EXPECT_EQ(p->menuClicks, 1);
   EXPECT_EQ(p->taps.size(), 1u);
   // Cancel in edit mode leaves it; outside edit mode it is not the panel's.
   EXPECT_TRUE(p->HandleCancel());
   EXPECT_EQ(p->locks, 1);
   EXPECT_FALSE(p->HandleCancel());
   EXPECT_TRUE(w->HandleCancel()); // the window always takes Cancel
}

TEST_F(MainPanelTest, CancelWithNoTakerDismissesTheCoolDownAdvice)
{
   auto w = MakeWindow({Role::Classic});
   Show(*w);
   w->setFocus();
   option::EngineCoolDown cool;
   cool.enable = true;
   cool.exceedTime = 0;
   vazu::engine::EngineShutOff& advice = model->GetEngineShutOff();
   advice.Update(cool.rpmThreshold + 100, 0, cool); // hot
   for (int s = 0; s <= vazu::engine::EngineShutOff::CoolSeconds; ++s)
      advice.Update(0, 0, cool); // idling on the ground
   ASSERT_EQ(advice.GetState(), vazu::engine::EngineShutOff::CoolingDown);
   QTest::keyClick(w.get(), Qt::Key_Escape);
   EXPECT_EQ(advice.GetState(), vazu::engine::EngineShutOff::Idle);
}

TEST_F(MainPanelTest, TheSystemClockIsSetOnceForMoreThanASecond)
{
   EXPECT_FALSE(MainPanel::NeedsClockSet(1.0f));
   EXPECT_FALSE(MainPanel::NeedsClockSet(-1.0f));
   EXPECT_TRUE(MainPanel::NeedsClockSet(1.5f));
   EXPECT_TRUE(MainPanel::NeedsClockSet(-1.5f));

   auto backend = std::make_unique<FakeClock>();
   FakeClock& clock = *backend;
   common::system::ScopedTimeBackend scoped(std::move(backend));
   const common::JulianDay day(common::JulianDay::Unix1970 + static_cast<std::int32_t>(clock.seconds / 86400));
   const float second = static_cast<float>(clock.seconds % 86400);
   auto w = MakeWindow({Role::ComboAhrs});

   // Not set from GNSS yet: nothing, and asked again later.
   w->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 0);
   EXPECT_FALSE(w->IsTimeAdjusted());

   ASSERT_TRUE(model->GetClock().Adjust(day, second + 1.5f, 0.0f));
   w->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 1);
   EXPECT_EQ(clock.seconds, 1800000001); // whole seconds: the fake keeps no fraction
   EXPECT_TRUE(w->IsTimeAdjusted());
   model->GetClock().Adjust(day, second + 30.0f, 0.0f);
   w->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 1); // once per run

   // Close enough: compared, not set, not compared again.
   auto w2 = MakeWindow({Role::ComboAhrs});
   clock.seconds = 1800000000;
   model->GetClock().Adjust(day, second + 0.5f, 0.0f);
   w2->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 1);
   EXPECT_TRUE(w2->IsTimeAdjusted());
}

TEST_F(MainPanelTest, AFailedClockSetIsTriedAgain)
{
   auto backend = std::make_unique<FakeClock>();
   FakeClock& clock = *backend;
   common::system::ScopedTimeBackend scoped(std::move(backend));
   const common::JulianDay day(common::JulianDay::Unix1970 + static_cast<std::int32_t>(clock.seconds / 86400));
   ASSERT_TRUE(model->GetClock().Adjust(day, static_cast<float>(clock.seconds % 86400) + 5.0f, 0.0f));
   auto w = MakeWindow({Role::ComboAhrs});
   clock.fail = true;
   w->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 1);
   EXPECT_FALSE(w->IsTimeAdjusted());
   clock.fail = false;
   w->AdjustSystemTime();
   EXPECT_EQ(clock.sets, 2);
   EXPECT_TRUE(w->IsTimeAdjusted());
}

TEST_F(MainPanelTest, TheTrafficErrorListAcknowledgesTheFlarmErrorsOnlyWhenAccepted)
{
   auto w = MakeWindow({Role::Chart});
   vazu::traffic::ErrorContainer& errors = model->GetTraffic().GetErrors();
   int shown = 0;
   int answer = QDialog::Rejected;
   dialog::Registry::Get().Register(dialog::Id::TrafficError, [&](QWidget*) {
      ++shown;
      auto d = std::make_unique<QDialog>();
      QTimer::singleShot(0, d.get(), [raw = d.get(), &answer] { raw->done(answer); });
      return d;
   });
   // Nothing to list: no dialog.
   w->ShowTrafficErrors();
   EXPECT_EQ(shown, 0);
   vazu::flarm::AE ae;
   ae.Set(3, 0x21, "supply low");
   ASSERT_TRUE(errors.Update(vazu::flarm::fbs::MakeBLOB(ae)));
   w->ShowTrafficErrors(); // cancelled: still listed
   EXPECT_EQ(shown, 1);
   EXPECT_EQ(errors.GetCount(), 1u);
   answer = QDialog::Accepted;
   w->ShowTrafficErrors();
   EXPECT_EQ(shown, 2);
   // Seen: gone until the program restarts.
   EXPECT_EQ(errors.GetCount(), 0u);
   EXPECT_FALSE(errors.Update(vazu::flarm::fbs::MakeBLOB(ae)));
   EXPECT_EQ(errors.GetCount(), 0u);
   dialog::Registry::Get().Clear();
}

// The user keys for the logbook and the checklists open their dialog over
// the main window only, never over another dialog or the message pop-up.
TEST_F(MainPanelTest, TheLogbookAndChecklistKeysOpenNothingOverADialog)
{
   auto w = MakeWindow({Role::Chart});
   panel::MainPanelKeys keys(*w);
   std::vector<dialog::Id> reached;
   for (const dialog::Id id : {dialog::Id::Logbook, dialog::Id::ChecklistSelect}) {
      dialog::Registry::Get().Register(id, [&reached, id](QWidget*) {
         reached.push_back(id);
         auto d = std::make_unique<QDialog>();
         QTimer::singleShot(0, d.get(), &QDialog::reject);
         return d;
      });
   }
   const auto press = [&] {
      keys.ShowLogbook();
      keys.ActivateChecklist();
   };
   Show(*w);
   QApplication::setActiveWindow(w.get());
   // The pilot's next key comes after the window system has given the
   // window the keys back from the dialog the first one opened.
   keys.ShowLogbook();
   ASSERT_TRUE(QTest::qWaitFor([&w] { return w->isActiveWindow(); }));
   keys.ActivateChecklist();
   EXPECT_EQ(reached, (std::vector<dialog::Id>{dialog::Id::Logbook, dialog::Id::ChecklistSelect}));

   reached.clear();
   QDialog other(w.get());
   QTimer::singleShot(0, &other, [&] {
      QApplication::setActiveWindow(&other);
      press();
      other.reject();
   });
   other.exec();
   EXPECT_TRUE(reached.empty());

   QApplication::setActiveWindow(w.get());
   w->GetPopup().show();
   press();
   EXPECT_TRUE(reached.empty());
   w->GetPopup().hide();
   dialog::Registry::Get().Clear();
}

// Without a valid position the marker key makes no marker and says nothing.
TEST_F(MainPanelTest, TheMarkerKeyWithoutAPositionDoesNothing)
{
   auto w = MakeWindow({Role::Chart});
   panel::MainPanelKeys keys(*w);
   ASSERT_FALSE(model->GetCoordinate().second);
   testing::internal::CaptureStderr();
   keys.SetMarker();
   const std::string said = testing::internal::GetCapturedStderr();
   EXPECT_EQ(said, "");
   EXPECT_EQ(model->GetUserWaypoints().GetCount(), 0u);
}

// The pilot and copilot chosen at start are what the next start offers.
TEST_F(MainPanelTest, TheCrewChosenAtStartIsStoredForTheNextStart)
{
   const std::filesystem::path db = std::filesystem::path(logFolder.Path()) / "Tarvo.sqlite";
   model = std::make_unique<tarvo::Model>(111, store, db);
   model->GetCrew().Add({"Ana"});
   model->GetCrew().Add({"Bor"});
   model->GetCrew().SetPilot("Ana");
   model->SaveCrew();
   uitest::ScriptedDialogs dialogs;
   QStringList titles;
   dialogs.listSelect = [&titles](const QString& title, std::span<const menu::ListItem> rows, const QString&,
                                  QWidget*) {
      titles << title;
      // Bor as pilot; then "None" and Ana are offered: Ana.
      return menu::Dialogs::ListResult{QDialog::Accepted, rows[1].data};
   };
   {
      auto w = MakeWindow({Role::Chart});
      w->ShowStartupWindow();
   }
   EXPECT_EQ(titles, (QStringList{"Pilot", "Copilot/passenger"}));
   can::DirectNOD again;
   const tarvo::Model next(111, again, db);
   EXPECT_EQ(next.GetCrew().GetPilot(), "Bor");
   EXPECT_EQ(next.GetCrew().GetCopilot(), "Ana");
}

// Icons as numbers: each is one pixel whose colour is its number.
class NumberedIcons final : public widget::AbstractServices
{
public:
   NumberedIcons() { widget::Services::Install(this); }
   ~NumberedIcons() override { widget::Services::Install(nullptr); }
   QIcon GetIcon(int id) override
   {
      QPixmap pixel(1, 1);
      pixel.fill(QColor(id & 0xFF, id >> 8, 0));
      return QIcon(pixel);
   }
   void ShowKeyboard(QWidget*, int) override {}
   void HideKeyboard() override {}
   QWidget* MainWindow() override { return nullptr; }

   static int Number(const QIcon& icon)
   {
      if (icon.isNull()) {
         return -1;
      }
      const QRgb c = icon.pixmap(QSize(1, 1)).toImage().pixel(0, 0);
      return qRed(c) | (qGreen(c) << 8);
   }
};

struct MenuRow
{
   QString title;
   int icon;
   friend bool operator==(const MenuRow&, const MenuRow&) = default;
   friend std::ostream& operator<<(std::ostream& os, const MenuRow& r)
   {
      return os << r.title.toStdString() << " (" << r.icon << ")";
   }
};

// A radio or transponder on a port of this display that answers or not.
struct AnsweringRadio final : vazu::radio::Radio
{
   AnsweringRadio() : Radio(nullptr) {}
   bool IsAlive() const override { return alive; }
   void SetStandby(const vazu::radio::Frequency&) override {}
   void Swap() override {}
   bool alive = true;
};
struct AnsweringTransponder final : vazu::transponder::ITransponder
{
   AnsweringTransponder() : ITransponder(nullptr) {}
   bool IsAlive() const override { return alive; }
   void SetStandby(std::uint16_t) override {}
   void Swap() override {}
   bool alive = true;
};

// An external navigator that sends a route of its own while it lives.
struct ExternalNavigator
{
   explicit ExternalNavigator(tarvo::Model& m) : model(m)
   {
      navigator.routes[0].Update(vazu::navigation::Route(route));
      model.SetExternalNMEAReceiver(&navigator);
   }
   ~ExternalNavigator() { model.SetExternalNMEAReceiver(nullptr); }
   ExternalNavigator(const ExternalNavigator&) = delete;
   ExternalNavigator& operator=(const ExternalNavigator&) = delete;

   tarvo::Model& model;
   testmodel::FakeNavigator navigator;
   const vazu::navigation::Route route{"EXT: A-B",
                                       {vazu::navigation::Waypoint("A", {0.25f, 0.8f, 0.0f}),
                                        vazu::navigation::Waypoint("B", {0.26f, 0.8f, 0.0f})}};
};

// The application menu's rows in their order, and the navigation
// sub-menu's, with titles and icons; a device that stops answering loses
// its row.
TEST_F(MainPanelTest, TheApplicationMenuHoldsItsRowsInTheirOrder)
{
   const NumberedIcons icons;
   uitest::ScriptedDialogs dialogs;
   std::vector<MenuRow> commands;
   dialogs.subMenu = [&commands](const QString&, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& rows,
                                 QWidget*) {
      commands.clear();
      for (const auto& r : rows) {
         commands.push_back({r->GetTitle(), NumberedIcons::Number(r->GetIcon())});
      }
      return int(QDialog::Rejected);
   };
   // The radio and transponder fronts come with a sender.
   model = std::make_unique<tarvo::Model>(111, store);
   model->SetSender(std::make_unique<devicerig::RecordingSender>());
   model->Initialize(nullptr);
   AnsweringRadio radio;
   AnsweringTransponder transponder;
   model->GetRadio()->SetRadio(&radio);
   model->GetTransponder()->SetTransponder(&transponder);
   const ExternalNavigator navigator(*model);
   auto w = MakeWindow({Role::Chart});
   const auto fill = [&w] {
      menu::TreeMenu tree;
      w->FillMenuItems(&tree);
      std::vector<MenuRow> rows;
      for (int i = 0; i < tree.topLevelItemCount(); ++i) {
         const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(tree.topLevelItem(i));
         rows.push_back({row->GetTitle(), NumberedIcons::Number(row->GetIcon())});
         if (auto* navigation = dynamic_cast<menu::MenuItemSubmenu*>(menu::MenuItemBase::FromItem(tree.topLevelItem(i)))) {
            navigation->Edit(0);
         }
      }
      return rows;
   };
   EXPECT_EQ(fill(), (std::vector<MenuRow>{{"Baro correction", 123},
                                           {"Radio", 124},
                                           {"Squawk", 125},
                                           {"Navigation", 84},
                                           {"Checklist", 140},
                                           {"Options", 122}}));
   EXPECT_EQ(commands, (std::vector<MenuRow>{{"Direct to / waypoint ...", 85},
                                             {"Route ...", 86},
                                             {"Import external route", 71},
                                             {"Set marker", 104}}));
   radio.alive = false;
   transponder.alive = false;
   EXPECT_EQ(fill(), (std::vector<MenuRow>{{"Baro correction", 123}, {"Navigation", 84}, {"Checklist", 140},
                                           {"Options", 122}}));
   model->GetRadio()->SetRadio(nullptr);
   model->GetTransponder()->SetTransponder(nullptr);
}

// The external navigator's route, imported: stored at the front of the
// pilot's routes and flown.
TEST_F(MainPanelTest, ImportingTheExternalRouteStoresAndFliesIt)
{
   uitest::ScriptedDialogs dialogs;
   dialogs.subMenu = [](const QString&, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& rows, QWidget*) {
      for (const auto& r : rows) {
         if (r->GetTitle() == "Import external route") {
            r->Edit(0);
         }
      }
      return int(QDialog::Accepted);
   };
   const ExternalNavigator navigator(*model);
   auto w = MakeWindow({Role::Chart});
   panel::MakeNavigationMenuItem(model.get(), w.get())->Edit(0);
   EXPECT_EQ(model->GetNavigation().GetCoreGuard().GetCore().route, navigator.route);
   ASSERT_EQ(model->GetRoutes().GetCount(), 1u);
   EXPECT_EQ(model->GetRoutes().Get(0), navigator.route);
}

TEST_F(MainPanelTest, BaroRowShowsThePilotsPressureUnit)
{
   store.Store(can::Id::BaroCorrection, 0, can::StampedRegister(can::Register::FromFloat(1013.25f), 0));
   model->GetOptionsBase().units.SetKey(parameter::UnitGroup::BaroCorrection, unit::key::inHg);
   auto inHg = panel::MakeBaroCorrectionMenuItem(model.get());
   EXPECT_EQ(inHg->GetTitle(), "Baro correction");
   EXPECT_TRUE(inHg->GetInfoBottom().startsWith("29.92")) << inHg->GetInfoBottom().toStdString();
   EXPECT_EQ(inHg->decimals, 2);
   EXPECT_NEAR(inHg->GetNormalizedStep(), 0.01f, 1e-5f);

   model->GetOptionsBase().units.SetKey(parameter::UnitGroup::BaroCorrection, unit::key::hPa);
   auto hPa = panel::MakeBaroCorrectionMenuItem(model.get());
   EXPECT_TRUE(hPa->GetInfoBottom().startsWith("1013 ")) << hPa->GetInfoBottom().toStdString();
   EXPECT_NEAR(hPa->lower, 850.0f, 0.01f);
   EXPECT_NEAR(hPa->upper, 1080.0f, 0.01f);
}

// No air data (the store holds 0, or a unit's marker): the baro row starts
// from the setting the flight log kept from the last flight, not from the
// standard atmosphere's.
TEST_F(MainPanelTest, TheBaroRowStartsFromTheLoggedSettingWithoutAirData)
{
   // Off the board the log is written only below the data root.
   tarvo::Model::DataFolders folders;
   folders.flightLog = std::filesystem::path(common::GetRoot()) / "baro-flightlog.raw";
   std::ofstream(folders.flightLog, std::ios::binary) << std::string(102400, '\0');
   common::FakeMonotonicClock clock;
   const auto run = [&clock](tarvo::Model& m, const std::function<bool()>& done) {
      for (int i = 0; i < 4000 && !done(); ++i) {
         clock.Advance(50);
         m.Update50ms();
      }
      return done();
   };
   const auto running = [](const tarvo::Model& m) {
      return [&m] { return m.GetLogger2()->GetState() == ::logger2::Logger::State::Running; };
   };
   constexpr float Logged = 1005.0f;
   {
      // The last flight: its setting goes into the log's next page.
      can::DirectNOD nod;
      tarvo::Model last(111, nod);
      last.Initialize(nullptr, folders);
      ASSERT_TRUE(run(last, running(last)));
      nod.Store(can::Id::BaroCorrection, 0, can::StampedRegister(can::Register::FromFloat(Logged), clock.Now()));
      ASSERT_TRUE(run(last, [&last] { return last.GetLogger2()->GetRing().GetWritePos() >= 2; }));
   }
   can::DirectNOD nod;
   tarvo::Model next(111, nod);
   next.Initialize(nullptr, folders);
   ASSERT_TRUE(run(next, running(next)));
   for (const float none : {0.0f, parameter::BelowRange}) {
      SCOPED_TRACE(none);
      nod.Store(can::Id::BaroCorrection, 0, can::StampedRegister(can::Register::FromFloat(none), clock.Now()));
      EXPECT_FLOAT_EQ(panel::MakeBaroCorrectionMenuItem(&next)->value, Logged);
   }
}

TEST_F(MainPanelTest, BrightnessNeverGoesBelowItsFloor)
{
   auto row = panel::MakeBrightnessMenuItem(model.get());
   EXPECT_GE(row->lower, tarvo::Model::BrightnessFloor - 1e-4f);
   row->SetValue(0.0f);
   EXPECT_GE(row->value, tarvo::Model::BrightnessFloor - 1e-4f);
   row->ValueChanged(QVariant(0.0f)); // the dialog's lowest value
   EXPECT_GE(model->GetBrightness(), tarvo::Model::BrightnessFloor);
   model->SetBrightness(0.0f, false);
   EXPECT_FLOAT_EQ(model->GetBrightness(), tarvo::Model::BrightnessFloor);
   model->SetBrightness(0.7f, false);
   EXPECT_FLOAT_EQ(model->GetBrightness(), 0.7f);
}

// Maps installed while the display runs: once the map storage is reported
// formatted, the tiles found missing before are looked for again.
TEST_F(MainPanelTest, AFormattedMapStorageMakesTheModelLookAgainForMissingTiles)
{
   cantest::TestFolder maps("mainpanel-maps");
   qxz::Id::s_ssPath = maps.Path();
   const qxz::Id id(7, 70, 45);
   ASSERT_EQ(model->GetTileCache().GetTile(id), nullptr);
   const std::filesystem::path file = id.GetTileFileName(qxz::TileType::Vector, true);
   std::filesystem::create_directories(file.parent_path());
   qvz::Tile tile;
   qvz::Polyline road(1, 0);
   road.AddLine({{0.1f, 0.2f}, {0.11f, 0.21f}});
   tile.GetPolylines().Add(road);
   ASSERT_TRUE(tile.Save(file.string()));
   auto w = MakeWindow({Role::Engine});
   w->NotifyPanels(6); // another code changes nothing
   EXPECT_EQ(model->GetTileCache().GetTile(id), nullptr);
   w->NotifyPanels(MainPanel::NotifyMapStorageFormatted);
   EXPECT_NE(model->GetTileCache().GetTile(id), nullptr);
}

// The countdown the dialog library installs, as a modal dialog that runs
// out at once (acceptSoon) or waits for its cancel; the seconds asked for
// are kept.
struct CountdownStandIn
{
   explicit CountdownStandIn(bool acceptSoon)
   {
      panel::InstallShutdownCountdown([this, acceptSoon](QWidget* parent, int s) {
         seconds.push_back(s);
         auto d = std::make_unique<QDialog>(parent);
         if (acceptSoon) {
            QTimer::singleShot(0, d.get(), &QDialog::accept);
         }
         return d;
      });
   }
   ~CountdownStandIn() { panel::InstallShutdownCountdown(nullptr); }
   std::vector<int> seconds;
};

// The progress window the dialog library installs, as the main window
// drives it during unit programming: every window made and what it was told.
struct ProgressStandIn
{
   struct Window final : panel::ProgressWindow
   {
      explicit Window(QWidget* parent) : widget(parent, Qt::Window) {}
      QWidget* GetWindow() override { return &widget; }
      void SetProgress(int percent) override { progress.push_back(percent); }
      void SetString(const QString& t) override { text = t; }
      QWidget widget;
      std::vector<int> progress;
      QString text;
   };
   ProgressStandIn()
   {
      panel::InstallProgressWindow([this](const QString& title, const QString&, QWidget* parent) {
         titles.push_back(title);
         auto made = std::make_unique<Window>(parent);
         last = made.get();
         return made;
      });
   }
   ~ProgressStandIn() { panel::InstallProgressWindow(nullptr); }
   std::vector<QString> titles;
   Window* last = nullptr;
};

// Unit programming shows the dialog library's progress window titled
// "Programming"; it hides 2 s after the last report and shows again for the
// next programming.
TEST_F(MainPanelTest, UnitProgrammingShowsTheProgressWindowUntilTheReportsStop)
{
   ProgressStandIn progress;
   auto w = MakeWindow({Role::ComboAhrs});
   w->OnApsProgress("EMS", 40);
   ASSERT_NE(progress.last, nullptr);
   EXPECT_EQ(progress.titles, std::vector<QString>{QStringLiteral("Programming")});
   EXPECT_TRUE(progress.last->widget.isVisible());
   w->OnApsProgress("EMS", 80);
   EXPECT_EQ(progress.last->progress, (std::vector<int>{40, 80}));
   EXPECT_EQ(progress.last->text, QStringLiteral("EMS"));
   ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.last->widget.isVisible(); }, 30000));
   w->OnApsProgress("AHRS", 10);
   EXPECT_TRUE(progress.last->widget.isVisible());
   EXPECT_EQ(progress.titles.size(), 1u);
}

TEST_F(MainPanelTest, ShutdownZeroCancelsTheCountdownWhateverHasTheFocus)
{
   CountdownStandIn countdown(false);
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   w->Shutdown(0); // nothing pending: nothing happens
   EXPECT_EQ(w->GetPendingShutdown(), 0);

   bool wasModal = false;
   // Runs inside the countdown's modal loop.
   QTimer::singleShot(200, [&] {
      wasModal = qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
      // The message pop-up takes the focus, then the supply returns.
      w->GetPopup().show();
      w->GetPopup().setFocus();
      QApplication::processEvents();
      w->Shutdown(0);
   });
   w->Shutdown(30);
   EXPECT_EQ(w->GetPendingShutdown(), 30);
   uitest::WaitUntil([&] { return !countdown.seconds.empty() && w->GetPendingShutdown() == 0; });
   EXPECT_TRUE(wasModal);
   EXPECT_EQ(countdown.seconds, std::vector<int>{30});
   EXPECT_EQ(w->GetPendingShutdown(), 0);
   EXPECT_EQ(poweroffs, 0);
   w->GetPopup().hide();
}

TEST_F(MainPanelTest, ACompletedCountdownPowersOffAndNoCountdownNever)
{
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   {
      CountdownStandIn countdown(true);
      w->Shutdown(1);
      uitest::WaitUntil([&] { return poweroffs != 0; });
      EXPECT_EQ(poweroffs, 1);
      EXPECT_EQ(w->GetPendingShutdown(), 0);
   }
   // Without a countdown the pilot could not cancel: no power-off.
   w->Shutdown(5);
   uitest::WaitUntil([&] { return w->GetPendingShutdown() == 0; });
   EXPECT_EQ(w->GetPendingShutdown(), 0);
   EXPECT_EQ(poweroffs, 1);
}

// The supply lost (or the power key) during a step that names nothing (a
// settings copy, a partition copy: only the end cuts it short): the
// countdown opens at once, over the step, and powers off as ever.
TEST_F(MainPanelTest, TheCountdownAskedDuringAStepThatNamesNothingOpensAtOnce)
{
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   std::atomic<bool> shown{false};
   bool insideTheStep = false;
   panel::InstallShutdownCountdown([&](QWidget* parent, int) {
      insideTheStep = tarvo::GuiWait::Get().IsPolling();
      shown = true;
      auto d = std::make_unique<QDialog>(parent);
      QTimer::singleShot(0, d.get(), &QDialog::accept);
      return d;
   });
   QTimer::singleShot(0, w.get(), [&w] { w->Shutdown(30); });
   // The step runs until the countdown has shown (half a minute at most).
   const bool shownDuringTheStep = common::RunAside(tarvo::GuiWait::Get(), std::chrono::minutes(10), [&shown] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!shown.load() && std::chrono::steady_clock::now() < end) {
         std::this_thread::yield();
      }
      return shown.load();
   });
   uitest::WaitUntil([&] { return poweroffs != 0; });
   panel::InstallShutdownCountdown(nullptr);
   EXPECT_TRUE(shownDuringTheStep && insideTheStep) << "the countdown waited for the step's end";
   EXPECT_EQ(poweroffs, 1);
}

TEST_F(MainPanelTest, FramesDrawTheActivePanelAndTheScreenshotIsAPngOfTheWindow)
{
   model->SetDebugDisplay(true);
   auto w = MakeWindow({Role::ComboAhrs});
   Show(*w);
   for (int i = 0; i < 3000 && w->GetFrameCount() < 5; ++i) { // up to 30 s on a busy machine
      QTest::qWait(10);
   }
   EXPECT_GE(w->GetFrameCount(), 5u);
   EXPECT_GE(Active(*w)->draws, 5);

   const QString file = w->SaveScreenshot();
   ASSERT_FALSE(file.isEmpty());
   EXPECT_TRUE(QRegularExpression(QStringLiteral("/Screen-\\d{8}-\\d{6}\\.png$")).match(file).hasMatch())
      << file.toStdString();
   EXPECT_TRUE(file.startsWith(QString::fromStdString(common::RootedPath("/tmp/sda1"))));
   QFile f(file);
   ASSERT_TRUE(f.open(QIODevice::ReadOnly));
   EXPECT_EQ(f.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
   f.close();
   const QImage image(file);
   EXPECT_EQ(image.size(), Screen);
   QFile::remove(file);

   // Without a writable stick nothing is saved, and the pilot hears why.
   mountWorks = false;
   EXPECT_TRUE(w->SaveScreenshot().isEmpty());
   // The message goes out on the model's tick; the pop-up shows it once the
   // window system has mapped it, which a busy X server may take a while for.
   for (int i = 0; i < 3000 && !w->GetPopup().isVisible(); ++i) {
      model->Update50ms();
      QTest::qWait(10);
   }
   EXPECT_TRUE(w->GetPopup().isVisible());
   w->GetPopup().hide();
}

// The bus carries many values the active page does not show: only a change
// of one it read while drawing asks for the next frame, whether read from
// the store or through a parameter (whose cache may answer the read).
TEST_F(MainPanelTest, OnlyAChangedValueTheFrameShowedAsksForTheNext)
{
   auto w = MakeWindow({Role::ComboAhrs});
   const parameter::Parameter& oil = *model->GetParameters().Find(can::Id::OilTemperature);
   Active(*w)->reads = [this, &oil] {
      store.Get(can::Id::EngineRPM);
      oil.GetValueSystem(0);
      oil.GetValueSystem(0); // the second read is the cache's
   };
   auto put = [this](can::Id id, float v) {
      store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(v), common::GetTime()));
   };
   put(can::Id::EngineRPM, 2400.0f);
   put(can::Id::OilTemperature, 80.0f);
   put(can::Id::Pitch, 0.0f);
   Show(*w);
   const std::uint64_t drawn = w->GetFrameCount();
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() > drawn && !w->IsFrameRequested(); }, 30000));

   put(can::Id::Pitch, 0.2f); // not on the page
   w->Tick();
   EXPECT_FALSE(w->IsFrameRequested());
   put(can::Id::EngineRPM, 2410.0f);
   w->Tick();
   EXPECT_TRUE(w->IsFrameRequested());

   ASSERT_TRUE(QTest::qWaitFor([&] { return !w->IsFrameRequested(); }, 30000));
   put(can::Id::OilTemperature, 81.0f);
   w->Tick();
   EXPECT_TRUE(w->IsFrameRequested());
}

// The bus thread writes the store while a frame draws. A value that changes
// after the frame read it is not drawn yet: the next tick asks for the frame
// that draws it, whether the frame read it from the store or through a
// parameter.
TEST_F(MainPanelTest, AValueChangedWhileTheFrameDrawsAsksForTheNext)
{
   auto w = MakeWindow({Role::ComboAhrs});
   const parameter::Parameter& oil = *model->GetParameters().Find(can::Id::OilTemperature);
   auto put = [this](can::Id id, float v) {
      store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(v), common::GetTime()));
   };
   std::vector<std::pair<float, float>> drawn; // RPM and oil temperature as each frame read them
   bool busWrites = false;
   Active(*w)->reads = [&] {
      drawn.emplace_back(store.Get(can::Id::EngineRPM).value.AsFloat(), oil.GetValueSystem(0));
      if (std::exchange(busWrites, false)) {
         std::thread([&] {
            put(can::Id::EngineRPM, 2410.0f);
            put(can::Id::OilTemperature, 81.0f);
         }).join();
      }
   };
   put(can::Id::EngineRPM, 2400.0f);
   put(can::Id::OilTemperature, 80.0f);
   Show(*w);
   const std::uint64_t first = w->GetFrameCount();
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() > first && !w->IsFrameRequested(); }, 30000));

   // One frame drawn here and now (grabbing the picture draws it), nothing
   // else between it and the tick.
   const std::uint64_t before = w->GetFrameCount();
   busWrites = true;
   w->grabFramebuffer();
   ASSERT_EQ(w->GetFrameCount(), before + 1);
   ASSERT_FALSE(busWrites);
   EXPECT_EQ(drawn.back(), std::make_pair(2400.0f, 80.0f));
   ASSERT_FALSE(w->IsFrameRequested());
   w->Tick();
   EXPECT_TRUE(w->IsFrameRequested());

   // The oil temperature's cache may answer the next frame still: the tick
   // asks again until a frame has drawn both new values (the oil's filtered
   // on its way to 81).
   ASSERT_TRUE(QTest::qWaitFor(
      [&] {
         w->Tick();
         return drawn.back().first == 2410.0f && drawn.back().second > 80.0f;
      },
      30000));
   ASSERT_TRUE(QTest::qWaitFor([&] { return !w->IsFrameRequested(); }, 30000));
   w->Tick();
   EXPECT_FALSE(w->IsFrameRequested());
}

// A value the frame showed with room to move (a bar's fill by less than
// half a pixel) asks for no frame until it has moved beyond that room.
TEST_F(MainPanelTest, AValueShownWithRoomAsksForAFrameOnlyOnceItHasLeftIt)
{
   auto w = MakeWindow({Role::ComboAhrs});
   const can::ValueKey oil = can::MakeValueKey(can::Id::OilTemperature, 0);
   auto put = [this](float v) {
      store.Store(can::Id::OilTemperature, 0, can::StampedRegister(can::Register::FromFloat(v), common::GetTime()));
   };
   Active(*w)->reads = [&] {
      store.Get(can::Id::OilTemperature);
      can::ReadRecord::Tolerate(oil, 1.0f);
   };
   put(80.0f);
   Show(*w);
   const std::uint64_t first = w->GetFrameCount();
   ASSERT_TRUE(QTest::qWaitFor([&] { return w->GetFrameCount() > first && !w->IsFrameRequested(); }, 30000));
   ASSERT_EQ(store.Get(can::Id::OilTemperature).value.AsFloat(), 80.0f);

   put(80.6f);
   w->Tick();
   EXPECT_FALSE(w->IsFrameRequested());
   put(79.1f);
   w->Tick();
   EXPECT_FALSE(w->IsFrameRequested());
   put(81.0f);
   w->Tick();
   EXPECT_TRUE(w->IsFrameRequested());
}

// Frames settled: drawn, and no further one asked for.
void WaitForStill(MainPanel& w)
{
   ASSERT_TRUE(QTest::qWaitFor([&] { return !w.IsFrameRequested(); }, 30000));
}

// Ticks up to the one before the next one-second tick, each tick's frame
// drawn.
template <typename Tick>
void TickToSecond(MainPanel& w, Tick&& tick)
{
   while (w.GetTickCount() % 20 != 0) {
      tick();
      WaitForStill(w);
   }
}

// Values that do not come from the store ask for their frame as the store's
// do: a new traffic target on the tick that files it, the GNSS fix (with
// the INS silent) on the tick that takes it; a fix that stays asks for none.
TEST_F(MainPanelTest, ANewTrafficTargetAndAGnssOnlyPositionAskForAFrameOnTheirTick)
{
   auto w = MakeWindow({Role::ComboAhrs});
   can::TrafficReceiver receiver;
   vazu::traffic::AssignShortId ids;
   trafficfeed::TrafficSource flarm{receiver, 20, ids};
   model->GetTraffic().Initialize(&receiver);
   std::size_t targets = 0;
   map::Coordinate3D drawn;
   Active(*w)->reads = [&] {
      targets = model->GetTraffic().GetModel().GetVisible().size();
      drawn = model->GetCoordinate().first;
   };
   // A fix of bank 0, fresh, and the model's filter settled on it.
   auto putFix = [this](float latitude) {
      const std::uint32_t now = common::GetTime();
      auto put = [&](can::Id id, can::Register r) { store.Store(id, 0, can::StampedRegister(r, now)); };
      put(can::Id::GnssStatus, can::Register::FromU32(3u << 16 | 9u));
      put(can::Id::GnssGroundSpeed, can::Register::FromFloat(0.0f));
      put(can::Id::GnssTrueTrack, can::Register::FromFloat(0.0f));
      put(can::Id::UtcTime, can::Register::FromFloat(36000.0f));
      put(can::Id::UtcDate, can::Register::FromI32(2461000));
      put(can::Id::GnssLongitude, can::Register::FromFloat(0.25f));
      put(can::Id::GnssLatitude, can::Register::FromFloat(latitude));
      put(can::Id::GnssAltitudeMSL, can::Register::FromFloat(0.0f));
   };
   // Each tick with the fix fresh again (the same values).
   float latitude = 0.8f;
   auto tick = [&] {
      putFix(latitude);
      w->Tick();
   };
   putFix(latitude);
   for (int i = 0; i < 300; ++i) {
      model->GetGNSS().Update(store);
   }
   ASSERT_TRUE(model->GetGNSS().GetActive().IsValid());
   Show(*w);
   WaitForStill(*w);
   // Two rounds of ticks, each with its one-second job, settle what the
   // first ticks start.
   for (int round = 0; round < 2; ++round) {
      TickToSecond(*w, tick);
      tick();
      WaitForStill(*w);
   }

   // Nothing moves: the one-second tick, which files the traffic, asks for
   // no frame.
   TickToSecond(*w, tick);
   tick();
   EXPECT_FALSE(w->IsFrameRequested());
   WaitForStill(*w);

   // A target appears: the tick that files it asks for the frame that draws
   // it.
   TickToSecond(*w, tick);
   flarm.Send(trafficfeed::TrafficTarget(0xABC123, 0, 500, 0));
   tick();
   EXPECT_TRUE(w->IsFrameRequested());
   ASSERT_TRUE(QTest::qWaitFor([&] { return targets == 1u; }, 30000));
   WaitForStill(*w);

   // The GNSS position moves (100 m north): the next tick asks.
   latitude = 0.8f + 100.0f / map::EarthRadius;
   tick();
   EXPECT_TRUE(w->IsFrameRequested());
   ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.latitude > 0.8f; }, 30000));
}

// With nothing changing, a frame still comes in every keep-alive slot (no
// tick runs): a value that goes stale is drawn so, with no change of it.
TEST_F(MainPanelTest, WithNothingChangingAFrameComesEachKeepAlivePeriodAndAStaleValueIsDrawnSo)
{
   auto w = MakeWindow({Role::ComboAhrs});
   std::vector<std::uint32_t> frames; // when each frame drew
   // What the X server sent the window before each frame: the test programs
   // that run beside this one share its screen. A window of theirs that goes
   // exposes this one, and their keys, pointer and focus changes can land on
   // it (it has the X focus once active); the window then repaints outside
   // the pacing, as it must for a pilot's input.
   std::vector<int> exposedBefore;
   struct Exposes : QObject
   {
      int count = 0;
      bool eventFilter(QObject* watched, QEvent* event) override
      {
         switch (event->type()) {
         case QEvent::Expose:
         case QEvent::KeyPress:
         case QEvent::KeyRelease:
         case QEvent::MouseButtonPress:
         case QEvent::MouseButtonRelease:
         case QEvent::MouseMove:
         case QEvent::Wheel:
         case QEvent::TouchBegin:
         case QEvent::TouchUpdate:
         case QEvent::TouchEnd:
         case QEvent::FocusIn:
         case QEvent::FocusOut:
         case QEvent::WindowActivate:
         case QEvent::WindowDeactivate: ++count; break;
         default: break;
         }
         return QObject::eventFilter(watched, event);
      }
   } exposes;
   bool freshDrawn = false;
   bool staleDrawn = false; // by the last frame
   Active(*w)->reads = [&] {
      frames.push_back(common::GetTime());
      exposedBefore.push_back(exposes.count);
      const can::StampedRegister oil = store.Get(can::Id::OilTemperature);
      staleDrawn = !common::IsFresh(common::GetTime() - oil.ms);
      freshDrawn = freshDrawn || !staleDrawn;
   };
   Show(*w);
   ASSERT_NE(w->windowHandle(), nullptr);
   w->windowHandle()->installEventFilter(&exposes);
   // The window's activation repaints it outside the frame pacing: let it
   // come before the frames are counted (a loaded machine delays it).
   static_cast<void>(QTest::qWaitForWindowActive(w.get()));
   WaitForStill(*w);
   // The value arrives, and arrives again until a frame has drawn it fresh:
   // on a loaded machine it may age past its freshness before any frame.
   ASSERT_TRUE(QTest::qWaitFor(
      [&] {
         if (!freshDrawn) {
            store.Store(can::Id::OilTemperature, 0,
                        can::StampedRegister(can::Register::FromFloat(80.0f), common::GetTime()));
         }
         return freshDrawn;
      },
      30000));

   // The value ages past its freshness without a change: a frame draws it
   // crossed.
   ASSERT_TRUE(QTest::qWaitFor([&] { return staleDrawn; }, 30000));
   // And frames keep coming, one for each later keep-alive slot at most.
   const std::size_t seen = frames.size();
   ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= seen + 3; }, 30000));
   for (std::size_t i = seen; i < frames.size(); ++i) {
      if (exposedBefore[i] != exposedBefore[i - 1]) {
         continue; // the X server asked for that one, or brought input
      }
      EXPECT_GT(frames[i] / panel::FramePacer::KeepAliveMs, frames[i - 1] / panel::FramePacer::KeepAliveMs)
         << "two frames in one keep-alive slot with nothing changing";
   }
   EXPECT_EQ(w->GetTickCount(), 0u);
   w->windowHandle()->removeEventFilter(&exposes);
}

TEST(GroupVerticalTest, ACentredColumnNarrowsToItsWidestItem)
{
   panel::GroupVertical g(panel::GroupVertical::Align::Centre);
   g.SetGeometry(QRect(100, 0, 200, 300));
   g.AddToCenter(std::make_unique<panel::SimpleGroup>(QStringLiteral("a")));
   g.GetCenter()[0]->SetGeometry(QRect(0, 0, 120, 60));
   EXPECT_TRUE(g.Layout());
   EXPECT_EQ(g.GetGeometry().left(), 140);
   EXPECT_EQ(g.GetGeometry().width(), 120);
}

TEST(GroupVerticalTest, TheCentreBlockSitsInTheMiddleOfWhatIsLeft)
{
   panel::GroupVertical g(panel::GroupVertical::Align::Left);
   g.SetGeometry(QRect(0, 0, 100, 300));
   for (int h : {30, 40}) {
      auto item = std::make_unique<panel::SimpleGroup>(QStringLiteral("front"));
      item->SetGeometry(QRect(0, 0, 100, h));
      g.AddToFront(std::move(item));
   }
   auto centre = std::make_unique<panel::SimpleGroup>(QStringLiteral("centre"));
   centre->SetGeometry(QRect(0, 0, 100, 60));
   g.AddToCenter(std::move(centre));
   EXPECT_TRUE(g.Layout());
   EXPECT_EQ(g.GetFront()[0]->GetGeometry().top(), 0);
   EXPECT_EQ(g.GetFront()[1]->GetGeometry().top(), 30);
   EXPECT_EQ(g.GetCenter()[0]->GetGeometry().top(), 120);
   EXPECT_EQ(g.GetCenter()[0]->GetGeometry().bottom(), 179);
   // Children: the front items first, then the centre.
   ASSERT_EQ(g.GetChildren().size(), 3u);
   EXPECT_EQ(g.GetChildren()[2].get(), g.GetCenter()[0]);

   // Too tall for the band left: not moved.
   g.GetCenter()[0]->SetGeometry(QRect(0, 5, 100, 250));
   EXPECT_FALSE(g.Layout());
   EXPECT_EQ(g.GetCenter()[0]->GetGeometry().top(), 5);
}

// The main window's column of pop-up items, frame by frame: a front item
// hidden lets those after it glide up by its height over the animation and
// stays where it was itself; the centre block centres again in what is left;
// shown again, it pushes them back down.
TEST(GroupVerticalTest, TheDynamicColumnClosesUpOverAHiddenFrontItem)
{
   common::FakeMonotonicClock clock;
   panel::GroupVerticalDynamic g(panel::GroupVertical::Align::Right);
   g.SetGeometry(QRect(0, 0, 100, 300));
   for (const QSize size : {QSize(80, 30), QSize(60, 40), QSize(70, 20)}) {
      auto item = std::make_unique<panel::SimpleGroup>(QStringLiteral("front"));
      item->SetGeometry(QRect(QPoint(), size));
      g.AddToFront(std::move(item));
   }
   auto centre = std::make_unique<panel::SimpleGroup>(QStringLiteral("centre"));
   centre->SetGeometry(QRect(0, 0, 50, 150));
   g.AddToCenter(std::move(centre));
   const std::vector<panel::AbstractItem*>& front = g.GetFront();
   panel::AbstractItem& block = *g.GetCenter()[0];
   // A frame as the group draws one: its visible children step their
   // animations, then it lays them out again.
   const auto frame = [&] {
      for (const auto& child : g.GetChildren()) {
         if (child->IsVisible()) {
            child->Draw(nullptr);
         }
      }
      return g.LayoutDynamic();
   };
   const auto tops = [&] {
      return std::vector<int>{front[0]->GetGeometry().top(), front[1]->GetGeometry().top(),
                              front[2]->GetGeometry().top(), block.GetGeometry().top()};
   };
   const auto settle = [&] {
      frame();
      clock.Advance(panel::AbstractItem::AnimationMs);
      frame();
   };
   ASSERT_TRUE(g.Layout()); // 80 wide, right-aligned
   settle();
   // 90 high in front, 150 in the centre: 120 is above the middle.
   EXPECT_EQ(tops(), (std::vector<int>{0, 30, 70, 120}));
   EXPECT_EQ(front[1]->GetGeometry().left(), 20);
   EXPECT_EQ(block.GetGeometry().left(), 30);

   front[0]->SetVisible(false);
   EXPECT_TRUE(frame());
   clock.Advance(panel::AbstractItem::AnimationMs / 2);
   frame();
   EXPECT_EQ(front[1]->GetGeometry().top(), 15);
   EXPECT_EQ(front[2]->GetGeometry().top(), 55);
   EXPECT_TRUE(front[1]->IsMoving());
   clock.Advance(panel::AbstractItem::AnimationMs / 2);
   frame();
   // 60 in front leaves room to centre the block on the middle.
   EXPECT_EQ(tops(), (std::vector<int>{0, 0, 40, 75}));
   EXPECT_FALSE(front[1]->IsMoving() || front[2]->IsMoving() || block.IsMoving());
   EXPECT_EQ(front[2]->GetGeometry().left(), 10);

   front[0]->SetVisible(true);
   settle();
   EXPECT_EQ(tops(), (std::vector<int>{0, 30, 70, 120}));

   // Two hidden at once: the second stays at 30, not where the first was.
   front[0]->SetVisible(false);
   front[1]->SetVisible(false);
   settle();
   EXPECT_EQ(tops(), (std::vector<int>{0, 30, 0, 75}));
   EXPECT_FALSE(front[0]->IsMoving() || front[1]->IsMoving()) << "a hidden item was sent somewhere";
}

} // namespace

namespace {

// Shared map layers that record when they are made ready and gone, and
// whether the window's context was current then.
class ProbeChartGlobal final : public panel::AbstractChartGlobal
{
public:
   explicit ProbeChartGlobal(std::vector<std::string>& log) : m_log(log) {}
   ~ProbeChartGlobal() override { m_log.push_back(Current() ? "gone with context" : "gone"); }
   void Initialize(panel::PainterGL* painter) override
   {
      m_log.push_back(painter != nullptr && Current() ? "initialized" : "initialized without context");
   }

private:
   static bool Current() { return QOpenGLContext::currentContext() != nullptr; }
   std::vector<std::string>& m_log;
};

TEST_F(MainPanelTest, SharedMapLayersAreInitialisedWithTheContextAndGoWithIt)
{
   std::vector<std::string> log;
   {
      auto w = MakeWindow({Role::Engine});
      w->SetChartGlobal(std::make_unique<ProbeChartGlobal>(log));
      EXPECT_TRUE(log.empty()); // no context yet
      Show(*w);
      EXPECT_EQ(log, (std::vector<std::string>{"initialized"}));
      EXPECT_NE(w->GetChartGlobal(), nullptr);
      // Set once the context exists: the old ones go, the new ones are
      // initialised at once.
      w->SetChartGlobal(std::make_unique<ProbeChartGlobal>(log));
      EXPECT_EQ(log, (std::vector<std::string>{"initialized", "gone with context", "initialized"}));
   }
   EXPECT_EQ(log.back(), "gone with context");
}

// Without its font texture (missing, or not a font file) every GL number and
// label would be blank: the pilot is cautioned on the pop-up, which draws
// with the widgets' font; with the font nothing is said.
TEST_F(MainPanelTest, AMissingOrDamagedFontTextureIsAPilotsCaution)
{
   const std::filesystem::path shaders = TARVO_BINARY_DIR "/shaders";
   const cantest::TestFolder folder("mainpanel-font");
   struct Case
   {
      const char* name;
      const char* font; // what Orvelant.ftx holds; null for no file
      bool caution;
   };
   for (const Case& c : {Case{"missing", nullptr, true}, Case{"damaged", "not a font", true},
                         Case{"whole", "", false}}) {
      SCOPED_TRACE(c.name);
      const std::filesystem::path dir = std::filesystem::path(folder.Path()) / c.name;
      std::filesystem::create_directories(dir);
      for (const auto& entry : std::filesystem::directory_iterator(shaders)) {
         if (entry.path().filename() != "Orvelant.ftx") {
            std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
         }
      }
      if (c.font != nullptr && *c.font == '\0') {
         std::filesystem::create_symlink(shaders / "Orvelant.ftx", dir / "Orvelant.ftx");
      } else if (c.font != nullptr) {
         std::ofstream(dir / "Orvelant.ftx") << c.font;
      }
      // A model of its own, as at a start: nothing told before is suppressed.
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      opengl::ShaderProgramCommon::SetPath(QString::fromStdString(dir.string() + "/"));
      auto w = MakeWindow({Role::Engine});
      Show(*w);
      opengl::ShaderProgramCommon::SetPath(QString::fromStdString(shaders.string() + "/"));
      // Shown in its turn, then acknowledged.
      int cautions = 0;
      for (w->GetPopup().ShowIfAny(); !w->GetPopup().GetShown().IsEmpty(); w->GetPopup().ShowIfAny()) {
         const vazu::message::Message& shown = w->GetPopup().GetShown();
         if (shown.GetText() == MainPanel::FontMissingCaution) {
            ++cautions;
            EXPECT_EQ(shown.GetCategory(), vazu::message::Category::Caution);
            EXPECT_TRUE(w->GetPopup().isVisible());
         }
         w->GetPopup().HandleOk();
      }
      EXPECT_EQ(cautions, c.caution ? 1 : 0);
   }
}

} // namespace

namespace {

// A route-plan page that keeps the route it is handed.
class ProbeRouteEditor final : public ProbePanel, public panel::AbstractRouteEditor
{
public:
   using ProbePanel::ProbePanel;
   void SetRoute(const vazu::navigation::Route& route) override { routes.push_back(route); }
   std::vector<vazu::navigation::Route> routes;
};

vazu::navigation::Route MainPanelTrip()
{
   return vazu::navigation::Route("Trip", {vazu::navigation::Waypoint("A", {0.25f, 0.8f, 300}),
                                           vazu::navigation::Waypoint("B", {0.26f, 0.81f, 900})});
}

} // namespace

TEST_F(MainPanelTest, TheRouteEditorOpensWithACopyOfTheRouteAndAFlownRouteIsAnnounced)
{
   auto w = MakeWindow({Role::Chart});
   // No route-plan page (a display without touch): nothing opens.
   EXPECT_EQ(w->ActivateRouteEditPanel(MainPanelTrip()), nullptr);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::Chart);

   auto editor = std::make_unique<ProbeRouteEditor>(Role::RoutePlan, Screen);
   ProbeRouteEditor* page = editor.get();
   w->AppendPanel(std::move(editor));
   EXPECT_EQ(w->ActivateRouteEditPanel(MainPanelTrip()), page);
   EXPECT_EQ(w->GetPanels().GetCurrentRole(), Role::RoutePlan);
   ASSERT_EQ(page->routes.size(), 1u);
   EXPECT_EQ(page->routes[0], MainPanelTrip());
   EXPECT_EQ(w->ActivatePreviousPanel()->GetRole(), Role::Chart);

   std::vector<std::string> lines;
   tarvo::ConsolePopup popup([&lines](const std::string& line) { lines.push_back(line); });
   model->SetPopup(&popup);
   w->SetRoute(MainPanelTrip());
   model->Update50ms();
   const vazu::navigation::Core core = model->GetNavigation().GetCoreGuard().GetCore();
   EXPECT_EQ(core.route, MainPanelTrip());
   EXPECT_EQ(core.lMode, vazu::navigation::LMode::Navigation);
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_NE(lines[0].find("Route Trip was activated."), std::string::npos) << lines[0];

   // Deactivating flies nothing and says nothing.
   popup.Hide(tarvo::ConsolePopup::Event::Confirm);
   w->DeactivateRoute();
   model->Update50ms();
   EXPECT_TRUE(model->GetNavigation().GetCoreGuard().GetCore().route.waypoints.empty());
   EXPECT_EQ(lines.size(), 1u);

   // A route made on the chart has no name: it is announced by its title,
   // its first and last points, as the route list shows it.
   w->SetRoute(vazu::navigation::Route("", {vazu::navigation::Waypoint("ZZ0016", {0.25f, 0.8f, 300}),
                                            vazu::navigation::Waypoint("ZZ0020", {0.255f, 0.805f, 600}),
                                            vazu::navigation::Waypoint("ZZ0023", {0.26f, 0.81f, 900})}));
   model->Update50ms();
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_NE(lines[1].find("Route ZZ0016-ZZ0023 was activated."), std::string::npos) << lines[1];
   model->SetPopup(nullptr);
}

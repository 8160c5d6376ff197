// The power key through the program's whole road: Cancel held past the
// long-press time opens the 5 s countdown, and the key stays one press
// until it is really released, whatever repeats its source adds: X's
// repeats as Qt marks them, or as a busy machine delivers them unmarked (a
// release and a press with one stamp), or none. The countdown then stands
// its time and powers off, unless OK, Cancel or the knob is pressed anew.

#include "app/GuiWait.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/input/KeyFocus.h"
#include "app/input/KeyHandler.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogShutDown.h"
#include "dialogs/base/MenuDialogs.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"
#include "panel/ShutdownCountdown.h"
#include "panel/tests/support/WindowApp.h"
#include "services/update/ModelData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace powerkeytest {

// Counts the power-offs.
class Application final : public panel::AbstractApplication
{
public:
   void Poweroff() override { ++poweroffs; }
   bool IsFirmwareUpdateAvailable() override { return false; }
   void UpdateFirmware() override {}

   int poweroffs = 0;
};

enum class Source
{
   WindowSystem, // X's keys, read by the key handler as the unit's
   Board,        // the unit's own keys from its evdev readers
};

enum class Repeat
{
   None,
   Marked,   // as Qt marks X's repeats
   Unmarked, // a release and a press with one stamp, unmarked
};

enum class Then
{
   Stands, // the countdown runs out and powers off
   Ok,
   Cancel,
   Knob,
};

class PowerKey : public ::testing::Test
{
protected:
   static constexpr QSize Screen{1024, 600};

   static void SetUpTestSuite() { paneltest::StartWindowApp("power-key"); }

   void SetUp() override
   {
      if (QApplication::instance() == nullptr) {
         GTEST_SKIP() << "no X server";
      }
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      panel::MainPanel::Environment env;
      env.model = model.get();
      env.displayUnit = &unit;
      env.board = &board;
      env.application = &application;
      window = std::make_unique<panel::MainPanel>(Screen, env);
      window->SetTicking(false);
      keys = std::make_unique<panel::MainPanelKeys>(*window);
      handler = std::make_unique<core::KeyHandlerV3A20>(core::KeyTarget{keys.get(), nullptr});
      focus = std::make_unique<core::KeyFocus>([this] { return window.get(); });
      road = std::make_unique<core::InputRoad>(
         focus.get(), [this](QObject* watched, QKeyEvent& key, core::InputSource source) {
            return core::InputRoad::ToKeys(handler.get(), watched, key, source);
         });
      road->SetWithdraw([this](int key) { handler->Withdraw(key); });
      road->Install();
      core::input_stamp::SetWindowSystemClockReader([this] { return std::optional<std::uint32_t>(clock.Now()); });
      dialog::InstallMenuDialogs();
      window->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
   }

   void TearDown() override
   {
      road.reset();
      focus.reset();
      core::input_stamp::SetWindowSystemClockReader({});
      panel::InstallShutdownCountdown(nullptr);
   }

   // A key of the source, made at `at` (the clock on there first), as it
   // reaches the application.
   void Key(Source source, QEvent::Type type, int key, std::uint32_t at, bool repeat = false)
   {
      if (static_cast<std::int32_t>(at - clock.Now()) > 0) {
         clock.Set(at);
      }
      if (source == Source::Board) {
         QCoreApplication::postEvent(
            qApp, core::input_stamp::MakeKey(type, key, Qt::NoModifier, at, core::InputSource::Evdev).release());
         return;
      }
      // To the window with the keys, as X sends them.
      QWidget* modal = QApplication::activeModalWidget();
      QWindow* to = modal != nullptr ? modal->windowHandle() : window->windowHandle();
      QWindowSystemInterface::handleExtendedKeyEvent(to, at, type, key, Qt::NoModifier, 0, 0, 0, QString(), repeat);
   }

   // Until every key given is through the road, held ones included.
   static void Settle()
   {
      QWindowSystemInterface::flushWindowSystemEvents();
      for (int i = 0; i < 1000 && (i == 0 || tarvo::GuiWait::Get().IsHoldingInput()); ++i) {
         QCoreApplication::processEvents();
      }
      QCoreApplication::processEvents();
   }

   static dialog::DialogShutDown* Countdown()
   {
      auto* countdown = dynamic_cast<dialog::DialogShutDown*>(QApplication::activeModalWidget());
      return countdown != nullptr && countdown->isVisible() ? countdown : nullptr;
   }

   common::FakeMonotonicClock clock;
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   Application application;
   std::unique_ptr<panel::MainPanel> window;
   std::unique_ptr<panel::MainPanelKeys> keys;
   std::unique_ptr<core::KeyHandlerV3A20> handler;
   std::unique_ptr<core::KeyFocus> focus;
   std::unique_ptr<core::InputRoad> road;
};

// Cancel held 1.5 s: long at 500 ms, X's repeats from 660 ms every 40 ms
// (its default delay and rate), released at 1.5 s. The countdown stands
// through the repeats and the release, then runs out and powers off, or
// goes with OK, Cancel or a knob step made after.
TEST_F(PowerKey, HeldCancelIsOnePressAndTheCountdownStandsUntilAKeyIsPressedAnew)
{
   struct Case
   {
      Source source;
      Repeat repeat;
      Then then;
   };
   const std::vector<Case> cases{
      {Source::WindowSystem, Repeat::Unmarked, Then::Stands}, {Source::WindowSystem, Repeat::Marked, Then::Stands},
      {Source::WindowSystem, Repeat::None, Then::Stands},     {Source::Board, Repeat::None, Then::Stands},
      {Source::WindowSystem, Repeat::Unmarked, Then::Ok},     {Source::WindowSystem, Repeat::Unmarked, Then::Cancel},
      {Source::WindowSystem, Repeat::Unmarked, Then::Knob},   {Source::WindowSystem, Repeat::Marked, Then::Cancel},
      {Source::Board, Repeat::None, Then::Cancel},            {Source::Board, Repeat::None, Then::Knob},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(c.source) << ", repeat "
                                      << static_cast<int>(c.repeat) << ", then " << static_cast<int>(c.then));
      const int poweroffs = application.poweroffs;
      clock.Advance(1000);
      const std::uint32_t t = clock.Now();
      Key(c.source, QEvent::KeyPress, Qt::Key_Escape, t);
      Settle();
      clock.Set(t + core::KeyHandlerV3A20::LongPressMs + 100);
      handler->Update(); // the tick: long, the countdown asked for
      bool stood = false;
      bool shown = false;
      QTimer::singleShot(0, [&] {
         // Inside the countdown's own loop.
         shown = QTest::qWaitFor([] { return Countdown() != nullptr; }, 20000);
         if (!shown) {
            return;
         }
         dialog::DialogShutDown* countdown = Countdown();
         std::uint32_t at = t + 660;
         for (; c.repeat != Repeat::None && at < t + 1500; at += 40) {
            Key(c.source, QEvent::KeyRelease, Qt::Key_Escape, at, c.repeat == Repeat::Marked);
            Key(c.source, QEvent::KeyPress, Qt::Key_Escape, at, c.repeat == Repeat::Marked);
            Settle();
            handler->Update();
         }
         Key(c.source, QEvent::KeyRelease, Qt::Key_Escape, t + 1500);
         Settle();
         clock.Advance(200);
         handler->Update();
         Settle();
         stood = Countdown() == countdown;
         if (!stood) {
            return;
         }
         const int anew = c.then == Then::Ok ? Qt::Key_Return : c.then == Then::Cancel ? Qt::Key_Escape : Qt::Key_Down;
         if (c.then != Then::Stands) {
            Key(c.source, QEvent::KeyPress, anew, clock.Now() + 100);
            Key(c.source, QEvent::KeyRelease, anew, clock.Now() + 80);
            Settle();
         }
      });
      QElapsedTimer up;
      up.start();
      Settle(); // the countdown's loop runs in here, to its end
      ASSERT_TRUE(shown) << "no countdown";
      EXPECT_TRUE(stood) << "the countdown went while the key was held or at its release";
      if (c.then == Then::Stands) {
         EXPECT_EQ(application.poweroffs, poweroffs + 1);
         EXPECT_GE(up.elapsed(), 4000);
      } else {
         EXPECT_EQ(application.poweroffs, poweroffs) << "a key pressed anew did not cancel it";
      }
      EXPECT_EQ(Countdown(), nullptr);
      EXPECT_EQ(window->GetPendingShutdown(), 0);
   }
}

} // namespace powerkeytest

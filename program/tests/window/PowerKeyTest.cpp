// The power key through the program's whole road: Cancel held past the
// long-press time opens the 5 s countdown, and the key stays one press
// until it is really released, whatever repeats its source adds: X's
// repeats as Qt marks them, or as a busy machine delivers them unmarked (a
// release and a press with one stamp, in one read or in two), or none. The
// countdown then stands its time and powers off, unless OK, Cancel or the
// knob is pressed anew. A caution standing waits under the countdown, which
// has the keys and is seen, and shows again once the pilot's next key has
// cancelled the countdown.

#include "app/GuiWait.h"
#include "app/TarvoModel.h"
#include "app/WaitNotice.h"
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
#include "panel/AbstractPanel.h"
#include "panel/MainPanelKeys.h"
#include "panel/ShutdownCountdown.h"
#include "panel/tests/support/WindowApp.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/SlideMenu.h"
#include "ui/widget/Popup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace powerkeytest {

// Counts the power-offs.
class Application final : public panel::AbstractApplication
{
public:
   void Poweroff() override { ++poweroffs; }
   std::vector<std::string> FirmwareUpdates() override { return {}; }
   std::vector<core::UnitUpdated> UpdateFirmware() override { return {}; }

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
   Unmarked, // a release and a press with one stamp, unmarked, in one read
   Split,    // the same, the press read after the release went on
};

enum class Then
{
   Stands, // the countdown runs out and powers off
   Ok,
   Cancel,
   Knob,
};

// A page of the window, nothing on it.
class Page final : public panel::AbstractPanel
{
public:
   using AbstractPanel::AbstractPanel;
   void PrepareDraw(panel::PainterGL*) override {}
};

// The user commands of the page and user keys; each asked is noted.
class Commands final : public core::AbstractKeyCommands
{
public:
   void DisconnectAutopilot() override {}
   void SetBugLevel() override {}
   std::uint8_t UserCommand(int buttonId) override
   {
      asked.push_back(buttonId);
      const vazu::Command command = buttonId == static_cast<int>(vazu::ButtonId::UserLong)  ? userLong
                                  : buttonId == static_cast<int>(vazu::ButtonId::PagerLong) ? pagerLong
                                                                                            : vazu::Command::Nothing;
      return static_cast<std::uint8_t>(command);
   }
   int StartRole() override { return static_cast<int>(panel::Role::Chart); }

   vazu::Command userLong = vazu::Command::Nothing;
   vazu::Command pagerLong = vazu::Command::Nothing;
   std::vector<int> asked;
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
      // Two instrument pages, so a short page key would show.
      for (const panel::Role role : {panel::Role::Chart, panel::Role::Classic, panel::Role::Options}) {
         window->AppendPanel(std::make_unique<Page>(role, Screen));
      }
      window->ActivatePanel(panel::Role::Chart);
      keys = std::make_unique<panel::MainPanelKeys>(*window);
      handler = std::make_unique<core::KeyHandlerV3A20>(core::KeyTarget{keys.get(), &commands});
      focus = std::make_unique<core::KeyFocus>([this] { return window.get(); });
      road = std::make_unique<core::InputRoad>(
         focus.get(), [this](QObject* watched, QKeyEvent& key, core::InputSource source) {
            return core::InputRoad::ToKeys(handler.get(), watched, key, source);
         });
      road->SetWithdraw([this](int key) { handler->Withdraw(key); });
      road->SetHeldOn([this](int key) { return handler->HoldOn(key); });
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
   // A window system's key goes to `to` where given (a window a modal
   // window has just blocked, before X moved its focus).
   void Key(Source source, QEvent::Type type, int key, std::uint32_t at, bool repeat = false, QWindow* to = nullptr)
   {
      if (static_cast<std::int32_t>(at - clock.Now()) > 0) {
         clock.Set(at);
      }
      if (source == Source::Board) {
         QCoreApplication::postEvent(
            qApp, core::input_stamp::MakeKey(type, key, Qt::NoModifier, at, core::InputSource::Evdev).release());
         return;
      }
      // To the window with the keys, as X sends them: the message pop-up
      // grabs the keyboard while it shows.
      QWidget* popup = QApplication::activePopupWidget();
      QWidget* modal = QApplication::activeModalWidget();
      if (to == nullptr) {
         to = popup != nullptr && popup->isVisible() ? popup->windowHandle()
            : modal != nullptr                       ? modal->windowHandle()
                                                     : window->windowHandle();
      }
      QWindowSystemInterface::handleExtendedKeyEvent(to, at, type, key, Qt::NoModifier, 0, 0, 0, QString(), repeat);
   }

   // The source's repeats of a key held from t to t + holdMs (X's: from its
   // delay, 660 ms by default, every 40 ms), each seen through, the
   // handler's tick after each.
   void Repeats(Source source, Repeat repeat, int key, std::uint32_t t, std::uint32_t holdMs,
                std::uint32_t delayMs = 660)
   {
      for (std::uint32_t at = t + delayMs; repeat != Repeat::None && at < t + holdMs; at += 40) {
         Key(source, QEvent::KeyRelease, key, at, repeat == Repeat::Marked);
         if (repeat == Repeat::Split) {
            Settle();
         }
         Key(source, QEvent::KeyPress, key, at, repeat == Repeat::Marked);
         Settle();
         handler->Update();
      }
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

   // The power-off countdown opened by the board's Cancel held 600 ms and
   // released; `inside` runs in its loop once it shows. False when it did
   // not show.
   bool OpenCountdown(const std::function<void(dialog::DialogShutDown*)>& inside)
   {
      clock.Advance(1000);
      const std::uint32_t at = clock.Now();
      Key(Source::Board, QEvent::KeyPress, Qt::Key_Escape, at);
      Settle();
      clock.Set(at + core::KeyHandlerV3A20::LongPressMs + 100);
      handler->Update();
      bool shown = false;
      QTimer::singleShot(0, [&] {
         shown = QTest::qWaitFor([] { return Countdown() != nullptr; }, 20000);
         if (!shown) {
            return;
         }
         countdownShownAt = clock.Now();
         Key(Source::Board, QEvent::KeyRelease, Qt::Key_Escape, clock.Now() + 100);
         Settle();
         inside(Countdown());
      });
      Settle(); // the countdown's loop runs in here, to its end
      return shown;
   }

   common::FakeMonotonicClock clock;
   std::uint32_t countdownShownAt = 0; // by OpenCountdown
   Commands commands;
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
      std::uint32_t holdMs = 1500;
   };
   constexpr Source X = Source::WindowSystem;
   const std::vector<Case> cases{
      {X, Repeat::Unmarked, Then::Stands},
      {X, Repeat::Marked, Then::Stands},
      {X, Repeat::None, Then::Stands},
      {Source::Board, Repeat::None, Then::Stands},
      {X, Repeat::Split, Then::Stands, 700},
      {X, Repeat::Split, Then::Stands, 1200},
      {X, Repeat::Split, Then::Stands, 2000},
      {X, Repeat::Split, Then::Stands, 4000},
      {X, Repeat::Unmarked, Then::Ok},
      {X, Repeat::Unmarked, Then::Cancel},
      {X, Repeat::Unmarked, Then::Knob},
      {X, Repeat::Marked, Then::Cancel},
      {X, Repeat::Split, Then::Ok},
      {X, Repeat::Split, Then::Cancel},
      {X, Repeat::Split, Then::Knob},
      {Source::Board, Repeat::None, Then::Cancel},
      {Source::Board, Repeat::None, Then::Knob},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(c.source) << ", repeat "
                                      << static_cast<int>(c.repeat) << ", then " << static_cast<int>(c.then)
                                      << ", held " << c.holdMs << " ms");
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
         Repeats(c.source, c.repeat, Qt::Key_Escape, t, c.holdMs);
         Key(c.source, QEvent::KeyRelease, Qt::Key_Escape, t + c.holdMs);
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

// A caution stands when Cancel is held (X repeating it, its pairs in two
// reads): the countdown shows over it, drawn on top, and has the keys; the
// caution waits hidden under it. OK, Cancel or a knob step then cancels the
// countdown, not the caution, which shows again, still standing.
TEST_F(PowerKey, ACautionStandingWaitsUnderTheCountdownWhichTheNextKeyCancels)
{
   widget::Popup& popup = window->GetPopup();
   QTimer tick; // the model's 50 ms call
   QObject::connect(&tick, &QTimer::timeout, &popup, [&popup] { popup.ShowIfAny(); });
   tick.start(50);
   const auto cautionShows = [&popup] {
      return popup.isVisible() && popup.GetShown().GetCategory() == vazu::message::Category::Caution;
   };
   for (const Then then : {Then::Ok, Then::Cancel, Then::Knob}) {
      SCOPED_TRACE(testing::Message() << "then " << static_cast<int>(then));
      model->PostCautionMsg(std::string("Airspace very close: TEST ") + std::to_string(static_cast<int>(then)), 60000,
                            0, vazu::message::Behavior::Popup);
      ASSERT_TRUE(QTest::qWaitFor(cautionShows));
      const unsigned short caution = popup.GetShown().GetId();
      clock.Advance(1000);
      const std::uint32_t t = clock.Now();
      Key(Source::WindowSystem, QEvent::KeyPress, Qt::Key_Escape, t);
      Settle();
      clock.Set(t + core::KeyHandlerV3A20::LongPressMs + 100);
      handler->Update();
      bool shown = false;
      bool onTop = false;
      bool hidden = false;
      QTimer::singleShot(0, [&] {
         shown = QTest::qWaitFor([] { return Countdown() != nullptr; }, 20000);
         if (!shown) {
            return;
         }
         dialog::DialogShutDown* countdown = Countdown();
         Repeats(Source::WindowSystem, Repeat::Split, Qt::Key_Escape, t, 1000);
         Key(Source::WindowSystem, QEvent::KeyRelease, Qt::Key_Escape, t + 1000);
         Settle();
         // What the pilot sees where the countdown is: the countdown itself,
         // with the caution waiting hidden, a few of the model's calls on.
         QTest::qWait(200);
         hidden = !popup.isVisible() && popup.GetShown().GetId() == caution;
         onTop = QTest::qWaitFor([countdown] {
            const QImage seen = countdown->screen()
                                   ->grabWindow(0, countdown->x(), countdown->y(), countdown->width(),
                                                countdown->height())
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
            return seen == countdown->grab().toImage().convertToFormat(QImage::Format_RGB32);
         });
         const int next = then == Then::Ok ? Qt::Key_Return : then == Then::Cancel ? Qt::Key_Escape : Qt::Key_Down;
         Key(Source::WindowSystem, QEvent::KeyPress, next, clock.Now() + 300);
         Key(Source::WindowSystem, QEvent::KeyRelease, next, clock.Now() + 80);
         Settle();
      });
      Settle(); // the countdown's loop runs in here, to its end
      ASSERT_TRUE(shown) << "no countdown";
      EXPECT_TRUE(hidden) << "the caution did not wait under the countdown";
      EXPECT_TRUE(onTop) << "the countdown is not what the pilot sees";
      EXPECT_EQ(application.poweroffs, 0) << "the next key did not cancel the countdown";
      EXPECT_EQ(Countdown(), nullptr);
      EXPECT_TRUE(QTest::qWaitFor([&] { return cautionShows() && popup.GetShown().GetId() == caution; }))
         << "the caution did not show again";
      // Acknowledged by the pilot, it goes.
      Key(Source::WindowSystem, QEvent::KeyPress, Qt::Key_Return, clock.Now() + 300);
      Key(Source::WindowSystem, QEvent::KeyRelease, Qt::Key_Return, clock.Now() + 80);
      Settle();
      EXPECT_TRUE(QTest::qWaitFor([&popup] { return !popup.isVisible() && popup.GetShown().IsEmpty(); }));
   }
}

// A dialog the keys are held through: its OK, Cancel and knob steps are
// counted, and it stays until the test closes it.
class StandIn final : public QDialog, public core::AbstractInput
{
public:
   using QDialog::QDialog;

   bool HandleOk() override
   {
      ++taken;
      return true;
   }
   bool HandleCancel() override
   {
      ++taken;
      return true;
   }
   bool HandleKnob(bool) override
   {
      ++taken;
      return true;
   }

   int taken = 0;
};

// The keys whose long press opens a window, with the logbook and the
// nearest airfields as stand-ins that stay open.
class HeldKey : public PowerKey
{
protected:
   void SetUp() override
   {
      PowerKey::SetUp();
      if (IsSkipped() || HasFatalFailure()) {
         return;
      }
      dialog::Registry::Get().Register(dialog::Id::Logbook, [this](QWidget* parent) {
         auto logbook = std::make_unique<StandIn>(parent);
         Opens(*logbook);
         return logbook;
      });
      dialog::Registry::Get().RegisterOpener<dialog::Id::Waypoint>(
         [this](const dialog::Request<dialog::Id::Waypoint>&, QWidget* parent) {
            StandIn list(parent);
            Opens(list);
            dialog::Result<dialog::Id::Waypoint> result;
            result.code = list.exec();
            return result;
         });
   }

   // A stand-in opens: what is to run inside it runs once it shows.
   void Opens(StandIn& dialog)
   {
      ++opened;
      if (inside) {
         QTimer::singleShot(0, &dialog, std::exchange(inside, {}));
      }
   }

   void TearDown() override
   {
      dialog::Registry::Get().Clear();
      PowerKey::TearDown();
   }

   int opened = 0;
   std::function<void()> inside;
};

// A key held through what its long press opens: OK's options page (from the
// chart, on the options page itself, and behind a dialog, which keeps the
// keys), the user key's logbook and the page key's nearest airfields. X
// repeats it, a busy machine handing over each repeat's release and press
// in one read or in two: the long press acts once, and nothing more comes
// of the key, not at its repeats and not at its release.
TEST_F(HeldKey, ActsOnceThroughTheWindowItsLongPressOpens)
{
   commands.userLong = vazu::Command::Logbook;
   commands.pagerLong = vazu::Command::NearestAirfields;
   enum class Over
   {
      Chart,
      Options,
      Dialog, // a dialog open over the chart (the start-up notice)
   };
   struct Case
   {
      const char* name;
      int key;
      Over over;
      panel::Role role;                    // shown after
      int opened;                          // windows the long press opened
      std::optional<vazu::ButtonId> asked; // the command of its long press
   };
   using panel::Role;
   const std::vector<Case> cases{
      {"OK on the chart", Qt::Key_Return, Over::Chart, Role::Options, 0, {}},
      {"OK on the options page", Qt::Key_Return, Over::Options, Role::Options, 0, {}},
      {"OK over a dialog", Qt::Key_Return, Over::Dialog, Role::Options, 0, {}},
      {"the user key's logbook", Qt::Key_F2, Over::Chart, Role::Chart, 1, vazu::ButtonId::UserLong},
      {"the page key's nearest airfields", Qt::Key_F1, Over::Chart, Role::Chart, 1, vazu::ButtonId::PagerLong},
   };
   for (const Case& c : cases) {
      for (const Repeat repeat : {Repeat::Unmarked, Repeat::Split}) {
         for (const std::uint32_t holdMs : {700u, 1200u, 2000u, 4000u}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", repeat " << static_cast<int>(repeat) << ", held " << holdMs << " ms");
            window->ActivatePanel(c.over == Over::Options ? Role::Options : Role::Chart);
            // Other tests' windows share the X server and take its focus:
            // the keys are asked for, not assumed.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([this] { return window->isActiveWindow(); }));
            commands.asked.clear();
            opened = 0;
            int taken = 0;
            bool dialogStood = true;
            StandIn notice(window.get());
            const auto hold = [&] {
               clock.Advance(1000);
               const std::uint32_t t = clock.Now();
               Key(Source::WindowSystem, QEvent::KeyPress, c.key, t);
               Settle();
               clock.Set(t + core::KeyHandlerV3A20::LongPressMs + 100);
               // The rest of the hold, inside the window the long press
               // opens (if it opens one: in its loop).
               const auto rest = [&, t] {
                  auto* open = dynamic_cast<StandIn*>(QApplication::activeModalWidget());
                  Repeats(Source::WindowSystem, repeat, c.key, t, holdMs);
                  Key(Source::WindowSystem, QEvent::KeyRelease, c.key, t + holdMs);
                  Settle();
                  clock.Advance(600);
                  handler->Update();
                  Settle();
                  if (open != nullptr) {
                     taken += open->taken;
                     dialogStood = dialogStood && open->isVisible();
                     open->reject();
                  }
               };
               if (c.opened > 0) {
                  inside = rest;
               }
               handler->Update(); // the tick: the window the long press opens runs its loop in here
               Settle();
               if (c.opened > 0) {
                  EXPECT_FALSE(inside) << "the long press opened nothing";
                  inside = {};
               } else {
                  rest();
               }
            };
            if (c.over == Over::Dialog) {
               QTimer::singleShot(0, [&] {
                  ASSERT_TRUE(QTest::qWaitFor([&notice] { return notice.isVisible(); }));
                  hold();
               });
               notice.exec();
            } else {
               hold();
            }
            EXPECT_EQ(opened, c.opened);
            EXPECT_EQ(taken, 0) << "a short press reached the window shown";
            EXPECT_TRUE(dialogStood);
            EXPECT_EQ(window->GetPanels().GetCurrentRole(), c.role);
            EXPECT_FALSE(window->GetApplicationMenu().isVisible()) << "a short OK acted on the page shown";
            EXPECT_EQ(commands.asked, c.asked ? std::vector<int>{static_cast<int>(*c.asked)} : std::vector<int>{});
            EXPECT_EQ(application.poweroffs, 0);
         }
      }
   }
}


// OK held on the countdown is its OK, however long: the countdown is
// cancelled, the display stays on and no page opens behind it.
TEST_F(PowerKey, OkHeldOnTheCountdownCancelsIt)
{
   for (const std::uint32_t holdMs : {600u, 800u, 1200u, 2000u}) {
      SCOPED_TRACE(testing::Message() << "OK held " << holdMs << " ms");
      bool cancelled = false;
      ASSERT_TRUE(OpenCountdown([&](dialog::DialogShutDown* countdown) {
         const QPointer<dialog::DialogShutDown> open(countdown);
         const std::uint32_t t = clock.Now() + 100;
         Key(Source::WindowSystem, QEvent::KeyPress, Qt::Key_Return, t);
         Settle();
         for (std::uint32_t at = t + 200; at < t + holdMs; at += 200) {
            clock.Set(at);
            handler->Update();
            Settle();
         }
         Key(Source::WindowSystem, QEvent::KeyRelease, Qt::Key_Return, t + holdMs);
         Settle();
         cancelled = open == nullptr || !open->isVisible();
         if (!cancelled && open != nullptr) {
            open->reject();
         }
      }));
      EXPECT_TRUE(cancelled) << "the countdown stood";
      EXPECT_EQ(application.poweroffs, 0);
      EXPECT_EQ(window->GetPanels().GetCurrentRole(), panel::Role::Chart) << "a page opened behind the countdown";
   }
}

// X sends the keys to the main window until its focus reaches the countdown
// (no window manager hands it on), and Qt drops a key sent to a window a
// modal window blocks. A key made after the countdown showed cancels it all
// the same; one made before it does nothing.
TEST_F(PowerKey, AKeySentToTheBlockedMainWindowAfterTheCountdownShowedCancelsIt)
{
   for (const int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Down}) {
      for (const bool before : {false, true}) {
         SCOPED_TRACE(testing::Message() << "key " << std::hex << key << (before ? ", made before" : ", made after"));
         bool stood = false;
         bool cancelled = false;
         ASSERT_TRUE(OpenCountdown([&](dialog::DialogShutDown* countdown) {
            const QPointer<dialog::DialogShutDown> open(countdown);
            QWindow* main = window->windowHandle();
            const std::uint32_t shownAt = countdownShownAt;
            const std::uint32_t t = before ? shownAt - 100 : clock.Now() + 100;
            Key(Source::WindowSystem, QEvent::KeyPress, key, t, false, main);
            Key(Source::WindowSystem, QEvent::KeyRelease, key, t + 80, false, main);
            Settle();
            stood = open != nullptr && open->isVisible();
            if (stood) {
               Key(Source::WindowSystem, QEvent::KeyPress, Qt::Key_Escape, clock.Now() + 300);
               Key(Source::WindowSystem, QEvent::KeyRelease, Qt::Key_Escape, clock.Now() + 80);
               Settle();
            }
            cancelled = open == nullptr || !open->isVisible();
            if (!cancelled && open != nullptr) {
               open->reject();
            }
         }));
         EXPECT_EQ(stood, before);
         EXPECT_TRUE(cancelled);
         EXPECT_EQ(application.poweroffs, 0);
      }
   }
}


// The key handler with the program's judge (long presses judged in the
// wait's order); the countdown asked for is counted, and opens nothing.
class AsTheProgram : public PowerKey
{
protected:
   void SetUp() override
   {
      PowerKey::SetUp();
      if (IsSkipped() || HasFatalFailure()) {
         return;
      }
      handler->SetJudge([](std::uint32_t at, std::function<void()> judgement) {
         tarvo::GuiWait::Get().At(at, std::move(judgement));
      });
      panel::InstallShutdownCountdown([this](QWidget*, int) -> std::unique_ptr<QDialog> {
         ++countdowns;
         return nullptr;
      });
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return window->isActiveWindow(); }));
   }

   int countdowns = 0;
};

// A key held with X repeating it from a delay shorter than the long-press
// time (a desktop's 250 ms), every repeat's release going on before its
// press is read: one long press, nothing short.
TEST_F(AsTheProgram, AKeyHeldPastAShortRepeatDelayIsOneLongPress)
{
   commands.userLong = vazu::Command::Nothing;
   for (const int key : {Qt::Key_Escape, Qt::Key_F2}) {
      for (const Repeat repeat : {Repeat::Split, Repeat::Unmarked}) {
         SCOPED_TRACE(testing::Message() << "key " << std::hex << key << ", repeat " << static_cast<int>(repeat));
         commands.asked.clear();
         countdowns = 0;
         clock.Advance(1000);
         const std::uint32_t t = clock.Now();
         Key(Source::WindowSystem, QEvent::KeyPress, key, t);
         Settle();
         Repeats(Source::WindowSystem, repeat, key, t, 1500, 250);
         Key(Source::WindowSystem, QEvent::KeyRelease, key, t + 1500);
         Settle();
         clock.Advance(200);
         handler->Update();
         Settle();
         if (key == Qt::Key_Escape) {
            EXPECT_EQ(countdowns, 1);
         } else {
            EXPECT_EQ(commands.asked, std::vector<int>{static_cast<int>(vazu::ButtonId::UserLong)});
         }
      }
   }
}

// A source that stamps a batch when it reads it (a stalled X server) gives
// a quick double press, and three or five knob detents, one stamp: every
// press acts, on the dialog that has the keys, also when they come after a
// wait.
TEST_F(AsTheProgram, PressesStampedInOneBatchAllAct)
{
   for (const bool waited : {false, true}) {
      for (const std::pair<int, int>& c : std::vector<std::pair<int, int>>{
              {Qt::Key_Return, 2}, {Qt::Key_Escape, 2}, {Qt::Key_Down, 3}, {Qt::Key_Up, 5}}) {
         const int key = c.first;
         const int presses = c.second;
         SCOPED_TRACE(testing::Message() << "key " << std::hex << key << std::dec << ", " << presses
                                         << " presses, after a wait " << waited);
         StandIn dialog(window.get());
         int taken = -1;
         QTimer::singleShot(0, [&] {
            ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.isVisible(); }));
            clock.Advance(1000);
            const std::uint32_t at = clock.Now();
            const auto batch = [&] {
               for (int i = 0; i < presses; ++i) {
                  Key(Source::WindowSystem, QEvent::KeyPress, key, at);
                  Key(Source::WindowSystem, QEvent::KeyRelease, key, at);
               }
            };
            if (waited) {
               tarvo::GuiWait& wait = tarvo::GuiWait::Get();
               common::WaitFor(wait, "Reading ENGINE UNIT", [&] {
                  batch();
                  for (int i = 0; i < 3; ++i) {
                     wait.Poll();
                  }
                  return true;
               });
            } else {
               batch();
            }
            Settle();
            clock.Advance(200);
            handler->Update();
            Settle();
            taken = dialog.taken;
            dialog.reject();
         });
         dialog.exec();
         EXPECT_EQ(taken, presses);
      }
   }
}

// A read of a unit that lasts, its notice shown a second in: the tick runs
// while the notice has the keys.
class AtTheNotice : public AsTheProgram
{
protected:
   // One turn of a wait: its poll, and the key handler's tick inside it, as
   // the program's timer fires there.
   void Turn()
   {
      QTimer::singleShot(0, window.get(), [this] { handler->Tick(); });
      tarvo::GuiWait::Get().Poll();
   }

   // The read: `before` runs in its first second (given its start),
   // `atNotice` once the notice shows (given when it showed); it then runs
   // on a second. Empty when the pilot left it. Once it is over, what it
   // held is given back and the key handler's tick has seen it.
   std::optional<bool> Read(const std::function<void(std::uint32_t start)>& before,
                            const std::function<void(std::uint32_t shownAt)>& atNotice)
   {
      window->ActivatePanel(panel::Role::Chart);
      window->activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([this] { return window->isActiveWindow(); }));
      commands.asked.clear();
      countdowns = 0;
      tarvo::GuiWait& wait = tarvo::GuiWait::Get();
      const std::optional<bool> read = common::WaitFor(wait, "Reading ENGINE UNIT", [&] {
         clock.Advance(100);
         const std::uint32_t start = clock.Now();
         Turn();
         before(start);
         Turn();
         clock.Set(start + tarvo::WaitNotice::ShowAfterMs);
         Turn();
         EXPECT_TRUE(wait.GetNotice().IsShown());
         atNotice(wait.GetNotice().ShownAt());
         for (int i = 0; i < 10; ++i) {
            clock.Advance(100);
            Turn();
         }
         return true;
      });
      Settle();
      clock.Advance(core::KeyHandlerV3A20::LongPressMs + 100);
      handler->Update();
      Settle();
      return read;
   }
};

// A key pressed in the read's first second, when nothing shows yet, and
// released 0.1 s after its notice showed (0.4 s in all) is one short press
// after the read (a knob step one step), whatever window took its release:
// the notice (which goes with the read), the main window the notice has
// just blocked (X's focus not there yet), or the board's keys. Nothing long
// comes of it.
TEST_F(AtTheNotice, APressStraddlingTheNoticeIsOneShortPress)
{
   enum class To
   {
      Notice,
      BlockedMain,
      Board,
   };
   // The application menu's showings: a short OK on the chart opens it (the
   // X focus settling after the notice may close it again).
   struct Shows final : QObject
   {
      bool eventFilter(QObject*, QEvent* e) override
      {
         count += e->type() == QEvent::Show ? 1 : 0;
         return false;
      }
      int count = 0;
   } menuShows;
   window->GetApplicationMenu().installEventFilter(&menuShows);
   for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_F1, Qt::Key_Down}) {
      for (const To to : {To::Notice, To::BlockedMain, To::Board}) {
         SCOPED_TRACE(testing::Message() << "key " << std::hex << key << ", released to " << static_cast<int>(to));
         window->GetApplicationMenu().hide();
         menuShows.count = 0;
         const Source source = to == To::Board ? Source::Board : Source::WindowSystem;
         const std::optional<bool> read = Read(
            [&](std::uint32_t start) { Key(source, QEvent::KeyPress, key, start + 700); },
            [&](std::uint32_t shownAt) {
               Key(source, QEvent::KeyRelease, key, shownAt + 100, false,
                   to == To::BlockedMain ? window->windowHandle() : nullptr);
               Turn();
            });
         EXPECT_EQ(read, std::optional<bool>(true));
         EXPECT_EQ(countdowns, 0) << "a long Cancel";
         EXPECT_EQ(commands.asked, std::vector<int>{}) << "a long page key";
         EXPECT_EQ(window->GetPanels().GetCurrentRole(), key == Qt::Key_F1 ? panel::Role::Classic : panel::Role::Chart)
            << "not one short page key, or a long OK";
         EXPECT_EQ(menuShows.count, key == Qt::Key_Return ? 1 : 0) << "not one short OK";
      }
   }
}

// Four quick Cancels in the read's first second, the fourth beyond what the
// wait holds of one key and its release lost on its way, then a short
// Cancel at the notice: that Cancel leaves the read, and no countdown is
// asked for.
TEST_F(AtTheNotice, ACancelAfterALostReleaseLeavesTheRead)
{
   for (const Source source : {Source::WindowSystem, Source::Board}) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source));
      const std::optional<bool> read = Read(
         [&](std::uint32_t start) {
            for (std::uint32_t i = 0; i < 4; ++i) {
               Key(source, QEvent::KeyPress, Qt::Key_Escape, start + 100 + i * 150);
               if (i < 3) {
                  Key(source, QEvent::KeyRelease, Qt::Key_Escape, start + 180 + i * 150);
               }
            }
         },
         [&](std::uint32_t shownAt) {
            Key(source, QEvent::KeyPress, Qt::Key_Escape, shownAt + 100);
            Turn();
            Key(source, QEvent::KeyRelease, Qt::Key_Escape, shownAt + 250);
            Turn();
         });
      EXPECT_EQ(read, std::nullopt) << "the read was not left";
      EXPECT_EQ(countdowns, 0);
   }
}

// The power key held through a step that names nothing (a settings or
// partition copy, which holds the keys until its end, minutes away): its
// long press opens the countdown during the step, at the first tick after
// it is long, also when the key came down before the step began, or was let
// go before a late tick saw it; nothing more comes of it after the step. A
// short Cancel waits for the step's end.
TEST_F(AtTheNotice, ThePowerKeyHeldThroughAStepOpensTheCountdownDuringIt)
{
   struct Case
   {
      Source source;
      int downAt; // ms into the step; before it when negative
      std::uint32_t holdMs;
      bool lateTick; // no tick while the key is down
      int countdowns;
   };
   constexpr Source X = Source::WindowSystem;
   constexpr Source Board = Source::Board;
   const std::vector<Case> cases{
      {X, 250, 1500, false, 1},    {Board, 250, 1500, false, 1}, {X, -150, 1500, false, 1},
      {Board, -150, 1500, false, 1}, {X, 250, 800, true, 1},    {Board, 250, 800, true, 1},
      {X, 250, 300, false, 0},     {Board, 250, 300, false, 0},
   };
   constexpr std::uint32_t StepMs = 4000;
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(c.source) << ", down at " << c.downAt
                                      << " ms, held " << c.holdMs << " ms, late tick " << c.lateTick);
      window->ActivatePanel(panel::Role::Chart);
      countdowns = 0;
      clock.Advance(1000);
      const std::uint32_t start = clock.Now();
      const std::uint32_t down = start + static_cast<std::uint32_t>(c.downAt);
      const std::uint32_t up = down + c.holdMs;
      if (c.downAt < 0) {
         Key(c.source, QEvent::KeyPress, Qt::Key_Escape, down);
         Settle(); // on to the key handler before the step
         clock.Set(start);
      }
      std::optional<std::uint32_t> askedAt;
      for (std::uint32_t at = start + 100; at <= start + StepMs; at += 100) {
         for (const auto& [t, type] : {std::pair{down, QEvent::KeyPress}, std::pair{up, QEvent::KeyRelease}}) {
            if (static_cast<std::int32_t>(at - t) >= 0 && static_cast<std::int32_t>(at - 100 - t) < 0
                && (c.downAt >= 0 || type == QEvent::KeyRelease)) {
               Key(c.source, type, Qt::Key_Escape, t);
            }
         }
         clock.Set(at);
         if (c.lateTick && static_cast<std::int32_t>(at - down) >= 0 && static_cast<std::int32_t>(at - up) < 0) {
            continue;
         }
         Turn();
         if (countdowns > 0 && !askedAt) {
            askedAt = at;
         }
      }
      Settle(); // the step is over: what it held is given back
      clock.Advance(core::KeyHandlerV3A20::LongPressMs + 100);
      handler->Update();
      Settle();
      EXPECT_EQ(countdowns, c.countdowns);
      if (c.countdowns > 0) {
         ASSERT_TRUE(askedAt.has_value()) << "the countdown waited for the step's end";
         EXPECT_LE(*askedAt - down, std::max<std::uint32_t>(c.lateTick ? c.holdMs : 0, 500) + 200);
      }
   }
}

// The power key pressed in a read's first second, before its notice shows,
// and held: the read is left for the countdown.
TEST_F(AtTheNotice, ThePowerKeyHeldFromBeforeTheNoticeLeavesTheRead)
{
   for (const Source source : {Source::WindowSystem, Source::Board}) {
      SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source));
      std::uint32_t down = 0;
      const std::optional<bool> read = Read(
         [&](std::uint32_t start) {
            down = start + 300;
            Key(source, QEvent::KeyPress, Qt::Key_Escape, down);
         },
         [](std::uint32_t) {});
      Key(source, QEvent::KeyRelease, Qt::Key_Escape, down + 1500);
      Settle();
      EXPECT_EQ(read, std::nullopt) << "the read ran on";
      EXPECT_EQ(countdowns, 1);
   }
}

// OK held at the notice is its OK, however long: the read is left and no
// page opens behind the notice.
TEST_F(AtTheNotice, OkHeldAtTheNoticeLeavesTheRead)
{
   for (const Source source : {Source::WindowSystem, Source::Board}) {
      for (const std::uint32_t holdMs : {600u, 800u, 1200u, 2000u}) {
         SCOPED_TRACE(testing::Message() << "source " << static_cast<int>(source) << ", held " << holdMs << " ms");
         window->GetApplicationMenu().hide();
         std::optional<std::uint32_t> up; // the hand lets go, whatever the read did meanwhile
         const std::optional<bool> read = Read([](std::uint32_t) {}, [&](std::uint32_t shownAt) {
            const std::uint32_t t = shownAt + 100;
            up = t + holdMs;
            Key(source, QEvent::KeyPress, Qt::Key_Return, t);
            Turn();
            for (std::uint32_t at = t + 200; at < *up; at += 200) {
               clock.Set(at);
               Turn();
            }
            Key(source, QEvent::KeyRelease, Qt::Key_Return, *std::exchange(up, std::nullopt));
            Turn();
         });
         if (up) {
            Key(source, QEvent::KeyRelease, Qt::Key_Return, *up);
            Settle();
         }
         EXPECT_EQ(read, std::nullopt) << "the read was not left";
         EXPECT_EQ(window->GetPanels().GetCurrentRole(), panel::Role::Chart) << "a page opened behind the notice";
         EXPECT_FALSE(window->GetApplicationMenu().isVisible());
         EXPECT_EQ(countdowns, 0);
      }
   }
}

} // namespace powerkeytest

// A press made before a message showed and let go on it, as the pilot makes
// it through the X server, at a landscape and a portrait screen:
// - OK (Return) held when a message pops up and released after, with the
//   unit's key handler on the road (it acts on releases, as on the board):
//   the message is not acknowledged, an alarm is not snoozed, no long press
//   comes of the key, and nothing acts under the message; also when the
//   message was raised during a wait the key straddles;
// - a finger down before a caution showed and lifted on it: nothing is
//   acknowledged;
// - a tap made during a wait (a step waiting for an outside program) with
//   nothing else held acts once the wait is over; how long after its end
//   is printed.
// Each case ends with a fresh press acknowledging the message: the keys and
// taps reach it, so what the held one did not do it was kept from.

#include "program/tests/walk/BoardKeys.h"
#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/input/InputStamp.h"
#include "app/input/KeyHandler.h"
#include "foundation/parallel/WaitSteps.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace walktest;

inline const std::array<QSize, 2> Sizes{{{1024, 600}, {600, 1024}}};
// How long before a message a press the display has not read yet is made.
inline constexpr int PressLeadMs = 50;

// A step on the display's thread that waits for an outside program (a
// shell that runs until the walk lets it end), polling the GUI wait as the
// stick's and the installer's steps do. When it ended, on the monotonic
// clock.
class ProgramWait
{
public:
   ProgramWait() : m_release((m_dir.path() + QStringLiteral("/release")).toStdString())
   {
      QMetaObject::invokeMethod(
         qApp,
         [this] {
            QProcess program;
            program.start(
               QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done").arg(QString::fromStdString(m_release))});
            started = program.waitForStarted();
            waiting = true;
            common::WaitForProcess(program, tarvo::GuiWait::Get(), 60000);
            endedAt = common::GetTime();
            over = true;
         },
         Qt::QueuedConnection);
   }
   ~ProgramWait()
   {
      Let();
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
      while (!over && std::chrono::steady_clock::now() < end) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
   }
   ProgramWait(const ProgramWait&) = delete;
   ProgramWait& operator=(const ProgramWait&) = delete;

   // Lets the program end.
   void Let() const { std::ofstream(m_release).put('\n'); }

   std::atomic<bool> started{false};
   std::atomic<bool> waiting{false};
   std::atomic<bool> over{false};
   std::atomic<std::uint32_t> endedAt{0};

private:
   QTemporaryDir m_dir;
   std::string m_release;
};

// When the message pop-up last showed and hid, on the monotonic clock (0:
// not since the log was made), and how often it hid.
class HideLog final : public QObject
{
public:
   bool eventFilter(QObject*, QEvent* event) override
   {
      if (event->type() == QEvent::Show) {
         shownAt = common::GetTime();
      } else if (event->type() == QEvent::Hide) {
         hiddenAt = common::GetTime();
         ++hides;
      }
      return false;
   }
   std::atomic<std::uint32_t> shownAt{0};
   std::atomic<std::uint32_t> hiddenAt{0};
   std::atomic<int> hides{0};
};

class PressBeforeWindowWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      // Held keys repeat as X repeats them (its default delay and rate): a
      // repeat is no new press made after the message showed.
      W().x->SetAutoRepeat(true);
   }
   void TearDown() override
   {
      if (!IsSkipped()) {
         // A case that failed half way leaves nothing held down.
         W().x->KeyUp(XK_Return);
         W().x->Release();
      }
   }

   // The pop-up's hides logged from now on, until the log goes.
   static std::shared_ptr<HideLog> Watch()
   {
      return Gui([] {
         auto* log = new HideLog;
         Popup().installEventFilter(log);
         return std::shared_ptr<HideLog>(log, [](HideLog* gone) { Gui([gone] { delete gone; }); });
      });
   }

   static int DoubleClickMs()
   {
      return Gui([] { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); });
   }

   static panel::Role Role() { return Window().GetPanels().GetCurrentRole(); }

   // Until the display has handled every input the X server sent it: the
   // wait's hold given back, and one more turn of its thread.
   static void Settled()
   {
      EXPECT_TRUE(WaitFor([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
      Gui([] {});
      Gui([] {});
   }

   // The message still stands as it was posted, nothing under it acted (the
   // page is the one given, when one is; no dialog opened, unless a long
   // press made before the message may have opened one).
   static void ExpectStanding(unsigned short id, const HideLog& log, std::optional<panel::Role> role,
                              bool noDialog = true)
   {
      EXPECT_TRUE(Gui([id] { return PopupUp() && Popup().GetShown().GetId() == id; }))
         << "the message was acknowledged";
      EXPECT_EQ(log.hides.load(), 0) << "the message was hidden";
      if (role) {
         EXPECT_EQ(Gui(Role), *role) << "a long press acted on the main window";
      }
      EXPECT_FALSE(Gui([] { return Menu().isVisible(); })) << "the key acted under the message";
      if (noDialog) {
         EXPECT_EQ(Gui(TopModal), nullptr) << "a dialog opened under the message";
      }
   }
};

// Return held down when a message pops up and released once it shows, with
// the unit's key handler: the key was made before the message, so its
// release acknowledges nothing (a warning with snooze options stays, no
// snooze), and a key held past the long-press time is no long press (the
// options page would open) when the message showed within that time. With a wait: the message is raised while a step
// waits for an outside program, the key pressed before the wait or during
// it, released during it or after it.
TEST_F(PressBeforeWindowWalk, OkHeldWhenAMessageShowsAcknowledgesNothingOnItsRelease)
{
   struct Case
   {
      const char* name;
      bool wait;
      bool pressInWait;
      bool releaseInWait;
      int heldMs; // after the message shows
      Category category;
      bool alarm;
   };
   static constexpr std::array<Case, 4> cases{{
      {"pressed and released, an alarm", false, false, false, 0, Category::Warning, true},
      {"held past a long press, a caution", false, false, false, 700, Category::Caution, false},
      {"pressed before a wait, released in it", true, false, true, 0, Category::Warning, true},
      {"pressed in a wait, released after it, held long", true, true, false, 700, Category::Warning, true},
   }};
   // A key the display read before the message showed is a long press once
   // held for the long-press time with nothing over it: the key handler
   // rightly acts on it. Where the message showed that late after the
   // press (the display's thread held up on a busy machine), by the
   // program's own stamps, the long press is no fault and only that check
   // is left out; the margin covers the few milliseconds between the
   // pop-up's show and the gate's note of it.
   static constexpr std::uint32_t LateShowMs = core::KeyHandlerV3A20::LongPressMs - 20;
   Pilot([] {
      unsigned short id = 400;
      for (const QSize& size : Sizes) {
         UseSize(size);
         std::unique_ptr<BoardKeys> keys;
         Gui([&keys] { keys = std::make_unique<BoardKeys>(W()); });
         for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ": " + c.name);
            Quiet();
            ++id;
            const panel::Role role = Gui(Role);
            const std::shared_ptr<HideLog> log = Watch();
            const int released = W().presses->keyReleases;
            std::uint32_t pressStamp = 0;
            if (!c.pressInWait) {
               const int pressed = W().presses->keyPresses;
               W().x->KeyDown(XK_Return);
               ASSERT_TRUE(Poll([pressed] { return W().presses->keyPresses > pressed; })) << "no press read";
               pressStamp = W().presses->keyPressStamp;
               Gui([] {});
            }
            std::unique_ptr<ProgramWait> wait;
            if (c.wait) {
               wait = std::make_unique<ProgramWait>();
               ASSERT_TRUE(Poll([&wait] { return wait->waiting.load(); }));
               ASSERT_TRUE(wait->started) << "no shell to wait for";
            }
            if (c.pressInWait) {
               // Well before the message: the display cannot tell that it
               // was read, and the stamps are whole milliseconds of two
               // clocks matched within a few (a press and a show a
               // millisecond apart may come out either way).
               W().x->KeyDown(XK_Return);
               std::this_thread::sleep_for(std::chrono::milliseconds(PressLeadMs));
            }
            Post(id, c.category, c.alarm);
            ASSERT_TRUE(Reach(PopupHasKeys, [id] { return StrayBesides(id); })) << "the message did not take the keys";
            const std::uint32_t showedAfter = pressStamp == 0 ? 0 : Gui([pressStamp, &log] {
               return common::MsSince(core::input_stamp::WindowSystemToMonotonic(pressStamp), log->shownAt.load());
            });
            const bool late = showedAfter >= LateShowMs;
            if (c.heldMs > 0) {
               std::this_thread::sleep_for(std::chrono::milliseconds(c.heldMs)); // the pilot's thumb
            }
            if (c.releaseInWait) {
               W().x->KeyUp(XK_Return);
            }
            if (wait) {
               EXPECT_TRUE(Gui([] { return tarvo::GuiWait::Get().IsWaiting(); })) << "the wait ended early";
               wait->Let();
               ASSERT_TRUE(Poll([&wait] { return wait->over.load(); }));
            }
            if (!c.releaseInWait) {
               W().x->KeyUp(XK_Return);
            }
            ASSERT_TRUE(Poll([released] { return W().presses->keyReleases > released; })) << "no release read";
            Settled();
            if (late) {
               std::printf("%dx%d, %s: the message showed %u ms after the press; a long press before it is no "
                           "fault\n",
                           size.width(), size.height(), c.name, static_cast<unsigned>(showedAfter));
            }
            ExpectStanding(id, *log, late ? std::nullopt : std::optional<panel::Role>(role));
            // A fresh OK acknowledges it: the keys reach the message.
            Key(XK_Return);
            EXPECT_TRUE(Reach(PopupGone, [id] { return StrayBesides(id); }))
               << "a fresh OK did not acknowledge the message";
            // Back to the page a long press left, for the next case.
            Gui([role] {
               if (Role() != role) {
                  Window().ActivatePanel(role);
               }
            });
         }
         Gui([&keys] { keys.reset(); });
      }
      Quiet();
   });
}

// A finger down on the main window where a caution then shows, lifted once
// it shows: the press was made before the caution, so its release there
// acknowledges nothing; also when the caution was raised during a wait and
// the finger lifted in it. A fresh tap acknowledges it.
TEST_F(PressBeforeWindowWalk, AFingerDownBeforeACautionShowedAndLiftedOnItAcknowledgesNothing)
{
   Pilot([] {
      unsigned short id = 500;
      for (const QSize& size : Sizes) {
         UseSize(size);
         for (const bool withWait : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height())
                         + (withWait ? ": lifted in a wait" : ": lifted at once"));
            Quiet();
            ++id;
            const panel::Role role = Gui(Role);
            const std::shared_ptr<HideLog> log = Watch();
            const QPoint at = Gui([] { return Window().mapToGlobal(Window().rect().center()); });
            const int pressed = W().presses->presses;
            const int released = W().presses->releases;
            const auto pressedAt = std::chrono::steady_clock::now();
            W().x->Press(at.x(), at.y());
            ASSERT_TRUE(Poll([pressed] { return W().presses->presses > pressed; })) << "no press read";
            Gui([] {});
            std::unique_ptr<ProgramWait> wait;
            if (withWait) {
               wait = std::make_unique<ProgramWait>();
               ASSERT_TRUE(Poll([&wait] { return wait->waiting.load(); }));
            }
            Post(id, Category::Caution);
            ASSERT_TRUE(WaitFor([] { return PopupUp() && Popup().windowHandle()->isExposed(); }));
            // At most this long after the press the caution showed. A finger
            // held on the main window that long with nothing over it is its
            // long press, which rightly acts (a busy machine): then only
            // what the long press may open is not judged.
            const auto showedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - pressedAt);
            const bool late = showedAfter.count() >= panel::MainPanel::LongPressMs - 20;
            ASSERT_TRUE(Gui([at] { return Popup().geometry().contains(at); })) << "the caution is not under the finger";
            W().x->Release();
            if (wait) {
               wait->Let();
               ASSERT_TRUE(Poll([&wait] { return wait->over.load(); }));
            }
            ASSERT_TRUE(Poll([released] { return W().presses->releases > released; })) << "no release read";
            Settled();
            if (late) {
               std::printf("%dx%d: the caution showed up to %lld ms after the press; a long press before it is no "
                           "fault\n",
                           size.width(), size.height(), static_cast<long long>(showedAfter.count()));
            }
            ExpectStanding(id, *log, late ? std::nullopt : std::optional<panel::Role>(role), !late);
            // A fresh tap on it acknowledges it (the pilot's next tap, not
            // the second of a double tap with the press).
            std::this_thread::sleep_until(pressedAt + std::chrono::milliseconds(DoubleClickMs() + 100));
            TapAndWait(at);
            EXPECT_TRUE(WaitFor(PopupGone)) << "a fresh tap did not acknowledge the caution";
         }
      }
      Quiet();
   });
}

// A tap on a caution made while a step waits for an outside program, with
// nothing else made meanwhile: it does not act inside the wait, and acts
// once the wait is over, without another input to bring it in. How long
// after the wait's end it acted is printed (the figure is a benchmark's,
// not asserted here).
TEST_F(PressBeforeWindowWalk, ATapMadeDuringAWaitActsOnceTheWaitIsOver)
{
   Pilot([] {
      unsigned short id = 600;
      for (const QSize& size : Sizes) {
         SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
         UseSize(size);
         ++id;
         Post(id, Category::Caution);
         ASSERT_TRUE(WaitFor([] { return PopupUp() && Popup().windowHandle()->isExposed(); }));
         const QPoint at = Gui([] { return Popup().geometry().center(); });
         // The pointer is there before the wait: the tap is all it holds.
         W().x->Move(at.x(), at.y());
         Gui([] {});
         const std::shared_ptr<HideLog> log = Watch();
         ProgramWait wait;
         ASSERT_TRUE(Poll([&wait] { return wait.waiting.load(); }));
         const int pressed = W().presses->presses;
         W().x->Press(at.x(), at.y());
         W().x->Release();
         // Nothing acts inside the wait.
         Gui([] {});
         EXPECT_TRUE(Gui(PopupUp)) << "the tap acted inside the wait";
         wait.Let();
         ASSERT_TRUE(Poll([&wait] { return wait.over.load(); }));
         // Watched without a call to the display's thread: a call would wake
         // its loop, as nothing of the pilot's does.
         ASSERT_TRUE(Poll([&log] { return log->hides.load() > 0; })) << "the tap made during the wait was lost";
         EXPECT_TRUE(WaitFor(PopupGone));
         EXPECT_GT(W().presses->presses.load(), pressed);
         const auto ms = static_cast<std::int32_t>(log->hiddenAt.load() - wait.endedAt.load());
         std::printf("[ FIGURE   ] a tap made during a wait at %dx%d acted %d ms after the wait's end\n", size.width(),
                     size.height(), ms);
      }
      Quiet();
   });
}

} // namespace

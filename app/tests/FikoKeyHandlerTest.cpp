// Stick-grip keys: long presses once per hold, the wheel, suspension.

#include "app/input/FikoKeyHandler.h"
#include "app/GuiWait.h"
#include "app/input/InputRoad.h"
#include "foundation/tests/support/OwnApplication.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionFiko.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

namespace {

using fiko::config::Action;
using fiko::config::Function;

// One key event reduced to the parts the tests compare. Modifiers are included, so Escape with
// Shift and plain Escape count as different events.
struct Event
{
   QEvent::Type type;
   int key;
   Qt::KeyboardModifiers modifiers;
   bool operator==(const Event&) const = default;
};

// Stands in for the widget the handler sends its keys to. It keeps key events in arrival order and
// leaves the others to QObject.
class EventSink : public QObject
{
public:
   bool event(QEvent* e) override
   {
      if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
         const auto* k = static_cast<QKeyEvent*>(e);
         // The fields are copied out because Qt deletes a posted event once it has been delivered.
         events.push_back({e->type(), k->key(), k->modifiers()});
         return true;
      }
      return QObject::event(e);
   }
   std::vector<Event> events;
};

class FikoKeyHandlerTest : public ::testing::Test
{
protected:
   static constexpr unsigned int Display = 500;
   static constexpr unsigned int Grip = 4711;

   // The second field of an item is the display it belongs to. Items with 0 act on display 500
   // here, while the Key2 item names 999 and so must stay silent. WheelTurn has no long action.
   FikoKeyHandlerTest()
   {
      fiko.SetItems({{Grip, 0, Function::Key1, Action::Cancel, Action::LongCancel, 0},
                     {Grip, 0, Function::WheelTurn, Action::Wheel, Action::NotUsed, 0},
                     {Grip, 999, Function::Key2, Action::Ok, Action::LongOk, 0}});
      handler.SetKeyMap(&fiko);
   }

   // Packs a grip message: the function in the low 8 bits, the state from bit 8, and the step
   // count as 12-bit two's complement from bit 12. A count of -3 becomes 0xFFD and lands in the
   // word as 0xFFD000. State 1 reports a key held down, state 2 its release.
   static unsigned int Word(Function f, unsigned int state, int steps = 0)
   {
      return static_cast<unsigned int>(f) | state << 8 | (static_cast<unsigned int>(steps) & 0xFFFu) << 12;
   }

   // Takes one message the whole way: queue it, process it for display 500, then deliver what was
   // posted to the sink. The swap empties the sink, so each call returns just the events its own
   // message caused.
   std::vector<Event> Run(unsigned int data)
   {
      handler.PushMessage(Grip, data);
      handler.ProcessMessages(Display);
      QCoreApplication::sendPostedEvents(&sink);
      std::vector<Event> out;
      out.swap(sink.events);
      return out;
   }

   // Members are destroyed in reverse order, so the handler goes before the sink and the key map
   // it was given pointers to, and the application outlives them all.
   testsupport::OwnApplication app;
   // The tests move time with Advance, so a hold of 600 ms costs no real waiting.
   common::FakeMonotonicClock clock;
   option::Fiko fiko;
   EventSink sink;
   core::FikoKeyHandler handler{&sink};
};

// A long Cancel sends the F11 pair ahead of the same Shift+Escape pair that a short Cancel sends,
// so F11 is what tells the two apart here.
const Event F11Press{QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier};
const Event F11Release{QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier};
const Event EscPress{QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier};
const Event EscRelease{QEvent::KeyRelease, Qt::Key_Escape, Qt::ShiftModifier};

TEST_F(FikoKeyHandlerTest, AHeldKeyGivesItsLongActionOnceAndNothingAtTheRelease)
{
   EXPECT_TRUE(Run(Word(Function::Key1, 1)).empty()); // 0 ms
   clock.Advance(600);
   // The long action comes from a repeated held message, not from a timer: nothing happens until
   // the grip reports the key again after the time has passed.
   EXPECT_EQ(Run(Word(Function::Key1, 1)), (std::vector<Event>{F11Press, F11Release, EscPress, EscRelease}));
   clock.Advance(100);
   EXPECT_TRUE(Run(Word(Function::Key1, 1)).empty()); // 700 ms: not again
   // Without this rule one long hold would give the long action and then the short one as well.
   EXPECT_TRUE(Run(Word(Function::Key1, 2)).empty()); // release
}

TEST_F(FikoKeyHandlerTest, AShortPressActsAtTheReleaseAndAReleaseAloneActsShort)
{
   EXPECT_TRUE(Run(Word(Function::Key1, 1)).empty());
   clock.Advance(400);
   EXPECT_EQ(Run(Word(Function::Key1, 2)), (std::vector<Event>{EscPress, EscRelease}));
   // No press came before this second release, yet it still acts short, so a lost press message
   // does not lose the key.
   EXPECT_EQ(Run(Word(Function::Key1, 2)), (std::vector<Event>{EscPress, EscRelease}));
   // The next hold starts afresh.
   Run(Word(Function::Key1, 1));
   // The 400 ms hold above stayed short and 501 ms is long. The time counts from the new press;
   // the four events are the F11 pair and the Shift+Escape pair.
   clock.Advance(501);
   EXPECT_EQ(Run(Word(Function::Key1, 1)).size(), 4u);
}

TEST_F(FikoKeyHandlerTest, TheWheelStepsOnceWhateverTheCount)
{
   // Only the direction of the count matters: -3 gives a single Down step, and a count of 0 is
   // taken as Up.
   EXPECT_EQ(Run(Word(Function::WheelTurn, 0, -3)),
             (std::vector<Event>{{QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier},
                                 {QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier}}));
   EXPECT_EQ(Run(Word(Function::WheelTurn, 0, 0)),
             (std::vector<Event>{{QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier},
                                 {QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier}}));
}

TEST_F(FikoKeyHandlerTest, ItemsOfAnotherDisplayAndSuspendedKeysDoNothing)
{
   Run(Word(Function::Key2, 1));
   EXPECT_TRUE(Run(Word(Function::Key2, 2)).empty()); // for display 999 only
   // With the handler suspended, neither the press nor the release produces an event, although
   // this same pair acts short when it is active.
   handler.Suspend(fiko::Suspend::Suspended);
   Run(Word(Function::Key1, 1));
   EXPECT_TRUE(Run(Word(Function::Key1, 2)).empty());
}

TEST_F(FikoKeyHandlerTest, AnotherDisplaysSuspensionLapsesWithoutRepeatsAndOurOwnHolds)
{
   using core::FikoKeyHandler;
   handler.SuspendRemote(fiko::Suspend::Suspended);
   // The limit is inclusive: exactly RemoteHoldMs after the last report the suspension still
   // stands, and one millisecond more ends it. The repeat restarts the period, and the lapse shows
   // in GetSuspend without any further message.
   clock.Advance(FikoKeyHandler::RemoteHoldMs);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Suspended);
   handler.SuspendRemote(fiko::Suspend::Suspended); // the repeat
   clock.Advance(FikoKeyHandler::RemoteHoldMs);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Suspended);
   clock.Advance(1);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Active);
   // Lapsed, the keys act again.
   Run(Word(Function::Key1, 1));
   EXPECT_EQ(Run(Word(Function::Key1, 2)), (std::vector<Event>{EscPress, EscRelease}));

   handler.SuspendRemote(fiko::Suspend::Suspended);
   // A remote resume takes effect at once, with no need to wait for the period to run out.
   handler.SuspendRemote(fiko::Suspend::Active);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Active);
   // This display's own dialog holds until it resumes, whatever the others say.
   handler.Suspend(fiko::Suspend::Suspended);
   // The local and remote suspensions are kept apart, so neither a remote resume nor ten hold
   // periods may lift the local one.
   handler.SuspendRemote(fiko::Suspend::Active);
   clock.Advance(10 * FikoKeyHandler::RemoteHoldMs);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Suspended);
   handler.Suspend(fiko::Suspend::Active);
   EXPECT_EQ(handler.GetSuspend(), fiko::Suspend::Active);
}

} // namespace

namespace {

// What the grip's actions reach, in the order they act.
class TargetLog final : public core::AbstractKeyWindow, public core::AbstractKeyCommands
{
public:
   // The log is shared with GripKeyLog, so keys and commands end up in one sequence and their
   // order can be compared. The overrides with empty bodies or fixed results write nothing to it.
   explicit TargetLog(std::vector<std::string>& log) : m_log(log) {}
   bool PanelButtons(int, bool) override { return false; }
   bool Ok() override { return false; }
   bool Cancel() override { return false; }
   bool Knob(bool) override { return false; }
   void Shutdown(int) override {}
   void MovePanel(int) override {}
   void ActivatePanel(int) override {}
   void ToggleAutopilotMenu() override { m_log.push_back("autopilot menu"); }
   void ShowLogbook() override {}
   void SelectNearestAirfield(int) override {}
   void SelectWaypoint() override {}
   void SelectUserWaypoint() override {}
   bool IsSomeDialogActive() override { return false; }
   void SetMarker() override {}
   void ShowAlarms() override {}
   void ActivateChecklist() override {}
   void SaveScreenshot() override {}
   void NotifyActivePanel(unsigned int) override {}
   core::AbstractInput* FocusedInput() override { return nullptr; }
   void DisconnectAutopilot() override { m_log.push_back("disconnect"); }
   void SetBugLevel() override { m_log.push_back("level"); }
   std::uint8_t UserCommand(int) override { return 0; }
   int StartRole() override { return 0; }

private:
   std::vector<std::string>& m_log;
};

class GripKeyLog : public QObject
{
public:
   explicit GripKeyLog(std::vector<std::string>& log) : m_log(log) {}
   bool event(QEvent* e) override
   {
      if (e->type() == QEvent::KeyPress) {
         m_log.push_back("key " + std::to_string(static_cast<QKeyEvent*>(e)->key()));
         return true;
      }
      // A release counts as handled but is not logged, so one keystroke makes one entry.
      return QObject::event(e) || e->type() == QEvent::KeyRelease;
   }

private:
   std::vector<std::string>& m_log;
};

// While the GUI thread waits (the grip's frames are handled on a tick that
// fires inside the wait), the autopilot's disconnect acts at once; the
// grip's keys and its other autopilot buttons act once the wait is over,
// in the order they were pressed.
TEST(FikoKeysDuringAWait, OnlyTheAutopilotDisconnectActsInsideIt)
{
   const testsupport::OwnApplication app;
   core::InputRoad road(nullptr, {});
   road.Install();
   constexpr unsigned int Display = 500;
   constexpr unsigned int Grip = 4711;
   option::Fiko fiko;
   fiko.SetItems({{Grip, 0, Function::Key1, Action::Cancel, Action::NotUsed, 0},
                  {Grip, 0, Function::Key2, Action::APMenu, Action::NotUsed, 0},
                  {Grip, 0, Function::Key3, Action::APDisable, Action::NotUsed, 0},
                  {Grip, 0, Function::Key4, Action::APLevel, Action::NotUsed, 0}});
   std::vector<std::string> log;
   GripKeyLog keys(log);
   TargetLog target(log);
   core::FikoKeyHandler handler(&keys);
   handler.SetKeyMap(&fiko);
   // The one object is passed twice because it implements both interfaces, the key window and the
   // key commands.
   handler.SetTarget(core::KeyTarget{&target, &target});
   const auto release = [](Function f) { return static_cast<unsigned int>(f) | 2u << 8; }; // acts short

   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   std::vector<std::string> inside;
   bool ticked = false;
   // Queued now but fired by the first Poll below, which puts the handling of the grip's messages
   // inside the wait.
   QTimer::singleShot(0, [&] {
      for (const Function f : {Function::Key1, Function::Key2, Function::Key3, Function::Key4}) {
         handler.PushMessage(Grip, release(f));
      }
      handler.ProcessMessages(Display);
      ticked = true;
   });
   // Real time bounds both loops, so a lost key or action fails the comparisons instead of hanging
   // the test.
   const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
   // The wait: until the tick ran and the key's press and release and the two
   // actions are held.
   while ((!ticked || wait.GetHeldCount() < 4) && std::chrono::steady_clock::now() < limit) {
      wait.Poll();
   }
   // Copied before the second loop lets the held entries through; the later log could not show
   // what acted inside the wait.
   inside = log;
   while (log.size() < 4 && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents();
   }
   EXPECT_EQ(inside, std::vector<std::string>{"disconnect"});
   // Key3 was pushed third yet stands first, since the disconnect did not wait. The other three
   // keep their order of Key1, Key2, Key4.
   EXPECT_EQ(log, (std::vector<std::string>{"disconnect", "key " + std::to_string(Qt::Key_Escape), "autopilot menu",
                                            "level"}));
}

} // namespace

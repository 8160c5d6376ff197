// Keys and long presses of the units with a knob, timed with the fake
// monotonic clock and the handler's 200 ms update.

#include "app/input/KeyHandler.h"
#include "app/GuiWait.h"
#include "app/base/AbstractInput.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/tests/support/PollUntil.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include <cstdlib>

#include <gtest/gtest.h>

#include <Qt>

#include <string>
#include <vector>

namespace {

// The window and the model as the key handlers reach them, each action
// written down.
struct Recorder final : core::AbstractKeyWindow, core::AbstractKeyCommands
{
   std::vector<std::string> actions;
   std::vector<std::uint8_t> commands{11, 3, 5, 0, 0, 2, 13};
   core::AbstractInput* input = nullptr;

   core::KeyTarget Target() { return core::KeyTarget{this, this}; }

   bool PanelButtons(int, bool) override { return false; }
   bool Ok() override
   {
      actions.push_back("window ok");
      return true;
   }
   bool Cancel() override
   {
      actions.push_back("window cancel");
      return true;
   }
   bool Knob(bool f) override
   {
      actions.push_back(f ? "window forward" : "window back");
      return true;
   }
   void Shutdown(int s) override { actions.push_back("shutdown " + std::to_string(s)); }
   void MovePanel(int s) override { actions.push_back("move " + std::to_string(s)); }
   void ActivatePanel(int r) override { actions.push_back("activate " + std::to_string(r)); }
   void ToggleAutopilotMenu() override {}
   void ShowLogbook() override { actions.push_back("logbook"); }
   void SelectNearestAirfield(int) override {}
   void SelectWaypoint() override {}
   void SelectUserWaypoint() override {}
   bool IsSomeDialogActive() override { return false; }
   void SetMarker() override {}
   void ShowAlarms() override {}
   void ActivateChecklist() override { actions.push_back("checklist"); }
   void SaveScreenshot() override {}
   void NotifyActivePanel(unsigned int) override {}
   core::AbstractInput* FocusedInput() override { return input; }

   void DisconnectAutopilot() override {}
   void SetBugLevel() override {}
   std::uint8_t UserCommand(int id) override { return commands.at(static_cast<std::size_t>(id)); }
   int StartRole() override { return 0; }
};

class KeyHandlerTest : public ::testing::Test
{
protected:
   static void MakeApplication()
   {
      if (QCoreApplication::instance() == nullptr) {
         static int argc = 1;
         static char name[] = "key-handler-test";
         static char* argv[] = {name, nullptr};
         ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
         new QApplication(argc, argv);
      }
   }

   // Holds a key for ms, updating every 200 ms as the application does.
   void Hold(int key, std::uint32_t ms)
   {
      handler.HandleKeyEvent(key, true, false);
      for (std::uint32_t t = 0; t + 200 <= ms; t += 200) {
         clock.Advance(200);
         handler.Update();
      }
      clock.Advance(ms % 200);
   }

   common::FakeMonotonicClock clock;
   Recorder rec;
   core::KeyHandlerV3A20 handler{rec.Target()};
};

TEST_F(KeyHandlerTest, CancelHeld600MsStartsTheCountdownBeforeTheRelease)
{
   Hold(Qt::Key_Escape, 600);
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"shutdown 5"}));
   EXPECT_TRUE(handler.HandleKeyEvent(Qt::Key_Escape, false, false));
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"shutdown 5"})); // the release does nothing
}

// A key withdrawn while held (a window showed over what it was pressed
// on, and its release will not come): no long press comes of it, also when
// its long press had acted, and the next press of it is a fresh one.
TEST_F(KeyHandlerTest, AWithdrawnKeyNeverActsLongAndItsNextPressIsFresh)
{
   handler.HandleKeyEvent(Qt::Key_Escape, true, false);
   clock.Advance(200);
   handler.Update();
   handler.Withdraw(Qt::Key_Escape);
   for (int i = 0; i < 3; ++i) {
      clock.Advance(200);
      handler.Update();
   }
   EXPECT_TRUE(rec.actions.empty());

   Hold(Qt::Key_Escape, 600);
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"shutdown 5"}));
   handler.Withdraw(Qt::Key_Escape);
   rec.actions.clear();
   handler.HandleKeyEvent(Qt::Key_Escape, true, false);
   clock.Advance(100);
   handler.HandleKeyEvent(Qt::Key_Escape, false, false);
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"window cancel"}));
}

TEST_F(KeyHandlerTest, UserKeyShortAndLongRunTheirCommandsOnce)
{
   Hold(Qt::Key_F2, 300);
   EXPECT_TRUE(rec.actions.empty());
   EXPECT_TRUE(handler.HandleKeyEvent(Qt::Key_F2, false, false));
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"checklist"})); // "User"

   rec.actions.clear();
   Hold(Qt::Key_F2, 800);
   handler.Update();
   handler.Update();
   EXPECT_TRUE(handler.HandleKeyEvent(Qt::Key_F2, false, false));
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"logbook"})); // "User long", once
}

TEST_F(KeyHandlerTest, ShortKeysActOnTheirRelease)
{
   struct Case
   {
      int key;
      std::vector<std::string> expected;
      bool consumed;
   };
   const Case cases[] = {
      {Qt::Key_Return, {"window ok"}, true}, {Qt::Key_Escape, {"window cancel"}, true},
      {Qt::Key_F1, {"move 1"}, true},        {Qt::Key_Down, {"window forward"}, true},
      {Qt::Key_Up, {"window back"}, true},   {Qt::Key_F6, {}, false},
   };
   for (const Case& c : cases) {
      rec.actions.clear();
      EXPECT_TRUE(handler.HandleKeyEvent(c.key, true, false)) << c.key; // presses are consumed
      EXPECT_TRUE(rec.actions.empty()) << c.key;
      EXPECT_EQ(handler.HandleKeyEvent(c.key, false, false), c.consumed) << c.key;
      EXPECT_EQ(rec.actions, c.expected) << c.key;
   }
}

TEST_F(KeyHandlerTest, TheLongMarkerMakesTheNextReleaseLong)
{
   EXPECT_FALSE(handler.HandleKeyEvent(Qt::Key_F11, true, false));
   EXPECT_TRUE(handler.HandleKeyEvent(Qt::Key_F11, false, false));
   handler.HandleKeyEvent(Qt::Key_Return, true, true);
   handler.HandleKeyEvent(Qt::Key_Return, false, true);
   EXPECT_EQ(rec.actions, (std::vector<std::string>{"activate 1"})); // the options panel
}

TEST_F(KeyHandlerTest, UserCommandsTwelveAndZero)
{
   rec.commands[0] = 12;
   handler.HandleKeyEvent(Qt::Key_F2, true, false);
   EXPECT_TRUE(handler.HandleKeyEvent(Qt::Key_F2, false, false));
   EXPECT_TRUE(handler.HandleUserCommand(vazu::ButtonId::User));
   rec.commands[0] = 0;
   EXPECT_FALSE(handler.HandleUserCommand(vazu::ButtonId::User));
   rec.commands[0] = 17;
   EXPECT_FALSE(handler.HandleUserCommand(vazu::ButtonId::User));
   EXPECT_TRUE(rec.actions.empty());
}

class Input : public core::AbstractInput
{
public:
   explicit Input(bool reversed) : m_reversed(reversed) {}
   bool HandleOk() override { return true; }
   bool HandleCancel() override { return true; }
   bool HandleKnob(bool forward) override
   {
      steps.push_back(forward);
      return true;
   }
   bool IsFikoReversed() const override { return m_reversed; }
   std::vector<bool> steps;

private:
   bool m_reversed;
};

TEST_F(KeyHandlerTest, StickGripKnobStepsAreReversedOnlyWhereTheInputAsks)
{
   for (const bool reversed : {true, false}) {
      Input input(reversed);
      rec.input = &input;
      handler.HandleKeyEvent(Qt::Key_Down, true, true);
      handler.HandleKeyEvent(Qt::Key_Down, false, true); // from the grip
      handler.HandleKeyEvent(Qt::Key_Down, true, false);
      handler.HandleKeyEvent(Qt::Key_Down, false, false); // from the knob
      EXPECT_EQ(input.steps, (std::vector<bool>{!reversed, true})) << reversed;
      rec.input = nullptr;
   }
}

// With a dialog open whose focus widget takes no knob (a plain widget, or
// none), a knob step is the main window's; OK and Cancel stay with the
// dialog and reach nothing behind it.
TEST_F(KeyHandlerTest, AKnobStepWithADialogOpenAndNoInputGoesToTheMainWindow)
{
   MakeApplication();
   QDialog dialog;
   dialog.setModal(true);
   auto* field = new QWidget(&dialog);
   field->setFocusPolicy(Qt::StrongFocus);
   dialog.show();
   ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
   for (const bool focused : {true, false}) {
      if (focused) {
         field->setFocus();
      } else {
         field->clearFocus();
      }
      rec.actions.clear();
      for (const int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape}) {
         handler.HandleKeyEvent(key, true, false);
         EXPECT_TRUE(handler.HandleKeyEvent(key, false, false)) << key;
      }
      EXPECT_EQ(rec.actions, (std::vector<std::string>{"window forward", "window back"})) << focused;
   }
   dialog.hide();
}

// Cancel pressed during a wait and released 350 or 700 ms later by its
// stamps, the release made after the wait's end and the tick finding the
// key held past its long-press time before the release is handed over: a
// short Cancel or the power-off countdown as the stamps say, never both.
TEST_F(KeyHandlerTest, CancelHeldAcrossAWaitsEndIsOneLongOrOneShortCancelByItsStamps)
{
   MakeApplication();
   core::InputRoad road(nullptr, [this](QObject*, QKeyEvent& key, core::InputSource) {
      return handler.HandleKeyEventAt(key.key(), key.type() == QEvent::KeyPress, false,
                                      static_cast<std::uint32_t>(key.timestamp()));
   });
   road.Install();
   handler.SetJudge([](std::uint32_t at, std::function<void()> judgement) {
      tarvo::GuiWait::Get().At(at, std::move(judgement));
   });
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   QObject board; // where the board's reader posts its keys
   const auto post = [&board](QEvent::Type type, std::uint32_t at) {
      QCoreApplication::postEvent(&board, core::input_stamp::MakeKey(type, Qt::Key_Escape, Qt::NoModifier, at,
                                                                     core::InputSource::Evdev)
                                             .release());
   };
   for (const auto& [heldMs, expected] : {std::pair<std::uint32_t, const char*>{350, "window cancel"},
                                          std::pair<std::uint32_t, const char*>{700, "shutdown 5"}}) {
      rec.actions.clear();
      const std::uint32_t pressed = common::GetTime();
      post(QEvent::KeyPress, pressed);
      // The wait in which the press is made.
      ASSERT_TRUE(apptest::PollUntil([&wait] { return wait.GetHeldCount() >= 1; }));
      post(QEvent::KeyRelease, pressed + heldMs);
      clock.Advance(heldMs + 200);
      handler.Update(); // the tick, before the release has been handed over
      for (int i = 0; i < 1000 && (wait.GetHeldCount() > 0 || rec.actions.empty()); ++i) {
         QCoreApplication::processEvents();
      }
      EXPECT_EQ(rec.actions, (std::vector<std::string>{expected})) << heldMs;
   }
}

} // namespace

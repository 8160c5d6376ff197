// A pilot's walk through the display as the X server sees it: the main
// window with its menus, editors and the message pop-up on an Xvfb of the
// walk's own without a window manager, worked with key presses and taps
// sent through XTest, and checked by where the server puts the keyboard
// focus and how it stacks the windows. What the walk expects of a message
// that arrives while something else is open:
// - the pop-up comes on top and takes the knob: OK or cancel acknowledges
//   it, a turn does nothing, a tap acts on it alone;
// - whatever was open under it (the application menu, a dialog, a value
//   editor) stays open with its value untouched, and has the knob again
//   once the message is acknowledged.
// And of a touch beside an open dialog or editor: the dialog keeps the X
// focus, and the next knob key acts on it, at each screen size.

#include "program/tests/walk/PilotWalk.h"

#include <QApplication>
#include <QTest>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace {

using namespace walktest;

// Started without a window manager, the window has the keys at once: the
// first Return opens the application menu.
TEST_F(PilotWalk, TheFirstKeyAfterTheStartReachesTheWindow)
{
   Window().show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
   Pilot([] {
      EXPECT_TRUE(WaitXFocus(&Window())) << "X focus " << XFocus();
      Key(XK_Return);
      EXPECT_TRUE(WaitFor([] { return Menu().isVisible(); })) << "the first Return did nothing";
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
   });
}

// A caution while the application menu is open: the menu stays, the
// caution takes the knob (a turn does nothing, Return acknowledges it), and
// then the menu has the keys again where it was.
TEST_F(PilotWalk, TheMenuStaysOpenUnderACautionAndHasTheKeysAfterIt)
{
   Pilot([] {
      Quiet();
      OpenMenuOnFirstRow();
      Key(XK_Down);
      ASSERT_TRUE(WaitFor([] { return MenuRow() == 1; }));
      Post(101, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      EXPECT_TRUE(WaitStackedAbove(&Popup(), &Window()));
      EXPECT_TRUE(Gui([] { return Menu().isVisible(); })) << "the caution closed the menu";

      Key(XK_Down); // the pop-up has the knob: no turn
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone)) << "Return did not acknowledge the caution";
      EXPECT_TRUE(Gui([] { return Menu().isVisible(); }));
      EXPECT_EQ(Gui(MenuRow), 1);
      Key(XK_Down);
      EXPECT_TRUE(WaitFor([] { return MenuRow() == 2; })) << "the menu lost the keys";
      EXPECT_TRUE(HasXFocus(&Window()));
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
   });
}

// A caution while a value editor is open: the editor keeps its value, the
// caution takes the knob, and after it the editor has the knob again.
TEST_F(PilotWalk, ACautionDuringAnEditKeepsTheEdit)
{
   Pilot([] {
      dialog::DialogSpinBox* editor = nullptr;
      double turned = 0;
      MessageDuringAnEdit(102, Category::Caution, false, editor, turned);
      ASSERT_NE(editor, nullptr);

      Key(XK_Up); // the pop-up has the knob: no turn
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone)) << "Return did not acknowledge the caution";
      ASSERT_EQ(Gui(Editor), editor) << "the editor closed";
      EXPECT_EQ(Gui(EditorValue), turned);
      EXPECT_TRUE(WaitXFocus(editor)) << "the editor has not the keys back";
      TurnEditorUp();
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }))
         << "Escape did not close the editor: " << Shows();
      EXPECT_FALSE(Gui([] { return Menu().isVisible(); })) << "one Escape, one step back";
   });
}

// A standing warning (it does not time out) over an open editor and over a
// dialog opened after it: it stays on top, a tap on it acts on it alone,
// the knob can clear it, and the dialog is seen and worked again after it.
TEST_F(PilotWalk, AStandingWarningOverADialogIsClearedByTheKnobOrATapOnItAlone)
{
   Pilot([] {
      dialog::DialogSpinBox* editor = nullptr;
      double turned = 0;
      MessageDuringAnEdit(103, Category::Warning, true, editor, turned);
      ASSERT_NE(editor, nullptr);

      // A tap on "Dismiss 5 min": the warning goes, the editor stays as it was.
      const QRect at = Gui([] { return Popup().geometry(); });
      W().x->Tap(at.left() + at.width() / 4, at.bottom() - 10);
      ASSERT_TRUE(WaitFor(PopupGone)) << "the tap did not reach the warning";
      ASSERT_EQ(Gui(Editor), editor) << "the tap closed the editor under the warning";
      EXPECT_EQ(Gui(EditorValue), turned);
      EXPECT_TRUE(WaitXFocus(editor));
      Key(XK_Escape);
      ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));

      // A warning shows; an editor opens by itself while it does (as the
      // start-up questions do), modal for the whole application: it opens
      // under the warning, the knob clears the warning, and then the editor
      // has the knob.
      Quiet();
      Post(104, Category::Warning, true);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      Gui([] {
         W().row = panel::MakeBaroCorrectionMenuItem(W().model.get());
         // Without a parent: modal for the whole application.
         QTimer::singleShot(0, [row = W().row.get()] { dialog::DialogSpinBoxQNH(row, 60000, nullptr).exec(); });
      });
      ASSERT_TRUE(WaitFor(EditorUp));
      editor = Gui(Editor);
      const double opened = Gui(EditorValue);
      ASSERT_TRUE(WaitStackedAbove(&Popup(), editor)) << "the warning is under the dialog";
      Key(XK_Up);
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone)) << "the knob cannot clear the warning";
      ASSERT_EQ(Gui(Editor), editor);
      EXPECT_EQ(Gui(EditorValue), opened);
      EXPECT_TRUE(WaitXFocus(editor)) << "the dialog has not the keys after the warning";
      TurnEditorUp();
      Key(XK_Return);
      EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
   });
}

// Return acknowledges a pop-up, the next Return once it has gone opens the
// editor of the menu row it uncovered (one made before it went does
// nothing there). An Up pressed before the editor showed does not act in it
// (it may have been made after, on a quick display); one pressed once it
// shows turns it.
TEST_F(PilotWalk, AnEditorOpenedRightAfterAPopupClosesHasTheKeys)
{
   Pilot([] {
      Quiet();
      OpenMenuOnFirstRow();
      Post(105, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      const double before = Gui([] {
         const auto row = panel::MakeBaroCorrectionMenuItem(W().model.get());
         return static_cast<double>(row->ConvertToUser(row->value));
      });
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone));
      Key(XK_Return);
      Key(XK_Up);
      ASSERT_TRUE(WaitFor(EditorUp)) << "no editor";
      dialog::DialogSpinBox* editor = Gui(Editor);
      const double shown = Gui(EditorValue);
      Key(XK_Up);
      EXPECT_TRUE(WaitFor([shown] { return EditorValue() > shown; })) << "the Up did not reach the editor";
      EXPECT_GT(Gui(EditorValue), before);
      EXPECT_TRUE(WaitXFocus(editor)) << "the editor opened without the keys";
      EXPECT_FALSE(Gui([] { return Menu().isVisible(); }));
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
   });
}

// A touch on the panel beside an open dialog: the X focus stays on the
// dialog, the dialog stays open, and the next knob key and Escape act on
// it, at every screen size.
TEST_F(PilotWalk, ATouchBesideADialogLeavesItTheKnob)
{
   for (const QSize& size : ScreenSizes) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      Pilot([size] {
         UseSize(size);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         OpenSettings();
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         QWidget* settings = Gui(TopModal);
         const QPoint beside = Beside(settings);
         ASSERT_NE(beside, QPoint(-1, -1)) << "the dialog covers the main window";
         TapAndWait(beside);
         EXPECT_TRUE(HasXFocus(settings)) << "the touch took the X focus to " << XFocus();
         ASSERT_EQ(Gui(TopModal), settings) << "the touch closed the dialog";

         const int row = Gui(MenuDialogRow);
         Key(XK_Down);
         EXPECT_TRUE(WaitFor([row] { return MenuDialogRow() != row; })) << "the knob is dead after the touch";
         Key(XK_Escape);
         EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; })) << "Escape is dead after the touch";
      });
   }
   Pilot([] { UseSize(ScreenSizes.front()); });
}

// The same touch beside a value editor opened from the menu: the editor
// keeps its value and the knob, at every screen size.
TEST_F(PilotWalk, ATouchBesideAnEditorLeavesItTheKnob)
{
   for (const QSize& size : ScreenSizes) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      Pilot([size] {
         UseSize(size);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         OpenEditor();
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         dialog::DialogSpinBox* editor = Gui(Editor);
         const double opened = Gui(EditorValue);
         const QPoint beside = Beside(editor);
         ASSERT_NE(beside, QPoint(-1, -1)) << "the editor covers the main window";
         TapAndWait(beside);
         EXPECT_TRUE(HasXFocus(editor)) << "the touch took the X focus to " << XFocus();
         ASSERT_EQ(Gui(Editor), editor) << "the touch closed the editor";
         EXPECT_EQ(Gui(EditorValue), opened);

         TurnEditorUp();
         Key(XK_Escape);
         EXPECT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }))
            << "Escape is dead after the touch";
      });
   }
   Pilot([] { UseSize(ScreenSizes.front()); });
}

// A touch on the panel beside the open application menu: the menu closes,
// as it does whenever its list loses the keys, and the main window keeps
// the X focus and the keys: the next OK opens the menu again and the knob
// moves in it, at every screen size.
TEST_F(PilotWalk, ATouchBesideTheMenuClosesItAndLeavesTheKnobToTheWindow)
{
   for (const QSize& size : ScreenSizes) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
      Pilot([size] {
         UseSize(size);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         OpenMenuOnFirstRow();
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         const QPoint beside = Beside(&Menu());
         ASSERT_NE(beside, QPoint(-1, -1)) << "the menu covers the main window";
         TapAndWait(beside);
         EXPECT_TRUE(WaitFor([] { return !Menu().isVisible(); })) << "the menu stayed open without the keys";
         EXPECT_TRUE(HasXFocus(&Window())) << "the touch took the X focus to " << XFocus();
         EXPECT_EQ(Gui(TopModal), nullptr) << "the touch opened a dialog";

         OpenMenuOnFirstRow();
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         Key(XK_Down);
         EXPECT_TRUE(WaitFor([] { return MenuRow() == 1; })) << "the knob is dead after the touch";
         Key(XK_Escape);
         EXPECT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
      });
   }
   Pilot([] { UseSize(ScreenSizes.front()); });
}

} // namespace

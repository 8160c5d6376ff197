// A message that comes over an open dialog, as the X server shows it: the
// dialog (a menu dialog or a value editor) and the on-screen keyboard stay
// drawn around the pop-up for as long as it stands, a standing warning and
// a timed caution alike, and the dialog is whole again and has the knob
// once the message has gone. The screen is read back from the server
// itself (no window manager, as on the board), where a window that is not
// drawn shows black. The server's read of the root is what the screen
// shows (Xvfb's own frame buffer agrees); xwd -root is not: it pieces its
// picture together window by window and shows every dialog black, here
// and in the program alike, pop-up or not.

#include "app/input/VirtualKeyboard.h"
#include "program/tests/walk/PilotWalk.h"
#include "ui/widget/ScreenScale.h"

#include <QApplication>
#include <QPointer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace walktest;

class PopupWalk : public PilotWalk
{
protected:
   // A window's rectangle on the screen.
   static QRect Rect(QWidget* w)
   {
      return Gui([w] { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); });
   }
   static XClient::Picture Grab(const QRect& r) { return W().x->Grab(r.x(), r.y(), r.width(), r.height()); }
   // What the screen shows in a rectangle once it holds still (two grabs
   // alike): a window just shown or uncovered is drawn by then.
   static XClient::Picture Still(const QRect& r)
   {
      XClient::Picture last = Grab(r);
      XClient::Picture now;
      EXPECT_TRUE(Poll([&] {
         now = Grab(r);
         const bool same = !now.IsEmpty() && now.pixels == last.pixels;
         last = now;
         return same;
      })) << "the screen never held still";
      return now;
   }

   // Whether a window comes back drawn as in a picture taken before a
   // message, three quarters of its pixels at least: once the message has
   // gone its window is drawn again when it gets round to it, so this waits
   // for that (a still screen alone may be the moment before).
   static bool DrawnAgain(const XClient::Picture& before, const QRect& r)
   {
      return Poll([&] { return 4 * Compare(before, Still(r), QRect()).same >= 3 * before.width * before.height; });
   }

   // How a window's pixels outside the pop-up compare with a picture of it
   // taken before the message: how many show, how many are as before and
   // how many turned black.
   struct Kept
   {
      int shown = 0;
      int same = 0;
      int blackened = 0;
   };
   static Kept Compare(const XClient::Picture& before, const XClient::Picture& now, const QRect& popup)
   {
      Kept k;
      for (int y = before.y; y < before.y + before.height; ++y) {
         for (int x = before.x; x < before.x + before.width; ++x) {
            if (popup.contains(x, y)) {
               continue;
            }
            ++k.shown;
            k.same += now.At(x, y) == before.At(x, y) ? 1 : 0;
            k.blackened += now.At(x, y) == 0 && before.At(x, y) != 0 ? 1 : 0;
         }
      }
      return k;
   }
   // The window is drawn as before around the pop-up: at most its rows'
   // look changes with the keys gone (a current row drawn inactive), none
   // of it turns black.
   static void ExpectDrawn(const char* what, const XClient::Picture& before, const QRect& popup)
   {
      const XClient::Picture now = Grab(QRect(before.x, before.y, before.width, before.height));
      ASSERT_FALSE(now.IsEmpty());
      const Kept k = Compare(before, now, popup);
      ASSERT_GT(k.shown, 0) << what << ": the pop-up covers it all";
      EXPECT_GE(4 * k.same, 3 * k.shown) << what << ": " << k.same << " of " << k.shown << " pixels as before";
      EXPECT_LE(100 * k.blackened, k.shown) << what << ": " << k.blackened << " of " << k.shown << " pixels black";
   }

   // A message as the model posts it, shown for displayMs.
   static void PostFor(unsigned short id, Category category, unsigned int displayMs)
   {
      Gui([=] {
         Popup().GetMessages().Insert(Message(id, {}, "Walk message " + std::to_string(id), category, Behavior::Popup,
                                              displayMs, {}, std::span<const Dismiss>()));
      });
   }
   // The pop-up is up over the window, on top as the server stacks them.
   static QRect PopupOver(const QPointer<QWidget>& window)
   {
      EXPECT_TRUE(WaitFor(PopupUp));
      EXPECT_TRUE(WaitStackedAbove(&Popup(), window)) << "the message is under the window";
      return Rect(&Popup());
   }
   // Until the pop-up has stood for ms of its display time (its pie runs
   // down): a window that goes black under it has done so by then. A
   // warning's timer starts anew each display time, and a look at it on a
   // busy machine may come only after that: a timer that started anew, or
   // one that ran out (a caution gone), has run longer.
   static void WhileItStands(int ms)
   {
      const int start = Gui([] { return Popup().GetTimer().remainingTime(); });
      EXPECT_TRUE(WaitFor([start, ms] {
         const int left = Popup().GetTimer().remainingTime();
         return left < 0 || left < start - ms || left > start;
      })) << Shows();
   }

   // The settings dialog's row moves with the knob.
   static void KnobWorksTheDialog()
   {
      const int row = Gui(MenuDialogRow);
      Key(row > 0 ? XK_Up : XK_Down);
      EXPECT_TRUE(WaitFor([row] { return MenuDialogRow() != row && MenuDialogRow() >= 0; }))
         << "the dialog lost the knob";
   }
};

// Over the settings: a standing warning for as long as it stands, then a
// timed caution until it times out. The dialog stays drawn around each,
// is drawn whole where the pop-up was, and has the knob after each.
TEST_F(PopupWalk, AMenuDialogStaysDrawnUnderAWarningAndACaution)
{
   Pilot([] {
      UseSize(QSize(1024, 600));
      OpenSettings();
      QWidget* dialog = Gui(TopModal);
      ASSERT_NE(dialog, nullptr);
      const XClient::Picture before = Still(Rect(dialog));

      Post(301, Category::Warning);
      QRect popup = PopupOver(dialog);
      ExpectDrawn("settings under a warning", before, popup);
      WhileItStands(1000);
      ExpectDrawn("settings under a warning a while later", before, popup);
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone)) << "Return did not acknowledge the warning";
      ASSERT_TRUE(WaitXFocus(dialog)) << "the settings did not get the keys back";
      ExpectDrawn("settings after the warning", Still(Rect(dialog)), QRect());
      EXPECT_TRUE(DrawnAgain(before, Rect(dialog))) << "the settings are not drawn whole after the warning";
      KnobWorksTheDialog();

      const XClient::Picture again = Still(Rect(dialog));
      PostFor(302, Category::Caution, 3000);
      popup = PopupOver(dialog);
      ExpectDrawn("settings under a caution", again, popup);
      WhileItStands(1000);
      ExpectDrawn("settings under a caution a while later", again, popup);
      ASSERT_TRUE(WaitFor(PopupGone)) << "the caution did not time out";
      ASSERT_TRUE(WaitXFocus(dialog)) << "the settings did not get the keys back";
      EXPECT_TRUE(DrawnAgain(again, Rect(dialog))) << "the settings are not drawn whole after the caution";
      KnobWorksTheDialog();
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; }));
   });
}

// Over a value editor in the middle of an edit, on a large screen: it and
// the window around it drawn around a warning and a caution, its value kept
// and its knob back after each.
TEST_F(PopupWalk, AnEditorStaysDrawnUnderAWarningAndACaution)
{
   Pilot([] {
      UseSize(QSize(1280, 800));
      OpenEditor();
      TurnEditorUp();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      AcknowledgeTheRest();
      // Held as the display holds it: the editor may close on its own.
      const QPointer<QWidget> editor = Gui([] { return QPointer<QWidget>(Editor()); });
      ASSERT_FALSE(editor.isNull()) << "no editor: " << Shows();
      const double turned = Gui(EditorValue);
      // The pop-up grows with the screen as the editor does: what is watched
      // is the editor and the window around it, a pop-up's size each way, so
      // some of it always stands out of the pop-up.
      const QRect around = Gui([editor] {
         if (editor.isNull()) {
            return QRect();
         }
         const QSize grow = widget::ScreenScale::Pixel(QSize(400, 180));
         const QRect e(editor->mapToGlobal(QPoint(0, 0)), editor->size());
         const QRect w(Window().mapToGlobal(QPoint(0, 0)), Window().size());
         return e.adjusted(-grow.width(), -grow.height(), grow.width(), grow.height()).intersected(w);
      });
      for (const Category category : {Category::Warning, Category::Caution}) {
         SCOPED_TRACE(category == Category::Warning ? "warning" : "caution");
         const XClient::Picture before = Still(around);
         PostFor(303, category, 3000);
         const QRect popup = PopupOver(editor);
         ExpectDrawn("the editor under the message", before, popup);
         WhileItStands(1000);
         ExpectDrawn("the editor a while later", before, popup);
         if (category == Category::Warning) {
            Key(XK_Return); // a warning stands until acknowledged
         }
         ASSERT_TRUE(WaitFor([] { return Popup().GetShown().GetId() != 303; }))
            << "still shown: category " << static_cast<int>(Gui([] { return Popup().GetShown().GetCategory(); }))
            << ", timer "
            << Gui([] { return Popup().GetTimer().isActive() ? Popup().GetTimer().remainingTime() : -1; });
         AcknowledgeTheRest();
         ASSERT_TRUE(WaitXFocus(editor)) << "the editor did not get the keys back: " << Shows();
         EXPECT_EQ(Gui(EditorValue), turned);
         EXPECT_TRUE(DrawnAgain(before, around)) << "the editor is not drawn whole after the message";
      }
      TurnEditorUp(); // the knob works the editor
      AcknowledgeTheRest();
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; }));
      Quiet();
   });
}

// The on-screen keyboard under the settings' field stays drawn as well.
TEST_F(PopupWalk, TheOnScreenKeyboardStaysDrawnUnderAWarning)
{
   std::unique_ptr<core::VirtualKeyboard> keyboard;
   Pilot([&keyboard] {
      UseSize(QSize(1024, 600));
      OpenSettings();
      QWidget* dialog = Gui(TopModal);
      Gui([&keyboard] {
         keyboard = std::make_unique<core::VirtualKeyboard>(nullptr, QRect(0, 0, 1024, 600));
         keyboard->show();
      });
      ASSERT_TRUE(WaitFor([&keyboard] { return keyboard->isVisible(); }));
      const XClient::Picture board = Still(Rect(keyboard.get()));
      const XClient::Picture settings = Still(Rect(dialog));

      Post(304, Category::Warning);
      const QRect popup = PopupOver(dialog);
      ExpectDrawn("the keyboard under a warning", board, popup);
      ExpectDrawn("the settings beside the keyboard", settings, popup);
      WhileItStands(1000);
      ExpectDrawn("the keyboard a while later", board, popup);
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone));
      EXPECT_TRUE(WaitXFocus(dialog)) << "the settings did not get the keys back";
      Gui([&keyboard] { keyboard.reset(); });
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; }));
   });
}

} // namespace

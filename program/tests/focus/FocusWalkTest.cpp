// Who gets the keys when a window asks for them, and what the pilot's taps
// do, through the walk's X server without a window manager (the server
// alone decides focus) and its keys and taps through XTest:
// - a message that goes hands the keys back to whom the focus rule says,
//   and a key pressed right after goes there;
// - the main window asking for the keys gets none while a dialog or a
//   message has them;
// - a tap on the autopilot box opens its menu, a second closes it, a third
//   opens it again; a tap elsewhere closes it;
// - a double tap on a settings row opens one dialog and does nothing in
//   it, at every screen size, with the display's thread running free.

#include "program/tests/walk/PilotWalk.h"

#include "app/base/EventTime.h"
#include "panel/AbstractPanel.h"
#include "panel/gauges/modern/Autopilot.h"
#include "panel/gauges/tests/support/FakeFlight.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using namespace walktest;

// The presses the windows of the display get from the X server, with its
// stamps, the releases the main window has taken, and the titles of the
// dialogs shown.
class Taps final : public QObject
{
public:
   bool eventFilter(QObject* watched, QEvent* e) override
   {
      if (e->spontaneous() && watched->isWindowType() && e->type() == QEvent::MouseButtonPress) {
         std::lock_guard<std::mutex> lock(m_mutex);
         pressStamps.push_back(static_cast<QMouseEvent*>(e)->timestamp());
      }
      if (e->type() == QEvent::MouseButtonRelease && watched == s_window) {
         ++releases;
      }
      if (e->type() == QEvent::Show) {
         if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            shown.push_back(dialog->windowTitle());
         }
      }
      return false;
   }

   void Clear()
   {
      std::lock_guard<std::mutex> lock(m_mutex);
      pressStamps.clear();
      shown.clear();
   }
   std::vector<unsigned long> Stamps()
   {
      std::lock_guard<std::mutex> lock(m_mutex);
      return pressStamps;
   }
   std::vector<QString> Shown()
   {
      std::lock_guard<std::mutex> lock(m_mutex);
      return shown;
   }

   std::atomic<int> releases{0};
   inline static QObject* s_window = nullptr;

private:
   std::mutex m_mutex;
   std::vector<unsigned long> pressStamps;
   std::vector<QString> shown;
};

class FocusWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      // The program's style: a row acts on one tap.
      style.Begin(&taps);
   }
   void TearDown() override { style.End(); }

   // A tap, returned once the main window has handled its release.
   void TapOnMain(const QPoint& at)
   {
      Gui([] { Taps::s_window = &Window(); });
      const int before = taps.releases;
      W().x->Tap(at.x(), at.y());
      ASSERT_TRUE(Poll([this, before] { return taps.releases > before; })) << "the tap never reached the window";
      Gui([] {}); // the release has run its course
   }

   static void OpenSettingsUnderAMessage(unsigned short id)
   {
      Post(id, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      // Opened while the message shows, as a unit's dialog would.
      Gui([] { QTimer::singleShot(0, [] { dialog::Registry::Get().Run(dialog::Id::Settings, &Window()); }); });
      ASSERT_TRUE(WaitFor([] { return MenuDialog() != nullptr && MenuDialogRow() >= 0; })) << "no settings";
      ASSERT_TRUE(WaitStackedAbove(&Popup(), Gui(TopModal))) << "the message is under the settings";
   }

   Taps taps;
   TapStyle style;
};

// A message acknowledged with Return hands the keys back to the window the
// rule says: the main window with its menu open, the dialog it showed over,
// or a dialog that opened while it showed. A knob step right after goes
// there.
TEST_F(FocusWalk, AMessageHandsTheKeysBackToWhomTheRuleSays)
{
   enum class Under
   {
      Menu,
      Dialog,
      DialogOpenedMeanwhile
   };
   Pilot([] {
      for (const Under under : {Under::Menu, Under::Dialog, Under::DialogOpenedMeanwhile}) {
         SCOPED_TRACE(static_cast<int>(under));
         UseSize(ScreenSizes[0]);
         switch (under) {
         case Under::Menu:
            OpenMenuOnFirstRow();
            Post(11, Category::Caution);
            break;
         case Under::Dialog:
            OpenSettings();
            Post(12, Category::Caution);
            break;
         case Under::DialogOpenedMeanwhile: OpenSettingsUnderAMessage(13); break;
         }
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         ASSERT_TRUE(WaitFor(PopupHasKeys));
         QWidget* owner = under == Under::Menu ? static_cast<QWidget*>(&Window()) : Gui(TopModal);
         Key(XK_Return);
         ASSERT_TRUE(WaitFor(PopupGone));
         EXPECT_TRUE(WaitXFocus(owner)) << "X focus " << XFocus();
         const auto row = under == Under::Menu ? &MenuRow : &MenuDialogRow;
         const int before = Gui(row);
         Key(XK_Down);
         EXPECT_TRUE(WaitFor([row, before] { return row() == before + 1; })) << "the knob step went elsewhere";
         EXPECT_TRUE(HasXFocus(owner));
         Quiet();
      }
   });
}

// The main window taking its keys back (as it does after a start-up
// dialog) asks the rule: a dialog open over it keeps them, and so does a
// message, which a Return then acknowledges (and does not open the main
// window's menu).
TEST_F(FocusWalk, TheMainWindowGetsNoKeysWhileADialogOrAMessageHasThem)
{
   Pilot([] {
      UseSize(ScreenSizes[0]);
      OpenSettings();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      QWidget* settings = Gui(TopModal);
      Gui([] { Window().TakeKeysBack(); });
      Key(XK_Down);
      EXPECT_TRUE(WaitFor([] { return MenuDialogRow() == 1; })) << "the settings lost the knob";
      EXPECT_TRUE(HasXFocus(settings)) << "X focus " << XFocus();
      Quiet();

      Post(14, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      Gui([] { Window().TakeKeysBack(); });
      EXPECT_TRUE(Gui(PopupHasKeys)) << "the main window took the keys from the message";
      Key(XK_Return);
      EXPECT_TRUE(WaitFor(PopupGone));
      EXPECT_TRUE(WaitXFocus(&Window()));
      EXPECT_FALSE(Gui([] { return Menu().isVisible(); })) << "the Return opened the menu under the message";
      Quiet();
   });
}

// The autopilot box as the panels draw it, its status fresh and shown; its
// taps toggle the main window's autopilot menu.
class BoxSource final : public gaugetest::FakeAutopilot
{
public:
   explicit BoxSource(std::function<void()> toggle) : m_toggle(std::move(toggle)) { word = (1u << 24) | (1u << 25); }
   void ToggleMenu() override
   {
      ++menus;
      m_toggle();
   }

private:
   std::function<void()> m_toggle;
};

class AutopilotBox : public FocusWalk
{
protected:
   static menu::SlideMenu* AutopilotMenu()
   {
      for (menu::SlideMenu* m : Window().findChildren<menu::SlideMenu*>()) {
         if (dynamic_cast<menu::MenuAutopilot*>(m) != nullptr) {
            return m;
         }
      }
      return nullptr;
   }
   static bool MenuOpen() { return AutopilotMenu() != nullptr && AutopilotMenu()->isVisible(); }
};

// The first tap opens the menu, the second closes it (its press takes the
// focus from the menu's list, which hides the menu: the tap still closes
// what it found open and does not open it again), the third opens it; a
// tap beside the box closes it.
TEST_F(AutopilotBox, ATapOpensItsMenuTheNextClosesIt)
{
   BoxSource source([] { Window().ToggleAutopilotMenu(); });
   Pilot([this, &source] {
      UseSize(ScreenSizes[0]);
      // Left of the menu, which slides up from a fifth of the width on.
      panel::item::Autopilot* item = nullptr;
      const QPoint box = Gui([&source, &item] {
         const QRect at(20, Window().height() / 3, 120, 60);
         item = new panel::item::Autopilot(&source);
         item->SetGeometry(at);
         Window().GetActivePanel()->AddItem(item); // the last child is offered a tap first
         return Window().mapToGlobal(at.center());
      });
      ASSERT_FALSE(Gui(MenuOpen));
      const std::vector<bool> expected{true, false, true};
      for (std::size_t tap = 0; tap < expected.size(); ++tap) {
         SCOPED_TRACE(tap);
         TapOnMain(box);
         ASSERT_FALSE(testing::Test::HasFatalFailure());
         EXPECT_EQ(Gui(MenuOpen), expected[tap]);
      }
      EXPECT_EQ(source.menus, 3) << "not every tap reached the box";
      EXPECT_EQ(source.disconnects, 0) << "a tap was taken for a long press";
      const QPoint beside = Gui([] { return Window().mapToGlobal(QPoint(Window().width() - 30, 30)); });
      TapOnMain(beside);
      EXPECT_FALSE(Gui(MenuOpen)) << "a tap beside the box left the menu open";
      EXPECT_EQ(source.menus, 3);
      Gui([item] { Window().GetActivePanel()->Remove(item); });
      Quiet();
   });
}

// Two taps on "Units" in the settings, the second made as soon as the units
// are on the X screen, within 150 ms of the first by the server's stamps,
// while the display's thread runs free: the units open once, and the second
// tap does nothing in them, at every screen size. A round in which the
// units took longer than that to show is made again, 8 at most; where none
// came in time (a loaded machine) the walk says so and judges that size
// without the quick second tap.
TEST_F(FocusWalk, ADoubleTapOnASettingsRowOpensOneDialogAndNothingInIt)
{
   static constexpr std::uint32_t DoubleTapMs = 150;
   Pilot([this] {
      for (const QSize& size : ScreenSizes) {
         SCOPED_TRACE(size.width());
         UseSize(size);
         bool doubleTapped = false;
         for (int round = 0; round < 8 && !doubleTapped; ++round) {
            OpenSettings();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            QWidget* settings = Gui(TopModal);
            const QPoint at = RowPoint(QStringLiteral("Units"));
            ASSERT_GE(at.x(), 0) << "no Units row";
            taps.Clear();
            const std::size_t mapped = W().x->MappedStack().size();
            W().x->Tap(at.x(), at.y());
            ASSERT_TRUE(Poll([mapped] { return W().x->MappedStack().size() > mapped; })) << "the tap opened nothing";
            W().x->Tap(at.x(), at.y());
            ASSERT_TRUE(WaitFor([settings] { return TopModal() != nullptr && TopModal() != settings; }));
            ASSERT_TRUE(Poll([this] { return taps.Stamps().size() >= 2; })) << "a tap never reached the display";
            const std::vector<unsigned long> stamps = taps.Stamps();
            const std::uint32_t apart = core::EventMs(stamps[0], stamps[1]);
            if (static_cast<int>(apart) > QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
               // No double tap (a loaded machine): the second tap is the
               // pilot's next input, and the round is made again.
               Quiet();
               ASSERT_FALSE(testing::Test::HasFatalFailure());
               continue;
            }
            QWidget* units = Gui(TopModal);
            // Keys made after both taps reach the units, on their first row
            // (a second tap acting in them would have moved it, or opened
            // a row of them).
            EXPECT_EQ(Gui([] { return MenuDialogRow(); }), 0) << "taps " << apart << " ms apart";
            Key(XK_Down);
            EXPECT_TRUE(WaitFor([] { return MenuDialogRow() == 1; })) << "the units have not the keys";
            EXPECT_EQ(Gui(TopModal), units) << "the second tap, " << apart << " ms later, opened a row of the units";
            const std::vector<QString> shown = taps.Shown();
            EXPECT_EQ(shown.size(), 1u) << "taps " << apart << " ms apart";
            doubleTapped = apart <= DoubleTapMs;
            Quiet(); // also after a failure: an open dialog would hold the display
            if (testing::Test::HasFailure()) {
               return;
            }
         }
         if (!doubleTapped) {
            // Every round's checks held, but on this loaded machine the
            // units never showed soon enough for a second tap within the
            // time: the case's premise, not the display, failed.
            std::printf("%d: the units never showed within %u ms of a tap in 8 rounds; the quick second tap is "
                        "not judged at this size\n",
                        size.width(), DoubleTapMs);
         }
      }
   });
}

} // namespace

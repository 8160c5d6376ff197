#pragma once

// The pilot's walk: one X server of the walk's own without a window
// manager, one application and one display for every walk suite of the
// program, and the hand's helpers (keys and taps through XTest, focus and
// stacking read back from the server). Each suite derives from PilotWalk.

#include "app/TarvoModel.h"
#include "app/TarvoProxyStyle.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/Pixmaps.h"
#include "app/input/InputRoad.h"
#include "app/input/KeyFocus.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSpinBox.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/MainPanel.h"
#include "panel/MenuItems.h"
#include "panel/PanelRole.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "panel/tests/support/WindowApp.h"
#include "program/InstallDialogs.h"
#include "program/tests/walk/XServer.h"
#include "services/update/ModelData.h"
#include "state/message/Message.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/SlideMenu.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/Popup.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

namespace walktest {

using vazu::message::Behavior;
using vazu::message::Category;
using vazu::message::Dismiss;
using vazu::message::Message;

inline constexpr std::array<Dismiss, 2> AlarmOptions{{{"Dismiss 5 min", 300000}, {"Dismiss today", 86400000}}};
inline constexpr int WaitMs = 20000;
// An editor's idle time in the walk: longer than any wait of the walk.
inline constexpr int EditCancelMs = 6 * WaitMs;
// The X input extension's button press and release.
inline constexpr int InputButtonPress = 4;
inline constexpr int InputButtonRelease = 5;

// Counts the button presses that reach the display's X connection, as it
// reads them and before Qt acts on them (Qt's X back end activates the
// pressed window in the same step): once a tap is counted and the
// display's thread has run its next call, whatever the tap did to the X
// focus has been asked of the server.
class PressCounter final : public QAbstractNativeEventFilter
{
public:
   explicit PressCounter(int inputOpcode) : m_inputOpcode(inputOpcode) {}

   bool nativeEventFilter(const QByteArray& type, void* message, long*) override
   {
      if (type != "xcb_generic_event_t") {
         return false;
      }
      const auto* event = static_cast<const xcb_generic_event_t*>(message);
      const int kind = event->response_type & 0x7f;
      if (kind == XCB_BUTTON_PRESS) {
         ++presses;
      } else if (kind == XCB_BUTTON_RELEASE) {
         ++releases;
      } else if (kind == XCB_KEY_PRESS) {
         keyPressStamp = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
         ++keyPresses;
      } else if (kind == XCB_KEY_RELEASE) {
         ++keyReleases;
      } else if (kind == XCB_GE_GENERIC) {
         const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
         if (generic->extension == m_inputOpcode && generic->event_type == InputButtonPress) {
            ++presses;
         } else if (generic->extension == m_inputOpcode && generic->event_type == InputButtonRelease) {
            ++releases;
         }
      }
      return false;
   }

   std::atomic<int> presses{0};
   std::atomic<int> releases{0};
   // The keys' presses and releases as the display reads them (not while a
   // wait leaves them with the window system).
   std::atomic<int> keyPresses{0};
   std::atomic<int> keyReleases{0};
   // The X server's stamp of the last key press read.
   std::atomic<std::uint32_t> keyPressStamp{0};

private:
   int m_inputOpcode;
};

// The walk runs as the pilot's hand, in a thread of its own: the display's
// thread sits in the nested loops of its dialogs the way it does in flight,
// and the hand asks it what shows through calls queued to it.
template <class F>
auto Gui(F f) -> decltype(f())
{
   using R = decltype(f());
   if constexpr (std::is_void_v<R>) {
      QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
   } else {
      R r{};
      QMetaObject::invokeMethod(
         qApp, [&r, &f] { r = f(); }, Qt::BlockingQueuedConnection);
      return r;
   }
}

// The screen sizes of the display; the dialogs centre over the main window
// and what lies beside them changes with the size.
inline const std::array<QSize, 4> ScreenSizes{{{1024, 600}, {800, 600}, {1280, 800}, {600, 1024}}};

// Everything the walk shares: one X server, one application, one display.
struct Walk
{
   // The X screen holds the main window at each size the walk tries.
   Walk() : xvfb(1280, 1024)
   {
      if (xvfb.Name().empty()) {
         return;
      }
      ::setenv("DISPLAY", xvfb.Name().c_str(), 1);
      paneltest::StartWindowApp("pilot-walk");
      x = std::make_unique<walktest::XClient>(xvfb.Name());
      if (QApplication::instance() == nullptr || !x->IsOpen() || !x->HasXTest()) {
         return;
      }
      pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
      unit = std::make_unique<TarvoUnitCAN>();
      model = std::make_unique<tarvo::Model>(111, store);
      model->Initialize(nullptr);
      program::InstallDialogs(dialog::Registry::Get(), model.get(),
                              {111, "(normal) - ok", [] { return std::string("September 24"); }});
      // An editor closes itself after 5 s without input; the walk's own
      // checks of the screen between two inputs may take longer on a busy
      // machine, where the pilot would not.
      menu::TreeMenu::SetEditCancelMs(EditCancelMs);
      MakeWindow(QSize(1024, 600));
      presses = std::make_unique<PressCounter>(x->InputOpcode());
      qApp->installNativeEventFilter(presses.get());
      // The program's own input road, as it installs it where no key
      // handler reads the unit's keys: the wait's hold, the gate, the focus
      // rule and the keys of a desktop keyboard.
      keyFocus = std::make_unique<core::KeyFocus>([this] { return window.get(); });
      road = std::make_unique<core::InputRoad>(
         keyFocus.get(),
         [this](QObject* watched, QKeyEvent& key, core::InputSource source) { return keys(watched, key, source); });
      road->SetWithdraw([this](int key) {
         if (withdraw) {
            withdraw(key);
         }
      });
      road->SetHeldOn([this](int key) { return heldOn && heldOn(key); });
      road->Install();
      // The model's 50 ms call, all the pop-up needs of the tick.
      tick.setInterval(50);
      QObject::connect(&tick, &QTimer::timeout, [this] { window->GetPopup().ShowIfAny(); });
      tick.start();
      ready = true;
   }

   // The main window at the screen's top left, as a display of that size
   // has it, on the classic panel.
   void MakeWindow(QSize size)
   {
      window.reset();
      window = paneltest::MakeModelWindow(*model, size, *unit, board, options);
      window->move(0, 0);
      window->ActivatePanel(panel::Role::Classic);
   }

   ~Walk()
   {
      if (!ready) {
         return;
      }
      tick.stop();
      qApp->removeNativeEventFilter(presses.get());
      road.reset();
      window.reset();
      dialog::Registry::Get().Clear();
      menu::Dialogs::Install(nullptr);
      dialog::DialogSpinBoxQNH::SetParameters(nullptr);
      menu::TreeMenu::SetEditCancelMs(menu::TreeMenu::DefaultEditCancelMs);
   }

   walktest::Xvfb xvfb;
   std::unique_ptr<walktest::XClient> x;
   can::DirectNOD store;
   std::unique_ptr<TarvoUnitCAN> unit;
   std::unique_ptr<tarvo::Model> model;
   update::ModelData board;
   paneltest::FakeOptionServices options;
   std::unique_ptr<panel::MainPanel> window;
   std::unique_ptr<core::KeyFocus> keyFocus;
   std::unique_ptr<core::InputRoad> road;
   // The road's key step and who is told of a withdrawn key: the desktop
   // keyboard's, unless a suite puts the unit's key handler there.
   core::InputRoad::KeyStage keys = core::InputRoad::DesktopStage();
   std::function<void(int key)> withdraw;
   std::function<bool(int key)> heldOn;
   std::unique_ptr<menu::MenuItemSpinQNH> row; // of an editor opened by itself
   std::unique_ptr<PressCounter> presses;
   QTimer tick;
   bool ready = false;
};

// The program's style (a row acts on one tap) and a watcher of the input,
// for the walks that tap: set by Begin, undone by End.
class TapStyle
{
public:
   void Begin(QObject* watcher)
   {
      m_style = QApplication::style()->objectName();
      QApplication::setStyle(new TarvoProxyStyle);
      m_watcher = watcher;
      qApp->installEventFilter(watcher);
   }
   void End()
   {
      if (m_watcher != nullptr) {
         qApp->removeEventFilter(m_watcher);
         QApplication::setStyle(m_style);
         m_watcher = nullptr;
      }
   }

private:
   QString m_style;
   QObject* m_watcher = nullptr;
};

class PilotWalk : public ::testing::Test
{
protected:
   // One walk for the whole program, whichever suite comes first: the
   // application stays on the walk's X server until the program ends.
   static void SetUpTestSuite()
   {
      if (s_walk == nullptr) {
         s_walk = new Walk();
         ::testing::AddGlobalTestEnvironment(new Ender());
      }
   }

   void SetUp() override
   {
      if (!s_walk->ready) {
         GTEST_SKIP() << "no Xvfb with XTest";
      }
   }

   // Runs the pilot's part while the display's thread goes on with its
   // loops, nested or not.
   static void Pilot(const std::function<void()>& script)
   {
      std::atomic<bool> done{false};
      std::thread hand([&] {
         script();
         if (testing::Test::HasFailure()) {
            // A step that failed may leave a dialog open, whose loop this
            // thread's events run in: it goes, so the walk ends with its
            // failure.
            Gui([] {
               for (int i = 0; i < 8 && QApplication::activeModalWidget() != nullptr; ++i) {
                  QApplication::activeModalWidget()->close();
               }
            });
         }
         done = true;
      });
      EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, 10 * 60 * 1000));
      hand.join();
   }

   static Walk& W() { return *s_walk; }
   static panel::MainPanel& Window() { return *s_walk->window; }
   static widget::Popup& Popup() { return s_walk->window->GetPopup(); }
   static menu::ApplicationMenu& Menu() { return s_walk->window->GetApplicationMenu(); }

   static void Key(unsigned long keysym) { s_walk->x->Key(keysym); }
   static unsigned long XFocus() { return s_walk->x->Focus(); }
   // Polls from the pilot's thread until the probe holds; false after
   // limitMs.
   static bool Poll(const std::function<bool()>& probe, int limitMs = WaitMs)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
      while (!probe()) {
         if (std::chrono::steady_clock::now() > end) {
            return false;
         }
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return true;
   }
   // Polls the display (in its thread) until the condition holds, and
   // returns in a later millisecond of the display's clock than the one it
   // saw it hold in. The gate counts input made in the millisecond a window
   // showed, closed or changed as made before it (nobody aims at what has
   // not been drawn yet): a hand that pressed in that millisecond would be
   // faster than any pilot, and its key would be dropped.
   static bool WaitFor(const std::function<bool()>& condition, int limitMs = WaitMs)
   {
      std::uint32_t seenAt = 0;
      const bool seen = Poll(
         [&condition, &seenAt] {
            return Gui([&condition, &seenAt] {
               seenAt = common::GetTime();
               return condition();
            });
         },
         limitMs);
      return seen && Poll([seenAt] { return common::GetTime() != seenAt; }, limitMs);
   }

   // What the display shows, for a step that failed: the main window's
   // size, the dialog open, the message, the menu, and who has the keys by
   // Qt and by the X server.
   static std::string Shows()
   {
      std::string seen = Gui([] {
         const QSize size = Window().size();
         std::string s = "main window " + std::to_string(size.width()) + "x" + std::to_string(size.height())
                       + (Window().isVisible() ? "" : " hidden");
         if (QWidget* modal = QApplication::activeModalWidget()) {
            s += std::string(", dialog ") + modal->metaObject()->className() + " \""
               + modal->windowTitle().toStdString() + "\"" + (modal->isVisible() ? "" : " (hidden)");
         }
         if (!Popup().GetShown().IsEmpty() || Popup().isVisible()) {
            s += ", pop-up "
               + (Popup().GetShown().IsEmpty() ? std::string("without a message")
                                               : "message " + std::to_string(Popup().GetShown().GetId()))
               + (Popup().isVisible() ? "" : " (hidden)");
         }
         if (Menu().isVisible()) {
            s += ", menu open";
         }
         const QWidget* focus = QApplication::focusWidget();
         s += std::string(", keys in ") + (focus != nullptr ? focus->window()->metaObject()->className() : "nothing");
         return s;
      });
      const unsigned long x = XFocus();
      return seen + (x == Id(&Window()) ? ", X focus on the main window" : ", X focus " + std::to_string(x));
   }

   // As WaitFor, but a state the step does not expect ends the wait at once
   // (stray says what it sees, empty while all is as expected): the step
   // fails with what the display shows instead of waiting out its time.
   static ::testing::AssertionResult Reach(const std::function<bool()>& condition,
                                           const std::function<std::string()>& stray, int limitMs = WaitMs)
   {
      std::string met;
      const bool seen = WaitFor(
         [&condition, &stray, &met] {
            met = stray();
            return !met.empty() || condition();
         },
         limitMs);
      if (!met.empty()) {
         return ::testing::AssertionFailure() << "met " << met << "; the display shows " << Shows();
      }
      if (!seen) {
         return ::testing::AssertionFailure() << "not in " << limitMs << " ms; the display shows " << Shows();
      }
      return ::testing::AssertionSuccess();
   }

   // What a step about message id does not expect: a dialog open, another
   // message shown.
   static std::string StrayBesides(unsigned short id)
   {
      if (QWidget* modal = TopModal()) {
         return std::string("a dialog open (") + modal->metaObject()->className() + ")";
      }
      if (!Popup().GetShown().IsEmpty() && Popup().GetShown().GetId() != id) {
         return "message " + std::to_string(Popup().GetShown().GetId()) + " shown, not " + std::to_string(id);
      }
      return {};
   }

   // The window's X id as the server knows it; 0 once it is gone (a dialog
   // that closed meanwhile).
   static unsigned long Id(const QPointer<QWidget>& w)
   {
      return Gui([w] { return w != nullptr ? static_cast<unsigned long>(w->winId()) : 0ul; });
   }
   static bool HasXFocus(const QPointer<QWidget>& w)
   {
      const unsigned long id = Id(w);
      return id != 0 && XFocus() == id;
   }
   // Whether the server stacks upper above lower, both mapped.
   static bool StackedAbove(const QPointer<QWidget>& upper, const QPointer<QWidget>& lower)
   {
      const std::vector<unsigned long> stack = s_walk->x->MappedStack();
      const auto u = std::find(stack.begin(), stack.end(), Id(upper));
      const auto l = std::find(stack.begin(), stack.end(), Id(lower));
      return u != stack.end() && l != stack.end() && u > l;
   }

   // The display with no menu, dialog or message open, the keys on the
   // main window.
   static void Quiet()
   {
      // A case run on its own shows the window first; what an earlier step
      // that failed left open goes.
      Gui([] {
         if (!Window().isVisible()) {
            Window().show();
         }
      });
      for (int i = 0; i < 10 && Gui([] { return QApplication::activeModalWidget() != nullptr; }); ++i) {
         Gui([] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
               dialog->reject();
            }
         });
      }
      Gui([] {
         // What shows and what waits to show, each acknowledged.
         for (int i = 0; i < 16 && !(Popup().GetShown().IsEmpty() && Popup().GetMessages().IsEmpty()); ++i) {
            if (Popup().GetShown().IsEmpty()) {
               Popup().ShowIfAny();
            }
            Popup().HandleOk();
         }
         Menu().Hide();
      });
      ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; })) << Shows();
      ASSERT_TRUE(WaitFor(PopupGone)) << Shows();
      ASSERT_TRUE(WaitFor([] { return !Menu().isVisible(); })) << Shows();
      ASSERT_TRUE(WaitXFocus(&Window())) << Shows();
   }

   static void Post(unsigned short id, Category category, bool options = false)
   {
      Gui([=] {
         Popup().GetMessages().Insert(
            Message(id, {}, "Walk message " + std::to_string(id), category, Behavior::Popup, 60000, {},
                    options ? std::span<const Dismiss>(AlarmOptions) : std::span<const Dismiss>()));
      });
   }
   static bool PopupUp() { return !Popup().GetShown().IsEmpty() && Popup().isVisible(); }
   // No message shows, and none waits to show: the pop-up shows a queued
   // one at its next call, and it would take the next key.
   static bool PopupGone()
   {
      return Popup().GetShown().IsEmpty() && !Popup().isVisible() && Popup().GetMessages().IsEmpty();
   }
   static bool PopupShows(unsigned short id) { return PopupUp() && Popup().GetShown().GetId() == id; }
   static bool PopupHasKeys() { return PopupUp() && QApplication::focusWidget() == &Popup(); }

   // Acknowledges with Return each message the display has to say, as it
   // shows, until none shows or waits to show: its own too (a turned baro
   // correction goes out on the bus, and without one the display says so;
   // the message is queued with the step and shows a moment later). A few
   // at most: a pop-up that takes no Return fails the walk.
   static void AcknowledgeTheRest()
   {
      for (int tries = 0; tries < 8 && !Gui(PopupGone); ++tries) {
         ASSERT_TRUE(WaitFor(PopupHasKeys)) << "a message waits and does not show: " << Shows();
         const unsigned short id = Gui([] { return Popup().GetShown().GetId(); });
         Key(XK_Return);
         ASSERT_TRUE(WaitFor([id] { return !PopupShows(id); })) << "Return did not acknowledge message " << id;
      }
      ASSERT_TRUE(WaitFor(PopupGone)) << "Returns did not acknowledge the messages left: " << Shows();
   }

   static int MenuRow()
   {
      menu::TreeMenu* tree = Menu().GetTree();
      QTreeWidgetItem* at = tree->currentItem();
      return at != nullptr ? tree->indexOfTopLevelItem(at) : -1;
   }
   // The menu opened with Return, on its first row (the baro correction).
   static void OpenMenuOnFirstRow()
   {
      Key(XK_Return);
      ASSERT_TRUE(WaitFor([] { return Menu().isVisible(); }));
      for (int row = Gui(MenuRow); row > 0; row = Gui(MenuRow)) {
         Key(XK_Up);
         ASSERT_TRUE(WaitFor([row] { return MenuRow() < row; }));
      }
   }

   static dialog::DialogSpinBox* Editor()
   {
      return dynamic_cast<dialog::DialogSpinBox*>(QApplication::activeModalWidget());
   }
   static double EditorValue() { return Editor() != nullptr ? Editor()->GetSpinBox()->value() : -1.0; }
   static bool EditorUp() { return Editor() != nullptr && Editor()->isVisible(); }

   // The baro correction's editor, opened from the menu with Return.
   static void OpenEditor()
   {
      OpenMenuOnFirstRow();
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(EditorUp));
      ASSERT_TRUE(WaitXFocus(Gui(Editor))) << "the editor opened without the keys";
   }

   // One step up in the open editor, seen in its value. The step goes out
   // on the bus, and without one the display says so: the pilot
   // acknowledges that message once it shows (queued with the step, it
   // shows a moment later and would take the next key). One that showed
   // first takes the step: acknowledged, the pilot turns again.
   static void TurnEditorUp()
   {
      const double before = Gui(EditorValue);
      for (int attempt = 0; attempt < 3; ++attempt) {
         Key(XK_Up);
         ASSERT_TRUE(WaitFor([before] { return EditorValue() > before || PopupUp(); }));
         const bool turned = Gui(EditorValue) > before;
         AcknowledgeTheRest();
         if (turned || testing::Test::HasFatalFailure()) {
            return;
         }
      }
      FAIL() << "the editor has not the knob";
   }

   // Waits for the X server to give a window the focus, or to stack one
   // window above another.
   static bool WaitXFocus(const QPointer<QWidget>& w)
   {
      return Poll([w] { return HasXFocus(w); });
   }
   static bool WaitStackedAbove(const QPointer<QWidget>& upper, const QPointer<QWidget>& lower)
   {
      return Poll([upper, lower] { return StackedAbove(upper, lower); });
   }

   // An editor opened from the menu and turned one step; then a message
   // arrives, which must come on top of it. editor and turned: the editor
   // and its value (null when a step failed).
   static void MessageDuringAnEdit(unsigned short id, Category category, bool options, dialog::DialogSpinBox*& editor,
                                   double& turned)
   {
      Quiet();
      OpenEditor();
      TurnEditorUp();
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      dialog::DialogSpinBox* opened = Gui(Editor);
      turned = Gui(EditorValue);
      Post(id, category, options);
      ASSERT_TRUE(WaitFor([id] { return PopupShows(id); })) << Shows();
      ASSERT_TRUE(WaitStackedAbove(&Popup(), opened)) << "the message is under the editor";
      editor = opened;
   }

   // The top modal dialog (a dialog or an editor) that shows, else null.
   static QWidget* TopModal()
   {
      QWidget* modal = QApplication::activeModalWidget();
      return modal != nullptr && modal->isVisible() ? modal : nullptr;
   }
   static dialog::DialogMenuBase* MenuDialog() { return dynamic_cast<dialog::DialogMenuBase*>(TopModal()); }
   static int RowOf(menu::TreeMenu* tree)
   {
      QTreeWidgetItem* at = tree != nullptr ? tree->currentItem() : nullptr;
      return at != nullptr ? tree->indexOfTopLevelItem(at) : -1;
   }
   static int MenuDialogRow() { return MenuDialog() != nullptr ? RowOf(MenuDialog()->GetTree()) : -1; }

   // The pilot's settings over the main window, as the options panel opens
   // them, with the keys.
   static void OpenSettings()
   {
      Gui([] { QTimer::singleShot(0, [] { dialog::Registry::Get().Run(dialog::Id::Settings, &Window()); }); });
      ASSERT_TRUE(WaitFor([] { return MenuDialog() != nullptr && MenuDialogRow() >= 0; })) << "no settings";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the settings opened without the keys";
   }

   // A point of the main window, in screen coordinates, that open (a window
   // or a widget of the main window) does not cover, near a corner; (-1, -1)
   // when it covers them all.
   static QPoint Beside(QWidget* open)
   {
      return Gui([open] {
         const QRect main(Window().mapToGlobal(QPoint(0, 0)), Window().size());
         const QRect over(open->mapToGlobal(QPoint(0, 0)), open->size());
         const int m = 12;
         const std::array<QPoint, 4> corners{{{main.left() + m, main.top() + m},
                                              {main.right() - m, main.top() + m},
                                              {main.left() + m, main.bottom() - m},
                                              {main.right() - m, main.bottom() - m}}};
         for (const QPoint& p : corners) {
            if (!over.contains(p)) {
               return p;
            }
         }
         return QPoint(-1, -1);
      });
   }
   // A tap at a screen point, returned once the display has taken it in:
   // the press reached it and its thread has acted on it.
   static void TapAndWait(const QPoint& at)
   {
      const int before = W().presses->presses;
      W().x->Tap(at.x(), at.y());
      ASSERT_TRUE(Poll([before] { return W().presses->presses > before; })) << "the tap never reached the display";
      Gui([] {});
   }

   // The main window at another size, shown, with the keys.
   static void UseSize(QSize size)
   {
      if (Gui([] { return Window().size(); }) != size) {
         // A dialog left open by a case that failed runs in a loop of its
         // own under the window: it goes first, not with the window.
         Quiet();
         Gui([size] {
            W().MakeWindow(size);
            Window().show();
         });
      }
      Quiet();
      ASSERT_EQ(Gui([] { return Window().size(); }), size) << "the main window is not at its size: " << Shows();
   }

   // The centre of the row with a title in the open menu dialog, in screen
   // coordinates, scrolled into view; (-1, -1) when there is none.
   static QPoint RowPoint(const QString& title)
   {
      return Gui([&title] {
         menu::TreeMenu* tree = MenuDialog() != nullptr ? MenuDialog()->GetTree() : nullptr;
         if (tree == nullptr) {
            return QPoint(-1, -1);
         }
         for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
            if (row != nullptr && row->GetTitle() == title) {
               tree->scrollToItem(*it);
               return tree->viewport()->mapToGlobal(tree->visualItemRect(*it).center());
            }
         }
         return QPoint(-1, -1);
      });
   }

   inline static Walk* s_walk = nullptr;

private:
   struct Ender final : ::testing::Environment
   {
      void TearDown() override
      {
         delete s_walk;
         s_walk = nullptr;
      }
   };
};

} // namespace walktest

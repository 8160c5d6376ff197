// The on-screen keyboard of a touch display as the X server sees it: text
// typed by taps into a dialog's field at each screen size, with no window
// manager. What the walk expects:
// - every tapped key types its character once into the field, and nothing
//   reaches the dialog around it;
// - the keyboard stays up until the entry ends, and never takes the X
//   focus: the dialog keeps it all along;
// - after the entry (Enter on the keyboard) the knob works the dialog that
//   is open then, at once;
// - a tap on the field brings the keyboard back when it went;
// - a message over an entry takes the keys for its time and leaves the
//   entry, its text and its keyboard as they were;
// - an entry modal for the whole display leaves its own keyboard free.

#include "program/tests/walk/PilotWalk.h"

#include "app/base/Icons.h"
#include "app/input/VirtualKeyboard.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/navigation/DialogUserWaypoint.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace walktest;

// What the menus and widgets need of a touch display: the keyboard shown
// and hidden as the program does it.
class TouchServices final : public widget::AbstractServices
{
public:
   TouchServices(core::VirtualKeyboard& keyboard, QWidget* mainWindow) : m_keyboard(keyboard), m_main(mainWindow) {}

   QIcon GetIcon(int iconId) override { return icon::Icons::GetIcon(static_cast<icon::Id>(iconId)); }
   void ShowKeyboard(QWidget* target, int layout) override { m_keyboard.ShowFor(target, layout); }
   void HideKeyboard() override { m_keyboard.Close(); }
   bool IsKeyboardVisible() override { return m_keyboard.isVisible(); }
   QWidget* MainWindow() override { return m_main; }

private:
   core::VirtualKeyboard& m_keyboard;
   QWidget* m_main;
};

class KeyboardWalk : public PilotWalk
{
protected:
   void TearDown() override
   {
      // (On the display's thread.)
      widget::Services::Install(nullptr);
      m_services.reset();
      m_keyboard.reset();
   }

   // The main window at a size, with a keyboard made for that screen as the
   // program makes it.
   void UseTouchSize(QSize size)
   {
      Gui([this] {
         widget::Services::Install(nullptr);
         m_services.reset();
         m_keyboard.reset();
      });
      ASSERT_NO_FATAL_FAILURE(UseSize(size));
      Gui([this, size] {
         m_keyboard = std::make_unique<core::VirtualKeyboard>(nullptr, QRect(QPoint(0, 0), size),
                                                              static_cast<int>(panel::Commons::s_eScreen),
                                                              [](int n) { return panel::Commons::GetPixel(n); });
         m_services = std::make_unique<TouchServices>(*m_keyboard, &Window());
         widget::Services::Install(m_services.get());
      });
   }

   // Whatever a step that failed left open goes when the pilot's part ends
   // (the display's thread waits in the dialogs' loops until then).
   struct CloseAtEnd
   {
      ~CloseAtEnd()
      {
         for (int i = 0; i < 10 && Gui(TopModal) != nullptr; ++i) {
            Gui([] {
               if (auto* dialog = qobject_cast<QDialog*>(TopModal())) {
                  dialog->reject();
               }
            });
         }
      }
   };

   core::VirtualKeyboard* Keyboard() const { return m_keyboard.get(); }
   bool KeyboardUp() const { return m_keyboard != nullptr && m_keyboard->isVisible(); }

   // The screen centre of the key with a text on the keyboard's page shown
   // now; (-1, -1) when it has none.
   QPoint KeyAt(const QString& text) const
   {
      return Gui([this, &text] {
         QWidget* page = m_keyboard->findChild<QStackedLayout*>()->currentWidget();
         for (auto* key : page->findChildren<core::KeyButton*>()) {
            if (key->text() == text) {
               return key->mapToGlobal(key->rect().center());
            }
         }
         return QPoint(-1, -1);
      });
   }

   // A dialog opened over the main window as its menu row opens it, with
   // the keys.
   static void OpenDialog(dialog::Id id)
   {
      Gui([id] { QTimer::singleShot(0, [id] { dialog::Registry::Get().Run(id, &Window()); }); });
      ASSERT_TRUE(WaitFor([] { return MenuDialog() != nullptr && MenuDialogRow() >= 0; })) << "no dialog";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the dialog opened without the keys";
   }

   // The row with a title in the open menu dialog chosen as a pilot does
   // it: a tap puts the list on it, OK opens it.
   static void OpenRow(const QString& title)
   {
      const QPoint at = RowPoint(title);
      ASSERT_NE(at, QPoint(-1, -1)) << "no row " << title.toStdString();
      TapAndWait(at);
      ASSERT_TRUE(WaitFor([&title] { return CurrentTitle() == title; }))
         << "the tap did not reach the row " << title.toStdString();
      Key(XK_Return);
   }

   // The title of the open menu dialog's current row.
   static QString CurrentTitle()
   {
      menu::TreeMenu* tree = MenuDialog() != nullptr ? MenuDialog()->GetTree() : nullptr;
      const menu::MenuItemBase* row = tree != nullptr ? tree->GetCurrentRow() : nullptr;
      return row != nullptr ? row->GetTitle() : QString();
   }

   static dialog::DialogUserWaypoint* Waypoint() { return dynamic_cast<dialog::DialogUserWaypoint*>(TopModal()); }
   static dialog::DialogLineEdit* LineEdit() { return dynamic_cast<dialog::DialogLineEdit*>(TopModal()); }
   static QString Typed()
   {
      dialog::DialogLineEdit* edit = LineEdit();
      return edit != nullptr ? edit->GetInputText() : QStringLiteral("<no entry>");
   }

   // Taps a key; true when the field then holds expected, the keyboard
   // still shows and the entry kept the X focus.
   bool TapKey(const QString& key, const QString& expected)
   {
      const QPoint at = KeyAt(key);
      if (at == QPoint(-1, -1)) {
         ADD_FAILURE() << "no key " << key.toStdString();
         return false;
      }
      TapAndWait(at);
      bool ok = WaitFor([&expected] { return Typed() == expected; });
      EXPECT_TRUE(ok) << "after " << key.toStdString() << ": \"" << Gui(Typed).toStdString() << "\", not \""
                      << expected.toStdString() << "\"";
      const bool up = Gui([this] { return KeyboardUp(); });
      EXPECT_TRUE(up) << "the keyboard went after " << key.toStdString();
      const bool focus = HasXFocus(Gui(TopModal));
      EXPECT_TRUE(focus) << "the entry lost the X focus to " << XFocus();
      return ok && up && focus;
   }

   // Types a text by taps, each key once, after clearing what the field
   // held with the keyboard's Del.
   bool TypeByTaps(const QString& text)
   {
      for (QString before = Gui(Typed); !before.isEmpty(); before = Gui(Typed)) {
         if (!TapKey(QStringLiteral("Del"), before.chopped(1))) {
            return false;
         }
      }
      QString typed;
      for (const QChar c : text) {
         typed += c;
         if (!TapKey(QString(c), typed)) {
            return false;
         }
      }
      return true;
   }

   // A step of the pilot's at each screen size, on a touch display with
   // nothing open; what a failed step left open goes after it.
   void AtEachSize(const std::function<void()>& step)
   {
      for (const QSize& size : ScreenSizes) {
         SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
         Pilot([&] {
            const CloseAtEnd closer;
            ASSERT_NO_FATAL_FAILURE(UseTouchSize(size));
            step();
         });
         Pilot([] { Quiet(); });
      }
   }

   // The text entry a row of a dialog opens, shown with its keyboard and
   // with the X focus.
   void OpenEntry(dialog::Id id, const QString& row)
   {
      ASSERT_NO_FATAL_FAILURE(OpenDialog(id));
      ASSERT_NO_FATAL_FAILURE(OpenRow(row));
      ASSERT_TRUE(WaitFor([] { return LineEdit() != nullptr; })) << "no entry from " << row.toStdString();
      ASSERT_TRUE(WaitFor([this] { return KeyboardUp(); })) << "no keyboard";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal))) << "the entry opened without the keys";
   }

   std::unique_ptr<core::VirtualKeyboard> m_keyboard;
   std::unique_ptr<TouchServices> m_services;
};

// Options, Waypoints, New: a name typed by taps, the keyboard up until
// Enter, the X focus on the entry all along; then the waypoint's editor
// holds the name and has the knob.
TEST_F(KeyboardWalk, AWordTypedByTapsIntoAUserWaypointsName)
{
   AtEachSize([this] {
      ASSERT_NO_FATAL_FAILURE(OpenEntry(dialog::Id::UserWaypointList, QStringLiteral("New")));
      ASSERT_TRUE(TypeByTaps(QStringLiteral("ZULU")));

      TapAndWait(KeyAt(QStringLiteral("Enter")));
      ASSERT_TRUE(WaitFor([] { return Waypoint() != nullptr; })) << "Enter did not end the entry";
      EXPECT_EQ(Gui([] { return Waypoint()->GetRecord().name; }), "ZULU");
      EXPECT_TRUE(WaitFor([this] { return !KeyboardUp(); })) << "the keyboard stayed after the entry";
      QWidget* editor = Gui(TopModal);
      ASSERT_TRUE(WaitXFocus(editor)) << "X focus " << XFocus();
      const int row = Gui([] { return RowOf(Waypoint()->GetTree()); });
      Key(XK_Down);
      EXPECT_TRUE(WaitFor([row] { return Waypoint() != nullptr && RowOf(Waypoint()->GetTree()) != row; }))
         << "the knob does not work the editor";
   });
}

// The service settings' Special: a code typed by taps on the number keys;
// after Enter the service settings have the knob.
TEST_F(KeyboardWalk, ANumberTypedByTapsIntoTheSpecialCode)
{
   AtEachSize([this] {
      ASSERT_NO_FATAL_FAILURE(OpenEntry(dialog::Id::SettingsService, QStringLiteral("Special")));
      QWidget* settings = Gui([] { return TopModal()->parentWidget(); });
      EXPECT_EQ(Gui([this] { return Keyboard()->GetPage(); }), core::VirtualKeyboard::Numbers);
      // No code of the service list: Enter then does nothing more.
      ASSERT_TRUE(TypeByTaps(QStringLiteral("24680")));

      TapAndWait(KeyAt(QStringLiteral("Enter")));
      ASSERT_TRUE(WaitFor([settings] { return TopModal() == settings; })) << "Enter did not end the entry";
      EXPECT_TRUE(WaitFor([this] { return !KeyboardUp(); })) << "the keyboard stayed after the entry";
      ASSERT_TRUE(WaitXFocus(settings)) << "X focus " << XFocus();
      const QString row = Gui(CurrentTitle);
      EXPECT_EQ(row, QStringLiteral("Special"));
      Key(XK_Down);
      EXPECT_TRUE(WaitFor([&row] { return CurrentTitle() != row; })) << "the knob does not work the settings";
   });
}

// The keyboard closed while the entry stays open (as the focus moving on to
// another widget closes it): a tap on the field brings it back, and typing
// goes on where it stopped, the entry keeping the X focus.
TEST_F(KeyboardWalk, ATapOnTheFieldBringsTheKeyboardBack)
{
   Pilot([&] {
      const CloseAtEnd closer;
      ASSERT_NO_FATAL_FAILURE(UseTouchSize(ScreenSizes.front()));
      ASSERT_NO_FATAL_FAILURE(OpenEntry(dialog::Id::UserWaypointList, QStringLiteral("New")));
      ASSERT_TRUE(TypeByTaps(QStringLiteral("AB")));
      Gui([] { widget::Services::HideKeyboard(); });
      ASSERT_TRUE(WaitFor([this] { return !KeyboardUp(); }));

      const QPoint field = Gui([] {
         widget::EditBox* box = LineEdit()->GetEditBox();
         return box->mapToGlobal(box->rect().center());
      });
      TapAndWait(field);
      ASSERT_TRUE(WaitFor([this] { return KeyboardUp(); })) << "the tap on the field did not bring the keyboard";
      EXPECT_TRUE(HasXFocus(Gui(TopModal)));
      EXPECT_TRUE(TapKey(QStringLiteral("C"), QStringLiteral("ABC")));
   });
   Pilot([] { Quiet(); });
}

// A caution while a name is being typed: it comes over the entry and its
// keyboard and takes the keys; the entry keeps its text and its keyboard,
// and once the caution is acknowledged the typing goes on.
TEST_F(KeyboardWalk, ACautionWhileTypingLeavesTheEntryAndItsKeyboard)
{
   AtEachSize([this] {
      ASSERT_NO_FATAL_FAILURE(OpenEntry(dialog::Id::UserWaypointList, QStringLiteral("New")));
      ASSERT_TRUE(TypeByTaps(QStringLiteral("AB")));
      QWidget* entry = Gui(TopModal);

      Post(201, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      EXPECT_TRUE(WaitStackedAbove(&Popup(), Keyboard())) << "the caution is under the keyboard";
      EXPECT_TRUE(Gui([this] { return KeyboardUp(); })) << "the caution closed the keyboard";
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone)) << "Return did not acknowledge the caution";

      ASSERT_EQ(Gui(TopModal), entry) << "the entry closed";
      EXPECT_EQ(Gui(Typed).toStdString(), "AB");
      EXPECT_TRUE(WaitXFocus(entry)) << "X focus " << XFocus();
      EXPECT_TRUE(Gui([this] { return KeyboardUp(); }));
      EXPECT_TRUE(TapKey(QStringLiteral("C"), QStringLiteral("ABC")));
   });
}

// An entry modal for the whole display (the service password asked before
// any window is up has no parent): its keyboard is not blocked by it, and a
// password typed by taps arrives whole.
TEST_F(KeyboardWalk, AnEntryModalForTheWholeDisplayTakesItsKeyboard)
{
   AtEachSize([this] {
      // Read on the display's thread only.
      auto entered = std::make_shared<QString>();
      Gui([entered] {
         QTimer::singleShot(0, [entered] {
            dialog::DialogLineEdit entry(QStringLiteral("Service options access"), QStringLiteral("Enter password"),
                                         QString(), widget::EditBox::Default);
            if (entry.exec() == QDialog::Accepted) {
               *entered = entry.GetInputText();
            }
         });
      });
      ASSERT_TRUE(WaitFor([this] { return LineEdit() != nullptr && KeyboardUp(); })) << "no entry";
      ASSERT_TRUE(WaitXFocus(Gui(TopModal)));
      ASSERT_TRUE(TypeByTaps(QStringLiteral("QWERTZ")));
      TapAndWait(KeyAt(QStringLiteral("Enter")));
      EXPECT_TRUE(WaitFor([] { return TopModal() == nullptr; })) << "Enter did not end the entry";
      EXPECT_TRUE(WaitFor([entered] { return *entered == QStringLiteral("QWERTZ"); }))
         << "entered \"" << Gui([entered] { return *entered; }).toStdString() << "\"";
      EXPECT_TRUE(WaitFor([this] { return !KeyboardUp(); }));
      EXPECT_TRUE(WaitXFocus(&Window())) << "X focus " << XFocus();
   });
}

} // namespace

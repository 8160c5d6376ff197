// The on-screen keyboard goes with the entry being edited. An entry left
// editing under a window opened over it keeps the keyboard (a window losing
// the focus for a while does not close it), but only until an entry of the
// window on top starts: then that entry has it.

#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/Services.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The keyboard as the program shows it: for one entry at a time.
struct Keyboard final : widget::AbstractServices
{
   QIcon GetIcon(int) override { return {}; }
   void ShowKeyboard(QWidget* target, int) override { shownFor = target; }
   void HideKeyboard() override { shownFor = nullptr; }
   bool IsKeyboardVisible() override { return shownFor != nullptr; }
   QWidget* MainWindow() override { return nullptr; }

   QPointer<QWidget> shownFor;
};

struct Window
{
   Window()
   {
      auto* layout = new QVBoxLayout(&window);
      // What has the keys as the window opens (a dialog's list).
      layout->addWidget(new QPushButton(QStringLiteral("first")));
      box = new widget::EditBox(QString(), widget::EditBox::Letters);
      layout->addWidget(box);
   }

   QWidget window;
   widget::EditBox* box = nullptr;
};

TEST(EditBoxKeyboard, AnEntryOfAWindowOpenedOverAnotherEntryTakesTheKeyboard)
{
   uitest::EnsureApplication();
   Keyboard keyboard;
   widget::Services::Install(&keyboard);
   Window under;
   uitest::ShowAndFocus(under.window, under.box);
   under.box->SetEditMode();
   ASSERT_EQ(keyboard.shownFor, under.box);

   // A window comes over it: the entry under it keeps its keyboard.
   Window over;
   over.window.show();
   over.window.activateWindow();
   ASSERT_TRUE(uitest::WaitUntil([&] { return over.window.isActiveWindow() && !under.box->hasFocus(); }));
   EXPECT_EQ(keyboard.shownFor, under.box);

   // An entry of the window on top starts: the keys typed are its own.
   ASSERT_FALSE(over.box->hasFocus());
   over.box->SetEditMode();
   ASSERT_TRUE(over.box->hasFocus());
   EXPECT_EQ(keyboard.shownFor, over.box) << "the keyboard still types into the entry under the window";

   // A tap on the entry under it, back in its window, takes it back.
   over.window.hide();
   under.window.activateWindow();
   ASSERT_TRUE(uitest::WaitUntil([&under] { return under.box->hasFocus(); }));
   EXPECT_EQ(keyboard.shownFor, under.box);
   widget::Services::Install(nullptr);
}

} // namespace

#pragma once

// The dialogs' tests: a widget application on an 800 x 600 design screen
// (title bar 45 pixels) and the application's services as a main window of a
// known place and a keyboard the test shows or hides.

#include "panel/Commons.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Services.h"

#include <QWidget>

#include <utility>

namespace dialogtest {

class FakeServices final : public widget::AbstractServices
{
public:
   QIcon GetIcon(int) override { return {}; }
   void ShowKeyboard(QWidget*, int) override { keyboard = true; }
   void HideKeyboard() override { keyboard = false; }
   bool IsKeyboardVisible() override { return keyboard; }
   QWidget* MainWindow() override { return &main; }

   bool keyboard = false;
   QWidget main;
};

// Runs f once the next modal dialog is up, active and holding the focus
// it gave itself, as the pilot finds it.
template <typename F>
void WhenOpen(F&& f)
{
   uitest::WhenDialogOpens([f = std::forward<F>(f)](QWidget* dialog) mutable {
      if (dialog != nullptr) {
         dialog->activateWindow();
         QApplication::processEvents();
      }
      f(dialog);
   });
}

class DialogTest : public uitest::UiTest
{
protected:
   static constexpr QRect MainGeometry{100, 50, 800, 600};

   DialogTest()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      services.main.setGeometry(MainGeometry);
      widget::Services::Install(&services);
   }
   ~DialogTest() override { widget::Services::Install(nullptr); }

   FakeServices services;
};

} // namespace dialogtest

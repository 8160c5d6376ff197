#pragma once

// The dialogs' tests: a widget application on an 800 x 600 design screen
// (title bar 45 pixels) and the application's services as a main window of a
// known place and a keyboard the test shows or hides.

#include "panel/Commons.h"
#include "ui/tests/support/RowTexts.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Services.h"

#include <QRect>
#include <QSize>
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

// One of the board's screens while the object lives: the panels' design
// scale, the program's widget font and, when given, the main window the size
// of the screen; the 800 x 600 design screen and the window's place again
// afterwards.
class BoardScreen
{
public:
   explicit BoardScreen(QSize screen, QWidget* main = nullptr)
      : m_font(screen), m_main(main), m_before(main != nullptr ? main->geometry() : QRect())
   {
      panel::Commons::SetScreenSize(screen);
      if (m_main != nullptr)
         m_main->setGeometry(QRect(QPoint(0, 0), screen));
   }
   ~BoardScreen()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      if (m_main != nullptr)
         m_main->setGeometry(m_before);
   }
   BoardScreen(const BoardScreen&) = delete;
   BoardScreen& operator=(const BoardScreen&) = delete;

private:
   uitest::ScopedProgramFont m_font;
   QWidget* m_main;
   QRect m_before;
};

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

#pragma once

// Widget tests run in a real QApplication: on the offscreen platform unless
// the environment names another (scripts/test sets offscreen; xcb under
// Xvfb works as well). Input reaches the widgets as it does on the display:
// Qt events for keys, taps and touches, and the knob and its keys through
// the core::AbstractInput of the focus widget, which is what the key
// handler does with them.

#include "app/base/AbstractInput.h"
#include "ui/tests/support/ExpectedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace uitest {

inline QApplication& EnsureApplication()
{
   if (QApplication::instance() == nullptr) {
      if (qgetenv("QT_QPA_PLATFORM").isEmpty())
         qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "uitest";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
   }
   return *qApp;
}

// The knob and its keys as the key handler gives them: to the input of the
// widget that has the keyboard focus. False when that widget takes no knob
// input (the key handler then offers it to the main window).
struct Knob
{
   static core::AbstractInput* Target() { return dynamic_cast<core::AbstractInput*>(QApplication::focusWidget()); }
   static bool Turn(bool clockwise, int detents = 1)
   {
      bool handled = true;
      for (int i = 0; i < detents; ++i) {
         core::AbstractInput* t = Target();
         handled = t != nullptr && t->HandleKnob(clockwise) && handled;
         QApplication::processEvents();
      }
      return handled;
   }
   static bool Ok()
   {
      core::AbstractInput* t = Target();
      const bool handled = t != nullptr && t->HandleOk();
      QApplication::processEvents();
      return handled;
   }
   static bool Cancel()
   {
      core::AbstractInput* t = Target();
      const bool handled = t != nullptr && t->HandleCancel();
      QApplication::processEvents();
      return handled;
   }
};

// Processes events until cond holds. The limit only bounds a failure on a
// loaded machine: the wait ends as soon as cond holds. Use it under an
// assertion (EXPECT_TRUE(WaitUntil(...)), or wait and then compare the value
// so that a failure shows it); Qt's QTRY_ macros return silently outside a
// QtTest run, so a failing check of theirs passes under GoogleTest.
inline bool WaitUntil(const std::function<bool()>& cond, int limitMs = 60000)
{
   QElapsedTimer t;
   t.start();
   while (!cond()) {
      if (t.elapsed() > limitMs)
         return cond();
      QTest::qWait(5);
   }
   return true;
}

// Shows a widget as a window and waits until it is exposed and focused.
inline void ShowAndFocus(QWidget& w, QWidget* focus = nullptr)
{
   w.show();
   w.activateWindow();
   EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
   (focus != nullptr ? focus : &w)->setFocus(Qt::OtherFocusReason);
   QApplication::processEvents();
}

// Runs f once the next modal dialog is up (inside its exec).
template <typename F>
void WhenDialogOpens(F&& f)
{
   const int expected = ExpectedDialogs::Add();
   QTimer::singleShot(0, [f = std::forward<F>(f), expected]() mutable {
      QWidget* modal = QApplication::activeModalWidget();
      for (int i = 0; modal == nullptr && i < 100; ++i) {
         QTest::qWait(10);
         modal = QApplication::activeModalWidget();
      }
      ExpectedDialogs::Withdraw(expected);
      f(modal);
   });
}

// Runs f with the next modal dialog of type Dialog once it is up and
// visible (another dialog still closing does not count; a dialog that never
// comes fails after a minute instead of hanging), then closes it when f
// left it open. For dialogs opened from within another's script.
template <typename Dialog, typename F>
void WhenDialogOfTypeOpens(F&& f)
{
   auto* poll = new QTimer();
   auto started = std::make_shared<QElapsedTimer>();
   started->start();
   const int expected = ExpectedDialogs::AddOfType<Dialog>();
   QObject::connect(poll, &QTimer::timeout, [poll, started, expected, f = std::forward<F>(f)]() mutable {
      auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) {
         if (started->elapsed() > 60000) {
            poll->deleteLater();
            ExpectedDialogs::Withdraw(expected);
            ADD_FAILURE() << "no dialog came";
         }
         return;
      }
      poll->stop();
      poll->deleteLater();
      ExpectedDialogs::Withdraw(expected);
      dialog->activateWindow();
      QApplication::processEvents();
      f(dialog);
      if (dialog->isVisible())
         dialog->reject();
   });
   poll->start(10);
}

class UiTest : public ::testing::Test
{
protected:
   UiTest() { EnsureApplication(); }
};

} // namespace uitest

#pragma once

// The pilot at the notices of named waits (the display's notice over the GUI
// wait, installed while the pilot lives): each notice that shows is noted by
// its text, the test's hook runs, and the pilot leaves the wait with Escape.

#include "app/WaitNotice.h"
#include "dialogs/base/DialogWaitNotice.h"
#include "ui/tests/support/ExpectedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

class NoticePilot
{
public:
   explicit NoticePilot(std::function<void()> atNotice = {}) : m_atNotice(std::move(atNotice))
   {
      dialog::DialogWaitNotice::Install();
      QObject::connect(&m_look, &QTimer::timeout, [this] { Look(); });
      m_look.start(10);
   }
   ~NoticePilot()
   {
      m_look.stop();
      tarvo::WaitNotice::Install({});
   }
   NoticePilot(const NoticePilot&) = delete;
   NoticePilot& operator=(const NoticePilot&) = delete;

   // The notice shown, if any.
   static QWidget* Notice()
   {
      for (QWidget* w : QApplication::topLevelWidgets()) {
         if (w->objectName() == QStringLiteral("WaitNotice") && w->isVisible()) {
            return w;
         }
      }
      return nullptr;
   }

   // The texts of the notices left, in order.
   std::vector<std::string> shown;

private:
   void Look()
   {
      QWidget* up = Notice();
      if (up == nullptr || up == m_left) {
         return; // none, or the one left, still going
      }
      m_left = up;
      const auto* text = up->findChild<QLabel*>();
      shown.push_back(text != nullptr ? text->text().toStdString() : std::string());
      if (m_atNotice) {
         m_atNotice();
      }
      up->activateWindow();
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : up, Qt::Key_Escape);
   }

   uitest::ExpectDialog m_expected{[](QWidget* w) { return w->objectName() == QStringLiteral("WaitNotice"); }};
   std::function<void()> m_atNotice;
   QPointer<QWidget> m_left;
   QTimer m_look;
};

} // namespace dialogtest

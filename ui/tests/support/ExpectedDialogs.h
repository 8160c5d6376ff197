#pragma once

// The modal windows a test's steps wait for, and the guard that fails a test
// at once on one that none of them expects: a question nobody answers would
// otherwise hold its exec until CTest's time-out. The helpers that answer
// dialogs (WhenDialogOpens, WhenDialogOfTypeOpens, ShownDialogs) announce
// what they wait for; a test with a script of its own holds an
// ExpectAnyDialog while it runs.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace uitest {

class ExpectedDialogs
{
public:
   // True for a window the step waits for; unset: any modal window.
   using Match = std::function<bool(QWidget*)>;

   // Expects a window until the id is withdrawn.
   static int Add(Match match = {})
   {
      const int id = ++NextId();
      Table().emplace(id, std::move(match));
      return id;
   }
   static void Withdraw(int id) { Table().erase(id); }
   static bool Expects(QWidget* window)
   {
      for (const auto& [id, match] : Table()) {
         if (!match || match(window)) {
            return true;
         }
      }
      return false;
   }
   // Expects a window of this type.
   template <typename Dialog>
   static int AddOfType()
   {
      return Add([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; });
   }

private:
   static std::map<int, Match>& Table()
   {
      static std::map<int, Match> table;
      return table;
   }
   static int& NextId()
   {
      static int id = 0;
      return id;
   }
};

// A modal window is expected while this lives: any, or one that the match
// accepts.
class ExpectDialog
{
public:
   explicit ExpectDialog(ExpectedDialogs::Match match = {}) : m_id(ExpectedDialogs::Add(std::move(match))) {}
   ~ExpectDialog() { ExpectedDialogs::Withdraw(m_id); }
   ExpectDialog(const ExpectDialog&) = delete;
   ExpectDialog& operator=(const ExpectDialog&) = delete;

private:
   int m_id;
};

class ExpectAnyDialog : public ExpectDialog
{
};

template <typename Dialog>
class ExpectDialogOfType : public ExpectDialog
{
public:
   ExpectDialogOfType() : ExpectDialog([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; }) {}
};

// Any modal window is expected while the object lives: the timer of a
// test's own script that answers what opens.
inline void ExpectDialogsWhileAlive(QObject* script)
{
   const int id = ExpectedDialogs::Add();
   QObject::connect(script, &QObject::destroyed, [id] { ExpectedDialogs::Withdraw(id); });
}

// Watches the application's modal windows. One that runs its own event
// loop (an exec: it waits for an answer) while no step expects it fails
// the test, named by its class, title and texts, and is closed. A modal
// window the test shows itself, without an exec, waits for nothing.
class UnexpectedDialogGuard : public QObject
{
public:
   explicit UnexpectedDialogGuard(QObject* parent) : QObject(parent) {}

   // Watches the application from now on (and every one made later).
   static void Install(QCoreApplication& application)
   {
      application.installEventFilter(new UnexpectedDialogGuard(&application));
   }

   bool eventFilter(QObject* watched, QEvent* event) override
   {
      if (event->type() == QEvent::Show && watched->isWidgetType()) {
         auto* window = static_cast<QWidget*>(watched);
         if (window->isWindow() && window->isModal() && !ExpectedDialogs::Expects(window)) {
            // Judged once it is up: by then it is in its exec, or it was
            // only shown.
            const int level = QThread::currentThread()->loopLevel();
            QTimer::singleShot(0, window, [window = QPointer<QWidget>(window), level] { Check(window, level); });
         }
      }
      return QObject::eventFilter(watched, event);
   }

private:
   static void Check(const QPointer<QWidget>& window, int shownAtLevel)
   {
      if (window == nullptr || !window->isVisible() || QApplication::activeModalWidget() != window
          || QThread::currentThread()->loopLevel() <= shownAtLevel || ExpectedDialogs::Expects(window)) {
         return;
      }
      std::string texts;
      for (const QLabel* label : window->findChildren<QLabel*>()) {
         if (!label->text().isEmpty()) {
            texts += " \"" + label->text().toStdString() + "\"";
         }
      }
      ADD_FAILURE() << "A modal window opened that no step of the test expects: "
                    << window->metaObject()->className() << " \"" << window->windowTitle().toStdString() << "\""
                    << texts << "; it is closed.";
      if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
         dialog->reject();
      } else {
         window->close();
      }
   }
};

} // namespace uitest

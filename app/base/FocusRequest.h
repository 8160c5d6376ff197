#pragma once

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace core {

// The focus rule as the widgets below the application reach it. With no
// window manager nothing hands the keyboard on by itself, so widgets ask
// for it (a message hands the keys back, the main window takes them again,
// an edit box starts an entry); the application's rule (core::KeyFocus)
// decides who gets them, and nobody activates a window beside it.
class AbstractFocusRule
{
public:
   virtual ~AbstractFocusRule() = default;

   // The keys asked for a widget; the rule gives them to it or to whoever
   // has them by its rule (a dialog over the widget's window, the message
   // showing).
   virtual void RequestKeys(QWidget* widget, Qt::FocusReason reason) = 0;
   // True while a window that stands over the messages shows (the power-off
   // countdown): the message pop-up waits hidden under it, and shows its
   // message again once it has gone.
   virtual bool MessagesWait() const = 0;
};

class FocusRequest
{
public:
   // The application's rule; null: none (a widget tested alone).
   static void Install(AbstractFocusRule* rule) noexcept { s_rule = rule; }
   static AbstractFocusRule* Installed() noexcept { return s_rule; }

   // Asks the keys for a widget. Without a rule the widget gets them as
   // asked.
   static void Keys(QWidget* widget, Qt::FocusReason reason)
   {
      if (s_rule != nullptr) {
         s_rule->RequestKeys(widget, reason);
      } else {
         Give(widget, reason);
      }
   }

   // The message pop-up waits (the rule's MessagesWait); never without a
   // rule.
   static bool MessagesWait() { return s_rule != nullptr && s_rule->MessagesWait(); }

   // Gives the keys to a widget (the rule's last step): its window
   // activated, the widget focused; a window asked for keeps the focus
   // widget it has inside. With no window manager nobody else hands the X
   // focus on. A pop-up's window is none the X server activates: it takes
   // the focus.
   static void Give(QWidget* widget, Qt::FocusReason reason)
   {
      if (widget == nullptr) {
         return;
      }
      QWidget* window = widget->window();
      if (window->isVisible() && window->windowType() != Qt::Popup) {
         window->activateWindow();
      }
      if (widget != window || window->focusWidget() == nullptr || window->focusWidget() == window) {
         widget->setFocus(reason);
      }
   }

   // A window that borrows the keys for a while (a wait's notice): what had
   // them (an open menu) stays open and untouched under it, as under the
   // message pop-up.
   static void MarkBorrowing(QWidget* window) { window->setProperty(BorrowingProperty, true); }
   static bool IsBorrowing(const QWidget* window)
   {
      return window != nullptr && window->window()->property(BorrowingProperty).toBool();
   }

   // A window that asks the pilot a question (Yes/No): a caution or an
   // advisory waits hidden while one shows, so that no message covers its
   // buttons; a warning still shows over it.
   static void MarkQuestion(QWidget* window) { window->setProperty(QuestionProperty, true); }
   static bool QuestionStands()
   {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::any_of(windows.begin(), windows.end(),
                         [](const QWidget* w) { return w->isVisible() && w->property(QuestionProperty).toBool(); });
   }

private:
   static constexpr const char* BorrowingProperty = "focusRequestBorrowing";
   static constexpr const char* QuestionProperty = "focusRequestQuestion";
   inline static AbstractFocusRule* s_rule = nullptr;
};

} // namespace core

#include "app/input/KeyFocus.h"

#include "app/base/AbstractInput.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QVariant>
#include <QWindow>

namespace core {

KeyFocus::KeyFocus(std::function<QWidget*()> mainWindow, QObject* parent)
   : QObject(parent), m_mainWindow(std::move(mainWindow))
{
}

bool KeyFocus::eventFilter(QObject* watched, QEvent* event)
{
   switch (event->type()) {
   case QEvent::Hide:
      if (watched->isWidgetType()) {
         NoteHidden(static_cast<QWidget*>(watched));
      }
      break;
   case QEvent::WindowBlocked:
   case QEvent::WindowUnblocked:
      if (watched->isWindowType()) {
         NoteBlocked(static_cast<QWindow*>(watched), event->type() == QEvent::WindowBlocked);
      }
      break;
   default: break;
   }
   return QObject::eventFilter(watched, event);
}

void KeyFocus::NoteBlocked(QWindow* window, bool blocked)
{
   // Qt's X11 back end activates the window a button press lands on,
   // blocked or not, unless the window refuses the focus. A window that
   // refused the focus of its own keeps refusing it when it is freed.
   static constexpr const char* Refused = "keyFocusRefusedWhileBlocked";
   if (blocked) {
      if (!window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
         window->setProperty(Refused, true);
         window->setFlags(window->flags() | Qt::WindowDoesNotAcceptFocus);
      }
   } else if (window->property(Refused).toBool()) {
      window->setProperty(Refused, QVariant());
      window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
   }
}

void KeyFocus::NoteHidden(QWidget* window)
{
   if (window == nullptr || !window->isWindow() || qobject_cast<QDialog*>(window) == nullptr) {
      return;
   }
   // After the hide has run its course (Qt moves its own focus then).
   QPointer<QWidget> parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
   QTimer::singleShot(0, this, [this, parent] { ActivateOpener(parent); });
}

void KeyFocus::ActivateOpener(QWidget* parentWindow)
{
   QWidget* opener = TopDialog();
   if (opener == nullptr && parentWindow != nullptr && parentWindow->isVisible()) {
      opener = parentWindow;
   }
   if (opener == nullptr && m_mainWindow) {
      opener = m_mainWindow();
   }
   if (opener == nullptr || !opener->isVisible()) {
      return;
   }
   opener->activateWindow();
}

QWidget* KeyFocus::TopDialog()
{
   QWidget* modal = QApplication::activeModalWidget();
   return modal != nullptr && modal->isVisible() ? modal : nullptr;
}

QWidget* KeyFocus::Receiver(QWidget* receiver)
{
   // A pop-up over everything (the message pop-up) has the keys while it
   // shows, over an open dialog too.
   if (QWidget* popup = QApplication::activePopupWidget()) {
      return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
   }
   QWidget* widget = receiver != nullptr ? receiver : QApplication::focusWidget();
   if (widget != nullptr && !widget->window()->isVisible()) {
      // Sent by the X server to a window that has closed since (a pop-up
      // just acknowledged): the key belongs to whoever has the keys now.
      widget = QApplication::focusWidget();
   }
   QWidget* top = TopDialog();
   if (top == nullptr || (widget != nullptr && (widget->window() == top || top->isAncestorOf(widget)))) {
      return widget;
   }
   return top->focusWidget() != nullptr ? top->focusWidget() : top;
}

AbstractInput* KeyFocus::InputOf(QWidget* widget, QWidget** owner)
{
   for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      if (auto* input = dynamic_cast<AbstractInput*>(w)) {
         if (owner != nullptr) {
            *owner = w;
         }
         return input;
      }
      if (w->isWindow()) {
         break;
      }
   }
   return nullptr;
}

} // namespace core

#include "app/input/DesktopKeys.h"

#include "app/base/AbstractInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace core {

namespace {

enum class Action
{
   None,
   Ok,
   Cancel,
   Knob,
};

Action ActionOf(int key)
{
   switch (key) {
   case Qt::Key_Return:
   case Qt::Key_Enter: return Action::Ok;
   case Qt::Key_Escape: return Action::Cancel;
   case Qt::Key_Up:
   case Qt::Key_Down:
   case Qt::Key_Left:
   case Qt::Key_Right: return Action::Knob;
   default: return Action::None;
   }
}

// The input of a widget or of the nearest parent in its window.
AbstractInput* InputOf(QWidget* widget, QWidget** owner)
{
   for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
      if (auto* input = dynamic_cast<AbstractInput*>(w)) {
         *owner = w;
         return input;
      }
      if (w->isWindow()) {
         break;
      }
   }
   return nullptr;
}

} // namespace

bool DesktopKeys::eventFilter(QObject* watched, QEvent* event)
{
   if (event->type() == QEvent::KeyPress) {
      return Route(watched, static_cast<const QKeyEvent&>(*event));
   }
   return QObject::eventFilter(watched, event);
}

bool DesktopKeys::Route(QObject* receiver, const QKeyEvent& key)
{
   const Action action = ActionOf(key.key());
   auto* widget = qobject_cast<QWidget*>(receiver);
   if (action == Action::None || widget == nullptr) {
      return false;
   }
   QWidget* target = widget;
   QWidget* modal = QApplication::activeModalWidget();
   if (modal != nullptr && widget->window() != modal && !modal->isAncestorOf(widget)) {
      // The focus left the open dialog: the keys still belong to it.
      target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
      modal->activateWindow();
   } else if (QWidget* focus = QApplication::focusWidget();
              focus != nullptr && focus != widget && widget->isAncestorOf(focus)) {
      return false; // passed on from the focus widget, which had its turn
   }
   QWidget* owner = nullptr;
   AbstractInput* input = InputOf(target, &owner);
   if (input == nullptr) {
      return false;
   }
   switch (action) {
   case Action::Ok: return input->HandleOk();
   case Action::Cancel: return input->HandleCancel();
   default: break;
   }
   // Right turns the knob clockwise. Up does too (a value goes up), except
   // in lists, where Down is the next row as the clockwise knob moves.
   const bool list = qobject_cast<QAbstractItemView*>(owner) != nullptr;
   bool clockwise = key.key() == Qt::Key_Right;
   if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) {
      clockwise = (key.key() == Qt::Key_Down) == list;
   }
   return input->HandleKnob(clockwise);
}

} // namespace core

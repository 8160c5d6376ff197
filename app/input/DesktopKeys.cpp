/*
 * Presses are turned into calls on an AbstractInput in two steps: the key code picks the action,
 * then KeyFocus picks the widget whose input takes it. The event filter passes each press to
 * Route, and a true result stops the event there. KnobKey shares the same input lookup and
 * direction rule but only translates the key code, leaving delivery to its caller. No state is
 * kept between keys.
 */
#include "app/input/DesktopKeys.h"

#include "app/base/AbstractInput.h"
#include "app/input/KeyFocus.h"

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
   default: return DesktopKeys::IsArrow(key) ? Action::Knob : Action::None;
   }
}

} // namespace

bool DesktopKeys::eventFilter(QObject* watched, QEvent* event)
{
   if (event->type() == QEvent::KeyPress) {
      return Route(watched, static_cast<const QKeyEvent&>(*event));
   }
   return QObject::eventFilter(watched, event);
}

bool DesktopKeys::IsArrow(int key) noexcept
{
   return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

bool DesktopKeys::IsClockwise(const QWidget* owner, int key)
{
   if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const bool list = qobject_cast<const QAbstractItemView*>(owner) != nullptr;
      // In a list Down gives true == true, clockwise, and Up gives false == true, back; elsewhere
      // list is false, so the two swap.
      return (key == Qt::Key_Down) == list;
   }
   return key == Qt::Key_Right;
}

int DesktopKeys::KnobKey(QObject* receiver, int key)
{
   if (!IsArrow(key)) {
      return key;
   }
   // If the lookup leaves owner null, the cast in IsClockwise yields null too, so the key turns as
   // outside a list.
   QWidget* owner = nullptr;
   KeyFocus::InputOf(KeyFocus::Receiver(qobject_cast<QWidget*>(receiver)), &owner);
   return IsClockwise(owner, key) ? Qt::Key_Down : Qt::Key_Up;
}

bool DesktopKeys::Route(QObject* receiver, const QKeyEvent& key)
{
   const Action action = ActionOf(key.key());
   auto* widget = qobject_cast<QWidget*>(receiver);
   // A receiver that is no widget, such as the QWindow that sees a key first, is passed over so
   // the key can act at its widget.
   if (action == Action::None || widget == nullptr) {
      return false;
   }
   QWidget* target = KeyFocus::Receiver(widget);
   const bool redirected = target != widget;
   // While a popup is open the focus stays where it is, but a redirected key is still kept from
   // the widget it was sent to.
   if (redirected && QApplication::activePopupWidget() == nullptr) {
      // The focus left the open dialog: the keys still belong to it.
      if (QWidget* top = KeyFocus::TopDialog()) {
         FocusRequest::Keys(top, Qt::OtherFocusReason);
      }
   } else if (QWidget* focus = QApplication::focusWidget();
              focus != nullptr && focus != widget && widget->isAncestorOf(focus)) {
      return false; // passed on from the focus widget, which had its turn
   }
   QWidget* owner = nullptr;
   AbstractInput* input = KeyFocus::InputOf(target, &owner);
   bool used = false;
   if (input != nullptr) {
      switch (action) {
      case Action::Ok: used = input->HandleOk(); break;
      case Action::Cancel: used = input->HandleCancel(); break;
      default: used = input->HandleKnob(IsClockwise(owner, key.key())); break;
      }
   }
   // Nothing behind an open dialog sees its keys.
   return used || redirected;
}

} // namespace core

#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace core {

// A desktop keyboard off the board: Return, Escape and the arrows act as OK,
// Cancel and the knob on the focus widget's input, as the key handler does
// on the board, so every menu and dialog answers to them. While a dialog is
// open they go to the topmost one wherever the focus went (with no window
// manager a click on the main window takes the focus without the dialog
// closing), and nothing behind it sees them. Installed as an application
// event filter where no key handler reads the unit's keys; keys without
// such an input pass on.
//
// The arrows turn the knob the same way in every window: Right and Up
// clockwise (a value goes up), Left and Down back, except in lists, where
// Down is the next row as the clockwise knob moves.
class DesktopKeys : public QObject
{
public:
   using QObject::QObject;

   bool eventFilter(QObject* watched, QEvent* event) override;
   // True when the key went to an input that used it, or was kept from the
   // windows behind an open dialog.
   static bool Route(QObject* receiver, const QKeyEvent& key);
   // Whether an arrow turns the knob clockwise for the input of owner; any
   // other key is none.
   static bool IsArrow(int key) noexcept;
   static bool IsClockwise(const QWidget* owner, int key);
   // The unit's knob key for a desktop arrow given to receiver (the key
   // handler's Key_Down clockwise, Key_Up back); other keys unchanged. For
   // a desktop keyboard where the key handler reads the keys.
   static int KnobKey(QObject* receiver, int key);
};

} // namespace core

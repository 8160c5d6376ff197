#pragma once

#include <QObject>

class QKeyEvent;

namespace core {

// A desktop keyboard where no key handler reads the unit's keys (off the
// board): Return, Escape and the arrows act as OK, Cancel and the knob on the
// focus widget's input, as the key handler does on the board, so every menu
// and dialog answers to them. While a modal dialog is open they go to that
// dialog wherever the focus went (with no window manager a click on the main
// window takes the focus without the dialog closing). Installed as an
// application event filter; keys without such an input pass on.
class DesktopKeys : public QObject
{
public:
   using QObject::QObject;

   bool eventFilter(QObject* watched, QEvent* event) override;
   // True when the key went to an input that used it.
   static bool Route(QObject* receiver, const QKeyEvent& key);
};

} // namespace core

#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>

namespace core {

// What the pilot sees changing under his finger inside a window (a page or
// a set of icons switched, a slide-in menu opened or closed) is a new
// window to the input road: a tap or key made before the change does
// nothing on what it showed, nor does the second tap of a double tap whose
// first made the change. The places that switch what a window shows tell
// it here; the application's road listens.
class ViewChange
{
public:
   // The window, and the part of it that changed in its own coordinates
   // (empty: all of it).
   using Listener = std::function<void(QWidget* window, const QRect& area)>;

   // The application's road; empty: nobody listens (a widget tested alone).
   static void Listen(Listener listener) { Slot() = std::move(listener); }

   // What the widget's window shows has changed: all of it, or the area of
   // the window given.
   static void Notify(QWidget* widget, const QRect& area = QRect())
   {
      if (widget != nullptr && Slot()) {
         Slot()(widget->window(), area);
      }
   }

private:
   static Listener& Slot()
   {
      static Listener listener;
      return listener;
   }
};

} // namespace core

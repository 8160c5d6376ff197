#include "app/input/TouchGate.h"

#include "app/GuiWait.h"
#include "foundation/log/Log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>

#include <algorithm>

namespace core {

namespace {

bool Holds(const std::vector<QPointer<QWindow>>& windows, const QWindow* window)
{
   return std::any_of(windows.begin(), windows.end(), [window](const QPointer<QWindow>& w) { return w == window; });
}

void Remove(std::vector<QPointer<QWindow>>& windows, const QWindow* window)
{
   windows.erase(std::remove_if(windows.begin(), windows.end(),
                                [window](const QPointer<QWindow>& w) { return w == nullptr || w == window; }),
                 windows.end());
}

bool IsPress(const QEvent* event)
{
   return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
       || event->type() == QEvent::TouchBegin;
}

bool IsPointer(const QEvent* event)
{
   switch (event->type()) {
   case QEvent::MouseButtonPress:
   case QEvent::MouseButtonDblClick:
   case QEvent::MouseButtonRelease:
   case QEvent::MouseMove:
   case QEvent::TouchBegin:
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::TouchCancel: return true;
   default: return false;
   }
}

// The last event of a touch: the finger lifted, no button left down.
bool Ends(const QEvent* event)
{
   if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
      return true;
   }
   return event->type() == QEvent::MouseButtonRelease
       && static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton;
}

} // namespace

bool TouchGate::eventFilter(QObject* watched, QEvent* event)
{
   if (!watched->isWindowType()) {
      return false;
   }
   auto* window = static_cast<QWindow*>(watched);
   switch (event->type()) {
   case QEvent::Show:
      if (!Holds(m_appearing, window)) {
         m_appearing.emplace_back(window);
      }
      return false;
   case QEvent::Expose:
      // Qt draws a widget window as it handles its expose: the settle
      // queued now runs once the first frame is out.
      if (window->isExposed() && Holds(m_appearing, window) && !Holds(m_settling, window)) {
         m_settling.emplace_back(window);
         QTimer::singleShot(0, this, [this, target = QPointer<QWindow>(window)] {
            if (target != nullptr) {
               Settle(target);
            }
         });
      }
      return false;
   case QEvent::Hide:
      Remove(m_appearing, window);
      Remove(m_settling, window);
      if (m_dropping == window) {
         // Its release now goes to the window under the finger: the touch
         // ends here, else the window's next touch would be dropped too.
         m_dropping = nullptr;
      }
      return false;
   default: return Drops(window, event);
   }
}

bool TouchGate::Drops(QWindow* window, QEvent* event)
{
   if (!IsPointer(event) || !event->spontaneous()) {
      return false;
   }
   if (m_dropping != nullptr && m_dropping == window) {
      if (Ends(event)) {
         m_dropping = nullptr;
      }
      return true;
   }
   if (IsPress(event) && Holds(m_appearing, window)) {
      TARVO_LOG(app, "A touch made before its window showed is dropped");
      m_dropping = window;
      return true;
   }
   return false;
}

void TouchGate::Settle(QWindow* window)
{
   // Everything the window system made until now (on X after a round trip
   // to the server) comes in while the window still drops touches: those
   // were made before the pilot could see it.
   // Inside a wait the pilot's input is held: the window settles once it
   // has been handed over.
   const QPointer<QWindow> target(window);
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   if (!wait.TakePendingInput()) {
      wait.AfterWait([self = QPointer<TouchGate>(this), target] {
         if (self != nullptr && target != nullptr) {
            self->Settle(target);
         }
      });
      return;
   }
   Remove(m_appearing, target);
   Remove(m_settling, target);
}

} // namespace core

#include "app/input/BlockedKeys.h"

#include "app/input/InputStamp.h"
#include "foundation/log/Log.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <private/qwindow_p.h>

namespace core {

BlockedKeys::BlockedKeys(MadeBefore madeBefore) : m_madeBefore(std::move(madeBefore)) {}

BlockedKeys::~BlockedKeys()
{
   if (m_installed) {
      QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
   }
}

void BlockedKeys::Install()
{
   if (m_installed || QWindowSystemInterfacePrivate::eventHandler != nullptr) {
      return; // Qt takes one handler
   }
   QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
   m_installed = QWindowSystemInterfacePrivate::eventHandler == this;
}

bool BlockedKeys::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event)
{
   if (event->type != QWindowSystemInterfacePrivate::Key || QGuiApplicationPrivate::instance() == nullptr) {
      return QWindowSystemEventHandler::sendEvent(event);
   }
   auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
   const QPointer<QWindow> window = key->window.data();
   // The modal window on top has the keys (Qt names a window-modal
   // dialog's blocked window itself as what blocks it).
   QWindow* blocking = QGuiApplication::modalWindow();
   if (window == nullptr || blocking == nullptr || blocking == window
       || !QGuiApplicationPrivate::instance()->isWindowBlocked(window)) {
      return QWindowSystemEventHandler::sendEvent(event);
   }
   const std::uint32_t madeAt = input_stamp::FromWindowSystem(key->timestamp);
   if (!m_madeBefore(blocking, madeAt)) {
      TARVO_DEBUG(app, "Key {:x} sent to a window that \"{}\" blocks goes to that window", key->key,
                  blocking->title().toStdString());
      key->window = blocking;
      return QWindowSystemEventHandler::sendEvent(event);
   }
   // Delivered as if it were not blocked, for the road to judge; Qt's own
   // check goes back to what the modal windows say once it is through.
   QWindowPrivate::get(window)->blockedByModalWindow = false;
   const bool sent = QWindowSystemEventHandler::sendEvent(event);
   if (window != nullptr) {
      QWindowPrivate::get(window)->blockedByModalWindow = QGuiApplicationPrivate::instance()->isWindowBlocked(window);
   }
   return sent;
}

} // namespace core

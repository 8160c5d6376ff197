#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>

namespace walktest {

// Counts the key releases that the display's X connection takes in (as Qt
// handles them, not while the window system keeps them during a wait).
class KeyReleaseCounter final : public QAbstractNativeEventFilter
{
public:
   bool nativeEventFilter(const QByteArray& type, void* message, long*) override
   {
      if (type == "xcb_generic_event_t"
          && (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_KEY_RELEASE) {
         ++releases;
      }
      return false;
   }
   std::atomic<int> releases{0};
};

} // namespace walktest

#pragma once

#include <qpa/qwindowsysteminterface_p.h>

#include <cstdint>
#include <functional>

class QWindow;

namespace core {

// Keys the window system sends to a window that a modal window blocks.
// Without a window manager X sends the keys to the window with its focus,
// which reaches a new modal window (a dialog, the wait's notice, the
// power-off countdown) only some time after it mapped; Qt drops a key sent
// to a blocked window before any event filter sees it, so a press could act
// nowhere and its press's release never come. Here such a key takes the
// input road all the same: made after the modal window showed, it is sent
// to that window, which has the keys; made before (or in its millisecond),
// it goes to the window it was sent to, where the road takes it as made
// before the modal window (held through a wait and given back after it, or
// dropped with its release).
//
// It is the window-system events' one handler (Qt takes one); the input
// road installs it with itself.
class BlockedKeys final : public QWindowSystemEventHandler
{
public:
   // True when input made at madeAt was made before the window showed.
   using MadeBefore = std::function<bool(const QWindow* window, std::uint32_t madeAt)>;

   explicit BlockedKeys(MadeBefore madeBefore);
   ~BlockedKeys() override;
   BlockedKeys(const BlockedKeys&) = delete;
   BlockedKeys& operator=(const BlockedKeys&) = delete;

   void Install();

   bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override;

private:
   MadeBefore m_madeBefore;
   bool m_installed = false;
};

} // namespace core

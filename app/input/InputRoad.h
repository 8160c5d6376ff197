#pragma once

#include "app/input/InputStamp.h"
#include "app/input/WindowGate.h"

#include <QObject>

#include <functional>
#include <memory>

class QKeyEvent;

namespace core {

class AbstractKeyHandler;
class BlockedKeys;
class KeyFocus;

// The one road of the pilot's input: keys, knob, touches and pointer, from
// the window system, the board's evdev readers and the stick grip. It is
// the application's one event filter for input, installed the same way by
// the program and by the walk tests, and every input event takes it in
// this order:
//   1. the wait's hold (tarvo::GuiWait): during a wait, and while anything
//      held is not yet given back, the event queues behind what is held
//      and comes back in the order the events were made;
//   2. the gate for new windows (WindowGate): an event made before a
//      window showed is dropped;
//   3. the focus rule (KeyFocus): who has the keys as windows show, hide
//      and block each other;
//   4. the key handler (the stage the application gives): OK, Cancel, the
//      knob and the unit's keys;
//   5. the window, as Qt delivers it.
// A key the window system sends to a window that a modal window blocks
// (before its focus reaches the new window) takes the road too
// (BlockedKeys), where Qt would drop it.
// A window that stops getting the pointer while a finger is down (a modal
// dialog or the message pop-up opens over it, it is blocked or hidden), or
// whose view changes under the finger (a page switch), is sent a
// TouchCancel: the touch ends there, and no long press comes from a release
// that never arrives or is dropped.
class InputRoad final : public QObject
{
public:
   // The key handler's step: true when the key is used. watched is the
   // object the key goes to now.
   using KeyStage = std::function<bool(QObject* watched, QKeyEvent& key, InputSource source)>;

   // focus may be null (no focus rule), keys empty (no key handler).
   InputRoad(KeyFocus* focus, KeyStage keys, QObject* parent = nullptr);
   ~InputRoad() override;

   // Installs it on the application; once.
   void Install();
   // Told of a key withdrawn from the key handler: it was down when a
   // window that takes keys showed, and its release will not come.
   void SetWithdraw(std::function<void(int key)> withdraw) { m_gate.SetWithdraw(std::move(withdraw)); }
   // Told of a key's release that went on and was half of its source's
   // repeat: true when the key handler held it back, and holds the key on.
   void SetHeldOn(std::function<bool(int key)> heldOn) { m_gate.SetHeldOn(std::move(heldOn)); }

   // A desktop keyboard where no key handler reads the unit's keys:
   // Return, Escape and the arrows act as OK, Cancel and the knob
   // (DesktopKeys).
   static KeyStage DesktopStage();
   // The program's key step: the key handler reading the unit's keys (the
   // board's, or a desktop keyboard's standing in for them), else the
   // desktop keyboard's. A key's source repeat never reaches a widget.
   static bool ToKeys(AbstractKeyHandler* handler, QObject* watched, QKeyEvent& key, InputSource source);

   bool eventFilter(QObject* watched, QEvent* event) override;

private:
   // The source and making time of an input event as it first reaches the
   // road; false when the road has seen it already (Qt passes it on to a
   // widget, or the event is no pilot's input of its own).
   static bool FirstSight(QObject* watched, const QEvent& event, InputSource& source, std::uint32_t& madeAt);
   static void CancelTouches(QWindow* except);
   static void CancelTouch(QWindow* window);

   KeyFocus* m_focus;
   KeyStage m_keys;
   WindowGate m_gate;
   // Keys sent to a window a modal window blocks, which Qt would drop: on
   // this road all the same.
   std::unique_ptr<BlockedKeys> m_blocked;
   bool m_installed = false;
};

} // namespace core

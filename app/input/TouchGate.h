#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace core {

// A touch lands on the window the pilot saw when he made it. A window that
// opens (a dialog, the message pop-up, the keyboard) takes no touch until
// it has been drawn and every input event made before that has been handed
// over: the second tap of a double tap, or a bouncing finger, that comes
// while the window a first tap opened is still appearing does nothing in
// it. A dropped press takes its moves and release with it.
// Installed on the application as an event filter; it sees the window
// system's events as they reach each window, before any widget.
class TouchGate final : public QObject
{
public:
   bool eventFilter(QObject* watched, QEvent* event) override;

private:
   void Settle(QWindow* window);
   bool Drops(QWindow* window, QEvent* event);

   std::vector<QPointer<QWindow>> m_appearing; // shown, not yet settled
   std::vector<QPointer<QWindow>> m_settling;  // its settle is on its way
   QPointer<QWindow> m_dropping;               // the window whose touch is dropped
};

} // namespace core

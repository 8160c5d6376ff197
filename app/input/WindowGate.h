#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace core {

// Input lands on what the pilot saw when he made it. A key or a touch made
// before a window showed (a dialog, the message pop-up, an alarm) is not
// taken by that window and does not act under it either: it is dropped,
// its release and moves with it. The gate goes by the times the input was
// made, not by when it is delivered: a tap made after a window showed acts
// on it, also when it comes after a wait. The second tap of a double tap
// belongs to the window the first one hit: it does nothing in a window that
// showed after the first tap.
//
// The input road (core::InputRoad) tells it of every window's show and
// hide, and asks it of every input event as it first reaches a window or
// the application.
class WindowGate
{
public:
   // A top-level window's Show and Hide.
   void Note(QObject* watched, const QEvent& event);
   // True when the event, made at madeAt (monotonic ms), is dropped; target
   // is the window (or, for keys posted to the application, the object) it
   // goes to.
   bool Drops(QObject* target, const QEvent& event, std::uint32_t madeAt);

private:
   struct Shown
   {
      QPointer<QWindow> window;
      std::uint32_t at = 0;
   };

   bool ShownAfter(const QWindow* window, std::uint32_t madeAt) const;
   bool AnyShownAfter(std::uint32_t madeAt) const;
   bool DropsKey(const QEvent& event, std::uint32_t madeAt);
   bool DropsPointer(QWindow* window, const QEvent& event, std::uint32_t madeAt);

   std::vector<Shown> m_shown;
   QPointer<QWindow> m_dropping; // the window whose touch is dropped
   std::vector<int> m_droppedKeys;
   QPointer<QWindow> m_lastPressWindow;
   std::uint32_t m_lastPressAt = 0;
};

} // namespace core

#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QObject;
class QWidget;

namespace tarvo {

// The notice of a wait the pilot can see and leave, kept by the GUI wait.
//
// A wait named by what it waits for (common::WaitFor: "Reading ENGINE UNIT")
// that has lasted ShowAfterMs shows a window saying so, with Cancel, over
// every other window (the dialog library makes it; without one installed
// nothing shows). Cancel, or OK as its only choice, leaves the wait: its
// polls throw common::WaitLeft, every blocking call inside ends as for a
// poll that throws, and WaitFor gives its caller the failure. The display's
// end leaves every named wait running and every one started after it.
//
// Input made while the notice shows is its own (the GUI wait asks IsLive):
// OK, Cancel and the knob go down the input road at once, to the notice or
// to a message or countdown over it; other keys, and all of it that comes
// only after the notice went (WasShownAt), act on nothing. Input made before
// it showed is held and given back after the wait as always.
class WaitNotice
{
public:
   // Makes the notice's window for `what`; `leave` is called when the pilot
   // leaves the wait on it. Taking the window away is destroying it.
   using Factory = std::function<std::unique_ptr<QWidget>(const QString& what, std::function<void()> leave)>;

   // Made and destroyed where the window's type is known (its source).
   WaitNotice();
   ~WaitNotice();
   WaitNotice(const WaitNotice&) = delete;
   WaitNotice& operator=(const WaitNotice&) = delete;

   // Installs the window for the whole run (empty: none).
   static void Install(Factory factory);

   // How long a named wait runs before the pilot is shown what it waits for.
   static constexpr std::uint32_t ShowAfterMs = 1000;

   void Begin(std::string what, std::uint32_t now);
   // The innermost named wait ended: true when it was left.
   bool End() noexcept;
   // The display ends: every named wait running is left, and every one that
   // starts until Resume.
   void LeaveAll();
   void Resume() noexcept { m_ending = false; }
   // The display ends (LeaveAll until Resume).
   bool IsEnding() const noexcept { return m_ending; }
   // A named wait runs now.
   bool IsRunning() const noexcept { return !m_named.empty(); }
   // Every named wait running is left (the power-off countdown is asked).
   void LeaveRunning();

   // A named wait has run ShowAfterMs by now and its notice is not shown.
   bool IsDue(std::uint32_t now) const noexcept;
   // Shows the notice of the innermost named wait (when a window is
   // installed).
   void Show(std::uint32_t now);
   bool IsShown() const noexcept { return m_window != nullptr; }
   // The notice's window on the screen (a top-level QWindow), while shown.
   bool IsWindow(const QObject* window) const noexcept;
   // When the notice showing now showed (input made until then was not
   // made at it).
   std::uint32_t ShownAt() const noexcept { return m_shownAt; }
   // Made after the notice showing now showed.
   bool IsLive(std::uint32_t madeAt) const noexcept;
   // Made while the last notice showed, which has gone.
   bool WasShownAt(std::uint32_t madeAt) const noexcept;
   // A named wait running was left: its polls throw.
   bool IsLeft() const noexcept;
   // Input the notice answers (OK, Cancel, the knob, a touch): the rest of
   // what is made while it shows acts on nothing.
   static bool Answers(const QEvent& event);

private:
   struct Named
   {
      std::string what;
      std::uint32_t since = 0;
      bool left = false;
   };

   // The pilot left the named wait the notice shows.
   void Leave(std::size_t named);
   void Hide() noexcept;

   std::vector<Named> m_named;
   bool m_ending = false;
   std::unique_ptr<QWidget> m_window;
   std::size_t m_shownFor = 0; // the named wait the notice shows
   std::uint32_t m_shownAt = 0;
   // When the last notice showed and went.
   std::optional<std::pair<std::uint32_t, std::uint32_t>> m_lastShown;
};

} // namespace tarvo

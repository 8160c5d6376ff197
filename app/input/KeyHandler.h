#pragma once

#include "app/input/KeyTarget.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vazu {

// A user-assignable key event: the index of its command byte in the
// user-command option block.
enum class ButtonId : std::uint8_t
{
   User = 0,
   UserLong = 1,
   PagerLong = 2,
   External = 5,
   ExternalLong = 6,
};

// The command stored for a button id.
enum class Command : std::uint8_t
{
   NotUsed = 0,
   AutopilotMenu = 1,
   AutopilotDisable = 2,
   Logbook = 3,
   Settings = 4,
   NearestAirfields = 5,
   Waypoints = 6,
   UserWaypoints = 7,
   SetMarker = 8,
   Alarms = 9,
   HomeScreen = 10,
   Checklist = 11,
   Nothing = 12,
   AutopilotLevel = 13,
   Screenshot = 14,
   VideoResize = 15,
   NextPage = 16,
};

} // namespace vazu

namespace core {

class AbstractInput;

// Turns key presses and releases (Qt key codes) into actions: knob steps and
// OK/Cancel for the focused input, commands of the main window, the user's
// commands. A release acts; a press never does. Key_F11 released marks the
// next release as a long press. GUI thread only.
class AbstractKeyHandler
{
public:
   // Runs a judgement once every key made before the moment `at` has been
   // handled and before any made after it (the GUI wait's At); by default
   // at once.
   using Judge = std::function<void(std::uint32_t at, std::function<void()> judgement)>;

   static constexpr int OptionsRole = 1;
   static constexpr unsigned int VideoResizeCode = 12;

   explicit AbstractKeyHandler(KeyTarget target);
   virtual ~AbstractKeyHandler();
   AbstractKeyHandler(const AbstractKeyHandler&) = delete;
   AbstractKeyHandler& operator=(const AbstractKeyHandler&) = delete;

   // The handler's tick, every 200 ms (the program's timer, which fires
   // inside a wait's polls too): the long presses are told here (Update),
   // inside a wait only when its notice has the keys, which the wait holds
   // otherwise; the power key also through a wait (UpdateHeld).
   void Tick();
   virtual void Update() {}
   // Inside a wait: a long press of the power key acts now, whatever the
   // wait holds.
   virtual void UpdateHeld() {}
   // True when the event is consumed.
   virtual bool HandleKeyEvent(int key, bool pressed, bool fromFiko);
   // The same for a key made at madeAt (monotonic ms): its press and
   // release are timed by these stamps, not by when they are handled.
   // repeatedUnmarked: its source repeats a key held as a release and a
   // press with one stamp that only its next event tells apart (X).
   bool HandleKeyEventAt(int key, bool pressed, bool fromFiko, std::uint32_t madeAt, bool repeatedUnmarked = false);
   void SetJudge(Judge judge) { m_judge = std::move(judge); }
   // A key down is withdrawn (a window showed over what it was pressed
   // on): its press is forgotten and no release follows.
   virtual void Withdraw(int key) { (void)key; }
   // The key's last release was half of its source's repeat (a press with
   // its stamp came after it): true when nothing came of that release yet,
   // and the key is held on from its press.
   virtual bool HoldOn(int key)
   {
      (void)key;
      return false;
   }

   virtual bool HandleButtons(int key, bool longPress) = 0;
   virtual bool HandleShutdown(int key, bool longPress) = 0;
   virtual bool HandleButtonOK(int key, bool longPress) = 0;
   virtual bool HandleButtonCancel(int key, bool longPress) = 0;
   virtual bool HandleKnob(int key, bool fromFiko) = 0;
   // Runs the command stored for the button; true when one ran.
   bool HandleUserCommand(vazu::ButtonId id);

   KeyTarget& GetTarget() noexcept { return m_target; }
   void SetTarget(KeyTarget target) { m_target = std::move(target); }

protected:
   AbstractInput* FindFocusedInput() const;

   KeyTarget m_target;
   AbstractInput* m_input = nullptr; // refreshed for every acting release
   // A dialog is open: an OK or Cancel its input does not take goes no
   // further (a knob step without an input is the main window's).
   bool m_dialogOpen = false;
   bool m_longPress = false;
   // The stamp of the key being handled, when it came with one.
   std::optional<std::uint32_t> m_madeAt;
   // The key being handled may be half of its source's repeat.
   bool m_repeatedUnmarked = false;
   Judge m_judge;
   // Judgements asked of the wait hold a weak share: a handler that went
   // is not judged.
   std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

// The keys of the units with a knob: page key, user key and external input
// with their user commands.
class KeyHandlerV3 : public AbstractKeyHandler
{
public:
   using AbstractKeyHandler::AbstractKeyHandler;

   bool HandleButtons(int key, bool longPress) override;
   bool HandleShutdown(int key, bool longPress) override;
   bool HandleButtonOK(int key, bool longPress) override;
   bool HandleButtonCancel(int key, bool longPress) override;
   bool HandleKnob(int key, bool fromFiko) override;
   // Step 0 is no move.
   bool SwitchPanel(int step);
};

// Adds long presses: Cancel, OK and F1 to F5 held 500 ms act while still
// held (seen by Update, judged in the order of the keys made around that
// moment), and their release then does nothing. A release stamped 500 ms or
// more after its press is a long press wherever the program was meanwhile.
class KeyHandlerV3A20 : public KeyHandlerV3
{
public:
   static constexpr std::int32_t LongPressMs = 500;
   static constexpr int UpdatePeriodMs = 200;
   // Held past the long-press time, it opens the power-off countdown.
   static constexpr int PowerKey = Qt::Key_Escape;

   using KeyHandlerV3::KeyHandlerV3;

   void Update() override;
   bool HandleKeyEvent(int key, bool pressed, bool fromFiko) override;
   bool HandleShutdown(int key, bool longPress) override;
   void UpdateHeld() override;
   void Withdraw(int key) override;
   bool HoldOn(int key) override;

   struct KeyEvent
   {
      int key = 0;
      std::int32_t time = 0;
      bool asked = false; // its long press is asked of the judge
   };

protected:
   static bool IsTracked(int key) noexcept;
   static std::int32_t Now() noexcept;
   // The key's own stamp, else now.
   std::int32_t MadeAt() const noexcept;
   void JudgeLong(int key, std::int32_t pressedAt);
   // Removes every entry of the key; true when there was one.
   static bool Remove(std::vector<KeyEvent>& list, int key);

   // A short release that may be half of its source's repeat of a key held
   // (X's, past its repeat delay and before the long-press time): it acts
   // at the handler's next event or tick, unless the press of that repeat
   // comes first (HoldOn).
   void ActOnRelease();

   std::vector<KeyEvent> m_pressed;
   std::vector<KeyEvent> m_longFired;
   std::optional<KeyEvent> m_releasing;
};

} // namespace core

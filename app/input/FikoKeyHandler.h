#pragma once

#include "app/input/KeyTarget.h"
#include "options/FikoConfig.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace option {
class Fiko;
}

namespace fiko {

// 0 the keys act, 1 their raw messages go to the stick-grip configuration.
enum class Suspend : std::uint8_t
{
   Active = 0,
   Suspended = 1,
};

// A stick-grip configuration dialog: takes the raw messages while the keys
// are suspended and it has the keyboard focus.
class AbstractFikoReceiver
{
public:
   virtual ~AbstractFikoReceiver() = default;
   virtual void ProcessFiko(unsigned int grip, unsigned int data) = 0;
};

// Long presses of the grip's keys: a key is long when a "pressed" report
// comes more than 500 ms after its first one. The long action runs once per
// hold; the release of a long-pressed key then does nothing.
class AbstractFikoKeyHandler
{
public:
   static constexpr std::int32_t LongPressMs = 500;

   struct KeyEvent
   {
      std::uint32_t key = 0; // the grip's serial
      config::Function function = config::Function::Invalid;
      std::int32_t time = 0;
      bool fired = false;
   };

   AbstractFikoKeyHandler() = default;
   virtual ~AbstractFikoKeyHandler() = default;
   AbstractFikoKeyHandler(const AbstractFikoKeyHandler&) = delete;
   AbstractFikoKeyHandler& operator=(const AbstractFikoKeyHandler&) = delete;

   virtual void Process(unsigned int display, unsigned int grip, unsigned int data);
   virtual void Action(unsigned int display, unsigned int grip, config::FikoCanData data, bool longPress) = 0;

protected:
   // True once, when the hold first becomes long.
   bool HandlePressed(std::uint32_t grip, config::Function function);
   // True when the hold's long press has acted.
   bool HandleReleased(std::uint32_t grip, config::Function function);

   std::vector<KeyEvent> m_held;
   // When the message being handled arrived (monotonic ms): a hold is timed
   // by its frames' arrival, not by when the GUI thread got round to them.
   std::optional<std::uint32_t> m_arrivedAt;
   // The message's arrival, else now.
   std::uint32_t ArrivedAt() const noexcept;
   // The arrival of the first "pressed" report of the key being released:
   // its key press was made then.
   std::optional<std::uint32_t> m_pressedAt;
};

} // namespace fiko

namespace core {

// The stick-grip keys of the display: the CAN thread queues the grip's key
// messages (id 1895), the 50 ms tick drains them on the GUI thread and runs
// the actions of the key map. Key-like actions become Qt key events with the
// Shift modifier (the mark of the stick grip), posted to the application.
class FikoKeyHandler : public fiko::AbstractFikoKeyHandler
{
public:
   // The map's action for {display, grip, function, long}.
   using Lookup = std::function<fiko::config::Action(unsigned int display, unsigned int grip,
                                                     fiko::config::Function function, bool longPress)>;

   // Events go to the receiver; null: the application object.
   explicit FikoKeyHandler(QObject* receiver = nullptr);

   // The key map and what the actions act on.
   void SetKeyMap(const option::Fiko* fiko);
   void SetLookup(Lookup lookup) { m_lookup = std::move(lookup); }
   void SetTarget(KeyTarget target) { m_target = std::move(target); }

   // CAN receive thread: stamped now.
   void PushMessage(unsigned int grip, unsigned int data);
   // A message stamped where it arrived (monotonic ms).
   void PushMessage(unsigned int grip, unsigned int data, std::uint32_t arrivedAt);
   // GUI thread, every 50 ms, with this display's serial.
   void ProcessMessages(unsigned int display);
   // This display's own configuration dialog: holds until it is undone.
   void Suspend(fiko::Suspend suspend);
   // Another display's configuration (its execute 111): it repeats the
   // suspension while its dialog is open, so one that is not repeated
   // within RemoteHoldMs lapses (a display that died with the dialog open
   // must not leave the grip keys dead here).
   void SuspendRemote(fiko::Suspend suspend);
   // Suspended by either.
   fiko::Suspend GetSuspend() const;

   static constexpr std::uint32_t RemoteHoldMs = 10000;

   void Process(unsigned int display, unsigned int grip, unsigned int data) override;
   void Action(unsigned int display, unsigned int grip, fiko::config::FikoCanData data, bool longPress) override;
   void HandleWheel(int steps);
   void HandleKeyPress(fiko::config::Action action);

   static constexpr std::size_t MaxQueued = 256;

private:
   void Post(int type, int key, Qt::KeyboardModifiers modifiers) const;

   struct Queued
   {
      std::uint32_t grip;
      std::uint32_t data;
      std::uint32_t arrivedAt;
   };

   QObject* m_receiver;
   Lookup m_lookup;
   KeyTarget m_target;
   mutable std::mutex m_mutex;
   bool IsSuspendedLocked() const;

   fiko::Suspend m_suspend = fiko::Suspend::Active;
   bool m_remote = false;
   std::uint32_t m_remoteAt = 0; // when the last remote suspension came
   std::vector<Queued> m_queue;
};

} // namespace core

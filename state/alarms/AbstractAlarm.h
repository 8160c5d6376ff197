#pragma once

#include "foundation/time/Freshness.h"
#include "state/parameter/AlarmBits.h"

#include <cstdint>
#include <string>

namespace parameter {
class Parameter;
}

namespace vazu::alarms {

enum class Level : std::uint8_t
{
   Warning = 0,
   Caution = 1,
};

// One alarm: a state machine that decides once a second whether its condition
// has held long enough to raise it, whether it has been gone long enough to
// clear it, and how long it then stays quiet. The kinds differ in the
// condition, texts, level, delays and when they exist at all. GUI thread only.
class AbstractAlarm
{
public:
   enum class State : std::uint8_t
   {
      Idle = 0,
      Pending = 1,
      Active = 2,
      Clearing = 3,
      Hold = 4,
   };

   enum Event : std::uint8_t
   {
      None = 0,
      Raised = 1,
      Cleared = 2,
      HoldOver = 3,
   };

   AbstractAlarm(std::uint32_t holdMs, bool popupStyle) noexcept;
   virtual ~AbstractAlarm() = default;
   AbstractAlarm(const AbstractAlarm&) = delete;
   AbstractAlarm& operator=(const AbstractAlarm&) = delete;

   // Quiet for holdMs from now, whatever the state.
   virtual void Acknowledge(unsigned int holdMs);
   virtual Level GetLevel() const = 0;
   virtual bool IsExternalSignal() const = 0;
   virtual std::string GetPanicMsg() const = 0;
   // A sound file name; may be empty.
   virtual std::string GetAudio() const = 0;
   virtual bool IsEnabled() const = 0;
   virtual bool IsCreatable() const = 0;
   virtual bool IsValid() const = 0;
   virtual bool IsHigh(ConditionBit bits) const = 0;
   virtual unsigned int GetTriggerDelayMS() const = 0;
   // The parameter of a band alarm; null for the others.
   virtual const parameter::Parameter* GetParameter() const { return nullptr; }

   // Once a second with the conditions holding now (valid alarms only).
   Event Update(ConditionBit bits);

   State GetState() const noexcept { return m_state; }
   std::uint32_t GetHoldMs() const noexcept { return m_holdMs; }
   // Band and engine alarms pop up with dismiss options; the special ones do not.
   bool IsPopupStyle() const noexcept { return m_popupStyle != 0; }
   // Id of the message that showed the alarm (set by the model).
   std::uint16_t GetMessageId() const noexcept { return m_messageId; }
   void SetMessageId(std::uint16_t id) noexcept { m_messageId = id; }

private:
   std::uint32_t m_mark = 0;
   std::uint32_t m_holdMs;
   State m_state = State::Idle;
   std::uint8_t m_popupStyle;
   std::uint16_t m_messageId = 0;
};

using common::IsFreshStamp;

// One check of an alarm that watches only once it is armed (by a value that
// has passed a mark). Unarmed, `arms` arms it and nothing is high yet; armed,
// `disarms` ends the watch (not high) and otherwise `high` is the answer.
bool CheckArmed(bool& armed, bool arms, bool disarms, bool high) noexcept;

} // namespace vazu::alarms

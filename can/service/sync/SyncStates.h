#pragma once

#include "can/Message.h"

#include <cstdint>
#include <utility>

namespace can::service::sync {

// Role of this display in keeping one navigation state on the bus.
enum class State : std::uint8_t
{
   InitialWait = 0,      // listening after start
   Passive = 1,          // follows the active display
   Active = 2,           // announces its hash once a second
   PassivePermanent = 3, // never takes the active role
};

enum class Action : std::uint8_t
{
   None = 0,
   Compare = 1,   // compare a received hash with the local one
   Announce = 2,  // send an announcement
   SendState = 3, // broadcast the local navigation state
};

const char* GetText(State state) noexcept;

using Transition = std::pair<State, Action>;

// Bits of word 0 of a sync frame.
constexpr std::uint32_t ActiveBit = 1;   // an announcement of the active display
constexpr std::uint32_t PriorityBit = 2; // the sender took over and is not displaced
constexpr std::uint32_t RequestBit = 4;  // asks the active display for its state

// Times of the roles, in ms.
constexpr std::uint32_t InitialWaitMs = 6000; // silence before taking the role
constexpr std::uint32_t PassiveSilenceMs = 3000;
constexpr std::uint32_t CompareIntervalMs = 3000;
constexpr std::uint32_t AnnounceAfterMs = 999; // announce when more than this passed
constexpr std::uint32_t RequestDelayMs = 301;
constexpr std::uint8_t TakeOverAnnouncements = 5;

class AbstractState
{
public:
   virtual ~AbstractState() = default;
   virtual void Start() = 0;
   virtual Transition UpdateTime(std::uint32_t now) = 0;
   virtual Transition UpdateMsg(std::uint8_t ownNode, const Message& m) = 0;
};

class InitialWait : public AbstractState
{
public:
   void Start() override;
   Transition UpdateTime(std::uint32_t now) override;
   Transition UpdateMsg(std::uint8_t ownNode, const Message& m) override;

private:
   std::uint32_t m_startMs = 0;
};

class Passive : public AbstractState
{
public:
   void Start() override;
   Transition UpdateTime(std::uint32_t now) override;
   Transition UpdateMsg(std::uint8_t ownNode, const Message& m) override;

   // A comparison found a difference now: the next one waits.
   void SetDifferenceTime(std::uint32_t now) noexcept { m_lastDifferenceMs = now; }

protected:
   std::uint32_t m_lastFrameMs = 0;
   std::uint32_t m_lastDifferenceMs = 0;
};

class PassivePermanent : public Passive
{
public:
   Transition UpdateTime(std::uint32_t now) override;
   Transition UpdateMsg(std::uint8_t ownNode, const Message& m) override;
};

class Active : public AbstractState
{
public:
   void Start() override;
   Transition UpdateTime(std::uint32_t now) override;
   Transition UpdateMsg(std::uint8_t ownNode, const Message& m) override;

   // The pilot's change takes the role: announce at once, with priority for
   // the next five announcements.
   void StartByUserAction() noexcept;

   std::uint8_t GetPriority() const noexcept { return m_priority; }
   // Called after each announcement.
   void CountAnnouncement() noexcept;

private:
   std::uint32_t m_lastAnnounceMs = 0;
   std::uint8_t m_priority = 0;
   bool m_requestPending = false;
   std::uint32_t m_requestMs = 0;
};

} // namespace can::service::sync

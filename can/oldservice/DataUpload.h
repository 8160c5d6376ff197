#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/BlockTransfer.h"
#include "can/oldservice/NodeServiceFrame.h"

#include <cstdint>

namespace can::oldservice {

// Data upload requester: this node fetches a block of 4-byte values from
// another node, which streams them and closes with a checksum.
//
//   Ready --Start--> WaitConfirm --confirm 1--> Receiving --last value--> WaitChecksum
//   WaitChecksum --checksum equal--> Success
//   any active state --time-out, refusal, bad index or store, checksum--> an error state
class DUS_A : private BlockTransfer
{
public:
   enum State : std::uint8_t
   {
      Ready = 0,
      WaitConfirm = 1,
      Receiving = 2,
      WaitChecksum = 3,
      Success = 4,
      CrcFailed = 5,
      TimeoutBeforeConfirm = 6,
      TimeoutDuringTransfer = 7,
      InvalidDataA = 8,
      InvalidDataB = 9,
      AbortFromB = 10,
      BusyB = 11,
      InvalidIndex = 12,
      InvalidState = 13,
   };

   static constexpr std::uint32_t ConfirmTimeMs = 300;

   static const char* GetStateText(int state) noexcept;

   void Reset() noexcept;
   bool Start(const AbstractUnit& unit, std::uint8_t node, std::uint8_t count, std::uint32_t dataId);
   void ProcessResponse(AbstractUnit& unit, const Message& m);
   void CheckTimeout(std::uint32_t now) noexcept;

   std::uint8_t GetState() const noexcept { return m_state; }
   std::uint8_t GetNode() const noexcept { return m_node; }
   bool IsActive() const noexcept { return m_state >= WaitConfirm && m_state <= WaitChecksum; }

private:
   void End(std::uint8_t state) noexcept;

   // The block is the base's; its m_index is the value expected next.
   std::uint8_t m_state = Ready;
};

// Data upload responder: another node fetches a block of values from this
// one.
//
//   Idle --request accepted--> Accepted (10 ms start delay) --> Sending
//   Sending --last value--> ChecksumDue --checksum sent--> Idle
class DUS_B : private BlockTransfer
{
public:
   enum State : std::uint8_t
   {
      Idle = 0,
      Accepted = 1,
      Sending = 2,
      ChecksumDue = 3,
   };

   static constexpr std::uint32_t StartDelayMs = 10;

   void Reset() noexcept;
   void ProcessRequest(const AbstractUnit& unit, const Message& m);
   // Sends the next value or the checksum; true when a frame went out.
   bool Update(AbstractUnit& unit);
   void CheckTimeout(std::uint32_t now) noexcept;

   std::uint8_t GetState() const noexcept { return m_state; }

private:
   // The block is the base's; its m_index is the value sent next.
   std::uint8_t m_state = Idle;
};

} // namespace can::oldservice

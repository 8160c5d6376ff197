#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/BlockTransfer.h"
#include "can/oldservice/NodeServiceFrame.h"

#include <cstdint>

namespace can::oldservice {

// Data download requester: this node sends a block of 4-byte values to
// another node, which answers with flow control and a closing checksum.
//
//   Ready --Start--> WaitConfirm --confirm 1--> Sending --last value--> SendingOff
//   SendingOff --checksum equal--> Success
//   any active state --time-out, refusal, abort, bad data, checksum--> an error state
// End states stay until the next Start.
class DDS_A : private BlockTransfer
{
public:
   enum State : int
   {
      Ready = 0,
      WaitConfirm = 1,
      Sending = 2,
      SendingOff = 3, // all sent or paused by XOff; waiting for the checksum
      Success = 4,
      CrcFailed = 5,
      TimeoutBeforeConfirm = 6,
      TimeoutDuringTransfer = 7,
      InvalidDataA = 8,
      InvalidDataB = 9,
      AbortFromB = 10,
      BusyB = 11,
   };

   static constexpr std::uint32_t ConfirmTimeMs = 500;

   static const char* GetStateText(int state) noexcept;

   void Reset() noexcept;
   // From Ready only: asks `node` to take `count` values of `dataId`.
   bool Start(const AbstractUnit& unit, std::uint8_t node, std::uint8_t count, std::uint32_t dataId,
              std::uint8_t parameter);
   // A response (id 129, code 2).
   void ProcessResponse(const Message& m);
   // Sends the next value while Sending; true when a frame went out.
   bool Update(const AbstractUnit& unit);
   void CheckTimeout(std::uint32_t now) noexcept;

   int GetState() const noexcept { return m_state; }
   std::uint8_t GetNode() const noexcept { return m_node; }
   std::uint32_t GetDataId() const noexcept { return m_dataId; }
   std::uint8_t GetCount() const noexcept { return m_count; }
   bool IsActive() const noexcept { return m_state >= WaitConfirm && m_state <= SendingOff; }

private:
   void End(int state) noexcept;

   // The block is the base's; its m_index is the value sent next.
   int m_state = Ready;
};

// Data download responder: another node sends a block of values to this one.
//
//   Idle --request accepted--> Receiving --last value--> checksum sent, Idle
//   Receiving --wrong index--> IndexError (silent until the time-out) --> Idle
class DDS_B : private BlockTransfer
{
public:
   enum State : int
   {
      Idle = 0,
      Receiving = 1,
      IndexError = 2,
   };

   void Reset() noexcept;
   // A request (id 128, code 2) addressed to this node.
   void ProcessRequest(AbstractUnit& unit, const Message& m);
   void CheckTimeout(std::uint32_t now) noexcept;

   int GetState() const noexcept { return m_state; }

private:
   void Answer(const AbstractUnit& unit, const Message& request, DataType type, Register value,
               const char* failure) const;

   // The block is the base's; its m_index is the value expected next.
   std::uint8_t m_parameter = 0;
   int m_state = Idle;
   // State of the last "non-receive state" message, kept across transfers so
   // that a stream of stray frames prints once per change.
   int m_lastReportedState = Idle;
};

} // namespace can::oldservice

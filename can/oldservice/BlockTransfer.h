#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/oldservice/NodeServiceFrame.h"

#include <cstdint>
#include <span>

namespace can::oldservice {

// The text of `state` from a table indexed by state; "Error: Unknown state"
// for a state the table does not hold.
const char* GetTableText(std::span<const char* const> texts, int state) noexcept;

// What the data download and data upload services, requesters and responders
// alike, keep of the block of 4-byte values they move: the peer node, the
// data id, the value count, the index of the value at hand (1 .. count), the
// running check and the time-out of the current step. Each service keeps its
// own state machine on top.
class BlockTransfer
{
protected:
   // How a responder's unit decides on a block (AcceptDownload, AcceptUpload).
   using AcceptFunction = bool (AbstractUnit::*)(std::uint32_t dataId, std::uint8_t count) const;

   void ResetBlock() noexcept;
   void SetBlock(std::uint8_t node, std::uint8_t count, std::uint32_t dataId) noexcept;
   // Runs the time-out of the current step: `ms` from now.
   void Arm(std::uint32_t ms) noexcept;
   bool IsExpired(std::uint32_t now) const noexcept { return m_timerOn && IsPast(m_deadline, now); }
   // The peer confirmed the block: the values follow from index 1 within the
   // time the block may take.
   void StartValues() noexcept;
   // Steps to the next value; true when the one at hand was the last.
   bool Advance() noexcept;

   // Requester: asks `node` for a transfer of `count` values of `dataId`; on
   // success records the block and runs the confirmation time-out.
   bool PostStart(const AbstractUnit& unit, ServiceCode code, std::uint8_t parameter, std::uint8_t node,
                  std::uint8_t count, std::uint32_t dataId, std::uint32_t confirmMs);
   // Sends one value of the block and adds it to the check; false when it
   // could not go out (then the same value goes again on the next pass).
   bool PostValue(const AbstractUnit& unit, const Message& frame, Register value);
   // Responder: answers a start request with 1 (accepted), -1 (busy: the
   // responder is not idle) or -2 (refused by the unit); `failure` is printed
   // when the answer cannot be posted. True when the block was accepted and
   // the answer went out.
   static bool AnswerStart(const AbstractUnit& unit, const Message& request, ServiceCode code, bool idle,
                           AcceptFunction accept, const char* failure);

   std::uint32_t m_dataId = 0;
   std::uint8_t m_node = 0;
   std::uint8_t m_count = 0;
   std::uint8_t m_index = 0;
   RunningCrc m_crc;
   std::uint32_t m_deadline = 0;
   bool m_timerOn = false;
};

} // namespace can::oldservice

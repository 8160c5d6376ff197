#include "can/oldservice/BlockTransfer.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>

namespace can::oldservice {

const char* GetTableText(std::span<const char* const> texts, int state) noexcept
{
   return state >= 0 && static_cast<std::size_t>(state) < texts.size() ? texts[static_cast<std::size_t>(state)]
                                                                       : "Error: Unknown state";
}

void BlockTransfer::ResetBlock() noexcept
{
   m_dataId = 0;
   m_node = 0;
   m_count = 0;
   m_index = 0;
   m_crc.Reset();
   m_deadline = 0;
   m_timerOn = false;
}

void BlockTransfer::SetBlock(std::uint8_t node, std::uint8_t count, std::uint32_t dataId) noexcept
{
   m_node = node;
   m_count = count;
   m_dataId = dataId;
}

void BlockTransfer::Arm(std::uint32_t ms) noexcept
{
   m_deadline = common::GetTime() + ms;
   m_timerOn = true;
}

void BlockTransfer::StartValues() noexcept
{
   m_index = 1;
   Arm(TransferTimeMs(m_count));
}

bool BlockTransfer::Advance() noexcept
{
   if (m_index >= m_count) {
      return true;
   }
   ++m_index;
   return false;
}

bool BlockTransfer::PostStart(const AbstractUnit& unit, ServiceCode code, std::uint8_t parameter, std::uint8_t node,
                              std::uint8_t count, std::uint32_t dataId, std::uint32_t confirmMs)
{
   const Message request = MakeRequest(unit.GetNodeId(), node, parameter, DataType::MemId, code, count,
                                       Register::FromU32(dataId));
   if (!unit.PostMessage(request)) {
      return false;
   }
   SetBlock(node, count, dataId);
   Arm(confirmMs);
   return true;
}

bool BlockTransfer::PostValue(const AbstractUnit& unit, const Message& frame, Register value)
{
   if (!unit.PostMessage(frame)) {
      return false;
   }
   m_crc.Add(value);
   return true;
}

bool BlockTransfer::AnswerStart(const AbstractUnit& unit, const Message& request, ServiceCode code, bool idle,
                                AcceptFunction accept, const char* failure)
{
   const std::uint32_t dataId = request.GetRegister().AsU32();
   const std::uint8_t count = request.GetMessageCode();
   std::int32_t answer = -1; // busy
   if (idle) {
      answer = (unit.*accept)(dataId, count) ? 1 : -2;
   }
   const Message reply = MakeResponse(unit.GetNodeId(), request.GetSource(), DataType::Long, code, count,
                                      Register::FromI32(answer));
   const bool posted = unit.PostMessage(reply);
   if (!posted) {
      TARVO_WARN(can, "{}", failure);
   }
   return answer == 1 && posted;
}

} // namespace can::oldservice

#include "can/oldservice/DataUpload.h"

#include "foundation/time/MonotonicClock.h"

#include <array>
#include <cstdio>

namespace can::oldservice {

// ---------------------------------------------------------------- DUS_A

const char* DUS_A::GetStateText(int state) noexcept
{
   static constexpr std::array<const char*, 14> pacTexts{
      "Ready",
      "Waiting B to confirm",
      "Receiving data from B",
      "Receiving CRC from B",
      "Success",
      "Error: CRC failed",
      "Error: Timeout before confirm",
      "Error: Timeout during transfer",
      "Error: Invalid data A",
      "Error: Invalid data B",
      "Error: Abort from B",
      "Error: B is busy",
      "Error: Invalid index",
      "Error: Invalid state",
   };
   return state >= 0 && static_cast<std::size_t>(state) < pacTexts.size() ? pacTexts[static_cast<std::size_t>(state)]
                                                                          : "Error: Unknown state";
}

void DUS_A::Reset() noexcept
{
   m_dataId = 0;
   m_node = 0;
   m_state = Ready;
   m_count = 0;
   m_expectedIndex = 0;
   m_deadline = 0;
   m_timerOn = false;
   m_crc.Reset();
}

void DUS_A::End(std::uint8_t state) noexcept
{
   m_state = state;
   m_timerOn = false;
}

bool DUS_A::Start(const AbstractUnit& unit, std::uint8_t node, std::uint8_t count, std::uint32_t dataId)
{
   if (m_state != Ready) {
      return false;
   }
   Reset();
   const Message request = MakeRequest(unit.GetNodeId(), node, 0, DataType::MemId, ServiceCode::DataUpload, count,
                                       Register::FromU32(dataId));
   if (!unit.PostMessage(request)) {
      return false;
   }
   m_dataId = dataId;
   m_node = node;
   m_count = count;
   m_state = WaitConfirm;
   m_deadline = common::GetMonotonicMs() + ConfirmTimeMs;
   m_timerOn = true;
   return true;
}

void DUS_A::ProcessResponse(AbstractUnit& unit, const Message& m)
{
   if (!IsActive()) {
      std::fprintf(stderr, "DUS A: Node %i, Response on inactive service.\n", m.GetSource());
      return;
   }
   if (m.GetSource() != m_node) {
      std::fprintf(stderr, "DUS A: Response from incorrect node %i; %i was expected.\n", m.GetSource(), m_node);
      return;
   }
   switch (m_state) {
   case WaitConfirm: {
      const std::int32_t value = m.GetRegister().AsI32();
      if (value == 1) {
         m_state = m_count == 0 ? WaitChecksum : Receiving;
         m_expectedIndex = 1;
         m_deadline = common::GetMonotonicMs() + TransferTimeMs(m_count);
      }
      else {
         End(value == -1 ? BusyB : InvalidDataB);
         std::fprintf(stderr, "DUS A: Node %i rejected upload. Response was %i.\n", m.GetSource(), value);
      }
      break;
   }
   case Receiving:
      if (m.GetMessageCode() != m_expectedIndex) {
         std::fprintf(stderr, "DUS A: Index mismatch. Received %i, expected %i.\n", m.GetMessageCode(),
                      m_expectedIndex);
         End(InvalidIndex);
         break;
      }
      m_crc.Add(m.GetRegister());
      if (!unit.StoreUploadMessage(m)) {
         std::fprintf(stderr, "DUS A: Store faile at index %i.\n", m.GetMessageCode());
         End(AbortFromB);
         break;
      }
      if (m_expectedIndex >= m_count) {
         m_state = WaitChecksum;
      }
      else {
         ++m_expectedIndex;
      }
      break;
   case WaitChecksum:
      if (m.GetDataType() == DataType::Chksum) {
         End(m.GetRegister().AsU32() == m_crc.Get() ? Success : CrcFailed);
      }
      else {
         std::fprintf(stderr, "DUS A: Checksum from node %i in state %i expected.\n", m.GetSource(), WaitChecksum);
         End(InvalidState);
      }
      break;
   default:
      break;
   }
}

void DUS_A::CheckTimeout(std::uint32_t now) noexcept
{
   if (!m_timerOn || !IsPast(m_deadline, now)) {
      return;
   }
   std::fprintf(stderr, "DUS_A:Timeout, state=%s\n", GetStateText(m_state));
   if (m_state == WaitConfirm) {
      m_state = TimeoutBeforeConfirm;
   }
   else if (m_state == Receiving || m_state == WaitChecksum) {
      m_state = TimeoutDuringTransfer;
   }
   m_timerOn = false;
}

// ---------------------------------------------------------------- DUS_B

void DUS_B::Reset() noexcept
{
   m_dataId = 0;
   m_nextIndex = 0;
   m_count = 0;
   m_state = Idle;
   m_node = 0;
   m_crc.Reset();
   m_deadline = 0;
   m_timerOn = false;
}

void DUS_B::ProcessRequest(const AbstractUnit& unit, const Message& m)
{
   if (m.GetDataType() != DataType::MemId) {
      std::fprintf(stderr, "DUS B: Upload request invalid data type.\n");
      return;
   }
   const std::uint32_t dataId = m.GetRegister().AsU32();
   const std::uint8_t count = m.GetMessageCode();
   std::int32_t answer = -1; // busy
   if (m_state == Idle) {
      answer = unit.AcceptUpload(dataId, count) ? 1 : -2;
   }
   const Message reply = MakeResponse(unit.GetNodeId(), m.GetSource(), DataType::Long, ServiceCode::DataUpload, count,
                                      Register::FromI32(answer));
   const bool posted = unit.PostMessage(reply);
   if (!posted) {
      std::fprintf(stderr, "DUS B: Unable to post a confirmation message.\n");
   }
   if (answer == 1 && posted) {
      Reset();
      m_state = Accepted;
      m_nextIndex = 1;
      m_count = count;
      m_dataId = dataId;
      m_node = m.GetSource();
      m_deadline = common::GetMonotonicMs() + StartDelayMs;
      m_timerOn = true;
   }
}

bool DUS_B::Update(AbstractUnit& unit)
{
   if (m_state == Sending) {
      DataType type = DataType::NoData;
      Register value;
      if (!unit.GetUploadData(m_dataId, m_nextIndex, type, value)) {
         Reset();
         return false;
      }
      const Message frame = MakeResponse(unit.GetNodeId(), m_node, type, ServiceCode::DataUpload, m_nextIndex, value);
      if (!unit.PostMessage(frame)) {
         return false; // the same value again on the next pass
      }
      m_crc.Add(value);
      if (m_nextIndex >= m_count) {
         m_state = ChecksumDue;
      }
      else {
         ++m_nextIndex;
      }
      return true;
   }
   if (m_state == ChecksumDue) {
      const Message frame = MakeResponse(unit.GetNodeId(), m_node, DataType::Chksum, ServiceCode::DataUpload, m_count,
                                         Register::FromU32(m_crc.Get()));
      if (!unit.PostMessage(frame)) {
         return false;
      }
      std::fprintf(stderr, "DUS B: Checksum = 0x%x.\n", m_crc.Get());
      Reset();
      return true;
   }
   return false;
}

void DUS_B::CheckTimeout(std::uint32_t now) noexcept
{
   if (!m_timerOn || !IsPast(m_deadline, now)) {
      return;
   }
   if (m_state == Accepted) {
      m_state = m_count == 0 ? ChecksumDue : Sending;
      m_deadline = now + TransferTimeMs(m_count);
      return;
   }
   if (m_state == Sending || m_state == ChecksumDue) {
      std::fprintf(stderr, "DUS B: Timeout!\n");
      Reset();
   }
}

} // namespace can::oldservice

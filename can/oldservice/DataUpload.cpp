#include "can/oldservice/DataUpload.h"

#include "foundation/log/Log.h"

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
   return GetTableText(pacTexts, state);
}

void DUS_A::Reset() noexcept
{
   ResetBlock();
   m_state = Ready;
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
   if (!PostStart(unit, ServiceCode::DataUpload, 0, node, count, dataId, ConfirmTimeMs)) {
      return false;
   }
   m_state = WaitConfirm;
   return true;
}

void DUS_A::ProcessResponse(AbstractUnit& unit, const Message& m)
{
   if (!IsActive()) {
      TARVO_LOG(can, "DUS A: Node {}, Response on inactive service.", m.GetSource());
      return;
   }
   if (m.GetSource() != m_node) {
      TARVO_WARN(can, "DUS A: Response from incorrect node {}; {} was expected.", m.GetSource(), m_node);
      return;
   }
   switch (m_state) {
   case WaitConfirm: {
      const std::int32_t value = m.GetRegister().AsI32();
      if (value == 1) {
         m_state = m_count == 0 ? WaitChecksum : Receiving;
         StartValues();
      } else {
         End(value == -1 ? BusyB : InvalidDataB);
         TARVO_WARN(can, "DUS A: Node {} rejected upload. Response was {}.", m.GetSource(), value);
      }
      break;
   }
   case Receiving:
      if (m.GetMessageCode() != m_index) {
         TARVO_WARN(can, "DUS A: Index mismatch. Received {}, expected {}.", m.GetMessageCode(), m_index);
         End(InvalidIndex);
         break;
      }
      m_crc.Add(m.GetRegister());
      if (!unit.StoreUploadMessage(m)) {
         TARVO_WARN(can, "DUS A: Store faile at index {}.", m.GetMessageCode());
         End(AbortFromB);
         break;
      }
      if (Advance()) {
         m_state = WaitChecksum;
      }
      break;
   case WaitChecksum:
      if (m.GetDataType() == DataType::Chksum) {
         End(m.GetRegister().AsU32() == m_crc.Get() ? Success : CrcFailed);
      } else {
         TARVO_LOG(can, "DUS A: Checksum from node {} in state {} expected.", m.GetSource(), WaitChecksum);
         End(InvalidState);
      }
      break;
   default: break;
   }
}

void DUS_A::CheckTimeout(std::uint32_t now) noexcept
{
   if (!IsExpired(now)) {
      return;
   }
   TARVO_WARN(can, "DUS_A:Timeout, state={}", GetStateText(m_state));
   if (m_state == WaitConfirm) {
      m_state = TimeoutBeforeConfirm;
   } else if (m_state == Receiving || m_state == WaitChecksum) {
      m_state = TimeoutDuringTransfer;
   }
   m_timerOn = false;
}

// ---------------------------------------------------------------- DUS_B

void DUS_B::Reset() noexcept
{
   ResetBlock();
   m_state = Idle;
}

void DUS_B::ProcessRequest(const AbstractUnit& unit, const Message& m)
{
   if (m.GetDataType() != DataType::MemId) {
      TARVO_WARN(can, "DUS B: Upload request invalid data type.");
      return;
   }
   if (AnswerStart(unit, m, ServiceCode::DataUpload, m_state == Idle, &AbstractUnit::AcceptUpload,
                   "DUS B: Unable to post a confirmation message.")) {
      Reset();
      m_state = Accepted;
      SetBlock(m.GetSource(), m.GetMessageCode(), m.GetRegister().AsU32());
      m_index = 1;
      Arm(StartDelayMs);
   }
}

bool DUS_B::Update(AbstractUnit& unit)
{
   if (m_state == Sending) {
      DataType type = DataType::NoData;
      Register value;
      if (!unit.GetUploadData(m_dataId, m_index, type, value)) {
         Reset();
         return false;
      }
      const Message frame = MakeResponse(unit.GetNodeId(), m_node, type, ServiceCode::DataUpload, m_index, value);
      if (!PostValue(unit, frame, value)) {
         return false; // the same value again on the next pass
      }
      if (Advance()) {
         m_state = ChecksumDue;
      }
      return true;
   }
   if (m_state == ChecksumDue) {
      const Message frame = MakeResponse(unit.GetNodeId(), m_node, DataType::Chksum, ServiceCode::DataUpload, m_count,
                                         Register::FromU32(m_crc.Get()));
      if (!unit.PostMessage(frame)) {
         return false;
      }
      TARVO_LOG(can, "DUS B: Checksum = 0x{:x}.", m_crc.Get());
      Reset();
      return true;
   }
   return false;
}

void DUS_B::CheckTimeout(std::uint32_t now) noexcept
{
   if (!IsExpired(now)) {
      return;
   }
   if (m_state == Accepted) {
      m_state = m_count == 0 ? ChecksumDue : Sending;
      m_deadline = now + TransferTimeMs(m_count);
      return;
   }
   if (m_state == Sending || m_state == ChecksumDue) {
      TARVO_WARN(can, "DUS B: Timeout!");
      Reset();
   }
}

} // namespace can::oldservice

#include "can/oldservice/DataDownload.h"

#include "foundation/log/Log.h"

#include <array>
#include <cstdio>

namespace can::oldservice {

// ---------------------------------------------------------------- DDS_A

const char* DDS_A::GetStateText(int state) noexcept
{
   static constexpr std::array<const char*, 12> pacTexts{
      "Ready",
      "Waiting B to confirm",
      "Sending to B",
      "Sending to B off",
      "Success",
      "Error: CRC failed",
      "Error: Timeout before confirm",
      "Error: Timeout during transfer",
      "Error: Invalid data A",
      "Error: Invalid data B",
      "Error: Abort from B",
      "Error: B is busy",
   };
   return GetTableText(pacTexts, state);
}

void DDS_A::Reset() noexcept
{
   ResetBlock();
   m_state = Ready;
}

void DDS_A::End(int state) noexcept
{
   m_state = state;
   m_timerOn = false;
}

bool DDS_A::Start(const AbstractUnit& unit, std::uint8_t node, std::uint8_t count, std::uint32_t dataId,
                  std::uint8_t parameter)
{
   if (m_state != Ready) {
      return false;
   }
   Reset();
   if (!PostStart(unit, ServiceCode::DataDownload, parameter, node, count, dataId, ConfirmTimeMs)) {
      return false;
   }
   m_state = WaitConfirm;
   return true;
}

void DDS_A::ProcessResponse(const Message& m)
{
   if (!IsActive()) {
      TARVO_LOG(can, "DDS A: Node {}, Response msg on inactive download service.", m.GetSource());
      return;
   }
   if (m.GetSource() != m_node) {
      TARVO_WARN(can, "DDS A: Responce msg from incorrect node {}; Node {} was expected.", m.GetSource(), m_node);
      return;
   }
   const std::int32_t value = m.GetRegister().AsI32();
   if (m_state == WaitConfirm) {
      if (value == 1) {
         m_state = Sending;
         StartValues();
         if (m_count == 0) {
            m_state = SendingOff; // nothing to send: only the checksum is due
         }
      } else {
         End(value == -1 ? BusyB : InvalidDataB);
         TARVO_WARN(can, "DDS A:Node {} rejected download. Response was {}.", m.GetSource(), value);
      }
      return;
   }
   switch (m.GetDataType()) {
   case DataType::Long:
      switch (value) {
      case 0:
         TARVO_LOG(can, "DDS A:XOff");
         m_state = SendingOff;
         break;
      case 1:
         TARVO_LOG(can, "DDS A:XOn");
         // The receiver names the value it wants next; only one of this block.
         if (m.GetMessageCode() >= 1 && m.GetMessageCode() <= m_count) {
            m_state = Sending;
            m_index = m.GetMessageCode();
         }
         break;
      case -2:
         TARVO_WARN(can, "DDS A:X Invalid");
         End(InvalidDataB);
         break;
      case -1:
         TARVO_WARN(can, "DDS A:X Abort");
         End(AbortFromB);
         break;
      default: break;
      }
      break;
   case DataType::Chksum:
      if (m.GetMessageCode() != m_count) {
         TARVO_LOG(can, "DDS A: Node {}, checksum received on msg {}, but was expected on msg {}.", m.GetSource(),
                   m.GetMessageCode(), m_count);
         break;
      }
      if (m.GetRegister().AsU32() == m_crc.Get()) {
         End(Success);
      } else {
         End(CrcFailed);
         TARVO_WARN(can, "DDS A: Node {}, Checksum failed, DataId={}.", m.GetSource(), m_dataId);
      }
      break;
   default: TARVO_WARN(can, "DDS A: Node {}, Unexpected data type {}.", m.GetSource(), m.data[1]); break;
   }
}

bool DDS_A::Update(const AbstractUnit& unit)
{
   if (m_state != Sending) {
      return false;
   }
   DataType type = DataType::NoData;
   Register value;
   if (!unit.GetDownloadData(m_dataId, m_index, type, value)) {
      TARVO_WARN(can, "DDS A: Download msg data not available for DataId={}, index={}", m_dataId, m_index);
      End(InvalidDataA);
      return false;
   }
   const Message frame = MakeRequest(unit.GetNodeId(), m_node, 0, type, ServiceCode::DataDownload, m_index, value);
   if (!PostValue(unit, frame, value)) {
      return false; // the same value again on the next pass
   }
   if (Advance()) {
      m_state = SendingOff;
   }
   return true;
}

void DDS_A::CheckTimeout(std::uint32_t now) noexcept
{
   if (!IsExpired(now)) {
      return;
   }
   if (m_state == WaitConfirm) {
      m_state = TimeoutBeforeConfirm;
   } else if (m_state == Sending || m_state == SendingOff) {
      m_state = TimeoutDuringTransfer;
   }
   m_timerOn = false;
}

// ---------------------------------------------------------------- DDS_B

void DDS_B::Reset() noexcept
{
   ResetBlock();
   m_parameter = 0;
   m_state = Idle;
}

void DDS_B::Answer(const AbstractUnit& unit, const Message& request, DataType type, Register value,
                   const char* failure) const
{
   const Message answer = MakeResponse(unit.GetNodeId(), request.GetSource(), type, ServiceCode::DataDownload,
                                       request.GetMessageCode(), value);
   if (!unit.PostMessage(answer)) {
      TARVO_WARN(can, "{}", failure);
   }
}

void DDS_B::ProcessRequest(AbstractUnit& unit, const Message& m)
{
   if (m.GetDataType() == DataType::MemId) {
      if (AnswerStart(unit, m, ServiceCode::DataDownload, m_state == Idle, &AbstractUnit::AcceptDownload,
                      "DDS B: Unable to post a confirmation message.")) {
         Reset();
         m_state = Receiving;
         SetBlock(m.GetSource(), m.GetMessageCode(), m.GetRegister().AsU32());
         m_parameter = m.GetNodeByte();
         StartValues();
         if (m_count == 0) { // an empty block is complete at once
            Answer(unit, m, DataType::Chksum, Register::FromU32(m_crc.Get()),
                   "DDS B: Unable to post final checksum message.");
            Reset();
         }
      }
      return;
   }
   // Values of another node's transfer are not ours to store.
   if (m_state != Receiving || m.GetSource() != m_node) {
      if (m_state != m_lastReportedState) {
         TARVO_LOG(can, "DDS B: Message received in a non-receive state ({}). MC={}", m_state, m.GetMessageCode());
         m_lastReportedState = m_state;
      }
      return;
   }
   if (m.GetMessageCode() != m_index || m_index > m_count) {
      TARVO_WARN(can, "DDS B: Invalid index {}, expected {}.", m.GetMessageCode(), m_index);
      m_state = IndexError;
      return;
   }
   const int stored = unit.StoreDownloadMessage(m_dataId, m);
   if (stored == 1 || stored == 2) {
      m_crc.Add(m.GetRegister());
      if (Advance()) {
         Answer(unit, m, DataType::Chksum, Register::FromU32(m_crc.Get()),
                "DDS B: Unable to post final checksum message.");
         Reset();
      }
      return;
   }
   Answer(unit, m, DataType::Long, Register::FromI32(stored), "DDS B: Unable to post message.");
}

void DDS_B::CheckTimeout(std::uint32_t now) noexcept
{
   if (IsExpired(now)) {
      TARVO_WARN(can, "DDS B: Timeout!");
      Reset();
   }
}

} // namespace can::oldservice

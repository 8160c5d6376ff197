#include "can/oldservice/ApsRequester.h"

#include "can/IdTable.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdio>
#include <cstring>

namespace can::oldservice {

namespace {

constexpr int LastSmallFrame = 127;
constexpr int LastLargeFrame = 255;

} // namespace

bool APS_A::Start(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
                  std::uint8_t hardwareVersion, std::uint8_t softwareVersion)
{
   std::lock_guard lock(m_mutex);
   return StartLocked(applicationNode, hardwareId, bootloaderVersion, hardwareVersion, softwareVersion);
}

bool APS_A::StartLocked(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
                        std::uint8_t hardwareVersion, std::uint8_t softwareVersion)
{
   if (m_state == WaitingRequest || m_state == SendingPage) {
      TARVO_WARN(can, "APS A: Error: not ready");
      return false;
   }
   ResetLocked();
   if (m_unit == nullptr) {
      return false;
   }
   m_targetNode = hardwareId;
   m_applicationNode = applicationNode;
   m_hardwareVersion = hardwareVersion;
   m_largePages = false;
   if (bootloaderVersion == DirectBootloader) {
      TARVO_LOG(can, "APS Direct");
      m_bootloaderVersion = 0;
      m_pageMode = softwareVersion > 0x36 ? PageMode2048 : PageMode512;
   } else {
      m_bootloaderVersion = bootloaderVersion;
      m_pageMode = bootloaderVersion < 15 || hardwareId == 4 ? PageMode512 : PageMode2048;
   }
   m_pageCount = m_unit->GetAPSPageCount(hardwareId, hardwareVersion);
   if (m_pageCount == 0) {
      // Every unit in its boot loader asks again: keep the log short.
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(can, "APS A: Error: Page count is zero.{}", common::log::Held(held));
      }
      return false;
   }
   TARVO_LOG(can, "APS Start: Node {} ({}) BL {} HW {:x} at {} jfs", GetHardwareName(hardwareId), hardwareId,
             m_bootloaderVersion, hardwareVersion, common::GetTime());
   Message start = MakeMessage(Id::APSRequest, m_unit->GetNodeId(), applicationNode);
   start.data[0] = softwareVersion;
   start.data[1] = static_cast<std::uint8_t>(DataType::ULong);
   start.data[2] = ProgrammingCode;
   start.data[3] = m_pageMode;
   start.SetWord(1, m_pageCount);
   if (!m_unit->PostMessage(start)) {
      return false;
   }
   m_state = WaitingRequest;
   m_lastEnd = Idle;
   m_deadline = common::GetTime() + StartTimeoutMs;
   m_timerOn = true;
   TARVO_LOG(can, "APS A: Active, waiting for page request at {}.", common::GetTime());
   return true;
}

void APS_A::OnBootloadError(const Message& message, bool answer)
{
   if (!answer) {
      return;
   }
   // Any node can send these: a flood of them is counted, not printed.
   static common::log::RepeatLimiter limiter;
   if (std::uint64_t held = 0; limiter.Allow(held)) {
      TARVO_WARN(can, "CAN Boot error: Node {} at {} ms.{}", message.GetSource(), common::GetTime(),
                 common::log::Held(held));
      TARVO_LOG(can, "RndId {}, bootload ver {}, unused {}, req. HW {}", message.data[0], message.data[1],
                message.data[2], message.data[3]);
   }
   std::lock_guard lock(m_mutex);
   if (m_state == WaitingRequest || m_state == SendingPage) {
      return;
   }
   ResetLocked();
   const std::uint8_t node = message.GetSource();
   StartLocked(node, node, message.data[1], message.data[3], message.data[0]);
}

void APS_A::HandleFrame(const Message& message)
{
   if (message.GetId() != Id::APSResponse || message.data[2] != ProgrammingCode) {
      return;
   }
   std::lock_guard lock(m_mutex);
   ProcessResponse(message);
}

void APS_A::ProcessResponse(const Message& message)
{
   const std::uint8_t source = message.GetSource();
   if (m_state != WaitingRequest && m_state != SendingPage) {
      TARVO_LOG(can, "APS A: Node {}, Response msg on inactive download service.", source);
      return;
   }
   if (source == m_applicationNode) {
      m_targetNode = source;
   } else if (source != m_targetNode) {
      TARVO_LOG(can, "APS A: Response from node {}; Node {} was expected.", source, m_targetNode);
      return;
   }
   if (m_state == SendingPage) {
      TARVO_WARN(can, "APS A: Node A not in waiting state ({}), but msg from node {} was received.",
                 static_cast<int>(m_state), source);
      return;
   }
   m_largePages = message.data[3] == PageMode2048;
   const std::uint32_t page = message.GetWord(1);
   const std::uint32_t pageSize = m_largePages ? LargePage : SmallPage;
   std::uint32_t crc = 0;
   const std::uint32_t* data = m_unit->GetAPSPageAddress(page, pageSize, crc);
   if (data == nullptr) {
      TARVO_WARN(can, "APS A: Page {} is not available.", static_cast<int>(page));
      m_state = m_lastEnd = PageMissing;
      m_timerOn = false;
      return;
   }
   std::memcpy(m_page.data(), data, pageSize);
   m_pageCrc = crc;
   m_state = SendingPage;
   m_frameIndex = m_largePages ? -1 : 0;
   m_deadline = common::GetTime() + PageTimeoutMs;
   m_timerOn = true;
}

bool APS_A::Update()
{
   std::lock_guard lock(m_mutex);
   switch (m_state) {
   case SendingPage: return SendFrame();
   case NoRequest:
   case Ended:
   case PageMissing: m_state = Finished; return false;
   default: return false;
   }
}

bool APS_A::SendFrame()
{
   if (m_unit == nullptr) {
      return false;
   }
   const std::uint8_t own = m_unit->GetNodeId();
   Message m;
   if (m_largePages && m_frameIndex < 0) {
      m = MakeMessage(Id::APSPageCRC, own, m_targetNode);
      m.SetWord(1, m_pageCrc);
   } else if (m_largePages) {
      m = MakeMessage(Id::APSRequest, own, m_targetNode);
      std::memcpy(m.data.data(), m_page.data() + static_cast<std::size_t>(m_frameIndex) * 8u, 8);
   } else {
      m = MakeMessage(Id::APSRequest, own, m_targetNode);
      m.data[0] = 0;
      m.data[1] = static_cast<std::uint8_t>(DataType::ULong);
      m.data[2] = ProgrammingCode;
      m.data[3] = static_cast<std::uint8_t>(m_frameIndex);
      std::memcpy(&m.data[4], m_page.data() + static_cast<std::size_t>(m_frameIndex) * 4u, 4);
   }
   if (!m_unit->PostMessage(m)) {
      return false; // sent again on the next pass
   }
   const int last = m_largePages ? LastLargeFrame : LastSmallFrame;
   if (m_frameIndex >= last) {
      m_state = WaitingRequest;
   }
   ++m_frameIndex;
   return true;
}

void APS_A::CheckTimeout()
{
   std::lock_guard lock(m_mutex);
   if (!m_timerOn || !IsPast(m_deadline, common::GetTime())) {
      return;
   }
   if (m_state == WaitingRequest || m_state == SendingPage) {
      m_state = m_lastEnd = m_frameIndex != 0 ? Ended : NoRequest;
      m_timerOn = false;
   }
}

void APS_A::Reset()
{
   std::lock_guard lock(m_mutex);
   ResetLocked();
}

void APS_A::ResetLocked() noexcept
{
   m_targetNode = 0;
   m_applicationNode = 0;
   m_state = Idle;
   m_largePages = false;
   m_frameIndex = 0;
   m_deadline = 0;
   m_timerOn = false;
   m_pageCrc = 0;
   m_bootloaderVersion = 0;
   m_hardwareVersion = 0;
   m_pageMode = 0;
   m_pageCount = 0;
}

APS_A::State APS_A::GetState() const
{
   std::lock_guard lock(m_mutex);
   return m_state;
}

APS_A::State APS_A::GetLastEnd() const
{
   std::lock_guard lock(m_mutex);
   return m_lastEnd;
}

bool APS_A::IsActive() const
{
   std::lock_guard lock(m_mutex);
   return m_state == WaitingRequest || m_state == SendingPage;
}

std::uint8_t APS_A::GetTargetNode() const
{
   std::lock_guard lock(m_mutex);
   return m_targetNode;
}

std::uint8_t APS_A::GetPageMode() const
{
   std::lock_guard lock(m_mutex);
   return m_pageMode;
}

std::uint32_t APS_A::GetPageCount() const
{
   std::lock_guard lock(m_mutex);
   return m_pageCount;
}

} // namespace can::oldservice

#include "can/oldservice/OldServices.h"

#include "can/oldservice/ApsRequester.h"
#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace can::oldservice {

namespace {
constexpr std::uint8_t SignOfLifeCode = 101;
constexpr std::size_t BroadcastMaxBytes = 80;
} // namespace

void OldServices::Process(const Message& message)
{
   if (m_unit == nullptr) {
      return;
   }
   std::lock_guard lock(m_mutex);
   if (message.GetId() == Id::ServiceResponse) {
      ProcessResponse(message);
   } else if (message.GetId() == Id::ServiceRequest) {
      const std::uint8_t destination = message.GetDestination();
      if (destination == 0 || destination == m_unit->GetNodeId()) {
         ProcessRequest(message);
      }
   }
}

void OldServices::ProcessResponse(const Message& m)
{
   switch (m.GetServiceCode()) {
   case static_cast<std::uint8_t>(ServiceCode::DataDownload): m_ddsA.ProcessResponse(m); break;
   case static_cast<std::uint8_t>(ServiceCode::DataUpload): m_dusA.ProcessResponse(*m_unit, m); break;
   case static_cast<std::uint8_t>(ServiceCode::FlashProgramming): m_fpsA.ProcessResponse(m); break;
   case static_cast<std::uint8_t>(ServiceCode::ModuleInfo): m_unit->ProcessModuleInfoResponse(m); break;
   case static_cast<std::uint8_t>(ServiceCode::ModuleConfig): m_unit->ProcessModuleConfigResponse(m); break;
   default: break;
   }
}

void OldServices::ProcessRequest(const Message& m)
{
   switch (m.GetServiceCode()) {
   case static_cast<std::uint8_t>(ServiceCode::DataDownload): m_ddsB.ProcessRequest(*m_unit, m); break;
   case static_cast<std::uint8_t>(ServiceCode::DataUpload): m_dusB.ProcessRequest(*m_unit, m); break;
   case static_cast<std::uint8_t>(ServiceCode::FlashProgramming): FPS_B::ProcessRequest(*m_unit, m); break;
   case static_cast<std::uint8_t>(ServiceCode::ModuleInfo): AnswerModuleInfo(m); break;
   case static_cast<std::uint8_t>(ServiceCode::ModuleConfig): AnswerModuleConfig(m); break;
   case SignOfLifeCode: break;
   default: {
      // Bus garbage lands here: limited like the other lines a peer controls.
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(can, "HPN Service id={} (from node {}) is not supported.{}", m.GetServiceCode(), m.GetSource(),
                    common::log::Held(held));
      }
      break;
   }
   }
}

void OldServices::AnswerModuleInfo(const Message& m) const
{
   DataType type = DataType::NoData;
   Register value;
   if (!m_unit->GetModuleInfoData(m.GetMessageCode(), m.GetRegister().AsU32(), type, value)) {
      return;
   }
   m_unit->PostMessage(
      MakeResponse(m_unit->GetNodeId(), m.GetSource(), type, ServiceCode::ModuleInfo, m.GetMessageCode(), value));
}

void OldServices::AnswerModuleConfig(const Message& m) const
{
   const int result = m_unit->ConfigureModule(m);
   m_unit->PostMessage(MakeResponse(m_unit->GetNodeId(), m.GetSource(), DataType::Long, ServiceCode::ModuleConfig,
                                    m.GetMessageCode(), Register::FromI32(result)));
}

// Firmware programming runs in its own requester, which has its own lock.
void OldServices::OnAPSBootloadError(const Message& message)
{
   if (APS_A* aps = GetAPS()) {
      aps->OnBootloadError(message, m_answerBootloadErrors.load(std::memory_order_relaxed));
   }
}

bool OldServices::StartAPS(std::uint8_t applicationNode, std::uint8_t hardwareId, std::uint8_t bootloaderVersion,
                           std::uint8_t hardwareVersion, std::uint8_t softwareVersion)
{
   APS_A* aps = GetAPS();
   return aps != nullptr
       && aps->Start(applicationNode, hardwareId, bootloaderVersion, hardwareVersion, softwareVersion);
}

void OldServices::HandleAPS(const Message& message)
{
   if (APS_A* aps = GetAPS()) {
      aps->HandleFrame(message);
   }
}

void OldServices::CheckTimeouts()
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t now = common::GetTime();
   m_ddsA.CheckTimeout(now);
   m_ddsB.CheckTimeout(now);
   m_fpsA.CheckTimeout(now);
   if (APS_A* aps = GetAPS()) {
      aps->CheckTimeout();
   }
   m_dusA.CheckTimeout(now);
   m_dusB.CheckTimeout(now);
}

int OldServices::Update()
{
   if (m_unit == nullptr) {
      return 0;
   }
   std::lock_guard lock(m_mutex);
   int sent = 0;
   sent += m_ddsA.Update(*m_unit) ? 1 : 0;
   if (APS_A* aps = GetAPS()) {
      sent += aps->Update() ? 1 : 0;
   }
   sent += m_dusB.Update(*m_unit) ? 1 : 0;
   return sent;
}

bool OldServices::StartDownloadService(std::uint8_t node, std::uint8_t count, std::uint32_t dataId,
                                       std::uint8_t parameter)
{
   if (m_unit == nullptr) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   if (m_ddsA.IsActive()) {
      return false;
   }
   m_ddsA.Reset();
   return m_ddsA.Start(*m_unit, node, count, dataId, parameter);
}

bool OldServices::StartUploadService(std::uint8_t node, std::uint8_t count, std::uint32_t dataId)
{
   if (m_unit == nullptr) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   if (m_dusA.IsActive()) {
      return false;
   }
   m_dusA.Reset();
   return m_dusA.Start(*m_unit, node, count, dataId);
}

bool OldServices::ProgramFlash(std::uint8_t node)
{
   if (m_unit == nullptr) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   if (m_fpsA.GetState() == FPS_A::Waiting) {
      return false;
   }
   m_fpsA.Reset();
   return m_fpsA.Start(*m_unit, node);
}

bool OldServices::RequestModuleInformation(std::uint8_t node, std::uint8_t code, std::uint32_t info)
{
   if (m_unit == nullptr) {
      return false;
   }
   return m_unit->PostMessage(MakeRequest(m_unit->GetNodeId(), node, 0, DataType::ULong, ServiceCode::ModuleInfo, code,
                                          Register::FromU32(info)));
}

bool OldServices::ConfigureModule(std::uint8_t node, std::uint8_t code, DataType type, Register value,
                                  std::uint8_t parameter)
{
   if (m_unit == nullptr) {
      return false;
   }
   return m_unit->PostMessage(
      MakeRequest(m_unit->GetNodeId(), node, parameter, type, ServiceCode::ModuleConfig, code, value));
}

bool OldServices::Broadcast(std::uint8_t code, const std::uint8_t* data, std::uint8_t length)
{
   if (m_unit == nullptr) {
      return false;
   }
   if (length > BroadcastMaxBytes) {
      TARVO_WARN(can, "Broadcast download too large!");
      return false;
   }
   if (data == nullptr && length > 0) {
      return false;
   }
   // Whole frames are sent; only `length` bytes belong to the caller.
   std::array<std::uint8_t, BroadcastMaxBytes> padded{};
   if (length > 0) {
      std::memcpy(padded.data(), data, length);
   }
   const unsigned frames = (length + 7u) / 8u;
   const std::array<std::uint8_t, 2> lengthBytes{length, 0};

   Message head = MakeMessage(Id::BroadcastHead, m_unit->GetNodeId(), 0);
   head.data[0] = 0;
   head.data[1] = static_cast<std::uint8_t>(DataType::UShort);
   head.data[2] = code;
   head.data[3] = static_cast<std::uint8_t>(frames);
   head.data[4] = lengthBytes[0];
   head.data[5] = lengthBytes[1];
   const std::uint16_t crc = common::CRC16::Calc(lengthBytes);
   head.data[6] = static_cast<std::uint8_t>(crc);
   head.data[7] = static_cast<std::uint8_t>(crc >> 8);
   if (!m_unit->PostMessage(head)) {
      return false;
   }
   for (unsigned i = 0; i < frames; ++i) {
      Message frame = MakeMessage(Id::BroadcastData, m_unit->GetNodeId(), 0);
      std::copy_n(padded.begin() + static_cast<std::ptrdiff_t>(i * 8), 8, frame.data.begin());
      if (!m_unit->PostMessage(frame)) {
         TARVO_WARN(can, "Failed to broadcast data msg {}.", i);
         return false;
      }
   }
   return true;
}

int OldServices::GetDownloadState() const
{
   std::lock_guard lock(m_mutex);
   return m_ddsA.GetState();
}

std::uint8_t OldServices::GetDownloadNode() const
{
   std::lock_guard lock(m_mutex);
   return m_ddsA.GetNode();
}

void OldServices::ResetDownload()
{
   std::lock_guard lock(m_mutex);
   m_ddsA.Reset();
}

std::uint8_t OldServices::GetUploadState() const
{
   std::lock_guard lock(m_mutex);
   return m_dusA.GetState();
}

void OldServices::ResetUpload()
{
   std::lock_guard lock(m_mutex);
   m_dusA.Reset();
}

int OldServices::GetFlashState() const
{
   std::lock_guard lock(m_mutex);
   return m_fpsA.GetState();
}

void OldServices::ResetFlash()
{
   std::lock_guard lock(m_mutex);
   m_fpsA.Reset();
}

int OldServices::GetDownloadResponderState() const
{
   std::lock_guard lock(m_mutex);
   return m_ddsB.GetState();
}

std::uint8_t OldServices::GetUploadResponderState() const
{
   std::lock_guard lock(m_mutex);
   return m_dusB.GetState();
}

} // namespace can::oldservice

#include "can/unit/UnitInfoBase.h"

#include "can/IdTable.h"
#include "can/handler/CANHandler.h"
#include "can/oldservice/ApsRequester.h"
#include "can/oldservice/DataDownload.h"
#include "can/oldservice/DataUpload.h"
#include "can/oldservice/FlashProgramming.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "foundation/time/MonotonicClock.h"

#include <QDebug>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace can {

UnitInfoBase::Services* UnitInfoBase::s_pServices = nullptr;
oldservice::OldServices* UnitInfoBase::s_pOldServices = nullptr;
std::mutex* UnitInfoBase::s_pHandlerMutex = nullptr;
common::Wait* UnitInfoBase::s_wait = &common::Wait::None();
int UnitInfoBase::s_waitDepth = 0;

namespace {

constexpr int DownloadTries = 3;
constexpr int DownloadPolls = 40;
constexpr std::uint32_t DownloadSendingMs = 1499;
constexpr int UploadBusyWaits = 21;
constexpr int UploadTries = 3;
constexpr int UploadPolls = 31;

bool IsTransferring(int state) noexcept
{
   return state >= 1 && state <= 3;
}

} // namespace

void UnitInfoBase::Connect(CANHandler<std::mutex, service::ObsoleteSender>& handler)
{
   s_pServices = &handler.GetServiceHandler();
   s_pOldServices = &handler.GetServiceHandler().GetOldServices();
   s_pHandlerMutex = &handler.GetMutex();
   s_wait = &handler.GetServiceHandler().GetWait();
}

void UnitInfoBase::Disconnect() noexcept
{
   s_pServices = nullptr;
   s_pOldServices = nullptr;
   s_pHandlerMutex = nullptr;
   s_wait = &common::Wait::None();
}

UnitInfoBase::UnitInfoBase(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date)
   : m_serial(serial), m_node(node), m_hardwareId(hardwareId), m_date(date), m_lastSignOfLife(common::GetTime())
{
}

UnitInfoBase::~UnitInfoBase() = default;

std::unique_lock<std::mutex> UnitInfoBase::LockHandler()
{
   return s_pHandlerMutex != nullptr ? std::unique_lock<std::mutex>(*s_pHandlerMutex) : std::unique_lock<std::mutex>();
}

UnitInfoBase::Execute* UnitInfoBase::FindExecute()
{
   if (s_pServices == nullptr) {
      return nullptr;
   }
   return dynamic_cast<Execute*>(s_pServices->GetServices().Find(Id::ExecuteRequest));
}

QString UnitInfoBase::GetHardwareName() const
{
   return QString::fromLatin1(can::GetHardwareName(m_hardwareId));
}

void UnitInfoBase::SetVersion(std::uint16_t word) noexcept
{
   m_hardwareVersion = static_cast<std::uint8_t>(word);
   m_softwareVersion = static_cast<std::uint8_t>(word >> 8);
}

QString UnitInfoBase::FormatVersion(std::uint8_t version)
{
   return QString::fromStdString(can::FormatVersion(version));
}

QString UnitInfoBase::GetHardwareVersionString() const
{
   return FormatVersion(m_hardwareVersion);
}

QString UnitInfoBase::GetSoftwareVersionString() const
{
   return FormatVersion(m_softwareVersion);
}

int UnitInfoBase::GetTimeSinceSignOfLife() const noexcept
{
   return static_cast<int>(common::MsSince(m_lastSignOfLife, common::GetTime()));
}

void UnitInfoBase::Wait(int ms)
{
   const std::uint32_t start = common::GetTime();
   // The application's wait keeps the GUI alive; the CAN library
   // itself never processes GUI events.
   // The depth counts down also when the wait throws.
   struct Depth
   {
      Depth() noexcept { ++s_waitDepth; }
      ~Depth() { --s_waitDepth; }
      Depth(const Depth&) = delete;
      Depth& operator=(const Depth&) = delete;
   } depth;
   do {
      s_wait->Poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
   } while (static_cast<int>(common::MsSince(start, common::GetTime())) < ms);
}

bool UnitInfoBase::IsValid() const
{
   return m_serial != 0 && m_hardwareId != 0 && m_date.IsSet() && m_hardwareVersion != 0 && m_softwareVersion != 0
       && m_build != 0;
}

void UnitInfoBase::ResetValid()
{
   m_serial = 0;
   SetVersion(0);
   m_build = 0;
}

// Signs of life ---------------------------------------------------------------

void UnitInfoBase::UpdateSignOfLife()
{
   m_lastSignOfLife = common::GetTime();
   ApplyPendingInfo();
   if (s_pServices == nullptr || s_pServices->GetAutoId().GetState() != SOLAutoId::State::Fixed) {
      return;
   }
   if (m_date.IsSet() && m_softwareVersion != 0 && m_hardwareVersion != 0 && m_build != 0) {
      return;
   }
   StartSolInfo();
   if (!m_date.IsSet()) {
      Request(2, 0);
   }
   if (m_softwareVersion == 0 || m_hardwareVersion == 0) {
      Request(5, 0);
   }
   if (m_build == 0) {
      Request(6, 0);
   }
}

void UnitInfoBase::StartSolInfo()
{
   Execute* execute = FindExecute();
   if (execute == nullptr) {
      return;
   }
   // The reply arrives on the CAN thread: it only goes into the slot, which
   // the GUI thread applies (the unit may be gone by then; the slot is not).
   std::weak_ptr<SolInfoSlot> slot = m_solInfo;
   std::weak_ptr<unitdetail::Inbox> inbox = m_inbox;
   auto callback = [slot, inbox](const service::execute::Reply& reply) {
      if (auto s = slot.lock()) {
         {
            std::lock_guard lock(s->mutex);
            s->reply = reply;
         }
         if (auto i = inbox.lock()) {
            i->Poke();
         }
      }
   };
   auto lock = LockHandler();
   execute->Start(m_node, service::execute::Dii(service::execute::DId::GetSOLInfo), SolInfoTimeoutMs,
                  Register::FromU32(m_serial), 0, std::move(callback));
}

void UnitInfoBase::ApplyPendingInfo()
{
   std::optional<service::execute::Reply> reply;
   {
      std::lock_guard lock(m_solInfo->mutex);
      reply = std::exchange(m_solInfo->reply, std::nullopt);
   }
   if (reply) {
      ApplySolInfo(*reply);
   }
}

void UnitInfoBase::ApplySolInfo(const service::execute::Reply& reply)
{
   const std::uint32_t v = reply.value.AsU32();
   SetVersion(static_cast<std::uint16_t>(v & 0xFFFFu));
   m_date = common::JulianDay(static_cast<std::int32_t>(v >> 16) + SolInfoDayZero);
   m_build = reply.parameter;
   TARVO_LOG(can, "Got Info reply: SVN {}, {}, SW {}, HW {}", m_build,
             common::FormatDate(m_date, common::DateFormat::FourDigitYear, common::DateSeparator::Dot).c_str(),
             GetSoftwareVersionString().toStdString().c_str(), GetHardwareVersionString().toStdString().c_str());
}

// Answers -----------------------------------------------------------------------

void UnitInfoBase::ProcessModuleInfoResponse(const Message& message)
{
   const std::uint32_t value = message.GetRegister().AsU32();
   switch (message.GetMessageCode()) {
   case 1: m_serial = value; break;
   case 2: m_date = common::JulianDay(static_cast<std::int32_t>(value)); break;
   case 5:
      SetVersion(static_cast<std::uint16_t>(value & 0xFFFFu));
      TARVO_DEBUG(can, "Node {} Version {} {}", m_node, m_hardwareVersion, m_softwareVersion);
      break;
   case 6: m_build = value; break;
   default: break;
   }
}

void UnitInfoBase::ProcessModuleConfigResponse(const Message& message)
{
   const std::int32_t result = message.GetRegister().AsI32();
   if (result == 0 || message.GetMessageCode() == 55) {
      return;
   }
   TARVO_DEBUG(can, "Response MCS: Sender = {} Config Id = {} Return = {}", m_node, message.GetMessageCode(), result);
}

// Node-service requests -----------------------------------------------------------

bool UnitInfoBase::Configure(std::uint8_t code, oldservice::DataType type, Register value, std::uint8_t parameter)
{
   if (s_pOldServices == nullptr) {
      return false;
   }
   auto lock = LockHandler();
   return s_pOldServices->ConfigureModule(m_node, code, type, value, parameter);
}

bool UnitInfoBase::ConfigureF(std::uint8_t code, float value, std::uint8_t parameter)
{
   return Configure(code, oldservice::DataType::Float, Register::FromFloat(value), parameter);
}

bool UnitInfoBase::ConfigureU(std::uint8_t code, std::uint32_t value, std::uint8_t parameter)
{
   return Configure(code, oldservice::DataType::ULong, Register::FromU32(value), parameter);
}

bool UnitInfoBase::Request(std::uint8_t code, std::uint32_t info)
{
   if (s_pOldServices == nullptr) {
      return false;
   }
   TARVO_DEBUG(can, "Request module information for node {} Request code {} Info {}", m_node, code, info);
   auto lock = LockHandler();
   return s_pOldServices->RequestModuleInformation(m_node, code, info);
}

bool UnitInfoBase::BurnFlash()
{
   if (s_pOldServices == nullptr) {
      return false;
   }
   auto lock = LockHandler();
   if (s_pOldServices->GetFlashState() == oldservice::FPS_A::Waiting) {
      return false;
   }
   return s_pOldServices->ProgramFlash(m_node);
}

void UnitInfoBase::InitializeFromFlash()
{
   TARVO_DEBUG(can, "Initialize from flash {} {}", m_node, m_serial);
   Configure(8, oldservice::DataType::ULong, Register::FromU32(0), 0);
}

void UnitInfoBase::InitializeFromRam()
{
   TARVO_DEBUG(can, "Initialize from ram {} {}", m_node, m_serial);
   Configure(8, oldservice::DataType::ULong, Register::FromU32(1), 0);
}

bool UnitInfoBase::StartFirmwareUpdate()
{
   if (s_pOldServices == nullptr) {
      return false;
   }
   auto lock = LockHandler();
   return s_pOldServices->StartAPS(m_node, m_hardwareId, oldservice::APS_A::DirectBootloader, m_hardwareVersion,
                                   m_softwareVersion);
}

void UnitInfoBase::Reset()
{
   TARVO_LOG(can, "Reset called for id ({}), serial ({})", m_node, m_serial);
   Configure(6, oldservice::DataType::NoData, Register::FromU32(0), 0);
   if (Execute* execute = FindExecute()) {
      auto lock = LockHandler();
      service::execute::ExecuteNoReply(execute, m_node, service::execute::Dii(service::execute::DId::Reset),
                                       Register::FromU32(0), 0);
   }
   Wait(50);
   m_lastSignOfLife -= 5000;
   Wait(50);
}

// Block transfers -----------------------------------------------------------------

bool UnitInfoBase::CheckDownloadStart()
{
   if (s_pOldServices != nullptr && IsTransferring(s_pOldServices->GetDownloadState())) {
      TARVO_LOG(can, "Download is active.");
      return false;
   }
   if (!m_downloadBuffer.empty()) {
      TARVO_WARN(can, "Download buffer is not empty. It has {} items.", static_cast<unsigned>(m_downloadBuffer.size()));
      return false;
   }
   if (s_pOldServices != nullptr && s_pOldServices->GetUnit() != nullptr
       && s_pOldServices->GetUnit()->GetNodeId() == m_node) {
      TARVO_WARN(can, "Can't download to self.");
      return false;
   }
   return true;
}

bool UnitInfoBase::Download(std::uint32_t dataId, const std::uint32_t* values, int n, std::uint8_t parameter)
{
   if (!CheckDownloadStart()) {
      return false;
   }
   if (values != nullptr && n > 0) {
      for (int i = 0; i < n; ++i) {
         m_downloadBuffer.push_back(Register::FromU32(values[i]));
      }
   }
   return Download(dataId, parameter);
}

bool UnitInfoBase::Download(std::uint32_t dataId, const QVector<float>& values, std::uint8_t parameter)
{
   if (!CheckDownloadStart()) {
      return false;
   }
   for (float v : values) {
      m_downloadBuffer.push_back(Register::FromFloat(v));
   }
   return Download(dataId, parameter);
}

bool UnitInfoBase::Download(std::uint32_t dataId, const QVector<std::uint32_t>& values, std::uint8_t parameter)
{
   if (!CheckDownloadStart()) {
      return false;
   }
   for (std::uint32_t v : values) {
      m_downloadBuffer.push_back(Register::FromU32(v));
   }
   return Download(dataId, parameter);
}

bool UnitInfoBase::FillBytes(const std::uint8_t* bytes, int n)
{
   if (!CheckDownloadStart()) {
      return false;
   }
   if (bytes != nullptr && n > 0) {
      m_downloadBuffer.assign(static_cast<std::size_t>((n + 3) / 4), Register{});
      for (int i = 0; i < n; ++i) {
         m_downloadBuffer[static_cast<std::size_t>(i / 4)].u32 |= static_cast<std::uint32_t>(bytes[i]) << (8 * (i % 4));
      }
   }
   return true;
}

bool UnitInfoBase::Download(std::uint32_t dataId, const std::uint8_t* bytes, int n, std::uint8_t parameter)
{
   return FillBytes(bytes, n) && Download(dataId, parameter);
}

bool UnitInfoBase::Download(std::uint32_t dataId, std::vector<std::uint8_t> bytes, std::uint8_t parameter)
{
   return Download(dataId, bytes.data(), static_cast<int>(bytes.size()), parameter);
}

bool UnitInfoBase::Download(std::uint32_t dataId, const QByteArray& bytes, std::uint8_t parameter)
{
   return Download(dataId, reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()),
                   parameter);
}

bool UnitInfoBase::Download(oldservice::BufferDownloadCommand command, const std::vector<std::uint8_t>& bytes)
{
   constexpr std::uint32_t BufferDataId = 5;
   if (!Download(BufferDataId, bytes.data(), static_cast<int>(bytes.size()), 0)) {
      return false;
   }
   const std::uint32_t value = (static_cast<std::uint32_t>(bytes.size()) << 16) | common::CRC16::Calc(bytes);
   return ConfigureU(14, value, static_cast<std::uint8_t>(command));
}

bool UnitInfoBase::GetDownloadData(std::uint8_t index, oldservice::DataType& type, Register& value)
{
   if (index == 0 || index > m_downloadBuffer.size()) {
      return false;
   }
   type = oldservice::DataType::ULong;
   value = m_downloadBuffer[index - 1u];
   return true;
}

bool UnitInfoBase::AcceptDownload(std::uint32_t /*dataId*/, std::uint8_t /*count*/)
{
   return false;
}

int UnitInfoBase::StoreDownload(std::uint32_t /*dataId*/, const Message& /*message*/)
{
   return 0;
}

bool UnitInfoBase::Download(std::uint32_t dataId, std::uint8_t parameter)
{
   // On every way out, also when the wait throws (the pilot left it): a
   // transfer this call started and did not see end is given up, so the
   // next download starts at once, and the buffer is emptied (a buffer left
   // filled refuses every later download to the unit). Under the handler
   // mutex: the update thread reads the buffer while the requester sends.
   struct GiveUp
   {
      std::vector<Register>& buffer;
      bool started = false;
      ~GiveUp()
      {
         if (!started && buffer.empty()) {
            return;
         }
         auto lock = LockHandler();
         if (started && s_pOldServices != nullptr && IsTransferring(s_pOldServices->GetDownloadState())) {
            s_pOldServices->ResetDownload();
         }
         buffer.clear();
      }
   } giveUp{m_downloadBuffer};
   const std::size_t n = m_downloadBuffer.size();
   TARVO_LOG(can, "Download start to device ({}-{}): DataId({}), {} msgs.", GetHardwareName().toStdString().c_str(),
             m_node, dataId, static_cast<unsigned>(n));
   if (n > MaxDownloadValues) {
      TARVO_WARN(can, "   Error: Too many messages: {}.", static_cast<unsigned>(n));
      return false;
   }
   if (s_pOldServices == nullptr) {
      return false;
   }
   const std::uint32_t start = common::GetTime();
   for (int attempt = 0; attempt < DownloadTries; ++attempt) {
      TARVO_DEBUG(can, "   Try: {}", attempt);
      bool started = false;
      {
         auto lock = LockHandler();
         started = s_pOldServices->StartDownloadService(m_node, static_cast<std::uint8_t>(n), dataId, parameter);
      }
      giveUp.started = giveUp.started || started;
      if (!started) {
         TARVO_WARN(can, "   Error: Can't start");
         return false;
      }
      for (int poll = 0; poll < DownloadPolls; ++poll) {
         Wait(5);
         int state = s_pOldServices->GetDownloadState();
         if (state == oldservice::DDS_A::WaitConfirm) {
            continue;
         }
         if (state == oldservice::DDS_A::InvalidDataB) {
            TARVO_WARN(can, "   Failed: State = {}", oldservice::DDS_A::GetStateText(state));
            return false;
         }
         if (state == oldservice::DDS_A::Sending || state == oldservice::DDS_A::SendingOff) {
            TARVO_DEBUG(can, "   Sending to B.");
            const std::uint32_t sendStart = common::GetTime();
            while (IsTransferring(state) && common::MsSince(sendStart, common::GetTime()) < DownloadSendingMs) {
               Wait(40);
               state = s_pOldServices->GetDownloadState();
            }
         }
         if (state == oldservice::DDS_A::Success) {
            TARVO_DEBUG(can, "   Success in {} ms", common::MsSince(start, common::GetTime()));
            return true;
         }
         break;
      }
      TARVO_WARN(can, "   Failed: State = {}", oldservice::DDS_A::GetStateText(s_pOldServices->GetDownloadState()));
      if (attempt + 1 < DownloadTries) {
         Wait(static_cast<int>(n * 8 + 550));
      }
   }
   TARVO_WARN(can, "   Giving up, download failed! Time elapsed {} ms.",
              static_cast<int>(common::MsSince(start, common::GetTime())));
   return false;
}

bool UnitInfoBase::Upload(std::uint32_t dataId)
{
   if (s_pOldServices == nullptr || m_uploadBuffer.empty() || m_uploadBuffer.size() > 255) {
      return false;
   }
   const auto n = static_cast<std::uint8_t>(m_uploadBuffer.size());
   // A transfer this call started and did not see end is given up on every
   // way out, also when the wait throws (the pilot left it): the receive
   // thread then stores no later frame into the buffer the caller empties
   // and the next upload fills, and the next upload starts at once.
   struct GiveUp
   {
      bool started = false;
      ~GiveUp()
      {
         if (!started) {
            return;
         }
         auto lock = LockHandler();
         if (s_pOldServices != nullptr && IsTransferring(s_pOldServices->GetUploadState())) {
            s_pOldServices->ResetUpload();
         }
      }
   } giveUp;
   for (int waits = 0; IsTransferring(s_pOldServices->GetUploadState()); ++waits) {
      if (waits >= UploadBusyWaits) {
         TARVO_DEBUG(can, "   Failed: Upload service is busy.");
         return false;
      }
      Wait(100);
   }
   const std::uint32_t start = common::GetTime();
   for (int attempt = 0; attempt < UploadTries; ++attempt) {
      bool started = false;
      {
         auto lock = LockHandler();
         started = s_pOldServices->StartUploadService(m_node, n, dataId);
      }
      giveUp.started = giveUp.started || started;
      if (started) {
         int polls = 0;
         int state = oldservice::DUS_A::WaitConfirm;
         while (polls < UploadPolls) {
            Wait(100);
            ++polls;
            state = s_pOldServices->GetUploadState();
            if (state == oldservice::DUS_A::Success) {
               return true;
            }
            if (!IsTransferring(state)) {
               break;
            }
         }
         TARVO_WARN(can, "   Failed. State={}, count={}", oldservice::DUS_A::GetStateText(state), polls);
      } else {
         TARVO_DEBUG(can, "   Failed to start upload.");
      }
      Wait(static_cast<int>(n) * 8 + 550);
      if (attempt + 1 >= UploadTries) {
         TARVO_DEBUG(can, "   Giving up, upload failed! Time elapsed {} ms.",
                     common::MsSince(start, common::GetTime()));
      } else {
         TARVO_DEBUG(can, "   Try: {}", attempt + 1);
      }
   }
   return false;
}

bool UnitInfoBase::UploadInto(std::uint32_t dataId, int n, const std::function<void(const Register*)>& take)
{
   // Emptied on every way out, also when the wait throws.
   struct Emptied
   {
      std::vector<Register>& buffer;
      ~Emptied() { buffer.clear(); }
   } emptied{m_uploadBuffer};
   m_uploadBuffer.assign(static_cast<std::size_t>(n), Register{});
   if (!Upload(dataId)) {
      return false;
   }
   take(m_uploadBuffer.data());
   return true;
}

bool UnitInfoBase::Upload(std::uint32_t dataId, std::uint32_t* out, int n)
{
   if (out == nullptr || n <= 0 || n > 255) {
      return false;
   }
   return UploadInto(dataId, n, [out, n](const Register* values) {
      for (int i = 0; i < n; ++i) {
         out[i] = values[i].u32;
      }
   });
}

bool UnitInfoBase::Upload(std::uint32_t dataId, QVector<float>& out, int n)
{
   if (n > 0) {
      out.resize(n);
   }
   if (out.isEmpty() || out.size() > 255) {
      return false;
   }
   return UploadInto(dataId, static_cast<int>(out.size()), [&out](const Register* values) {
      for (int i = 0; i < out.size(); ++i) {
         out[i] = values[i].AsFloat();
      }
   });
}

bool UnitInfoBase::StoreUploadMessage(const Message& message)
{
   const auto index = static_cast<std::uint8_t>(message.GetMessageCode() - 1u);
   if (index < m_uploadBuffer.size()) {
      m_uploadBuffer[index] = message.GetRegister();
      return true;
   }
   TARVO_WARN(can, "Upload index ( {} ) is out of range. Sent by: {} Buffer size = {}", index, message.GetSource(),
              m_uploadBuffer.size());
   return false;
}

} // namespace can

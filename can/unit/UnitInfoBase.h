#pragma once

#include "can/Message.h"
#include "can/handler/ServiceHandler.h"
#include "can/oldservice/OldServices.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/execute/ExecuteRequest.h"
#include "foundation/parallel/Wait.h"
#include "foundation/time/JulianDay.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace can {

template <typename Mutex, typename Sender>
class CANHandler;

namespace oldservice {

// The commands of the buffer download (data id 5), given as the parameter of
// the closing MCS request 14.
enum class BufferDownloadCommand : std::uint8_t
{
};
} // namespace oldservice

namespace unitdetail {
class Inbox;
}

// How far back a unit's value time starts: older than any freshness rule
// allows, so nothing reads as fresh before the unit has sent it.
inline constexpr std::uint32_t NeverReceivedAgeMs = 25000;

// The display's object for one unit heard on the bus: its identity, versions
// and build, the time of its last sign of life, and the requests, downloads
// and uploads addressed to it. Created and dropped by the unit list; used on
// the GUI thread only. Answers that arrive on the CAN thread (the GetSOLInfo
// reply, module information) are handed over to the GUI thread.
class UnitInfoBase
{
public:
   using Services = ServiceHandler<std::mutex, service::ObsoleteSender>;
   using Execute = service::execute::ExecuteRequest<std::mutex, service::ObsoleteSender>;

   // Connections to the display's CAN handler, set once by the application.
   static Services* s_pServices;
   static oldservice::OldServices* s_pOldServices;
   // The handler mutex, taken around every start of an old-service request
   // so that the GUI thread never races the CAN threads inside a requester.
   static std::mutex* s_pHandlerMutex;
   // What Wait runs while it waits: the handler's wait, taken by
   // Connect (the application's, which keeps the GUI alive). Empty: Wait only
   // sleeps.
   static common::Wait* s_wait;

   // Sets the statics from the display's handler; firmware programming goes
   // through the requester its old services carry.
   static void Connect(CANHandler<std::mutex, service::ObsoleteSender>& handler);
   static void Disconnect() noexcept;

   // Julian day of day 0 of the date in the GetSOLInfo reply.
   static constexpr std::int32_t SolInfoDayZero = 2453790;
   static constexpr std::uint32_t SolInfoTimeoutMs = 150;
   static constexpr int MaxDownloadValues = 254;

   UnitInfoBase(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, common::JulianDay date);
   virtual ~UnitInfoBase();
   UnitInfoBase(const UnitInfoBase&) = delete;
   UnitInfoBase& operator=(const UnitInfoBase&) = delete;

   virtual QString GetHardwareName() const;
   // A sign of life of this unit (with the same serial) was handled.
   virtual void UpdateSignOfLife();
   virtual bool IsValid() const;
   virtual void ResetValid();
   // Blocking download of the download buffer (emptied on every way out).
   virtual bool Download(std::uint32_t dataId, std::uint8_t parameter);
   // Value for message index 1..n of the download buffer (type ULong).
   virtual bool GetDownloadData(std::uint8_t index, oldservice::DataType& type, Register& value);
   virtual bool AcceptDownload(std::uint32_t dataId, std::uint8_t count);
   virtual int StoreDownload(std::uint32_t dataId, const Message& message);
   virtual void ProcessModuleConfigResponse(const Message& message);
   virtual void ProcessModuleInfoResponse(const Message& message);
   // Blocking upload into the upload buffer.
   virtual bool Upload(std::uint32_t dataId);

   // Identity and versions ---------------------------------------------------
   std::uint32_t GetSerial() const noexcept { return m_serial; }
   std::uint8_t GetNode() const noexcept { return m_node; }
   std::uint8_t GetHardwareId() const noexcept { return m_hardwareId; }
   std::uint8_t GetHardwareVersion() const noexcept { return m_hardwareVersion; }
   std::uint8_t GetSoftwareVersion() const noexcept { return m_softwareVersion; }
   std::uint16_t GetVersion() const noexcept
   {
      return static_cast<std::uint16_t>(m_hardwareVersion | (m_softwareVersion << 8));
   }
   common::JulianDay GetDate() const noexcept { return m_date; }
   std::uint32_t GetBuild() const noexcept { return m_build; }
   std::uint32_t GetLastSignOfLife() const noexcept { return m_lastSignOfLife; }

   // Hardware version in the low byte, software version in the high byte.
   void SetVersion(std::uint16_t word) noexcept;
   void SetSerial(std::uint32_t serial) noexcept { m_serial = serial; }
   void SetDate(common::JulianDay date) noexcept { m_date = date; }
   void SetBuild(std::uint32_t build) noexcept { m_build = build; }
   QString GetHardwareVersionString() const;
   QString GetSoftwareVersionString() const;
   static QString FormatVersion(std::uint8_t version);

   int GetTimeSinceSignOfLife() const noexcept;
   // Blocks for at least ms of monotonic time while the GUI and the CAN
   // results keep flowing (the handler's wait runs throughout;
   // not connected, it only sleeps).
   static void Wait(int ms);
   // True while a blocking operation waits (GUI thread): the unit list then
   // keeps dropped objects alive, as one of them may be waiting.
   static bool IsWaiting() noexcept { return s_waitDepth > 0; }

   // The GetSOLInfo reply (value, parameter) into version word, date and build.
   void ApplySolInfo(const service::execute::Reply& reply);
   // Applies a GetSOLInfo reply that arrived on another thread (GUI thread).
   void ApplyPendingInfo();
   // Where replies are announced (set by the unit list).
   void SetInbox(std::weak_ptr<unitdetail::Inbox> inbox) { m_inbox = std::move(inbox); }

   // Node-service requests ---------------------------------------------------
   bool Configure(std::uint8_t code, oldservice::DataType type, Register value, std::uint8_t parameter);
   bool ConfigureF(std::uint8_t code, float value, std::uint8_t parameter);
   bool ConfigureU(std::uint8_t code, std::uint32_t value, std::uint8_t parameter);
   bool Request(std::uint8_t code, std::uint32_t info);
   bool BurnFlash();
   void InitializeFromFlash();
   void InitializeFromRam();
   bool StartFirmwareUpdate();
   void Reset();

   // Block transfers ---------------------------------------------------------
   bool CheckDownloadStart();
   bool Download(std::uint32_t dataId, const std::uint32_t* values, int n, std::uint8_t parameter);
   bool Download(std::uint32_t dataId, const QVector<float>& values, std::uint8_t parameter);
   bool Download(std::uint32_t dataId, const QVector<std::uint32_t>& values, std::uint8_t parameter);
   bool Download(std::uint32_t dataId, const std::uint8_t* bytes, int n, std::uint8_t parameter);
   bool Download(std::uint32_t dataId, std::vector<std::uint8_t> bytes, std::uint8_t parameter);
   bool Download(std::uint32_t dataId, const QByteArray& bytes, std::uint8_t parameter);
   bool Download(oldservice::BufferDownloadCommand command, const std::vector<std::uint8_t>& bytes);

   bool Upload(std::uint32_t dataId, std::uint32_t* out, int n);
   bool Upload(std::uint32_t dataId, QVector<float>& out, int n);
   // One data frame of an upload this display requested (CAN thread, while
   // the upload requester runs).
   bool StoreUploadMessage(const Message& message);

   const std::vector<Register>& GetDownloadBuffer() const noexcept { return m_downloadBuffer; }
   std::vector<Register>& GetDownloadBuffer() noexcept { return m_downloadBuffer; }
   std::vector<Register>& GetUploadBuffer() noexcept { return m_uploadBuffer; }

protected:
   // The handler mutex (when connected), taken around a start call.
   static std::unique_lock<std::mutex> LockHandler();
   static Execute* FindExecute();

   std::uint32_t m_serial;
   std::uint8_t m_node;
   std::uint8_t m_hardwareId;
   std::uint8_t m_hardwareVersion = 0;
   std::uint8_t m_softwareVersion = 0;
   common::JulianDay m_date;
   std::uint32_t m_build = 0;
   std::uint32_t m_lastSignOfLife;
   std::vector<Register> m_uploadBuffer;
   std::vector<Register> m_downloadBuffer;

private:
   struct SolInfoSlot
   {
      std::mutex mutex;
      std::optional<service::execute::Reply> reply;
   };

   void StartSolInfo();
   // Sizes the upload buffer to n values, uploads into it and hands the
   // values to take when it succeeded; the buffer is emptied on every way out.
   bool UploadInto(std::uint32_t dataId, int n, const std::function<void(const Register*)>& take);
   bool FillBytes(const std::uint8_t* bytes, int n);

   static int s_waitDepth;

   std::shared_ptr<SolInfoSlot> m_solInfo = std::make_shared<SolInfoSlot>();
   std::weak_ptr<unitdetail::Inbox> m_inbox;
};

} // namespace can

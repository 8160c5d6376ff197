#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace can {
class AbstractCanPort;
class UnitProgrammerTarvo;
namespace oldservice {
class OldServices;
}
} // namespace can

class TarvoUnitInfoContainer;

// This display as a node of the CAN bus: holds its node id and hardware id,
// posts frames to the CAN port, and owns the display's unit list and unit
// programmer, to which it hands what the old node services receive. One
// instance for the process (GetInstance); tests may make their own. Made on
// the GUI thread (the list and the programmer live there).
class TarvoUnitCAN : public can::oldservice::AbstractUnit
{
public:
   static constexpr std::uint8_t DefaultNodeId = 10;
   static constexpr std::uint8_t DefaultHardwareId = 10;
   // The firmware images of the units, below the data root.
   static constexpr const char* FirmwareFolder = "/tarvo/firmware/";

   // A node heard through its sign of life.
   struct HeardNode
   {
      std::uint8_t node = 0;
      std::uint8_t hardwareId = 0;
      std::uint32_t serial = 0;
      std::uint32_t lastMs = 0;
   };

   TarvoUnitCAN();
   ~TarvoUnitCAN() override;

   static TarvoUnitCAN* GetInstance();

   // The port frames go to (not owned); null detaches. Set before any thread
   // sends, cleared only after every sending thread has ended.
   void SetPort(can::AbstractCanPort* port);
   can::AbstractCanPort* GetPort() const noexcept { return m_port.load(std::memory_order_acquire); }

   bool PostMessage(const can::Message& message) const override;
   bool IsSpaceFor(std::uint32_t count) const override;
   // Frames handed to the port so far (any thread): the handler's loop
   // rests while none come or go.
   std::uint64_t GetPosted() const noexcept { return m_posted.load(std::memory_order_relaxed); }

   // For the old node services (CAN threads): firmware pages from the
   // programmer, download values, upload frames and module answers to the
   // unit list.
   std::uint32_t GetAPSPageCount(std::uint8_t hardwareId, std::uint8_t hardwareVersion) override;
   const std::uint32_t* GetAPSPageAddress(std::uint32_t page, std::uint32_t pageSize, std::uint32_t& crc) override;
   bool GetDownloadData(std::uint32_t dataId, std::uint8_t index, can::oldservice::DataType& type,
                        can::Register& value) const override;
   bool StoreUploadMessage(const can::Message& message) override;
   void ProcessModuleInfoResponse(const can::Message& message) override;
   void ProcessModuleConfigResponse(const can::Message& message) override;

   // This display as a node for the others (CAN threads): who it is, the
   // configuration a tool sends it, downloads of its stick-grip key map.
   static constexpr std::uint32_t BuildNumber = 23296; // 0x5b00
   bool GetModuleInfoData(std::uint8_t code, std::uint32_t info, can::oldservice::DataType& type,
                          can::Register& value) const override;
   int ConfigureModule(const can::Message& message) override;
   // Stores a serial number set before (configuration code 1) and reboots,
   // by way of the GUI thread; refused while flying or while an engine runs.
   std::uint8_t ProgramFlash() override;
   bool AcceptDownload(std::uint32_t dataId, std::uint8_t count) const override;
   int StoreDownloadMessage(std::uint32_t dataId, const can::Message& message) override;
   bool AcceptUpload(std::uint32_t dataId, std::uint8_t count) const override;

   // What another node asked of this display that the GUI thread carries out:
   // the CAN threads only queue it (bounded), the application takes it on
   // its tick. Nothing here touches the model, the options or the database
   // from a CAN thread.
   struct NodeRequest
   {
      enum class Kind : std::uint8_t
      {
         StoreSerialAndReboot, // value: the serial number
         SetEngineHours,       // hours: logger hour counter 0
         StartupFuel,          // the engine unit asks for the start-up fuel level
         StickGripKeyMap,      // bytes: the key map record (download 128)
      };
      Kind kind = Kind::StartupFuel;
      std::uint32_t value = 0;
      float hours = 0.0f;
      std::vector<std::uint8_t> bytes;
   };
   static constexpr std::size_t MaxNodeRequests = 16;
   std::vector<NodeRequest> TakeNodeRequests();

   // Published by the GUI thread every tick: a reboot is refused while the
   // aircraft flies or an engine runs.
   void SetFlightState(bool flying, bool engineRunning) noexcept
   {
      m_flying.store(flying, std::memory_order_relaxed);
      m_engineRunning.store(engineRunning, std::memory_order_relaxed);
   }
   std::uint32_t GetPendingSerial() const noexcept { return m_pendingSerial.load(std::memory_order_relaxed); }

   // The handler's old node services (not owned; null detaches), for the
   // unit list and the download lookups. Cleared before the handler goes.
   void SetOldServices(can::oldservice::OldServices* oldServices) noexcept;

   TarvoUnitInfoContainer& GetUnitList() noexcept { return *m_list; }
   const TarvoUnitInfoContainer& GetUnitList() const noexcept { return *m_list; }
   can::UnitProgrammerTarvo& GetProgrammer() noexcept { return *m_programmer; }
   // Update thread, after each pass: lets go of the image once the
   // programming run has ended (the requester past its sending state).
   void ResetProgrammerIfEnded();

   std::uint8_t GetHardwareId() const noexcept { return m_hardwareId.load(std::memory_order_relaxed); }
   void SetHardwareId(std::uint8_t id) noexcept { m_hardwareId.store(id, std::memory_order_relaxed); }

   // Signs of life of the nodes on the bus (this display's own included), as
   // the handler's sign-of-life callbacks pass them: queued into the unit
   // list, and kept as the plain record of nodes heard below.
   void ProcessSignOfLife(const can::Message& message);
   // Nodes heard within the last maxAgeMs, by node id.
   std::vector<HeardNode> GetHeardNodes(std::uint32_t maxAgeMs = 5000) const;

private:
   mutable std::atomic<std::uint64_t> m_posted{0};
   std::atomic<can::AbstractCanPort*> m_port{nullptr};
   std::atomic<can::oldservice::OldServices*> m_oldServices{nullptr};
   std::unique_ptr<TarvoUnitInfoContainer> m_list;
   std::unique_ptr<can::UnitProgrammerTarvo> m_programmer;
   std::atomic<std::uint8_t> m_hardwareId{DefaultHardwareId};

   void QueueRequest(NodeRequest request) const;

   std::atomic<std::uint32_t> m_pendingSerial{0};
   std::atomic<bool> m_flying{false};
   std::atomic<bool> m_engineRunning{false};
   mutable std::mutex m_requestMutex;
   mutable std::vector<NodeRequest> m_requests;
   // The words of a running key-map download, as they arrive (CAN threads,
   // under the handler mutex).
   mutable std::vector<std::uint32_t> m_downloadWords;

   mutable std::mutex m_heardMutex;
   std::array<HeardNode, 64> m_heard{};
   std::size_t m_heardCount = 0;
};

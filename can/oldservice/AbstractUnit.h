#pragma once

#include "can/Message.h"

#include <atomic>
#include <cstdint>

namespace can::oldservice {

// This display as a node of the bus: the services send through it and the old
// node services call back into it for data and decisions. The application
// implements it. Every operation the display does not serve refuses (false, no
// data); PostMessage and IsSpaceFor are the application's to give.
class AbstractUnit
{
public:
   explicit AbstractUnit(std::uint8_t nodeId) noexcept : m_nodeId(nodeId) {}
   virtual ~AbstractUnit() = default;
   AbstractUnit(const AbstractUnit&) = delete;
   AbstractUnit& operator=(const AbstractUnit&) = delete;

   // Node id of this display: the source of every frame it sends. Written when
   // the node-id assignment posts a sign of life, read by every service on any
   // thread.
   std::uint8_t GetNodeId() const noexcept { return m_nodeId.load(std::memory_order_acquire); }
   void SetNodeId(std::uint8_t id) noexcept { m_nodeId.store(id, std::memory_order_release); }

   // Queues a frame for the bus; false when it cannot be queued now.
   virtual bool PostMessage(const Message& message) const = 0;
   virtual bool IsSpaceFor(std::uint32_t count) const = 0;

   virtual bool GetDownloadData(std::uint32_t /*dataId*/, std::uint8_t /*index*/, DataType& /*type*/,
                                Register& /*value*/) const
   {
      return false;
   }
   virtual bool AcceptDownload(std::uint32_t /*dataId*/, std::uint8_t /*count*/) const { return false; }
   // 1 or 2 = stored; any other value goes back to the sender as flow control.
   virtual int StoreDownloadMessage(std::uint32_t /*dataId*/, const Message& /*message*/) { return -1; }
   // 1 = success.
   virtual std::uint8_t ProgramFlash() { return 0; }
   virtual std::uint32_t GetAPSPageCount(std::uint8_t /*hardwareId*/, std::uint8_t /*hardwareVersion*/) { return 0; }
   virtual const std::uint32_t* GetAPSPageAddress(std::uint32_t /*page*/, std::uint32_t /*pageSize*/,
                                                  std::uint32_t& /*crc*/)
   {
      return nullptr;
   }
   virtual bool StoreUploadMessage(const Message& /*message*/) { return false; }
   virtual bool AcceptUpload(std::uint32_t /*dataId*/, std::uint8_t /*count*/) const { return false; }
   virtual bool GetUploadData(std::uint32_t /*dataId*/, std::uint8_t /*index*/, DataType& /*type*/, Register& /*value*/)
   {
      return false;
   }
   virtual void ProcessModuleInfoResponse(const Message& /*message*/) {}
   virtual bool GetModuleInfoData(std::uint8_t /*code*/, std::uint32_t /*info*/, DataType& /*type*/,
                                  Register& /*value*/) const
   {
      return false;
   }
   virtual void ProcessModuleConfigResponse(const Message& /*message*/) {}
   virtual int ConfigureModule(const Message& /*message*/) { return 1; }

private:
   std::atomic<std::uint8_t> m_nodeId;
};

} // namespace can::oldservice

#include "app/TarvoUnitCAN.h"

#include "app/TarvoUnitInfoContainer.h"
#include "can/oldservice/ApsRequester.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/oldservice/OldServices.h"
#include "can/port/AbstractCanPort.h"
#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"

#include <QtGlobal>

#include <algorithm>

TarvoUnitCAN::TarvoUnitCAN()
   : can::oldservice::AbstractUnit(DefaultNodeId),
     m_list(std::make_unique<TarvoUnitInfoContainer>(this)),
     m_programmer(std::make_unique<can::UnitProgrammerTarvo>())
{
   m_programmer->SetBinPath(common::RootedPath(FirmwareFolder).c_str());
}

TarvoUnitCAN::~TarvoUnitCAN() = default;

TarvoUnitCAN* TarvoUnitCAN::GetInstance()
{
   static TarvoUnitCAN instance;
   return &instance;
}

void TarvoUnitCAN::SetPort(can::AbstractCanPort* port)
{
   TARVO_LOG(app, "CAN port set {}", static_cast<const void*>(port));
   m_port.store(port, std::memory_order_release);
}

bool TarvoUnitCAN::PostMessage(const can::Message& message) const
{
   can::AbstractCanPort* port = GetPort();
   return port != nullptr && port->Send(message);
}

bool TarvoUnitCAN::IsSpaceFor(std::uint32_t count) const
{
   can::AbstractCanPort* port = GetPort();
   return port != nullptr && port->IsSpaceFor(count);
}

void TarvoUnitCAN::SetOldServices(can::oldservice::OldServices* oldServices) noexcept
{
   m_oldServices.store(oldServices, std::memory_order_release);
   m_list->SetOldServices(oldServices);
}

std::uint32_t TarvoUnitCAN::GetAPSPageCount(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   return m_programmer->Start(hardwareId, hardwareVersion);
}

const std::uint32_t* TarvoUnitCAN::GetAPSPageAddress(std::uint32_t page, std::uint32_t pageSize, std::uint32_t& crc)
{
   const std::uint32_t* data = nullptr;
   crc = 0;
   m_programmer->GetPage(page, pageSize, data, crc);
   return data;
}

bool TarvoUnitCAN::GetDownloadData(std::uint32_t /*dataId*/, std::uint8_t index, can::oldservice::DataType& type,
                                   can::Register& value) const
{
   const can::oldservice::OldServices* services = m_oldServices.load(std::memory_order_acquire);
   return services != nullptr && m_list->GetDownloadData(services->GetDownloadNode(), index, type, value);
}

bool TarvoUnitCAN::StoreUploadMessage(const can::Message& message)
{
   return m_list->StoreUploadMessage(message);
}

void TarvoUnitCAN::ProcessModuleInfoResponse(const can::Message& message)
{
   m_list->ProcessModuleInfoResponse(message);
}

void TarvoUnitCAN::ProcessModuleConfigResponse(const can::Message& message)
{
   m_list->ProcessModuleConfigResponse(message);
}

void TarvoUnitCAN::ResetProgrammerIfEnded()
{
   const can::oldservice::APS_A* requester = m_programmer->GetRequester();
   if (requester != nullptr && requester->GetState() > can::oldservice::APS_A::SendingPage) {
      m_programmer->Reset();
   }
}

void TarvoUnitCAN::ProcessSignOfLife(const can::Message& message)
{
   m_list->ProcessSignOfLife(message);
   const std::uint8_t node = message.GetSource();
   const std::uint32_t now = common::GetMonotonicMs();
   std::lock_guard lock(m_heardMutex);
   HeardNode* entry = nullptr;
   for (std::size_t i = 0; i < m_heardCount; ++i) {
      if (m_heard[i].node == node) {
         entry = &m_heard[i];
      }
   }
   if (entry == nullptr) {
      if (m_heardCount < m_heard.size()) {
         entry = &m_heard[m_heardCount++];
      } else {
         // Full: take the place of the node heard longest ago.
         entry = &*std::max_element(m_heard.begin(), m_heard.end(), [now](const HeardNode& a, const HeardNode& b) {
            return common::MsSince(a.lastMs, now) < common::MsSince(b.lastMs, now);
         });
      }
   }
   *entry = HeardNode{node, message.GetMessageCode(), message.GetWord(1), now};
}

std::vector<TarvoUnitCAN::HeardNode> TarvoUnitCAN::GetHeardNodes(std::uint32_t maxAgeMs) const
{
   const std::uint32_t now = common::GetMonotonicMs();
   std::vector<HeardNode> nodes;
   {
      std::lock_guard lock(m_heardMutex);
      for (std::size_t i = 0; i < m_heardCount; ++i) {
         if (common::MsSince(m_heard[i].lastMs, now) <= maxAgeMs) {
            nodes.push_back(m_heard[i]);
         }
      }
   }
   std::sort(nodes.begin(), nodes.end(), [](const HeardNode& a, const HeardNode& b) { return a.node < b.node; });
   return nodes;
}

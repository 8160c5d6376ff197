/*
 * Connects this display to the CAN bus: it sends through the port set from outside, answers info,
 * configuration, download and upload requests, and notes which nodes were heard. Work that must
 * not run inside a message callback is queued as a NodeRequest and collected through
 * TakeNodeRequests. Two sequences span several calls: a serial number arrives in ConfigureModule
 * and is acted on in ProgramFlash, and AcceptDownload sizes the word buffer that
 * StoreDownloadMessage fills. The port and service pointers are atomics, while the table of heard
 * nodes and the request queue each have their own mutex.
 */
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
#include <cstring>
#include <utility>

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
   // Built on the first call and kept until program exit; the language makes this first
   // construction thread-safe.
   static TarvoUnitCAN instance;
   return &instance;
}

void TarvoUnitCAN::SetPort(can::AbstractCanPort* port)
{
   TARVO_LOG(app, "CAN port set {}", static_cast<const void*>(port));
   // The release store makes the port's earlier set-up visible to a thread that loads the pointer
   // with acquire. Null is allowed: sending then fails and no space is reported.
   m_port.store(port, std::memory_order_release);
}

bool TarvoUnitCAN::PostMessage(const can::Message& message) const
{
   // Counts attempts, not successes: a message refused for want of a port is counted too. Relaxed
   // order is enough, as no other data depends on the counter.
   m_posted.fetch_add(1, std::memory_order_relaxed);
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
   // Pairs with the acquire load in GetDownloadData. The list gets the same pointer, so both must
   // be changed together through this method.
   m_oldServices.store(oldServices, std::memory_order_release);
   m_list->SetOldServices(oldServices);
}

std::uint32_t TarvoUnitCAN::GetAPSPageCount(std::uint8_t hardwareId, std::uint8_t hardwareVersion)
{
   // Not a plain query: asking for the page count starts the programmer for this hardware.
   return m_programmer->Start(hardwareId, hardwareVersion);
}

const std::uint32_t* TarvoUnitCAN::GetAPSPageAddress(std::uint32_t page, std::uint32_t pageSize, std::uint32_t& crc)
{
   // Preset to null and 0, so the caller gets defined values if GetPage leaves them unchanged.
   const std::uint32_t* data = nullptr;
   crc = 0;
   m_programmer->GetPage(page, pageSize, data, crc);
   return data;
}

bool TarvoUnitCAN::GetDownloadData(std::uint32_t /*dataId*/, std::uint8_t index, can::oldservice::DataType& type,
                                   can::Register& value) const
{
   // The data id is not used; the node being served comes from the services. Without services the
   // answer is false, and type and value stay untouched.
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
   // Relies on the declared order of the states: those after SendingPage count as ended. A state
   // added to that enum must respect this.
   if (requester != nullptr && requester->GetState() > can::oldservice::APS_A::SendingPage) {
      m_programmer->Reset();
   }
}

void TarvoUnitCAN::ProcessSignOfLife(const can::Message& message)
{
   // Done before taking the lock, so the list's own work does not run under m_heardMutex.
   m_list->ProcessSignOfLife(message);
   const std::uint8_t node = message.GetSource();
   const std::uint32_t now = common::GetTime();
   std::lock_guard lock(m_heardMutex);
   HeardNode* entry = nullptr;
   // Each node has at most one entry, which is updated in place; only the first m_heardCount
   // entries are in use.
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
            // Compares ages at the same moment, so the maximum is the oldest entry. At now =
            // 10000, stamps 9000 and 4000 give ages 1000 and 6000, and the second is replaced.
            return common::MsSince(a.lastMs, now) < common::MsSince(b.lastMs, now);
         });
      }
   }
   *entry = HeardNode{node, message.GetMessageCode(), message.GetWord(1), now};
}

std::vector<TarvoUnitCAN::HeardNode> TarvoUnitCAN::GetHeardNodes(std::uint32_t maxAgeMs) const
{
   const std::uint32_t now = common::GetTime();
   std::vector<HeardNode> nodes;
   {
      std::lock_guard lock(m_heardMutex);
      for (std::size_t i = 0; i < m_heardCount; ++i) {
         // The limit is inclusive. Older entries are only left out of the result; they remain in
         // the table.
         if (common::MsSince(m_heard[i].lastMs, now) <= maxAgeMs) {
            nodes.push_back(m_heard[i]);
         }
      }
   }
   // The copies are sorted after the lock is released, so ProcessSignOfLife does not wait for it.
   std::sort(nodes.begin(), nodes.end(), [](const HeardNode& a, const HeardNode& b) { return a.node < b.node; });
   return nodes;
}

bool TarvoUnitCAN::GetModuleInfoData(std::uint8_t code, std::uint32_t info, can::oldservice::DataType& type,
                                     can::Register& value) const
{
   const TarvoUnitInfoContainer::OwnIdentity& own = m_list->GetOwnIdentity();
   // A request with a value names the display by its serial number.
   if (info != 0 && code <= 15 && info != own.serial) {
      return false;
   }
   // Set before the code is examined, so it is also changed when an unknown code returns false.
   type = can::oldservice::DataType::ULong;
   switch (code) {
   case 1: value = can::Register::FromU32(own.serial); return true;
   case 2: value = can::Register::FromU32(static_cast<std::uint32_t>(own.date.GetValue())); return true;
   case 4: value = can::Register::FromU32(GetHardwareId()); return true;
   case 5: value = can::Register::FromU32(own.version); return true;
   case 6: value = can::Register::FromU32(BuildNumber); return true;
   case 65:
      TARVO_LOG(app, "TarvoUnitCAN: Ask for startup fuel");
      // There is no value to return at once, hence the false; the request is left to whoever takes
      // the queue. The serial check above does not cover this code.
      QueueRequest({NodeRequest::Kind::StartupFuel, 0, 0.0f, {}});
      return false;
   default: return false;
   }
}

int TarvoUnitCAN::ConfigureModule(const can::Message& message)
{
   const std::uint8_t code = message.GetMessageCode();
   const can::Register value = message.GetRegister();
   switch (code) {
   // Only remembered here. Nothing is stored until ProgramFlash is called, and a later code 1
   // replaces the value.
   case 1: m_pendingSerial.store(value.AsU32(), std::memory_order_relaxed); return 0;
   case 64: QueueRequest({NodeRequest::Kind::SetEngineHours, 0, value.AsFloat(), {}}); return 0;
   default: TARVO_LOG(app, "MCS with id {} not handled.", static_cast<int>(code)); return 1;
   }
}

std::uint8_t TarvoUnitCAN::ProgramFlash()
{
   TARVO_DEBUG(app, "ProgramFlash");
   const std::uint32_t serial = m_pendingSerial.load(std::memory_order_relaxed);
   // Zero means that no serial number is pending.
   if (serial == 0) {
      return 0;
   }
   // Any node may send this: a display must not go dark in the air.
   if (m_flying.load(std::memory_order_relaxed) || m_engineRunning.load(std::memory_order_relaxed)) {
      TARVO_WARN(app, "TarvoUnitCAN: serial number {} and reboot refused while {}.", serial,
                 m_flying.load(std::memory_order_relaxed) ? "flying" : "an engine runs");
      // The pending serial is kept on refusal, so a later call can succeed once both flags are
      // clear.
      return 0;
   }
   QueueRequest({NodeRequest::Kind::StoreSerialAndReboot, serial, 0.0f, {}});
   // Tells the sender that the request was queued, not that the serial has been stored.
   return 1;
}

bool TarvoUnitCAN::AcceptDownload(std::uint32_t dataId, std::uint8_t count) const
{
   TARVO_DEBUG(app, "TarvoUnitCAN::AcceptDownload {} {}", dataId, static_cast<unsigned>(count));
   can::UnitInfoBase* own = m_list->GetThisTarvoOrBrino();
   if (own == nullptr || !own->AcceptDownload(dataId, count)) {
      return false;
   }
   // Zeroed at the announced length, so a word that never arrives reads as 0. A refused download
   // leaves the previous buffer alone.
   m_downloadWords.assign(count, 0u);
   return true;
}

int TarvoUnitCAN::StoreDownloadMessage(std::uint32_t dataId, const can::Message& message)
{
   can::UnitInfoBase* own = m_list->GetThisTarvoOrBrino();
   if (own == nullptr) {
      return -1;
   }
   const int result = own->StoreDownload(dataId, message);
   // Message codes count from 1, so code 1 fills word 0. Code 0 wraps to the largest index and
   // fails the size check below.
   const std::size_t index = static_cast<std::size_t>(message.GetMessageCode()) - 1u;
   if (result > 0 && index < m_downloadWords.size()) {
      m_downloadWords[index] = message.GetRegister().AsU32();
   }
   // Result 2 for data id 128 is the point at which the collected words are handed over.
   if (result == 2 && dataId == 128) {
      // The key map replaces an option block and is saved: that is the GUI
      // thread's work.
      NodeRequest request{NodeRequest::Kind::StickGripKeyMap, 0, 0.0f, {}};
      request.bytes.resize(m_downloadWords.size() * 4);
      for (std::size_t i = 0; i < m_downloadWords.size(); ++i) {
         // Lowest byte first, whatever the processor's byte order: 0x11223344 becomes 44 33 22 11.
         for (int b = 0; b < 4; ++b) {
            request.bytes[i * 4 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(m_downloadWords[i]
                                                                                           >> (8 * b));
         }
      }
      QueueRequest(std::move(request));
   }
   return result;
}

bool TarvoUnitCAN::AcceptUpload(std::uint32_t dataId, std::uint8_t /*count*/) const
{
   return dataId == 64;
}

// Const because GetModuleInfoData, itself const, queues requests too.
void TarvoUnitCAN::QueueRequest(NodeRequest request) const
{
   std::lock_guard lock(m_requestMutex);
   if (m_requests.size() >= MaxNodeRequests) {
      TARVO_WARN(app, "TarvoUnitCAN: request queue full, oldest dropped.");
      // Dropping the front keeps the queue bounded and favours the newest requests; the order of
      // the rest is unchanged.
      m_requests.erase(m_requests.begin());
   }
   m_requests.push_back(std::move(request));
}

std::vector<TarvoUnitCAN::NodeRequest> TarvoUnitCAN::TakeNodeRequests()
{
   std::lock_guard lock(m_requestMutex);
   // Takes the whole queue and leaves an empty one under a single lock, so each request is handed
   // out once, in arrival order, and the caller handles them without holding the mutex.
   return std::exchange(m_requests, {});
}

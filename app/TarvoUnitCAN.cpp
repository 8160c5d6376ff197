#include "app/TarvoUnitCAN.h"

#include "can/port/AbstractCanPort.h"
#include "foundation/time/MonotonicClock.h"

#include <QtGlobal>

#include <algorithm>

TarvoUnitCAN::TarvoUnitCAN() : can::oldservice::AbstractUnit(DefaultNodeId) {}

TarvoUnitCAN::~TarvoUnitCAN() = default;

TarvoUnitCAN* TarvoUnitCAN::GetInstance()
{
   static TarvoUnitCAN instance;
   return &instance;
}

void TarvoUnitCAN::SetPort(can::AbstractCanPort* port)
{
   qInfo("CAN port set %p", static_cast<void*>(port));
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

void TarvoUnitCAN::ProcessSignOfLife(const can::Message& message)
{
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

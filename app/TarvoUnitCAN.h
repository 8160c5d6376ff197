#pragma once

#include "can/Message.h"
#include "can/oldservice/AbstractUnit.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace can {
class AbstractCanPort;
}

// This display as a node of the CAN bus: holds its node id and hardware id and
// posts frames to the CAN port. One instance for the process (GetInstance);
// tests may make their own.
class TarvoUnitCAN : public can::oldservice::AbstractUnit
{
public:
   static constexpr std::uint8_t DefaultNodeId = 10;
   static constexpr std::uint8_t DefaultHardwareId = 10;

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

   std::uint8_t GetHardwareId() const noexcept { return m_hardwareId.load(std::memory_order_relaxed); }
   void SetHardwareId(std::uint8_t id) noexcept { m_hardwareId.store(id, std::memory_order_relaxed); }

   // Signs of life of the nodes on the bus (this display's own included), as
   // the handler's sign-of-life callbacks pass them. Stands in for the unit
   // list until that exists.
   void ProcessSignOfLife(const can::Message& message);
   // Nodes heard within the last maxAgeMs, by node id.
   std::vector<HeardNode> GetHeardNodes(std::uint32_t maxAgeMs = 5000) const;

private:
   std::atomic<can::AbstractCanPort*> m_port{nullptr};
   std::atomic<std::uint8_t> m_hardwareId{DefaultHardwareId};

   mutable std::mutex m_heardMutex;
   std::array<HeardNode, 64> m_heard{};
   std::size_t m_heardCount = 0;
};

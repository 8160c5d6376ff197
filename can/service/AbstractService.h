#pragma once

#include "can/Message.h"
#include "can/service/Error.h"
#include "can/service/TimeoutBuffer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace can::service {

// Largest transfer: the length field of a control frame has 18 bits.
constexpr std::uint32_t MaxTransferBytes = 0x3FFFF;

// Lock durations of a running transfer: waiting for the peer to begin or for
// the next block, and while a block or broadcast is flowing.
constexpr std::uint32_t WaitLockMs = 800;
constexpr std::uint32_t FlowLockMs = 200;

// Base of every service of the service protocol. The handler offers each
// received service frame to the registered services in order (Process, under
// the handler mutex on the receive thread) and runs their Update on every pass
// of the update thread (under the same mutex), so the two never overlap.
template <typename Sender>
class AbstractService
{
public:
   explicit AbstractService(const Sender* sender, std::uint8_t* buffer = nullptr, std::uint32_t capacity = 0) noexcept
      : m_sender(sender), m_buffer(buffer), m_capacity(std::min(capacity, MaxTransferBytes))
   {
   }
   virtual ~AbstractService() = default;
   AbstractService(const AbstractService&) = delete;
   AbstractService& operator=(const AbstractService&) = delete;

   // One pass of the update thread: time-outs and at most one data frame.
   virtual void Update() = 0;
   // True when the service took the frame (then no later service sees it).
   virtual bool Process(const Message& message) = 0;
   // The id the service is found by.
   virtual Id GetServiceId() const = 0;
   virtual void Reset() = 0;

   Error GetError() const noexcept { return m_error; }
   std::uint8_t GetPeerNode() const noexcept { return m_peer; }
   std::uint32_t GetCapacity() const noexcept { return m_capacity; }
   std::uint32_t GetStartMs() const noexcept { return m_startMs; }
   const Sender* GetSender() const noexcept { return m_sender; }

protected:
   const Sender* m_sender;
   buffer::TimeoutBuffer m_lock;
   std::uint8_t* m_buffer;
   std::uint32_t m_capacity;
   std::uint8_t m_peer = 0;
   Error m_error = Error::Success;
   std::uint32_t m_startMs = 0;
};

// A service found by a fixed id.
template <typename Sender, Id ServiceId>
class AbstractServiceId : public AbstractService<Sender>
{
public:
   using AbstractService<Sender>::AbstractService;

   Id GetServiceId() const override { return ServiceId; }
   void Reset() override { this->m_peer = 0; }
};

// The registered services in registration order; the handler does not own
// them. A service registered when the table is full is not added.
template <typename Sender>
class Services
{
public:
   static constexpr std::size_t Capacity = 10;
   using Service = AbstractService<Sender>;

   bool Add(Service* service) noexcept
   {
      if (service == nullptr || m_count >= Capacity) {
         return false;
      }
      m_items[m_count++] = service;
      return true;
   }

   // The first registered service with that id, or null.
   Service* Find(Id id) const noexcept
   {
      for (std::size_t i = 0; i < m_count; ++i) {
         if (m_items[i]->GetServiceId() == id) {
            return m_items[i];
         }
      }
      return nullptr;
   }

   std::size_t Size() const noexcept { return m_count; }
   Service* const* begin() const noexcept { return m_items.data(); }
   Service* const* end() const noexcept { return m_items.data() + m_count; }

private:
   std::array<Service*, Capacity> m_items{};
   std::size_t m_count = 0;
};

} // namespace can::service

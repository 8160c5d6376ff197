#pragma once

#include "can/port/AbstractCanPort.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace can {

class LocalBusPort;

// An in-process CAN bus for tests: every frame sent by one port is queued for
// every other port attached to the same bus, and each port's receive thread
// hands it to that port's callback.
class LocalBus : public std::enable_shared_from_this<LocalBus>
{
public:
   static std::shared_ptr<LocalBus> Create();

   // Number of frames carried so far (sent by any port).
   std::uint64_t GetFrameCount() const;
   // Whether every port has handed every frame it was given to its callback.
   bool IsIdle() const;

private:
   friend class LocalBusPort;
   LocalBus() = default;

   void Attach(LocalBusPort* port);
   void Detach(LocalBusPort* port);
   void Deliver(const LocalBusPort* from, const Message& message);

   mutable std::mutex m_mutex;
   std::vector<LocalBusPort*> m_ports;
   std::uint64_t m_frames = 0;
};

class LocalBusPort : public AbstractCanPort
{
public:
   static constexpr std::size_t QueueCapacity = 65536;

   LocalBusPort(std::shared_ptr<LocalBus> bus, FrameCallback callback);
   ~LocalBusPort() override;

   bool Send(const Message& message) override;
   bool IsSpaceFor(std::uint32_t count) const override;
   std::string GetName() const override;

   // Frames dropped because this port's queue was full.
   std::uint64_t GetDroppedCount() const;

protected:
   void Loop(std::stop_token stop) override;

private:
   friend class LocalBus;
   void Enqueue(const Message& message);

   std::shared_ptr<LocalBus> m_bus;
   mutable std::mutex m_queueMutex;
   std::condition_variable_any m_queueCv;
   std::deque<Message> m_queue;
   std::size_t m_pending = 0; // queued and not yet handed on, under m_queueMutex
};

} // namespace can

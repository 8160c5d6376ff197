/*
 * Carries frames between ports of one process. Send normalises a message and passes it to the bus,
 * which puts a copy in the queue of each other attached port under the bus lock; each port's Loop
 * then empties its own queue and calls OnReceive. The bus holds plain pointers to its ports, while
 * each port shares ownership of the bus, so a port attaches in its constructor and detaches before
 * it dies.
 */
#include "can/port/LocalBus.h"

#include <algorithm>

namespace can {

std::shared_ptr<LocalBus> LocalBus::Create()
{
   // The constructor is private, so std::make_shared could not reach it.
   return std::shared_ptr<LocalBus>(new LocalBus());
}

std::uint64_t LocalBus::GetFrameCount() const
{
   std::lock_guard lock(m_mutex);
   return m_frames;
}

bool LocalBus::IsIdle() const
{
   std::lock_guard lock(m_mutex);
   return std::all_of(m_ports.begin(), m_ports.end(), [](const LocalBusPort* port) {
      std::lock_guard queueLock(port->m_queueMutex);
      return port->m_pending == 0;
   });
}

void LocalBus::Attach(LocalBusPort* port)
{
   std::lock_guard lock(m_mutex);
   m_ports.push_back(port);
}

void LocalBus::Detach(LocalBusPort* port)
{
   std::lock_guard lock(m_mutex);
   m_ports.erase(std::remove(m_ports.begin(), m_ports.end(), port), m_ports.end());
}

void LocalBus::Deliver(const LocalBusPort* from, const Message& message)
{
   // Bus lock, then each port's queue lock; never the other way round.
   std::lock_guard lock(m_mutex);
   // Counted once per Send, whether the frame has three receivers or none.
   ++m_frames;
   for (LocalBusPort* port : m_ports) {
      if (port != from) {
         port->Enqueue(message);
      }
   }
}

LocalBusPort::LocalBusPort(std::shared_ptr<LocalBus> bus, FrameCallback callback)
   : AbstractCanPort(std::move(callback)), m_bus(std::move(bus))
{
   m_bus->Attach(this);
}

LocalBusPort::~LocalBusPort()
{
   // The loop ends before the port leaves the bus and its queue is destroyed. Detach then waits
   // for a Deliver in progress, so no sender still holds this pointer afterwards.
   StopLoopProcess();
   m_bus->Detach(this);
}

bool LocalBusPort::Send(const Message& message)
{
   // As from the socket layer: an extended frame carries bit 31.
   Message m = message;
   // Identifier 0x123 becomes 0x80000123, and a length above 8 becomes 8.
   m.identifier = (m.identifier & 0x1FFFFFFFu) | 0x80000000u;
   m.lengthFlags = static_cast<std::uint16_t>(Message::ExtendedFlag | std::min<unsigned>(m.GetLength(), 8u));
   m_bus->Deliver(this, m);
   return true;
}

bool LocalBusPort::IsSpaceFor(std::uint32_t /*count*/) const
{
   return true;
}

std::string LocalBusPort::GetName() const
{
   return "in-process bus";
}

std::uint64_t LocalBusPort::GetDroppedCount() const
{
   return GetCounters().dropped;
}

void LocalBusPort::Enqueue(const Message& message)
{
   {
      std::lock_guard lock(m_queueMutex);
      // A full queue refuses the newest frame and keeps the older ones in order.
      if (m_queue.size() >= QueueCapacity) {
         CountDropped();
         return;
      }
      m_queue.push_back(message);
      ++m_pending;
   }
   m_queueCv.notify_one();
}

void LocalBusPort::Loop(std::stop_token stop)
{
   std::deque<Message> batch;
   while (!stop.stop_requested()) {
      {
         std::unique_lock lock(m_queueMutex);
         if (!m_queueCv.wait(lock, stop, [this] { return !m_queue.empty(); })) {
            break; // stop requested
         }
         // Taking the whole queue at once keeps the lock short, and OnReceive runs without it, so
         // senders can go on queueing meanwhile.
         batch.swap(m_queue);
      }
      for (const Message& m : batch) {
         if (stop.stop_requested()) {
            break;
         }
         OnReceive(m);
         // Lowered only after OnReceive returns, otherwise IsIdle could report true while the last
         // frame is still being handled.
         std::lock_guard lock(m_queueMutex);
         --m_pending;
      }
      batch.clear();
   }
}

} // namespace can

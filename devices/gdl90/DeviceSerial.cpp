/*
 * Polls a GDL 90 port, cuts the bytes into frames and parses them with the aircraft's own
 * position. A pass reads first and parses afterwards, with the receiver's queue between the two
 * steps. The own position arrives from another thread and is guarded by a mutex.
 */
#include "devices/gdl90/DeviceSerial.h"

#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <array>

namespace vazu::gdl90 {

DeviceSerial::DeviceSerial(std::unique_ptr<serial::AbstractBus> bus, AbstractSender* sender,
                           std::shared_ptr<traffic::AssignShortId> shortIds)
   : m_bus(std::move(bus)), m_parser(sender, std::move(shortIds))
{
}

DeviceSerial::~DeviceSerial() = default;

bool DeviceSerial::IsAlive() const
{
   // Judged by heartbeats, not by bytes, so a port that carries only noise does not count. The
   // unsigned difference survives a counter wrap.
   return common::GetTime() - m_parser.GetHeartbeatTime() < AliveMs;
}

void DeviceSerial::SetOwnPosition(const OwnPosition& own)
{
   std::lock_guard lock(m_ownMutex);
   m_own = own;
   m_ownTime = common::GetTime();
}

// Returns a copy and leaves the stored position in place; only the copy is marked invalid when
// stale.
OwnPosition DeviceSerial::TakeOwnPosition() const
{
   std::lock_guard lock(m_ownMutex);
   OwnPosition own = m_own;
   // An own position past the freshness limit is no position.
   if (!common::IsFreshStamp(m_ownTime, common::GetTime())) {
      own.valid = false;
   }
   return own;
}

void DeviceSerial::Process()
{
   std::array<std::uint8_t, ReadBufferBytes> buffer{};
   // Bounded: a flooding sender cannot hold the device thread.
   for (int round = 0; round < 64; ++round) {
      const int n = m_bus->Read(buffer);
      if (n <= 0) {
         break;
      }
      const std::span<const std::uint8_t> piece(buffer.data(), static_cast<std::size_t>(n));
      if (m_recorder) {
         m_recorder(piece);
      }
      m_bytes += piece.size();
      m_receiver.Process(piece);
   }
   m_frames = m_receiver.GetGoodFrames();
   // Taken once, so the lock is not held while parsing and the pass uses one position throughout.
   // An empty frame marks the end of the queue.
   const OwnPosition own = TakeOwnPosition();
   for (std::vector<std::uint8_t> frame = m_receiver.GetQueue().PopFront(); !frame.empty();
        frame = m_receiver.GetQueue().PopFront()) {
      m_parser.Process(own, frame);
   }
}

} // namespace vazu::gdl90

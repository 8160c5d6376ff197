#pragma once

#include "can/port/AbstractCanPort.h"
#include "can/port/PortWaker.h"

#include <linux/can.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace can {

// A CAN bus between processes on one machine, for running without the
// aircraft: every port is a Unix datagram socket in one folder, and each frame
// is sent to every other port of the folder. A frame travels as the kernel's
// SocketCAN record, so it is received exactly as from SocketCAN.
//
// A datagram socket queues only a few frames (10 by default), far fewer than
// a SocketCAN socket's receive buffer: frames for a receiver whose queue is
// full wait at the sender, in order, up to about what that buffer holds, and
// go out as it reads again (tried on every send and every few milliseconds
// by the receive loop). So a receiver that a loaded machine runs late loses
// nothing; one that does not read at all loses what is past that, counted.
// A socket file nobody listens on any more (a port that was killed) is
// removed.
class VirtualCan : public AbstractCanPort
{
public:
   static constexpr const char* DefaultFolder = "/tmp/vcan"; // under TARVO_ROOT
   static constexpr const char* SocketSuffix = ".vcan";
   // Frames that wait for one receiver whose queue is full.
   static constexpr std::size_t HeldFramesPerPeer = 256;

   // Creates the folder when missing and binds this port's socket in it.
   VirtualCan(FrameCallback callback, std::string folder);
   ~VirtualCan() override;

   // The default folder: RootedPath("/tmp/vcan").
   static std::string GetDefaultFolder();

   bool IsOpen() const noexcept override { return m_socket >= 0; }
   const std::string& GetSocketPath() const noexcept { return m_path; }

   bool Send(const Message& message) override;
   bool IsSpaceFor(std::uint32_t count) const override;
   std::string GetName() const override;

   // Frames not delivered to some receiver (past what waits for it, or lost
   // with a receiver that went away).
   std::uint64_t GetDroppedCount() const;
   // Frames handed to the kernel for a peer or waiting for it (a frame counts
   // once for each peer it goes to), and frames this port read and handed
   // on: over all ports of a folder the two sums differ by the frames still
   // under way.
   std::uint64_t GetDeliveredCount() const noexcept { return m_delivered.load() + m_held.load(); }
   std::uint64_t GetReceivedCount() const noexcept { return m_received.load(); }

protected:
   void Loop(std::stop_token stop) override;

private:
   struct Peer
   {
      std::string path;
      std::deque<struct can_frame> held; // oldest first
      std::uint64_t droppedInStall = 0;  // for the line when it reads again
   };
   enum class SendResult : std::uint8_t
   {
      Taken,
      QueueFull,
      Gone, // no such socket, or nobody reads it (its file is removed)
      Failed,
   };

   // report: warn about a failure (the first try; the retries stay quiet).
   bool OpenSocket(bool report);
   // Receive thread, while not open: one more try.
   bool Reopen();
   void RefreshPeersLocked(std::uint32_t now);
   SendResult SendTo(const Peer& peer, const struct can_frame& frame);
   // Sends what waits for the peer until its queue is full again; false when
   // the peer is gone.
   bool FlushLocked(Peer& peer);
   // Forgets a peer that is gone, with the frames that waited for it.
   void ForgetLocked(Peer& peer);
   // Receive loop, before each wait: sends what waits; the wait's time-out.
   int FlushHeld();

   std::string m_folder;
   std::string m_path;
   std::atomic<int> m_socket{-1};
   std::uint32_t m_openTries = 1;
   detail::PortWaker m_waker;
   std::atomic<std::uint64_t> m_delivered{0};
   std::atomic<std::uint64_t> m_received{0};
   std::atomic<std::uint64_t> m_held{0}; // frames waiting, over all peers

   mutable std::mutex m_sendMutex; // guards everything below
   std::vector<Peer> m_peers;
   std::uint32_t m_peersScannedMs = 0;
   bool m_peersScanned = false;
   std::uint64_t m_folderStamp = 0;
};

} // namespace can

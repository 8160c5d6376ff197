#pragma once

#include "can/port/AbstractCanPort.h"
#include "can/port/PortWaker.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace can {

// A CAN bus between processes on one machine, for running without the
// aircraft: every port is a Unix datagram socket in one folder, and each frame
// is sent to every other port of the folder. A frame travels as the kernel's
// SocketCAN record, so it is received exactly as from SocketCAN.
//
// A receiver that does not read in time (its queue is full for longer than
// the send time-out) is skipped for a second; a socket file nobody listens on
// any more (a port that was killed) is removed.
class VirtualCan : public AbstractCanPort
{
public:
   static constexpr const char* DefaultFolder = "/tmp/vcan"; // under TARVO_ROOT
   static constexpr const char* SocketSuffix = ".vcan";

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

   // Frames not delivered to some receiver (skipped or timed out).
   std::uint64_t GetDroppedCount() const;
   // Frames handed to the kernel for a peer (a frame counts once for each
   // peer it went to), and frames this port read and handed on: over all
   // ports of a folder the two sums differ by the frames still under way.
   std::uint64_t GetDeliveredCount() const noexcept { return m_delivered.load(); }
   std::uint64_t GetReceivedCount() const noexcept { return m_received.load(); }

protected:
   void Loop(std::stop_token stop) override;

private:
   struct Peer
   {
      std::string path;
      std::uint32_t skipUntilMs = 0;
      bool skipping = false;
   };

   // report: warn about a failure (the first try; the retries stay quiet).
   bool OpenSocket(bool report);
   // Receive thread, while not open: one more try.
   bool Reopen();
   void RefreshPeersLocked(std::uint32_t now);

   std::string m_folder;
   std::string m_path;
   std::atomic<int> m_socket{-1};
   std::uint32_t m_openTries = 1;
   detail::PortWaker m_waker;
   std::atomic<std::uint64_t> m_delivered{0};
   std::atomic<std::uint64_t> m_received{0};

   mutable std::mutex m_sendMutex; // guards everything below
   std::vector<Peer> m_peers;
   std::uint32_t m_peersScannedMs = 0;
   bool m_peersScanned = false;
   std::uint64_t m_folderStamp = 0;
};

} // namespace can

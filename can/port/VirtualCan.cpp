/*
 * Imitates a CAN bus with Unix datagram sockets in a shared folder. Send refreshes the list of
 * peers, sends what already waits for each and then the new frame, or holds it when the peer's
 * queue is full. The receive loop reads this port's own socket and calls FlushHeld before each
 * wait, so held frames move on even if nobody sends. Both threads work on the peers and their held
 * frames under m_sendMutex; the counters are atomic and can be read without it.
 */
#include "can/port/VirtualCan.h"

#include "can/port/FrameReceiveLoop.h"
#include "can/port/SocketCan.h"
#include "foundation/log/Log.h"

#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"

#include <QtGlobal>

#include <linux/can.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace can {

namespace {
constexpr std::uint32_t RescanMs = 1000;
// The receive loop's wait while frames wait for a receiver (a few frames'
// time on a busy bus), and otherwise.
constexpr int HeldRetryMs = 5;
constexpr int IdleWaitMs = 250;

// Shared by all ports of the process: with the process id it makes each socket path distinct, such
// as 412-0.vcan and 412-1.vcan for two ports of process 412.
std::atomic<unsigned> g_portSequence{0};

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
   addr = sockaddr_un{};
   addr.sun_family = AF_UNIX;
   // The terminating zero must fit as well: with the 108 bytes Linux gives sun_path, a path may
   // have 107 characters.
   if (path.size() >= sizeof addr.sun_path) {
      return false;
   }
   std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
   return true;
}

bool HasSuffix(const std::string& s, const char* suffix)
{
   const std::size_t n = std::strlen(suffix);
   return s.size() > n && s.compare(s.size() - n, n, suffix) == 0;
}
} // namespace

std::string VirtualCan::GetDefaultFolder()
{
   return common::RootedPath(DefaultFolder);
}

VirtualCan::VirtualCan(FrameCallback callback, std::string folder)
   : AbstractCanPort(std::move(callback)), m_folder(std::move(folder))
{
   // RefreshPeersLocked recognises this port's own file by comparing path texts. With a trailing
   // slash kept, m_path would contain "//" and differ from the path the directory listing gives,
   // and the port would send to itself.
   while (m_folder.size() > 1 && m_folder.back() == '/') {
      m_folder.pop_back();
   }
   if (!OpenSocket(true)) {
      TARVO_WARN(can, "Virtual CAN bus in {} not opened: nothing is sent or received; trying again every second.",
                 m_folder.c_str());
   }
}

VirtualCan::~VirtualCan()
{
   // The receive loop must end before its descriptor is closed. Removing the file afterwards lets
   // other ports see ENOENT and drop this one from their lists.
   StopLoopProcess();
   if (m_socket >= 0) {
      ::close(m_socket);
      m_socket = -1;
      ::unlink(m_path.c_str());
   }
}

bool VirtualCan::OpenSocket(bool report)
{
   std::error_code ec;
   std::filesystem::create_directories(m_folder, ec);
   if (ec) {
      if (report)
         TARVO_WARN(can, "Virtual CAN: cannot create folder {}: {}", m_folder.c_str(), ec.message().c_str());
      return false;
   }
   m_path = m_folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(g_portSequence.fetch_add(1))
          + SocketSuffix;
   sockaddr_un addr{};
   if (!MakeAddress(m_path, addr)) {
      if (report)
         TARVO_WARN(can, "Virtual CAN: socket path too long: {}", m_path.c_str());
      return false;
   }
   const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   if (fd < 0) {
      if (report)
         TARVO_WARN(can, "Virtual CAN: socket failed: {}", std::strerror(errno));
      return false;
   }
   ::unlink(m_path.c_str());
   // The unlink has to come first, since bind fails when the path exists, for example as the
   // leftover of a killed process that had the same id.
   if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
      if (report)
         TARVO_WARN(can, "Virtual CAN: bind {} failed: {}", m_path.c_str(), std::strerror(errno));
      ::close(fd);
      return false;
   }
   m_socket = fd;
   TARVO_LOG(can, "Virtual CAN bus port {}", m_path.c_str());
   return true;
}

bool VirtualCan::Reopen()
{
   // Send reads m_path and the peers under this lock, and OpenSocket gives m_path a new value on
   // each try.
   std::lock_guard lock(m_sendMutex);
   if (m_socket >= 0) {
      return true;
   }
   // The count starts at 1 for the constructor's try, so the first retry is logged as try 2.
   ++m_openTries;
   if (!OpenSocket(false)) {
      return false;
   }
   TARVO_WARN(can, "Virtual CAN bus in {} opened at try {}.", m_folder.c_str(), m_openTries);
   return true;
}

void VirtualCan::RefreshPeersLocked(std::uint32_t now)
{
   std::vector<Peer> fresh;
   std::error_code ec;
   for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string path = it->path().string();
      if (path == m_path || !HasSuffix(path, SocketSuffix)) {
         continue;
      }
      std::error_code sec;
      if (!it->is_socket(sec)) {
         continue;
      }
      Peer peer;
      peer.path = path;
      // A known peer moves over with its held frames and its drop count. Clearing the old path
      // marks it as taken; the entries that still have a path afterwards have vanished from the
      // folder, and their waiting frames count as dropped.
      for (Peer& old : m_peers) {
         if (old.path == path) {
            peer = std::move(old);
            old.path.clear();
         }
      }
      fresh.push_back(std::move(peer));
   }
   for (Peer& old : m_peers) {
      if (!old.path.empty()) {
         ForgetLocked(old);
      }
   }
   m_peers = std::move(fresh);
   m_peersScannedMs = now;
   m_peersScanned = true;
}

// True means that the port was open, not that anybody received the frame: with no peers, or with
// peers that drop it, the result is the same.
bool VirtualCan::Send(const Message& message)
{
   if (m_socket < 0) {
      CountSendFailed();
      return false;
   }
   const struct can_frame frame = SocketCan::ToFrame(message);

   std::lock_guard lock(m_sendMutex);
   const std::uint32_t now = common::GetTime();
   if (!m_peersScanned || common::MsSince(m_peersScannedMs, now) >= RescanMs) {
      RefreshPeersLocked(now);
   } else {
      // A port that joined or left changes the folder: rescan at once.
      struct stat st
      {
      };
      // Adding or removing a file changes the folder's modification time, so one stat per frame
      // replaces a full listing while nothing changes.
      if (::stat(m_folder.c_str(), &st) == 0) {
         const auto stamp = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000ull
                          + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
         if (stamp != m_folderStamp) {
            m_folderStamp = stamp;
            RefreshPeersLocked(now);
         }
      }
   }

   for (auto it = m_peers.begin(); it != m_peers.end();) {
      Peer& peer = *it;
      if (!FlushLocked(peer)) {
         ForgetLocked(peer);
         it = m_peers.erase(it);
         continue;
      }
      // QueueFull is the starting value so that a peer with frames still waiting skips SendTo; a
      // direct send could overtake them if the peer read in between.
      SendResult result = SendResult::QueueFull;
      if (peer.held.empty()) {
         result = SendTo(peer, frame);
      }
      if (result == SendResult::Gone) {
         ForgetLocked(peer);
         it = m_peers.erase(it);
         continue;
      }
      if (result == SendResult::Taken) {
         m_delivered.fetch_add(1);
      } else if (result == SendResult::Failed) {
         CountDropped();
      } else if (peer.held.size() < HeldFramesPerPeer) {
         // Behind the frames that already wait: the receiver gets them in order.
         peer.held.push_back(frame);
         m_held.fetch_add(1);
      } else {
         CountDropped();
         // Only the first loss of a stall is logged. With 256 frames held, the 257th gives the
         // warning and later ones just raise the count.
         if (peer.droppedInStall++ == 0) {
            TARVO_WARN(can, "Virtual CAN: {} does not read; frames to it are dropped until it does.",
                       peer.path.c_str());
         }
      }
      ++it;
   }
   return true;
}

VirtualCan::SendResult VirtualCan::SendTo(const Peer& peer, const struct can_frame& frame)
{
   sockaddr_un addr{};
   if (!MakeAddress(peer.path, addr)) {
      return SendResult::Gone;
   }
   // Never waits: a full queue keeps the frame here, not the sender.
   const ssize_t n = ::sendto(m_socket, &frame, sizeof frame, MSG_NOSIGNAL | MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&addr), sizeof addr);
   if (n == static_cast<ssize_t>(sizeof frame)) {
      return SendResult::Taken;
   }
   // A datagram goes out whole or not at all, so the error code alone decides. Gone makes the
   // callers erase the peer, QueueFull makes them keep the frame for later, and Failed gives up
   // this one frame but keeps the peer.
   const int e = errno;
   if (e == ECONNREFUSED) {
      // Nobody reads this socket any more: a port that ended without
      // cleaning up. Its file only misleads the others.
      ::unlink(peer.path.c_str());
      return SendResult::Gone;
   }
   if (e == ENOENT) {
      return SendResult::Gone;
   }
   if (e == EAGAIN || e == EWOULDBLOCK) {
      return SendResult::QueueFull;
   }
   return SendResult::Failed;
}

// Sends from the oldest frame on and removes each only once its fate is known. With three held and
// room for two, two go out, the third stays in front and the result is true.
bool VirtualCan::FlushLocked(Peer& peer)
{
   while (!peer.held.empty()) {
      const SendResult result = SendTo(peer, peer.held.front());
      if (result == SendResult::QueueFull) {
         return true;
      }
      if (result == SendResult::Gone) {
         return false;
      }
      if (result == SendResult::Taken) {
         m_delivered.fetch_add(1); // before the held count drops: the sum never dips
      } else {
         CountDropped();
      }
      peer.held.pop_front();
      m_held.fetch_sub(1);
   }
   // Reached only when nothing is left waiting, so a peer that reads a few frames and stalls again
   // does not end the stall or repeat the warning.
   if (peer.droppedInStall > 0) {
      TARVO_WARN(can, "Virtual CAN: {} reads again; {} frames to it were dropped.", peer.path.c_str(),
                 peer.droppedInStall);
      peer.droppedInStall = 0;
   }
   return true;
}

void VirtualCan::ForgetLocked(Peer& peer)
{
   for (std::size_t i = 0; i < peer.held.size(); ++i) {
      CountDropped();
   }
   // Must precede the clear, which would make the size zero and leave m_held too high for good.
   m_held.fetch_sub(peer.held.size());
   peer.held.clear();
}

int VirtualCan::FlushHeld()
{
   // Spares an idle port the lock. A frame held just after this test waits for the next Send or
   // the loop's next pass.
   if (m_held.load() == 0) {
      return IdleWaitMs;
   }
   std::lock_guard lock(m_sendMutex);
   for (auto it = m_peers.begin(); it != m_peers.end();) {
      if (FlushLocked(*it)) {
         ++it;
      } else {
         ForgetLocked(*it);
         it = m_peers.erase(it);
      }
   }
   // While anything still waits, the loop comes back after 5 ms instead of 250, so a slow receiver
   // is served soon after it reads.
   return m_held.load() == 0 ? IdleWaitMs : HeldRetryMs;
}

bool VirtualCan::IsSpaceFor(std::uint32_t /*count*/) const
{
   return true;
}

std::string VirtualCan::GetName() const
{
   return "virtual bus " + m_folder;
}

std::uint64_t VirtualCan::GetDroppedCount() const
{
   return GetCounters().dropped;
}

void VirtualCan::Loop(std::stop_token stop)
{
   detail::RunFrameReceiveLoop(
      stop, m_waker, [this] { return m_socket.load(); }, {"Virtual CAN: ", "VirtualCan"},
      [this](const struct can_frame& frame) {
         OnReceive(SocketCan::ToMessage(frame));
         // Counted after OnReceive returns, so a frame still being handled shows as under way when
         // the sums are compared.
         m_received.fetch_add(1);
      },
      [this] { CountReceiveError(); }, [this] { return Reopen(); }, [this] { return FlushHeld(); });
}

} // namespace can

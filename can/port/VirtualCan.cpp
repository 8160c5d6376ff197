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
constexpr int SendTimeoutMs = 20;
constexpr std::uint32_t SkipSlowPeerMs = 1000;
constexpr std::uint32_t RescanMs = 1000;

std::atomic<unsigned> g_portSequence{0};

bool MakeAddress(const std::string& path, sockaddr_un& addr)
{
   addr = sockaddr_un{};
   addr.sun_family = AF_UNIX;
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
   if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
      if (report)
         TARVO_WARN(can, "Virtual CAN: bind {} failed: {}", m_path.c_str(), std::strerror(errno));
      ::close(fd);
      return false;
   }
   // A receiver whose queue stays full holds a sender at most this long.
   timeval tv{0, SendTimeoutMs * 1000};
   ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
   m_socket = fd;
   TARVO_LOG(can, "Virtual CAN bus port {}", m_path.c_str());
   return true;
}

bool VirtualCan::Reopen()
{
   std::lock_guard lock(m_sendMutex);
   if (m_socket >= 0) {
      return true;
   }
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
      Peer peer{path};
      for (const Peer& old : m_peers) {
         if (old.path == path) {
            peer = old;
         }
      }
      fresh.push_back(std::move(peer));
   }
   m_peers = std::move(fresh);
   m_peersScannedMs = now;
   m_peersScanned = true;
}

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
      if (peer.skipping) {
         if (static_cast<std::int32_t>(now - peer.skipUntilMs) < 0) {
            CountDropped();
            ++it;
            continue;
         }
         peer.skipping = false;
      }
      sockaddr_un addr{};
      if (!MakeAddress(peer.path, addr)) {
         it = m_peers.erase(it);
         continue;
      }
      const ssize_t n = ::sendto(m_socket, &frame, sizeof frame, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                                 sizeof addr);
      if (n == static_cast<ssize_t>(sizeof frame)) {
         m_delivered.fetch_add(1);
         ++it;
         continue;
      }
      const int e = errno;
      if (e == ECONNREFUSED) {
         // Nobody reads this socket any more: a port that ended without
         // cleaning up. Its file only misleads the others.
         ::unlink(peer.path.c_str());
         it = m_peers.erase(it);
         continue;
      }
      if (e == ENOENT) {
         it = m_peers.erase(it);
         continue;
      }
      CountDropped();
      if (e == EAGAIN || e == EWOULDBLOCK) {
         TARVO_WARN(can, "Virtual CAN: {} does not read; frames to it are dropped for a second.", peer.path.c_str());
         peer.skipping = true;
         peer.skipUntilMs = now + SkipSlowPeerMs;
      }
      ++it;
   }
   return true;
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
         m_received.fetch_add(1);
      },
      [this] { CountReceiveError(); }, [this] { return Reopen(); });
}

} // namespace can

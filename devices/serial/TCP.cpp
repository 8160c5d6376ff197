#include "devices/serial/TCP.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serial {

namespace {

bool IsBefore(std::uint32_t a, std::uint32_t b) noexcept
{
   return static_cast<std::int32_t>(a - b) < 0;
}

} // namespace

TCP::TCP(const char* address, std::uint16_t port)
   : m_name("TCP:" + std::string(address) + ":" + std::to_string(port)), m_address(address)
{
   m_peer.sin_family = AF_INET;
   m_peer.sin_port = htons(port);
}

TCP::~TCP()
{
   Close();
}

bool TCP::Open()
{
   Close();
   if (::inet_pton(AF_INET, m_address.c_str(), &m_peer.sin_addr) != 1) {
      TARVO_WARN(devices, "TCP address {} is no IPv4 address", m_address);
      return false;
   }
   m_nextAttemptMs = common::GetTime();
   return Connect();
}

bool TCP::Connect()
{
   const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
   if (fd < 0) {
      TARVO_WARN(devices, "TCP socket creation failed. errno {} -> {}", errno, std::strerror(errno));
      return false;
   }
   if (m_fd >= 0) {
      // The device thread polls this descriptor: the new socket takes its
      // number.
      ::dup2(fd, m_fd);
      ::close(fd);
   } else {
      m_fd = fd;
   }
   ++m_connects;
   m_pending = false;
   if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&m_peer), sizeof m_peer) != 0 && errno != EINPROGRESS) {
      TARVO_WARN(devices, "TCP socket bind to {} port {} failed. errno {} -> {}", m_address, ntohs(m_peer.sin_port),
                 errno, std::strerror(errno));
   }
   return true;
}

void TCP::Reconnect(std::uint32_t pauseMs)
{
   // The old socket is done with (a connect on it again is refused). Until
   // the next try an idle datagram socket holds the descriptor, so that the
   // device thread's poll does not wake on the dead connection.
   const int idle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   if (idle >= 0) {
      ::dup2(idle, m_fd);
      ::close(idle);
   }
   m_pending = true;
   m_nextAttemptMs = common::GetTime() + pauseMs;
}

void TCP::Close()
{
   if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
   }
}

int TCP::Write(std::span<const std::uint8_t> bytes)
{
   if (m_fd < 0 || m_pending) {
      return -1;
   }
   const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
   if (n < 0) {
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
   }
   return static_cast<int>(n);
}

int TCP::Read(std::span<std::uint8_t> buffer)
{
   if (m_fd < 0) {
      return 0;
   }
   const std::uint32_t now = common::GetTime();
   if (IsBefore(now, m_nextAttemptMs)) {
      return 0;
   }
   if (m_pending) {
      Connect();
      return 0;
   }
   pollfd p{m_fd, POLLIN, 0};
   if (::poll(&p, 1, 0) <= 0) {
      return 0;
   }
   if ((p.revents & POLLERR) != 0) {
      TARVO_WARN(devices, "TCP::Error detected");
      Reconnect(ErrorPauseMs);
      return 0;
   }
   if ((p.revents & POLLHUP) != 0 && (p.revents & POLLIN) == 0) {
      Connect();
      return 0;
   }
   const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
   if (n == 0) {
      // The peer closed: a socket reports that as readable, not as a
      // hang-up, and every read would give nothing from then on.
      Connect();
      return 0;
   }
   if (n < 0) {
      return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
   }
   return static_cast<int>(n);
}

} // namespace serial

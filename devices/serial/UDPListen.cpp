#include "devices/serial/UDPListen.h"

#include "foundation/log/Log.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serial {

UDPListen::UDPListen(std::uint16_t port) : m_port(port), m_name("UDP:" + std::to_string(port)) {}

UDPListen::~UDPListen()
{
   Close();
}

bool UDPListen::Open()
{
   Close();
   m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
   if (m_fd < 0) {
      TARVO_WARN(devices, "serial::UDPListen: socket failed: {}", std::strerror(errno));
      return false;
   }
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_ANY);
   address.sin_port = htons(m_port);
   if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      TARVO_WARN(devices, "serial::UDPListen: port {} not available: {}", m_port, std::strerror(errno));
      Close();
      return false;
   }
   socklen_t size = sizeof address;
   if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      m_port = ntohs(address.sin_port);
      m_name = "UDP:" + std::to_string(m_port);
   }
   return true;
}

void UDPListen::Close()
{
   if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
   }
   m_pendingBegin = m_pendingEnd = 0;
}

int UDPListen::Write(std::span<const std::uint8_t>)
{
   return 0; // a listener has no peer
}

int UDPListen::Read(std::span<std::uint8_t> buffer)
{
   if (m_fd < 0) {
      return -1;
   }
   if (m_pendingBegin == m_pendingEnd) {
      const ssize_t n = ::recv(m_fd, m_datagram.data(), m_datagram.size(), 0);
      if (n < 0) {
         return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
      }
      m_pendingBegin = 0;
      m_pendingEnd = static_cast<std::size_t>(n);
   }
   const std::size_t count = std::min(buffer.size(), m_pendingEnd - m_pendingBegin);
   std::copy_n(m_datagram.begin() + static_cast<std::ptrdiff_t>(m_pendingBegin), count, buffer.begin());
   m_pendingBegin += count;
   return static_cast<int>(count);
}

} // namespace serial

/*
 * Receives datagrams on a bound, non-blocking socket and hands them out as a byte stream. Open
 * binds the port and resets the sender choice; Read fetches a datagram into m_datagram only when
 * the last one is used up, checks its sender, then copies out as much as the caller's buffer
 * holds. Repeated reads drain the rest by moving m_pendingBegin up to m_pendingEnd.
 */
#include "devices/serial/UDPListen.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace serial {

namespace {

std::string AddressText(std::uint32_t networkOrder)
{
   in_addr address{};
   address.s_addr = networkOrder;
   char text[INET_ADDRSTRLEN] = {};
   ::inet_ntop(AF_INET, &address, text, sizeof text);
   return text;
}

} // namespace

UDPListen::UDPListen(std::uint16_t port, std::string address, std::string source)
   : m_port(port), m_address(std::move(address)), m_sourceText(std::move(source)), m_name("UDP:" + std::to_string(port))
{
}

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
   if (::inet_pton(AF_INET, m_address.c_str(), &address.sin_addr) != 1) {
      TARVO_WARN(devices, "serial::UDPListen: invalid address {}", m_address);
      Close();
      return false;
   }
   // A reopened bus forgets a sender it had merely heard; a set one is parsed again below.
   m_sourceKnown = false;
   m_sourceSet = false;
   if (!m_sourceText.empty()) {
      in_addr source{};
      if (::inet_pton(AF_INET, m_sourceText.c_str(), &source) != 1) {
         TARVO_WARN(devices, "serial::UDPListen: invalid sender address {}", m_sourceText);
         Close();
         return false;
      }
      m_source = source.s_addr;
      m_sourceKnown = true;
      m_sourceSet = true;
   }
   address.sin_port = htons(m_port);
   if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      // Logs only when the error differs from that of the last failed bind, so repeated tries stay
      // quiet.
      if (std::exchange(m_bindError, error) != error) {
         TARVO_WARN(devices, "serial::UDPListen: port {} not available: {}", m_port, std::strerror(error));
      }
      Close();
      return false;
   }
   m_bindError = 0;
   socklen_t size = sizeof address;
   // Port 0 is replaced by the number the system chose, so a later Open asks for that same port.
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
   // Unread bytes go too, so a reopened bus does not start in the middle of an old datagram.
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
   // An empty datagram leaves both ends at 0, so the loop goes on to the next one instead of
   // returning 0 as if nothing were waiting.
   while (m_pendingBegin == m_pendingEnd) {
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      const ssize_t n = ::recvfrom(m_fd, m_datagram.data(), m_datagram.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &fromSize);
      if (n < 0) {
         return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
      }
      const std::uint32_t now = common::GetTime();
      if (!m_sourceKnown) {
         m_source = from.sin_addr.s_addr;
         m_sourceKnown = true;
      } else if (from.sin_addr.s_addr != m_source) {
         const std::uint32_t silentMs = common::MsSince(m_sourceHeardMs, now);
         // With the last accepted datagram at 10000 ms, another host's is dropped at 14999 and
         // taken at 15000; a set sender never gives way.
         if (m_sourceSet || silentMs < SenderSilenceMs) {
            ++m_foreign;
            continue;
         }
         TARVO_LOG(devices, "serial::UDPListen: {} silent for {} ms; taking datagrams from {}", AddressText(m_source),
                   silentMs, AddressText(from.sin_addr.s_addr));
         m_source = from.sin_addr.s_addr;
      }
      // Dropped datagrams do not get here, so they can't prolong the current sender's hold.
      m_sourceHeardMs = now;
      m_pendingBegin = 0;
      m_pendingEnd = static_cast<std::size_t>(n);
   }
   const std::size_t count = std::min(buffer.size(), m_pendingEnd - m_pendingBegin);
   std::copy_n(m_datagram.begin() + static_cast<std::ptrdiff_t>(m_pendingBegin), count, buffer.begin());
   m_pendingBegin += count;
   return static_cast<int>(count);
}

} // namespace serial

#pragma once

#include "devices/serial/AbstractBus.h"

#include <cstdint>
#include <netinet/in.h>
#include <string>

namespace serial {

// A TCP client connection to a network device. Reads never block. When the
// peer hangs up or closes, the bus connects again at once, on a new socket
// under the same descriptor (a socket connects only once); after a socket
// error it waits 5 minutes before the new connection.
class TCP : public AbstractBus
{
public:
   static constexpr std::uint32_t ErrorPauseMs = 300000;

   TCP(const char* address, std::uint16_t port);
   ~TCP() override;

   // Creates the socket and starts connecting; false when the address is
   // not a dotted IPv4 address or no socket can be made.
   bool Open() override;
   void Close() override;
   int GetDescriptor() const noexcept override { return m_fd; }
   int Write(std::span<const std::uint8_t> bytes) override;
   int Read(std::span<std::uint8_t> buffer) override;
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return m_name; }

   std::uint32_t GetConnectCount() const noexcept { return m_connects; }

private:
   bool Connect();
   void Reconnect(std::uint32_t pauseMs);

   std::string m_name;
   std::string m_address;
   sockaddr_in m_peer{};
   int m_fd = -1;
   std::uint32_t m_nextAttemptMs = 0;
   std::uint32_t m_connects = 0;
   bool m_pending = false; // a new connection is due at the next attempt time
};

} // namespace serial

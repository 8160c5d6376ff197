#pragma once

#include "devices/serial/AbstractBus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace serial {

// A bus that receives the UDP datagrams sent to one port (on every local
// address unless one is given; a GDL 90 box on the Wi-Fi sends there) from
// one sender: the one set, or else the first heard; datagrams of any other
// host are counted and dropped. A sender that was heard (not set) gives way
// to another host once it has been silent for SenderSilenceMs: a box that
// restarts with a new address is heard again. The datagrams' bytes are read
// as one stream, none lost to a short read buffer. It sends nothing.
class UDPListen : public AbstractBus
{
public:
   // Port 0 binds a free port (GetPort tells which).
   static constexpr const char* DefaultAddress = "0.0.0.0";
   // As long as a GDL 90 box without heartbeats counts as alive.
   static constexpr std::uint32_t SenderSilenceMs = 5000;

   // The address of the interface to listen on and the one sender to take
   // (empty: the first heard), both IPv4 in dotted form.
   explicit UDPListen(std::uint16_t port, std::string address = DefaultAddress, std::string source = {});
   ~UDPListen() override;

   // A port that is taken is logged once until it has been bound: the
   // device thread tries it again and again.
   bool Open() override;
   void Close() override;
   int GetDescriptor() const noexcept override { return m_fd; }
   int Write(std::span<const std::uint8_t> bytes) override;
   int Read(std::span<std::uint8_t> buffer) override;
   bool SetSpeed(std::uint32_t) override { return true; }
   const std::string& GetName() const noexcept override { return m_name; }
   // The bound port once open.
   std::uint16_t GetPort() const noexcept { return m_port; }
   // Datagrams of other senders dropped since the start.
   std::uint32_t GetForeignDatagrams() const noexcept { return m_foreign; }

private:
   std::uint16_t m_port;
   std::string m_address;
   std::string m_sourceText;
   std::uint32_t m_source = 0; // network order; 0 until set or first heard
   bool m_sourceKnown = false;
   bool m_sourceSet = false;
   std::uint32_t m_sourceHeardMs = 0; // its last datagram taken (monotonic)
   std::uint32_t m_foreign = 0;
   int m_bindError = 0; // of the last Open that could not bind; 0 once bound
   std::string m_name;
   int m_fd = -1;
   // The rest of a datagram larger than the last read.
   std::array<std::uint8_t, 65536> m_datagram{};
   std::size_t m_pendingBegin = 0;
   std::size_t m_pendingEnd = 0;
};

} // namespace serial

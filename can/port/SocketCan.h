#pragma once

#include "can/port/AbstractCanPort.h"
#include "can/port/PortWaker.h"

#include <linux/can.h>

#include <atomic>
#include <mutex>
#include <string>

namespace can {

// A port on Linux SocketCAN: sets the interface to 500 kbit/s with an
// automatic restart 100 ms after bus-off (libsocketcan), opens a raw CAN socket
// and exchanges frames with 29-bit identifiers.
class SocketCan : public AbstractCanPort
{
public:
   static constexpr const char* DefaultInterface = "can0";
   static constexpr std::uint32_t BitRate = 500000;
   static constexpr std::uint32_t RestartMs = 100;

   // Opens the interface at once; a failure is logged and the port stays,
   // sending nothing and receiving nothing.
   explicit SocketCan(FrameCallback callback, std::string interfaceName = DefaultInterface);
   ~SocketCan() override;

   bool Open();
   bool IsOpen() const noexcept override;

   bool Send(const Message& message) override;
   bool IsSpaceFor(std::uint32_t count) const override;
   std::string GetName() const override;

   // True when the named network interface exists on this machine.
   static bool InterfaceExists(const std::string& name);

   // The conversions between the kernel's frame record and ours.
   static Message ToMessage(const struct can_frame& frame) noexcept;
   static struct can_frame ToFrame(const Message& message) noexcept;

protected:
   void Loop(std::stop_token stop) override;

private:
   void Close() noexcept;

   std::string m_interface;
   std::atomic<int> m_socket{0}; // 0 before opening, negative when creating the socket failed
   std::mutex m_sendMutex;
   detail::PortWaker m_waker;
};

} // namespace can

/*
 * Exchanges frames with a Linux CAN interface through a raw socket. Open configures the interface,
 * binds a socket to it and publishes the descriptor in m_socket, which Send and the receive loop
 * read; a value of zero or below means not open. The constructor makes the first try and Loop
 * repeats it on the receive thread until one succeeds. ToMessage and ToFrame convert between the
 * two record layouts and are used by VirtualCan as well.
 */
#include "can/port/SocketCan.h"

#include "can/port/FrameReceiveLoop.h"
#include "foundation/log/Log.h"

#include <QtGlobal>

#include <libsocketcan.h>

#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/can/raw.h>

namespace can {

SocketCan::SocketCan(FrameCallback callback, std::string interfaceName)
   : AbstractCanPort(std::move(callback)), m_interface(std::move(interfaceName))
{
   if (!Open()) {
      TARVO_WARN(can, "SocketCAN {} not opened: nothing is sent or received; trying again every second.",
                 m_interface.c_str());
   }
}

SocketCan::~SocketCan()
{
   // The receive loop must be gone before the socket it polls.
   StopLoopProcess();
   Close();
}

bool SocketCan::InterfaceExists(const std::string& name)
{
   // The length is tested first, as the kernel holds names in IFNAMSIZ bytes including the
   // terminating zero.
   return !name.empty() && name.size() < IFNAMSIZ && ::if_nametoindex(name.c_str()) != 0;
}

bool SocketCan::Open()
{
   TARVO_LOG(can, "SocketCAN Open");
   if (m_socket > 0) {
      return true;
   }
   const int fd = ::socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
   if (fd < 0) {
      m_socket = -1;
      TARVO_WARN(can, "Can't open SocketCan port");
      return false;
   }
   // The buffer starts zeroed and strncpy leaves its last byte alone, so the name is always
   // terminated.
   char name[IFNAMSIZ]{};
   std::strncpy(name, m_interface.c_str(), IFNAMSIZ - 1);
   const unsigned index = ::if_nametoindex(name);
   if (index == 0) {
      TARVO_DEBUG(can, "SocketCAN if_nametoindex error!");
      ::close(fd);
      m_socket = -1;
      return false;
   }

   // Results ignored: the interface may already run with these settings, or
   // the program may lack the rights; bind below tells whether it is usable.
   (void)can_do_stop(name);
   (void)can_set_bitrate(name, BitRate);
   (void)can_set_restart_ms(name, RestartMs);
   (void)can_do_start(name);
   // Read back for the log only; an interface that cannot report the value is still bound below.
   __u32 restart = 0;
   if (can_get_restart_ms(name, &restart) == 0) {
      TARVO_LOG(can, "SocketCAN restart timing: {}", static_cast<int>(restart));
   }

   sockaddr_can addr{};
   addr.can_family = AF_CAN;
   addr.can_ifindex = static_cast<int>(index);
   if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
      TARVO_DEBUG(can, "SocketCAN bind error");
      ::close(fd);
      m_socket = -1;
      return false;
   }
   // Stored only after bind succeeded, so Send never writes to a socket that is not yet tied to
   // its interface.
   m_socket = fd;
   return m_socket > 0;
}

bool SocketCan::IsOpen() const noexcept
{
   return m_socket > 0;
}

void SocketCan::Close() noexcept
{
   // Shares the lock with Send, so the descriptor cannot be closed between Send's test and its
   // write.
   std::lock_guard lock(m_sendMutex);
   if (m_socket > 0) {
      ::close(m_socket);
   }
   m_socket = 0;
}

Message SocketCan::ToMessage(const struct can_frame& frame) noexcept
{
   Message m;
   m.reserved = 0;
   // The kernel's extended-frame flag, bit 31, moves to bit 15 beside the length: can_id
   // 0x80000123 with len 8 gives 0x8008. The identifier below keeps its flag bits.
   m.lengthFlags = static_cast<std::uint16_t>((frame.len & 0xFu) | (((frame.can_id >> 31) & 1u) << 15));
   m.identifier = frame.can_id;
   std::memcpy(m.data.data(), frame.data, 8);
   return m;
}

struct can_frame SocketCan::ToFrame(const Message& message) noexcept
{
   struct can_frame frame
   {
   };
   // Every frame goes out in the extended format, even for a small identifier: 0x123 becomes
   // 0x80000123.
   frame.can_id = (message.identifier & CAN_EFF_MASK) | CAN_EFF_FLAG;
   const unsigned length = message.GetLength();
   frame.len = static_cast<__u8>(length > 8 ? 8 : length);
   // All eight bytes are copied whatever the length; the receiver goes by len.
   std::memcpy(frame.data, message.data.data(), 8);
   return frame;
}

bool SocketCan::Send(const Message& message)
{
   std::lock_guard lock(m_sendMutex);
   if (m_socket <= 0) {
      CountSendFailed();
      return false;
   }
   const struct can_frame frame = ToFrame(message);
   // A raw CAN socket takes exactly one whole frame per write. Any other result counts as a failed
   // send, and the frame is not tried again here.
   const ssize_t n = ::write(m_socket, &frame, sizeof frame);
   if (n != static_cast<ssize_t>(sizeof frame)) {
      CountSendFailed();
      return false;
   }
   return true;
}

bool SocketCan::IsSpaceFor(std::uint32_t /*count*/) const
{
   return true;
}

std::string SocketCan::GetName() const
{
   return "SocketCAN " + m_interface;
}

void SocketCan::Loop(std::stop_token stop)
{
   // Both "not open" values, 0 and -1, become -1, because the shared loop treats only negative
   // descriptors as closed and would poll descriptor 0.
   const auto socket = [this] {
      const int fd = m_socket;
      return fd > 0 ? fd : -1;
   };
   detail::RunFrameReceiveLoop(
      stop, m_waker, socket, {"SocketCAN ", "SocketCan"},
      [this](const struct can_frame& frame) { OnReceive(ToMessage(frame)); }, [this] { CountReceiveError(); },
      [this] {
         // Quietly until the interface is there (a board whose can0 comes late).
         if (!InterfaceExists(m_interface) || !Open()) {
            return false;
         }
         TARVO_WARN(can, "SocketCAN {} opened.", m_interface.c_str());
         return true;
      });
}

} // namespace can

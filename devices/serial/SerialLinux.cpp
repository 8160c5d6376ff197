#include "devices/serial/SerialLinux.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {

SerialLinux::SerialLinux(std::string name) : m_name(std::move(name)) {}

SerialLinux::~SerialLinux()
{
   Close();
}

unsigned int SerialLinux::ToTermiosSpeed(std::uint32_t bitsPerSecond) noexcept
{
   switch (bitsPerSecond) {
   case 0: // the stored default of a port means 38400, not a search
   case 38400: return B38400;
   case 2400: return B2400;
   case 4800: return B4800;
   case 9600: return B9600;
   case 19200:
   case 28800: return B19200; // no termios rate of its own
   case 57600: return B57600;
   case 115200: return B115200;
   case 230400: return B230400;
   default: return 0;
   }
}

bool SerialLinux::Open()
{
   Close();
   const std::string path = common::RootedPath(m_name);
   m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
   if (m_fd < 0) {
      TARVO_WARN(devices, "Can't open serial port {}", m_name);
      return false;
   }
   ::tcflush(m_fd, TCIOFLUSH);
   SetSpeed(m_speed);
   return true;
}

void SerialLinux::Close()
{
   if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
   }
}

bool SerialLinux::SetSpeed(std::uint32_t bitsPerSecond)
{
   m_speed = bitsPerSecond;
   if (m_fd < 0) {
      return true; // applied by the next Open
   }
   termios tio{};
   if (::tcgetattr(m_fd, &tio) != 0) {
      TARVO_WARN(devices, "Can't read attributes for serial port {}", m_name);
      return false;
   }
   speed_t speed = static_cast<speed_t>(ToTermiosSpeed(bitsPerSecond));
   if (speed == 0) {
      speed = B38400;
   }
   // Raw 8N1, no flow control; reads return at once.
   tio.c_iflag = IGNPAR;
   tio.c_oflag = 0;
   tio.c_lflag = 0;
   tio.c_cc[VTIME] = 0;
   tio.c_cc[VMIN] = 0;
   tio.c_cflag = speed | CS8 | CREAD | CLOCAL;
   ::cfsetispeed(&tio, speed);
   ::cfsetospeed(&tio, speed);
   const bool applied = ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
   // Line feeds end whatever the peer half-received at the old rate; what
   // arrived meanwhile was read at the wrong rate and is dropped.
   [[maybe_unused]] const ssize_t written = ::write(m_fd, "\n\n\n\n", 4);
   ::usleep(1000);
   ::tcflush(m_fd, TCIOFLUSH);
   return applied;
}

int SerialLinux::Write(std::span<const std::uint8_t> bytes)
{
   if (m_fd < 0) {
      return 0;
   }
   return static_cast<int>(::write(m_fd, bytes.data(), bytes.size()));
}

int SerialLinux::Read(std::span<std::uint8_t> buffer)
{
   if (m_fd < 0) {
      return 0;
   }
   return static_cast<int>(::read(m_fd, buffer.data(), buffer.size()));
}

} // namespace serial

#include "devices/serial/SerialLinux.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <cerrno>
#include <cstring>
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
   case 1200: return B1200;
   case 2400: return B2400;
   case 4800: return B4800;
   case 9600: return B9600;
   case 19200: return B19200;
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
   if (!Apply()) {
      TARVO_WARN(devices, "serial::SerialLinux {}: termios set-up failed: {}", m_name, std::strerror(errno));
   }
   return true;
}

void SerialLinux::Close()
{
   if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
   }
}

bool SerialLinux::Apply()
{
   termios tio{};
   if (::tcgetattr(m_fd, &tio) != 0) {
      return false;
   }
   ::cfmakeraw(&tio);
   tio.c_cflag |= CLOCAL | CREAD;
   tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS | PARENB);
   tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
   tio.c_cc[VMIN] = 0;
   tio.c_cc[VTIME] = 0;
   const speed_t speed = static_cast<speed_t>(ToTermiosSpeed(m_speed));
   ::cfsetispeed(&tio, speed);
   ::cfsetospeed(&tio, speed);
   return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

bool SerialLinux::SetSpeed(std::uint32_t bitsPerSecond)
{
   if (ToTermiosSpeed(bitsPerSecond) == 0) {
      TARVO_WARN(devices, "serial::SerialLinux {}: unsupported speed {}", m_name, bitsPerSecond);
      return false;
   }
   m_speed = bitsPerSecond == 0 ? DefaultSpeed : bitsPerSecond;
   return m_fd < 0 || Apply();
}

int SerialLinux::Write(std::span<const std::uint8_t> bytes)
{
   if (m_fd < 0) {
      return -1;
   }
   const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
   if (n < 0) {
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
   }
   return static_cast<int>(n);
}

int SerialLinux::Read(std::span<std::uint8_t> buffer)
{
   if (m_fd < 0) {
      return -1;
   }
   const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
   if (n < 0) {
      return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
   }
   return static_cast<int>(n);
}

} // namespace serial

#pragma once

#include "devices/serial/AbstractBus.h"

#include <cstdint>
#include <string>

namespace serial {

// A serial port through termios: raw 8N1, no flow control, non-blocking.
// The name is the board's device node ("/dev/ttyS4"); it is opened below
// the root of every absolute path (TARVO_ROOT), where a pseudo-terminal may
// stand in for the port.
class SerialLinux : public AbstractBus
{
public:
   static constexpr std::uint32_t DefaultSpeed = 38400;

   explicit SerialLinux(std::string name);
   ~SerialLinux() override;

   // Read/write, non-blocking, no controlling terminal; flushes and applies
   // the speed. "Can't open serial port" on failure.
   bool Open() override;
   void Close() override;
   int GetDescriptor() const noexcept override { return m_fd; }
   int Write(std::span<const std::uint8_t> bytes) override;
   int Read(std::span<std::uint8_t> buffer) override;
   // Stores the rate (also while closed; Open applies it). On an open port:
   // raw 8N1 at the rate (0 and a rate the port cannot run at 38400, 28800
   // at 19200), four line feeds, then both queues dropped. False when the
   // line could not be set.
   bool SetSpeed(std::uint32_t bitsPerSecond) override;
   const std::string& GetName() const noexcept override { return m_name; }
   std::uint32_t GetSpeed() const noexcept { return m_speed; }

   // The termios constant of a rate (0 taken as 38400, 28800 as 19200); 0
   // for a rate the port cannot run.
   static unsigned int ToTermiosSpeed(std::uint32_t bitsPerSecond) noexcept;

private:
   std::string m_name;
   int m_fd = -1;
   std::uint32_t m_speed = DefaultSpeed;
};

} // namespace serial

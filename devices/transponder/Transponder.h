#pragma once

#include "devices/extdev/CommandQueue.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace serial {
class AbstractBus;
}

namespace vazu::transponder {

// A squawk: the four octal places of the code read as a decimal number
// (code 7000 is 7000). 9999: no code known.
inline constexpr std::uint16_t UnknownSquawk = 9999;

struct Squawks
{
   std::uint16_t active = UnknownSquawk;
   std::uint16_t standby = UnknownSquawk;
   friend bool operator==(const Squawks&, const Squawks&) = default;
};

// Every one of the four places 0 to 7.
bool IsValidSquawk(unsigned code) noexcept;

// A set-code sentence: the head ("$FAVSQP,"), the code in four digits with
// leading zeros, '*', the NMEA checksum and CR LF.
std::string MakeCodeSentence(std::string_view head, std::uint16_t squawk);

// A transponder: a driver on a serial port, or the stand-in for the
// transponder of the other display. The codes are what it last reported;
// commands are sent and forgotten.
//
// Threads as for the radios: the receive path (device thread) writes the
// codes under the mutex, the GUI thread reads copies; a serial driver
// queues SetStandby and Swap for its device thread, the port's one writer.
class ITransponder
{
public:
   explicit ITransponder(serial::AbstractBus* bus) noexcept : m_bus(bus) {}
   virtual ~ITransponder() = default;
   ITransponder(const ITransponder&) = delete;
   ITransponder& operator=(const ITransponder&) = delete;

   virtual bool IsAlive() const = 0;
   virtual void SetStandby(std::uint16_t squawk) = 0;
   virtual void Swap() = 0;

   Squawks GetSquawks() const;
   std::size_t GetQueuedCommandCount() const { return m_commands.GetCount(); }

protected:
   void SetSquawks(const Squawks& squawks);
   void Post(extdev::CommandQueue::Command command) { m_commands.Post(std::move(command)); }
   void RunCommands() { m_commands.Run(); }

   serial::AbstractBus* m_bus; // not owned; null for the stand-in

private:
   mutable std::mutex m_mutex;
   Squawks m_squawks;
   extdev::CommandQueue m_commands;
};

} // namespace vazu::transponder

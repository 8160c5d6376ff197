#pragma once

#include "devices/extdev/CommandQueue.h"
#include "devices/radio/Frequency.h"

#include <mutex>

namespace serial {
class AbstractBus;
}

namespace vazu::radio {

// A COM radio: a driver on a serial port, or the stand-in for the radio of
// the other display. The frequencies are what the radio last reported;
// commands (SetStandby, Swap) are sent and forgotten, and the frequencies
// follow only when the radio reports back.
//
// Threads: the driver's receive path (device thread) writes the frequencies
// under the mutex; the GUI thread reads copies. SetStandby and Swap come
// from the GUI thread: a serial driver queues them, and its Process sends
// them on the device thread, the port's one writer.
class Radio
{
public:
   explicit Radio(serial::AbstractBus* bus) noexcept : m_bus(bus) {}
   virtual ~Radio() = default;
   Radio(const Radio&) = delete;
   Radio& operator=(const Radio&) = delete;

   virtual bool IsAlive() const = 0;
   virtual void SetStandby(const Frequency& frequency) = 0;
   virtual void Swap() = 0;

   // Both frequencies, taken together under the mutex.
   Frequencies GetFrequencies() const;
   // Commands queued for the device thread and not yet sent.
   std::size_t GetQueuedCommandCount() const { return m_commands.GetCount(); }

protected:
   void SetFrequencies(const Frequencies& frequencies);
   void SetActive(const Frequency& frequency);
   void SetStandbyFrequency(const Frequency& frequency);
   void Exchange();
   // GUI thread: the command goes out on the next Process.
   void Post(extdev::CommandQueue::Command command) { m_commands.Post(std::move(command)); }
   // Device thread, first thing in Process.
   void RunCommands() { m_commands.Run(); }

   serial::AbstractBus* m_bus; // not owned; null for the stand-in

private:
   mutable std::mutex m_mutex;
   Frequencies m_frequencies;
   extdev::CommandQueue m_commands;
};

} // namespace vazu::radio

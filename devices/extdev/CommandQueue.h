#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace vazu::extdev {

// Commands the GUI thread gives a device on a serial port (set standby,
// swap), carried over to the device thread, which alone writes to the port:
// frames of the two threads never interleave. Post from any thread; Run on
// the device thread. A device that is not processed (its port did not open)
// keeps only the newest commands.
class CommandQueue
{
public:
   static constexpr std::size_t Capacity = 16;

   using Command = std::function<void()>;

   // False when an older command had to go to make room.
   bool Post(Command command);
   // Runs every queued command in order; the lock is not held while one runs.
   std::size_t Run();
   std::size_t GetCount() const;

private:
   mutable std::mutex m_mutex;
   std::deque<Command> m_commands;
};

} // namespace vazu::extdev

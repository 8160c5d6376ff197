/*
 * Swaps the whole queue out under the lock and runs it unlocked, so a command may itself call Post
 * without deadlock; what it posts waits for the next Run.
 */
#include "devices/extdev/CommandQueue.h"

#include <utility>

namespace vazu::extdev {

bool CommandQueue::Post(Command command)
{
   const std::lock_guard lock(m_mutex);
   bool kept = true;
   if (m_commands.size() >= Capacity) {
      m_commands.pop_front();
      // False reports the dropped oldest command; the new one is still queued.
      kept = false;
   }
   m_commands.push_back(std::move(command));
   return kept;
}

std::size_t CommandQueue::Run()
{
   std::deque<Command> due;
   {
      const std::lock_guard lock(m_mutex);
      due.swap(m_commands);
   }
   for (Command& command : due) {
      command();
   }
   return due.size();
}

std::size_t CommandQueue::GetCount() const
{
   const std::lock_guard lock(m_mutex);
   return m_commands.size();
}

} // namespace vazu::extdev

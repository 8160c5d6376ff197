#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

namespace parallel {

// A first-in first-out queue between threads without a size limit: nothing
// pushed is dropped, merged or reordered.
template <class T>
class ThreadSafeQueue
{
public:
   void Push(T&& value)
   {
      {
         std::lock_guard lock(m_mutex);
         m_queue.push_back(std::move(value));
      }
      m_ready.notify_one();
   }

   // The front element, or nothing when the timeout passed or stop was
   // requested first.
   template <class Rep, class Period>
   std::optional<T> WaitFor(std::stop_token stop, const std::chrono::duration<Rep, Period>& timeout)
   {
      std::unique_lock lock(m_mutex);
      const auto deadline = std::chrono::steady_clock::now() + timeout;
      m_ready.wait_until(lock, stop, deadline, [this] { return !m_queue.empty(); });
      if (m_queue.empty()) {
         return std::nullopt;
      }
      std::optional<T> front(std::move(m_queue.front()));
      m_queue.pop_front();
      return front;
   }

   bool IsEmpty() const
   {
      std::lock_guard lock(m_mutex);
      return m_queue.empty();
   }

private:
   mutable std::mutex m_mutex;
   std::condition_variable_any m_ready;
   std::deque<T> m_queue;
};

} // namespace parallel

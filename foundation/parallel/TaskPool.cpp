#include "foundation/parallel/TaskPool.h"

#include "foundation/log/Log.h"

#include <fmt/core.h>

#include <cstdio>

namespace parallel {

TaskPool::~TaskPool()
{
   // Stop and join in the order the workers were started; the others keep
   // taking jobs meanwhile. Jobs left in the queue are then destroyed unrun,
   // which breaks their promises.
   for (std::jthread& worker : m_workers) {
      worker.request_stop();
      if (worker.joinable()) {
         worker.join();
      }
   }
}

void TaskPool::ConstructThreads(unsigned n)
{
   if (n > 2 * std::thread::hardware_concurrency()) {
      TARVO_WARN(foundation, "TaskPool warning: Suspicious number ({}) of task slots in the pool.", n);
   }
   m_workers.reserve(m_workers.size() + n);
   for (unsigned i = 0; i < n; ++i) {
      m_workers.emplace_back([this](std::stop_token stop) { Loop(stop); });
   }
}

void TaskPool::Push(std::function<void()> job)
{
   {
      std::lock_guard lock(m_mutex);
      m_jobs.push_back(std::move(job));
   }
   m_wake.notify_one();
}

void TaskPool::Loop(std::stop_token stop)
{
   while (!stop.stop_requested()) {
      std::function<void()> job;
      {
         std::unique_lock lock(m_mutex);
         m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); });
         if (m_jobs.empty()) {
            return;
         }
         job = std::move(m_jobs.front());
         m_jobs.pop_front();
      }
      job();
   }
}

} // namespace parallel

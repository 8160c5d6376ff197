#include "can/port/AbstractCanPort.h"

#include <utility>

namespace can {

AbstractCanPort::AbstractCanPort(FrameCallback callback) : m_callback(std::move(callback)) {}

AbstractCanPort::~AbstractCanPort()
{
   StopLoopProcess();
}

void AbstractCanPort::StartLoopProcess()
{
   StopLoopProcess();
   m_thread = std::jthread([this](std::stop_token stop) { Loop(std::move(stop)); });
}

void AbstractCanPort::StopLoopProcess()
{
   if (m_thread.joinable()) {
      m_thread.request_stop();
      m_thread.join();
   }
   m_thread = std::jthread();
}

AbstractCanPort::Counters AbstractCanPort::GetCounters() const noexcept
{
   return {m_sendFailed.load(std::memory_order_relaxed), m_receiveErrors.load(std::memory_order_relaxed),
           m_dropped.load(std::memory_order_relaxed)};
}

void AbstractCanPort::OnReceive(const Message& message)
{
   if (m_callback) {
      m_callback(message);
   }
}

} // namespace can

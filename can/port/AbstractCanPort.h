#pragma once

#include "can/Message.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace can {

// The system's contact with a CAN bus: sends one frame, tells whether there is
// room to send, and runs a receive loop on its own thread that hands every
// received frame to the callback given at construction.
//
// Every derived port must call StopLoopProcess() first thing in its own
// destructor: the loop runs the derived Loop() and uses its members, so it has
// to end before they go.
class AbstractCanPort
{
public:
   using FrameCallback = std::function<void(const Message&)>;

   explicit AbstractCanPort(FrameCallback callback);
   virtual ~AbstractCanPort();
   AbstractCanPort(const AbstractCanPort&) = delete;
   AbstractCanPort& operator=(const AbstractCanPort&) = delete;

   // True when the frame was handed to the bus driver.
   virtual bool Send(const Message& message) = 0;
   // Whether that many more frames can be sent now.
   virtual bool IsSpaceFor(std::uint32_t count) const = 0;
   // A short description for logs ("SocketCAN can0", "virtual bus <folder>").
   virtual std::string GetName() const = 0;
   // Whether the port is open; one that failed to open is tried again by its
   // receive thread until it opens.
   virtual bool IsOpen() const noexcept { return true; }

   // Starts the receive thread; a running one is stopped and joined first, so
   // at most one runs.
   void StartLoopProcess();
   // Asks the receive thread to stop and joins it. Idempotent.
   void StopLoopProcess();
   bool IsLoopRunning() const noexcept { return m_thread.joinable(); }

   // What went wrong on this port since it was made; read from any thread.
   struct Counters
   {
      std::uint64_t sendFailed = 0;    // frames Send could not hand to the bus
      std::uint64_t receiveErrors = 0; // failed reads and incomplete frames
      std::uint64_t dropped = 0;       // frames lost on the way (full queues, peers that do not read)
   };
   Counters GetCounters() const noexcept;

protected:
   void CountSendFailed() noexcept { m_sendFailed.fetch_add(1, std::memory_order_relaxed); }
   void CountReceiveError() noexcept { m_receiveErrors.fetch_add(1, std::memory_order_relaxed); }
   void CountDropped() noexcept { m_dropped.fetch_add(1, std::memory_order_relaxed); }

   // Body of the receive thread; returns soon after a stop is requested.
   virtual void Loop(std::stop_token stop) = 0;
   // Hands one received frame on; the base calls the frame callback.
   virtual void OnReceive(const Message& message);

private:
   std::atomic<std::uint64_t> m_sendFailed{0};
   std::atomic<std::uint64_t> m_receiveErrors{0};
   std::atomic<std::uint64_t> m_dropped{0};
   FrameCallback m_callback;
   // Declared last: destroyed (and so joined) before the callback goes.
   std::jthread m_thread;
};

} // namespace can

#pragma once

#include "can/DirectNOD.h"
#include "can/Message.h"
#include "can/handler/ServiceHandler.h"
#include "foundation/time/MonotonicClock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace can {

// Receives every frame from the port, keeps only frames for all nodes or for
// this node, and routes them by message id: services (0-249), status (250-299),
// values (300-1799), firmware programming (2000, 2001, 2004) and everything
// else up to 2047 to the special hook. Value frames go straight into the live
// value store. The application's handler implements the status and special
// hooks; they run after the handler mutex is released, so application code
// never runs under it (they guard their own data).
template <typename Mutex, typename Sender>
class CANHandler
{
public:
   using Services = ServiceHandler<Mutex, Sender>;

   // values: the live value store (not owned); without one, value frames are
   // counted as dropped.
   CANHandler(Sender sender, DirectNOD* values, std::uint8_t hardwareId, std::uint32_t serial,
              common::Wait& waiting, typename Services::SignOfLifeCallback onSignOfLife,
              typename Services::SignOfLifeCallback onOwnSignOfLife)
      : m_sender(sender),
        m_values(values),
        m_serviceHandler(std::move(sender), hardwareId, serial, waiting, std::move(onSignOfLife),
                         std::move(onOwnSignOfLife))
   {
   }
   virtual ~CANHandler() = default;
   CANHandler(const CANHandler&) = delete;
   CANHandler& operator=(const CANHandler&) = delete;

   // Entry of every received frame (receive thread), and of frames this
   // display also hands to itself.
   void Process(const Message& message)
   {
      Hook hook = Hook::None;
      {
         std::lock_guard lock(m_mutex);
         hook = Dispatch(message);
      }
      if (hook == Hook::Status) {
         ProcessStatus(message);
      } else if (hook == Hook::Value) {
         ProcessNOD(message);
      } else if (hook == Hook::Special) {
         ProcessSpecial(message);
      }
   }

   // One pass of the update thread: every service's Update under the mutex.
   void UpdatePass()
   {
      std::lock_guard lock(m_mutex);
      m_serviceHandler.UpdateServices();
   }

   // Status frames (250-299) and special frames; called without the handler
   // mutex, on the thread that called Process.
   virtual void ProcessStatus(const Message& message) = 0;
   virtual void ProcessSpecial(const Message& message) = 0;
   // Every value frame (300-1799) for this node, after the store took it or
   // not: the application records it when asked. Without the handler mutex.
   virtual void ProcessNOD(const Message& /*message*/) {}

   // Value frames stored, and those the full store could not take or that
   // were too short to carry a value.
   std::uint64_t GetValuesStored() const noexcept { return m_valuesStored.load(std::memory_order_relaxed); }
   std::uint64_t GetValuesDropped() const noexcept { return m_valuesDropped.load(std::memory_order_relaxed); }
   // Frames for this node the protocol does not carry (11-bit identifiers, id
   // 0).
   std::uint64_t GetFramesRefused() const noexcept { return m_framesRefused.load(std::memory_order_relaxed); }

   Services& GetServiceHandler() noexcept { return m_serviceHandler; }
   const Services& GetServiceHandler() const noexcept { return m_serviceHandler; }
   Mutex& GetMutex() noexcept { return m_mutex; }
   const Sender& GetSender() const noexcept { return m_sender; }

private:
   enum class Hook
   {
      None,
      Status,
      Value,
      Special
   };

   // Mutex held. Returns the application hook still to run, if any.
   Hook Dispatch(const Message& message)
   {
      if (!message.IsExtended()) {
         m_framesRefused.fetch_add(1, std::memory_order_relaxed);
         return Hook::None; // 29-bit identifiers only
      }
      const std::uint8_t destination = message.GetDestination();
      if (destination != 0 && destination != m_sender.GetNodeId()) {
         return Hook::None;
      }
      const std::uint16_t id = ToU16(message.GetId());
      if (id == 0) {
         m_framesRefused.fetch_add(1, std::memory_order_relaxed);
         return Hook::None;
      }
      if (id <= 249) {
         m_serviceHandler.Process(message);
      } else if (id <= 299) {
         return Hook::Status;
      } else if (id <= 1799) {
         // The unit index counts with its low 5 bits (the value key's).
         StoreValue(message);
         return Hook::Value;
      } else if (id == ToU16(Id::APSRequest) || id == ToU16(Id::APSResponse) || id == ToU16(Id::APSPageCRC)) {
         m_serviceHandler.GetOldServices().HandleAPS(message);
      } else {
         return Hook::Special;
      }
      return Hook::None;
   }

   void StoreValue(const Message& message)
   {
      // Without bytes 4-7 there is no value: storing one would show a number
      // never sent.
      const bool stored = m_values != nullptr && message.GetLength() >= 8
                       && m_values->Store(message.GetValueKey(),
                                          StampedRegister(message.GetRegister(), common::GetTime()));
      (stored ? m_valuesStored : m_valuesDropped).fetch_add(1, std::memory_order_relaxed);
   }

   Sender m_sender;
   DirectNOD* m_values;
   std::atomic<std::uint64_t> m_valuesStored{0};
   std::atomic<std::uint64_t> m_valuesDropped{0};
   std::atomic<std::uint64_t> m_framesRefused{0};
   Mutex m_mutex;
   Services m_serviceHandler;
};

} // namespace can

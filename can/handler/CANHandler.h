#pragma once

#include "can/Message.h"
#include "can/handler/ServiceHandler.h"

#include <cstdint>
#include <mutex>
#include <utility>

namespace can {

// Receives every frame from the port, keeps only frames for all nodes or for
// this node, and routes them by message id: services (0-249), status (250-299),
// values (300-1799), firmware programming (2000, 2001, 2004) and everything
// else up to 2047 to the special hook. The application's handler implements
// the three hooks; they run with the handler mutex held.
template <typename Mutex, typename Sender>
class CANHandler
{
public:
   using Services = ServiceHandler<Mutex, Sender>;

   CANHandler(Sender sender, std::uint8_t hardwareId, std::uint32_t serial,
              typename Services::WaitingCallback waiting,
              typename Services::SignOfLifeCallback onSignOfLife,
              typename Services::SignOfLifeCallback onOwnSignOfLife)
      : m_sender(sender),
        m_serviceHandler(std::move(sender), hardwareId, serial, std::move(waiting), std::move(onSignOfLife),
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
      std::lock_guard lock(m_mutex);
      Dispatch(message);
   }

   // One pass of the update thread: every service's Update under the mutex.
   void UpdatePass()
   {
      std::lock_guard lock(m_mutex);
      m_serviceHandler.UpdateServices();
   }

   virtual void ProcessStatus(const Message& message) = 0;
   virtual void ProcessNOD(const Message& message) = 0;
   virtual void ProcessSpecial(const Message& message) = 0;

   Services& GetServiceHandler() noexcept { return m_serviceHandler; }
   const Services& GetServiceHandler() const noexcept { return m_serviceHandler; }
   Mutex& GetMutex() noexcept { return m_mutex; }
   const Sender& GetSender() const noexcept { return m_sender; }

private:
   void Dispatch(const Message& message)
   {
      if (!message.IsExtended()) {
         return; // 29-bit identifiers only
      }
      const std::uint8_t destination = message.GetDestination();
      if (destination != 0 && destination != m_sender.GetNodeId()) {
         return;
      }
      const std::uint16_t id = ToU16(message.GetId());
      if (id == 0) {
         return;
      }
      if (id <= 249) {
         m_serviceHandler.Process(message);
      } else if (id <= 299) {
         ProcessStatus(message);
      } else if (id <= 1799) {
         ProcessNOD(message);
      } else if (id == ToU16(Id::APSRequest) || id == ToU16(Id::APSResponse) || id == ToU16(Id::APSPageCRC)) {
         m_serviceHandler.GetOldServices().HandleAPS(message);
      } else {
         ProcessSpecial(message);
      }
   }

   Sender m_sender;
   Mutex m_mutex;
   Services m_serviceHandler;
};

} // namespace can

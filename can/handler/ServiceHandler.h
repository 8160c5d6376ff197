#pragma once

#include "can/Message.h"
#include "can/oldservice/OldServices.h"
#include "can/service/AbstractService.h"
#include "can/service/SOLAutoId.h"
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/execute/ExecuteRequest.h"
#include "foundation/parallel/Wait.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>

namespace can {

// The display's side of the service protocol: the registered services, the
// older node services, the automatic node id and the sign of life.
//
// Process runs on the receive thread under the CAN handler's mutex;
// UpdateServices on the update thread under the same mutex. PostSignOfLife
// runs on the GUI thread without it (the node-id assignment has its own).
template <typename Mutex, typename Sender>
class ServiceHandler
{
public:
   using Service = service::AbstractService<Sender>;
   using SignOfLifeCallback = std::function<void(const Message&)>;

   // onSignOfLife: each sign of life of another node, once the own node id is
   // fixed. onOwnSignOfLife: each sign of life this display sends.
   ServiceHandler(Sender sender, std::uint8_t hardwareId, std::uint32_t serial, common::Wait& waiting,
                  SignOfLifeCallback onSignOfLife, SignOfLifeCallback onOwnSignOfLife)
      : m_wait(&waiting),
        m_sender(std::move(sender)),
        m_autoId(hardwareId, serial),
        m_onSignOfLife(std::move(onSignOfLife)),
        m_onOwnSignOfLife(std::move(onOwnSignOfLife)),
        m_oldServices(m_sender.GetUnit())
   {
   }
   ServiceHandler(const ServiceHandler&) = delete;
   ServiceHandler& operator=(const ServiceHandler&) = delete;

   // Registers a service (not owned); false when 10 are registered already.
   bool RegisterService(Service* service) noexcept { return m_services.Add(service); }

   // Dispatch of message ids 0-249.
   void Process(const Message& message)
   {
      const std::uint16_t id = ToU16(message.GetId());
      if (id == ToU16(Id::BootloadError)) {
         m_oldServices.OnAPSBootloadError(message);
         return;
      }
      if (id == ToU16(Id::ServiceRequest) && message.GetServiceCode() == SignOfLifeServiceCode) {
         ProcessSignOfLife(message);
         return;
      }
      if (id == ToU16(Id::ServiceRequest) || id == ToU16(Id::ServiceResponse)) {
         m_oldServices.Process(message);
         return;
      }
      if (id > ToU16(Id::BootloadError)) {
         m_framesUnhandled.fetch_add(1, std::memory_order_relaxed);
         return; // 130-249: nobody's
      }
      for (Service* s : m_services) {
         if (s->Process(message)) {
            return;
         }
      }
      m_framesUnhandled.fetch_add(1, std::memory_order_relaxed);
   }

   // Service frames for this node that no service took, and signs of life
   // the sender could not post; read from any thread.
   std::uint64_t GetFramesUnhandled() const noexcept { return m_framesUnhandled.load(std::memory_order_relaxed); }
   std::uint64_t GetSendFailed() const noexcept { return m_sendFailed.load(std::memory_order_relaxed); }

   // Sends this display's sign of life when the node-id assignment allows it:
   // once fixed always, before that only when its periodic check says so
   // (never during the first 2000 ms). Called once a second.
   void PostSignOfLife()
   {
      if (m_autoId.GetState() != SOLAutoId::State::Fixed && !m_autoId.Update(0, 0)) {
         return;
      }
      SendSignOfLife();
   }

   // A sign of life of another node.
   void ProcessSignOfLife(const Message& message)
   {
      if (message.GetLength() < 8) {
         return; // no serial number in it
      }
      if (m_autoId.Update(message.GetSource(), message.GetWord(1))) {
         // The assignment moved (announce the new candidate at once).
         SendSignOfLife();
      }
      if (m_autoId.GetState() == SOLAutoId::State::Fixed && message.GetSource() != m_autoId.GetNodeId()
          && m_onSignOfLife) {
         m_onSignOfLife(message);
      }
   }

   // One pass of the update thread (caller holds the handler mutex): every
   // registered service in order, then the old services.
   void UpdateServices()
   {
      for (Service* s : m_services) {
         s->Update();
      }
      m_oldServices.CheckTimeouts();
      m_oldServices.Update();
   }

   // Blocking command to a unit, waiting for its reply on the GUI thread (the
   // wait keeps events flowing). Needs the execute requester.
   std::pair<service::Error, service::execute::Reply> Execute(std::uint8_t node, service::execute::Dii dii,
                                                              std::uint32_t timeoutMs, Register argument,
                                                              std::uint32_t parameter)
   {
      return service::execute::Execute(FindExecuteRequest(), node, dii, timeoutMs, argument, parameter, *m_wait);
   }

   // A command without reply.
   service::Error ExecuteNoReply(std::uint8_t node, service::execute::Dii dii, Register argument,
                                 std::uint32_t parameter)
   {
      return service::execute::ExecuteNoReply(FindExecuteRequest(), node, dii, argument, parameter);
   }

   // Queues a broadcast (and with CopySelf::Yes hands it to this display's own
   // receiver at once).
   service::Error Broadcast(service::broadcast::Dii dii, std::span<const std::uint8_t> bytes, CopySelf copy)
   {
      return service::broadcast::Broadcast<Mutex, Sender>(m_services, dii, bytes, copy);
   }

   const service::Services<Sender>& GetServices() const noexcept { return m_services; }
   SOLAutoId& GetAutoId() noexcept { return m_autoId; }
   const SOLAutoId& GetAutoId() const noexcept { return m_autoId; }
   oldservice::OldServices& GetOldServices() noexcept { return m_oldServices; }
   const Sender& GetSender() const noexcept { return m_sender; }
   common::Wait& GetWait() const noexcept { return *m_wait; }

private:
   service::execute::ExecuteRequest<Mutex, Sender>* FindExecuteRequest() const
   {
      return dynamic_cast<service::execute::ExecuteRequest<Mutex, Sender>*>(m_services.Find(Id::ExecuteRequest));
   }

   void SendSignOfLife()
   {
      const std::uint8_t node = m_autoId.GetNodeId();
      const Message m = MakeSignOfLife(node, m_autoId.GetHardwareId(), m_autoId.GetSerial());
      m_sender.SetNodeId(node);
      if (!m_sender.PostMessage(m)) {
         m_sendFailed.fetch_add(1, std::memory_order_relaxed); // not retried: the next second sends again
      }
      if (m_onOwnSignOfLife) {
         m_onOwnSignOfLife(m);
      }
   }

   common::Wait* m_wait;
   Sender m_sender;
   service::Services<Sender> m_services;
   SOLAutoId m_autoId;
   SignOfLifeCallback m_onSignOfLife;
   SignOfLifeCallback m_onOwnSignOfLife;
   oldservice::OldServices m_oldServices;
   std::atomic<std::uint64_t> m_framesUnhandled{0};
   std::atomic<std::uint64_t> m_sendFailed{0};
};

} // namespace can

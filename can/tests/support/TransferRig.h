#pragma once

// Test rigs for the service transfers: a node that records what it sends
// (state-machine tests under a frozen clock), and the display's side with its
// eight services against a simulated unit on a real bus (in-process or
// virtual), each with its own receive and update threads.

#include "can/Message.h"
#include "can/handler/CANHandler.h"
#include "can/oldservice/AbstractUnit.h"
#include "can/port/AbstractCanPort.h"
#include "can/port/LocalBus.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/service/execute/ExecuteResponse.h"
#include "can/service/pull/PullRequest.h"
#include "foundation/parallel/Wait.h"
#include "can/service/push/PushRequest.h"
#include "can/service/push/PushResponse.h"
#include "can/service/sync/Synchronize.h"
#include "can/tests/support/NodeIds.h"
#include "foundation/time/MonotonicClock.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace cantest {

using Sender = can::service::ObsoleteSender;

// A node whose frames are recorded instead of sent; sending can be refused.
class RecordingNode : public can::oldservice::AbstractUnit
{
public:
   explicit RecordingNode(std::uint8_t node = Display) : AbstractUnit(node) {}

   bool PostMessage(const can::Message& m) const override
   {
      std::lock_guard lock(m_mutex);
      if (m_refuse > 0) {
         --m_refuse;
         return false;
      }
      m_sent.push_back(m);
      return true;
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }

   std::vector<can::Message> Sent() const
   {
      std::lock_guard lock(m_mutex);
      return m_sent;
   }
   std::vector<can::Message> Take()
   {
      std::lock_guard lock(m_mutex);
      return std::exchange(m_sent, {});
   }
   // The next n sends fail.
   void Refuse(int n)
   {
      std::lock_guard lock(m_mutex);
      m_refuse = n;
   }

private:
   mutable std::mutex m_mutex;
   mutable std::vector<can::Message> m_sent;
   mutable int m_refuse = 0;
};

// A node that sends through a port attached later.
class PortNode : public can::oldservice::AbstractUnit
{
public:
   explicit PortNode(std::uint8_t node) : AbstractUnit(node) {}
   bool PostMessage(const can::Message& m) const override
   {
      can::AbstractCanPort* port = m_port.load(std::memory_order_acquire);
      return port != nullptr && port->Send(m);
   }
   bool IsSpaceFor(std::uint32_t) const override { return true; }
   void SetPort(can::AbstractCanPort* port) { m_port.store(port, std::memory_order_release); }

private:
   std::atomic<can::AbstractCanPort*> m_port{nullptr};
};

// Runs `pass` every `pauseUs` on its own thread until destroyed, counting
// the passes run.
class PassLoop
{
public:
   PassLoop(std::function<void()> pass, unsigned pauseUs = 50)
      : m_thread([this, pass = std::move(pass), pauseUs](std::stop_token stop) {
           while (!stop.stop_requested()) {
              pass();
              m_passes.fetch_add(1, std::memory_order_release);
              std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
           }
        })
   {
   }

   std::uint64_t GetPasses() const noexcept { return m_passes.load(std::memory_order_acquire); }

private:
   std::atomic<std::uint64_t> m_passes{0};
   std::jthread m_thread; // last: started once the counter exists
};

using PortFactory = std::function<std::unique_ptr<can::AbstractCanPort>(can::AbstractCanPort::FrameCallback)>;

inline PortFactory LocalBusPorts(std::shared_ptr<can::LocalBus> bus)
{
   return [bus](can::AbstractCanPort::FrameCallback callback) {
      return std::make_unique<can::LocalBusPort>(bus, std::move(callback));
   };
}

// The display's side: the CAN handler with the eight services registered in
// the display's order, the received pushes, broadcasts and commands queued.
class DisplayNode
{
public:
   class Handler : public can::CANHandler<std::mutex, Sender>
   {
   public:
      Handler(PortNode* node, common::Wait& waiting)
         : CANHandler(Sender(node), nullptr, 10, 1000, waiting, {}, {})
      {
      }
      void ProcessStatus(const can::Message&) override {}
      void ProcessSpecial(const can::Message&) override {}
   };

   // waiting: what the unit objects' blocking waits run (a WaitClock's naps
   // where the rig's time-outs run on one).
   DisplayNode(const PortFactory& ports, std::uint8_t node = Display, unsigned passPauseUs = 50,
               common::Wait& waiting = common::Wait::None())
      : m_passPauseUs(passPauseUs),
        m_node(node),
        m_handler(&m_node, waiting),
        m_sender(&m_handler.GetServiceHandler().GetSender()),
        pull(m_sender),
        pushRequest(m_sender),
        pushResponse(
           m_sender, [](can::service::push::Dii, std::uint32_t) { return true; },
           [this](std::uint8_t source, can::service::push::Dii dii, std::span<const std::uint8_t> bytes) {
              std::lock_guard lock(m_queueMutex);
              pushes.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), dii, source});
           }),
        executeRequest(m_sender, 16),
        executeResponse(m_sender,
                        [this](bool, std::uint8_t source, can::service::execute::Dii dii, can::Register argument,
                               std::uint32_t) -> std::optional<can::service::execute::Reply> {
                           std::lock_guard lock(m_queueMutex);
                           commands.push_back({source, dii, argument});
                           return std::nullopt;
                        }),
        broadcastSender(m_sender),
        broadcastReceiver(m_sender,
                          [this](const can::service::broadcast::Item& item) {
                             std::lock_guard lock(m_queueMutex);
                             broadcasts.push_back(item);
                          }),
        sync(
           m_sender, [this] { return hash.load(); }, [this] { return SendNavigation(); }, false)
   {
      auto& services = m_handler.GetServiceHandler();
      for (can::service::AbstractService<Sender>* s : std::initializer_list<can::service::AbstractService<Sender>*>{
              &pull, &pushRequest, &pushResponse, &executeRequest, &executeResponse, &broadcastSender,
              &broadcastReceiver, &sync}) {
         services.RegisterService(s);
      }
      m_port = ports([this](const can::Message& m) { m_handler.Process(m); });
      m_node.SetPort(m_port.get());
      m_port->StartLoopProcess();
      m_loop = std::make_unique<PassLoop>([this] { m_handler.UpdatePass(); }, m_passPauseUs);
   }
   ~DisplayNode()
   {
      m_loop.reset();
      m_port->StopLoopProcess();
      m_node.SetPort(nullptr);
   }

   std::uint8_t GetNodeId() const { return m_node.GetNodeId(); }
   Handler& GetHandler() { return m_handler; }
   const PassLoop& GetLoop() const { return *m_loop; }

   struct Command
   {
      std::uint8_t source;
      can::service::execute::Dii dii;
      can::Register argument;
   };

   std::vector<can::service::TransferredItem<can::service::push::DId>> TakePushes()
   {
      std::lock_guard lock(m_queueMutex);
      return std::exchange(pushes, {});
   }
   std::vector<can::service::broadcast::Item> TakeBroadcasts()
   {
      std::lock_guard lock(m_queueMutex);
      return std::exchange(broadcasts, {});
   }

   // The navigation state this display broadcasts when asked.
   std::atomic<std::uint32_t> hash{0};
   std::atomic<int> stateBroadcasts{0};

private:
   bool SendNavigation()
   {
      ++stateBroadcasts;
      const std::uint32_t h = hash.load();
      const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                                     static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
      return can::service::broadcast::Broadcast<std::mutex, Sender>(
                &broadcastSender, nullptr, can::service::broadcast::DId::NavSync, bytes, can::CopySelf::No)
          == can::service::Error::Success;
   }

   unsigned m_passPauseUs;
   PortNode m_node;
   Handler m_handler;
   const Sender* m_sender;
   std::mutex m_queueMutex;

public:
   can::service::pull::PullRequest<Sender> pull;
   can::service::push::PushRequest<Sender> pushRequest;
   can::service::push::PushResponse<Sender> pushResponse;
   can::service::execute::ExecuteRequest<std::mutex, Sender> executeRequest;
   can::service::execute::ExecuteResponse<Sender> executeResponse;
   can::service::broadcast::Sender<std::mutex, Sender> broadcastSender;
   can::service::broadcast::Receiver<Sender> broadcastReceiver;
   can::service::sync::Synchronize<Sender> sync;

   std::vector<can::service::TransferredItem<can::service::push::DId>> pushes;
   std::vector<can::service::broadcast::Item> broadcasts;
   std::vector<Command> commands;

private:
   std::unique_ptr<can::AbstractCanPort> m_port;
   std::unique_ptr<PassLoop> m_loop;
};

// A simulated unit's identity by node, kind and serial.
inline unitsim::UnitIdentity MakeIdentity(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
{
   unitsim::UnitIdentity id;
   id.node = node;
   id.hardwareId = hardwareId;
   id.serial = serial;
   return id;
}

// The commands a simulated unit was given, by data id, in order.
inline std::vector<can::service::execute::DId> CommandIds(const unitsim::UnitResponders& unit)
{
   std::vector<can::service::execute::DId> ids;
   for (const unitsim::ReceivedCommand& c : unit.GetCommands()) {
      ids.push_back(c.dii.GetId());
   }
   return ids;
}

// A simulated unit (the simulator's responders) on its own port and loop.
class UnitSide
{
public:
   UnitSide(const PortFactory& ports, const unitsim::UnitIdentity& identity = {}, unsigned passPauseUs = 50)
      : responders(identity, [this](const can::Message& m) {
           can::AbstractCanPort* port = m_portPtr.load(std::memory_order_acquire);
           return port != nullptr && port->Send(m);
        })
   {
      m_port = ports([this](const can::Message& m) { responders.Process(m); });
      m_portPtr.store(m_port.get(), std::memory_order_release);
      m_port->StartLoopProcess();
      m_loop = std::make_unique<PassLoop>([this] { responders.Update(); }, passPauseUs);
   }
   ~UnitSide()
   {
      m_loop.reset();
      m_port->StopLoopProcess();
      m_portPtr.store(nullptr, std::memory_order_release);
   }

   const PassLoop& GetLoop() const { return *m_loop; }

   unitsim::UnitResponders responders;

private:
   std::atomic<can::AbstractCanPort*> m_portPtr{nullptr};
   std::unique_ptr<can::AbstractCanPort> m_port;
   std::unique_ptr<PassLoop> m_loop;
};

// Records every frame on the bus.
class BusTap
{
public:
   explicit BusTap(const PortFactory& ports)
   {
      m_port = ports([this](const can::Message& m) {
         std::lock_guard lock(m_mutex);
         m_frames.push_back(m);
      });
      m_port->StartLoopProcess();
   }
   ~BusTap() { m_port->StopLoopProcess(); }

   std::vector<can::Message> Frames() const
   {
      std::lock_guard lock(m_mutex);
      return m_frames;
   }
   void Clear()
   {
      std::lock_guard lock(m_mutex);
      m_frames.clear();
   }

private:
   mutable std::mutex m_mutex;
   std::vector<can::Message> m_frames;
   std::unique_ptr<can::AbstractCanPort> m_port;
};

// A wait for blocking calls on real time.
inline void Nap()
{
   std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The transfers' time-outs on a clock that moves only while the requester
// waits, never faster than real time. Made before the rig, so that no side
// starts its timers on the real clock. Once it follows the rig, a millisecond
// passes only after every loop it follows ran a pass and the bus handed on
// every frame since the last one: a busy machine that starves the unit's or
// the display's threads slows a transfer down but cannot make it stall or
// time out, because the clock stands still until they have had their turn.
class WaitClock
{
public:
   void Follow(std::shared_ptr<can::LocalBus> bus, std::vector<const PassLoop*> loops)
   {
      Follow([bus = std::move(bus)] { return bus == nullptr || bus->IsIdle(); }, std::move(loops));
   }
   // busIdle: no frame is under way between the loops' ports.
   void Follow(std::function<bool()> busIdle, std::vector<const PassLoop*> loops)
   {
      m_busIdle = std::move(busIdle);
      m_loops = std::move(loops);
      m_passes.clear();
      for (const PassLoop* loop : m_loops) {
         m_passes.push_back(loop->GetPasses());
      }
   }
   void Nap()
   {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!HadTheirTurn()) {
         return;
      }
      m_clock.Advance(1);
   }
   common::Wait& Waiting() { return m_wait; }
   // Naps until cond holds; false after a minute of real time (a lost
   // answer fails rather than hangs, however busy the machine).
   bool WaitUntil(const std::function<bool()>& cond)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (!cond()) {
         if (std::chrono::steady_clock::now() > end) {
            return false;
         }
         Nap();
      }
      return true;
   }

private:
   bool HadTheirTurn()
   {
      for (std::size_t i = 0; i < m_loops.size(); ++i) {
         if (m_loops[i]->GetPasses() == m_passes[i]) {
            return false;
         }
      }
      if (m_busIdle && !m_busIdle()) {
         return false;
      }
      // Passes counted from here on follow every frame handed on so far.
      for (std::size_t i = 0; i < m_loops.size(); ++i) {
         m_passes[i] = m_loops[i]->GetPasses();
      }
      return true;
   }

   common::FakeMonotonicClock m_clock;
   std::function<bool()> m_busIdle;
   std::vector<const PassLoop*> m_loops;
   std::vector<std::uint64_t> m_passes;
   common::WaitFunction m_wait{[this] { Nap(); }};
};

// Waits until cond holds or `ms` passed; the result of cond.
inline bool WaitUntil(const std::function<bool()>& cond, std::uint32_t ms = 5000)
{
   const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
   while (!cond()) {
      if (std::chrono::steady_clock::now() > end) {
         return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   return true;
}

inline std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed = 1)
{
   std::vector<std::uint8_t> v(n);
   std::uint32_t x = seed * 2654435761u + 1;
   for (auto& b : v) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
   }
   return v;
}

} // namespace cantest

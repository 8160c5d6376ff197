#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/pull/TransferFrame.h"
#include "can/service/sync/SyncStates.h"
#include "foundation/log/Log.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

namespace can::service::sync {

// The hash of the local navigation state, and the broadcast of that state
// (true when it was queued). Both run with the handler mutex held.
using HashCallback = std::function<std::uint32_t()>;
using SendStateCallback = std::function<bool()>;

// Agrees with the other displays on one active display, which announces the
// hash of its navigation state once a second; a passive display whose hash
// differs asks the active one to broadcast its state.
//
//   InitialWait --announcement heard--> Passive
//   InitialWait --6000 ms of silence--> Active
//   Passive --3000 ms without sync frames--> Active
//   Active --another's announcement wins the arbitration--> Passive
//   any --take-over request--> Active (with priority)
//   PassivePermanent never changes
template <typename Sender, Id ServiceId = Id::NavigationSync>
class Synchronize : public AbstractServiceId<Sender, ServiceId>
{
   using Base = AbstractServiceId<Sender, ServiceId>;

public:
   Synchronize(const Sender* sender, HashCallback hash, SendStateCallback sendState, bool permanent)
      : Base(sender),
        m_permanent(permanent),
        m_hash(std::move(hash)),
        m_sendState(std::move(sendState)),
        m_states{&m_initialWait, &m_passive, &m_active, &m_passivePermanent}
   {
      const State first = permanent ? State::PassivePermanent : State::InitialWait;
      m_state.store(first, std::memory_order_release);
      GetStateObject(first).Start();
   }

   // Takes every sync frame; our own are ignored.
   bool Process(const Message& m) override
   {
      if (m.GetId() != ServiceId) {
         return false;
      }
      const std::uint8_t own = this->m_sender->GetNodeId();
      if (m.GetSource() == own) {
         return true;
      }
      const auto [next, action] = GetStateObject(GetState()).UpdateMsg(own, m);
      HandleAction(action, m.GetWord(1));
      HandleState(next);
      return true;
   }

   void Update() override
   {
      if (m_takeOver.exchange(false, std::memory_order_acq_rel) && !m_permanent) {
         m_active.StartByUserAction();
         m_state.store(State::Active, std::memory_order_release); // without Start: announce at once
      }
      const auto [next, action] = GetStateObject(GetState()).UpdateTime(common::GetTime());
      HandleAction(action, 0);
      HandleState(next);
   }

   void Reset() override { this->m_peer = 0; }

   // The pilot changed the navigation: take the active role on the next pass
   // (any thread).
   void RequestTakeOver() noexcept { m_takeOver.store(true, std::memory_order_release); }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }
   bool IsPermanent() const noexcept { return m_permanent; }

private:
   AbstractState& GetStateObject(State s) noexcept { return *m_states[static_cast<std::size_t>(s) & 3u]; }

   void HandleState(State next)
   {
      if (next != GetState()) {
         m_state.store(next, std::memory_order_release);
         GetStateObject(next).Start();
      }
   }

   void HandleAction(Action action, std::uint32_t receivedHash)
   {
      switch (action) {
      case Action::None: break;
      case Action::Compare: Compare(receivedHash); break;
      case Action::Announce: Announce(); break;
      case Action::SendState:
         if (m_sendState) {
            m_sendState();
         }
         break;
      }
   }

   void Compare(std::uint32_t receivedHash)
   {
      const std::uint32_t local = m_hash ? m_hash() : 0;
      if (local == receivedHash) {
         return;
      }
      TARVO_LOG(can, "Sync: receiving hash 0x{:x}, internal 0x{:x}", receivedHash, local);
      Send(RequestBit, 0);
      // The passive role we are in waits before it compares again.
      Passive& passive = GetState() == State::PassivePermanent ? m_passivePermanent : m_passive;
      passive.SetDifferenceTime(common::GetTime());
   }

   void Announce()
   {
      const std::uint32_t flags = m_active.GetPriority() > 0 ? (ActiveBit | PriorityBit) : ActiveBit;
      Send(flags, m_hash ? m_hash() : 0);
      m_active.CountAnnouncement();
   }

   void Send(std::uint32_t word0, std::uint32_t word1)
   {
      this->m_sender->PostMessage(MakeControlFrame(ServiceId, this->m_sender->GetNodeId(), 0, word0, word1));
   }

   std::atomic<State> m_state{State::InitialWait};
   const bool m_permanent;
   std::atomic<bool> m_takeOver{false};
   HashCallback m_hash;
   SendStateCallback m_sendState;
   InitialWait m_initialWait;
   Passive m_passive;
   Active m_active;
   PassivePermanent m_passivePermanent;
   std::array<AbstractState*, 4> m_states;
};

} // namespace can::service::sync

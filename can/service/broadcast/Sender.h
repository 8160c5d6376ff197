#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "can/service/broadcast/TransferredItem.h"
#include "can/service/pull/TransferFrame.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <utility>

namespace can::service::broadcast {

using Dii = DataIdIndex<DId>;
using Item = TransferredItem<DId>;

// Sends queued broadcasts to all nodes on id 36, one after the other: a head
// frame (size, data id, CRC-32 of all bytes), then the bytes, 8 per data frame,
// one frame per update pass. Nothing is acknowledged.
//
//   Idle --item queued--> head sent --> Sending --last data frame--> Idle
//   Idle --head not sent--> Error (item dropped, error 3) --next pass--> Idle
//
// A data frame the bus does not take is tried again on the next pass. The
// queue holds at most QueueCapacity items, so a stalled bus cannot make it
// grow without bound.
template <typename Mutex, typename Sender_>
class Sender : public AbstractServiceId<Sender_, Id::BroadcastSend>
{
   using Base = AbstractServiceId<Sender_, Id::BroadcastSend>;

public:
   enum class State : std::uint8_t
   {
      Idle = 0,
      Sending = 1,
      Error = 2,
   };

   static constexpr std::size_t QueueCapacity = 16;

   explicit Sender(const Sender_* sender) : Base(sender) {}

   // Queues an item (any thread): 9 when it is too large, 10 when the queue
   // is full.
   Error Queue(Item item)
   {
      if (item.data.size() > MaxTransferBytes) {
         return Error::BufferTooSmall;
      }
      std::lock_guard lock(m_queueMutex);
      if (m_queue.size() >= QueueCapacity) {
         return Error::CapacityExceeded;
      }
      m_queue.push_back(std::move(item));
      return Error::Success;
   }

   void Update() override
   {
      switch (GetState()) {
      case State::Idle: StartNext(); break;
      case State::Sending: SendNext(); break;
      case State::Error: m_state.store(State::Idle, std::memory_order_release); break;
      }
   }

   // Broadcasts are not answered; nothing on id 36 is for the sender.
   bool Process(const Message& /*m*/) override { return false; }

   void Reset() override
   {
      this->m_lock.Unlock(this);
      m_item = Item{};
      m_sent = 0;
      m_state.store(State::Idle, std::memory_order_release);
   }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }
   std::size_t GetQueueSize() const
   {
      std::lock_guard lock(m_queueMutex);
      return m_queue.size();
   }

private:
   void StartNext()
   {
      if (!this->m_lock.Lock(this, FlowLockMs)) {
         return; // try again on the next pass
      }
      {
         std::lock_guard lock(m_queueMutex);
         if (m_queue.empty()) {
            this->m_lock.Unlock(this);
            return;
         }
         m_item = std::move(m_queue.front());
         m_queue.pop_front();
      }
      m_sent = 0;
      this->m_startMs = common::GetTime();
      const auto size = static_cast<std::uint32_t>(m_item.data.size());
      const Message head = MakeControlFrame(Id::BroadcastSend, this->m_sender->GetNodeId(), 0,
                                            MakeWord0(size, m_item.dii.GetRaw(), ControlCode::Start),
                                            GetCRC32(m_item.data));
      if (!this->m_sender->PostMessage(head)) {
         this->m_error = Error::SendFailed;
         m_item = Item{}; // dropped: the next item gets its own chance
         this->m_lock.Unlock(this);
         m_state.store(State::Error, std::memory_order_release);
         return;
      }
      m_state.store(State::Sending, std::memory_order_release);
   }

   void SendNext()
   {
      const auto size = static_cast<std::uint32_t>(m_item.data.size());
      const std::uint32_t n = std::min(8u, size - m_sent);
      const std::span<const std::uint8_t> payload(m_item.data.data() + m_sent, n);
      if (!this->m_sender->PostMessage(MakeDataFrame(Id::BroadcastSend, this->m_sender->GetNodeId(), 0, payload))) {
         return; // the same bytes on the next pass
      }
      m_sent += n;
      if (m_sent < size) {
         this->m_lock.Lock(this, FlowLockMs);
         return;
      }
      m_item = Item{};
      this->m_lock.Unlock(this);
      m_state.store(State::Idle, std::memory_order_release);
   }

   std::atomic<State> m_state{State::Idle};
   Item m_item;
   std::uint32_t m_sent = 0;
   mutable Mutex m_queueMutex;
   std::deque<Item> m_queue;
};

} // namespace can::service::broadcast

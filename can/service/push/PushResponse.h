#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/pull/BlockTransfer.h"
#include "can/service/pull/TransferFrame.h"
#include "can/service/push/PushRequest.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

namespace can::service::push {

// Asked when a push starts: whether this node takes `size` bytes of `dii`.
using Checker = std::function<bool(Dii dii, std::uint32_t size)>;
// Called with a complete push whose CRC-32 matched (receive thread, handler
// mutex held); the bytes are only valid during the call.
using ReceivedCallback = std::function<void(std::uint8_t source, Dii dii, std::span<const std::uint8_t> bytes)>;

// Receives a block of bytes that another node pushes: reads id 34, answers on
// id 35.
//
//   Idle --start, accepted--> Receiving (acknowledge 0, then block 0 comes)
//   Receiving: header n, data frames, CRC-16 check; a good block leads to the
//              request of block n + 1, a bad one to the request of block n
//   Receiving --last block--> final check sent, delivered when the CRC-32
//              matches --> Idle
//   Receiving --lock lost, unexpected header, failed send--> Idle (dropped)
//
// Starts while receiving are answered "busy"; data frames count only from the
// node whose push is running. The receive buffer belongs to this service.
template <typename Sender>
class PushResponse : public AbstractServiceId<Sender, Id::PushReply>
{
   using Base = AbstractServiceId<Sender, Id::PushReply>;

public:
   enum class State : std::uint8_t
   {
      Idle = 0,
      Receiving = 1,
   };

   PushResponse(const Sender* sender, Checker checker, ReceivedCallback received,
                std::uint32_t capacity = MaxTransferBytes)
      : Base(sender, nullptr, capacity),
        m_receiver(this->m_capacity),
        m_checker(std::move(checker)),
        m_received(std::move(received))
   {
      this->m_buffer = m_receiver.GetBuffer();
   }

   void Update() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.UpdateTimeout();
      if (GetState() == State::Receiving && !this->m_lock.IsLockedBy(this)) {
         ResetLocked(); // dropped without a message
      }
   }

   // Takes every frame of id 34.
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::PushRequest) {
         return false;
      }
      std::lock_guard lock(m_mutex);
      if (m.GetKind() == FrameKind::Control) {
         ProcessControl(m);
      } else {
         ProcessData(m);
      }
      return true;
   }

   void Reset() override
   {
      std::lock_guard lock(m_mutex);
      ResetLocked();
   }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }
   std::uint32_t GetProgressMs() const noexcept { return m_receiver.GetProgressMs(); }

private:
   void ProcessControl(const Message& m)
   {
      const std::uint32_t word0 = m.GetWord(0);
      const Dii dii = Dii::FromRaw(GetDiiRaw(word0));
      if (HasCode(word0, ControlCode::Start)) {
         HandleStart(m.GetSource(), dii, GetNumber(word0), m.GetWord(1));
         return;
      }
      if (!HasCode(word0, ControlCode::Block) || GetState() != State::Receiving || dii != m_dii
          || m.GetSource() != this->m_peer) {
         return;
      }
      if (!m_receiver.TakeHeader(GetNumber(word0), static_cast<std::uint16_t>(m.GetWord(1)))) {
         ResetLocked(); // the sender is out of step: end the reception
         return;
      }
      this->m_lock.Lock(this, FlowLockMs);
   }

   void HandleStart(std::uint8_t source, Dii dii, std::uint32_t size, std::uint32_t crc32)
   {
      if (GetState() == State::Receiving) {
         // Also from the node we receive from: the running reception goes on
         // (an abandoned one ends with its time-out).
         SendAcknowledge(source, dii, Error::Busy);
         return;
      }
      const std::uint32_t now = common::GetTime();
      m_receiver.Start(size, crc32);
      this->m_startMs = now;
      this->m_peer = source;
      m_dii = dii;
      Error code = Error::Success;
      if (!this->m_lock.Lock(this, FlowLockMs)) {
         code = Error::Busy;
      } else if (size > this->m_capacity) {
         code = Error::BufferTooSmall;
      } else if (!m_checker || !m_checker(dii, size)) {
         code = Error::DataNotAvailable;
      }
      if (!SendAcknowledge(source, dii, code) || code != Error::Success) {
         ResetLocked();
         return;
      }
      m_state.store(State::Receiving, std::memory_order_release);
   }

   bool SendAcknowledge(std::uint8_t node, Dii dii, Error code)
   {
      return this->m_sender->PostMessage(MakeControlFrame(Id::PushReply, this->m_sender->GetNodeId(), node,
                                                          MakeWord0(0, dii.GetRaw(), ControlCode::Answer),
                                                          static_cast<std::uint32_t>(code)));
   }

   void ProcessData(const Message& m)
   {
      if (GetState() != State::Receiving || m.GetSource() != this->m_peer) {
         return;
      }
      const BlockReceiver::Step step = m_receiver.TakeData(m);
      if (step == BlockReceiver::Step::Ignored) {
         return;
      }
      this->m_lock.Lock(this, FlowLockMs);
      if (step == BlockReceiver::Step::Complete) {
         ReportResult();
      } else if (step != BlockReceiver::Step::More) {
         if (m_receiver.RequestBlock(step, *this->m_sender, Id::PushReply, this->m_peer, m_dii.GetRaw())) {
            this->m_lock.Lock(this, WaitLockMs);
         } else {
            ResetLocked();
         }
      }
   }

   void ReportResult()
   {
      const std::uint32_t crc = m_receiver.GetReceivedCRC32();
      // Stored before the sender hears the final check: once its push has
      // succeeded, the data is here.
      if (m_receiver.IsAnnounced(crc) && m_received) {
         m_received(this->m_peer, m_dii, m_receiver.GetBytes());
      }
      this->m_sender->PostMessage(MakeControlFrame(Id::PushReply, this->m_sender->GetNodeId(), this->m_peer,
                                                   MakeWord0(0, m_dii.GetRaw(), ControlCode::FinalCheck), crc));
      ResetLocked();
   }

   void ResetLocked()
   {
      this->m_peer = 0;
      m_dii = Dii::None();
      m_receiver.Start(0, 0);
      this->m_lock.Unlock(this);
      m_state.store(State::Idle, std::memory_order_release);
   }

   BlockReceiver m_receiver;
   Checker m_checker;
   ReceivedCallback m_received;
   std::mutex m_mutex;
   std::atomic<State> m_state{State::Idle};
   Dii m_dii = Dii::None();
};

} // namespace can::service::push

#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/pull/BlockTransfer.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/pull/TransferFrame.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace can::service::pull {

// What a node answers to a pull of `dii` from `node`: the bytes, or the
// reason it refuses (8 not available, 1 busy, ...).
struct Answer
{
   Error error = Error::DataNotAvailable;
   std::vector<std::uint8_t> bytes;
};
using Provider = std::function<Answer(std::uint8_t node, Dii dii)>;

// The other end of a pull: a unit answers pulls (id 32) on id 33.
//
//   Idle --start--> size answer (or a refusal: size 0, the error in word 1)
//        --> SendHeader(0) --> SendData --block sent--> WaitRequest
//   WaitRequest --block request n--> SendHeader(n)
//   WaitRequest --final check--> Idle
//   any --lock lost (800 ms without a request)--> Idle
//
// One frame per update pass, like every transfer. A start from another node
// while one runs is refused as busy; the same node starting again restarts.
template <typename Sender>
class PullResponse : public AbstractServiceId<Sender, Id::PullReply>
{
   using Base = AbstractServiceId<Sender, Id::PullReply>;

public:
   enum class State : std::uint8_t
   {
      Idle = 0,
      SendHeader = 1,
      SendData = 2,
      WaitRequest = 3,
   };

   PullResponse(const Sender* sender, Provider provider) : Base(sender), m_provider(std::move(provider)) {}

   void Update() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.UpdateTimeout();
      if (GetState() != State::Idle && !this->m_lock.IsLockedBy(this)) {
         ResetLocked();
         return;
      }
      if (GetState() == State::SendHeader) {
         SendHeader();
      } else if (GetState() == State::SendData) {
         SendData();
      }
   }

   // Takes every frame of id 32.
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::PullRequest) {
         return false;
      }
      if (m.GetKind() != FrameKind::Control) {
         return true;
      }
      std::lock_guard lock(m_mutex);
      const std::uint32_t word0 = m.GetWord(0);
      const Dii dii = Dii::FromRaw(GetDiiRaw(word0));
      if (HasCode(word0, ControlCode::Start)) {
         HandleStart(m.GetSource(), dii, GetNumber(word0));
         return true;
      }
      if (GetState() == State::Idle || m.GetSource() != this->m_peer || dii != m_dii) {
         return true;
      }
      if (HasCode(word0, ControlCode::Block)) {
         const std::uint32_t block = GetNumber(word0);
         if (block >= GetBlockCount(Size())) {
            ResetLocked(); // the requester is out of step
            return true;
         }
         m_blocks.Select(block);
         m_state.store(State::SendHeader, std::memory_order_release);
         this->m_lock.Lock(this, WaitLockMs);
      } else if (HasCode(word0, ControlCode::FinalCheck)) {
         if (m.GetWord(1) != m_crc32) {
            TARVO_WARN(can, "PullResponse: CRC mismatch at node {}", m.GetSource());
         }
         ResetLocked();
      }
      return true;
   }

   void Reset() override
   {
      std::lock_guard lock(m_mutex);
      ResetLocked();
   }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }

private:
   std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(m_data.size()); }

   void HandleStart(std::uint8_t node, Dii dii, std::uint32_t capacity)
   {
      if (GetState() != State::Idle && node != this->m_peer) {
         Refuse(node, dii, Error::Busy);
         return;
      }
      ResetLocked();
      Answer answer = m_provider ? m_provider(node, dii) : Answer{};
      Error refusal = answer.error;
      if (refusal == Error::Success) {
         if (answer.bytes.empty()) {
            refusal = Error::DataNotAvailable; // size 0 means "refused"
         } else if (answer.bytes.size() > MaxTransferBytes) {
            refusal = Error::CapacityExceeded;
         } else if (answer.bytes.size() > capacity) {
            refusal = Error::BufferTooSmall;
         }
      }
      if (refusal != Error::Success) {
         Refuse(node, dii, refusal);
         return;
      }
      m_data = std::move(answer.bytes);
      m_crc32 = GetCRC32(m_data);
      const Message size = MakeControlFrame(Id::PullReply, this->m_sender->GetNodeId(), node,
                                            MakeWord0(Size(), dii.GetRaw(), ControlCode::Answer), m_crc32);
      if (!this->m_sender->PostMessage(size) || !this->m_lock.Lock(this, WaitLockMs)) {
         ResetLocked();
         return;
      }
      this->m_peer = node;
      this->m_startMs = common::GetTime();
      m_dii = dii;
      m_blocks.Select(0); // block 0 follows unasked
      m_state.store(State::SendHeader, std::memory_order_release);
   }

   void Refuse(std::uint8_t node, Dii dii, Error e)
   {
      this->m_sender->PostMessage(MakeControlFrame(Id::PullReply, this->m_sender->GetNodeId(), node,
                                                   MakeWord0(0, dii.GetRaw(), ControlCode::Answer),
                                                   static_cast<std::uint32_t>(e)));
   }

   void SendHeader()
   {
      const Message header = m_blocks.MakeHeader(m_data, Id::PullReply, this->m_sender->GetNodeId(), this->m_peer,
                                                 m_dii.GetRaw());
      if (this->m_sender->PostMessage(header)) {
         this->m_lock.Lock(this, FlowLockMs);
         m_state.store(State::SendData, std::memory_order_release);
      }
   }

   void SendData()
   {
      if (!this->m_sender->PostMessage(
             m_blocks.MakeData(m_data, Id::PullReply, this->m_sender->GetNodeId(), this->m_peer))) {
         return;
      }
      m_blocks.Advance(m_data);
      if (!m_blocks.IsBlockSent(m_data)) {
         this->m_lock.Lock(this, FlowLockMs);
         return;
      }
      this->m_lock.Lock(this, WaitLockMs);
      m_state.store(State::WaitRequest, std::memory_order_release);
   }

   void ResetLocked()
   {
      this->m_lock.Unlock(this);
      this->m_peer = 0;
      m_dii = Dii::None();
      m_data.clear();
      m_blocks.Select(0);
      m_state.store(State::Idle, std::memory_order_release);
   }

   Provider m_provider;
   std::mutex m_mutex;
   std::atomic<State> m_state{State::Idle};
   Dii m_dii = Dii::None();
   std::vector<std::uint8_t> m_data;
   std::uint32_t m_crc32 = 0;
   OutgoingBlocks m_blocks;
};

} // namespace can::service::pull

#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "can/service/pull/BlockTransfer.h"
#include "can/service/pull/TransferFrame.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace can::service::pull {

using Dii = DataIdIndex<DId>;

// States of a pull, as the requester publishes them.
enum class State : std::uint8_t
{
   Ready = 0,
   WaitSizeCRC = 1, // start sent, waiting for the size and CRC-32
   ReceiveData = 2, // blocks flowing
   Success = 3,
   Error = 4,
};

const char* GetStateText(State state) noexcept;

constexpr bool IsActive(State s) noexcept
{
   return s == State::WaitSizeCRC || s == State::ReceiveData;
}

// Called on the receive thread, with the handler mutex held, when all bytes
// arrived with a matching CRC-32; copy what you keep.
using CompletionCallback = std::function<void(Dii, std::span<const std::uint8_t>)>;

// Fetches a block of bytes from another node: sends on id 32, reads id 33.
//
//   Ready/Success/Error --Start--> WaitSizeCRC --size answer--> ReceiveData
//   ReceiveData: header n, data frames, CRC-16 check; a bad block is asked for
//                again, a good one leads to the request of block n + 1
//   ReceiveData --last block, CRC-32 equal--> Success
//   failures: lock lost (4, timeout), wrong block (5), CRC-32 (6), failed
//   request send (3), refusal (the responder's code), size above the
//   offered capacity (9)
//
// Each transfer holds the service's lock: 800 ms while waiting for the peer,
// 200 ms while a block flows. Update frees an expired lock and ends the pull.
// The receive buffer belongs to this service alone.
template <typename Sender>
class PullRequest : public AbstractServiceId<Sender, Id::PullRequest>
{
   using Base = AbstractServiceId<Sender, Id::PullRequest>;

public:
   explicit PullRequest(const Sender* sender, std::uint32_t capacity = MaxTransferBytes)
      : Base(sender, nullptr, capacity), m_receiver(this->m_capacity)
   {
      this->m_buffer = m_receiver.GetBuffer();
   }

   // Starts a pull of `dii` from `node` (GUI thread).
   Error Start(std::uint8_t node, Dii dii, CompletionCallback callback)
   {
      const std::uint32_t now = common::GetTime();
      std::lock_guard lock(m_mutex);
      this->m_startMs = now;
      if (node == this->m_sender->GetNodeId()) {
         return Error::CalledOnSelf;
      }
      if (IsActive(GetState())) {
         return Error::Busy;
      }
      if (!this->m_lock.Lock(this, WaitLockMs)) {
         return Error::LockFailed;
      }
      m_receiver.Start(0, 0);
      m_callback = std::move(callback);
      this->m_peer = node;
      m_dii = dii;
      this->m_error = Error::Success;
      m_state.store(State::WaitSizeCRC, std::memory_order_release);
      const Message start = MakeControlFrame(Id::PullRequest, this->m_sender->GetNodeId(), node,
                                             MakeWord0(this->m_capacity, dii.GetRaw(), ControlCode::Start), 0);
      if (!this->m_sender->PostMessage(start)) {
         return Error::SendFailed; // the lock runs out and ends the pull
      }
      return Error::Success;
   }

   void Update() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.UpdateTimeout();
      if (IsActive(GetState()) && !this->m_lock.IsLockedBy(this)) {
         Fail(Error::Timeout);
      }
   }

   // Takes every frame of id 33; only those of the pulled node count.
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::PullReply) {
         return false;
      }
      std::lock_guard lock(m_mutex);
      if (m.GetSource() != this->m_peer || !IsActive(GetState())) {
         return true;
      }
      if (!this->m_lock.IsLockedBy(this)) {
         Fail(Error::Timeout);
      } else if (m.GetKind() == FrameKind::Control) {
         ProcessControl(m);
      } else if (GetState() == State::ReceiveData) {
         ProcessData(m);
      }
      return true;
   }

   // Ends a pull still under way as timed out (the blocking pull's stall
   // limit); one that already ended keeps its end.
   void Abandon()
   {
      std::lock_guard lock(m_mutex);
      if (IsActive(GetState())) {
         Fail(Error::Timeout);
      }
   }

   // Abandons a running pull.
   void Reset() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.Unlock(this);
      m_receiver.Stop();
      this->m_peer = 0;
      m_state.store(State::Ready, std::memory_order_release);
   }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }
   // The last time the transfer advanced (ms of the monotonic clock).
   std::uint32_t GetProgressMs() const noexcept { return m_receiver.GetProgressMs(); }
   Dii GetDataIdIndex() const noexcept { return m_dii; }

private:
   void ProcessControl(const Message& m)
   {
      const std::uint32_t word0 = m.GetWord(0);
      if (GetDiiRaw(word0) != m_dii.GetRaw()) {
         return;
      }
      const State state = GetState();
      if (state == State::WaitSizeCRC && HasCode(word0, ControlCode::Answer)) {
         const std::uint32_t size = GetNumber(word0);
         if (size == 0) {
            // The refusal's code is the low byte of word 1 as it came: a 0
            // there is no final answer, so the blocking pull tries again.
            Fail(ToError(m.GetWord(1)));
            return;
         }
         if (size > this->m_capacity) {
            Fail(Error::BufferTooSmall); // never written past the buffer
            return;
         }
         m_receiver.Start(size, m.GetWord(1));
         this->m_lock.Lock(this, FlowLockMs);
         m_state.store(State::ReceiveData, std::memory_order_release);
      } else if (state == State::ReceiveData && HasCode(word0, ControlCode::Block)) {
         if (!m_receiver.TakeHeader(GetNumber(word0), static_cast<std::uint16_t>(m.GetWord(1)))) {
            Fail(Error::UnexpectedBlock);
            return;
         }
         this->m_lock.Lock(this, FlowLockMs);
      }
   }

   void ProcessData(const Message& m)
   {
      const BlockReceiver::Step step = m_receiver.TakeData(m);
      if (step == BlockReceiver::Step::Ignored) {
         return;
      }
      this->m_lock.Lock(this, FlowLockMs);
      if (step == BlockReceiver::Step::Complete) {
         HandleResult();
      } else if (step != BlockReceiver::Step::More) {
         if (m_receiver.RequestBlock(step, *this->m_sender, Id::PullRequest, this->m_peer, m_dii.GetRaw())) {
            this->m_lock.Lock(this, WaitLockMs);
         } else {
            Fail(Error::SendFailed);
         }
      }
   }

   void HandleResult()
   {
      const std::span<const std::uint8_t> data = m_receiver.GetBytes();
      const std::uint32_t crc = m_receiver.GetReceivedCRC32();
      this->m_sender->PostMessage(MakeControlFrame(Id::PullRequest, this->m_sender->GetNodeId(), this->m_peer,
                                                   MakeWord0(0, m_dii.GetRaw(), ControlCode::FinalCheck), crc));
      if (!m_receiver.IsAnnounced(crc)) {
         Fail(Error::CrcMismatch);
         return;
      }
      if (m_callback) {
         m_callback(m_dii, data);
      }
      this->m_lock.Unlock(this);
      m_state.store(State::Success, std::memory_order_release);
   }

   void Fail(Error e)
   {
      this->m_error = e;
      this->m_lock.Unlock(this);
      m_receiver.Stop();
      m_state.store(State::Error, std::memory_order_release);
   }

   BlockReceiver m_receiver;
   std::mutex m_mutex; // below the handler mutex; Start comes from the GUI thread
   std::atomic<State> m_state{State::Ready};
   Dii m_dii = Dii::None();
   CompletionCallback m_callback;
};

// Blocking pull for the GUI thread: waits for a busy requester, retries
// transient failures up to 4 tries and returns the bytes received.
template <typename Sender>
std::pair<ErrorWithState, std::vector<std::uint8_t>> Pull(PullRequest<Sender>* request, std::uint8_t node, Dii dii,
                                                          common::Wait& waiting)
{
   constexpr int Tries = 4;
   constexpr int StallPolls = 30;

   auto result = [&](Error e) {
      return std::pair<ErrorWithState, std::vector<std::uint8_t>>{
         ErrorWithState{e, static_cast<std::uint8_t>(request ? request->GetState() : State::Error)}, {}};
   };
   if (const Error idle = WaitWhileActive(request, waiting); idle != Error::Success) {
      return result(idle);
   }
   for (int attempt = 0; attempt < Tries; ++attempt) {
      // Each try has its own bytes: a late completion of an abandoned try
      // must neither mix in nor outlive this call.
      auto bytes = std::make_shared<std::vector<std::uint8_t>>();
      const Error started = request->Start(node, dii, [bytes](Dii, std::span<const std::uint8_t> data) {
         bytes->insert(bytes->end(), data.begin(), data.end());
      });
      if (IsFinal(started)) {
         return result(started);
      }
      if (started != Error::Success) {
         WaitMs(100, waiting);
         continue;
      }
      // Whatever ends this try (the wait may throw), it is over
      // when the call leaves it: the requester is free for the next pull.
      struct AbandonOnExit
      {
         PullRequest<Sender>* request;
         ~AbandonOnExit() { request->Abandon(); }
      } abandon{request};
      std::uint32_t lastProgress = request->GetProgressMs();
      int stalled = 0;
      while (IsActive(request->GetState()) && stalled < StallPolls) {
         WaitMs(5, waiting);
         const std::uint32_t progress = request->GetProgressMs();
         stalled = progress == lastProgress ? stalled + 1 : 0;
         lastProgress = progress;
      }
      // A stalled try is ended here: left running, it would hold the
      // requester, so the next tries would be refused as busy, and its late
      // completion would be thrown away and the whole pull begun again.
      request->Abandon();
      if (request->GetState() == State::Success) {
         auto done = result(Error::Success);
         done.second = std::move(*bytes);
         return done;
      }
      // The error is written before the Error state is published.
      if (request->GetState() == State::Error && IsFinal(request->GetError())) {
         return result(request->GetError());
      }
   }
   return result(Error::TooManyRetries);
}

} // namespace can::service::pull

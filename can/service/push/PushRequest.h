#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "can/service/pull/BlockTransfer.h"
#include "can/service/pull/TransferFrame.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <span>

namespace can::service::push {

using Dii = DataIdIndex<DId>;

// States of a push, as the requester publishes them.
enum class State : std::uint8_t
{
   Ready = 0,
   WaitAcknowledge = 1, // start sent, waiting for the responder's answer
   SendData = 2,        // sending a block or waiting for the next request
   Success = 3,
   Error = 4,
};

const char* GetStateText(State state) noexcept;

constexpr bool IsActive(State s) noexcept
{
   return s == State::WaitAcknowledge || s == State::SendData;
}

// Sends a block of bytes to another node: sends on id 34, reads id 35.
//
//   Ready/Success/Error --Start--> WaitAcknowledge --ack 0--> SendData (block 0)
//   SendData: header n, then one data frame per update pass; the responder
//             asks for the next block (or the same one again after a bad CRC-16)
//   SendData --responder's final check equal--> Success
//   failures: refusal (the responder's code), lock lost (4), request for a
//   block past the end (5), final check different (6), failed send of the
//   start or a header (3)
//
// The bytes are copied into this service's own buffer at Start, so nothing
// else (an incoming push in particular) can change them while they go out.
template <typename Sender>
class PushRequest : public AbstractServiceId<Sender, Id::PushRequest>
{
   using Base = AbstractServiceId<Sender, Id::PushRequest>;

public:
   explicit PushRequest(const Sender* sender, std::uint32_t capacity = MaxTransferBytes)
      : Base(sender, nullptr, capacity),
        m_storage(std::make_unique<std::uint8_t[]>(std::max<std::uint32_t>(this->m_capacity, 1)))
   {
      this->m_buffer = m_storage.get();
   }

   // Starts a push of `bytes` as `dii` to `node` (GUI thread).
   Error Start(std::uint8_t node, Dii dii, std::span<const std::uint8_t> bytes)
   {
      const std::uint32_t now = common::GetTime();
      std::lock_guard lock(m_mutex);
      this->m_startMs = now;
      if (IsActive(GetState())) {
         return Error::Busy;
      }
      if (node == this->m_sender->GetNodeId()) {
         return Error::CalledOnSelf;
      }
      if (bytes.size() > MaxTransferBytes) {
         return Error::CapacityExceeded;
      }
      if (bytes.size() > this->m_capacity) {
         return Error::BufferTooSmall;
      }
      if (!this->m_lock.Lock(this, WaitLockMs)) {
         return Error::LockFailed;
      }
      std::copy(bytes.begin(), bytes.end(), this->m_buffer);
      m_size = static_cast<std::uint32_t>(bytes.size());
      m_crc32 = GetCRC32(bytes);
      m_blocks.Select(0);
      m_progressMs.store(now, std::memory_order_release);
      this->m_peer = node;
      m_dii = dii;
      this->m_error = Error::Success;
      const Message start = MakeControlFrame(Id::PushRequest, this->m_sender->GetNodeId(), node,
                                             MakeWord0(m_size, dii.GetRaw(), ControlCode::Start), m_crc32);
      if (!this->m_sender->PostMessage(start)) {
         Fail(Error::SendFailed);
         return Error::SendFailed;
      }
      m_state.store(State::WaitAcknowledge, std::memory_order_release);
      return Error::Success;
   }

   void Update() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.UpdateTimeout();
      if (IsActive(GetState()) && !this->m_lock.IsLockedBy(this)) {
         Fail(Error::Timeout);
         return;
      }
      if (GetState() == State::SendData) {
         SendData();
      }
   }

   // Takes every frame of id 35; only those of the pushed-to node count.
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::PushReply) {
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
      }
      return true;
   }

   // Abandons a running push.
   void Reset() override
   {
      std::lock_guard lock(m_mutex);
      this->m_lock.Unlock(this);
      this->m_peer = 0;
      m_state.store(State::Ready, std::memory_order_release);
   }

   State GetState() const noexcept { return m_state.load(std::memory_order_acquire); }
   std::uint32_t GetProgressMs() const noexcept { return m_progressMs.load(std::memory_order_acquire); }
   Dii GetDataIdIndex() const noexcept { return m_dii; }

private:
   void ProcessControl(const Message& m)
   {
      const std::uint32_t word0 = m.GetWord(0);
      if (GetDiiRaw(word0) != m_dii.GetRaw()) {
         return;
      }
      const State state = GetState();
      if (state == State::WaitAcknowledge && HasCode(word0, ControlCode::Answer)) {
         HandleAcknowledge(ToError(m.GetWord(1)));
      } else if (state == State::SendData && HasCode(word0, ControlCode::Block)) {
         HandleBlockRequest(GetNumber(word0));
      } else if (state == State::SendData && HasCode(word0, ControlCode::FinalCheck)) {
         this->m_lock.Unlock(this);
         if (m.GetWord(1) == m_crc32) {
            TARVO_LOG(can, "Success");
            m_state.store(State::Success, std::memory_order_release);
         } else {
            TARVO_WARN(can, "CRCMismatch");
            Fail(Error::CrcMismatch);
         }
      }
   }

   void HandleAcknowledge(Error code)
   {
      if (code == Error::Success) {
         m_state.store(State::SendData, std::memory_order_release);
         HandleBlockRequest(0);
         return;
      }
      TARVO_LOG(can, "PushRequest::HandleAckwnoledge Err({})", GetText(code));
      Fail(code);
   }

   void HandleBlockRequest(std::uint32_t block)
   {
      if (!this->m_lock.Lock(this, FlowLockMs)) {
         Fail(Error::Timeout);
         return;
      }
      if (block >= GetBlockCount(m_size)) {
         Fail(Error::UnexpectedBlock);
         return;
      }
      m_blocks.Select(block);
      const Message header = m_blocks.MakeHeader(GetBytes(), Id::PushRequest, this->m_sender->GetNodeId(), this->m_peer,
                                                 m_dii.GetRaw());
      if (!this->m_sender->PostMessage(header)) {
         Fail(Error::SendFailed);
         return;
      }
      m_state.store(State::SendData, std::memory_order_release);
   }

   // One data frame per update pass.
   void SendData()
   {
      const std::span<const std::uint8_t> bytes = GetBytes();
      if (m_blocks.IsBlockSent(bytes)) {
         return; // wait for the responder's next request
      }
      if (!this->m_lock.Lock(this, FlowLockMs)) {
         Fail(Error::Timeout);
         return;
      }
      if (!this->m_sender->PostMessage(
             m_blocks.MakeData(bytes, Id::PushRequest, this->m_sender->GetNodeId(), this->m_peer))) {
         return; // the same bytes on the next pass
      }
      m_blocks.Advance(bytes);
      m_progressMs.store(common::GetTime(), std::memory_order_release);
      if (m_blocks.IsBlockSent(bytes)) {
         this->m_lock.Lock(this, WaitLockMs);
      }
   }

   std::span<const std::uint8_t> GetBytes() const noexcept { return {this->m_buffer, m_size}; }

   void Fail(Error e)
   {
      this->m_error = e;
      this->m_lock.Unlock(this);
      m_state.store(State::Error, std::memory_order_release);
   }

   std::unique_ptr<std::uint8_t[]> m_storage;
   std::mutex m_mutex; // below the handler mutex; Start comes from the GUI thread
   std::atomic<State> m_state{State::Ready};
   Dii m_dii = Dii::None();
   OutgoingBlocks m_blocks;
   std::uint32_t m_size = 0;
   std::uint32_t m_crc32 = 0;
   std::atomic<std::uint32_t> m_progressMs{0};
};

// Blocking push for the GUI thread: waits for a busy requester, retries
// transient failures up to 3 tries.
template <typename Sender>
ErrorWithState Push(PushRequest<Sender>* request, std::uint8_t node, Dii dii, std::span<const std::uint8_t> bytes,
                    common::Wait& waiting)
{
   constexpr int Tries = 3;
   constexpr std::uint32_t AcknowledgeMs = 1600;
   constexpr std::uint32_t StallMs = 800;

   TARVO_LOG(can, "BlockingPush to {} [{},{}], {} bytes", node, dii.GetIdNumber(), dii.GetIndex(),
             static_cast<unsigned>(bytes.size()));
   auto result = [&](Error e) {
      return ErrorWithState{e, static_cast<std::uint8_t>(request ? request->GetState() : State::Error)};
   };
   if (const Error idle = WaitWhileActive(request, waiting); idle != Error::Success) {
      return result(idle);
   }
   // A push left running by a throwing wait is reset: the next
   // push finds the requester free.
   struct ResetOnThrow
   {
      PushRequest<Sender>* request;
      int exceptions = std::uncaught_exceptions();
      ~ResetOnThrow()
      {
         if (std::uncaught_exceptions() > exceptions && IsActive(request->GetState())) {
            request->Reset();
         }
      }
   } reset{request};
   const std::uint32_t first = common::GetTime();
   auto elapsed = [first] { return static_cast<int>(common::MsSince(first, common::GetTime())); };
   for (int attempt = 1; attempt <= Tries; ++attempt) {
      const Error started = request->Start(node, dii, bytes);
      if (IsFinal(started)) {
         return result(started);
      }
      if (started != Error::Success) {
         WaitMs(100, waiting);
         continue;
      }
      const std::uint32_t startMs = common::GetTime();
      while (request->GetState() == State::WaitAcknowledge) {
         if (common::MsSince(startMs, common::GetTime()) > AcknowledgeMs) {
            return result(Error::Timeout);
         }
         WaitMs(5, waiting);
      }
      if (request->GetState() == State::Error && request->GetError() != Error::Success) {
         const Error e = request->GetError();
         TARVO_WARN(can, "Error ({}): {}, elapsed {} ms", static_cast<int>(e), GetText(e), elapsed());
         if (IsFinal(e)) {
            return result(e);
         }
         continue;
      }
      while (IsActive(request->GetState())) {
         if (common::MsSince(request->GetProgressMs(), common::GetTime()) > StallMs) {
            return result(Error::Timeout);
         }
         WaitMs(5, waiting);
      }
      if (request->GetState() == State::Success) {
         TARVO_LOG(can, "Push took {} ms.", elapsed());
         return result(Error::Success);
      }
      const Error e = request->GetError();
      TARVO_WARN(can, "Retry {}, State ({}), Error({}): {}, elapsed {} ms.", attempt,
                 static_cast<int>(request->GetState()), static_cast<int>(e), GetText(e), elapsed());
      if (IsFinal(e)) {
         return result(e);
      }
      // An end without an error (the request was abandoned) is no success.
      WaitMs(100, waiting);
   }
   return result(Error::TooManyRetries);
}

} // namespace can::service::push

#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "can/service/pull/TransferFrame.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace can::service::execute {

using Dii = DataIdIndex<DId>;

// The answer to a command: a 4-byte value and an 18-bit parameter.
struct Reply
{
   Register value;
   std::uint32_t parameter = 0;

   friend bool operator==(const Reply&, const Reply&) = default;
};

using ReplyCallback = std::function<void(const Reply&)>;

// Flags of a command (bits 29-31 of word 0).
constexpr std::uint32_t ReplyWantedFlag = 1;
// Bits 29 and 30 of a reply.
constexpr std::uint32_t ReplyFlags = 3;

// One command waiting for its reply.
struct Item
{
   Dii dii;
   std::uint8_t node = 0;
   bool replied = false;
   std::uint32_t deadline = 0;
   Reply reply;
   ReplyCallback callback;   // empty for the blocking call, which polls
   std::uint32_t ticket = 0; // tells this item from a later one of the same node and id
};

// Sends commands to other nodes on id 38 and matches their replies on id 39.
//
// Each command that wants a reply holds one item of a fixed-size list from
// Start until a reply matches it (by source node and data id) or its deadline
// passes. States of an item:
//   pending --reply with callback--> done (callback called, item removed)
//   pending --reply without callback--> replied (the blocking call takes it)
//   pending --deadline--> removed, callback not called
//   replied --the blocking call takes it or gives up--> removed
//   any --its command could not be sent--> removed at once
// A reply that came in time stays for its blocking call: the GUI thread may
// be busy (drawing, while it waits) past the deadline before it looks. The
// blocking call removes its item on every way out, so an answered item never
// outlives its caller; a command that never went out can have no reply of its
// own, and an item left for it would catch a late reply to an earlier one and
// answer every later command of its kind with "busy".
template <typename Mutex, typename Sender>
class ExecuteRequest : public AbstractServiceId<Sender, Id::ExecuteRequest>
{
   using Base = AbstractServiceId<Sender, Id::ExecuteRequest>;

public:
   ExecuteRequest(const Sender* sender, std::size_t capacity) : Base(sender), m_capacity(capacity)
   {
      m_items.reserve(capacity);
   }

   // Sends a command; with a time-out it waits (in an item) for the reply.
   Error Start(std::uint8_t node, Dii dii, std::uint32_t timeoutMs, Register argument, std::uint32_t parameter,
               ReplyCallback callback)
   {
      if (node == this->m_sender->GetNodeId()) {
         return Error::CalledOnSelf;
      }
      std::uint32_t flags = 0;
      std::optional<std::uint32_t> ticket;
      if (timeoutMs > 0) {
         std::lock_guard lock(m_mutex);
         if (m_items.size() >= m_capacity) {
            return Error::CapacityExceeded;
         }
         if (FindLocked(node, dii) != m_items.end()) {
            return Error::Busy;
         }
         ticket = ++m_lastTicket;
         m_items.push_back(
            Item{dii, node, false, common::GetTime() + timeoutMs, Reply{}, std::move(callback), *ticket});
         flags = ReplyWantedFlag;
      } else if (callback) {
         return Error::ArgumentConflict; // a reply nobody waits for
      }
      const Message command = MakeControlFrame(Id::ExecuteRequest, this->m_sender->GetNodeId(), node,
                                               MakeWord0(parameter, dii.GetRaw(), flags), argument.u32);
      if (!this->m_sender->PostMessage(command)) {
         if (ticket) {
            // Any reply it caught meanwhile was to an earlier command.
            std::lock_guard lock(m_mutex);
            std::erase_if(m_items, [&](const Item& item) { return item.ticket == *ticket; });
         }
         return Error::SendFailed;
      }
      return Error::Success;
   }

   // Drops expired items still waiting for their reply (their callbacks
   // are not called).
   void Update() override
   {
      const std::uint32_t now = common::GetTime();
      std::lock_guard lock(m_mutex);
      std::erase_if(m_items, [now](const Item& item) {
         return !item.replied && static_cast<std::int32_t>(item.deadline - now) <= 0;
      });
   }

   // Takes a reply (id 39) only when a pending item matches it; others go on
   // to the services registered after this one.
   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::ExecuteReply) {
         return false;
      }
      const Dii dii = Dii::FromRaw(GetDiiRaw(m.GetWord(0)));
      const Reply reply{m.GetRegister(), GetNumber(m.GetWord(0))};
      ReplyCallback callback;
      {
         std::lock_guard lock(m_mutex);
         auto it = FindLocked(m.GetSource(), dii);
         if (it == m_items.end()) {
            return false;
         }
         if (!it->callback) {
            it->reply = reply;
            it->replied = true;
            return true;
         }
         callback = std::move(it->callback);
         m_items.erase(it);
      }
      callback(reply); // outside the lock: it may start the next command
      return true;
   }

   void Reset() override
   {
      std::lock_guard lock(m_mutex);
      m_items.clear();
      this->m_peer = 0;
   }

   // The reply of a pending command without callback, once it arrived; the
   // item is removed then. Empty while it waits or when there is none.
   std::optional<Reply> TakeReply(std::uint8_t node, Dii dii)
   {
      std::lock_guard lock(m_mutex);
      auto it = FindLocked(node, dii);
      if (it == m_items.end() || !it->replied) {
         return std::nullopt;
      }
      const Reply reply = it->reply;
      m_items.erase(it);
      return reply;
   }

   // The blocking call gives up its command: the reply when it came after
   // all, else nothing; the item is removed either way.
   std::optional<Reply> GiveUp(std::uint8_t node, Dii dii)
   {
      std::lock_guard lock(m_mutex);
      auto it = FindLocked(node, dii);
      if (it == m_items.end() || it->callback) {
         return std::nullopt; // expired, and maybe another's command since
      }
      std::optional<Reply> reply;
      if (it->replied) {
         reply = it->reply;
      }
      m_items.erase(it);
      return reply;
   }

   std::size_t GetPendingCount() const
   {
      std::lock_guard lock(m_mutex);
      return m_items.size();
   }
   std::size_t GetCapacity() const noexcept { return m_capacity; }

private:
   typename std::vector<Item>::iterator FindLocked(std::uint8_t node, Dii dii)
   {
      return std::find_if(m_items.begin(), m_items.end(),
                          [&](const Item& item) { return item.node == node && item.dii == dii; });
   }

   const std::size_t m_capacity;
   mutable Mutex m_mutex;
   std::vector<Item> m_items; // never grows past m_capacity
   std::uint32_t m_lastTicket = 0;
};

// Blocking execute for the GUI thread: retries a start that fails for a
// transient reason (up to 11 tries, 100 ms apart), then waits for the reply
// until the time-out.
template <typename Mutex, typename Sender>
std::pair<Error, Reply> Execute(ExecuteRequest<Mutex, Sender>* request, std::uint8_t node, Dii dii,
                                std::uint32_t timeoutMs, Register argument, std::uint32_t parameter,
                                common::Wait& waiting)
{
   constexpr int Tries = 11;
   if (request == nullptr) {
      return {Error::ServiceNotAvailable, Reply{}};
   }
   if (node == 0) {
      return {Error::ArgumentConflict, Reply{}}; // a command to all nodes cannot be waited for
   }
   for (int attempt = 1;; ++attempt) {
      const Error e = request->Start(node, dii, timeoutMs, argument, parameter, ReplyCallback{});
      if (e == Error::Success) {
         break;
      }
      TARVO_WARN(can, "Execute can't start: {}", GetText(e));
      if (IsFinal(e) || attempt >= Tries) {
         return {e, Reply{}};
      }
      WaitMs(100, waiting);
   }
   // Whatever ends the wait (the wait may throw), the item goes.
   struct GiveUpOnExit
   {
      ExecuteRequest<Mutex, Sender>* request;
      std::uint8_t node;
      Dii dii;
      bool armed = true;
      ~GiveUpOnExit()
      {
         if (armed) {
            request->GiveUp(node, dii);
         }
      }
   } guard{request, node, dii};
   const std::uint32_t start = common::GetTime();
   for (;;) {
      if (auto reply = request->TakeReply(node, dii)) {
         guard.armed = false;
         return {Error::Success, *reply};
      }
      if (common::MsSince(start, common::GetTime()) >= timeoutMs) {
         guard.armed = false;
         if (auto reply = request->GiveUp(node, dii)) {
            return {Error::Success, *reply};
         }
         return {Error::Timeout, Reply{}};
      }
      WaitMs(3, waiting);
   }
}

// A command without reply.
template <typename Mutex, typename Sender>
Error ExecuteNoReply(ExecuteRequest<Mutex, Sender>* request, std::uint8_t node, Dii dii, Register argument,
                     std::uint32_t parameter)
{
   if (request == nullptr) {
      return Error::ServiceNotAvailable;
   }
   return request->Start(node, dii, 0, argument, parameter, ReplyCallback{});
}

} // namespace can::service::execute

#pragma once

#include "can/Message.h"
#include "can/service/AbstractService.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/broadcast/TransferredItem.h"
#include "can/service/pull/TransferFrame.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace can::service::broadcast {

// One broadcast being reassembled.
struct ItemReceived
{
   std::vector<std::uint8_t> data; // the announced size, zero-filled
   Dii dii = Dii::None();
   std::uint8_t source = 0;
   std::uint32_t received = 0;
   std::uint32_t crc32 = 0;
   std::uint32_t lastMs = 0; // when the head or the last data frame came
};

// Called with each complete broadcast whose CRC-32 matched (receive thread,
// handler mutex held), and with this node's own broadcasts sent with
// CopySelf::Yes (caller's thread).
using CompletionCallback = std::function<void(const Item&)>;

// Reassembles the broadcasts of all other nodes (id 36), one at a time per
// source node:
//   head --> collecting (a new head from the same source abandons the old)
//   collecting --all bytes, CRC-32 equal--> delivered; unequal --> dropped
//   collecting --nothing for IdleMs--> dropped (its memory freed)
// Every data frame counts 8 bytes (data frames are always 8 long), never more
// than the head announced; the CRC-32 tells a broadcast that lost its way.
template <typename Sender_>
class Receiver : public AbstractServiceId<Sender_, Id::BroadcastReceive>
{
   using Base = AbstractServiceId<Sender_, Id::BroadcastReceive>;

public:
   static constexpr std::size_t ReservedSources = 7;
   static constexpr std::size_t MinStorage = 512;
   // Far above the sender's flow lock: only an abandoned broadcast is this quiet.
   static constexpr std::uint32_t IdleMs = 2000;

   Receiver(const Sender_* sender, CompletionCallback callback) : Base(sender), m_callback(std::move(callback))
   {
      m_items.reserve(ReservedSources);
   }

   // Drops the sources that sent nothing for IdleMs: up to 255 abandoned heads
   // would otherwise hold their announced sizes for good.
   void Update() override
   {
      const std::uint32_t now = common::GetTime();
      std::erase_if(m_items, [now](const auto& p) { return common::MsSince(p.second.lastMs, now) >= IdleMs; });
   }

   bool Process(const Message& m) override
   {
      if (m.GetId() != Id::BroadcastSend) {
         return false;
      }
      if (m.GetKind() == FrameKind::Control) {
         ProcessHead(m);
      } else {
         ProcessData(m);
      }
      return true;
   }

   void Reset() override
   {
      m_items.clear();
      this->m_peer = 0;
   }

   // The completion callback, for a copy of this node's own broadcast.
   const CompletionCallback& GetCallback() const noexcept { return m_callback; }

private:
   ItemReceived* Find(std::uint8_t source)
   {
      auto it = std::find_if(m_items.begin(), m_items.end(), [source](const auto& p) { return p.first == source; });
      return it == m_items.end() ? nullptr : &it->second;
   }

   void ProcessHead(const Message& m)
   {
      ItemReceived* item = Find(m.GetSource());
      if (item == nullptr) {
         item = &m_items.emplace_back(m.GetSource(), ItemReceived{}).second;
      }
      const std::uint32_t word0 = m.GetWord(0);
      item->data.assign(GetNumber(word0), 0);
      item->data.reserve(MinStorage);
      item->dii = Dii::FromRaw(GetDiiRaw(word0));
      item->source = m.GetSource();
      item->received = 0;
      item->crc32 = m.GetWord(1);
      item->lastMs = common::GetTime();
   }

   void ProcessData(const Message& m)
   {
      ItemReceived* item = Find(m.GetSource());
      if (item == nullptr || item->data.empty()) {
         return;
      }
      const auto size = static_cast<std::uint32_t>(item->data.size());
      const std::uint32_t n = std::min(8u, size - item->received);
      std::copy_n(m.data.begin(), n, item->data.begin() + item->received);
      item->received += n;
      item->lastMs = common::GetTime();
      if (item->received < size) {
         return;
      }
      Item done;
      done.data.swap(item->data); // the item is finished: later data frames find it empty
      done.dii = item->dii;
      done.source = item->source;
      item->received = 0;
      if (GetCRC32(done.data) == item->crc32 && m_callback) {
         m_callback(done);
      }
   }

   std::vector<std::pair<std::uint8_t, ItemReceived>> m_items;
   CompletionCallback m_callback;
};

// Broadcasts `bytes` as `dii`: with CopySelf::Yes this node's own receiver
// callback gets the item at once (on the calling thread), then it is queued
// for the bus. 9 when larger than a transfer can be (only the own copy made),
// 10 when the queue is full, 7 without a registered sender.
template <typename Mutex, typename Sender_>
Error Broadcast(Sender<Mutex, Sender_>* sender, const Receiver<Sender_>* receiver, Dii dii,
                std::span<const std::uint8_t> bytes, CopySelf copy)
{
   Item item;
   item.data.assign(bytes.begin(), bytes.end());
   item.dii = dii;
   item.source = 0;
   if (copy == CopySelf::Yes && receiver != nullptr && receiver->GetCallback()) {
      receiver->GetCallback()(item);
   }
   if (bytes.size() > MaxTransferBytes) {
      return Error::BufferTooSmall; // this display has it; the bus cannot carry it
   }
   if (sender == nullptr) {
      return Error::ServiceNotAvailable;
   }
   return sender->Queue(std::move(item));
}

// The same through the registered services (found by ids 36 and 37).
template <typename Mutex, typename Sender_>
Error Broadcast(const Services<Sender_>& services, Dii dii, std::span<const std::uint8_t> bytes, CopySelf copy)
{
   auto* sender = dynamic_cast<Sender<Mutex, Sender_>*>(services.Find(Id::BroadcastSend));
   auto* receiver = dynamic_cast<const Receiver<Sender_>*>(services.Find(Id::BroadcastReceive));
   return Broadcast<Mutex, Sender_>(sender, receiver, dii, bytes, copy);
}

} // namespace can::service::broadcast

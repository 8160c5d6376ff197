/*
 * Carries pop-up messages from a rank-ordered queue to their acknowledgement and keeps a timed
 * list of message hashes. Insert keeps the queue sorted so that GetNext can simply take the back,
 * while PutBack returns an interrupted message to the front of its own category. Erasing by id
 * yields the message's hash, the same kind of key that HashExpire stores. HashExpire drops entries
 * only when Update or Erase is called.
 */
#include "state/message/Message.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace vazu::message {

namespace {

// Order of handing out: warnings, cautions, information; the user-disabled
// categories (logged only, never queued by the model) last.
int GetRank(Category c) noexcept
{
   // The user-disabled categories leave the switch and share rank 0 with any value outside the
   // enumeration, below information.
   switch (c) {
   case Category::Warning: return 3;
   case Category::Caution: return 2;
   case Category::Information: return 1;
   case Category::CautionUserDisabled:
   case Category::WarningUserDisabled: break;
   }
   return 0;
}

} // namespace

Message::Message(unsigned short id, const Source& source, std::string&& text, Category category, Behavior behavior,
                 unsigned int displayMs, Callback&& callback, std::span<const Dismiss> dismiss)
   : m_id(id),
     m_source(source),
     m_category(category),
     m_behavior(behavior),
     m_displayMs(displayMs),
     m_text(std::move(text)),
     m_callback(std::move(callback)),
     m_dismiss(dismiss)
{
}

unsigned int Message::MakeHash(const std::string& text, Category category, Behavior behavior)
{
   // The two enumeration bytes follow the text, so the same text as a caution and as a warning
   // hashes differently. Five characters of text give seven hashed bytes.
   std::vector<std::uint8_t> bytes(text.begin(), text.end());
   bytes.push_back(static_cast<std::uint8_t>(category));
   bytes.push_back(static_cast<std::uint8_t>(behavior));
   return common::StandardCRC32::Calc(bytes);
}

void Message::Acknowledge(message::Acknowledge kind, unsigned int value) const
{
   const bool callback = Test(Behavior::AckCallback);
   TARVO_LOG(state, "Message::Acknowledge() bool {}, id {}, enum {}", callback ? 1 : 0, static_cast<unsigned>(m_id),
             static_cast<int>(kind));
   // Both tests are needed: the flag can be set without a callback, and calling an empty
   // std::function throws.
   if (callback && m_callback) {
      m_callback(*this, kind, value);
   }
}

const char* Message::GetText(Category category) noexcept
{
   switch (category) {
   case Category::Information: return "Information";
   case Category::Caution: return "Caution";
   case Category::Warning: return "Warning";
   case Category::CautionUserDisabled: return "Caution (user disabled)";
   case Category::WarningUserDisabled: return "Warning (user disabled)";
   }
   return "Unknown";
}

const char* Message::GetText(message::Acknowledge kind) noexcept
{
   switch (kind) {
   case message::Acknowledge::Waiting: return "Waiting";
   case message::Acknowledge::Explicit: return "Explicit acknowledge";
   case message::Acknowledge::Timeout: return "Timeout acknowledge";
   case message::Acknowledge::AlarmClear: return "Alarm clear";
   }
   return "Unknown";
}

const vazu::alarms::AbstractAlarm* Message::GetAlarm() const noexcept
{
   // get_if gives the address of the stored pointer, or null when the source holds no alarm, hence
   // the second dereference.
   const auto* alarm = std::get_if<const vazu::alarms::AbstractAlarm*>(&m_source);
   return alarm != nullptr ? *alarm : nullptr;
}

unsigned int Message::GetShortestHoldMs() const noexcept
{
   if (m_dismiss.empty()) {
      return 0;
   }
   // The search starts from the first option, because a start at 0 would always win the minimum.
   unsigned int shortest = m_dismiss.front().holdMs;
   for (const Dismiss& d : m_dismiss) {
      shortest = std::min(shortest, d.holdMs);
   }
   return shortest;
}

Messages::Messages()
{
   m_queue.reserve(8);
}

void Messages::Insert(Message&& message)
{
   // Front to back: rising rank, and within a rank from the newest to the
   // oldest, so that the back is the oldest message of the highest rank.
   const int rank = GetRank(message.GetCategory());
   // With ranks 1, 2, 2, 3 in the queue, a new caution goes in at index 1, ahead of both older
   // cautions, and so leaves after them. This relies on the queue already being sorted by rank.
   const auto at = std::find_if(m_queue.begin(), m_queue.end(),
                                [rank](const Message& m) { return GetRank(m.GetCategory()) >= rank; });
   m_queue.insert(at, std::move(message));
}

void Messages::PutBack(Message&& message)
{
   // After every message of its rank: the oldest of them.
   const int rank = GetRank(message.GetCategory());
   // The strict comparison is the only difference from Insert: with ranks 1, 2, 2, 3 a caution
   // goes in at index 3, behind both cautions but still before the warning at the back.
   const auto at = std::find_if(m_queue.begin(), m_queue.end(),
                                [rank](const Message& m) { return GetRank(m.GetCategory()) > rank; });
   m_queue.insert(at, std::move(message));
}

Message Messages::GetNext()
{
   if (m_queue.empty()) {
      return Message();
   }
   // The message is moved out first, since pop_back destroys the element.
   Message next = std::move(m_queue.back());
   m_queue.pop_back();
   return next;
}

Message Messages::Erase(unsigned short id)
{
   // The search runs from the front, so if an id is queued twice, the copy that would be shown
   // later is the one removed.
   const auto it = std::find_if(m_queue.begin(), m_queue.end(), [id](const Message& m) { return m.GetId() == id; });
   if (it == m_queue.end()) {
      return Message();
   }
   Message erased = std::move(*it);
   m_queue.erase(it);
   return erased;
}

std::optional<unsigned int> AbstractPopupMessage::Erase(unsigned short id)
{
   const Message erased = m_messages.Erase(id);
   if (!erased.IsEmpty()) {
      return erased.GetHash();
   }
   // The shown message stays in place and only its hash is returned. The empty test matters
   // because an empty message has id 0 and would otherwise match a request for id 0.
   if (!m_shown.IsEmpty() && m_shown.GetId() == id) {
      return m_shown.GetHash();
   }
   return std::nullopt;
}

bool HashExpire::Insert(unsigned int hash, unsigned int ms)
{
   // An item past its expiry still counts as listed until Update removes it.
   if (Contains(hash)) {
      return false;
   }
   m_items.push_back(Item{hash, common::GetTime() + ms});
   return true;
}

bool HashExpire::Contains(unsigned int hash) const noexcept
{
   return std::any_of(m_items.begin(), m_items.end(), [hash](const Item& i) { return i.hash == hash; });
}

void HashExpire::Erase(unsigned int hash)
{
   std::erase_if(m_items, [hash](const Item& i) { return i.hash == hash; });
}

// An expiry of 0x100 set shortly before the wrap, at 0xFFFFFF00, gives a difference of -512 and
// stays. Hold times must not exceed 2^31 ms, about 24.8 days, or the item counts as expired at
// once.
void HashExpire::Update(unsigned int now)
{
   // The expiry has come when it lies at or before now; the signed difference
   // keeps this right across the wrap of the 32-bit clock.
   std::erase_if(m_items, [now](const Item& i) { return static_cast<std::int32_t>(now - i.expiry) >= 0; });
}

} // namespace vazu::message

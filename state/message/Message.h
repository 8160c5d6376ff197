#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vazu::alarms {
class AbstractAlarm;
}

namespace vazu::message {

enum class Category : std::uint8_t
{
   Information = 0,
   Caution = 1,
   Warning = 2,
   CautionUserDisabled = 3,
   WarningUserDisabled = 4,
};

// A bit set: what happens with a message.
enum class Behavior : std::uint8_t
{
   None = 0,
   Log = 1,         // written to the log
   Popup = 2,       // queued for the pop-up
   AckCallback = 4, // its callback runs when it is acknowledged
};

constexpr Behavior operator|(Behavior a, Behavior b) noexcept
{
   return static_cast<Behavior>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Behavior operator&(Behavior a, Behavior b) noexcept
{
   return static_cast<Behavior>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}

// How a shown message ended.
enum class Acknowledge : std::uint8_t
{
   Waiting = 0,
   Explicit = 1,
   Timeout = 2,
   AlarmClear = 3,
};

// One dismiss option offered with a message.
struct Dismiss
{
   std::string_view label;
   unsigned int holdMs = 0;
};

using Source = std::variant<std::monostate, const vazu::alarms::AbstractAlarm*>;

class Message
{
public:
   using Callback = std::function<void(const Message&, message::Acknowledge, unsigned int)>;

   // The empty message: id 0, no behaviour, no text.
   Message() = default;
   Message(unsigned short id, const Source& source, std::string&& text, Category category, Behavior behavior,
           unsigned int displayMs, Callback&& callback, std::span<const Dismiss> dismiss);

   Message(Message&&) noexcept = default;
   Message& operator=(Message&&) noexcept = default;
   Message(const Message&) = delete;
   Message& operator=(const Message&) = delete;

   // Standard CRC-32 of the text bytes followed by one byte of the category
   // and one of the behaviour.
   static unsigned int MakeHash(const std::string& text, Category category, Behavior behavior);
   unsigned int GetHash() const { return MakeHash(m_text, m_category, m_behavior); }

   static bool Test(Behavior a, Behavior b) noexcept { return (a & b) != Behavior::None; }
   bool Test(Behavior b) const noexcept { return Test(m_behavior, b); }

   // Reports how the message ended; runs the callback when the behaviour asks
   // for it.
   void Acknowledge(message::Acknowledge kind, unsigned int value) const;

   static const char* GetText(Category category) noexcept;
   static const char* GetText(message::Acknowledge kind) noexcept;

   bool IsEmpty() const noexcept { return m_behavior == Behavior::None && m_text.empty(); }
   unsigned short GetId() const noexcept { return m_id; }
   const Source& GetSource() const noexcept { return m_source; }
   const vazu::alarms::AbstractAlarm* GetAlarm() const noexcept;
   Category GetCategory() const noexcept { return m_category; }
   Behavior GetBehavior() const noexcept { return m_behavior; }
   unsigned int GetDisplayMs() const noexcept { return m_displayMs; }
   const std::string& GetText() const noexcept { return m_text; }
   std::span<const Dismiss> GetDismiss() const noexcept { return m_dismiss; }
   // The shortest hold time of the dismiss options; 0 without options.
   unsigned int GetShortestHoldMs() const noexcept;

private:
   unsigned short m_id = 0;
   Source m_source;
   Category m_category = Category::Information;
   Behavior m_behavior = Behavior::None;
   unsigned int m_displayMs = 0;
   std::string m_text;
   Callback m_callback;
   std::span<const Dismiss> m_dismiss;
};

// The pop-up queue. Warnings are handed out first, then cautions, then
// information; within one category the oldest first.
class Messages
{
public:
   Messages();

   void Insert(Message&& message);
   // Removes and returns the next message to show; the queue must not be
   // empty (an empty queue gives the empty message).
   Message GetNext();
   // Puts back a message GetNext gave that did not show to its end: it is
   // the next again of its category, before every other of that category.
   void PutBack(Message&& message);
   // Removes the first queued message with that id and returns it; the empty
   // message when none has it.
   Message Erase(unsigned short id);

   bool IsEmpty() const noexcept { return m_queue.empty(); }
   std::size_t GetSize() const noexcept { return m_queue.size(); }
   const std::vector<Message>& GetQueue() const noexcept { return m_queue; }

private:
   // Next out at the back.
   std::vector<Message> m_queue;
};

// The user interface's message pop-up.
class AbstractPopupMessage
{
public:
   AbstractPopupMessage() = default;
   virtual ~AbstractPopupMessage() = default;
   AbstractPopupMessage(const AbstractPopupMessage&) = delete;
   AbstractPopupMessage& operator=(const AbstractPopupMessage&) = delete;

   // Every 50 ms: keeps a shown message shown, else shows the next queued one.
   virtual void ShowIfAny() = 0;
   // Erases the queued message with that id and returns its hash; else, when
   // the shown message has that id, the shown message's hash; else nothing.
   virtual std::optional<unsigned int> Erase(unsigned short id);

   Messages& GetMessages() noexcept { return m_messages; }
   const Messages& GetMessages() const noexcept { return m_messages; }
   const Message& GetShown() const noexcept { return m_shown; }

protected:
   Message m_shown;
   Messages m_messages;
};

// A suppression list: hashes with the monotonic time they expire.
class HashExpire
{
public:
   struct Item
   {
      unsigned int hash = 0;
      unsigned int expiry = 0;
   };

   // False, and the expiry not extended, when the hash is already listed.
   bool Insert(unsigned int hash, unsigned int ms);
   bool Contains(unsigned int hash) const noexcept;
   void Erase(unsigned int hash);
   // Drops every item whose expiry has come.
   void Update(unsigned int now);

   std::size_t GetSize() const noexcept { return m_items.size(); }

private:
   std::vector<Item> m_items;
};

} // namespace vazu::message

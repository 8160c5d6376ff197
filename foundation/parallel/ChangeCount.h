#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace common {

// How often a source of drawn values that are not in the bus store (the
// traffic picture, the GNSS fix, the navigation result, the FLARM alarms)
// changed what a reader of it sees. A frame notes the count it read under
// the counter's key as it notes a register of the store, so that a change
// of the source asks for the next frame as a changed register does.
//
// The keys sit beside the store's (value id | element index << 11) under
// the id 0, which names no value: 1 << 11 to 31 << 11. A counter takes a
// free one for its life; when all are taken it gets none (0), and a change
// of its source waits for the keep-alive frame.
class ChangeCount
{
public:
   static constexpr std::size_t KeyCount = 31;
   static constexpr unsigned int KeyShift = 11;

   static constexpr bool IsCounterKey(std::uint16_t key) noexcept
   {
      return key != 0 && (key & ((1u << KeyShift) - 1u)) == 0;
   }

   // Where the reads are noted: the record of the values a frame shows sets
   // it (the thread's open record takes the note, as for a register).
   using NoteFunction = void (*)(std::uint16_t key, std::uint32_t count) noexcept;
   static void SetNoteFunction(NoteFunction note) noexcept;

   // The count of the live counter that holds the key; none when no
   // counter holds it.
   static std::optional<std::uint32_t> Find(std::uint16_t key) noexcept;

   ChangeCount();
   ~ChangeCount();
   ChangeCount(const ChangeCount&) = delete;
   ChangeCount& operator=(const ChangeCount&) = delete;

   // Whether a drawn value moved from what was counted by a step that may
   // show; a value that is no number (either one) always has.
   static bool HasMoved(float was, float now, float step) noexcept { return !(std::abs(was - now) < step); }

   // Any thread.
   void Bump() noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
   std::uint32_t Get() const noexcept { return m_count.load(std::memory_order_relaxed); }
   std::uint16_t GetKey() const noexcept { return m_key; }
   // A reader read the source: noted on the reading thread.
   void Note() const noexcept;

private:
   std::atomic<std::uint32_t> m_count{0};
   std::uint16_t m_key = 0;
};

} // namespace common

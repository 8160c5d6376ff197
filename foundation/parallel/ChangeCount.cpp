/*
 * Hands each live counter a key from a fixed table, so that its count can later be looked up by
 * that key alone. The constructor takes the first free slot and the destructor frees it, both
 * under the registry's mutex, while Note passes key and count to the installed function without
 * locking.
 */
#include "foundation/parallel/ChangeCount.h"

#include "foundation/log/Log.h"

#include <array>
#include <mutex>

namespace common {

namespace {

std::atomic<ChangeCount::NoteFunction> s_note{nullptr};

// The live counters by key: slot n holds key (n + 1) << 11.
struct Registry
{
   std::mutex mutex;
   std::array<const ChangeCount*, ChangeCount::KeyCount> counters{};
   bool fullReported = false;
};

Registry& GetRegistry()
{
   static Registry registry;
   return registry;
}

} // namespace

void ChangeCount::SetNoteFunction(NoteFunction note) noexcept
{
   s_note.store(note, std::memory_order_relaxed);
}

std::optional<std::uint32_t> ChangeCount::Find(std::uint16_t key) noexcept
{
   if (!IsCounterKey(key)) {
      return std::nullopt;
   }
   // Key 1 << 11 is slot 0 and 31 << 11 is slot 30.
   const std::size_t slot = (key >> KeyShift) - 1u;
   Registry& r = GetRegistry();
   const std::lock_guard lock(r.mutex);
   const ChangeCount* counter = slot < KeyCount ? r.counters[slot] : nullptr;
   if (counter == nullptr) {
      return std::nullopt;
   }
   // Read while the lock is held, because the destructor needs the same lock and so cannot finish
   // during the read.
   return counter->Get();
}

ChangeCount::ChangeCount()
{
   Registry& r = GetRegistry();
   const std::lock_guard lock(r.mutex);
   for (std::size_t i = 0; i < KeyCount; ++i) {
      if (r.counters[i] == nullptr) {
         r.counters[i] = this;
         m_key = static_cast<std::uint16_t>((i + 1u) << KeyShift);
         return;
      }
   }
   if (!r.fullReported) {
      r.fullReported = true;
      TARVO_WARN(foundation, "ChangeCount: no key left; changes of a source wait for the keep-alive frame");
   }
}

ChangeCount::~ChangeCount()
{
   // A counter without a key owns no slot, and the index below would wrap around for key 0.
   if (m_key == 0) {
      return;
   }
   Registry& r = GetRegistry();
   const std::lock_guard lock(r.mutex);
   r.counters[(m_key >> KeyShift) - 1u] = nullptr;
}

void ChangeCount::Note() const noexcept
{
   const NoteFunction note = s_note.load(std::memory_order_relaxed);
   if (note != nullptr && m_key != 0) {
      note(m_key, Get());
   }
}

} // namespace common

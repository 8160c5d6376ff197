#include "can/ReadRecord.h"

#include "foundation/parallel/ChangeCount.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace can {

namespace {

thread_local ReadRecord* t_open = nullptr;

// A frame reads some hundred values: room for them all, so that noting
// never allocates on the way.
constexpr std::size_t Room = 2048;

// The change counters of sources outside the store take keys of the id 0,
// which names no value of the store.
static_assert(MakeValueKey(Id::Invalid, 1) == 1u << common::ChangeCount::KeyShift);
static_assert(common::ChangeCount::IsCounterKey(MakeValueKey(Id::Invalid, 31)));
static_assert(!common::ChangeCount::IsCounterKey(MakeValueKey(Id::EngineRPM, 1)));

} // namespace

ReadRecord::OneRead::OneRead() noexcept : m_record(t_open)
{
   if (m_record != nullptr && m_record->m_oneRead++ == 0) {
      ++m_record->m_readCount;
   }
}

ReadRecord::OneRead::~OneRead()
{
   if (m_record != nullptr) {
      --m_record->m_oneRead;
   }
}

ReadRecord::ReadRecord() : m_outer(t_open)
{
   common::ChangeCount::SetNoteFunction(&ReadRecord::Note);
   m_reads.reserve(Room);
   m_rooms.reserve(Room / 4);
   t_open = this;
}

ReadRecord::~ReadRecord()
{
   t_open = m_outer;
}

void ReadRecord::Note(ValueKey key, std::uint32_t raw) noexcept
{
   ReadRecord* r = t_open;
   if (r == nullptr || key == 0) {
      return;
   }
   // A change counter is noted by every getter of its source, many times a
   // frame: a note at the count noted last adds no entry, so that the reads
   // of the store still find room.
   if (common::ChangeCount::IsCounterKey(key)) {
      const unsigned int slot = (key >> common::ChangeCount::KeyShift) - 1u;
      const std::uint32_t bit = 1u << slot;
      std::uint32_t& count = r->m_counterCounts[slot];
      if ((r->m_countersNoted & bit) != 0 && count == raw) {
         return;
      }
      r->m_countersNoted |= bit;
      count = raw;
   }
   if (r->m_reads.size() < r->m_reads.capacity()) {
      const std::uint32_t read = r->m_oneRead > 0 ? r->m_readCount : ++r->m_readCount;
      r->m_reads.push_back(Read{key, raw, read});
   }
}

namespace {

bool IsRoom(float room) noexcept
{
   return room > 0.0f && std::isfinite(room);
}

} // namespace

void ReadRecord::TolerateLast(ValueKey key, float room) noexcept
{
   ReadRecord* r = t_open;
   if (r == nullptr || !IsRoom(room)) {
      return;
   }
   // The read was noted just before, as a rule the last entry; its notes
   // (a read through a parameter notes the store's register twice) and no
   // earlier read of the key get the room.
   auto last = std::find_if(r->m_reads.rbegin(), r->m_reads.rend(), [key](const Read& x) { return x.key == key; });
   if (last == r->m_reads.rend()) {
      return;
   }
   const std::uint32_t read = last->read;
   for (auto x = last; x != r->m_reads.rend() && x->read == read; ++x) {
      if (x->key == key) {
         x->room = x->room > 0.0f ? std::min(x->room, room) : room;
      }
   }
}

void ReadRecord::Tolerate(ValueKey key, float room) noexcept
{
   ReadRecord* r = t_open;
   if (r != nullptr && key != 0 && IsRoom(room) && r->m_rooms.size() < r->m_rooms.capacity()) {
      r->m_rooms.emplace_back(key, room);
   }
}

ReadRecord::Shown ReadRecord::Take(std::size_t keyCount)
{
   std::sort(m_reads.begin(), m_reads.end(), [](const Read& a, const Read& b) { return a.key < b.key; });
   std::sort(m_rooms.begin(), m_rooms.end());
   Shown shown;
   ValueSignature signature(keyCount);
   bool mixed = false;
   auto forAll = m_rooms.cbegin();
   for (std::size_t i = 0; i < m_reads.size();) {
      const Read& read = m_reads[i];
      // The reads of one key: alike or not, and the least room each gave.
      bool alike = true;
      bool eachRoomed = true;
      float room = std::numeric_limits<float>::infinity();
      std::size_t next = i;
      for (; next < m_reads.size() && m_reads[next].key == read.key; ++next) {
         alike = alike && m_reads[next].raw == read.raw;
         const float given = m_reads[next].room;
         eachRoomed = eachRoomed && given > 0.0f;
         room = given > 0.0f ? std::min(room, given) : room;
      }
      i = next;
      // Room for all the reads of the key: the first of its entries is the
      // least.
      while (forAll != m_rooms.cend() && forAll->first < read.key) {
         ++forAll;
      }
      const bool all = forAll != m_rooms.cend() && forAll->first == read.key;
      if (all) {
         room = std::min(room, forAll->second);
      }
      const float drawn = Register::FromU32(read.raw).AsFloat();
      if (alike && (all || eachRoomed) && std::isfinite(drawn)) {
         shown.tolerated.push_back(Tolerance{read.key, drawn, room});
         continue;
      }
      mixed = mixed || !alike;
      shown.keys.push_back(read.key);
      signature.Add(read.raw);
   }
   // Any other signature would do; this one differs from the unmixed one.
   shown.signature = mixed ? ~signature.Get() : signature.Get();
   m_reads.clear();
   m_rooms.clear();
   m_countersNoted = 0;
   return shown;
}

} // namespace can

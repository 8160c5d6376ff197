#include "can/ReadRecord.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace can {

namespace {

thread_local ReadRecord* t_open = nullptr;

// A frame reads some hundred values: room for them all, so that noting
// never allocates on the way.
constexpr std::size_t Room = 2048;

} // namespace

ReadRecord::ReadRecord() : m_outer(t_open)
{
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
   if (r != nullptr && key != 0 && r->m_reads.size() < r->m_reads.capacity()) {
      r->m_reads.push_back(Read{key, raw});
   }
}

void ReadRecord::Tolerate(ValueKey key, float room) noexcept
{
   ReadRecord* r = t_open;
   if (r != nullptr && key != 0 && room > 0.0f && std::isfinite(room) && r->m_rooms.size() < r->m_rooms.capacity()) {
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
   auto room = m_rooms.cbegin();
   for (std::size_t i = 0; i < m_reads.size();) {
      const Read& read = m_reads[i];
      bool alike = true;
      std::size_t next = i + 1;
      for (; next < m_reads.size() && m_reads[next].key == read.key; ++next) {
         alike = alike && m_reads[next].raw == read.raw;
      }
      i = next;
      // The least room given for the key: the first of its entries.
      while (room != m_rooms.cend() && room->first < read.key) {
         ++room;
      }
      const float drawn = std::bit_cast<float>(read.raw);
      if (alike && room != m_rooms.cend() && room->first == read.key && std::isfinite(drawn)) {
         shown.tolerated.push_back(Tolerance{read.key, drawn, room->second});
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
   return shown;
}

} // namespace can

#include "can/ReadRecord.h"

#include <algorithm>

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

ReadRecord::Shown ReadRecord::Take(std::size_t keyCount)
{
   std::sort(m_reads.begin(), m_reads.end(), [](const Read& a, const Read& b) { return a.key < b.key; });
   Shown shown;
   ValueSignature signature(keyCount);
   bool mixed = false;
   for (std::size_t i = 0; i < m_reads.size(); ++i) {
      const Read& read = m_reads[i];
      if (i > 0 && m_reads[i - 1].key == read.key) {
         mixed = mixed || m_reads[i - 1].raw != read.raw;
         continue;
      }
      shown.keys.push_back(read.key);
      signature.Add(read.raw);
   }
   // Any other signature would do; this one differs from the unmixed one.
   shown.signature = mixed ? ~signature.Get() : signature.Get();
   m_reads.clear();
   return shown;
}

} // namespace can

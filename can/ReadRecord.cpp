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
   m_keys.reserve(Room);
   t_open = this;
}

ReadRecord::~ReadRecord()
{
   t_open = m_outer;
}

void ReadRecord::Note(ValueKey key) noexcept
{
   ReadRecord* r = t_open;
   if (r != nullptr && key != 0 && r->m_keys.size() < r->m_keys.capacity()) {
      r->m_keys.push_back(key);
   }
}

std::vector<ValueKey> ReadRecord::Take()
{
   std::vector<ValueKey> keys;
   keys.swap(m_keys);
   m_keys.reserve(Room);
   std::sort(keys.begin(), keys.end());
   keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
   return keys;
}

} // namespace can

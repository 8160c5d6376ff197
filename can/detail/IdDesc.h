#pragma once

#include <cstddef>
#include <span>

namespace common {

// A constant table of rows sorted by their id field, with row 0 standing for
// every id the table lacks.
template <typename IdType, typename Detail>
class IdDesc
{
public:
   constexpr IdDesc(const Detail* first, std::size_t count, const char* invalidText) noexcept
      : m_first(first), m_count(count), m_invalid(invalidText)
   {
   }

   // The row of the id by bisection; row 0 when the table lacks it.
   const Detail& FindBisection(IdType id) const noexcept
   {
      std::size_t lo = 0;
      std::size_t hi = m_count;
      while (lo < hi) {
         const std::size_t mid = lo + (hi - lo) / 2;
         if (m_first[mid].id < id)
            lo = mid + 1;
         else
            hi = mid;
      }
      if (lo < m_count && m_first[lo].id == id)
         return m_first[lo];
      return m_first[0];
   }

   bool Contains(IdType id) const noexcept { return FindBisection(id).id == id; }

   const Detail* GetFirst() const noexcept { return m_first; }
   std::size_t GetCount() const noexcept { return m_count; }
   const char* GetInvalidText() const noexcept { return m_invalid; }
   std::span<const Detail> GetRows() const noexcept { return {m_first, m_count}; }

private:
   const Detail* m_first;
   std::size_t m_count;
   const char* m_invalid;
};

} // namespace common

/*
 * Lends the caller's buffer a single time; a second or oversized request throws Full.
 */
#include "options/flash/StackAllocator.h"

namespace flatbuffers {

std::uint8_t* StackAllocator::allocate(std::size_t size)
{
   if (m_used || size > m_size || m_start == nullptr) {
      throw Full{size};
   }
   m_used = true;
   return m_start;
}

} // namespace flatbuffers

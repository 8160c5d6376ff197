#pragma once

#include <cstdint>

namespace option {

// The common start of every option block: the dirty byte (0 clean, else
// changed since the last load or save). No virtual functions: a block is a
// plain record whose first member is this byte. Setters assign and, while the
// flag is clear, set it to whether the value changed; only reading a stored
// block and saving it clear the flag.
class Base
{
public:
   bool IsDirty() const noexcept { return m_dirty != 0; }
   void SetDirty(bool dirty) noexcept { m_dirty = dirty ? 1 : 0; }

   // The setter rule for any field of the block.
   template <class T, class U>
   void Set(T& field, const U& value)
   {
      if (m_dirty == 0) {
         m_dirty = field != value ? 1 : 0;
      }
      field = value;
   }

private:
   std::uint8_t m_dirty = 0;
};

} // namespace option

#pragma once

#include <cstdint>
#include <vector>

namespace vazu::gdl90 {

// Packs fields most significant bit first, as FIS-B headers and DLAC text
// are laid out; the writing side of the uplink tools and tests.
class BitWriter
{
public:
   void Put(unsigned value, unsigned count)
   {
      for (unsigned i = count; i-- > 0;) {
         if (m_bits % 8 == 0) {
            m_bytes.push_back(0);
         }
         if (((value >> i) & 1u) != 0) {
            m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | (0x80u >> (m_bits % 8)));
         }
         ++m_bits;
      }
   }
   const std::vector<std::uint8_t>& GetBytes() const noexcept { return m_bytes; }

private:
   std::vector<std::uint8_t> m_bytes;
   unsigned m_bits = 0;
};

} // namespace vazu::gdl90

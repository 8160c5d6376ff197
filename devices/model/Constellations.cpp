#include "devices/model/Constellations.h"

namespace nmea {

bool Constellations::Store(IdGNSS index, std::span<const std::uint8_t> data)
{
   if (index >= Count || data.size() > MaxBytes) {
      return false;
   }
   m_data[index].assign(data.begin(), data.end());
   ++m_stores;
   return true;
}

std::span<const std::uint8_t> Constellations::Get(IdGNSS index) const noexcept
{
   if (index >= Count) {
      return {};
   }
   return m_data[index];
}

} // namespace nmea

#pragma once

#include "foundation/time/JulianDay.h"
#include "foundation/time/StampedValue.h"
#include "mapdata/geo/MapBase.h"

#include <array>
#include <cstdint>

namespace can {
class DirectNOD;
}

// The GNSS sources as the aircraft-state model reads them from the live
// values. The external-device library owns the full type.
namespace vazu::gnss {

struct Source
{
   bool fix = false;
   map::Coordinate3D coordinate;            // rad, rad, m
   common::StampedValue<float> groundSpeed; // m/s
   common::StampedValue<float> track;       // true track, rad
   common::JulianDay date;                  // UTC
   float timeOfDay = 0;                     // UTC seconds
};

// Two sources (banks 0 and 1, the element index of their values) and the
// active one: bank 0 when it has a fix, else bank 1 when it has one, else 0.
class GNSS
{
public:
   static constexpr int BankCount = 2;

   void Update(const can::DirectNOD& store);

   const Source& GetActive() const noexcept { return m_banks[m_active]; }
   const Source& GetBank(int bank) const noexcept { return m_banks[bank == 1 ? 1 : 0]; }
   int GetActiveBank() const noexcept { return m_active; }

private:
   std::array<Source, BankCount> m_banks{};
   int m_active = 0;
};

} // namespace vazu::gnss

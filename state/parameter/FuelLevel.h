#pragma once

#include "foundation/time/StampedValue.h"

#include <cstddef>
#include <vector>

namespace parameter {

class Parameter;
class ParameterContainer;

// Ties the fuel-quantity parameters together: the tanks in use, the total on
// board (the getter of "Total fuel level") scaled to the sum of the tank
// capacities, and the default bands of a small sump tank. Volumes in litres.
class FuelLevel
{
public:
   // Capacity of the total when no tank has a known capacity.
   static constexpr float DefaultCapacity = 50.0f;

   void Initialize(ParameterContainer& container);
   void InitSump();

   Parameter* Get(int i) { return m_tanks[static_cast<std::size_t>(i)]; }
   const Parameter* Get(int i) const { return m_tanks[static_cast<std::size_t>(i)]; }
   int GetTankCount() const noexcept { return static_cast<int>(m_tanks.size()); }
   const Parameter* GetTotal() const noexcept { return m_total; }
   const Parameter* GetSump() const noexcept { return m_sump; }

   // 0 for a tank that does not exist.
   float GetValueSystem(int i) const;
   // Sum of the tanks, stamped with the oldest tank stamp. A tank reading a
   // special value makes the total that special value ("NC" when tanks
   // disagree). Before initialisation "NC", stale.
   common::StampedValue<float> GetTotalFuel() const;
   // Fresh readings of every tank and of the total.
   void ForceValue();

private:
   std::vector<Parameter*> m_tanks;
   Parameter* m_total = nullptr;
   Parameter* m_sump = nullptr;
};

} // namespace parameter

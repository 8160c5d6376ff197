#pragma once

#include "can/unit/UnitInfoBase.h"

#include <cstdint>

namespace can {

// The part of a unit object for units with pressure sensors: two air-data
// values the unit reports (module-information codes 61 and 60), with their
// arrival times.
class UnitInfoAirDat : public virtual UnitInfoBase
{
public:
   // Starting values: 9999 stamped now (air-data kinds) or 0 stamped long ago.
   UnitInfoAirDat(float initial, std::uint32_t initialMs);
   ~UnitInfoAirDat() override;

   void ProcessModuleInfoResponse(const Message& message) override;

   float GetValue61() const noexcept { return m_value61; }
   std::uint32_t GetValue61Ms() const noexcept { return m_value61Ms; }
   float GetValue60() const noexcept { return m_value60; }
   std::uint32_t GetValue60Ms() const noexcept { return m_value60Ms; }

protected:
   // Codes 61 and 60 only; true when taken.
   bool ProcessAirDataInfo(const Message& message);

   float m_value61;
   std::uint32_t m_value61Ms;
   float m_value60;
   std::uint32_t m_value60Ms;
};

} // namespace can

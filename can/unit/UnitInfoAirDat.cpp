#include "can/unit/UnitInfoAirDat.h"

#include "foundation/time/MonotonicClock.h"

namespace can {

// The most derived kind constructs the shared base; this one is ignored.
UnitInfoAirDat::UnitInfoAirDat(float initial, std::uint32_t initialMs)
   : UnitInfoBase(0, 0, 0, common::JulianDay()),
     m_value61(initial),
     m_value61Ms(initialMs),
     m_value60(initial),
     m_value60Ms(initialMs)
{
}

UnitInfoAirDat::~UnitInfoAirDat() = default;

bool UnitInfoAirDat::ProcessAirDataInfo(const Message& message)
{
   switch (message.GetMessageCode()) {
   case 61:
      m_value61 = message.GetRegister().AsFloat();
      m_value61Ms = common::GetTime();
      return true;
   case 60:
      m_value60 = message.GetRegister().AsFloat();
      m_value60Ms = common::GetTime();
      return true;
   default: return false;
   }
}

void UnitInfoAirDat::ProcessModuleInfoResponse(const Message& message)
{
   ProcessAirDataInfo(message);
   UnitInfoBase::ProcessModuleInfoResponse(message);
}

} // namespace can

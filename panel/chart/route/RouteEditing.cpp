#include "panel/chart/route/RouteEditing.h"

#include "foundation/text/Format.h"
#include "options/OptionAircraft.h"

#include <algorithm>
#include <cmath>

namespace panel::chart::route {

float GetPlanningSpeed(const ::option::Aircraft& aircraft) noexcept
{
   // Also takes a speed that is no number to the least.
   return aircraft.cruisingSpeed >= ::option::Aircraft::MinCruisingSpeed ? aircraft.cruisingSpeed
                                                                         : ::option::Aircraft::MinCruisingSpeed;
}

std::string FormatElapsed(float seconds)
{
   // About 30 years: beyond it the conversion to int would overflow.
   constexpr float MaxSeconds = 1e9f;
   if (!(std::fabs(seconds) < MaxSeconds))
      return "--:--";
   return common::FormatSecs(static_cast<int>(seconds), common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

} // namespace panel::chart::route

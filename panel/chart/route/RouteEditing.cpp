#include "panel/chart/route/RouteEditing.h"

#include "foundation/text/Format.h"
#include "options/OptionAircraft.h"

#include <algorithm>
#include <cmath>

namespace panel::route_edit {

float GetPlanningSpeed(const option::Aircraft& aircraft) noexcept
{
   // Also takes a speed that is no number to the least.
   return aircraft.cruisingSpeed >= option::Aircraft::MinCruisingSpeed ? aircraft.cruisingSpeed
                                                                       : option::Aircraft::MinCruisingSpeed;
}

std::string FormatElapsed(float seconds)
{
   // About 30 years: beyond it the conversion to int would overflow.
   constexpr float MaxSeconds = 1e9f;
   if (!(std::fabs(seconds) < MaxSeconds))
      return "--:--";
   return common::FormatSecs(static_cast<int>(seconds), common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes)
{
   if (text.size() <= maxBytes)
      return std::string(text);
   std::size_t end = maxBytes;
   // Back to the start of the character the cut would split.
   while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
      --end;
   return std::string(text.substr(0, end));
}

} // namespace panel::route_edit

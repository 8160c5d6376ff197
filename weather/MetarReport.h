#pragma once

#include "foundation/time/DateTime.h"
#include "foundation/units/Unit.h"
#include "weather/Metar.h"
#include "weather/MetarElement.h"

#include <string>
#include <utility>
#include <vector>

namespace option {
class Units;
}

namespace vazu::metar {

// (title, value) of one element, as the METAR list and the airfield details
// show it.
using ReportPair = std::pair<std::string, std::string>;

// The pilot's units for the texts: pressure, temperature, wind speed and
// altitude as chosen; metres for the distances when the distance unit is
// km, feet and inches otherwise. The formatter must outlive the result.
Units GetUnits(const unit::Formatter& formatter, const option::Units& options);
// The element types in display order (the report time is not among them).
std::vector<ElementType> GetAllElements();
// "12 min ago", "1 h 5 min ago", or "unknown" beyond a day; now is UTC.
std::string ReportAge(const Metar& metar, const common::DateTime& now);
// One pair for each requested type the section holds, in the given order.
std::vector<ReportPair> CreateReport(const Metar& metar, const Units& units, MetarSection section,
                                     std::vector<ElementType> types, Length length);

} // namespace vazu::metar

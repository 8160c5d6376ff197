/*
 * Builds the (title, value) rows of a report and its age text. GetUnits turns the user's unit
 * options into one Units set, which CreateReport hands to each element it finds, so the elements
 * themselves never consult the options. GetAllElements supplies a type list that can be passed to
 * CreateReport, whose rows follow that order.
 */
#include "weather/MetarReport.h"

#include "foundation/text/Format.h"
#include "options/OptionUnits.h"

#include <cmath>

namespace vazu::metar {

Units GetUnits(const unit::Formatter& formatter, const option::Units& options)
{
   using parameter::UnitGroup;
   Units units;
   units.pressure = options.GetKey(UnitGroup::BaroCorrection);
   units.temperature = options.GetKey(UnitGroup::Temperature);
   units.windSpeed = options.GetKey(UnitGroup::WindSpeed);
   units.altitude = options.GetKey(UnitGroup::Altitude);
   // Only km selects the metric set, and the altitude option has no say in it: a ceiling can be in
   // metres while altitudes are in feet.
   const bool metric = options.GetKey(UnitGroup::Distance) == unit::key::km;
   constexpr unit::Key cm = 1;
   constexpr unit::Key mm = 2;
   constexpr unit::Key in = 3;
   units.runwayRange = metric ? unit::key::m : unit::key::feet;
   units.visibility = units.runwayRange;
   units.depthSmall = metric ? mm : in;
   units.depthLarge = metric ? cm : in;
   units.waveHeight = units.runwayRange;
   units.ceiling = units.runwayRange;
   units.colorVisibility = units.runwayRange;
   units.formatter = &formatter;
   return units;
}

std::vector<ElementType> GetAllElements()
{
   return {
      ElementType::Wind,        ElementType::WindShear,     ElementType::Visibility, ElementType::RunwayVisualRange,
      ElementType::RunwayState, ElementType::Clouds,        ElementType::QNH,        ElementType::Temperature,
      ElementType::Weather,     ElementType::RecentWeather, ElementType::TrendTime,  ElementType::SeaSurface,
      ElementType::NatoColor};
}

// An age of zero or below prints as "0 min ago". Hours appear only above 3600 s: 3600 s gives "60
// min ago", 3900 s gives "1 h 5 min ago".
std::string ReportAge(const Metar& metar, const common::DateTime& now)
{
   const float age = metar.GetReportAge(now);
   if (age > 86400.0f) {
      return "unknown";
   }
   // Whole minutes first, then hours: 7199 s is 2 h 0 min, never 1 h 60 min.
   const long minutes = age > 0.0f ? std::lround(age / 60.0f) : 0;
   std::string text;
   long shownMinutes = minutes;
   if (age > 3600.0f) {
      text = common::FormatInt(minutes / 60) + " h ";
      shownMinutes = minutes % 60;
   }
   return text + common::FormatInt(shownMinutes) + " min ago";
}

std::vector<ReportPair> CreateReport(const Metar& metar, const Units& units, MetarSection section,
                                     std::vector<ElementType> types, Length length)
{
   std::vector<ReportPair> pairs;
   for (const ElementType type : types) {
      // A type the section lacks is skipped, so a row's position does not tell its type.
      if (const AbstractElement* element = metar.GetElement(type, section)) {
         pairs.emplace_back(GetText(type, length), element->GetValue(length, units));
      }
   }
   return pairs;
}

} // namespace vazu::metar

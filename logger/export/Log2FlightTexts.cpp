#include "logger/export/Log2FlightTexts.h"

#include "foundation/text/Format.h"
#include "foundation/text/Parse.h"

#include <array>
#include <span>
#include <string_view>

namespace logger2::exprt {

FlightTexts FlightTexts::Make(const base::Event& takeoff, const base::Event& landing)
{
   FlightTexts texts;
   // At most two fields, empty ones kept: the pilot, then the instructor or
   // copilot. A text of more fields names no one.
   std::array<std::string_view, 2> fields;
   const std::span<std::string_view> crew = common::Split(takeoff.GetPilot(), fields, '|', common::KeepEmpty::Yes, '\0');
   texts.pilot = crew.empty() ? std::string("Unknown") : std::string(crew[0]);
   if (crew.size() >= 2) {
      texts.copilot = std::string(crew[1]);
   }
   texts.date = common::FormatDate(takeoff.GetDateTime(), common::DateFormat::TwoDigitYear);
   texts.takeoffTime = common::FormatTime(takeoff.GetDateTime(), common::TimeFormat::HHms);
   texts.landingTime = common::FormatTime(landing.GetDateTime(), common::TimeFormat::HHms);
   const float secs = takeoff.GetSecsTo(landing);
   // A duration beyond any int (dates that do not belong together) is none.
   const int whole = secs > -2.0e9f && secs < 2.0e9f ? static_cast<int>(secs) : 0;
   texts.duration = common::FormatSecs(whole, common::ShowSeconds::Yes, common::ShowLeadZero::Yes);
   return texts;
}

} // namespace logger2::exprt

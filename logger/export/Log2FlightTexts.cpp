#include "logger/export/Log2FlightTexts.h"

#include "foundation/text/Format.h"

namespace logger2::exprt {

FlightTexts FlightTexts::Make(const base::Event& takeoff, const base::Event& landing)
{
   FlightTexts texts;
   // At most two fields: the pilot, then the instructor or copilot.
   const std::string& crew = takeoff.GetPilot();
   const std::size_t bar = crew.find('|');
   texts.pilot = crew.substr(0, bar);
   if (bar != std::string::npos) {
      const std::size_t end = crew.find('|', bar + 1);
      texts.copilot = crew.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
   }
   if (texts.pilot.empty()) {
      texts.pilot = "Unknown";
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

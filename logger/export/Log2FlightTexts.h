#pragma once

#include "logger/logbook/Log2Logbook.h"

#include <optional>
#include <string>

// The texts about one flight that the KML and TAB exports head their
// files with: the crew from the take-off's pilot text, take-off date and
// times in UTC, the duration.
namespace logger2::exprt {

struct FlightTexts
{
   std::string pilot;                  // "Unknown" for a text of more than two fields
   std::optional<std::string> copilot; // the second field, when there is one
   std::string date;                   // dd.mm.yy
   std::string takeoffTime;            // HH:MM:SS
   std::string landingTime;            // HH:MM:SS
   std::string duration;               // HH:MM:SS

   // From the take-off and landing events; the pilot text is the
   // take-off's.
   static FlightTexts Make(const base::Event& takeoff, const base::Event& landing);
};

} // namespace logger2::exprt

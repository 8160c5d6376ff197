#pragma once

#include "devices/model/NavigatorHolders.h"
#include "navigation/core/Route.h"

#include <optional>

namespace vazu::gnss {

// The external navigator on the "NMEA in" port as the aircraft-state model
// asks it on the GUI thread: its route, direct-to waypoint and COM
// frequency, each false or empty while the navigator is not alive. The
// device implements it.
class AbstractExternalNMEAReceiver
{
public:
   virtual ~AbstractExternalNMEAReceiver() = default;

   virtual bool IsAlive() const = 0;
   virtual bool IsDirectToAvailable() const = 0;
   virtual std::optional<navigation::Waypoint> GetDirectToIfDifferent(const navigation::Waypoint& current) const = 0;
   // Two or more waypoints.
   virtual bool IsRouteAvailable(nmea::RTEMode mode) const = 0;
   virtual std::optional<navigation::Route> GetRouteIfDifferent(nmea::RTEMode mode,
                                                                const navigation::Route& current) const = 0;
   // A frequency other than the current one, received less than 1500 ms ago.
   virtual bool IsNewRadioFrequency(float currentMHz) const = 0;
   virtual nmea::helper::RadioFrequency::Value GetRadioFrequency() const = 0;
};

} // namespace vazu::gnss

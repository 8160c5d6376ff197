#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/AbstractWaypoint.h"
#include "ui/dialog/DialogTypes.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <utility>

class QWidget;

namespace dialog {

// Picking a waypoint of the database, and the information dialogs of a
// touched point. The flows open the dialogs the navigation library
// registers (Id::Waypoint, Id::AirfieldDetails, Id::AirspaceInfo); an
// unregistered id chooses nothing and lists no zone.
class WaypointSelector
{
public:
   // The class question's answer: 1 Airport, 2 VFR, 3 NavAid, 4 User,
   // 7 All; 0 cancelled.
   using Option = std::uint8_t;
   // (accepted, the database waypoint chosen or null)
   using Choice = std::pair<bool, const vazu::waypoint::AbstractWaypoint*>;

   static constexpr float LiveRadius = 2500000.0f; // m, the single-point flow

   // The answers of SelectConfirm.
   static constexpr std::uint8_t Cancelled = 0;
   static constexpr std::uint8_t Selected = 1;
   static constexpr std::uint8_t Details = 2;

   // The radius (m) searched around a touch on a map of the given scale
   // (m per pixel): 20 design pixels of ground plus 500 m, at most 12000.
   static float GetSearchRadius(float metresPerPixel);
   static vazu::waypoint::ClassType ConvertOptionToWptClassType(Option option);
   // Whether the waypoint is an airfield with a frequency or a runway.
   static bool HasDetails(const vazu::waypoint::AbstractWaypoint* waypoint);

   // A touch at a screen point: the waypoints of the classes within the
   // radius, nothing shown when none is found and the only one taken at
   // once; the list otherwise (no periodic refresh unless live).
   static Result<Id::Waypoint> SearchAtTouch(const map::Coordinate2D& point, vazu::waypoint::ClassType mask,
                                             float radius, bool live, const QPoint& screen, QWidget* parent);
   // Asks the class, then lists the waypoints around the point (flags bit
   // 0: live); (accepted, waypoint).
   static Choice GetWaypoint(const map::Coordinate2D& point, unsigned short flags);
   // Asks the class, then lists the waypoints that fit the leg best.
   static Choice GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to, unsigned short flags);
   // The class question; the "User" row only when there are user waypoints.
   static Option SelectOption(bool userWaypoints, QWidget* parent);
   // "Select" or "Details" for a waypoint a touch found: Cancelled,
   // Selected or Details.
   static std::uint8_t SelectConfirm(const vazu::waypoint::AbstractWaypoint* waypoint, int count, bool confirmSingle,
                                     bool offerDetails, const QPoint& screen);
   // The details of an airfield, modally; false (nothing shown) for
   // another kind of waypoint.
   static bool ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint* waypoint, QWidget* parent);
   // The airspace zones at the point, shown modally when there is at least
   // one; the number listed.
   static int ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent);
};

} // namespace dialog

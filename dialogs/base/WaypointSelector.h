#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/AbstractWaypoint.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class QWidget;

namespace dialog {

// One waypoint search around a point, as the search dialog holds it: the
// waypoints found (nearest first) stay valid while the search lives.
class AbstractWaypointSearch
{
public:
   virtual ~AbstractWaypointSearch() = default;

   // The number of waypoints found (it may exceed the rows shown).
   virtual int GetCount() const = 0;
   virtual void SetTitle(const QString& title) = 0;
   // The only result at once; otherwise the list placed at the screen point,
   // and the waypoint chosen there. Null when cancelled or nothing was found.
   virtual const vazu::waypoint::AbstractWaypoint* Select(const QPoint& screen) = 0;
   // Runs the list whatever the count; the chosen waypoint or null.
   virtual const vazu::waypoint::AbstractWaypoint* Run() = 0;
};

// The waypoint and information dialogs as the navigation dialogs' library
// installs them at start, for the layers below it (the map, the route
// editor) that cannot include that library.
class AbstractWaypointDialogs
{
public:
   using Choice = std::pair<bool, const vazu::waypoint::AbstractWaypoint*>;

   virtual ~AbstractWaypointDialogs() = default;

   virtual std::unique_ptr<AbstractWaypointSearch> Search(const map::Coordinate2D& point,
                                                          vazu::waypoint::ClassType mask, float radius, bool live,
                                                          QWidget* parent) = 0;
   virtual Choice GetWaypoint(const map::Coordinate2D& point, unsigned short flags) = 0;
   virtual Choice GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to, unsigned short flags) = 0;
   virtual std::uint8_t SelectOption() = 0;
   virtual void ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint& airfield, QWidget* parent) = 0;
   virtual int ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent) = 0;
};

// Picking a waypoint of the database, and the information dialogs of a
// touched point. Everything but the radius, the class masks and the
// Select/Details question goes to the installed dialogs; with none
// installed nothing is chosen, 0 zones are listed, and a wiring fault is
// logged.
class WaypointSelector
{
public:
   // The class question's answer: 1 Airport, 2 VFR, 3 NavAid, 4 User,
   // 7 All; 0 cancelled.
   using Option = std::uint8_t;
   using Choice = AbstractWaypointDialogs::Choice;

   static constexpr float LiveRadius = 2500000.0f; // m, the single-point flow

   // The answers of SelectConfirm.
   static constexpr std::uint8_t Cancelled = 0;
   static constexpr std::uint8_t Selected = 1;
   static constexpr std::uint8_t Details = 2;

   // The dialogs stay installed until replaced (null uninstalls).
   static void Install(AbstractWaypointDialogs* dialogs);
   static AbstractWaypointDialogs* GetInstalled() noexcept;

   // The radius (m) searched around a touch on a map of the given scale
   // (m per pixel): 20 design pixels of ground plus 500 m, at most 12000.
   static float GetSearchRadius(float metresPerPixel);
   static vazu::waypoint::ClassType ConvertOptionToWptClassType(Option option);
   // Whether the waypoint is an airfield with a frequency or a runway.
   static bool HasDetails(const vazu::waypoint::AbstractWaypoint* waypoint);

   // The search list around a point; never null.
   static std::unique_ptr<AbstractWaypointSearch> Search(const map::Coordinate2D& point, vazu::waypoint::ClassType mask,
                                                         float radius, bool live, QWidget* parent);
   // Asks the class, then lists the waypoints around the point (flags bit
   // 0: live); (accepted, waypoint).
   static Choice GetWaypoint(const map::Coordinate2D& point, unsigned short flags);
   // Asks the class, then lists the waypoints that fit the leg best.
   static Choice GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to, unsigned short flags);
   static Option SelectOption();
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

#pragma once

#include "dialogs/base/WaypointSelector.h"
#include "dialogs/navigation/NavigationData.h"
#include "foundation/geometry/Vector2D.h"
#include "ui/dialog/DialogTypes.h"

namespace dialog {

class Registry;

// The waypoint chooser and the information dialogs of this library, which
// the map and the route editor reach through the registry.
class WaypointDialogs final
{
public:
   static constexpr float MinLegRadius = 200000.0f; // m
   // Legs shorter than this (m) list the waypoints around their midpoint.
   static constexpr float RankedLegLength = 40000.0f;

   explicit WaypointDialogs(const NavigationData& data);

   // Registers "Select waypoint" and, for their openers, the airfield
   // details and the zones at a point.
   static void Install(Registry& registry, const NavigationData& data);

   // "Select waypoint" as the request asks (DialogTypes.h).
   Result<Id::Waypoint> Open(const Request<Id::Waypoint>& request, QWidget* parent);

   // The class question, with "User" when there are user waypoints.
   std::uint8_t SelectOption();
   void ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint& airfield, QWidget* parent);
   // The zones at the point, shown when there is one; how many.
   int ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent);

   // How well a point p fits the leg a -> b (flat metres; smaller is better):
   // near the line and near the start first, behind the start penalised.
   static float ScoreAlongLeg(const geometry::Vector2D<float>& a, const geometry::Vector2D<float>& b,
                              const geometry::Vector2D<float>& p);
   // The radius searched for a leg: 1.3 half-legs, within 200 km and 2500 km.
   static float GetLegRadius(float halfLeg);

private:
   QWidget* GetParent() const;

   NavigationData m_data;
};

} // namespace dialog

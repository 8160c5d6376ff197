#pragma once

#include "navigation/core/Route.h"
#include "panel/chart/profile/HorizontalMapping.h"

#include <utility>
#include <vector>

namespace panel::chart::route {

// Same name, as many waypoints and each the same in 3-D (name, place within
// 5e-5 rad, altitude).
bool IsSameRoute3D(const vazu::navigation::Route& a, const vazu::navigation::Route& b) noexcept;

// The window over the route, as fractions of its length.
struct View
{
   static constexpr float MinSpan = 0.05f;

   float start = 0; // 0 .. 1 - span
   float span = 1;  // MinSpan .. 1

   // The span clamped, the start centred on center and kept inside.
   void SetCenterSpan(float center, float newSpan) noexcept;
   // The start moved, kept inside; the span stays.
   void Move(float delta) noexcept;

   friend bool operator==(const View&, const View&) = default;
};

// The route being edited (a private copy) with its window and the distances
// along it. The route editor owns it; its items keep a reference. GUI
// thread only.
class ViewRoute
{
public:
   // width: the panel's width in pixels, for the distance mapping.
   explicit ViewRoute(float width) : m_width(width) {}

   void SetRoute(const vazu::navigation::Route& route);
   // The mapping follows the route when it has two or more waypoints.
   void Update();
   void AddRouteWaypoint(const vazu::navigation::Waypoint& waypoint);
   void InsertRouteWaypoint(int index, const vazu::navigation::Waypoint& waypoint);
   // Drops waypoints closer than the distance to the one kept before them.
   bool CleanupRoute(float distance);
   // The window keeps its centre.
   void SetViewSpanCentered(float span) noexcept;

   // The window's ends on the route and the legs they lie on.
   std::pair<map::Coordinate3D, unsigned> GetViewStartCoordinate() const noexcept;
   std::pair<map::Coordinate3D, unsigned> GetViewEndCoordinate() const noexcept;

   struct Split
   {
      std::vector<map::Coordinate3D> before;
      std::vector<map::Coordinate3D> inside;
      std::vector<map::Coordinate3D> after;
   };
   // The route before, inside and after the window; all empty for fewer than
   // two waypoints.
   Split SplitPathAtView() const;
   std::vector<map::Coordinate3D> GetViewPath() const { return SplitPathAtView().inside; }
   std::vector<map::Coordinate3D> GetRoutePath() const;

   vazu::navigation::Route& GetRoute() noexcept { return m_route; }
   const vazu::navigation::Route& GetRoute() const noexcept { return m_route; }
   const View& GetView() const noexcept { return m_view; }
   void SetView(const View& view) noexcept { m_view = view; }
   const map::path_profile::HorizontalMapping& GetMapping() const noexcept { return m_mapping; }
   float GetWidth() const noexcept { return m_width; }

private:
   float m_width;
   vazu::navigation::Route m_route;
   View m_view;
   map::path_profile::HorizontalMapping m_mapping;
};

} // namespace panel::chart::route

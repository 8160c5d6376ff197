/*
 * Keeps the mapping of distance along the route in step with the edited route and cuts the route
 * at the ends of a window. Edits made through the methods here end in Update, which rebuilds the
 * mapping; the window is held as fractions, so it survives an edit unchanged. The window's ends
 * come from the mapping, and SplitPathAtView turns them into three paths that a caller can draw
 * one after another.
 */
#include "panel/chart/route/ViewRoute.h"

#include "mapdata/geo/FlatEarth.h"

#include <algorithm>

namespace panel::chart::route {

bool IsSameRoute3D(const vazu::navigation::Route& a, const vazu::navigation::Route& b) noexcept
{
   return a.IsEqual3D(b);
}

void View::SetCenterSpan(float center, float newSpan) noexcept
{
   // The span goes first, because the start's upper limit depends on it: centre 0.9 with span 0.4
   // wants start 0.7 and gets 0.6.
   span = std::clamp(newSpan, MinSpan, 1.0f);
   start = std::clamp(center - span / 2, 0.0f, 1.0f - span);
}

void View::Move(float delta) noexcept
{
   start = std::min(std::max(start + delta, 0.0f), 1.0f - span);
}

void ViewRoute::SetRoute(const vazu::navigation::Route& route)
{
   // GetRoute hands out a mutable reference, so the route passed in may be the member itself,
   // edited in place; then only the mapping needs rebuilding.
   if (&route != &m_route) {
      m_route.name = route.name;
      m_route.waypoints = route.waypoints;
   }
   Update();
}

void ViewRoute::Update()
{
   if (m_route.waypoints.size() >= 2) {
      m_mapping = map::path_profile::HorizontalMapping(GetRoutePath(), m_width);
   }
}

void ViewRoute::AddRouteWaypoint(const vazu::navigation::Waypoint& waypoint)
{
   m_route.Add(waypoint);
   Update();
}

void ViewRoute::InsertRouteWaypoint(int index, const vazu::navigation::Waypoint& waypoint)
{
   m_route.Insert(index, waypoint);
   Update();
}

bool ViewRoute::CleanupRoute(float distance)
{
   const bool result = m_route.Cleanup(distance);
   Update();
   return result;
}

void ViewRoute::SetViewSpanCentered(float span) noexcept
{
   // Near an end of the route the clamp wins over the centre: start 0 and span 0.2 widened to 0.4
   // stays at start 0.
   m_view.SetCenterSpan(m_view.start + m_view.span / 2, span);
}

std::pair<map::Coordinate3D, unsigned> ViewRoute::GetViewStartCoordinate() const noexcept
{
   return m_mapping.LToCoor(m_mapping.GetTotalLength() * m_view.start);
}

std::pair<map::Coordinate3D, unsigned> ViewRoute::GetViewEndCoordinate() const noexcept
{
   return m_mapping.LToCoor(m_mapping.GetTotalLength() * (m_view.start + m_view.span));
}

ViewRoute::Split ViewRoute::SplitPathAtView() const
{
   Split split;
   const std::vector<vazu::navigation::Waypoint>& w = m_route.waypoints;
   const std::size_t n = w.size();
   if (n < 2) {
      return split;
   }
   // Within 100 m of either end the window counts as reaching it.
   constexpr float Near = 100.0f;
   const auto [startPoint, s] = GetViewStartCoordinate();
   const auto [endPoint, e] = GetViewEndCoordinate();
   if (s != 0 || map::GetDistanceFlat(startPoint, w[0].coordinate) > Near) {
      for (std::size_t i = 0; i <= s && i < n; ++i) {
         split.before.push_back(w[i].coordinate);
      }
      split.before.push_back(startPoint);
   }
   // Leg e ends at waypoint e + 1, which must exist for anything to follow.
   if (e + 2 <= n) {
      split.after.push_back(endPoint);
      for (std::size_t i = e + 1; i < n; ++i) {
         split.after.push_back(w[i].coordinate);
      }
      // Only on the last leg is the rest just two points, so that their distance is the whole
      // remainder.
      if (e + 2 == n && map::GetDistanceFlat(split.after.front(), split.after.back()) < Near) {
         split.after.clear();
      }
   }
   // A window end right on a waypoint would repeat it: a leg of no length.
   const auto add = [&split](const map::Coordinate3D& c) {
      if (split.inside.empty() || !(split.inside.back() == c)) {
         split.inside.push_back(c);
      }
   };
   // The inside path borrows its ends from its neighbours, so the three meet without a gap. Four
   // waypoints with s = 0 and e = 2, both ends far from the route's, give w0-start,
   // start-w1-w2-end and end-w3.
   add(split.before.empty() ? w[0].coordinate : split.before.back());
   for (std::size_t i = s + 1; i <= e && i < n; ++i) {
      add(w[i].coordinate);
   }
   add(split.after.empty() ? w[n - 1].coordinate : split.after.front());
   return split;
}

std::vector<map::Coordinate3D> ViewRoute::GetRoutePath() const
{
   std::vector<map::Coordinate3D> path;
   path.reserve(m_route.waypoints.size());
   for (const vazu::navigation::Waypoint& w : m_route.waypoints) {
      path.push_back(w.coordinate);
   }
   return path;
}

} // namespace panel::chart::route

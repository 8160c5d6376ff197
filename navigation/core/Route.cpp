/*
 * Compares, edits and validates single routes, and keeps a list of them with a modified flag. A
 * route's mode and validity are worked out from its waypoints on each call, so edits need no
 * bookkeeping. The list admits routes through IsValidMultiPoint and finds duplicates with
 * IsEqual2D. AddToFront builds on Append and MoveToFront. Pointers and references handed out point
 * into the list's vector, so a later insertion, removal or reordering can invalidate them or leave
 * them on another route.
 */
#include "navigation/core/Route.h"

#include "foundation/text/Strings.h"
#include "mapdata/geo/FlatEarth.h"

#include <algorithm>

namespace vazu::navigation {

Route::Route(std::string_view n, std::vector<Waypoint>&& list)
   : name(common::TruncateUtf8(n, MaxName)), waypoints(std::move(list))
{
}

Route::Mode Route::GetMode() const noexcept
{
   switch (waypoints.size()) {
   case 0: return Mode::Empty;
   case 1: return Mode::DirectTo;
   default: return Mode::MultiPoint;
   }
}

bool Route::IsEqual2D(const Route& other) const noexcept
{
   return name == other.name && waypoints.size() == other.waypoints.size()
       && std::equal(waypoints.begin(), waypoints.end(), other.waypoints.begin(),
                     [](const Waypoint& a, const Waypoint& b) { return a.IsEqual2D(b); });
}

bool Route::IsEqual3D(const Route& other) const noexcept
{
   return name == other.name && waypoints.size() == other.waypoints.size()
       && std::equal(waypoints.begin(), waypoints.end(), other.waypoints.begin(),
                     [](const Waypoint& a, const Waypoint& b) { return a.IsEqual3D(b); });
}

// Name and altitude play no part in the match. A start past the end skips the loop and gives
// NotFound.
unsigned int Route::FindIndex(const Waypoint& waypoint, unsigned int start) const noexcept
{
   if (waypoints.empty() || !waypoint.IsValid()) {
      return NotFound;
   }
   for (std::size_t i = start; i < waypoints.size(); ++i) {
      if (waypoints[i].IsEqual2DCoordinate(waypoint)) {
         return static_cast<unsigned int>(i);
      }
   }
   return NotFound;
}

void Route::Clear()
{
   name.clear();
   waypoints.clear();
}

bool Route::Cleanup(float distance)
{
   if (waypoints.size() <= 2) {
      return false;
   }
   std::vector<Waypoint> kept;
   kept.reserve(waypoints.size());
   kept.push_back(std::move(waypoints.front()));
   for (std::size_t i = 1; i < waypoints.size(); ++i) {
      // Measured from the last kept point, not the direct neighbour: with points at 0, 400, 900
      // and 1600 m in a line and a distance of 1000, only 0 and 1600 stay.
      if (map::GetDistanceFlat(kept.back().coordinate, waypoints[i].coordinate) >= distance) {
         kept.push_back(std::move(waypoints[i]));
      }
   }
   // Moving elements out leaves the old vector's size unchanged, so the sizes still tell whether a
   // point was dropped.
   const bool dropped = kept.size() != waypoints.size();
   waypoints = std::move(kept);
   return dropped;
}

void Route::Erase(int index)
{
   waypoints.erase(waypoints.begin() + index);
}

void Route::Set(int index, const Waypoint& waypoint)
{
   waypoints[static_cast<std::size_t>(index)] = waypoint;
}

void Route::Insert(int index, const Waypoint& waypoint)
{
   waypoints.insert(waypoints.begin() + index, waypoint);
}

void Route::Reverse()
{
   std::reverse(waypoints.begin(), waypoints.end());
}

std::string Route::GetTitle() const
{
   if (!name.empty()) {
      return name;
   }
   if (waypoints.size() >= 2) {
      return waypoints.front().name + "-" + waypoints.back().name;
   }
   return "[auto]";
}

bool Route::IsValidMultiPoint() const noexcept
{
   if (GetMode() != Mode::MultiPoint) {
      return false;
   }
   if (!std::all_of(waypoints.begin(), waypoints.end(),
                    [](const Waypoint& w) { return w.IsValid() && !w.name.empty(); })) {
      return false;
   }
   // The length is summed along the legs, so two 600 m legs out and back (1200 m) pass although
   // the ends coincide.
   return GetDistanceSphere(waypoints) > MinLength;
}

// The mode check must come first: front() needs a waypoint to exist.
bool Route::IsValidDirectTo() const noexcept
{
   return GetMode() == Mode::DirectTo && waypoints.front().IsValid() && !waypoints.front().name.empty();
}

Routes::Routes(std::vector<Route>&& routes) : m_items(std::move(routes))
{
   std::erase_if(m_items, [](const Route& r) { return !r.IsValidMultiPoint(); });
}

// False only for an invalid route; an unchanged one gives true without setting the modified flag.
// A changed altitude counts as a change, a horizontal shift within the waypoint tolerance does
// not.
bool Routes::Set(unsigned int index, Route&& route)
{
   if (!route.IsValidMultiPoint()) {
      return false;
   }
   Route& stored = m_items[index];
   const bool same = stored.name == route.name && stored.waypoints.size() == route.waypoints.size()
                  && std::equal(stored.waypoints.begin(), stored.waypoints.end(), route.waypoints.begin(),
                                [](const Waypoint& a, const Waypoint& b) { return a.IsEqual3D(b); });
   if (!same) {
      stored = std::move(route);
      m_modified = true;
   }
   return true;
}

void Routes::Erase(unsigned int index)
{
   m_items.erase(m_items.begin() + index);
   m_modified = true;
}

void Routes::Reverse(unsigned int index)
{
   m_items[index].Reverse();
   m_modified = true;
}

// Marks the list modified even if the caller only reads, because writes through the reference
// can't be seen here. Get reads without that mark.
Route& Routes::operator[](unsigned int index)
{
   m_modified = true;
   return m_items[index];
}

void Routes::Clear()
{
   if (!m_items.empty()) {
      m_modified = true;
      m_items.clear();
   }
}

const Route* Routes::Append(Route&& route)
{
   if (!route.IsValidMultiPoint()) {
      return nullptr;
   }
   for (const Route& r : m_items) {
      if (r.IsEqual2D(route)) {
         // The stored route wins: altitudes that differ in the new one are discarded and the flag
         // stays as it was.
         return &r;
      }
   }
   m_modified = true;
   m_items.push_back(std::move(route));
   return &m_items.back();
}

void Routes::MoveToFront(unsigned int index)
{
   if (index >= m_items.size()) {
      return;
   }
   // Rotation keeps the order of the others: index 2 of A, B, C, D gives C, A, B, D.
   std::rotate(m_items.begin(), m_items.begin() + index, m_items.begin() + index + 1);
   m_modified = true;
}

const Route* Routes::AddToFront(Route&& route)
{
   const Route* added = Append(std::move(route));
   if (added == nullptr) {
      return nullptr;
   }
   // Append may return an older route anywhere in the list, so its index is searched for by value.
   const Route key = *added;
   for (unsigned int i = 0; i < m_items.size(); ++i) {
      if (m_items[i].IsEqual2D(key)) {
         MoveToFront(i);
         break;
      }
   }
   return &m_items.front();
}

} // namespace vazu::navigation

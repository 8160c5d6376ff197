#pragma once

#include "navigation/core/Waypoint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vazu::navigation {

// A named list of waypoints in the order they are flown. Its mode follows
// from the number of waypoints.
struct Route
{
   enum class Mode : std::uint8_t
   {
      Empty = 0,
      DirectTo = 1,
      MultiPoint = 2,
   };
   static constexpr std::size_t MaxName = 15;
   // The most points a route holds (the editors, the imports and the cloud
   // link stop there).
   static constexpr std::size_t MaxWaypoints = 32;
   static constexpr unsigned int NotFound = 0xFFFFFFFFu;
   // A multi-point route must be longer than this.
   static constexpr float MinLength = 1000.0f; // m

   std::string name;
   std::vector<Waypoint> waypoints;

   Route() = default;
   // Keeps at most MaxName bytes of the name (whole UTF-8 characters);
   // takes the list over.
   Route(std::string_view name, std::vector<Waypoint>&& waypoints);

   Mode GetMode() const noexcept;
   bool IsEqual2D(const Route& other) const noexcept;
   // Same name, as many waypoints and each the same in 3-D.
   bool IsEqual3D(const Route& other) const noexcept;
   // The first waypoint at or after start at the same place; NotFound when
   // none matches or the waypoint is not valid.
   unsigned int FindIndex(const Waypoint& waypoint, unsigned int start) const noexcept;
   void Clear();
   // Drops every waypoint closer than the distance (m) to the waypoint kept
   // before it; whether any was dropped. Routes of two points stay whole.
   bool Cleanup(float distance);
   // Indexes must lie within the route.
   void Erase(int index);
   void Set(int index, const Waypoint& waypoint);
   void Insert(int index, const Waypoint& waypoint);
   void Add(const Waypoint& waypoint) { waypoints.push_back(waypoint); }
   void Reverse();
   // The name, else "first-last", else "[auto]".
   std::string GetTitle() const;
   bool IsValidMultiPoint() const noexcept;
   bool IsValidDirectTo() const noexcept;

   friend bool operator==(const Route&, const Route&) = default;
};

// The pilot's stored routes. Every route let in through Set, Append and
// AddToFront is a valid multi-point route, and no two are equal in 2-D.
// GUI thread only.
class Routes
{
public:
   Routes() = default;
   // Keeps the valid multi-point routes in their order; not modified.
   explicit Routes(std::vector<Route>&& routes);

   std::size_t GetCount() const noexcept { return m_items.size(); }
   bool IsEmpty() const noexcept { return m_items.empty(); }
   bool IsModified() const noexcept { return m_modified; }
   void SetModified(bool modified) noexcept { m_modified = modified; }
   const std::vector<Route>& GetAll() const noexcept { return m_items; }

   // Indexes must lie within the list (MoveToFront checks its own).
   bool Set(unsigned int index, Route&& route);
   void Erase(unsigned int index);
   void Reverse(unsigned int index);
   Route& operator[](unsigned int index);
   const Route& Get(unsigned int index) const { return m_items[index]; }
   void Clear();
   // The stored route equal in 2-D, or the route appended; null when the
   // route is not a valid multi-point route.
   const Route* Append(Route&& route);
   void MoveToFront(unsigned int index);
   // Append, then that route to the front; the front route or null.
   const Route* AddToFront(Route&& route);

   // The routes; the modified flag is not part of the value.
   friend bool operator==(const Routes& a, const Routes& b) { return a.m_items == b.m_items; }

private:
   std::vector<Route> m_items;
   bool m_modified = false;
};

} // namespace vazu::navigation

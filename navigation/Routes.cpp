/*
 * Keeps a bounded, most-recent-first list of usable routes and converts it to and from a
 * FlatBuffers BLOB. The constructor and AddToFront both apply IsValid and MaxRoutes, so the list
 * holds the same guarantees whichever way routes enter. MakeRoutes therefore hands what it decodes
 * to the constructor and leaves the filtering there. Waypoint records and unpacking come from
 * navigation::records.
 */
#include "navigation/Routes.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "navigation/WaypointRecords.h"

#include <NavigationStore_generated.h>

#include <algorithm>
#include <exception>

namespace vazu::navigation {

Routes::Routes(std::vector<Route>&& routes) : m_routes(std::move(routes))
{
   // Filtering comes before cutting so that invalid entries take no places: of 130 routes with 40
   // invalid, 90 stay and none is lost to the limit.
   std::erase_if(m_routes, [](const Route& r) { return !IsValid(r); });
   if (m_routes.size() > MaxRoutes) {
      m_routes.resize(MaxRoutes);
   }
}

bool Routes::IsValid(const Route& route) noexcept
{
   return route.type == Route::Type::MultiPoint && route.waypoints.size() >= 2;
}

bool Routes::AddToFront(Route&& route)
{
   if (!IsValid(route)) {
      return false;
   }
   const auto same = std::find(m_routes.begin(), m_routes.end(), route);
   if (same != m_routes.end()) {
      // [A, B, C] with C matching becomes [C, A, B]; the others keep their order, and the argument
      // is not moved from.
      std::rotate(m_routes.begin(), same, same + 1);
      return true;
   }
   m_routes.insert(m_routes.begin(), std::move(route));
   if (m_routes.size() > MaxRoutes) {
      m_routes.pop_back();
   }
   return true;
}

const Route* Routes::Get(unsigned int index) const noexcept
{
   return index < m_routes.size() ? &m_routes[index] : nullptr;
}

namespace fbs {

std::vector<std::uint8_t> MakeBLOB(const Routes& routes)
{
   flatbuffers::FlatBufferBuilder builder;
   std::vector<flatbuffers::Offset<RouteFB>> list;
   list.reserve(routes.GetCount());
   for (const Route& r : routes.GetAll()) {
      // FlatBuffers cannot nest objects under construction, so the waypoints and the name are
      // finished before CreateRouteFB starts the table.
      const auto points = records::MakeWaypoints(builder, r.waypoints);
      const auto name = builder.CreateString(r.name);
      list.push_back(CreateRouteFB(builder, name, static_cast<std::uint8_t>(r.type), points));
   }
   const auto vector = builder.CreateVector(list);
   builder.Finish(CreateRoutesFB(builder, vector));
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "Routes: cannot store {} routes: {}", routes.GetCount(), e.what());
      return {};
   }
}

Routes MakeRoutes(std::span<const std::uint8_t> blob)
{
   const std::vector<std::uint8_t> payload = records::Unpack(blob, "Routes");
   if (payload.empty()) {
      return {};
   }
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!VerifyRoutesFBBuffer(verifier)) {
      TARVO_WARN(navigation, "Routes: stored routes are damaged; starting without routes.");
      return {};
   }
   std::vector<Route> routes;
   if (const auto* list = GetRoutesFB(payload.data())->routes()) {
      for (const RouteFB* r : *list) {
         Route route;
         route.name = r->name() != nullptr ? r->name()->str() : std::string();
         // The stored number is taken as it is; a route whose type or waypoint count fails IsValid
         // is dropped by the constructor at the end.
         route.type = static_cast<Route::Type>(r->type());
         route.waypoints = records::ReadWaypoints(r->waypoints());
         routes.push_back(std::move(route));
      }
   }
   return Routes(std::move(routes));
}

} // namespace fbs

} // namespace vazu::navigation

#pragma once

#include "navigation/core/Navigation.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vazu::navigation {

// The pilot's stored routes, the first one the most recent. GUI thread only.
class Routes
{
public:
   // Most routes the list keeps; adding one more drops the oldest.
   static constexpr std::size_t MaxRoutes = 100;

   Routes() = default;
   explicit Routes(std::vector<Route>&& routes);

   // A multi-point route with at least two waypoints is valid.
   static bool IsValid(const Route& route) noexcept;

   // Puts a valid route in front; an equal route already in the list is
   // moved there instead of added twice. False (list unchanged) for an
   // invalid route.
   bool AddToFront(Route&& route);

   // The route at the index, or null past the end (an empty list has none).
   const Route* Get(unsigned int index) const noexcept;
   std::size_t GetCount() const noexcept { return m_routes.size(); }
   const std::vector<Route>& GetAll() const noexcept { return m_routes; }

   friend bool operator==(const Routes&, const Routes&) = default;

private:
   std::vector<Route> m_routes;
};

namespace fbs {

// The stored form; empty when it cannot be made.
std::vector<std::uint8_t> MakeBLOB(const Routes& routes);
// An empty or damaged BLOB gives no routes (damage with a message).
Routes MakeRoutes(std::span<const std::uint8_t> blob);

} // namespace fbs

} // namespace vazu::navigation

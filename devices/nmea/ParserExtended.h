#pragma once

#include "devices/model/NavigatorHolders.h"
#include "devices/nmea/Parser.h"
#include "navigation/core/Route.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nmea {

namespace message {
inline constexpr std::uint8_t RTE = 18;
inline constexpr std::uint8_t WPL = 19;
inline constexpr std::uint8_t RMB = 20;
inline constexpr std::uint8_t PGRMC = 21;
} // namespace message

namespace helper {

// A waypoint heard in a WPL sentence and when.
struct WPL
{
   vazu::navigation::Waypoint waypoint;
   std::uint32_t ms = 0;
};

// The waypoints heard, oldest first; each lives 60 s after it was last heard.
class WPLContainer
{
public:
   static constexpr std::uint32_t LifetimeMs = 60000;
   static constexpr std::size_t NameLength = 10;

   // Null when absent (whole name compared).
   const WPL* Find(std::string_view name) const noexcept;
   void Update(std::string_view name, float longitude, float latitude);
   std::size_t GetCount() const noexcept { return m_waypoints.size(); }

private:
   std::vector<WPL> m_waypoints;
};

// The route being assembled from a series of RTE sentences.
struct RTE
{
   std::string id;
   std::vector<std::string> names;
   std::uint16_t count = 0;

   void Reset() { Reset({}); }
   void Reset(std::string_view routeId);
};

} // namespace helper

// The sentences of an external navigator on top of the fix: routes (RTE,
// with the waypoints of WPL), the active waypoint (RMB) and the COM
// frequency ("$PGRMC"). Routes and waypoint are read by the GUI thread
// through their holders; the waypoint list and the assembly belong to the
// device thread.
class ParserExtended : public Parser
{
public:
   static constexpr float CleanupMetres = 1000.0f;

   std::uint8_t Parse(const Fields& fields) override;

   bool ParseGPRTE(const Fields& fields);
   bool ParseGPWPL(const Fields& fields);
   bool ParseGPRMB(const Fields& fields);
   // The text after '$'.
   bool ParsePGRMC(std::string_view text);

   std::optional<vazu::navigation::Route> MakeRoute(const helper::RTE& rte) const;
   void UpdateRoute(RTEMode mode, std::optional<vazu::navigation::Route>&& route);

   const helper::ActiveRoute& GetRoute(RTEMode mode) const noexcept { return m_routes[static_cast<std::size_t>(mode)]; }
   const helper::DirectToWaypoint& GetDirectTo() const noexcept { return m_directTo; }
   const helper::RadioFrequency& GetFrequency() const noexcept { return m_frequency; }
   const helper::WPLContainer& GetWaypoints() const noexcept { return m_waypoints; }

private:
   helper::WPLContainer m_waypoints;
   std::array<helper::RTE, RTEModeCount> m_assembly;
   std::array<helper::ActiveRoute, RTEModeCount> m_routes;
   helper::DirectToWaypoint m_directTo;
   helper::RadioFrequency m_frequency;
};

} // namespace nmea

#pragma once

#include "mapdata/Coordinate.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// The navigation core as far as the aircraft-state model uses it: the bugs,
// the direct-to and the active route behind one mutex, exchanged between
// displays as bytes. The navigation data library owns the full types.
namespace vazu {

// The autopilot request of a navigation command: only Yes asks the autopilot
// to engage on the axes the change concerns; any other value changes
// navigation only.
enum class ActivateAP : std::uint8_t
{
   No = 0,
   Yes = 1,
};

namespace navigation {

// Who made a navigation change: 1 this display (the other displays are to
// take it over), 0 a core received from another display.
enum class Action : std::uint8_t
{
   Received = 0,
   Local = 1,
};

// The lateral mode: 0 heading (heading bug), 1 navigation (route or direct-to).
enum class LMode : std::uint8_t
{
   Heading = 0,
   Navigation = 1,
};

// A named point; altitude -512 marks the empty waypoint.
struct Waypoint
{
   static constexpr float EmptyAltitude = -512.0f;

   std::string name;
   map::Coordinate2D coordinate;
   float altitude = EmptyAltitude;

   bool IsEmpty() const noexcept { return altitude == EmptyAltitude; }
   // A valid coordinate and not the empty waypoint.
   bool IsValid() const noexcept;
   // Same name and both angles within 5e-5 rad.
   bool IsEqual2D(const Waypoint& other) const noexcept;
   bool IsEqual3D(const Waypoint& other) const noexcept;
   friend bool operator==(const Waypoint&, const Waypoint&) = default;
};

// A named list of waypoints: 0 empty, 1 direct-to, 2 multi-point.
struct Route
{
   enum class Type : std::uint8_t
   {
      Empty = 0,
      DirectTo = 1,
      MultiPoint = 2,
   };

   std::string name;
   Type type = Type::Empty;
   std::vector<Waypoint> waypoints;

   void Add(const Waypoint& waypoint) { waypoints.push_back(waypoint); }
   // In a route of more than two waypoints, drops those closer than the
   // distance (flat earth, metres) to the kept waypoint before them.
   void Cleanup(float metres);
   // 0 no waypoint, 1 one (direct-to), 2 two or more.
   int GetMode() const noexcept { return waypoints.empty() ? 0 : (waypoints.size() == 1 ? 1 : 2); }

   friend bool operator==(const Route&, const Route&) = default;
};

struct Core
{
   LMode lMode = LMode::Heading;
   float bugAzimuth = 0;       // rad
   float bugAltitude = 0;      // m
   float bugVerticalSpeed = 0; // m/s
   std::uint16_t leg = 0;      // index of the waypoint flown to
   Route route;

   // The direct-to waypoint of a direct-to, the current leg's waypoint of a
   // multi-point route, otherwise the empty waypoint.
   Waypoint GetDirectTo() const;
   friend bool operator==(const Core&, const Core&) = default;
};

// The navigation core under its mutex; displays exchange it as bytes.
class CoreGuard
{
public:
   CoreGuard() = default;
   CoreGuard(const CoreGuard&) = delete;
   CoreGuard& operator=(const CoreGuard&) = delete;

   Core GetCore() const;
   Waypoint GetDirectTo() const;

   // Navigation needs a waypoint on the route; any other request selects the
   // heading.
   void SetLMode(LMode mode);
   void SetDirectTo(Waypoint&& waypoint);
   void SetRoute(Route&& route);
   // The index is capped to the last waypoint; selects navigation.
   void SetRouteDirectTo(std::uint16_t index);
   // Selects the heading.
   void SetBugAzimuth(float azimuth);
   void SetBugAltitude(float altitude);
   void SetBugVerticalSpeed(float verticalSpeed);

   std::vector<std::uint8_t> GetBytes() const;
   // Replaces the core by the one decoded from the bytes; false (and the core
   // unchanged) when they do not hold a whole, well-formed core.
   bool SetBytes(std::span<const std::uint8_t> bytes);
   std::uint32_t GetCRC() const;

private:
   mutable std::mutex m_mutex;
   Core m_core;
};

// The model's navigation: the guarded core and the result for the position.
class Navigation
{
public:
   CoreGuard& GetCoreGuard() noexcept { return m_core; }
   const CoreGuard& GetCoreGuard() const noexcept { return m_core; }

   void Update(const map::Coordinate2D& position, float speed);

   const map::Coordinate2D& GetPosition() const noexcept { return m_position; }
   float GetSpeed() const noexcept { return m_speed; }
   std::uint32_t GetUpdateCount() const noexcept { return m_updates; }

private:
   CoreGuard m_core;
   map::Coordinate2D m_position;
   float m_speed = 0;
   std::uint32_t m_updates = 0;
};

} // namespace navigation
} // namespace vazu

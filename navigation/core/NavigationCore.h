#pragma once

#include "foundation/parallel/ChangeCount.h"
#include "navigation/core/Route.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

// The navigation state of a display: the bugs, the lateral mode and the
// active route or direct-to with the leg flown, evaluated every 50 ms. The
// displays exchange it as bytes and compare it by its CRC.
namespace vazu {

// The autopilot request of a navigation command: only Yes asks the autopilot
// to engage on the axes the change concerns.
enum class ActivateAP : std::uint8_t
{
   No = 0,
   Yes = 1,
};

namespace navigation {

// Who made a navigation change: 1 this display (the other displays take it
// over), 0 a core received from another display.
enum class Action : std::uint8_t
{
   Received = 0,
   Local = 1,
};

// The lateral mode: 0 heading (fly the azimuth bug), 1 navigation.
enum class LMode : std::uint8_t
{
   Heading = 0,
   Navigation = 1,
};

class Core
{
public:
   // 500 ft/min, the rate of a core that was never set.
   static constexpr float DefaultVerticalSpeed = 2.54f; // m/s
   // Closer than this to the waypoint flown to, the next leg begins.
   static constexpr float SwitchDistance = 1000.0f; // m

   float bugAzimuth = 0;                          // rad
   float bugAltitude = 0;                         // m
   float bugVerticalSpeed = DefaultVerticalSpeed; // m/s
   float bugIAS = 0;                              // m/s
   Route route;                                   // 1 waypoint: direct-to, 2+: route
   std::uint16_t leg = 0;                         // index of the waypoint flown to
   LMode lMode = LMode::Heading;
   std::uint8_t vMode = 0;

   // Advances the leg past the waypoints the aircraft has passed; whether
   // it changed. Only multi-point routes have legs.
   bool Update(const map::Coordinate2D& position);
   // The single waypoint of a direct-to, the leg's waypoint (capped to the
   // last) of a route, otherwise the empty waypoint.
   Waypoint GetDirectTo() const;
   // Navigation needs a waypoint to fly to; any other request selects heading.
   void SetLMode(LMode mode);
   // Replaces the route by the waypoint (nothing when it is not valid).
   void SetDirectTo(Waypoint&& waypoint);
   // The leg, capped to the last waypoint.
   void SetRouteDirectTo(std::uint16_t index);
   void SetRoute(Route&& route);
   void SetBugAzimuth(float azimuth);
   void SetBugAltitude(float altitude);
   void SetBugIAS(float ias) { bugIAS = ias; }
   bool IsRouteFinished() const noexcept { return leg >= route.waypoints.size(); }
   // The zlib CRC-32 over the packed bugs, waypoints, names, leg and modes.
   std::uint32_t GetCRC32() const;

   friend bool operator==(const Core&, const Core&) = default;

private:
   // Cuts the route's and its points' names to what the core's bytes keep.
   void CutNames();
};

// What the instruments read: the core as of the last update with the
// bearings, distances and times to the target and the remaining waypoints.
class CoreResult : public Core
{
public:
   struct Leg
   {
      float azimuth = 0;  // rad
      float distance = 0; // m, of this leg
      float time = 0;     // s from now until its waypoint
      friend bool operator==(const Leg&, const Leg&) = default;
   };

   std::vector<Leg> legs; // one per route waypoint
   Waypoint target;
   float desiredAzimuth = 0; // rad
   float distance = 0;       // m
   float time = 0;           // s
   float crossTrack = 0;     // m, positive left of the leg
   bool crossTrackValid = false;
   bool legChanged = false;

   // Whether the core differs from the one of the last update.
   bool Update(const Core& core, const map::Coordinate2D& position, float speed, bool changed);
   // {desired azimuth, distance, time} navigating; {azimuth bug, 0, 0} in heading.
   std::tuple<float, float, float> GetDesiredAzimuthDistanceTime() const noexcept;
};

// The core behind its mutex: the GUI thread updates and changes it, the CAN
// handler thread reads its CRC and bytes for the navigation sync.
class CoreGuard
{
public:
   CoreGuard() = default;
   CoreGuard(const CoreGuard&) = delete;
   CoreGuard& operator=(const CoreGuard&) = delete;

   // Whether the result's core changed (CoreResult::Update).
   bool Update(const map::Coordinate2D& position, float speed, CoreResult& result);

   Core GetCore() const;
   Waypoint GetDirectTo() const;
   void SetLMode(LMode mode);
   void SetBugAzimuth(float azimuth);
   void SetBugAltitude(float altitude);
   void SetBugIAS(float ias);
   void SetBugVerticalSpeed(float verticalSpeed);
   void SetDirectTo(Waypoint&& waypoint);
   void SetRoute(Route&& route);
   void SetRouteDirectTo(std::uint16_t index);

   std::uint32_t GetCRC() const;
   // The core's BLOB; empty when it cannot be packed (logged).
   std::vector<std::uint8_t> GetBytes() const;
   // Replaces the core by the one the bytes hold. Bytes that are not a
   // sound core BLOB, or that the core would not pack back to the very same
   // bytes, leave the core as it was: false, with a log line. (Two displays
   // compare the checksum of what they hold: a state that changes on each
   // pass would be sent back and forth for ever.) Empty bytes are the empty
   // core.
   bool SetBytes(std::span<const std::uint8_t> bytes);

private:
   mutable std::mutex m_mutex;
   Core m_core;
   std::vector<std::uint8_t> m_buffer; // reused for decoding
};

// The aircraft-state model's navigation: the guarded core and the result
// of its last update.
// A frame that reads the result or the core notes the result's change
// count: it asks for the next frame once the core changed or an output
// moved by a step that may show (a metre, half a second, a milliradian).
class Navigation
{
public:
   static constexpr float DistanceStep = 1.0f;  // m
   static constexpr float TimeStep = 0.5f;      // s
   static constexpr float AzimuthStep = 0.001f; // rad

   CoreGuard& GetCoreGuard() noexcept { return m_guard; }
   const CoreGuard& GetCoreGuard() const noexcept
   {
      m_changes.Note();
      return m_guard;
   }
   // GUI thread, like Update.
   const CoreResult& GetResult() const noexcept
   {
      m_changes.Note();
      return m_result;
   }
   const common::ChangeCount& GetChanges() const noexcept { return m_changes; }

   void Update(const map::Coordinate2D& position, float speed);

private:
   // What the change count last counted of the outputs.
   struct Counted
   {
      float desiredAzimuth = 0;
      float distance = 0;
      float time = 0;
      float crossTrack = 0;
      bool crossTrackValid = false;
      std::size_t legCount = 0;
      CoreResult::Leg firstLeg;
      CoreResult::Leg lastLeg;
   };
   Counted Count() const noexcept;
   bool HasMoved(const Counted& now) const noexcept;

   CoreGuard m_guard;
   CoreResult m_result;
   Counted m_counted;
   common::ChangeCount m_changes;
};

// The marks of the map's prediction and the path profile.
struct TimeInterval
{
   float major; // s
   const char* majorLabel;
   float minor; // s
   const char* minorLabel;
   int divisions;
};

extern const TimeInterval g_tiItems[14];

// The first row whose major interval at the speed is shorter than the
// length (m); null when none is.
const TimeInterval* FindTimeIntervalLowerBound(float speed, float length) noexcept;

} // namespace navigation
} // namespace vazu

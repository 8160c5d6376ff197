/*
 * Holds the navigation state that displays exchange and turns it into bytes and back. CoreGuard
 * keeps one Core behind a mutex: its getters return copies, and several setters adjust the mode
 * along with the route. GetBytes encodes a snapshot through Writer, and SetBytes runs received
 * bytes through Decode, which yields a whole checked state or nothing. GetBytes and Decode must
 * list the fields in the same order and with the same types.
 */
#include "navigation/core/Navigation.h"

#include "foundation/checksum/Crc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace vazu::navigation {

namespace {

constexpr std::uint16_t CoreVersion = 1;
// Bounds both directions: GetBytes sends at most this many waypoints, and Decode refuses a larger
// count before it sizes the vector.
constexpr std::size_t MaxWaypoints = 1000;

class Writer
{
public:
   template <class T>
   void Value(const T& v)
   {
      const std::size_t at = m_bytes.size();
      m_bytes.resize(at + sizeof(T));
      // Values are copied one at a time, so no struct padding gets in. They keep the machine's own
      // byte order, which both ends must therefore share.
      std::memcpy(m_bytes.data() + at, &v, sizeof(T));
   }
   void Text(const std::string& s)
   {
      // The length is sent in 16 bits, so a longer text is cut to 65535 bytes to keep the length
      // and the bytes that follow in step.
      const auto n = static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xFFFF));
      Value(n);
      m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + n);
   }
   std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
   std::vector<std::uint8_t> m_bytes;
};

class Reader
{
public:
   explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

   template <class T>
   bool Value(T& v)
   {
      // With 3 bytes left a four-byte float is refused, and neither v nor the position changes.
      // The position never passes the size, so the subtraction cannot wrap.
      if (m_bytes.size() - m_pos < sizeof(T)) {
         return false;
      }
      std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
      m_pos += sizeof(T);
      return true;
   }
   bool Text(std::string& s)
   {
      std::uint16_t n = 0;
      // When the text itself is short, the position has already moved past its length, so a caller
      // has to give up at the first failure, as Decode does.
      if (!Value(n) || m_bytes.size() - m_pos < n) {
         return false;
      }
      s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
      m_pos += n;
      return true;
   }
   bool AtEnd() const noexcept { return m_pos == m_bytes.size(); }

private:
   std::span<const std::uint8_t> m_bytes;
   std::size_t m_pos = 0;
};

// What another display sends is flown by: only finite numbers, navigation
// only with a waypoint to fly to, and a direct-to holds its one waypoint.
bool IsSound(const Core& c) noexcept
{
   if (!std::isfinite(c.bugAzimuth) || !std::isfinite(c.bugAltitude) || !std::isfinite(c.bugVerticalSpeed)) {
      return false;
   }
   for (const Waypoint& w : c.route.waypoints) {
      if (!std::isfinite(w.coordinate.longitude) || !std::isfinite(w.coordinate.latitude)
          || !std::isfinite(w.altitude)) {
         return false;
      }
   }
   if (c.lMode == LMode::Navigation && c.route.waypoints.empty()) {
      return false;
   }
   return c.route.type != Route::Type::DirectTo || c.route.waypoints.size() == 1;
}

std::optional<Core> Decode(std::span<const std::uint8_t> bytes)
{
   Reader r(bytes);
   Core c;
   std::uint16_t version = 0;
   std::uint8_t mode = 0;
   std::uint8_t type = 0;
   std::uint16_t count = 0;
   // The chain reads in the order GetBytes wrote and stops at the first bad field. Mode and type
   // are range-checked as plain bytes before they are cast to their enums.
   if (!r.Value(version) || version != CoreVersion || !r.Value(mode) || mode > 1 || !r.Value(c.bugAzimuth)
       || !r.Value(c.bugAltitude) || !r.Value(c.bugVerticalSpeed) || !r.Value(c.leg) || !r.Text(c.route.name)
       || !r.Value(type) || type > 2 || !r.Value(count) || count > MaxWaypoints) {
      return std::nullopt;
   }
   c.lMode = static_cast<LMode>(mode);
   c.route.type = static_cast<Route::Type>(type);
   c.route.waypoints.resize(count);
   for (Waypoint& w : c.route.waypoints) {
      if (!r.Text(w.name) || !r.Value(w.coordinate.longitude) || !r.Value(w.coordinate.latitude)
          || !r.Value(w.altitude)) {
         return std::nullopt;
      }
   }
   // Left-over bytes mean a different layout, so they are refused. The leg must name a waypoint:
   // with three of them, 0 to 2 pass. An empty route takes any leg, since Core::GetDirectTo checks
   // it again.
   if (!r.AtEnd() || (count > 0 && c.leg >= count)) {
      return std::nullopt;
   }
   return IsSound(c) ? std::optional<Core>(std::move(c)) : std::nullopt;
}

} // namespace

bool Waypoint::IsValid() const noexcept
{
   return map::IsValid(coordinate) && !IsEmpty();
}

bool Waypoint::IsEqual2D(const Waypoint& other) const noexcept
{
   // Coordinates are in radians, so this is roughly 320 m along a meridian. The name must match as
   // well, which keeps close neighbours apart.
   constexpr float Tolerance = 5e-5f;
   return std::fabs(coordinate.longitude - other.coordinate.longitude) < Tolerance
       && std::fabs(coordinate.latitude - other.coordinate.latitude) < Tolerance && name == other.name;
}

bool Waypoint::IsEqual3D(const Waypoint& other) const noexcept
{
   // The altitude has no tolerance, unlike the position: any difference makes the waypoints
   // unequal.
   return IsEqual2D(other) && altitude == other.altitude;
}

void Route::Cleanup(float metres)
{
   if (waypoints.size() <= 2) {
      return;
   }
   std::vector<Waypoint> kept;
   kept.reserve(waypoints.size());
   kept.push_back(std::move(waypoints.front()));
   for (std::size_t i = 1; i < waypoints.size(); ++i) {
      // Measured from the last waypoint kept, not from the one just before. With a limit of 100
      // and points at 0, 60 and 120 m, the one at 60 goes and the one at 120 stays, as it lies 120
      // m from the first.
      if (map::GetDistanceFlat(kept.back().coordinate, waypoints[i].coordinate) >= metres) {
         kept.push_back(std::move(waypoints[i]));
      }
   }
   waypoints = std::move(kept);
}

Waypoint Core::GetDirectTo() const
{
   if (route.type == Route::Type::DirectTo && !route.waypoints.empty()) {
      return route.waypoints.front();
   }
   if (route.type == Route::Type::MultiPoint && leg < route.waypoints.size()) {
      return route.waypoints[leg];
   }
   // A default waypoint means there is no target, which is also the answer for a leg past the end
   // of the route.
   return Waypoint{};
}

Core CoreGuard::GetCore() const
{
   std::lock_guard lock(m_mutex);
   return m_core;
}

Waypoint CoreGuard::GetDirectTo() const
{
   std::lock_guard lock(m_mutex);
   return m_core.GetDirectTo();
}

void CoreGuard::SetLMode(LMode mode)
{
   std::lock_guard lock(m_mutex);
   // Navigation is granted only with a waypoint to fly to; without one the request ends in
   // Heading.
   m_core.lMode = (mode == LMode::Navigation && !m_core.route.waypoints.empty()) ? LMode::Navigation : LMode::Heading;
}

void CoreGuard::SetDirectTo(Waypoint&& waypoint)
{
   std::lock_guard lock(m_mutex);
   // The name is copied into the route before the waypoint is moved from; the other way round it
   // could be lost.
   m_core.route = Route{waypoint.name, Route::Type::DirectTo, {}};
   m_core.route.waypoints.push_back(std::move(waypoint));
   m_core.leg = 0;
}

void CoreGuard::SetRoute(Route&& route)
{
   std::lock_guard lock(m_mutex);
   m_core.route = std::move(route);
   m_core.leg = 0;
   // Keeps Navigation from outliving its last waypoint.
   if (m_core.route.waypoints.empty()) {
      m_core.lMode = LMode::Heading;
   }
}

void CoreGuard::SetRouteDirectTo(std::uint16_t index)
{
   std::lock_guard lock(m_mutex);
   // Has to come before the clamp, where size() - 1 of an empty list would wrap round. With four
   // waypoints, index 9 becomes 3.
   if (m_core.route.waypoints.empty()) {
      return;
   }
   m_core.leg = std::min<std::uint16_t>(index, static_cast<std::uint16_t>(m_core.route.waypoints.size() - 1));
   m_core.lMode = LMode::Navigation;
}

void CoreGuard::SetBugAzimuth(float azimuth)
{
   std::lock_guard lock(m_mutex);
   m_core.bugAzimuth = azimuth;
   // Setting this bug also leaves Navigation; the altitude and vertical speed bugs do not touch
   // the mode.
   m_core.lMode = LMode::Heading;
}

void CoreGuard::SetBugAltitude(float altitude)
{
   std::lock_guard lock(m_mutex);
   m_core.bugAltitude = altitude;
}

void CoreGuard::SetBugVerticalSpeed(float verticalSpeed)
{
   std::lock_guard lock(m_mutex);
   m_core.bugVerticalSpeed = verticalSpeed;
}

std::vector<std::uint8_t> CoreGuard::GetBytes() const
{
   // Encoding works on a copy, so all fields come from one moment and the lock is not held
   // meanwhile.
   const Core c = GetCore();
   Writer w;
   w.Value(CoreVersion);
   w.Value(static_cast<std::uint8_t>(c.lMode));
   w.Value(c.bugAzimuth);
   w.Value(c.bugAltitude);
   w.Value(c.bugVerticalSpeed);
   w.Value(c.leg);
   w.Text(c.route.name);
   w.Value(static_cast<std::uint8_t>(c.route.type));
   const auto count = static_cast<std::uint16_t>(std::min(c.route.waypoints.size(), MaxWaypoints));
   w.Value(count);
   for (std::size_t i = 0; i < count; ++i) {
      const Waypoint& p = c.route.waypoints[i];
      w.Text(p.name);
      w.Value(p.coordinate.longitude);
      w.Value(p.coordinate.latitude);
      w.Value(p.altitude);
   }
   return w.Take();
}

bool CoreGuard::SetBytes(std::span<const std::uint8_t> bytes)
{
   // Decoded before the lock is taken; refused bytes leave the present state untouched.
   std::optional<Core> decoded = Decode(bytes);
   if (!decoded) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   m_core = std::move(*decoded);
   return true;
}

std::uint32_t CoreGuard::GetCRC() const
{
   // Taken over the encoded bytes, since the padding and string pointers inside a Core could
   // differ between equal states.
   return common::StandardCRC32::Calc(GetBytes());
}

void Navigation::Update(const map::Coordinate2D& position, float speed)
{
   m_position = position;
   m_speed = speed;
   // Counts calls, also those that bring the same position and speed again.
   ++m_updates;
}

} // namespace vazu::navigation

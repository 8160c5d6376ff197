/*
 * Moves a multi-point route's leg forward as the aircraft passes its waypoints and derives the
 * bearings, distances, times and cross-track for the instruments. Navigation::Update drives it:
 * CoreGuard::Update locks the core, Core::Update advances the leg, and CoreResult::Update copies
 * the core if it differs and evaluates it. Navigation then bumps its change count if the core or
 * an output moved enough. Commands and received bytes enter through CoreGuard, whose methods take
 * a non-recursive mutex and leave the work to Core, which does no locking itself.
 */
#include "navigation/core/NavigationCore.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"
#include "foundation/text/Strings.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vazu::navigation {

namespace {

// With the flat earth centred on a, the aircraft p and the waypoint b.
struct Projected
{
   geometry::Vector2D<float> p;
   geometry::Vector2D<float> b;
};

// The flat earth's origin is a, so both vectors start there and b is the leg itself. p.b > 0 then
// means the position lies ahead of a, and p.b >= b.b that it is level with b or beyond.
Projected Project(const map::Coordinate2D& a, const map::Coordinate2D& position, const map::Coordinate2D& b)
{
   const map::FlatEarth flat(a);
   return {flat.GetFlatFromWGS(position.longitude, position.latitude), flat.GetFlatFromWGS(b.longitude, b.latitude)};
}

// Appends the low count bytes, least significant first whatever the host's order: 0x0102 with
// count 2 gives 02 01.
void AppendLE(std::vector<std::uint8_t>& bytes, std::uint64_t value, std::size_t count)
{
   for (std::size_t i = 0; i < count; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
   }
}

} // namespace

bool Core::Update(const map::Coordinate2D& position)
{
   if (route.GetMode() != Route::Mode::MultiPoint) {
      return false;
   }
   const std::vector<Waypoint>& w = route.waypoints;
   const std::uint16_t before = leg;
   if (leg == 0) {
      // Past the line through waypoint 0 square to the first leg.
      const Projected q = Project(w[0].coordinate, position, w[1].coordinate);
      // Exactly on the line the product is 0 and leg 0 stays.
      if (q.p.Dot(q.b) > 0) {
         leg = 1;
      }
   } else {
      if (IsRouteFinished()) {
         return false;
      }
      if (map::GetDistanceFlat(position, w[leg].coordinate) < SwitchDistance) {
         ++leg;
      }
   }
   // On or past the line through the leg's end square to the leg.
   while (leg >= 1 && leg < w.size()) {
      // Several legs may end in one update, for instance after a jump in position. For a 3000 m
      // leg b.b is 9,000,000: 2900 m along gives 8,700,000 and stops, 3000 m goes on. Two equal
      // waypoints give 0 >= 0, so a leg of no length is skipped.
      const Projected q = Project(w[leg - 1u].coordinate, position, w[leg].coordinate);
      // Written as a negated >= so that a NaN ends the loop instead of running through the whole
      // route.
      if (!(q.p.Dot(q.b) >= q.b.Dot(q.b))) {
         break;
      }
      ++leg;
   }
   return leg != before;
}

Waypoint Core::GetDirectTo() const
{
   switch (route.GetMode()) {
   case Route::Mode::DirectTo: return route.waypoints.front();
   // Once the route is finished leg equals the size; the cap keeps the index in range.
   case Route::Mode::MultiPoint: return route.waypoints[std::min<std::size_t>(leg, route.waypoints.size() - 1)];
   case Route::Mode::Empty: break;
   }
   return Waypoint();
}

void Core::SetLMode(LMode mode)
{
   lMode = (mode == LMode::Navigation && !route.waypoints.empty()) ? LMode::Navigation : LMode::Heading;
}

void Core::SetDirectTo(Waypoint&& waypoint)
{
   route.Clear();
   if (waypoint.IsValid()) {
      route.waypoints.push_back(std::move(waypoint));
   }
   CutNames();
   // Has to come last because SetLMode looks at the route: an invalid waypoint has left it empty,
   // which selects heading.
   SetLMode(LMode::Navigation);
}

void Core::SetRouteDirectTo(std::uint16_t index)
{
   leg = std::min(index, static_cast<std::uint16_t>(route.waypoints.size() - 1));
   SetLMode(LMode::Navigation);
}

void Core::SetRoute(Route&& r)
{
   route = std::move(r);
   CutNames();
   leg = 0;
   SetLMode(LMode::Navigation);
}

void Core::CutNames()
{
   // A renamed route or point may carry a longer name than its bytes keep;
   // the core holds what it packs, or the other display and the next start
   // would read back another state than this one holds.
   route.name = common::TruncateUtf8(route.name, Route::MaxName);
   for (Waypoint& waypoint : route.waypoints) {
      waypoint.name = common::TruncateUtf8(waypoint.name, Waypoint::MaxName);
   }
}

void Core::SetBugAzimuth(float azimuth)
{
   bugAzimuth = azimuth;
   lMode = LMode::Heading;
}

void Core::SetBugAltitude(float altitude)
{
   bugAltitude = altitude;
   vMode = 0;
}

// Works on the packed values, not the floats, so a difference that packing rounds away leaves the
// checksum unchanged.
std::uint32_t Core::GetCRC32() const
{
   std::vector<std::uint8_t> bytes;
   bytes.reserve(16 + route.waypoints.size() * 20 + route.name.size());
   AppendLE(bytes, fbs::PackAzmAltIASBugs(bugAzimuth, bugAltitude, bugIAS), 4);
   bytes.push_back(fbs::PackVSBug(bugVerticalSpeed));
   const auto text = [&bytes](const std::string& s) {
      // As packed: up to the first zero character.
      bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::strlen(s.c_str())));
   };
   for (const Waypoint& w : route.waypoints) {
      AppendLE(bytes, fbs::PackCoordinate(w.coordinate), 8);
      text(w.name);
   }
   text(route.name);
   // The byte sequence, constant zero included, is part of the checksum: a display that fed
   // another one would disagree about an equal core.
   bytes.insert(bytes.end(), {static_cast<std::uint8_t>(leg & 0xFF), static_cast<std::uint8_t>(leg >> 8), 0,
                              static_cast<std::uint8_t>(lMode), vMode});
   return common::StandardCRC32::Calc(bytes);
}

bool CoreResult::Update(const Core& core, const map::Coordinate2D& position, float speed, bool changed)
{
   // The route is copied only when the core changed.
   const bool coreChanged = static_cast<const Core&>(*this) != core;
   if (coreChanged) {
      static_cast<Core&>(*this) = core;
   }
   legChanged = changed;
   const std::vector<Waypoint>& w = route.waypoints;
   // Zeroing first leaves passed legs, and a route not being flown, at 0 instead of at old
   // figures.
   legs.assign(w.size(), Leg{});
   const bool flying = route.GetMode() == Route::Mode::MultiPoint && !IsRouteFinished();
   if (flying) {
      const auto [azimuth, distance, t] = map::GetAzimuthDistanceTimeSphere(position, w[leg].coordinate, speed);
      legs[leg] = {azimuth, distance, t};
      // Times add up, which needs this ascending order: 100 s to the current waypoint and 60 s for
      // the next leg give 160 s there. The distance stays that of the single leg.
      for (std::size_t i = leg + 1u; i < w.size(); ++i) {
         const auto [a, d, dt] = map::GetAzimuthDistanceTimeSphere(w[i - 1].coordinate, w[i].coordinate, speed);
         legs[i] = {a, d, dt + legs[i - 1].time};
      }
   }
   target = GetDirectTo();
   desiredAzimuth = distance = time = crossTrack = 0;
   crossTrackValid = false;
   // Cross-track needs a waypoint where the leg starts, and leg 0 has none.
   if (flying && leg >= 1) {
      crossTrack = map::GetNearestPointAndDistancesFlat(position, w[leg - 1u].coordinate, w[leg].coordinate).crossTrack;
      crossTrackValid = true;
   }
   if (target.IsValid()) {
      std::tie(desiredAzimuth, distance, time) = map::GetAzimuthDistanceTimeSphere(position, target.coordinate, speed);
   }
   return coreChanged;
}

std::tuple<float, float, float> CoreResult::GetDesiredAzimuthDistanceTime() const noexcept
{
   if (lMode == LMode::Navigation) {
      return {desiredAzimuth, distance, time};
   }
   return {bugAzimuth, 0.0f, 0.0f};
}

bool CoreGuard::Update(const map::Coordinate2D& position, float speed, CoreResult& result)
{
   // One lock spans the advance and the evaluation, so no setter can change the route between
   // them. The result itself is not protected by this mutex.
   std::lock_guard lock(m_mutex);
   const bool changed = m_core.Update(position);
   return result.Update(m_core, position, speed, changed);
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
   m_core.SetLMode(mode);
}

void CoreGuard::SetBugAzimuth(float azimuth)
{
   std::lock_guard lock(m_mutex);
   m_core.SetBugAzimuth(azimuth);
}

void CoreGuard::SetBugAltitude(float altitude)
{
   std::lock_guard lock(m_mutex);
   m_core.SetBugAltitude(altitude);
}

void CoreGuard::SetBugIAS(float ias)
{
   std::lock_guard lock(m_mutex);
   m_core.SetBugIAS(ias);
}

void CoreGuard::SetBugVerticalSpeed(float verticalSpeed)
{
   std::lock_guard lock(m_mutex);
   m_core.bugVerticalSpeed = verticalSpeed;
}

void CoreGuard::SetDirectTo(Waypoint&& waypoint)
{
   std::lock_guard lock(m_mutex);
   m_core.SetDirectTo(std::move(waypoint));
}

void CoreGuard::SetRoute(Route&& route)
{
   std::lock_guard lock(m_mutex);
   m_core.SetRoute(std::move(route));
}

void CoreGuard::SetRouteDirectTo(std::uint16_t index)
{
   std::lock_guard lock(m_mutex);
   m_core.SetRouteDirectTo(index);
}

std::uint32_t CoreGuard::GetCRC() const
{
   std::lock_guard lock(m_mutex);
   return m_core.GetCRC32();
}

std::vector<std::uint8_t> CoreGuard::GetBytes() const
{
   std::lock_guard lock(m_mutex);
   return fbs::MakeBLOB(m_core).value_or(std::vector<std::uint8_t>());
}

bool CoreGuard::SetBytes(std::span<const std::uint8_t> bytes)
{
   std::lock_guard lock(m_mutex);
   // Decoded into a local, so a refusal leaves m_core untouched. The shared m_buffer may be reused
   // because the mutex is held.
   std::optional<Core> core = fbs::MakeCore(bytes, m_buffer);
   if (!core) {
      return false;
   }
   // Empty input skips the comparison: it stands for the empty core, which itself packs to bytes
   // that are not empty.
   if (!bytes.empty()) {
      const std::optional<std::vector<std::uint8_t>> again = fbs::MakeBLOB(*core);
      if (!again || !std::ranges::equal(*again, bytes)) {
         TARVO_WARN(navigation, "Navigation core: {} bytes do not pack back to themselves; refused.", bytes.size());
         return false;
      }
   }
   m_core = std::move(*core);
   return true;
}

void Navigation::Update(const map::Coordinate2D& position, float speed)
{
   const bool coreChanged = m_guard.Update(position, speed, m_result);
   const Counted now = Count();
   // m_counted is replaced only together with a bump, so slow drift adds up: a distance falling by
   // 0.4 m per update is counted at the third, at 1.2 m. Replacing it on each update would hide
   // such a drift.
   if (coreChanged || HasMoved(now)) {
      m_counted = now;
      m_changes.Bump();
   }
}

Navigation::Counted Navigation::Count() const noexcept
{
   const CoreResult& r = m_result;
   Counted c{r.desiredAzimuth, r.distance, r.time, r.crossTrack, r.crossTrackValid, r.legs.size(), {}, {}};
   // Without legs both stay zero. Legs in between are not compared, but while the route is flown
   // the last leg's time includes theirs.
   if (!r.legs.empty()) {
      c.firstLeg = r.legs.front();
      c.lastLeg = r.legs.back();
   }
   return c;
}

bool Navigation::HasMoved(const Counted& now) const noexcept
{
   const Counted& was = m_counted;
   const auto beyond = common::ChangeCount::HasMoved;
   const auto legMoved = [&](const CoreResult::Leg& a, const CoreResult::Leg& b) {
      return beyond(a.azimuth, b.azimuth, AzimuthStep) || beyond(a.distance, b.distance, DistanceStep)
          || beyond(a.time, b.time, TimeStep);
   };
   return beyond(was.desiredAzimuth, now.desiredAzimuth, AzimuthStep) || beyond(was.distance, now.distance, DistanceStep)
       || beyond(was.time, now.time, TimeStep) || beyond(was.crossTrack, now.crossTrack, DistanceStep)
       || was.crossTrackValid != now.crossTrackValid || was.legCount != now.legCount
       || legMoved(was.firstLeg, now.firstLeg) || legMoved(was.lastLeg, now.lastLeg);
}

// clang-format off
const TimeInterval g_tiItems[14] = {
   {7200, "2h", 3600, "1h", 3},
   {5400, "1 30'", 2700, "45'", 3},
   {3600, "1h", 1800, "30'", 3},
   {2400, "40'", 1200, "20'", 4},
   {1800, "30'", 900, "15'", 3},
   {1200, "20'", 600, "10'", 5},
   {600, "10'", 300, "5'", 5},
   {360, "6'", 180, "3'", 3},
   {240, "4'", 120, "2'", 2},
   {120, "2'", 60, "1'", 4},
   {60, "1'", 30, "30\"", 3},
   {30, "30\"", 15, "15\"", 3},
   {20, "20\"", 10, "10\"", 2},
   {10, "10\"", 5, "5\"", 5},
};
// clang-format on

const TimeInterval* FindTimeIntervalLowerBound(float speed, float length) noexcept
{
   // The majors fall from row to row, so the first match is the longest interval that fits; a new
   // row must keep that order. At 50 m/s and 100,000 m, 2400 s covers 120,000 m and fails, while
   // 1800 s covers 90,000 m and is taken.
   for (const TimeInterval& row : g_tiItems) {
      if (row.major * speed < length) {
         return &row;
      }
   }
   return nullptr;
}

} // namespace vazu::navigation

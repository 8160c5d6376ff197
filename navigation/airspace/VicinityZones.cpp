/*
 * Watches the zones around the aircraft, rates how pressing each one is, and words the warning for
 * one of them. Update rebuilds the items from the airspace database after a long enough move or on
 * demand, then recalculates the active ones in a flat frame around the last rebuild position,
 * sorts them and keeps the signatures of at most two that reach a warning level. GetMostPressing
 * looks up the first of those among the items. Items refer to zones owned by the database, so it
 * must outlive the watcher, and clearing it invalidates them.
 */
#include "navigation/airspace/VicinityZones.h"

#include "foundation/log/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vazu::airspace {

namespace {

constexpr std::size_t OutlineRoom = 1000;
constexpr std::size_t WarnedRoom = 3;
constexpr std::size_t MostWarned = 2;

// A damaged outline must not overflow the flat frame.
std::int32_t SaturatedInt(std::int64_t v) noexcept
{
   return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// ---------------------------------------------------------------------------
// Item

void VicinityZones::Item::SetInactive() noexcept
{
   m_longitude = 0;
   m_latitude = 0;
   m_horizontal = 0;
   m_vertical = 0;
   m_relative = 0;
   // A penalty of 0 gives warning level 0, so the item stays in the list unwarned and can become
   // active again without a rebuild.
   m_penalty = 0;
   m_groundUnknown = false;
}

// Both branches give 2 at the outline, so the rating does not jump on crossing it. At a distance
// of 1200 the inside value is 1.5 and the outside value 1; further in it falls towards 1, further
// out towards 0.
float VicinityZones::Item::CalcPenaltyHor(float distance, bool inside) noexcept
{
   return inside ? 1.0f + 1.0f / (1.0f + distance * 0.00083333335f) : 1.0f / (0.5f + distance * 0.00041666668f);
}

// The horizontal curve on a shorter scale: 200 from a limit it gives 1.5 within the limits and 1
// outside them.
float VicinityZones::Item::CalcPenaltyVer(float distance, bool within) noexcept
{
   return within ? 1.0f + 1.0f / (1.0f + distance * 0.005f) : 1.0f / (0.5f + distance * 0.0025f);
}

int VicinityZones::Item::GetWarningLevel() const noexcept
{
   // The penalty is the product of both factors. Horizontally outside at 2400 gives 0.667,
   // vertically within at 200 gives 1.5; the product of 1.0 is level 1.
   if (m_penalty < 0.9f) {
      return 0;
   }
   return m_penalty < 1.5f ? 1 : 2;
}

void VicinityZones::Item::ConvertDigToRM(const gui::Point& in, gui::Point& out) const noexcept
{
   // x times the cosine in 32.32 fixed point, rounded down.
   const std::int64_t product = std::int64_t{in.x} * static_cast<std::int64_t>(m_scale);
   // With a cosine of 0.5, an x of 1001 becomes 500 and -1001 becomes -501 before the origin is
   // added.
   out.x = SaturatedInt(m_originX + (product >> 32));
   out.y = SaturatedInt(std::int64_t{m_originY} + in.y);
}

void VicinityZones::Item::Calculate(const map::FlatEarth& frame, const gui::Point& p, float longitude, float latitude,
                                    float altitude, const GroundSource& ground, gui::Polygon& scratch)
{
   const Zone& zone = *m_zone;
   const gui::Polygon& polygon = zone.GetPolygon();
   if (polygon.IsEmpty()) {
      SetInactive();
      return;
   }
   const map::Coordinate2D origin = frame.GetOrigin();
   const float cosine = std::cos(origin.latitude);
   // The outline points count from the zone's south-west corner, so that corner is placed in the
   // frame first. SignedWrap takes the short way round, and the cosine shrinks longitudes to the
   // frame's scale at its origin.
   m_originX = gui::RoundHalfUp(map::SignedWrap(zone.GetWest() - origin.longitude) * Zone::Units * cosine);
   m_originY = gui::RoundHalfUp(map::SignedWrap(zone.GetCube().GetLatitudeMin() - origin.latitude) * Zone::Units);
   m_scale = static_cast<std::uint64_t>(static_cast<double>(cosine) * 4294967296.0);

   std::vector<gui::Point>& flat = scratch.GetPoints();
   flat.resize(polygon.GetCount());
   for (std::size_t i = 0; i < flat.size(); ++i) {
      ConvertDigToRM(polygon[i], flat[i]);
   }
   std::int64_t distance2 = 0;
   const gui::Point nearest = scratch.GetNearestPoint(p, &distance2);
   m_horizontal = gui::TruncateToInt(std::sqrt(static_cast<float>(distance2)));
   frame.GetWGSFromFlat(static_cast<float>(nearest.x), static_cast<float>(nearest.y), m_longitude, m_latitude);

   const bool inside = zone.Contains(longitude, latitude);
   // Ground-referenced limits stand on the terrain: under the aircraft when
   // it is over the zone, else where it would enter it.
   float groundElevation = 0;
   m_groundUnknown = false;
   if (zone.HasGroundReference()) {
      // Without a source, or where it has no answer, the elevation stays 0 and the item is flagged
      // instead of dropped.
      const GroundElevation terrain = ground ? ground(inside ? map::Coordinate2D(longitude, latitude) : GetNearest())
                                             : GroundElevation{};
      if (terrain.known) {
         groundElevation = terrain.metres;
      } else {
         m_groundUnknown = true;
      }
   }
   m_relative = zone.GetVerticalPosition(altitude, groundElevation) + (inside ? Zone::Inside : 0);

   const float a = static_cast<float>(gui::TruncateToInt(altitude));
   const float floor = zone.GetFloor(groundElevation);
   const float ceiling = zone.GetCeiling(groundElevation);
   if ((m_relative & Zone::Above) != 0) {
      m_vertical = gui::TruncateToInt(a - ceiling);
   } else if ((m_relative & Zone::Below) != 0) {
      m_vertical = gui::TruncateToInt(floor - a);
   } else {
      // Between the limits the nearer one counts: floor 1000, ceiling 2500 and altitude 1200 give
      // min(1300, 200) = 200.
      m_vertical = std::min(gui::TruncateToInt(ceiling - a), gui::TruncateToInt(a - floor));
   }
   m_penalty = CalcPenaltyHor(static_cast<float>(m_horizontal), inside)
             * CalcPenaltyVer(static_cast<float>(m_vertical), (m_relative & Zone::Within) != 0);
}

// ---------------------------------------------------------------------------
// Watcher

VicinityZones::VicinityZones(const Airspace& airspace) : m_airspace(airspace)
{
   m_warned.reserve(WarnedRoom);
   m_scratch.reserve(WarnedRoom);
   m_outline.Reserve(OutlineRoom);
   Clear();
   UseDefaultActiveRadius();
}

void VicinityZones::Clear()
{
   m_items.clear();
   m_origin.SetOrigin(0, 0);
}

void VicinityZones::Update(const map::Coordinate3D& position, const common::DateTime& time, bool force)
{
   if (m_origin.GetDistanceFromWGS(position.longitude, position.latitude) > RebuildDistance || force) {
      TARVO_LOG(navigation, "Airspace update: zone rebuild.");
      m_origin.SetOrigin(position.longitude, position.latitude);
      m_items.clear();
      for (const Zone* zone : m_airspace.GetZones(position.longitude, position.latitude, m_activeRadius)) {
         m_items.emplace_back(*zone);
      }
   }
   // The longitude the short way round, so that the frame holds across the
   // antimeridian.
   const map::Coordinate2D origin = m_origin.GetOrigin();
   // From an origin at 179.9 degrees, a position at -179.9 differs by -359.8, which wraps to 0.2
   // and gives 180.1.
   const geometry::Vector2D<float> flat = m_origin.GetFlatFromWGS(
      origin.longitude + map::SignedWrap(position.longitude - origin.longitude), position.latitude);
   const gui::Point p(gui::RoundHalfUp(flat.x), gui::RoundHalfUp(flat.y));
   for (Item& item : m_items) {
      if (item.GetZone().GetActive().IsActive(time)) {
         item.Calculate(m_origin, p, position.longitude, position.latitude, position.altitude, m_ground, m_outline);
      } else {
         item.SetInactive();
      }
   }
   // Sorting moves items, so a pointer from GetMostPressing does not outlast an Update. The loop
   // below stops at the first item of level 0 and so relies on Compare putting the pressing ones
   // first.
   std::sort(m_items.begin(), m_items.end(), Item::Compare);
   m_scratch.clear();
   for (std::size_t i = 0; i < std::min(m_items.size(), MostWarned); ++i) {
      if (m_items[i].GetWarningLevel() == 0) {
         break;
      }
      m_scratch.push_back(m_items[i].GetZone().GetSignature());
   }
   m_warned = m_scratch;
}

const VicinityZones::Item* VicinityZones::GetMostPressing() const noexcept
{
   if (m_warned.empty()) {
      return nullptr;
   }
   const auto it = std::find_if(m_items.begin(), m_items.end(),
                                [this](const Item& item) { return item.GetZone().GetSignature() == m_warned.front(); });
   // Null is also the result when the items were cleared after the last Update, as Clear leaves
   // the warned signatures.
   return it != m_items.end() ? &*it : nullptr;
}

namespace {

std::string NoBreak(const std::string& text)
{
   std::string out;
   out.reserve(text.size() + 8);
   // Each space grows from one byte to two, so the 8 extra bytes reserved cover eight spaces.
   // Comparing single bytes is enough in UTF-8, where a space never occurs inside a longer
   // character.
   for (const char c : text) {
      if (c == ' ') {
         out += "\xC2\xA0";
      } else {
         out += c;
      }
   }
   return out;
}

} // namespace

std::string VicinityZones::MakeWarningText(const Item& item)
{
   const Zone& zone = item.GetZone();
   const std::int32_t relative = item.GetRelativePosition();
   const char* where = "Airspace close";
   // Both flags are needed: an aircraft over the zone but above its ceiling gets one of the close
   // texts.
   if ((relative & Zone::Inside) != 0 && (relative & Zone::Within) != 0) {
      where = "Inside airspace";
   } else if (item.IsVeryClose()) {
      where = "Airspace very close";
   }
   // A zone of no class shows its type alone, not a "?".
   const char letter = GetLetter(zone.GetClass());
   const std::string kind = letter == '?' || letter == 'X' ? std::string(GetString(zone.GetType()))
                                                           : fmt::format("{} {}", GetString(zone.GetType()), letter);
   // No-break spaces: the pop-up wraps words, and a limit cut from its unit
   // or from the other limit reads wrong.
   const std::string limits = zone.GetFloorTextWithUnit() + " - " + zone.GetCeilingTextWithUnit();
   std::string text = fmt::format("{}: {} ({}), {}", where, zone.GetName(), kind, NoBreak(limits));
   if (item.IsGroundUnknown()) {
      text += "; terrain unknown, AGL limits taken from sea level";
   }
   return text;
}

} // namespace vazu::airspace

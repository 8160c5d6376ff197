/*
 * Cuts a flight path with the airspace zones near it and reports, per zone, the stretches of the
 * path inside it. BuildZoneIntersections gathers candidate zones around points spread along the
 * path, filters them and passes each one to GetZoneCrossSection. That method works in integer
 * offsets from the path's first point, so every conversion in a run must use the same origin. It
 * rejects by bounding box, clips with Clipper, then restores the distance at both ends of each
 * piece from the path edges, because Clipper returns only x and y.
 */
#include "navigation/airspace/ZoneIntersection.h"

#include "foundation/geometry/Clip.h"
#include "mapdata/geo/Sphere.h"
#include "navigation/airspace/Airspace.h"
#include "options/OptionAirspaceFilter.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vazu::airspace {

namespace {

// 20 km between the points the zones are searched around, 10 km around each.
constexpr float DensifyStep = 0.0031392246f;
constexpr float SearchRadius = 10000.0f;

// Distance from p to the segment a-b, not to the endless line. The clamp on t pins points beyond
// an end to that end: with a (0,0), b (10,0) and p (13,4), t is cut from 1.3 to 1 and the result
// is 5. An edge of zero length gives the distance to a.
double EdgeDistance(const Point64& a, const Point64& b, const ClipperLib::IntPoint& p) noexcept
{
   const double dx = static_cast<double>(b.x - a.x);
   const double dy = static_cast<double>(b.y - a.y);
   const double px = static_cast<double>(p.X - a.x);
   const double py = static_cast<double>(p.Y - a.y);
   const double len2 = dx * dx + dy * dy;
   const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
   return std::hypot(px - t * dx, py - t * dy);
}

// The clipping library we have carries no z through the clip: the distance
// of a piece's end is recovered from the path edge it lies on. Where the
// end lies on several edges (a vertex, a path crossing itself) the edge
// that also holds the piece's next point wins.
std::int64_t RecoverZ(const Path64& path, const ClipperLib::IntPoint& end, const ClipperLib::IntPoint& next) noexcept
{
   constexpr double Tolerance = 2.0; // units: the rounding of an intersection point
   // The first pass only finds how near the closest edge is. The second needs that final value to
   // tell which edges tie with it.
   double nearest = std::numeric_limits<double>::max();
   for (std::size_t i = 1; i < path.size(); ++i) {
      nearest = std::min(nearest, EdgeDistance(path[i - 1], path[i], end));
   }
   std::size_t chosen = 0;
   double chosenNext = std::numeric_limits<double>::max();
   for (std::size_t i = 1; i < path.size(); ++i) {
      if (EdgeDistance(path[i - 1], path[i], end) <= nearest + Tolerance) {
         const double dn = EdgeDistance(path[i - 1], path[i], next);
         // The strict comparison keeps the earliest edge when the next point fits several equally
         // well.
         if (dn < chosenNext) {
            chosenNext = dn;
            chosen = i;
         }
      }
   }
   // Edges are named by the index of their end point, which starts at 1, so 0 can stand for no
   // edge. That happens for a path of fewer than two points.
   if (chosen == 0) {
      return 0;
   }
   return InterpolateZ(path[chosen - 1], path[chosen], {}, {}, {end.X, end.Y, 0});
}

// The segment against the box.
bool SegmentMeetsBox(const Point64& a, const Point64& b, const Rect64& box) noexcept
{
   // 0 to 1 spans the whole segment, from a to b. The call takes the start point and the offsets
   // to the end, not both end points.
   double t0 = 0.0;
   double t1 = 1.0;
   return geometry::ClipSegmentRange(static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x - a.x),
                                     static_cast<double>(b.y - a.y), static_cast<double>(box.left),
                                     static_cast<double>(box.right), static_cast<double>(box.top),
                                     static_cast<double>(box.bottom), t0, t1);
}

// Cheap test that spares the clipping for zones the path stays clear of. A single point is tested
// as a segment of zero length, and an empty path meets nothing.
bool PathMeetsBox(const Path64& path, const Rect64& box) noexcept
{
   if (path.size() == 1) {
      return SegmentMeetsBox(path[0], path[0], box);
   }
   for (std::size_t i = 1; i < path.size(); ++i) {
      if (SegmentMeetsBox(path[i - 1], path[i], box)) {
         return true;
      }
   }
   return false;
}

// Only x and y go over; the z left behind is what RecoverZ later works out from the original path.
ClipperLib::Path ToClipper(const Path64& path)
{
   ClipperLib::Path out;
   out.reserve(path.size());
   for (const Point64& p : path) {
      out.emplace_back(p.x, p.y);
   }
   return out;
}

} // namespace

// The longitude difference is wrapped, not the longitudes. From an origin at 179.9 degrees, a
// point at -179.9 differs by -359.8, which wraps to 0.2 degrees east, so shapes across the
// antimeridian stay in one piece.
Point64 ConvertToPoint64(const map::Coordinate2D& origin, const map::Coordinate2D& c) noexcept
{
   const float dLon = map::SignedWrap(c.longitude - origin.longitude);
   const float dLat = c.latitude - origin.latitude;
   return {std::llround(static_cast<double>(dLon) * PathUnits), std::llround(static_cast<double>(dLat) * PathUnits), 0};
}

ZoneIntersection::Point ConvertToCoordinate(const map::Coordinate2D& origin, const Point64& p) noexcept
{
   double lon = static_cast<double>(p.x) / PathUnits + origin.longitude;
   constexpr double Pi = 3.141592653589793;
   // Brings the longitude back into -Pi to Pi after the offset is added. An origin at 3.1 with an
   // offset of 0.1 gives 3.2, which comes out as about -3.083. fmod keeps the sign of its input,
   // hence the correction for negative values below.
   lon = std::fmod(lon + Pi, 2 * Pi);
   if (lon < 0) {
      lon += 2 * Pi;
   }
   lon -= Pi;
   const double lat = static_cast<double>(p.y) / PathUnits + origin.latitude;
   return {static_cast<float>(lon), static_cast<float>(lat), static_cast<float>(p.z)};
}

Path64 ConvertToPath64(const map::Coordinate2D& origin, const std::vector<map::Coordinate3D>& path,
                       const std::vector<float>& distances)
{
   Path64 out;
   out.reserve(path.size());
   for (std::size_t i = 0; i < path.size(); ++i) {
      Point64 p = ConvertToPoint64(origin, path[i]);
      // Distances are cut to whole metres, 1234.9 to 1234, and a point without a distance gets 0.
      p.z = i < distances.size() ? static_cast<std::int64_t>(distances[i]) : 0;
      out.push_back(p);
   }
   return out;
}

Path64 GetZonePolygon(const map::Coordinate2D& origin, const Zone& zone)
{
   Path64 out;
   out.reserve(zone.GetCoordinates().size());
   for (const map::Coordinate2D& c : zone.GetCoordinates()) {
      out.push_back(ConvertToPoint64(origin, c));
   }
   return out;
}

Rect64 GetZoneBoundingBox(const map::Coordinate2D& origin, const Zone& zone) noexcept
{
   const map::BoundingCube& cube = zone.GetCube();
   const common::CircularValueSpan<float>& span = cube.GetLongitude();
   // A negative width yields the all-zero rect, which GetZoneCrossSection discards because its top
   // is not below its bottom.
   if (span.width < 0) {
      return {};
   }
   // The circular span: measure the east edge from the west edge, so that a
   // zone across the antimeridian is not taken for an inverted box.
   const Point64 sw = ConvertToPoint64(origin, {map::SignedWrap(span.start), cube.GetLatitudeMin()});
   const Point64 ne = ConvertToPoint64(origin, {map::SignedWrap(span.start), cube.GetLatitudeMax()});
   return {sw.x, sw.y, sw.x + std::llround(static_cast<double>(span.width) * PathUnits), ne.y};
}

// Only the distance of pt from e1bot counts, so pt has to lie on the edge. From (0,0) with z 100
// to (30,40) with z 200, the point (15,20) is 25 of 50 along and gets 150. An edge without length
// returns the z of its first point.
std::int64_t InterpolateZ(const Point64& e1bot, const Point64& e1top, const Point64& /*e2bot*/,
                          const Point64& /*e2top*/, const Point64& pt) noexcept
{
   const double length = std::hypot(static_cast<double>(e1top.x - e1bot.x), static_cast<double>(e1top.y - e1bot.y));
   if (length <= 0) {
      return e1bot.z;
   }
   const double along = std::hypot(static_cast<double>(pt.x - e1bot.x), static_cast<double>(pt.y - e1bot.y));
   return static_cast<std::int64_t>(static_cast<double>(e1bot.z)
                                    + along / length * static_cast<double>(e1top.z - e1bot.z));
}

std::vector<std::pair<ZoneIntersection::Point, ZoneIntersection::Point>> GetZoneCrossSection(
   const map::Coordinate2D& origin, const Path64& path, const Zone& zone)
{
   std::vector<std::pair<ZoneIntersection::Point, ZoneIntersection::Point>> crossings;
   const Rect64 box = GetZoneBoundingBox(origin, zone);
   if (box.top >= box.bottom || box.left >= box.right || path.empty() || !PathMeetsBox(path, box)) {
      return crossings;
   }
   ClipperLib::Clipper clipper;
   // Without this, Clipper drops the inner vertices of collinear runs in polygons before it clips.
   clipper.PreserveCollinear(true);
   // The path goes in as an open subject, the zone as a closed clip polygon. Clipper refuses input
   // with too few distinct points, and such a zone then has no crossings.
   if (!clipper.AddPath(ToClipper(path), ClipperLib::ptSubject, false)
       || !clipper.AddPath(ToClipper(GetZonePolygon(origin, zone)), ClipperLib::ptClip, true)) {
      return crossings;
   }
   // Clipper delivers open paths only through a PolyTree; executing into plain paths fails when a
   // subject is open.
   ClipperLib::PolyTree tree;
   if (!clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) {
      return crossings;
   }
   ClipperLib::Paths pieces;
   ClipperLib::OpenPathsFromPolyTree(tree, pieces);
   for (const ClipperLib::Path& piece : pieces) {
      if (piece.size() < 2) {
         continue;
      }
      // Each end is paired with its neighbour inside the piece, so at a path vertex the edge that
      // runs into the zone is chosen.
      Point64 first{piece.front().X, piece.front().Y, RecoverZ(path, piece.front(), piece[1])};
      Point64 last{piece.back().X, piece.back().Y, RecoverZ(path, piece.back(), piece[piece.size() - 2])};
      // Both ends fall on the same whole metre, for instance 120.2 and 120.8, so the stretch has
      // no length to report.
      if (first.z == last.z) {
         continue;
      }
      // The direction of a returned piece need not follow the path, so the distances decide which
      // end is the entry.
      if (last.z < first.z) {
         std::swap(first, last);
      }
      crossings.emplace_back(ConvertToCoordinate(origin, first), ConvertToCoordinate(origin, last));
   }
   return crossings;
}

// The results keep the zone pointers handed out by the airspace, not copies of the zones.
std::vector<ZoneIntersection> BuildZoneIntersections(const Airspace& airspace, const option::AirspaceFilter& filter,
                                                     float altitude, bool useAltitude,
                                                     const std::vector<map::Coordinate3D>& path,
                                                     const std::vector<float>& distances)
{
   std::vector<ZoneIntersection> result;
   if (path.size() < 2 || distances.size() != path.size()) {
      return result;
   }
   // With a radius of 1, the step is an arc in radians. Searching only at the given points would
   // miss zones in the middle of a long leg.
   const map::Sphere unit(1.0f);
   std::vector<map::Coordinate3D> dense;
   for (std::size_t i = 1; i < path.size(); ++i) {
      std::vector<map::Coordinate3D> arc = unit.GetArcPoints(path[i - 1], path[i], DensifyStep);
      if (arc.empty()) {
         // Equal points give no arc; their place is still searched.
         arc = {path[i - 1], path[i]};
      }
      // Later arcs skip their first point, which the arc before has already ended on.
      dense.insert(dense.end(), arc.begin() + (dense.empty() ? 0 : 1), arc.end());
   }

   std::vector<const Zone*> candidates;
   candidates.reserve(256);
   for (const map::Coordinate3D& p : dense) {
      const std::vector<const Zone*> near = airspace.GetZones(p.longitude, p.latitude, SearchRadius);
      candidates.insert(candidates.end(), near.begin(), near.end());
   }
   // Neighbouring search circles overlap and return the same zone repeatedly. unique removes only
   // adjacent duplicates, so the pointers are sorted first; filtering afterwards asks once per
   // zone.
   std::sort(candidates.begin(), candidates.end());
   candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
   std::erase_if(candidates, [&](const Zone* zone) { return !filter.Filter(*zone, altitude, useAltitude); });

   const map::Coordinate2D origin = path.front();
   // The clip uses the original points, as only they have distances. The dense ones serve the
   // search alone.
   const Path64 path64 = ConvertToPath64(origin, path, distances);
   for (const Zone* zone : candidates) {
      auto crossings = GetZoneCrossSection(origin, path64, *zone);
      if (!crossings.empty()) {
         result.push_back({zone, std::move(crossings)});
      }
   }
   std::stable_sort(result.begin(), result.end(), [](const ZoneIntersection& a, const ZoneIntersection& b) {
      return a.zone->GetScore() < b.zone->GetScore();
   });
   return result;
}

} // namespace vazu::airspace

/*
 * Builds airspace zones in memory and turns them into the bytes of an airspace database. The
 * seeded random set and the fixed set along the simulator's flight both lay out corners by bearing
 * and distance around a centre, then pass them through MakeZone, so both kinds share one
 * constructor call. MakeFile writes a header and then the zones in the order given. Nothing is
 * kept between calls.
 */
#include "tools/airgen/AirspaceGenerator.h"

#include "foundation/file/ByteArrayFile.h"
#include "mapdata/geo/FlatEarth.h"
#include "tools/unitsim/FlightScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace airgen {

namespace {

namespace as = vazu::airspace;

// Random zones are numbered from 1, so the two sets share no id while at most 8999 random zones
// are made.
constexpr std::uint32_t FirstUnitSimId = 9000;

} // namespace

std::vector<map::Coordinate2D> MakeCircleOutline(const map::Coordinate2D& centre, float radius, unsigned points)
{
   const map::FlatEarth flat(centre);
   std::vector<map::Coordinate2D> outline;
   outline.reserve(points);
   for (unsigned i = 0; i < points; ++i) {
      // Corner i lies at i / points of a full turn: four corners give 0, 90, 180 and 270 degrees.
      // The first corner is not repeated at the end.
      outline.push_back(flat.GetWGSFromPhiR(map::TwoPi * static_cast<float>(i) / static_cast<float>(points), radius));
   }
   return outline;
}

as::Zone MakeZone(std::uint32_t id, std::string_view name, const std::vector<map::Coordinate2D>& outline, as::Type type,
                  as::Class airspaceClass, const Limits& limits)
{
   return as::Zone(id, name, outline, type, airspaceClass, limits.floorReference, limits.floor, limits.ceilingReference,
                   limits.ceiling, 0);
}

std::vector<as::Zone> MakeRandomZones(const Options& options)
{
   // One engine feeds all the distributions, so a draw added, removed or moved below changes the
   // zones that follow for the same seed.
   std::mt19937 random(options.seed);
   std::uniform_real_distribution<float> lon(options.southWest.longitude, options.northEast.longitude);
   std::uniform_real_distribution<float> lat(options.southWest.latitude, options.northEast.latitude);
   std::uniform_real_distribution<float> radius(options.radiusMin, options.radiusMax);
   // The range keeps each corner inside its own sector, so bearings grow by at least 0.2 of a
   // sector. With 5 corners of 72 degrees each, the first lies between 7.2 and 64.8 degrees and
   // the second starts at 79.2.
   std::uniform_real_distribution<float> jitter(0.1f, 0.9f);
   std::uniform_real_distribution<float> shape(0.4f, 1.0f);
   // The distribution needs an upper bound not below the lower one; a minimum of 50 with a maximum
   // of 40 gives 50 corners.
   std::uniform_int_distribution<unsigned> points(options.pointsMin, std::max(options.pointsMin, options.pointsMax));
   std::uniform_int_distribution<int> type(0, 23);
   std::uniform_int_distribution<int> airspaceClass(0, 9);
   std::uniform_int_distribution<int> reference(0, 3);
   std::uniform_real_distribution<float> floor(0, 2000);
   std::uniform_real_distribution<float> thickness(300, 4000);
   std::vector<as::Zone> zones;
   zones.reserve(options.count);
   for (std::uint32_t i = 0; i < options.count; ++i) {
      const map::FlatEarth flat(lon(random), lat(random));
      const float r = radius(random);
      const unsigned n = points(random);
      // Strictly growing bearings: a simple outline around the centre.
      std::vector<map::Coordinate2D> outline;
      outline.reserve(n);
      for (unsigned k = 0; k < n; ++k) {
         const float bearing = map::TwoPi * (static_cast<float>(k) + jitter(random)) / static_cast<float>(n);
         outline.push_back(flat.GetWGSFromPhiR(bearing, r * shape(random)));
      }
      const auto ref = [&random, &reference] {
         // Codes 0 and 2 both mean sea level, which makes it twice as likely as ground or flight
         // level.
         const int code = reference(random);
         return code == 1 ? as::AltAttr::Ground : code == 3 ? as::AltAttr::FlightLevel : as::AltAttr::MeanSeaLevel;
      };
      Limits limits;
      limits.floorReference = ref();
      limits.floor = floor(random);
      limits.ceilingReference = ref();
      // Drawn as a thickness on top of the floor, so the ceiling's number is at least 300 m
      // higher: 1500 plus 800 gives 2300. The two references are drawn separately.
      limits.ceiling = limits.floor + thickness(random);
      zones.push_back(MakeZone(i + 1, fmt::format("Zone {}", i + 1), outline, static_cast<as::Type>(type(random)),
                               static_cast<as::Class>(airspaceClass(random)), limits));
   }
   return zones;
}

std::vector<as::Zone> MakeUnitSimZones()
{
   const std::vector<map::Coordinate2D> track = unitsim::GetFlightTrack(60);
   std::vector<as::Zone> zones;
   // Without a track there is no first point and no middle one to place zones at.
   if (track.empty()) {
      return zones;
   }
   const map::Coordinate2D field = track.front();
   const map::Coordinate2D far = track[track.size() / 2];
   std::uint32_t id = FirstUnitSimId;
   // The field's control zone, from the ground to 2,000 ft.
   zones.push_back(MakeZone(id++, "SIM CTR", MakeCircleOutline(field, 5000, 36), as::Type::CTR, as::Class::D,
                            {as::AltAttr::Ground, 0, as::AltAttr::MeanSeaLevel, 609.6f}));
   // A terminal area above it, 2,000 ft to FL 95.
   zones.push_back(MakeZone(id++, "SIM TMA", MakeCircleOutline(field, 25000, 48), as::Type::TMA, as::Class::C,
                            {as::AltAttr::MeanSeaLevel, 609.6f, as::AltAttr::FlightLevel, 2895.6f}));
   // Where the cruise goes: a restricted zone up to 5,000 ft.
   zones.push_back(MakeZone(id++, "SIM R1", MakeCircleOutline(far, 3000, 8), as::Type::Restricted, as::Class::Unknown,
                            {as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1524.0f}));
   // Beside the track: a danger area from 500 ft above the ground.
   const map::FlatEarth beside(far);
   // The centre lies 9000 m east of the restricted zone's centre; with radii of 3500 and 3000 m,
   // about 2500 m stay free between the two.
   zones.push_back(MakeZone(id++, "SIM D2", MakeCircleOutline(beside.GetWGSFromPhiR(map::HalfPi, 9000), 3500, 6),
                            as::Type::Danger, as::Class::Unknown,
                            {as::AltAttr::Ground, 152.4f, as::AltAttr::MeanSeaLevel, 2438.4f}));
   return zones;
}

std::vector<std::uint8_t> MakeFile(const std::vector<as::Zone>& zones, std::uint16_t version)
{
   return MakeFile(zones, version, static_cast<std::uint32_t>(zones.size()));
}

std::vector<std::uint8_t> MakeFile(const std::vector<as::Zone>& zones, std::uint16_t version, std::uint32_t count)
{
   file::ByteArrayFile f;
   f.Write(as::Airspace::Magic, as::Airspace::MagicSize);
   file::Write(f, version);
   file::Write(f, count);
   for (const as::Zone& zone : zones) {
      // The version argument goes into the file header alone; the records are written in
      // Zone::RecordVersion whatever it is. The loop likewise ignores count and writes all the
      // zones.
      zone.Write(f, as::Zone::RecordVersion);
   }
   const QByteArray& bytes = f.GetArray();
   return {bytes.begin(), bytes.end()};
}

} // namespace airgen

/*
 * Fills waypoint and transit containers with made-up entries; saving them is left to the caller.
 * Generate and GenerateTransits each run their own engine seeded from the options, so the draws of
 * one do not shift those of the other. Within one function each draw moves the engine on, so
 * adding or removing one changes the entries that follow. AddAirfieldsAlong uses no random numbers
 * and shares the airfield builder with Generate.
 */
#include "tools/wptgen/WaypointGenerator.h"

#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "navigation/waypoint/WaypointVFR.h"
#include "tools/unitsim/FlightScript.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <random>

namespace wptgen {

namespace {

namespace wp = vazu::waypoint;
namespace af = vazu::waypoint::airfield;

constexpr common::Country GeneratedCountry = 195; // any fixed country

// Builds one strip with its two opposite directions; course is in radians. Names are the course in
// tens of degrees, with 36 in place of 0: a course of pi/2 gives 9, so "09" and "27", and a course
// of 0 gives "36" and "18".
af::Runway MakeRunway(float course, float length, af::Runway::Surface surface)
{
   af::Runway::Direction first;
   af::Runway::Direction second;
   // A course just below a full circle rounds to 36; the remainder brings it back to 0, so the
   // opposite number is worked out from the range 0 to 35.
   const int number = static_cast<int>(std::lround(course * 18.0f / map::Pi)) % 36;
   first.Set(fmt::format("{:02}", number == 0 ? 36 : number), {}, 0, course, length, length, 0, false);
   const int back = (number + 18) % 36;
   second.Set(fmt::format("{:02}", back == 0 ? 36 : back), {}, 0, map::PositiveWrap(course + map::Pi), length, length,
              0, false);
   return af::Runway(af::Runway::GetNameFromDirections(first, second), length, 30, surface,
                     af::Runway::Operation::Active, first, second);
}

// The paved flag picks category, runway length, surface and radio frequency together, so a field
// is consistently either a 1200 m asphalt one or a 600 m grass one.
std::unique_ptr<af::Airfield> MakeAirfield(std::string_view icao, std::string_view name, const map::Coordinate3D& at,
                                           float course, bool paved)
{
   auto a = std::make_unique<af::Airfield>();
   a->Set(0, name, icao, paved ? 2 : 3, at, GeneratedCountry);
   a->GetRunways().push_back(
      MakeRunway(course, paved ? 1200.0f : 600.0f, paved ? af::Runway::Surface::Asphalt : af::Runway::Surface::Grass));
   a->GetFrequencies().emplace_back(paved ? 118.5f : 123.5f, paved ? 19 : 14, fmt::format("{} {}", name, "Radio"),
                                    std::string_view());
   return a;
}

} // namespace

void Generate(wp::HashContainer& into, const Options& options)
{
   std::mt19937 random(options.seed);
   std::uniform_real_distribution<float> lon(options.southWest.longitude, options.northEast.longitude);
   std::uniform_real_distribution<float> lat(options.southWest.latitude, options.northEast.latitude);
   std::uniform_real_distribution<float> elevation(0, 2000);
   std::uniform_real_distribution<float> course(0, map::TwoPi);
   std::uniform_int_distribution<int> kind(0, 99);
   for (std::uint32_t i = 0; i < options.count; ++i) {
      const map::Coordinate3D at(lon(random), lat(random), elevation(random));
      const int k = kind(random);
      // k runs from 0 to 99, so the limits are percentages: 20 airfields (8 of them paved), 15
      // navaids, 25 VFR points and 40 plain points. The shares are odds, not exact counts.
      if (k < 20) {
         // The code keeps four digits and so repeats after 10,000 entries: i = 12345 gives
         // "ZZ2345", while the name stays "Field 12345".
         into.Add(
            MakeAirfield(fmt::format("ZZ{:04}", i % 10000), fmt::format("Field {}", i), at, course(random), k < 8));
      } else if (k < 35) {
         // Type and frequency follow from the index, not from the engine: i = 57 gives type 1 + 3
         // = 4 and 108.0 + 5.7 = 113.7. Types stay within 1 to 6 and frequencies within 108.0 to
         // 117.9.
         const auto type = static_cast<wp::NavAid::Type>(1 + i % 6);
         into.Add(std::make_unique<wp::NavAid>(fmt::format("N{}", i), at, type,
                                               108.0f + static_cast<float>(i % 100) / 10, GeneratedCountry,
                                               fmt::format("Beacon {}", i), std::string_view()));
      } else if (k < 60) {
         auto vfr = std::make_unique<wp::WaypointVFR>(fmt::format("V{}", i), static_cast<std::uint8_t>(1 + i % 5), at,
                                                      GeneratedCountry, fmt::format("Village {}", i));
         // Must come before the move below, which gives up the pointer. Only seven lake names
         // exist, so many points share a reference.
         vfr->AddReference(fmt::format("Lake {}", i % 7));
         into.Add(std::move(vfr));
      } else {
         into.Add(std::make_unique<wp::WaypointSimple>(fmt::format("P{}", i), at));
      }
   }
}

void AddAirfieldsAlong(wp::HashContainer& into, const std::vector<map::Coordinate2D>& track, float offset,
                       unsigned firstNumber)
{
   for (std::size_t i = 0; i < track.size(); ++i) {
      const map::Coordinate2D& here = track[i];
      // The last point has no successor and looks back at the one before it; the bearing is then
      // turned by half a circle, so that the field still lies on the same side of the track as the
      // others.
      const map::Coordinate2D& next = i + 1 < track.size() ? track[i + 1] : track[i > 0 ? i - 1 : i];
      const map::FlatEarth flat(here);
      float bearing = flat.GetBearingFromWGS(next.longitude, next.latitude);
      if (i + 1 == track.size() && i > 0) {
         bearing = map::PositiveWrap(bearing + map::Pi);
      }
      // A quarter turn added to the bearing points to the right of the track; offset is the
      // distance in metres from the track point.
      const map::Coordinate2D at = flat.GetWGSFromPhiR(bearing + map::HalfPi, offset);
      const unsigned number = firstNumber + static_cast<unsigned>(i);
      // Points with an even index get the paved kind of field, those with an odd index the grass
      // kind.
      into.Add(MakeAirfield(fmt::format("ZT{:02}", number), fmt::format("Track field {}", number),
                            map::Coordinate3D(at, 300), bearing, i % 2 == 0));
   }
}

// Each transit has four points, so three legs. The seed is shifted by one so that the transits do
// not draw from the same sequence as the waypoints of Generate. Only the first point is sure to
// lie in the box; the legs may lead out of it.
void GenerateTransits(wp::TransitVFRContainer& into, const Options& options, unsigned count)
{
   // As a region's VFR transits run: a few legs of 3 to 8 km each, turning
   // by at most 40 degrees from one to the next, not lines across the map.
   std::mt19937 random(options.seed + 1);
   std::uniform_real_distribution<float> lon(options.southWest.longitude, options.northEast.longitude);
   std::uniform_real_distribution<float> lat(options.southWest.latitude, options.northEast.latitude);
   std::uniform_real_distribution<float> leg(3000.0f, 8000.0f);
   std::uniform_real_distribution<float> heading(0.0f, 2.0f * std::numbers::pi_v<float>);
   std::uniform_real_distribution<float> turn(-0.7f, 0.7f);
   for (unsigned i = 0; i < count; ++i) {
      auto transit = std::make_unique<wp::TransitVFR>();
      transit->name = fmt::format("Transit {}", i + 1);
      map::Coordinate2D at(lon(random), lat(random));
      float direction = heading(random);
      transit->points.push_back(at);
      for (int p = 1; p < 4; ++p) {
         const float length = leg(random);
         at = map::GetCoordinate(at, length * std::sin(direction), length * std::cos(direction));
         transit->points.push_back(at);
         // The turn drawn after the third leg bends nothing, but it still advances the engine and
         // so affects the transits that follow.
         direction += turn(random);
      }
      into.Add(std::move(transit));
   }
}

std::vector<map::Coordinate2D> GetUnitSimTrack()
{
   return unitsim::GetFlightTrack(60);
}

} // namespace wptgen

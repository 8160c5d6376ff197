// Writes the map partition's vector tiles from the shorelines, lakes,
// borders and rivers GMT ships (GSHHG):
//   mapgen --out <map root> [--unitsim | --area W,S,E,N] [--levels 4-12]
//          [--resolution i] [--gmt <program>]
// --unitsim takes the area of the unit simulator's flight. The tiles go
// below <map root>/Qvz, replacing what is there once all are written.

#include "foundation/log/Log.h"
#include "tools/vecgen/MapInfo.h"
#include "tools/mapgen/MapPartition.h"
#include "tools/unitsim/FlightScript.h"

#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace {

int MapGenUsage()
{
   std::fputs("usage: mapgen --out <map root> [--unitsim | --area W,S,E,N] [--levels A-B] [--resolution c|l|i|h|f]"
              " [--gmt <program>]\n",
              stderr);
   return 2;
}

// The flight's box with a margin of a tenth of a degree.
mapgen::GeoBox FlightArea()
{
   constexpr double Degrees = 180.0 / 3.14159265358979323846;
   const std::vector<map::Coordinate2D> track = unitsim::GetFlightTrack(10);
   mapgen::GeoBox box{180, 90, -180, -90};
   for (const map::Coordinate2D& c : track) {
      box.west = std::min(box.west, c.longitude * Degrees);
      box.east = std::max(box.east, c.longitude * Degrees);
      box.south = std::min(box.south, c.latitude * Degrees);
      box.north = std::max(box.north, c.latitude * Degrees);
   }
   return {box.west - 0.1, box.south - 0.1, box.east + 0.1, box.north + 0.1};
}

} // namespace

int main(int argc, char** argv)
{
   std::filesystem::path out;
   mapgen::CoastRequest request;
   request.resolution = 'i';
   mapgen::LevelRange levels;
   bool haveArea = false;
   for (int i = 1; i < argc; ++i) {
      const std::string_view a = argv[i];
      const bool hasValue = i + 1 < argc;
      if (a == "--out" && hasValue) {
         out = argv[++i];
      } else if (a == "--unitsim") {
         request.box = FlightArea();
         haveArea = true;
      } else if (a == "--area" && hasValue) {
         mapgen::GeoBox& b = request.box;
         if (std::sscanf(argv[++i], "%lf,%lf,%lf,%lf", &b.west, &b.south, &b.east, &b.north) != 4) {
            return MapGenUsage();
         }
         haveArea = true;
      } else if (a == "--levels" && hasValue) {
         if (std::sscanf(argv[++i], "%u-%u", &levels.first, &levels.last) != 2) {
            return MapGenUsage();
         }
      } else if (a == "--resolution" && hasValue && std::string_view(argv[i + 1]).size() == 1) {
         request.resolution = argv[++i][0];
      } else if (a == "--gmt" && hasValue) {
         request.program = argv[++i];
      } else {
         return MapGenUsage();
      }
   }
   if (out.empty() || !haveArea || levels.first > levels.last || levels.last > 20) {
      return MapGenUsage();
   }
   if (!request.box.IsValid()) {
      TARVO_WARN(tools, "mapgen: the area must lie within -180..180 and -90..90 degrees, west before east");
      return 2;
   }
   const mapgen::GeoBox area = request.box;
   TARVO_LOG(tools, "mapgen: area {:.3f},{:.3f},{:.3f},{:.3f} (west, south, east, north)", area.west, area.south,
             area.east, area.north);
   // One dump per feature over the widest level's tiles; every level cuts
   // its tiles from it.
   request.box = mapgen::GetSourceBox(levels, area);
   mapgen::Features features;
   for (const mapgen::Feature feature : {mapgen::Feature::Shores, mapgen::Feature::Borders, mapgen::Feature::Rivers}) {
      const mapgen::CoastResult coast = mapgen::RunCoast(request, feature);
      if (!coast.Ok()) {
         TARVO_WARN(tools, "mapgen: {}", coast.error);
         return 1;
      }
      TARVO_LOG(tools, "mapgen: {} {} lines from GMT", coast.text.segments.size(), mapgen::GetFeatureName(feature));
      features.Add(feature, coast.text.segments);
   }
   const mapgen::PartitionResult written = mapgen::WritePartition(out, features, levels, area);
   if (!written.Ok()) {
      TARVO_WARN(tools, "mapgen: {}", written.error);
      return 1;
   }
   TARVO_LOG(tools, "mapgen: {} tiles of levels {} to {} below {}", written.tiles, levels.first, levels.last,
             (out / "Qvz").string());
   // What an installed map set carries: its information file.
   const std::string description =
      fmt::format("Vector map {:.2f},{:.2f},{:.2f},{:.2f}, levels {}-{}, {} tiles", area.west, area.south, area.east,
                  area.north, levels.first, levels.last, written.tiles);
   if (!vecgen::WriteMapInfo(out, "VectorMap", description)) {
      TARVO_WARN(tools, "mapgen: cannot write {}", (out / "Info" / "VectorMap.info").string());
      return 1;
   }
   return 0;
}

// Writes the waypoint database and VFR-transit files the display reads from
// its waypoint folder:
//   wptgen --out <folder> [--count N] [--seed S] [--unitsim] [--oldest]
// "Generated-V3.wpt" holds the generated points (with --unitsim also one
// airfield a minute beside the unit simulator's flight, so the nearest list
// follows it), "All-V3.vtr" a few transits. --oldest writes every record in
// its oldest layout.

#include "foundation/log/Log.h"
#include "tools/wptgen/WaypointGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Usage()
{
   std::fputs("usage: wptgen --out <folder> [--count N] [--seed S] [--unitsim] [--oldest]\n", stderr);
   return 2;
}

} // namespace

int main(int argc, char** argv)
{
   std::filesystem::path out;
   wptgen::Options options;
   bool unitsim = false;
   bool oldest = false;
   for (int i = 1; i < argc; ++i) {
      const std::string_view a = argv[i];
      const bool hasValue = i + 1 < argc;
      if (a == "--out" && hasValue) {
         out = argv[++i];
      } else if (a == "--count" && hasValue) {
         options.count = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--seed" && hasValue) {
         options.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--unitsim") {
         unitsim = true;
      } else if (a == "--oldest") {
         oldest = true;
      } else {
         return Usage();
      }
   }
   if (out.empty()) {
      return Usage();
   }
   std::error_code error;
   std::filesystem::create_directories(out, error);

   vazu::waypoint::HashContainer database;
   if (unitsim) {
      // Around the unit simulator's field, so its flight passes the points.
      options.southWest = {0.245f, 0.800f};
      options.northEast = {0.260f, 0.814f};
      wptgen::AddAirfieldsAlong(database, wptgen::GetUnitSimTrack(), 2000.0f);
   }
   wptgen::Generate(database, options);
   vazu::waypoint::TransitVFRContainer transits;
   wptgen::GenerateTransits(transits, options, 5);

   const std::filesystem::path wpt = out / "Generated-V3.wpt";
   const std::filesystem::path vtr = out / "All-V3.vtr";
   if (!database.Save(wpt, oldest ? 1 : 2) || !transits.Save(vtr)) {
      std::fprintf(stderr, "wptgen: cannot write %s\n", out.string().c_str());
      return 1;
   }
   std::printf("wptgen: %zu waypoints in %s, %zu transits in %s\n", database.GetCount(), wpt.string().c_str(),
               transits.GetCount(), vtr.string().c_str());
   return 0;
}

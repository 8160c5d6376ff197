// Writes the waypoint database and VFR-transit files the display reads from
// its waypoint folder:
//   wptgen --out <folder> [--count N] [--seed S] [--unitsim] [--oldest]
// "Generated-V3.wpt" holds the generated points (with --unitsim also one
// airfield a minute beside the unit simulator's flight, so the nearest list
// follows it), "All-V3.vtr" a few transits. --oldest writes every record in
// its oldest layout.

#include "foundation/log/Log.h"
#include "tools/wptgen/WaypointGenerator.h"

#include "tools/unitsim/GeneratorArgs.h"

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
   unitsim::GeneratorArgs args;
   if (!unitsim::ReadGeneratorArgs(argc, argv, {"--oldest"}, args)) {
      return Usage();
   }
   wptgen::Options options;
   options.count = args.count.value_or(options.count);
   options.seed = args.seed.value_or(options.seed);
   const std::filesystem::path& out = args.out;
   const bool oldest = args.Has("--oldest");
   std::error_code error;
   std::filesystem::create_directories(out, error);

   vazu::waypoint::HashContainer database;
   if (args.unitsim) {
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

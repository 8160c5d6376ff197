// Writes the airspace database the display reads from its airspace folder:
//   airgen --out <folder> [--count N] [--seed S] [--unitsim]
// "All-V3.asp" holds N generated zones (none by default) and, with
// --unitsim, a few zones along the unit simulator's flight, so the display
// warns of them as it flies.

#include "navigation/airspace/Airspace.h"
#include "tools/airgen/AirspaceGenerator.h"

#include "tools/unitsim/GeneratorArgs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int Usage()
{
   std::fputs("usage: airgen --out <folder> [--count N] [--seed S] [--unitsim]\n", stderr);
   return 2;
}

} // namespace

int main(int argc, char** argv)
{
   unitsim::GeneratorArgs args;
   if (!unitsim::ReadGeneratorArgs(argc, argv, {}, args)) {
      return Usage();
   }
   airgen::Options options;
   options.count = args.count.value_or(0);
   options.seed = args.seed.value_or(options.seed);
   const std::filesystem::path& out = args.out;
   std::error_code error;
   std::filesystem::create_directories(out, error);

   vazu::airspace::Airspace database;
   if (args.unitsim) {
      // Random zones around the simulator's field, away from its own zones.
      options.southWest = {0.235f, 0.790f};
      options.northEast = {0.270f, 0.824f};
      for (vazu::airspace::Zone& zone : airgen::MakeUnitSimZones()) {
         database.Add(std::move(zone));
      }
   }
   for (vazu::airspace::Zone& zone : airgen::MakeRandomZones(options)) {
      database.Add(std::move(zone));
   }
   const std::filesystem::path asp = out / "All-V3.asp";
   if (!database.Save(asp, vazu::airspace::Airspace::Version)) {
      std::fprintf(stderr, "airgen: cannot write %s\n", asp.string().c_str());
      return 1;
   }
   std::printf("airgen: %zu zones in %s\n", database.GetCount(), asp.string().c_str());
   return 0;
}

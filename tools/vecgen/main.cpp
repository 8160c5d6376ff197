// Writes vector tiles the map reads, around a position:
//   vecgen --out <map root> --lon D --lat D [--levels 4-8] [--points N] [--seed S]
//          [--airfields <folder> --ids 1,2,...]
// The 4 x 4 tiles around the position at each level go below
// <map root>/Qvz/; with --airfields, one made-up detail drawing per id.

#include "tools/vecgen/MapInfo.h"
#include "tools/vecgen/VectorGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int Usage()
{
   std::fputs("usage: vecgen --out <map root> --lon D --lat D [--levels A-B] [--points N] [--seed S]"
              " [--airfields <folder> --ids 1,2,...]\n",
              stderr);
   return 2;
}

} // namespace

int main(int argc, char** argv)
{
   std::filesystem::path out;
   std::filesystem::path airfields;
   std::string ids;
   // 1000 lies outside both ranges, so leaving out --lon or --lat fails the range check after the
   // loop, just as a bad value does.
   double lon = 1000;
   double lat = 1000;
   unsigned first = 4;
   unsigned last = 8;
   std::uint32_t points = 2000;
   std::uint32_t seed = 1;
   for (int i = 1; i < argc; ++i) {
      const std::string_view a = argv[i];
      // An option given last without its value matches no branch and ends in the usage text.
      const bool hasValue = i + 1 < argc;
      if (a == "--out" && hasValue) {
         out = argv[++i];
      } else if (a == "--lon" && hasValue) {
         lon = std::strtod(argv[++i], nullptr);
      } else if (a == "--lat" && hasValue) {
         lat = std::strtod(argv[++i], nullptr);
      } else if (a == "--levels" && hasValue) {
         // Both numbers are required: "4-8" passes, while "6" alone or "8-4" is refused. The limit
         // of 20 also keeps the shifts below within 32 bits.
         if (std::sscanf(argv[++i], "%u-%u", &first, &last) != 2 || first > last || last > 20) {
            return Usage();
         }
      } else if (a == "--points" && hasValue) {
         points = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--seed" && hasValue) {
         seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
      } else if (a == "--airfields" && hasValue) {
         airfields = argv[++i];
      } else if (a == "--ids" && hasValue) {
         ids = argv[++i];
      } else {
         return Usage();
      }
   }
   if (out.empty() || lon < -180 || lon > 180 || lat < -90 || lat > 90) {
      return Usage();
   }
   unsigned written = 0;
   for (unsigned level = first; level <= last; ++level) {
      // The grid is twice as wide as it is high, with square tiles in degrees: level 4 has 32
      // columns and 16 rows.
      const std::uint32_t across = 2u << level;
      const std::uint32_t down = 1u << level;
      const auto [cx, cy] = vecgen::TileOf(level, lon, lat);
      // Rows stop at the poles instead of wrapping, so fewer than four may be written: at level 4,
      // cy = 15 gives rows 13 to 15.
      for (std::uint32_t row = cy >= 2 ? cy - 2 : 0; row < std::min(cy + 2, down); ++row) {
         for (std::int64_t dx = -2; dx < 2; ++dx) {
            // Columns wrap across the date line. Adding the width before the remainder keeps the
            // sum from going negative: cx = 0 and dx = -2 at level 4 give (0 - 2 + 32) % 32 = 30.
            const auto column = static_cast<std::uint32_t>((cx + dx + across) % across);
            if (!vecgen::WriteTile(out, level, column, row, vecgen::MakeContent(level, column, row, points, seed))) {
               std::fprintf(stderr, "vecgen: failed to write %s\n", vecgen::TileFileName(level, column, row).c_str());
               return 1;
            }
            ++written;
         }
      }
   }
   if (!airfields.empty()) {
      const auto [cx, cy] = vecgen::TileOf(last, lon, lat);
      for (std::size_t pos = 0; pos < ids.size();) {
         // Without a further comma, find gives npos, which is cut to the end of the string. For
         // "12,7" the ids end at 2 and 4, and pos = 5 then ends the loop.
         const std::size_t comma = std::min(ids.find(',', pos), ids.size());
         const auto id = static_cast<std::uint32_t>(std::strtoul(ids.substr(pos, comma - pos).c_str(), nullptr, 10));
         // Six levels deeper each tile splits into 64 x 64, so the shift picks the first of those
         // inside the tile at the position. The id doubles as the seed, which gives each id its
         // own repeatable drawing.
         if (!vecgen::WriteAirfield(airfields, id, vecgen::MakeContent(last + 6, cx << 6, cy << 6, 300, id))) {
            std::fprintf(stderr, "vecgen: failed to write airfield %u\n", static_cast<unsigned>(id));
            return 1;
         }
         pos = comma + 1;
      }
   }
   std::printf("vecgen: %u tiles written below %s\n", written, (out / "Qvz").string().c_str());
   // Comes last because the description carries the number of tiles written.
   if (!vecgen::WriteMapInfo(out, "VectorTest", "Made-up vector map, " + std::to_string(written) + " tiles")) {
      std::fprintf(stderr, "vecgen: failed to write %s\n", (out / "Info" / "VectorTest.info").string().c_str());
      return 1;
   }
   return 0;
}

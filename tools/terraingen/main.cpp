// Writes the elevation data the display reads from its map partition, for
// the area the unit simulator flies over (a synthetic relief):
//   terraingen --out <map folder> [--cube N]
// The tiles of levels 3 to 8 around the field, "ValidTiles.bin" of levels 0
// to 8 and the six cube-map sides of N x N samples (default 1024, 0: none).

#include "foundation/log/Log.h"
#include "tools/vecgen/MapInfo.h"
#include "tools/terraingen/TerrainGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
   std::filesystem::path out;
   terraingen::Options options = terraingen::UnitSimOptions();
   for (int i = 1; i < argc; ++i) {
      const std::string_view a = argv[i];
      if (a == "--out" && i + 1 < argc) {
         out = argv[++i];
      } else if (a == "--cube" && i + 1 < argc) {
         options.cubeSide = static_cast<std::int32_t>(std::strtol(argv[++i], nullptr, 10));
      } else {
         out.clear();
         break;
      }
   }
   if (out.empty()) {
      std::fputs("usage: terraingen --out <map folder> [--cube N]\n", stderr);
      return 2;
   }
   const int tiles = terraingen::MakeTerrain(out, options);
   if (tiles < 0) {
      TARVO_WARN(tools, "terraingen: cannot write the terrain below {}", out.string());
      return 1;
   }
   TARVO_LOG(tools, "terraingen: {} tiles below {}", tiles, (out / "Qez").string());
   if (!vecgen::WriteMapInfo(out, "Terrain", "Terrain, " + std::to_string(tiles) + " tiles")) {
      TARVO_WARN(tools, "terraingen: cannot write {}", (out / "Info" / "Terrain.info").string());
      return 1;
   }
   return 0;
}

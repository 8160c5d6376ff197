// The elevation existence tables ("ValidTiles.bin"): the first byte picks
// the level (modulo 9, the levels the display reads), the rest is the file.
// A table that reads holds the level's count and writes the same bytes back;
// one that does not stays empty.

#include "foundation/file/MemoryFile.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "mapdata/elevation/TileExistance.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size < 1) {
      return 0;
   }
   const std::uint32_t level = data[0] % 9u;
   fuzz::BytesFile source(std::span<const std::uint8_t>(data + 1, size - 1));
   qez::TileExistanceTable table(level);
   const qxz::Level geometry(level);
   if (!table.Read(source.File())) {
      for (std::uint32_t x = 0; x < geometry.tilesAcross; x += 7) {
         FUZZ_CHECK(!table.IsGlobal(qxz::Id(level, x, geometry.tilesDown / 2)));
      }
      return 0;
   }
   const std::uint32_t bytes = 4 + (table.GetTileCount() + 31) / 32 * 4;
   FUZZ_CHECK(bytes <= size - 1);
   file::MemoryFile out(bytes);
   out.Open(0);
   FUZZ_CHECK(table.Write(out) && out.GetPos() == bytes);
   FUZZ_CHECK(std::memcmp(out.GetData(), data + 1, bytes) == 0);
   // Ids outside the level exist nowhere.
   FUZZ_CHECK(!table.IsGlobal(qxz::Id(level, geometry.tilesAcross, 0)));
   FUZZ_CHECK(!table.IsGlobal(qxz::Id(level + 1, 0, 0)));
   return 0;
}

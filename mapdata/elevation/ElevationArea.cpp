/*
 * Chooses, for each tile of a window, the file to read: the tile's own if present locally,
 * otherwise the nearest coarser parent that is. Both lists are rebuilt together on each call and
 * stay parallel, index by index.
 */
#include "mapdata/elevation/ElevationArea.h"

#include "mapdata/elevation/TileExistance.h"

#include <algorithm>

namespace qez {

TileArea4x4::TileArea4x4()
{
   m_readIds.reserve(16);
   m_windowIds.reserve(16);
}

std::uint32_t TileArea4x4::GenerateIds(const TileExistance& existance)
{
   m_readIds.clear();
   m_windowIds.clear();
   const std::uint32_t level = GetLevel().level;
   // Signed, so that -1 can mean "nothing found" apart from level 0.
   std::int64_t used = -1;
   for (int i = 0; i < 4 * GetRowCount(); ++i) {
      const qxz::Id id = GetId(i % 4, i / 4);
      m_windowIds.push_back(id);
      qxz::Id read;
      if (existance.IsGlobal(id)) {
         if (existance.VerifyLocal(id)) {
            read = id;
            used = std::max<std::int64_t>(used, level);
         } else {
            // Tries the finest parent first and ends at MinParentLevel: level 8 tries 7, 6, 5; a
            // window at level 5 or below tries none.
            for (std::uint32_t p = level; p-- > MinParentLevel;) {
               const std::uint32_t d = level - p;
               // Each level up halves the tile indices: two levels up, x = 13 becomes 3.
               const qxz::Id parent(p, id.GetX() >> d, id.GetY() >> d);
               if (existance.VerifyLocal(parent)) {
                  read = parent;
                  used = std::max<std::int64_t>(used, p);
                  break;
               }
            }
         }
      }
      // Pushed even when nothing was found, to keep the index in step with m_windowIds.
      m_readIds.push_back(read);
   }
   return used < 0 ? level : static_cast<std::uint32_t>(used);
}

} // namespace qez

/*
 * Collects the window's existing tiles, or else climbs through the parent levels until some exist.
 */
#include "mapdata/vector/TileArea4x4.h"

#include "mapdata/vector/TileCache.h"

#include <algorithm>

namespace qvz {

std::uint32_t TileArea4x4::GenerateIds(const TileCache& cache)
{
   m_ids.clear();
   const qxz::Level& level = GetLevel();
   const std::uint32_t l = level.level;
   std::vector<qxz::Id> candidates;
   candidates.reserve(16);
   // Four columns to a row: i = 6 gives column index 2 in the second row.
   for (std::int32_t i = 0; i < 4 * GetRowCount(); ++i) {
      const auto column = static_cast<std::uint32_t>(GetColumn(i % 4));
      const auto row = static_cast<std::uint32_t>(GetFirstRow() + i / 4);
      const qxz::Id id(l, column, row);
      candidates.push_back(id);
      if (cache.Exists(id)) {
         m_ids.push_back(id);
      }
   }
   if (!m_ids.empty()) {
      return l;
   }
   // Level 0 stays 0, as the unsigned subtraction would wrap. From level 4 the result is 3,
   // returned without a search.
   std::uint32_t coarser = l == 0 ? 0 : l - 1;
   if (coarser <= 3) {
      SetLevel(qxz::Level(coarser));
      return coarser;
   }
   for (;;) {
      for (qxz::Id& id : candidates) {
         id = id.GetParentId();
      }
      // Neighbours can share a parent, and unique drops only adjacent repeats, so the ids are
      // sorted first.
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
      for (const qxz::Id& id : candidates) {
         if (cache.Exists(id)) {
            m_ids.push_back(id);
         }
      }
      if (!m_ids.empty()) {
         SetLevel(qxz::Level(coarser));
         return coarser;
      }
      // After level 4 fails, this gives 3 and the search ends with no ids.
      --coarser;
      if (coarser == 3) {
         SetLevel(qxz::Level(3));
         return 3;
      }
   }
}

} // namespace qvz

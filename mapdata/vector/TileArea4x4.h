#pragma once

#include "mapdata/tiles/TileArea.h"

#include <cstdint>
#include <vector>

namespace qvz {

class TileCache;

// The map's 4 x 4 window of tiles with the ids to draw in it, falling back
// to coarser levels where a region has no tiles.
class TileArea4x4 : public qxz::TileArea4x4
{
public:
   TileArea4x4() { m_ids.reserve(16); }

   // Fills the ids (rows south to north, west to east in a row) and returns
   // the level they are of. Where none of the window's tiles exists, the
   // parents one level coarser, sorted and without repeats, down to level
   // 4; without any, the level below the last tried and no ids. Only the
   // window's level changes; a caller that needs the window at the level
   // returned places it again.
   std::uint32_t GenerateIds(const TileCache& cache);

   const std::vector<qxz::Id>& GetIds() const noexcept { return m_ids; }

private:
   std::vector<qxz::Id> m_ids;
};

} // namespace qvz

#pragma once

#include "mapdata/tiles/TileArea.h"

#include <cstdint>
#include <vector>

namespace qez {

class TileExistance;

// A tile window of the elevation tiles with, for each of its tiles, the id
// whose file supplies the data: the tile itself or a coarser parent.
class TileArea4x4 : public qxz::TileArea4x4
{
public:
   // Parents coarser than this level are never used for a window.
   static constexpr std::uint32_t MinParentLevel = 5;

   TileArea4x4();

   // Fills both lists and returns the level the data come from: the highest
   // level of any read id, or the window's level when no tile has data.
   std::uint32_t GenerateIds(const TileExistance& existance);

   // Per window tile in window order: the id to read, or the invalid id.
   const std::vector<qxz::Id>& GetReadIds() const noexcept { return m_readIds; }
   // The window's tiles row by row from the first row, four per row.
   const std::vector<qxz::Id>& GetWindowIds() const noexcept { return m_windowIds; }

private:
   std::vector<qxz::Id> m_readIds;
   std::vector<qxz::Id> m_windowIds;
};

} // namespace qez

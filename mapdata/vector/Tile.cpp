/*
 * Passes the tile's magic and capacity to the inherited file routines; loading by id builds the
 * path first.
 */
#include "mapdata/vector/Tile.h"

namespace qvz {

bool Tile::Save(const std::string& path) const
{
   return SaveFile(path, Magic);
}

bool Tile::Load(const std::string& path)
{
   return LoadFile(path, Magic, LoadCapacity, "qvz::Tile");
}

bool Tile::Load(const qxz::Id& id)
{
   m_id = id;
   return Load(m_id.GetTileFileName(qxz::TileType::Vector, true));
}

} // namespace qvz

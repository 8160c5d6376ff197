#pragma once

#include "mapdata/tiles/TileId.h"

#include <string>

namespace qxz {

// A tile file of one of the tile trees.
class AbstractTile
{
public:
   virtual ~AbstractTile() = default;

   virtual bool Save(const std::string& path) const = 0;
   virtual bool Load(const std::string& path) = 0;
   // Loads the tile of the id from its tree.
   virtual bool Load(const Id& id) = 0;
};

} // namespace qxz

/*
 * Binds the generic object cache to vector tiles by giving it a load function, a file test and a
 * debug report. GetTile may load a file, while Exists only tests for one.
 */
#include "mapdata/vector/TileCache.h"

#include "foundation/log/Log.h"

namespace qvz {

namespace {
void ReportTileCache(std::uint32_t counter, std::size_t size, std::size_t buckets, float loadFactor)
{
   TARVO_DEBUG(mapdata, "qvz::TileCache counter = {}, size {}, buckets {}, load factor {:f}.", counter, size, buckets,
               loadFactor);
}
} // namespace

TileCache::TileCache(std::uint32_t capacity, std::size_t byteBudget) : m_cache(capacity, byteBudget, &ReportTileCache)
{
}

std::shared_ptr<const Tile> TileCache::GetTile(const qxz::Id& id) const
{
   return m_cache.Get(id, &LoadShared<Tile, qxz::Id>);
}

bool TileCache::Exists(const qxz::Id& id) const
{
   // The name has to match the one Tile::Load builds, or Exists and GetTile would disagree.
   return m_cache.Exists(
      id, [](const qxz::Id& key) { return FileExists(key.GetTileFileName(qxz::TileType::Vector, true)); });
}

} // namespace qvz

#pragma once

#include "mapdata/tiles/TileId.h"
#include "mapdata/vector/ObjectCache.h"
#include "mapdata/vector/Tile.h"

#include <cstdint>
#include <memory>

namespace qvz {

// Vector tiles by id, loaded on demand and kept while recently used. The
// model owns one for the whole run: the map's view update asks Exists on
// the GUI thread, its worker thread fetches tiles. Thread-safe; a tile load
// holds the cache for its duration.
//
// Bounded by count and by bytes: a tile may hold up to about 1.9 MiB of
// content, so 1000 tiles could take nearly 2 GB. The default budget holds
// two full 4 x 4 windows of the largest tiles (2 x 16 x 2 MiB), so two
// maps on screen never evict each other's tiles, while ordinary tiles
// (tens of KiB) are still bounded by the count.
class TileCache
{
public:
   static constexpr std::size_t DefaultByteBudget = std::size_t{64} << 20;

   explicit TileCache(std::uint32_t capacity, std::size_t byteBudget = DefaultByteBudget);

   // The tile, or null when its file is missing or broken (not looked for
   // again until ClearMissing or Clear).
   std::shared_ptr<const Tile> GetTile(const qxz::Id& id) const;
   // Whether the tile is cached or its file exists (not loaded).
   bool Exists(const qxz::Id& id) const;
   void Clear() { m_cache.Clear(); }
   // Maps were installed or the partition formatted: look again for every
   // tile that was missing.
   void ClearMissing() { m_cache.ClearMissing(); }

   std::size_t GetCount() const { return m_cache.GetCount(); }
   std::size_t GetBytes() const { return m_cache.GetBytes(); }
   std::size_t GetMissingCount() const { return m_cache.GetMissingCount(); }
   std::uint32_t GetCapacity() const noexcept { return m_cache.GetCapacity(); }
   std::size_t GetByteBudget() const noexcept { return m_cache.GetByteBudget(); }

private:
   struct KeyHash
   {
      std::size_t operator()(const qxz::Id& id) const noexcept { return HashCacheKey(id.GetValue()); }
   };
   struct MissingHash
   {
      std::size_t operator()(const qxz::Id& id) const noexcept { return static_cast<std::uint32_t>(id.GetValue()); }
   };
   ObjectCache<qxz::Id, Tile, KeyHash, MissingHash> m_cache;
};

} // namespace qvz

#pragma once

#include "mapdata/elevation/ElevationTile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qez {

class TileExistance;

// The elevation tiles read last, at most 50, the least recently used
// leaving first. A tile whose file does not read is tried again at the
// first request RetryMs after the failed read: frame after frame of
// requests neither reads the broken file each time nor fills the log, and
// its failure is told once, until it reads or the cache is cleared. One
// mutex serialises every get, the file read included.
class TileCache
{
public:
   static constexpr std::size_t Capacity = 50;
   static constexpr std::uint32_t RetryMs = 5000;

   explicit TileCache(const TileExistance& existance);

   // The tile, read from its file on a miss; null when it does not exist,
   // is not on the partition or does not read.
   std::shared_ptr<const Tile> GetTile(const qxz::Id& id);
   // Whether the tile's file failed at its last read since the last Clear.
   bool HasFailed(const qxz::Id& id) const;
   // False (with a message) when a tile of that id is held already.
   bool Add(std::shared_ptr<const Tile> tile);
   void RemoveOldest();
   // Forgets the tiles and the failed files too.
   void Clear();
   std::size_t GetSize() const;

private:
   struct TileCount
   {
      std::shared_ptr<const Tile> tile;
      std::uint32_t lastUse = 0;
   };

   bool AddLocked(std::shared_ptr<const Tile> tile);
   void RemoveOldestLocked();

   const TileExistance& m_existance;
   std::uint32_t m_counter = 0;
   std::unordered_map<qxz::Id, TileCount> m_entries;
   std::unordered_map<qxz::Id, std::uint32_t> m_failed; // the time of the failed read
   mutable std::mutex m_mutex;
};

} // namespace qez

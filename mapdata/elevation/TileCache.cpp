/*
 * Keeps recently used tiles in memory, loads missing ones from files, and remembers which reads
 * failed. GetTile takes a tile through lookup, retry delay, existence test and load to AddLocked,
 * which drops the least recently used tile beyond Capacity. One mutex guards the entries, the
 * failures and the use counter, and the Locked methods expect it held.
 */
#include "mapdata/elevation/TileCache.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/elevation/TileExistance.h"

namespace qez {

TileCache::TileCache(const TileExistance& existance) : m_existance(existance) {}

std::shared_ptr<const Tile> TileCache::GetTile(const qxz::Id& id)
{
   if (!id.IsValid()) {
      return nullptr;
   }
   // Held through the file read as well, so two threads asking for the same tile cannot load it
   // twice; other requests wait meanwhile.
   const std::lock_guard lock(m_mutex);
   if (const auto it = m_entries.find(id); it != m_entries.end()) {
      if (m_counter % 100 == 1) {
         TARVO_DEBUG(mapdata, "TileCache counter = {}", m_counter);
      }
      it->second.lastUse = m_counter++;
      return it->second.tile;
   }
   const auto failed = m_failed.find(id);
   const std::uint32_t now = common::GetTime();
   if (failed != m_failed.end() && common::MsSince(failed->second, now) < RetryMs) {
      return nullptr;
   }
   bool exists = false;
   bool verified = false;
   bool local = false;
   m_existance.Test(id, exists, verified, local);
   // A verified tile must be local; an unverified one is checked by VerifyLocal, which the
   // short-circuit skips in the other cases.
   if (!exists || (verified && !local) || (!verified && !m_existance.VerifyLocal(id))) {
      return nullptr;
   }
   auto tile = std::make_shared<Tile>();
   bool loaded = false;
   {
      // The first failed read said why; its retries say it no more.
      const common::log::QuietScope quiet(failed != m_failed.end());
      loaded = tile->Load(id);
   }
   if (!loaded) {
      // Each further failure restarts the RetryMs wait.
      m_failed[id] = now;
      return nullptr;
   }
   if (failed != m_failed.end()) {
      m_failed.erase(failed);
   }
   std::shared_ptr<const Tile> result = tile;
   return AddLocked(std::move(tile)) ? result : nullptr;
}

bool TileCache::Add(std::shared_ptr<const Tile> tile)
{
   const std::lock_guard lock(m_mutex);
   return AddLocked(std::move(tile));
}

bool TileCache::AddLocked(std::shared_ptr<const Tile> tile)
{
   if (!tile) {
      return false;
   }
   // Copied before the next line moves tile away.
   const qxz::Id id = tile->GetId();
   const auto [it, inserted] = m_entries.try_emplace(id, TileCount{std::move(tile), m_counter});
   ++m_counter;
   if (!inserted) {
      TARVO_WARN(mapdata, "Unable to insert tile to cache.");
      return false;
   }
   while (m_entries.size() > Capacity) {
      RemoveOldestLocked();
   }
   return true;
}

void TileCache::RemoveOldest()
{
   const std::lock_guard lock(m_mutex);
   RemoveOldestLocked();
}

void TileCache::RemoveOldestLocked()
{
   auto oldest = m_entries.end();
   for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (oldest == m_entries.end() || it->second.lastUse < oldest->second.lastUse) {
         oldest = it;
      }
   }
   // An empty cache has nothing to remove.
   if (oldest != m_entries.end()) {
      m_entries.erase(oldest);
   }
}

bool TileCache::HasFailed(const qxz::Id& id) const
{
   const std::lock_guard lock(m_mutex);
   // Still true after RetryMs has passed, until a read succeeds or Clear is called.
   return m_failed.contains(id);
}

void TileCache::Clear()
{
   const std::lock_guard lock(m_mutex);
   m_entries.clear();
   m_failed.clear();
}

std::size_t TileCache::GetSize() const
{
   const std::lock_guard lock(m_mutex);
   return m_entries.size();
}

} // namespace qez

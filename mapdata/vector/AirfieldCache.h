#pragma once

#include "mapdata/vector/Airfield.h"
#include "mapdata/vector/ObjectCache.h"

#include <cstdint>
#include <memory>

namespace qvz {

// Airfield detail drawings by detail id, loaded on demand and kept while
// recently used (the model owns one for the whole run; the map worker
// fetches from it). Thread-safe.
class AirfieldCache
{
public:
   // About 16 of the largest drawings that load (0.94 MiB of content each);
   // a map shows a handful of airfields in detail at once.
   static constexpr std::size_t DefaultByteBudget = std::size_t{16} << 20;

   explicit AirfieldCache(std::uint32_t capacity, std::size_t byteBudget = DefaultByteBudget);

   // The drawing, or null when its file is missing or broken (not looked
   // for again until ClearMissing or Clear).
   std::shared_ptr<const Airfield> GetAirfield(std::uint32_t detailId) const;
   // Whether the drawing is cached or its file exists (not loaded).
   bool Exists(std::uint32_t detailId) const;
   void Clear() { m_cache.Clear(); }
   void ClearMissing() { m_cache.ClearMissing(); }

   std::size_t GetCount() const { return m_cache.GetCount(); }
   std::size_t GetBytes() const { return m_cache.GetBytes(); }

private:
   struct KeyHash
   {
      std::size_t operator()(std::uint32_t id) const noexcept { return HashCacheKey(id); }
   };
   struct MissingHash
   {
      std::size_t operator()(std::uint32_t id) const noexcept { return id; }
   };
   ObjectCache<std::uint32_t, Airfield, KeyHash, MissingHash> m_cache;
};

} // namespace qvz

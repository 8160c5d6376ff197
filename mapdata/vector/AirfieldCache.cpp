/*
 * Binds the shared object cache to airfield drawings by supplying the loader, the file test and
 * the statistics report.
 */
#include "mapdata/vector/AirfieldCache.h"

#include "foundation/log/Log.h"

namespace qvz {

namespace {
void ReportAirfieldCache(std::uint32_t counter, std::size_t size, std::size_t buckets, float loadFactor)
{
   // Runs while the cache holds its mutex, so it must not call back into the cache.
   TARVO_LOG(mapdata, "qvz::AirfieldCache counter = {}, size {}, buckets {}, load factor {:f}.", counter, size, buckets,
             loadFactor);
}
} // namespace

AirfieldCache::AirfieldCache(std::uint32_t capacity, std::size_t byteBudget)
   : m_cache(capacity, byteBudget, &ReportAirfieldCache)
{
}

std::shared_ptr<const Airfield> AirfieldCache::GetAirfield(std::uint32_t detailId) const
{
   return m_cache.Get(detailId, &LoadShared<Airfield, std::uint32_t>);
}

bool AirfieldCache::Exists(std::uint32_t detailId) const
{
   // A file that is found is neither loaded nor cached here.
   return m_cache.Exists(detailId, [](std::uint32_t id) { return FileExists(Airfield::GetFileName(id)); });
}

} // namespace qvz

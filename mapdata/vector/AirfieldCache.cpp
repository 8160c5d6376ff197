#include "mapdata/vector/AirfieldCache.h"

#include "foundation/log/Log.h"

#include <sys/stat.h>

namespace qvz {

namespace {
void ReportAirfieldCache(std::uint32_t counter, std::size_t size, std::size_t buckets, float loadFactor)
{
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
   return m_cache.Get(detailId, [](std::uint32_t id) -> std::shared_ptr<const Airfield> {
      auto airfield = std::make_shared<Airfield>();
      if (!airfield->Load(id)) {
         return nullptr;
      }
      return airfield;
   });
}

bool AirfieldCache::Exists(std::uint32_t detailId) const
{
   return m_cache.Exists(detailId, [](std::uint32_t id) {
      struct stat st = {};
      return ::stat(Airfield::GetFileName(id).c_str(), &st) == 0;
   });
}

} // namespace qvz

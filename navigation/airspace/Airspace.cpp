/*
 * Holds airspace zones by signature, answers area queries through a cell index, and loads and
 * saves the whole set. m_zones owns the zones and m_index points into it, so Add and Clear change
 * the two together. A query gathers candidates by cell key, removes repeats and then tests
 * bounding rects; the circle form first becomes a box. Loading decodes everything into a local
 * vector before the database is touched, so a failure halfway leaves the old zones in place.
 */
#include "navigation/airspace/Airspace.h"

#include "foundation/file/QtFile.h"
#include "foundation/log/Log.h"
#include "mapdata/geo/BoundingRect.h"

#include <algorithm>

namespace vazu::airspace {

namespace {

// The smallest zone record: version, empty name, id, four codes, the cube,
// an empty outline record, no keys, the signature.
constexpr std::uint32_t MinZoneRecordBytes = 2 + 2 + 4 + 4 * 2 + 24 + 2 + 4 + 4 + 4;

} // namespace

bool Airspace::Load(const std::filesystem::path& path, bool append)
{
   file::FileQt f;
   if (!f.Open(path.string(), file::FileQt::Mode::Read)) {
      TARVO_WARN(navigation, "Airspace: Failed to open the {} file for loading.", path.string());
      return false;
   }
   const bool read = f.CheckMagic(Magic, MagicSize) && Read(f, append);
   f.Close();
   return read;
}

bool Airspace::Read(file::AbstractFile& f, bool append)
{
   if (f.CheckVersion("Airspace", Version) == 0) {
      return false;
   }
   // The count comes from the file and may be anything. A record takes at least 54 bytes, so 5400
   // bytes left allow at most 100 zones; dividing avoids a product that could wrap in 32 bits.
   std::uint32_t count = 0;
   if (!file::Read(f, count)) {
      TARVO_WARN(navigation, "Airspace: the zone count is missing; nothing is loaded.");
      return false;
   }
   // Without a checksum the count is checked against the bytes left before
   // anything is allocated for it.
   if (count > f.GetRemaining() / MinZoneRecordBytes) {
      TARVO_WARN(navigation, "Airspace: {} zones do not fit in the {} bytes left; nothing is loaded.", count,
                 f.GetRemaining());
      return false;
   }
   std::vector<Zone> read(count);
   for (std::uint32_t i = 0; i < count; ++i) {
      if (!read[i].Read(f)) {
         TARVO_WARN(navigation, "Airspace: zone {} of {} does not read; nothing is loaded.", i + 1, count);
         return false;
      }
   }
   if (f.GetRemaining() != 0) {
      TARVO_WARN(navigation, "Airspace: {} bytes follow the last of {} zones; nothing is loaded.", f.GetRemaining(),
                 count);
      return false;
   }
   // Nothing makes the load fail from here on. With append, a zone already held wins over one of
   // the same signature in the file; within a file the first one wins.
   if (!append) {
      Clear();
   }
   m_zones.reserve(m_zones.size() + read.size());
   for (Zone& zone : read) {
      Add(std::move(zone));
   }
   return true;
}

void Airspace::Add(Zone&& zone)
{
   // try_emplace leaves zone untouched when the signature exists. Otherwise zone has been moved
   // from, so the keys below are read from the stored one.
   const auto [it, added] = m_zones.try_emplace(zone.GetSignature(), std::move(zone));
   if (!added) {
      return;
   }
   for (const std::uint16_t key : it->second.GetKeys()) {
      // Rehashing an unordered_map does not move its elements, so this pointer holds until the
      // zone is erased.
      m_index.emplace(key, &it->second);
   }
}

const Zone* Airspace::Find(std::uint32_t signature) const
{
   const auto it = m_zones.find(signature);
   return it != m_zones.end() ? &it->second : nullptr;
}

void Airspace::Clear()
{
   m_index.clear();
   m_zones.clear();
}

std::vector<const Zone*> Airspace::GetZones(const std::vector<std::uint16_t>& keys) const
{
   std::vector<const Zone*> zones;
   zones.reserve(std::max<std::size_t>(keys.size() * 32, 1024));
   for (const std::uint16_t key : keys) {
      const auto [first, last] = m_index.equal_range(key);
      for (auto it = first; it != last; ++it) {
         zones.push_back(it->second);
      }
   }
   // A zone filed under two of the keys has been collected twice; sorting by address puts the
   // copies side by side, as unique only removes neighbours.
   std::sort(zones.begin(), zones.end());
   zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
   return zones;
}

std::vector<const Zone*> Airspace::GetZones(float west, float south, float east, float north) const
{
   // The corner constructor normalises the span: start at the west edge in
   // [0, 2 pi), the width eastwards to the east edge, across 180 degrees too.
   const map::BoundingRect query = map::BoundingCube({west, south}, {east, north}, 0, 0);
   std::vector<const Zone*> zones = GetZones(map::GetKeys(query));
   std::erase_if(zones, [&query](const Zone* zone) {
      const map::BoundingRect meet = map::Intersection(zone->GetCube(), query);
      // Only a negative span or reversed latitudes count as apart, so a meeting of zero width or
      // height is kept.
      return meet.GetLongitudeSpan() < 0 || meet.GetLatitudeMin() > meet.GetLatitudeMax();
   });
   return zones;
}

std::vector<const Zone*> Airspace::GetZones(float longitude, float latitude, float radius) const
{
   float west = 0;
   float south = 0;
   float east = 0;
   float north = 0;
   map::GetWSEN(longitude, latitude, radius, west, south, east, north);
   return GetZones(west, south, east, north);
}

bool Airspace::Write(file::AbstractFile& f, std::uint16_t version) const
{
   bool ok = file::Write(f, version) && file::Write(f, static_cast<std::uint32_t>(m_zones.size()));
   // The map has no fixed order, so records may be written in another order than they were read.
   // After a failure ok stays false and no further zone is written.
   for (const auto& [signature, zone] : m_zones) {
      ok = ok && zone.Write(f, Zone::RecordVersion);
   }
   return ok;
}

bool Airspace::Save(const std::filesystem::path& path, std::uint16_t version) const
{
   file::FileQt f;
   if (!f.Open(path.string(), file::FileQt::Mode::Write)) {
      TARVO_WARN(navigation, "Airspace: Failed to open the {} file for saving.", path.string());
      return false;
   }
   const bool written = f.Write(Magic, MagicSize) == MagicSize && Write(f, version);
   // Closing is kept out of the && chain so that it also happens after a failed write.
   const bool closed = f.Close();
   if (!written || !closed) {
      TARVO_WARN(navigation, "Airspace: Error during saving to {}.", path.string());
      return false;
   }
   return true;
}

} // namespace vazu::airspace

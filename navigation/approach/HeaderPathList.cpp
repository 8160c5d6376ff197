/*
 * Builds and searches the index of chart headers. Load reads a folder into a list of its own
 * without the lock, Set moves that list in under the mutex, and GetVecCRC and GetNearest answer
 * with copies, so a later Set cannot change what a caller holds.
 */
#include "navigation/approach/HeaderPathList.h"

#include "mapdata/geo/FlatEarth.h"

#include <QDir>

#include <algorithm>

namespace vazu::approach {

std::vector<HeaderPathList::Entry> HeaderPathList::Load(const QString& directory)
{
   std::vector<Entry> entries;
   const QDir dir(directory);
   const QStringList names = dir.entryList(QStringList{QStringLiteral("*.nam")}, QDir::Files | QDir::NoDotAndDotDot,
                                           QDir::Unsorted);
   for (const QString& name : names) {
      const QString path = dir.filePath(name);
      FileHeader header;
      if (ApproachChart::LoadHeader(path, header))
         entries.emplace_back(std::move(header), path);
   }
   return entries;
}

void HeaderPathList::Set(std::vector<Entry>&& entries)
{
   const std::lock_guard lock(m_mutex);
   m_entries = std::move(entries);
}

std::vector<std::uint32_t> HeaderPathList::GetVecCRC() const
{
   const std::lock_guard lock(m_mutex);
   std::vector<std::uint32_t> crcs;
   crcs.reserve(m_entries.size());
   for (const Entry& entry : m_entries)
      crcs.push_back(entry.first.crc);
   return crcs;
}

std::vector<HeaderPathList::Nearest> HeaderPathList::GetNearest(const map::Coordinate2D& position, unsigned count,
                                                                const std::vector<std::uint32_t>& excluded) const
{
   std::vector<Nearest> found;
   {
      // The lock covers only the copying; the sorting below works on the local list.
      const std::lock_guard lock(m_mutex);
      for (const Entry& entry : m_entries) {
         if (std::find(excluded.begin(), excluded.end(), entry.first.crc) != excluded.end())
            continue;
         found.push_back(
            {entry.first, entry.second, map::GetDistanceFlat(position, entry.first.data.area.GetCenter())});
      }
   }
   const auto byDistance = [](const Nearest& a, const Nearest& b) { return a.distance < b.distance; };
   // With two wanted out of five, partial_sort brings the two nearest to the front in order and
   // resize drops the other three. A count above the size would reach past the end, so that case
   // sorts the whole list.
   if (count < found.size()) {
      std::partial_sort(found.begin(), found.begin() + count, found.end(), byDistance);
      found.resize(count);
   } else {
      std::sort(found.begin(), found.end(), byDistance);
   }
   return found;
}

} // namespace vazu::approach

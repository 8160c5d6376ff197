/*
 * Keeps the list of raster chart files and chooses the one to show at a position. Load hands each
 * matching file to Add, which reads its head, drops an older edition and stores the outline as
 * integers; Update then picks the chart whose outline holds the position deepest inside. The mutex
 * guards the items, the active index and the last position. Methods lock for themselves, so Load
 * and GetStartupText call them without holding it. The active chart is an index, so every removal
 * has to correct it.
 */
#include "mapdata/raster/RasFileManager.h"

#include "foundation/log/Log.h"
#include "mapdata/raster/RasReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace raster {

FileManager::FileManager()
{
   m_items.reserve(64);
}

std::vector<std::uint32_t> FileManager::Load(const std::string& directory, const std::string& extension)
{
   std::vector<std::uint32_t> added;
   // A folder that cannot be read (the map partition not mounted) adds
   // nothing; the iteration never throws.
   std::error_code ec;
   for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
      const std::filesystem::directory_entry& entry = *it;
      std::error_code typeError;
      // An entry whose type cannot be read counts as not regular and is skipped without ending the
      // scan. The extension includes its dot and must match in case.
      if (!entry.is_regular_file(typeError) || entry.path().extension().string() != extension)
         continue;
      const std::string path = entry.path().string();
      if (const auto id = Add(path)) {
         TARVO_WARN(mapdata, "Added raster file: {}", path);
         added.push_back(*id);
      }
   }
   return added;
}

std::optional<std::uint32_t> FileManager::Add(const std::string& path)
{
   // The file is read before the lock is taken, so slow storage does not hold up the other
   // methods.
   read::Reader reader;
   if (!reader.Open(path))
      return std::nullopt;
   const read::Reader::Head& head = reader.GetHead();
   const ChartInfo& info = head.chartInfo;

   const std::lock_guard lock(m_mutex);
   // The index does not advance after a removal, because the next item has moved into its place.
   // Replacing or refusing here keeps at most one item for each type and name.
   for (std::size_t i = 0; i < m_items.size();) {
      const ChartInfo& have = m_items[i].info;
      if (!have.IsSameRoot(info)) {
         ++i;
         continue;
      }
      // An equal edition is refused too, so adding the same chart twice leaves the first entry in
      // place.
      if (!have.IsNewer(info)) {
         TARVO_WARN(mapdata, "Obsolete file {} {}.", info.GetName(), info.version);
         return std::nullopt;
      }
      // Logged before the erase because have refers into the list.
      TARVO_WARN(mapdata, "Removing obsolete file {} {}.", have.GetName(), have.version);
      m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
      // Keeps the index on the same chart: with 3 active, removing 1 makes it 2, while removing 3
      // leaves none active.
      if (m_active && *m_active == i)
         m_active.reset();
      else if (m_active && *m_active > i)
         --*m_active;
   }
   Item item;
   item.path = path;
   item.info = info;
   // A negative count would become a huge size when converted, so it is raised to 0; the loop then
   // adds nothing.
   item.outline.Reserve(static_cast<std::size_t>(std::max(head.outlineCount, 0)));
   for (std::int32_t i = 0; i < head.outlineCount; ++i) {
      // Stored as integers in steps of 1/10000: 0.13962 becomes 1396. Update must scale the
      // position by the same factor.
      item.outline.Append(gui::Point(gui::RoundHalfUp(head.outlineLongitude[i] * 10000.0f),
                                     gui::RoundHalfUp(head.outlineLatitude[i] * 10000.0f)));
   }
   m_items.push_back(std::move(item));
   // info refers to the reader's head, so it is still usable after the item was moved.
   return info.GetCRC();
}

bool FileManager::Remove(const std::string& path)
{
   const std::lock_guard lock(m_mutex);
   const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.path == path; });
   if (it == m_items.end()) {
      TARVO_WARN(mapdata, "Could not find map {}!", path);
      return false;
   }
   // Computed before the erase, which invalidates the iterator.
   const auto index = static_cast<std::size_t>(it - m_items.begin());
   m_items.erase(it);
   if (m_active && *m_active == index)
      m_active.reset();
   else if (m_active && *m_active > index)
      --*m_active;
   TARVO_WARN(mapdata, "Map {} deleted!", path);
   return true;
}

bool FileManager::Update(float longitude, float latitude, const std::vector<std::uint32_t>& excluded)
{
   const std::lock_guard lock(m_mutex);
   // Small moves leave the choice as it is, so files added meanwhile are first considered after a
   // larger move. The last position changes only when the search runs, so slow drift adds up until
   // it does.
   if (std::fabs(longitude - m_lastLongitude) + std::fabs(latitude - m_lastLatitude) <= MoveThreshold)
      return false;
   m_lastLongitude = longitude;
   m_lastLatitude = latitude;
   const gui::Point p(gui::TruncateToInt(longitude * 10000.0f), gui::TruncateToInt(latitude * 10000.0f));

   std::optional<std::size_t> best;
   float bestDepth = 0;
   for (std::size_t i = 0; i < m_items.size(); ++i) {
      Item& item = m_items[i];
      if (std::find(excluded.begin(), excluded.end(), item.info.GetCRC()) != excluded.end())
         continue;
      if (!item.outline.IsInside(p)) {
         // With depth 0, an active chart that was left behind gives way below to a best chart of
         // any positive depth.
         item.depth = 0;
         continue;
      }
      std::int64_t distance2 = 0;
      item.outline.GetNearestPoint(p, &distance2);
      // The depth is the distance to the nearest point of the outline, in the scaled units. On a
      // tie the earlier item stays the best.
      item.depth = std::sqrt(static_cast<float>(distance2));
      if (!best || item.depth > bestDepth) {
         best = i;
         bestDepth = item.depth;
      }
   }

   if (!m_active) {
      if (!best)
         return false;
      m_active = best;
      return true;
   }
   if (!best) {
      // The position is inside no eligible chart, and dropping the active one counts as a change.
      m_active.reset();
      return true;
   }
   // The deepest chart takes over only when it exceeds DepthRatio times the active chart's depth.
   // If it is the active chart itself, nothing has changed and the result is false.
   if (bestDepth > DepthRatio * m_items[*m_active].depth) {
      const bool changed = *best != *m_active;
      m_active = best;
      return changed;
   }
   return false;
}

std::string FileManager::GetActiveFile() const
{
   const std::lock_guard lock(m_mutex);
   return m_active ? m_items[*m_active].path : std::string();
}

void FileManager::ClearActive()
{
   const std::lock_guard lock(m_mutex);
   m_active.reset();
   // Forgetting the position lets the next Update choose again, provided it lies more than
   // MoveThreshold from (0, 0).
   m_lastLongitude = 0;
   m_lastLatitude = 0;
}

bool FileManager::IsPresent(ChartType type) const
{
   const std::lock_guard lock(m_mutex);
   return std::any_of(m_items.begin(), m_items.end(), [type](const Item& item) { return item.info.GetType() == type; });
}

std::string FileManager::GetStartupText(const std::string& separator) const
{
   std::string text;
   text.reserve(256);
   if (IsPresent(ChartType::DFS))
      text += "DFS maps - Courtesy of DFS Deutsche Flugsicherung." + separator;
   if (IsPresent(ChartType::FAA))
      text += "US sectionals - Courtesy of Federal Aviation Administration." + separator;
   // The leading separator is added only when there is a notice, so without such charts the text
   // stays empty.
   if (!text.empty())
      text = separator + text;
   return text;
}

std::vector<FileManager::Item> FileManager::GetItems() const
{
   const std::lock_guard lock(m_mutex);
   // Returns a copy made under the lock, so the caller can read it while the list changes.
   return m_items;
}

} // namespace raster

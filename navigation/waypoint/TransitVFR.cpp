/*
 * Reads, writes and indexes VFR transit lines. The container owns the transits in a vector, while
 * a multimap from cell key to raw pointer serves the map lookups; Add is the one place that fills
 * both, and Read passes each complete transit to it. Reading is incremental, so loading a second
 * file adds to the first.
 */
#include "navigation/waypoint/TransitVFR.h"

#include "foundation/log/Log.h"
#include "navigation/waypoint/RecordIO.h"

#include <algorithm>

namespace vazu::waypoint {

namespace {

// The smallest possible record, used to reject a transit count that the remaining bytes cannot
// hold.
constexpr std::uint32_t MinTransitBytes = 8;   // version, empty name, count
constexpr std::uint32_t TransitPointBytes = 8; // longitude, latitude

} // namespace

map::BoundingRect TransitVFR::GetBoundingRect() const
{
   map::BoundingRect rect;
   for (const map::Coordinate2D& p : points) {
      rect.Union(p);
   }
   return rect;
}

void TransitVFR::Clear()
{
   name.clear();
   points.clear();
}

void TransitVFR::Write(file::AbstractFile& f) const
{
   file::Write(f, std::uint16_t{1});
   file::Write(f, name);
   file::Write(f, static_cast<std::uint32_t>(points.size()));
   for (const map::Coordinate2D& p : points) {
      record::WriteCoordinate(f, p);
   }
}

bool TransitVFR::Read(file::AbstractFile& f)
{
   std::uint32_t count = 0;
   // The count is checked before the resize below: 1000 points need 8000 bytes left, so a damaged
   // count cannot cause a huge allocation.
   if (f.CheckVersion("TransitVFR", 1) == 0 || !file::Read(f, name)
       || !record::ReadCount(f, count, TransitPointBytes)) {
      return false;
   }
   points.resize(count);
   for (map::Coordinate2D& p : points) {
      if (!record::ReadCoordinate(f, p)) {
         return false;
      }
   }
   return true;
}

bool TransitVFRContainer::Load(const std::filesystem::path& path)
{
   return record::ReadCompressedBlock(path, Magic, [this](file::AbstractFile& f) { return Read(f); }).value_or(false);
}

bool TransitVFRContainer::Read(file::AbstractFile& f)
{
   std::uint32_t count = 0;
   if (f.CheckVersion("TransitVFRContainer", 1) == 0 || !record::ReadCount(f, count, MinTransitBytes)) {
      return false;
   }
   for (std::uint32_t i = 0; i < count; ++i) {
      // Each transit is read into its own object and added only when complete, so a partial one
      // never enters the index.
      auto transit = std::make_unique<TransitVFR>();
      if (!transit->Read(f)) {
         TARVO_WARN(navigation, "TransitVFRContainer: transit {} of {} does not read; the rest is left out.", i, count);
         return false;
      }
      Add(std::move(transit));
   }
   return true;
}

void TransitVFRContainer::Write(file::AbstractFile& f) const
{
   file::Write(f, std::uint16_t{1});
   file::Write(f, static_cast<std::uint32_t>(m_transits.size()));
   for (const auto& t : m_transits) {
      t->Write(f);
   }
}

bool TransitVFRContainer::Save(const std::filesystem::path& path) const
{
   return record::SaveCompressedBlock(path, Magic, [this](file::AbstractFile& f) { Write(f); });
}

void TransitVFRContainer::Add(std::unique_ptr<TransitVFR> transit)
{
   const TransitVFR* t = transit.get();
   // The keys come from the bounds at this moment; points changed later would not be filed anew.
   // The raw pointer stays good after the move below, which transfers ownership without moving the
   // transit itself.
   for (const std::uint16_t key : map::GetKeys(t->GetBoundingRect())) {
      m_index.emplace(key, t);
   }
   m_transits.push_back(std::move(transit));
}

std::vector<const TransitVFR*> TransitVFRContainer::GetTransitVFRs(const std::vector<std::uint16_t>& keys) const
{
   std::vector<const TransitVFR*> found;
   for (const std::uint16_t key : keys) {
      const auto [first, last] = m_index.equal_range(key);
      for (auto it = first; it != last; ++it) {
         found.push_back(it->second);
      }
   }
   // A transit filed under two of the requested keys is found twice. Sorting by address puts the
   // copies side by side, which unique needs to drop them.
   std::sort(found.begin(), found.end(), std::less<>());
   found.erase(std::unique(found.begin(), found.end()), found.end());
   return found;
}

const TransitVFR* TransitVFRContainer::Find(std::string_view name) const
{
   for (const auto& t : m_transits) {
      if (t->name == name) {
         return t.get();
      }
   }
   return nullptr;
}

void TransitVFRContainer::Clear()
{
   // The index goes first, as its pointers refer to transits owned by the vector.
   m_index.clear();
   m_transits.clear();
}

} // namespace vazu::waypoint

#pragma once

#include "mapdata/vector/Records.h"

#include <cstdint>
#include <map>
#include <utility>

namespace qvz {

// Polylines or areas by kind key, iterated in ascending key order. The
// element type names its map record (MapRecordName), the least bytes of one
// of its records (MinRecordBytes) and whether Add keeps an empty one
// (AddsEmpty).
template <typename T>
class KindMap
{
public:
   using Map = std::map<std::int32_t, T>;

   // Merges the element into the entry of its kind (the result of Merge)
   // or inserts a copy; an empty element changes nothing unless AddsEmpty.
   bool Add(const T& element)
   {
      if (!T::AddsEmpty && element.IsEmpty()) {
         return true;
      }
      const auto [it, inserted] = m_map.try_emplace(element.GetKey(), element);
      return inserted || it->second.Merge(element);
   }
   void Add(const KindMap& other)
   {
      for (const auto& entry : other.m_map) {
         Add(entry.second);
      }
   }

   const Map& Get() const noexcept { return m_map; }
   std::size_t GetCount() const noexcept { return m_map.size(); }
   const T* Find(std::int32_t key) const
   {
      const auto it = m_map.find(key);
      return it != m_map.end() ? &it->second : nullptr;
   }
   void Clear() noexcept { m_map.clear(); }

   // The map record: version, 16-bit count, the elements. A later element
   // of a kind already present is dropped (reading does not merge).
   bool Read(records::Reader& r)
   {
      std::uint16_t count = 0;
      if (!r.Version(T::MapRecordName) || !r.Get(count) || !r.Count(count, T::MinRecordBytes)) {
         return false;
      }
      for (std::uint16_t i = 0; i < count; ++i) {
         T element;
         if (!element.Read(r)) {
            return false;
         }
         m_map.try_emplace(element.GetKey(), std::move(element));
      }
      return true;
   }
   bool Write(file::AbstractFile& f) const
   {
      bool ok = records::CheckWriteCount16(f, m_map.size(), T::MapRecordName) && file::Write(f, RecordVersion)
             && file::Write(f, static_cast<std::uint16_t>(m_map.size()));
      for (const auto& entry : m_map) {
         ok = ok && entry.second.Write(f);
      }
      return ok;
   }
   std::size_t GetMemoryBytes() const noexcept
   {
      // A tree node: three links and a colour besides the pair.
      constexpr std::size_t NodeOverhead = 4 * sizeof(void*);
      std::size_t n = 0;
      for (const auto& entry : m_map) {
         n += NodeOverhead + sizeof(entry.first) + entry.second.GetMemoryBytes();
      }
      return n;
   }

private:
   Map m_map;
};

} // namespace qvz

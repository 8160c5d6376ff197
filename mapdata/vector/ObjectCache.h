#pragma once

#include "foundation/checksum/MurmurHash.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace qvz {

// The hash of the caches' entry tables: the low 32 bits of MurmurHash64B
// over the 8 bytes of the key with seed 11042.
inline std::size_t HashCacheKey(std::uint64_t key) noexcept
{
   return static_cast<std::uint32_t>(common::MurmurHash64_on32bits(&key, sizeof key, 11042));
}

// Whether a file is there (stat, nothing read).
bool FileExists(const std::string& path);

// A new object of the type loaded by key (its Load(key)), or null.
template <typename Object, typename Key>
std::shared_ptr<const Object> LoadShared(const Key& key)
{
   auto object = std::make_shared<Object>();
   if (!object->Load(key)) {
      return nullptr;
   }
   return object;
}

// The least-recently-used cache that the vector tile and airfield caches
// share: objects loaded on demand and handed out as shared read-only
// objects, a missing set that spares a second look for files that are not
// there, and two bounds: the number of objects and the bytes they take.
//
// Thread-safe: every operation holds the mutex from start to end, a load
// included, so two threads never load one file twice.
template <typename Key, typename Object, typename KeyHash, typename MissingHash>
class ObjectCache
{
public:
   using Pointer = std::shared_ptr<const Object>;
   struct Count
   {
      Pointer object;
      std::uint32_t stamp = 0;
      std::size_t bytes = 0;
   };
   // Called with the counter before its increment, the entries, the
   // buckets and the load factor, on every hundredth hit.
   using Report = void (*)(std::uint32_t counter, std::size_t size, std::size_t buckets, float loadFactor);

   ObjectCache(std::uint32_t capacity, std::size_t byteBudget, Report report)
      : m_capacity(capacity),
        m_byteBudget(byteBudget),
        m_report(report),
        m_entries(std::max<std::size_t>(std::size_t{2} * capacity, 1))
   {
   }
   ~ObjectCache() { Clear(); }
   ObjectCache(const ObjectCache&) = delete;
   ObjectCache& operator=(const ObjectCache&) = delete;

   // The cached object, or one loaded by load(key) (a null result: the
   // file is missing or broken, and the key goes into the missing set).
   template <typename Load>
   Pointer Get(const Key& key, Load&& load) const
   {
      const std::lock_guard lock(m_mutex);
      if (const auto it = m_entries.find(key); it != m_entries.end()) {
         if (m_counter % 100 == 1 && m_report != nullptr) {
            m_report(m_counter, m_entries.size(), m_entries.bucket_count(),
                     static_cast<float>(m_entries.size()) / static_cast<float>(m_entries.bucket_count()));
         }
         it->second.stamp = ++m_counter;
         return it->second.object;
      }
      if (m_missing.contains(key)) {
         return nullptr;
      }
      Pointer object = load(key);
      if (!object) {
         m_missing.insert(key);
         return nullptr;
      }
      return Add(key, object) ? object : nullptr;
   }

   // Whether the key is cached or fileExists(key) finds its file (a file
   // that is not there goes into the missing set).
   template <typename FileExists>
   bool Exists(const Key& key, FileExists&& fileExists) const
   {
      const std::lock_guard lock(m_mutex);
      if (m_entries.contains(key)) {
         return true;
      }
      if (m_missing.contains(key)) {
         return false;
      }
      if (fileExists(key)) {
         return true;
      }
      m_missing.insert(key);
      return false;
   }

   void Clear()
   {
      const std::lock_guard lock(m_mutex);
      m_entries.clear();
      m_missing.clear();
      m_counter = 0;
      m_bytes = 0;
   }
   // Files may have come (maps installed, the partition formatted): look
   // again for every key that was missing.
   void ClearMissing()
   {
      const std::lock_guard lock(m_mutex);
      m_missing.clear();
   }

   std::size_t GetCount() const
   {
      const std::lock_guard lock(m_mutex);
      return m_entries.size();
   }
   std::size_t GetBytes() const
   {
      const std::lock_guard lock(m_mutex);
      return m_bytes;
   }
   std::size_t GetMissingCount() const
   {
      const std::lock_guard lock(m_mutex);
      return m_missing.size();
   }
   std::uint32_t GetCapacity() const noexcept { return m_capacity; }
   std::size_t GetByteBudget() const noexcept { return m_byteBudget; }

private:
   bool Add(const Key& key, const Pointer& object) const
   {
      const std::uint32_t stamp = ++m_counter;
      const std::size_t bytes = object->GetMemoryBytes();
      if (!m_entries.try_emplace(key, Count{object, stamp, bytes}).second) {
         return false;
      }
      m_bytes += bytes;
      // The entry just added has the newest stamp: it stays even when it
      // alone exceeds the byte budget.
      while (m_entries.size() > m_capacity || (m_bytes > m_byteBudget && m_entries.size() > 1)) {
         RemoveOldest();
      }
      return true;
   }

   void RemoveOldest() const
   {
      auto oldest = m_entries.end();
      for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
         if (oldest == m_entries.end() || it->second.stamp < oldest->second.stamp) {
            oldest = it;
         }
      }
      if (oldest != m_entries.end()) {
         m_bytes -= oldest->second.bytes;
         m_entries.erase(oldest);
      }
   }

   const std::uint32_t m_capacity;
   const std::size_t m_byteBudget;
   const Report m_report;
   mutable std::mutex m_mutex;
   mutable std::uint32_t m_counter = 0;
   mutable std::size_t m_bytes = 0;
   mutable std::unordered_map<Key, Count, KeyHash> m_entries;
   mutable std::unordered_set<Key, MissingHash> m_missing;
};

} // namespace qvz

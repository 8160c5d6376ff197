/*
 * Tracks, level by level, which elevation tiles the world data holds and which of those have a
 * file on the partition. Load fills the exists bits from one file per level and Save writes just
 * those bits back; VerifyLocal finds out presence on demand and stores it in the table.
 * TileExistance picks the table by the id's level and passes the call on. Each table guards its
 * bits with its own non-recursive mutex, so code holding it must not call another locking method.
 */
#include "mapdata/elevation/TileExistance.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/file/QtFile.h"
#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"

#include <algorithm>

#include <sys/stat.h>

namespace qez {

namespace {

constexpr const char* ValidTilesName = "ValidTiles.bin";

std::uint32_t WordCount(std::uint32_t tiles) noexcept
{
   return (tiles + 31) / 32;
}

} // namespace

TileExistanceTable::TileExistanceTable(std::uint32_t level) : m_level(level) {}

std::uint32_t TileExistanceTable::GetTileCount() const noexcept
{
   return qxz::Level(m_level).tilesAcross * qxz::Level(m_level).tilesDown;
}

// The caller holds m_mutex, since m_bits is read here. Tiles are numbered row by row: at level 3,
// 16 tiles across, x 5 and y 2 give tile 2 * 16 + 5 = 37 and bit 111. An empty table gives -1 for
// each id. The table has three bits per tile, so b + 1 and b + 2 are in range whenever b is.
std::int64_t TileExistanceTable::GetBit(const qxz::Id& id) const noexcept
{
   const qxz::Level level(m_level);
   if (!id.IsValid() || id.GetLevel() != m_level || id.GetX() >= level.tilesAcross || id.GetY() >= level.tilesDown) {
      return -1;
   }
   const std::int64_t k = std::int64_t{id.GetY()} * level.tilesAcross + id.GetX();
   return 3 * k < static_cast<std::int64_t>(m_bits.size()) ? 3 * k : -1;
}

bool TileExistanceTable::IsGlobal(const qxz::Id& id) const
{
   const std::lock_guard lock(m_mutex);
   const std::int64_t b = GetBit(id);
   return b >= 0 && m_bits[b];
}

void TileExistanceTable::Test(const qxz::Id& id, bool& exists, bool& verified, bool& local) const
{
   const std::lock_guard lock(m_mutex);
   const std::int64_t b = GetBit(id);
   exists = b >= 0 && m_bits[b];
   verified = b >= 0 && m_bits[b + 1];
   local = b >= 0 && m_bits[b + 2];
}

bool TileExistanceTable::VerifyLocal(const qxz::Id& id) const
{
   {
      const std::lock_guard lock(m_mutex);
      const std::int64_t b = GetBit(id);
      if (b < 0 || !m_bits[b]) {
         return false;
      }
      if (m_bits[b + 1]) {
         return m_bits[b + 2];
      }
   }
   // Outside the lock: two threads may look at once and store one answer.
   struct stat info;
   const bool present = ::stat(id.GetTileFileName(qxz::TileType::Elevation, true).c_str(), &info) == 0;
   const std::lock_guard lock(m_mutex);
   // The index is worked out afresh because the lock was let go: after a Clear in between, m_bits
   // is empty and the old index would point past its end.
   const std::int64_t b = GetBit(id);
   if (b < 0) {
      return false; // the table was read again meanwhile
   }
   m_bits[b + 1] = true;
   m_bits[b + 2] = present;
   return present;
}

bool TileExistanceTable::VerifyLocalRange(const qxz::TilePoint& first, const qxz::TilePoint& last) const
{
   const qxz::Level level(m_level);
   const auto across = static_cast<std::int64_t>(level.tilesAcross);
   // The remainder takes the sign of the difference, so a negative one is raised by a full row. At
   // level 3, from column 14 to column 1, -13 + 16 = 3 and the loop visits columns 14, 15, 0 and
   // 1.
   std::int64_t columns = (std::int64_t{last.tileX} - first.tileX) % across;
   if (columns < 0) {
      columns += across;
   }
   for (std::int32_t y = first.tileY; y <= last.tileY; ++y) {
      for (std::int64_t i = 0; i <= columns; ++i) {
         const auto x = static_cast<std::uint32_t>(((first.tileX + i) % across + across) % across);
         const qxz::Id id(m_level, x, static_cast<std::uint32_t>(y));
         // A tile the world data lacks is no gap. Both calls lock the mutex themselves, so it must
         // not be held here.
         if (IsGlobal(id) && !VerifyLocal(id)) {
            return false;
         }
      }
   }
   return true;
}

void TileExistanceTable::SetExistGlobal(const qxz::Id& id, bool exists)
{
   const std::lock_guard lock(m_mutex);
   // A new or cleared table has no bits, and GetBit would refuse the id; the first mark therefore
   // creates the full set, all false.
   if (m_bits.empty()) {
      m_bits.assign(3 * std::size_t{GetTileCount()}, false);
   }
   if (const std::int64_t b = GetBit(id); b >= 0) {
      m_bits[b] = exists;
   }
}

void TileExistanceTable::SetExistLocal(const qxz::Id& id, bool local)
{
   const std::lock_guard lock(m_mutex);
   if (const std::int64_t b = GetBit(id); b >= 0) {
      m_bits[b + 1] = true;
      m_bits[b + 2] = local;
   }
}

bool TileExistanceTable::Read(file::AbstractFile& f)
{
   std::uint32_t count = 0;
   if (!file::Read(f, count)) {
      TARVO_WARN(mapdata, "{} of level {}: no tile count.", ValidTilesName, m_level);
      return false;
   }
   if (count != GetTileCount()) {
      TARVO_WARN(mapdata, "{} of level {}: {} tiles, the level has {}.", ValidTilesName, m_level, count,
                 GetTileCount());
      return false;
   }
   const std::uint32_t words = WordCount(count);
   std::vector<std::uint32_t> data(words);
   const std::uint32_t bytes = words * 4;
   if (f.GetRemaining() < bytes || f.Read(data.data(), bytes) != bytes) {
      TARVO_WARN(mapdata, "{} of level {}: shorter than its {} tiles.", ValidTilesName, m_level, count);
      return false;
   }
   // Filled apart from m_bits, so a failure below leaves the table untouched. The verified bits
   // start false, so files are looked for again after a successful read.
   std::vector<bool> bits(3 * std::size_t{count}, false);
   for (std::uint32_t w = 0; w < words; ++w) {
      for (std::uint32_t i = 0; i < 32; ++i) {
         if ((data[w] >> i & 1u) == 0) {
            continue;
         }
         const std::uint32_t k = 32 * w + i;
         // Spare bits of the last word must be zero: level 0 has 2 tiles in one word, so a set bit
         // 2 gives k = 2 and fails the read.
         if (k >= count) {
            TARVO_WARN(mapdata, "{} of level {}: tile {} is marked beyond its {} tiles.", ValidTilesName, m_level, k,
                       count);
            return false;
         }
         bits[3 * std::size_t{k}] = true;
      }
   }
   const std::lock_guard lock(m_mutex);
   m_bits.swap(bits);
   return true;
}

void TileExistanceTable::Clear()
{
   const std::lock_guard lock(m_mutex);
   m_bits.clear();
}

bool TileExistanceTable::Write(file::AbstractFile& f) const
{
   const std::uint32_t count = GetTileCount();
   std::vector<std::uint32_t> data(WordCount(count), 0);
   {
      const std::lock_guard lock(m_mutex);
      // Verified and local bits are not written. An empty table ends the loop at once and is
      // written as the full count with zero words.
      for (std::uint32_t k = 0; k < count && 3 * std::size_t{k} < m_bits.size(); ++k) {
         if (m_bits[3 * std::size_t{k}]) {
            data[k / 32] |= 1u << (k % 32);
         }
      }
   }
   const auto bytes = static_cast<std::uint32_t>(data.size() * 4);
   return file::Write(f, count) && f.Write(data.data(), bytes) == bytes;
}

TileExistance::TileExistance(std::uint32_t maxLevel)
{
   for (std::uint32_t level = 0; level <= std::min(maxLevel, qxz::MaxLevel); ++level) {
      // The index in m_tables equals the level, which Find relies on. Tables are held by pointer
      // because their mutex makes them immovable.
      m_tables.push_back(std::make_unique<TileExistanceTable>(level));
   }
}

const TileExistanceTable* TileExistance::Find(const qxz::Id& id) const noexcept
{
   if (!id.IsValid() || id.GetLevel() >= m_tables.size()) {
      return nullptr;
   }
   return m_tables[id.GetLevel()].get();
}

bool TileExistance::IsGlobal(const qxz::Id& id) const
{
   const TileExistanceTable* t = Find(id);
   return t != nullptr && t->IsGlobal(id);
}

void TileExistance::Test(const qxz::Id& id, bool& exists, bool& verified, bool& local) const
{
   exists = verified = local = false;
   if (const TileExistanceTable* t = Find(id)) {
      t->Test(id, exists, verified, local);
   }
}

bool TileExistance::VerifyLocal(const qxz::Id& id) const
{
   const TileExistanceTable* t = Find(id);
   return t != nullptr && t->VerifyLocal(id);
}

bool TileExistance::VerifyLocalRange(std::uint32_t level, const qxz::TilePoint& first, const qxz::TilePoint& last) const
{
   // A level without a table has no existing tiles, so none can be missing.
   return level >= m_tables.size() || m_tables[level]->VerifyLocalRange(first, last);
}

void TileExistance::MarkGlobal(const qxz::Id& id)
{
   if (Find(id) != nullptr) {
      m_tables[id.GetLevel()]->SetExistGlobal(id, true);
   }
}

qxz::Id TileExistance::FindLocalSubId(const qxz::Id& id) const
{
   if (!id.IsValid() || id.GetLevel() < 3 || !IsGlobal(id)) {
      return qxz::Id();
   }
   // A level 5 id is tried at levels 5, 4 and 3. VerifyLocal also wants the exists bit, so a
   // parent the world data lacks is passed over.
   for (qxz::Id candidate = id;; candidate.DecreaseLevel()) {
      if (VerifyLocal(candidate)) {
         return candidate;
      }
      if (candidate.GetLevel() <= 3) {
         return qxz::Id();
      }
   }
}

std::string TileExistance::GetFilePath(std::uint32_t level) const
{
   return qxz::Id::GetLevelPath(qxz::TileType::Elevation, level) + ValidTilesName;
}

bool TileExistance::Load()
{
   bool all = true;
   for (const auto& table : m_tables) {
      const std::uint32_t level = table->GetLevel();
      const std::string path = GetFilePath(level);
      file::FileQt f;
      if (!f.Open(path, file::FileQt::Mode::Read)) {
         TARVO_DEBUG(mapdata, "Failed to open file {}.", path);
         TARVO_WARN(mapdata, "Failed to open TileExistance file for level {}.", level);
         // Read again after the maps changed, a level without its table
         // is as empty as at start, not left with the tiles it had.
         table->Clear();
         all = false;
         continue;
      }
      if (!table->Read(f)) {
         // A failed Read keeps the old bits, so they are dropped here.
         table->Clear();
         all = false;
      }
   }
   return all;
}

bool TileExistance::Save() const
{
   bool all = true;
   for (const auto& table : m_tables) {
      file::SaveFileQt f;
      // With all at the end of the chain, an earlier failure does not stop later levels from being
      // saved. Within a level, Commit is reached only after the open, write and sync succeeded.
      all = f.Open(GetFilePath(table->GetLevel())) && table->Write(f) && f.Sync() && f.Commit() && all;
   }
   return all;
}

} // namespace qez

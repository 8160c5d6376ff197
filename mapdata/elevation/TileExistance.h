#pragma once

#include "mapdata/tiles/TileArea.h"
#include "mapdata/tiles/TileId.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace file {
class AbstractFile;
}

namespace qez {

// Which tiles of one level exist in the world data ("ValidTiles.bin"), and,
// tested lazily once per tile, which of them are present on the map
// partition. Every access takes the table's mutex.
class TileExistanceTable
{
public:
   explicit TileExistanceTable(std::uint32_t level);

   std::uint32_t GetLevel() const noexcept { return m_level; }
   // 2^(L+1) * 2^L, the tile count of the level.
   std::uint32_t GetTileCount() const noexcept;

   bool IsGlobal(const qxz::Id& id) const;
   void Test(const qxz::Id& id, bool& exists, bool& verified, bool& local) const;
   // Whether the tile exists and its file is present; the file is looked
   // for once, until the table is read again.
   bool VerifyLocal(const qxz::Id& id) const;
   // False at the first tile of the range that exists but is not present;
   // columns wrap.
   bool VerifyLocalRange(const qxz::TilePoint& first, const qxz::TilePoint& last) const;
   void SetExistGlobal(const qxz::Id& id, bool exists);
   // Marks the tile verified, with the given presence.
   void SetExistLocal(const qxz::Id& id, bool local);

   // The "ValidTiles.bin" layout: tile count, then the exists bits in 32-bit
   // words. A count other than the level's, a file shorter than its count
   // or bits set past the count fail with a message and leave the table
   // as it was.
   bool Read(file::AbstractFile& f);
   bool Write(file::AbstractFile& f) const;
   // Every tile absent, as a new table.
   void Clear();

private:
   // Bit 3k of tile number k; -1 for an id outside the level.
   std::int64_t GetBit(const qxz::Id& id) const noexcept;

   mutable std::mutex m_mutex;
   // Per tile: exists, verified, local.
   mutable std::vector<bool> m_bits;
   std::uint32_t m_level = 0;
};

// The existence tables of levels 0 to M.
class TileExistance
{
public:
   explicit TileExistance(std::uint32_t maxLevel);

   std::uint32_t GetMaxLevel() const noexcept { return static_cast<std::uint32_t>(m_tables.size()) - 1; }
   // Ids of a level above M have no table: they exist nowhere.
   bool IsGlobal(const qxz::Id& id) const;
   void Test(const qxz::Id& id, bool& exists, bool& verified, bool& local) const;
   bool VerifyLocal(const qxz::Id& id) const;
   bool VerifyLocalRange(std::uint32_t level, const qxz::TilePoint& first, const qxz::TilePoint& last) const;
   void MarkGlobal(const qxz::Id& id);
   // The id itself or its nearest parent present on the partition, down to
   // level 3; the invalid id when there is none or the id does not exist.
   qxz::Id FindLocalSubId(const qxz::Id& id) const;

   // The level directory followed by "ValidTiles.bin".
   std::string GetFilePath(std::uint32_t level) const;
   // Reads every level's file; a level whose file is missing or broken
   // stays empty. True when every level read.
   bool Load();
   bool Save() const;

private:
   const TileExistanceTable* Find(const qxz::Id& id) const noexcept;

   std::vector<std::unique_ptr<TileExistanceTable>> m_tables;
};

} // namespace qez

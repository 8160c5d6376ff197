#pragma once

#include "weather/gdl90/FISBBlock.h"

#include <array>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vazu::gdl90 {

// One active block of a product: where, when, and its bins' atlas slot
// (0: no bins, an empty or a missing block).
struct GBRBlock
{
   FISBBlockRefIndicator reference;
   DayMinute minute;
   std::uint16_t slot = 0;

   static GBRBlock CreateMissing(std::uint32_t block, bool south, std::uint8_t scale, DayMinute minute) noexcept;
   // Block number and south flag: one cell whatever its scale and kind.
   std::uint32_t GetKey() const noexcept { return reference.GetWord() & 0x1FFFFFu; }

   struct Hash
   {
      std::size_t operator()(const GBRBlock& b) const noexcept;
   };
   struct SameCell
   {
      bool operator()(const GBRBlock& a, const GBRBlock& b) const noexcept { return a.GetKey() == b.GetKey(); }
   };
};

// The current blocks of one product on the global grid.
class GBRActiveBlocks
{
public:
   static constexpr std::size_t Presize = 2048;
   struct Bounds
   {
      int minColumn = INT_MAX;
      int minRow = INT_MAX;
      int maxColumn = INT_MIN;
      int maxRow = INT_MIN;
      friend bool operator==(const Bounds&, const Bounds&) = default;
   };

   GBRActiveBlocks();

   DayMinute GetTimeLimit(DayMinute minute) const noexcept;
   const GBRBlock* Find(GBRBlock const& block) const;
   std::uint16_t InsertOrReplace(GBRBlock const& block);
   std::vector<std::uint16_t> EraseTooOld(DayMinute limit);
   void MarkLastChange() noexcept;
   int LastChangeAge() const noexcept;
   bool IsModified() const noexcept;
   bool GetActive(std::vector<GBRBlock>& out, DayMinute& minute);
   Bounds GetBoundingRect() const;
   std::string GetBoundingString() const;
   std::size_t GetSize() const noexcept { return m_blocks.size(); }

private:
   std::unordered_set<GBRBlock, GBRBlock::Hash, GBRBlock::SameCell> m_blocks;
   int m_maxAge = 10; // minutes
   int m_settleMs = 2000;
   std::uint32_t m_lastChange;
   bool m_modified = false;
};

// The bins of every block with precipitation, one slot each, laid out as
// the cells of the renderer's 1024 x 1024 texture.
class GBRBinsAtlas
{
public:
   static constexpr std::uint16_t SlotCount = 6324;
   static constexpr int Columns = 31;
   static constexpr int CellWidth = 33;
   static constexpr int CellHeight = 5;
   static constexpr int TextureSize = 1024;
   static constexpr std::uint32_t Transparent = 0x00FFFFFFu;
   static constexpr std::uint32_t MissingGrey = 0xC0D6D6D6u;

   struct Rect
   {
      int x0, y0, x1, y1; // inclusive texels
   };
   struct RelRect
   {
      float x, y, width, height; // texture coordinates
   };

   class FreeBins
   {
   public:
      FreeBins();
      // 0 when none is free.
      std::uint16_t Request();
      bool IsPosFree(std::uint16_t slot) const;
      void Release(std::uint16_t slot);
      std::size_t GetFreeCount() const noexcept { return m_free.size(); }

   private:
      std::vector<std::uint16_t> m_free;
   };

   static Rect GetAbsRect(std::uint16_t slot) noexcept;
   static RelRect GetRelRect(std::uint16_t slot) noexcept;
   static void Expand(GBRType type, FISBBin const& bins, std::array<std::uint32_t, FISBBin::Count>& colours) noexcept;
   static std::uint32_t GetColour(GBRType type, std::uint8_t intensity) noexcept;

   void StoreBin(std::uint16_t slot, FISBBlockRLE const& block);
   FISBBin const& GetBin(std::uint16_t slot) const;
   void ReleasePos(std::uint16_t slot);
   void ReleasePos(std::vector<std::uint16_t> const& slots);
   FreeBins& GetFree() noexcept { return m_free; }
   const FreeBins& GetFree() const noexcept { return m_free; }

private:
   std::vector<FISBBin> m_atlas = std::vector<FISBBin>(SlotCount);
   FreeBins m_free;
};

// The two NEXRAD products: what the map shows of the FIS-B radar.
class GBRProducts
{
public:
   GBRProducts() = default;

   void Update(GBRType type, std::vector<FISBBlockEmpty> const& empty, std::vector<FISBBlockRLE> const& rle,
               DayMinute minute);
   bool IsModified() const;
   std::vector<GBRType> GetModifiedProducts() const;
   bool GetRenderData(GBRType type, std::vector<GBRBlock>& blocks, std::vector<std::pair<std::uint16_t, FISBBin>>& bins,
                      DayMinute& minute);
   GBRActiveBlocks::Bounds GetBoundingRect(GBRType type) const;
   std::string GetBoundingString(GBRType type) const;
   std::size_t GetFreeSlots() const;
   // Precipitation blocks dropped because the atlas was full.
   std::uint32_t GetDroppedForFullAtlas() const;

private:
   mutable std::mutex m_mutex;
   std::array<GBRActiveBlocks, GBRTypeCount> m_active;
   GBRBinsAtlas m_atlas;
   std::uint32_t m_droppedFull = 0;
};

} // namespace vazu::gdl90

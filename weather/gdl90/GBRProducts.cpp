/*
 * Keeps the current radar blocks of two products and the atlas slots that hold their bins.
 * GBRProducts::Update drops aged blocks, enters the empty ones and then those with bins, taking
 * slots from an atlas both products share. A slot returns to the free list when its block ages out
 * or an empty one replaces it; slot 0 means no bins and is never in that list. Readers wait for
 * IsModified, then GetRenderData copies blocks and bins out and resets the flag. The inner classes
 * rely on the mutex of GBRProducts.
 */
#include "weather/gdl90/GBRProducts.h"

#include "foundation/time/MonotonicClock.h"

#include <algorithm>
#include <cstdio>

namespace vazu::gdl90 {

namespace {

// Columns east of start to c, 0-449.
int GbrColumnDistance(int start, int c) noexcept
{
   // A C++ remainder keeps the dividend's sign, hence the second step: from 440 to 5 is -435, plus
   // 450 gives 15.
   return ((c - start) % 450 + 450) % 450;
}

} // namespace

GBRBlock GBRBlock::CreateMissing(std::uint32_t block, bool south, std::uint8_t scale, DayMinute minute) noexcept
{
   return {FISBBlockRefIndicator(block, south, scale, false), minute, 0};
}

std::size_t GBRBlock::Hash::operator()(const GBRBlock& b) const noexcept
{
   std::uint32_t h = b.GetKey();
   h = (h ^ (h >> 16)) * 0x45D9F3Bu;
   h = h ^ (h >> 16);
   h = h * 0x45D9F3Bu;
   h = h ^ (h >> 16);
   return h;
}

GBRActiveBlocks::GBRActiveBlocks() : m_lastChange(common::GetTime())
{
   m_blocks.reserve(Presize);
}

DayMinute GBRActiveBlocks::GetTimeLimit(DayMinute minute) const noexcept
{
   return DayMinute(static_cast<short>(minute.Get() - m_maxAge));
}

const GBRBlock* GBRActiveBlocks::Find(GBRBlock const& block) const
{
   const auto it = m_blocks.find(block);
   return it == m_blocks.end() ? nullptr : &*it;
}

// Returns the slot the caller must release, or 0 if there is none: the cell was new, held no bins
// or keeps the same slot.
std::uint16_t GBRActiveBlocks::InsertOrReplace(GBRBlock const& block)
{
   MarkLastChange();
   std::uint16_t released = 0;
   const auto it = m_blocks.find(block);
   if (it != m_blocks.end()) {
      if (it->slot != block.slot) {
         released = it->slot;
      }
      // insert leaves an equal element untouched, and set elements are const, so the old block has
      // to go first.
      m_blocks.erase(it);
   }
   m_blocks.insert(block);
   return released;
}

std::vector<std::uint16_t> GBRActiveBlocks::EraseTooOld(DayMinute limit)
{
   std::vector<std::uint16_t> slots;
   for (auto it = m_blocks.begin(); it != m_blocks.end();) {
      if (limit.IsLaterThan(it->minute)) {
         if (it->slot != 0) {
            slots.push_back(it->slot);
         }
         it = m_blocks.erase(it);
         MarkLastChange();
      } else {
         ++it;
      }
   }
   return slots;
}

void GBRActiveBlocks::MarkLastChange() noexcept
{
   m_modified = true;
   m_lastChange = common::GetTime();
}

int GBRActiveBlocks::LastChangeAge() const noexcept
{
   return static_cast<int>(common::GetTime() - m_lastChange);
}

bool GBRActiveBlocks::IsModified() const noexcept
{
   // Every change restarts the wait, so a burst of blocks is reported once, after 2000 ms without
   // a change.
   return m_modified && LastChangeAge() >= m_settleMs;
}

// Appends the blocks to draw: first those with bins, then a slot 0 block for each grid cell in the
// covered area that has no entry. Received empty blocks are left out, so they stay undrawn rather
// than grey. minute becomes the earliest of the blocks.
bool GBRActiveBlocks::GetActive(std::vector<GBRBlock>& out, DayMinute& minute)
{
   // Cleared before the empty check, or a product whose blocks are gone would go on being reported
   // as modified.
   m_modified = false;
   if (m_blocks.empty()) {
      return false;
   }
   const GBRBlock& first = *m_blocks.begin();
   minute = first.minute;
   int start = static_cast<int>(first.reference.GetColumn());
   int width = 0;
   int minRow = INT_MAX;
   int maxRow = INT_MIN;
   for (const GBRBlock& b : m_blocks) {
      if (minute.IsLaterThan(b.minute)) {
         minute = b.minute;
      }
      if (b.slot != 0) {
         out.push_back(b);
      }
      const int c = static_cast<int>(b.reference.GetColumn());
      const int d = GbrColumnDistance(start, c);
      // The columns form a ring, so the arc from start over width grows to whichever side needs
      // less. From start 440, width 0, column 5 needs 15 eastward against 435; then column 430
      // needs 440 against 25 westward, so start becomes 430 and width 25.
      if (d > width) {
         const int westWidth = GbrColumnDistance(c, start + width);
         if (d <= westWidth) {
            width = d;
         } else {
            start = c;
            width = westWidth;
         }
      }
      const int row = static_cast<int>(b.reference.GetRow());
      minRow = std::min(minRow, row);
      maxRow = std::max(maxRow, row);
   }
   const auto rowStep = static_cast<int>(first.reference.GetScaleFactor());
   const int columnStep = rowStep * (first.reference.GetBlockNumber() >= FISBBlockRefIndicator::WideRowsBlock ? 2 : 1);
   const int n = width / columnStep;
   for (int r = minRow; r <= maxRow; r += rowStep) {
      for (int i = 0; i <= n; ++i) {
         const int column = (start + i * columnStep) % 450;
         const GBRBlock missing = GBRBlock::CreateMissing(static_cast<std::uint32_t>(r * 450 + column), false,
                                                          first.reference.GetScale(), DayMinute(0));
         if (m_blocks.find(missing) == m_blocks.end()) {
            out.push_back(missing);
         }
      }
   }
   return true;
}

GBRActiveBlocks::Bounds GBRActiveBlocks::GetBoundingRect() const
{
   Bounds b;
   for (const GBRBlock& block : m_blocks) {
      const auto c = static_cast<int>(block.reference.GetColumn());
      const auto r = static_cast<int>(block.reference.GetRow());
      b.minColumn = std::min(b.minColumn, c);
      b.maxColumn = std::max(b.maxColumn, c);
      b.minRow = std::min(b.minRow, r);
      b.maxRow = std::max(b.maxRow, r);
   }
   return b;
}

std::string GBRActiveBlocks::GetBoundingString() const
{
   const Bounds b = GetBoundingRect();
   // Must come before the sizes: the untouched INT_MAX and INT_MIN would overflow in the
   // subtraction.
   if (m_blocks.empty()) {
      return {};
   }
   const int columns = b.maxColumn - b.minColumn + 1;
   std::vector<std::string> lines(static_cast<std::size_t>(b.maxRow - b.minRow + 1),
                                  std::string(static_cast<std::size_t>(columns), '.'));
   for (const GBRBlock& block : m_blocks) {
      const auto r = static_cast<std::size_t>(static_cast<int>(block.reference.GetRow()) - b.minRow);
      const auto c = static_cast<std::size_t>(static_cast<int>(block.reference.GetColumn()) - b.minColumn);
      lines[r][c] = block.reference.IsRunLength() ? 'X' : 'e';
   }
   std::string text;
   for (std::size_t i = 0; i < lines.size(); ++i) {
      char row[16];
      std::snprintf(row, sizeof row, "%03d ", b.minRow + static_cast<int>(i));
      text += row + lines[i] + '\n';
   }
   return text;
}

GBRBinsAtlas::FreeBins::FreeBins()
{
   m_free.reserve(SlotCount - 1);
   // Pushed from high to low because Request takes from the back: slot 1 goes out first. Stopping
   // at 1 keeps slot 0 out.
   for (std::uint16_t s = SlotCount - 1; s >= 1; --s) {
      m_free.push_back(s);
   }
}

std::uint16_t GBRBinsAtlas::FreeBins::Request()
{
   if (m_free.empty()) {
      return 0;
   }
   const std::uint16_t slot = m_free.back();
   m_free.pop_back();
   return slot;
}

bool GBRBinsAtlas::FreeBins::IsPosFree(std::uint16_t slot) const
{
   return std::find(m_free.begin(), m_free.end(), slot) != m_free.end();
}

// A slot must be released once only, or it would be lent to two blocks. 0 is ignored, so the
// result of InsertOrReplace can be passed straight in.
void GBRBinsAtlas::FreeBins::Release(std::uint16_t slot)
{
   if (slot != 0 && slot < SlotCount) {
      m_free.push_back(slot);
   }
}

// A cell holds 32 x 4 texels at a pitch of 33 x 5, which leaves a gap of one. Slot 32 is column 1,
// row 1: texels 33 to 64 across, 5 to 8 down.
GBRBinsAtlas::Rect GBRBinsAtlas::GetAbsRect(std::uint16_t slot) noexcept
{
   const int x = CellWidth * (slot % Columns);
   const int y = CellHeight * (slot / Columns);
   return {x, y, x + 31, y + 3};
}

GBRBinsAtlas::RelRect GBRBinsAtlas::GetRelRect(std::uint16_t slot) noexcept
{
   // Slightly inside the cell: from 0.33 to 31.01 of 32 texels across, from 0.32 to 3.66 of 4
   // down. Linear sampling at the edge then reaches the gap at most, not the next cell.
   const Rect r = GetAbsRect(slot);
   return {(static_cast<float>(r.x0) + 0.33f) / TextureSize, (static_cast<float>(r.y0) + 0.32f) / TextureSize,
           0.0299609375f, 0.00326171875f};
}

// Red is the lowest byte, as the upload in GL_RGBA bytes needs on a little-endian machine.
// Intensity 0 is grey in CONUS and transparent in the regional product.
std::uint32_t GBRBinsAtlas::GetColour(GBRType type, std::uint8_t intensity) noexcept
{
   switch (intensity) {
   case 0: return type == CONUS ? MissingGrey : Transparent;
   case 1: return Transparent;
   case 2: return 0xFF00AD09u;
   case 3: return 0xFF00BFFFu;
   case 4:
   case 5: return 0xFF0000FFu;
   default: return 0xFFAC01B8u;
   }
}

void GBRBinsAtlas::Expand(GBRType type, FISBBin const& bins,
                          std::array<std::uint32_t, FISBBin::Count>& colours) noexcept
{
   for (unsigned i = 0; i < FISBBin::Count; ++i) {
      colours[i] = GetColour(type, bins.GetIntensity(i));
   }
}

void GBRBinsAtlas::StoreBin(std::uint16_t slot, FISBBlockRLE const& block)
{
   if (slot != 0 && slot < SlotCount) {
      m_atlas[slot] = block.bins;
   }
}

FISBBin const& GBRBinsAtlas::GetBin(std::uint16_t slot) const
{
   return m_atlas[slot < SlotCount ? slot : 0];
}

void GBRBinsAtlas::ReleasePos(std::uint16_t slot)
{
   m_free.Release(slot);
}

void GBRBinsAtlas::ReleasePos(std::vector<std::uint16_t> const& slots)
{
   for (const std::uint16_t s : slots) {
      ReleasePos(s);
   }
}

void GBRProducts::Update(GBRType type, std::vector<FISBBlockEmpty> const& empty, std::vector<FISBBlockRLE> const& rle,
                         DayMinute minute)
{
   if (empty.empty() && rle.empty()) {
      return;
   }
   std::lock_guard lock(m_mutex);
   GBRActiveBlocks& active = m_active[type];
   const DayMinute limit = active.GetTimeLimit(minute);
   // Ageing comes first so that its slots are free for this update's blocks.
   m_atlas.ReleasePos(active.EraseTooOld(limit));
   for (const FISBBlockEmpty& e : empty) {
      if (limit.IsLaterThan(e.minute)) {
         continue;
      }
      const unsigned last = 8u * e.bitmapBytes + 4u;
      for (unsigned n = 0; n <= last; ++n) {
         if (e.IsEmpty(n)) {
            m_atlas.ReleasePos(active.InsertOrReplace({e.reference.Advance(n), e.minute, 0}));
         }
      }
   }
   for (const FISBBlockRLE& r : rle) {
      if (limit.IsLaterThan(r.minute)) {
         continue;
      }
      GBRBlock block{r.reference, r.minute, 0};
      const GBRBlock* held = active.Find(block);
      // A cell that has bins keeps its slot, so a repeat takes no second one.
      block.slot = held != nullptr && held->slot != 0 ? held->slot : m_atlas.GetFree().Request();
      if (block.slot == 0) {
         // Slot 0 is the grey of missing blocks: the block waits for a
         // free slot rather than showing up grey.
         ++m_droppedFull;
         continue;
      }
      m_atlas.StoreBin(block.slot, r);
      // Nothing to release here: the old block had this same slot or 0. held must not be used
      // afterwards, since its element is erased.
      active.InsertOrReplace(block);
   }
}

bool GBRProducts::IsModified() const
{
   std::lock_guard lock(m_mutex);
   return m_active[Regional].IsModified() || m_active[CONUS].IsModified();
}

std::vector<GBRType> GBRProducts::GetModifiedProducts() const
{
   std::lock_guard lock(m_mutex);
   std::vector<GBRType> types;
   for (const GBRType t : {Regional, CONUS}) {
      if (m_active[t].IsModified()) {
         types.push_back(t);
      }
   }
   return types;
}

// Bins are copied under the lock, so the caller can use them while Update overwrites slots.
// GetActive appends, so blocks should come in empty.
bool GBRProducts::GetRenderData(GBRType type, std::vector<GBRBlock>& blocks,
                                std::vector<std::pair<std::uint16_t, FISBBin>>& bins, DayMinute& minute)
{
   std::lock_guard lock(m_mutex);
   if (!m_active[type].GetActive(blocks, minute)) {
      return false;
   }
   for (const GBRBlock& b : blocks) {
      if (b.slot != 0) {
         bins.emplace_back(b.slot, m_atlas.GetBin(b.slot));
      }
   }
   return true;
}

GBRActiveBlocks::Bounds GBRProducts::GetBoundingRect(GBRType type) const
{
   std::lock_guard lock(m_mutex);
   return m_active[type].GetBoundingRect();
}

std::string GBRProducts::GetBoundingString(GBRType type) const
{
   std::lock_guard lock(m_mutex);
   return m_active[type].GetBoundingString();
}

std::size_t GBRProducts::GetFreeSlots() const
{
   std::lock_guard lock(m_mutex);
   return m_atlas.GetFree().GetFreeCount();
}

std::uint32_t GBRProducts::GetDroppedForFullAtlas() const
{
   std::lock_guard lock(m_mutex);
   return m_droppedFull;
}

} // namespace vazu::gdl90

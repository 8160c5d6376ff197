/*
 * Decodes the bit-packed parts of FIS-B data and holds decoded NEXRAD blocks until another thread
 * takes them. The header constructor reads further bytes only as the flags demand them, since each
 * optional field shifts those behind it. A block reference, repacked into one word, gives the
 * position and the neighbours to the east; bins and empty-block bitmaps are stored along with it.
 * FISBBlocks keeps both kinds of block and their newest minute under one mutex.
 */
#include "weather/gdl90/FISBBlock.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"

namespace vazu::gdl90 {

APDUHeader::APDUHeader(const std::uint8_t*& it, const std::uint8_t* end)
{
   if (!ReadUntilBit(it, end, 32)) {
      return;
   }
   m_applicationMethodLength = HasApplicationMethod() ? 8 : 0;
   m_geographicPosition = static_cast<std::uint8_t>(m_applicationMethodPosition + m_applicationMethodLength);
   m_geographicLength = HasGeographic() ? 20 : 0;
   m_segmentationFlagPosition = static_cast<std::uint8_t>(m_geographicPosition + m_geographicLength);
   m_timeOptionPosition = static_cast<std::uint8_t>(m_segmentationFlagPosition + m_segmentationFlagLength);
   if (!ReadUntilBit(it, end, m_timeOptionPosition + 2u)) {
      return;
   }
   const bool hasDate = GetBits(m_timeOptionPosition, 1) != 0;
   const bool hasSeconds = GetBits(m_timeOptionPosition + 1u, 1) != 0;
   // Two option bits, 11 for hours and minutes, 9 for month and day, 6 for seconds. With no
   // optional fields the time starts at bit 15 and ends before bit 28, so four bytes suffice; date
   // and seconds move the end to 43, which takes six.
   m_timeLength = static_cast<std::uint8_t>(2 + 11 + (hasDate ? 9 : 0) + (hasSeconds ? 6 : 0));
   if (!ReadUntilBit(it, end, m_timeOptionPosition + m_timeLength)) {
      return;
   }
   unsigned p = m_timeOptionPosition + 2u;
   if (hasDate) {
      month = static_cast<std::uint8_t>(GetBits(p, 4));
      day = static_cast<std::uint8_t>(GetBits(p + 4, 5));
      p += 9;
   }
   hours = static_cast<std::uint8_t>(GetBits(p, 5));
   minutes = static_cast<std::uint8_t>(GetBits(p + 5, 6));
   p += 11;
   if (hasSeconds) {
      seconds = static_cast<std::uint8_t>(GetBits(p, 6));
   }
   m_segmentationPosition = static_cast<std::uint8_t>(m_timeOptionPosition + m_timeLength);
   m_segmentationLength = GetBits(m_segmentationFlagPosition, 1) != 0 ? 28 : 0;
   if (m_segmentationLength != 0 && !ReadUntilBit(it, end, m_segmentationPosition + 28u)) {
      return;
   }
   const unsigned headerEnd = m_segmentationPosition + m_segmentationLength;
   // Leftover bits of the last byte are reported when set, but do not reject the header.
   const unsigned padding = GetBits(headerEnd, m_bitsRead - headerEnd);
   if (padding != 0) {
      TARVO_WARN_LIMITED(weather, "APDUHeader: Product {}, bits 0x{:x}", static_cast<unsigned>(GetProductId()), padding);
   }
   // The early returns above can leave the fields at zero or partly filled, so IsComplete must be
   // checked before they are used.
   m_complete = true;
}

unsigned APDUHeader::GetBits(unsigned position, unsigned count) const noexcept
{
   unsigned value = 0;
   for (unsigned i = 0; i < count && position + i < m_bits.size(); ++i) {
      value = (value << 1) | (m_bits[position + i] ? 1u : 0u);
   }
   return value;
}

bool APDUHeader::PushBack(const std::uint8_t*& it, const std::uint8_t* end) noexcept
{
   if (it == end || m_bitsRead + 8u > m_bits.size()) {
      return false;
   }
   const std::uint8_t byte = *it++;
   for (unsigned i = 0; i < 8; ++i) {
      m_bits[m_bitsRead + i] = ((byte >> (7 - i)) & 1u) != 0;
   }
   m_bitsRead = static_cast<std::uint16_t>(m_bitsRead + 8);
   return true;
}

bool APDUHeader::ReadUntilBit(const std::uint8_t*& it, const std::uint8_t* end, unsigned n) noexcept
{
   while (m_bitsRead < n) {
      if (!PushBack(it, end)) {
         return false;
      }
   }
   return true;
}

// From the top, byte 0 holds the element flag, the south flag, two bits of scale and the upper
// four bits of the block number. The bytes 0x80 0x01 0xC2 give run-length block 450: row 1, column
// 0.
FISBBlockRefIndicator::FISBBlockRefIndicator(const std::uint8_t* b) noexcept
   : FISBBlockRefIndicator(static_cast<std::uint32_t>((b[0] & 0x0Fu) << 16 | b[1] << 8 | b[2]), (b[0] & 0x40u) != 0,
                           static_cast<std::uint8_t>((b[0] >> 4) & 3u), (b[0] & 0x80u) != 0)
{
}

FISBBlockRefIndicator::FISBBlockRefIndicator(std::uint32_t block, bool south, std::uint8_t scale, bool element) noexcept
   : m_word((block & 0xFFFFFu) | (south ? 1u << 20 : 0u) | ((scale & 3u) << 21) | (element ? 1u << 23 : 0u))
{
}

std::uint32_t FISBBlockRefIndicator::GetScaleFactor() const noexcept
{
   switch (GetScale()) {
   case 1: return 5;
   case 2: return 9;
   default: return 1;
   }
}

float FISBBlockRefIndicator::GetLongitude() const noexcept
{
   return map::SignedWrap(static_cast<float>(GetColumn()) * ColumnWidth);
}

float FISBBlockRefIndicator::GetLatitude() const noexcept
{
   const auto row = static_cast<float>(GetRow());
   // Rows count away from the equator, so a southern row's own edge is its northern one, and the
   // block's height is added to reach the southern edge. Row 0 at scale 0 gives -4 arc-minutes.
   return IsSouth() ? -(row + static_cast<float>(GetScaleFactor())) * RowHeight : row * RowHeight;
}

FISBBlockRefIndicator FISBBlockRefIndicator::Advance(std::uint32_t n) const noexcept
{
   const std::uint32_t step = GetScaleFactor() * (GetBlockNumber() >= WideRowsBlock ? 2u : 1u);
   // Wraps within the row: one step from block 449 at scale 0 lands on block 0, not 450. The
   // 64-bit product keeps a large n from overflowing.
   const std::uint32_t column = static_cast<std::uint32_t>((GetColumn() + std::uint64_t{n} * step) % Columns);
   return {GetRow() * Columns + column, IsSouth(), GetScale(), IsRunLength()};
}

void FISBBin::SetIntensity(unsigned bin, std::uint8_t value) noexcept
{
   if (bin >= Count) {
      return;
   }
   for (unsigned i = 0; i < 3; ++i) {
      m_bits[3 * bin + i] = ((value >> (2 - i)) & 1u) != 0;
   }
}

std::uint8_t FISBBin::GetIntensity(unsigned bin) const noexcept
{
   if (bin >= Count) {
      return 0;
   }
   return static_cast<std::uint8_t>((m_bits[3 * bin] ? 4u : 0u) | (m_bits[3 * bin + 1] ? 2u : 0u)
                                    | (m_bits[3 * bin + 2] ? 1u : 0u));
}

FISBBlockEmpty::FISBBlockEmpty(FISBBlockRefIndicator ref, DayMinute m, std::uint8_t byte) noexcept
   : reference(ref), minute(m), bitmapBytes(static_cast<std::uint8_t>(byte & 0x0Fu))
{
   // The low four bits count the bitmap bytes to follow; the high four already describe the first
   // four blocks to the east. 0x35 announces five bytes and marks blocks 1 and 2 empty.
   for (unsigned i = 0; i < 4; ++i) {
      bitmap[i] = ((byte >> (4 + i)) & 1u) != 0;
   }
}

void FISBBlockEmpty::Add(unsigned k, std::uint8_t byte) noexcept
{
   if (k >= MaxBitmapBytes) {
      return;
   }
   for (unsigned i = 0; i < 8; ++i) {
      // The constructor filled the first four bits, so byte k starts at 8k + 4; the last one, k =
      // 14, ends at bit 123.
      bitmap[8 * k + 4 + i] = ((byte >> i) & 1u) != 0;
   }
}

bool FISBBlockEmpty::IsEmpty(unsigned n) const noexcept
{
   return n == 0 || (n - 1 < bitmap.size() && bitmap[n - 1]);
}

FISBBlocks::FISBBlocks()
{
   m_rle.reserve(Reserve);
   m_empty.reserve(Reserve);
}

void FISBBlocks::UpdateDayMinutes(DayMinute minute) noexcept
{
   // Must run before the new block is stored: the first block after a Take then sets the minute,
   // even if it is older than the previous one.
   if ((m_rle.empty() && m_empty.empty()) || minute.IsLaterThan(m_minute)) {
      m_minute = minute;
   }
}

void FISBBlocks::AddRLE(FISBBlockRLE const& block)
{
   std::lock_guard lock(m_mutex);
   UpdateDayMinutes(block.minute);
   m_rle.push_back(block);
}

void FISBBlocks::AddEmpty(FISBBlockEmpty const& block)
{
   std::lock_guard lock(m_mutex);
   UpdateDayMinutes(block.minute);
   m_empty.push_back(block);
}

DayMinute FISBBlocks::Take(std::vector<FISBBlockEmpty>& empty, std::vector<FISBBlockRLE>& rle)
{
   std::lock_guard lock(m_mutex);
   if (!m_empty.empty()) {
      m_empty.swap(empty);
      m_empty.clear(); // the caller's vector should have been empty
      if (m_empty.capacity() < Reserve) {
         m_empty.reserve(Reserve);
      }
   }
   if (!m_rle.empty()) {
      m_rle.swap(rle);
      m_rle.clear();
      if (m_rle.capacity() < Reserve) {
         m_rle.reserve(Reserve);
      }
   }
   // With nothing held, this is still the minute of the blocks taken earlier.
   return m_minute;
}

} // namespace vazu::gdl90

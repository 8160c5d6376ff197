/*
 * Encodes and decodes the id, size and payload of page records. Writer checks the whole record
 * against the remaining room before its first byte, and Reader returns views that point into the
 * area, so the page's bytes must outlive them. Both rest on the varint functions.
 */
#include "logger/Log2Records.h"

#include <array>

namespace logger2::base {

// Decodes the id again from the record's first bytes, with ReadOne's three-byte limit. Three bytes
// hold up to 21 bits, so a value above 0xFFFF gives 0 rather than being cut down to some other id.
std::uint16_t RecordView::GetRecordId() const noexcept
{
   if (IsEmpty()) {
      return 0;
   }
   common::memio::IOReadOnly in(std::span(m_start, m_end));
   const std::optional<std::uint64_t> id = memio::ReadVarint(in, 3);
   return id && *id <= 0xFFFF ? static_cast<std::uint16_t>(*id) : 0;
}

} // namespace logger2::base

namespace logger2::memio {

bool WriteVarint(common::memio::IOWriteOnly& out, std::uint64_t value) noexcept
{
   std::array<std::uint8_t, 10> bytes{};
   unsigned n = 0;
   // Runs at least once, so 0 takes one byte. 300 becomes 0xAC 0x02: the low seven bits 0x2C with
   // the continuation bit, then 2.
   do {
      std::uint8_t b = value & 0x7F;
      value >>= 7;
      if (value != 0) {
         b |= 0x80;
      }
      bytes[n++] = b;
   } while (value != 0);
   return out.Write(bytes.data(), n);
}

std::optional<std::uint64_t> ReadVarint(common::memio::IOReadOnly& in, unsigned maxBytes) noexcept
{
   std::uint64_t value = 0;
   // Ten groups cover 64 bits and keep the shift at 63 or less. A failure leaves the cursor past
   // the bytes read; ReadOne puts it back.
   for (unsigned i = 0; i < maxBytes && i < 10; ++i) {
      const std::optional<std::uint8_t> b = in.ReadByte();
      if (!b) {
         return std::nullopt;
      }
      value |= static_cast<std::uint64_t>(*b & 0x7F) << (7 * i);
      if ((*b & 0x80) == 0) {
         return value;
      }
   }
   return std::nullopt;
}

std::vector<std::uint8_t> VarintBytes(std::uint64_t value)
{
   std::array<std::uint8_t, 10> buffer{};
   common::memio::IOWriteOnly out(buffer);
   WriteVarint(out, value);
   return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(out.GetUsedSize())};
}

bool Writer::IsSpaceFor(std::uint16_t id, std::uint32_t size) const noexcept
{
   // Counts the header too: id 7 with 200 bytes needs 203.
   return GetRemainingSize() >= static_cast<std::int32_t>(base::GetRecordSize(id, size));
}

bool Writer::WriteRecord(std::uint16_t id, const std::uint8_t* data, std::uint16_t size) noexcept
{
   if (id == 0) {
      return true;
   }
   if (id > base::MaxRecordField || size > base::MaxRecordField || !IsSpaceFor(id, size)) {
      return false;
   }
   // Room was checked: none of these can fail.
   WriteVarint(*this, id);
   WriteVarint(*this, size);
   // An empty vector may have a null data pointer, so Write is skipped.
   return size == 0 || Write(data, size);
}

bool Writer::WriteRecord(std::uint16_t id, const std::vector<std::uint8_t>& payload) noexcept
{
   // Checked before the cast, which would turn 65537 into 1.
   if (payload.size() > base::MaxRecordField) {
      return false;
   }
   return WriteRecord(id, payload.data(), static_cast<std::uint16_t>(payload.size()));
}

base::RecordView Reader::ReadOne() noexcept
{
   if (Remaining() == 0) {
      return {};
   }
   const std::uint8_t* start = m_cursor;
   const std::optional<std::uint64_t> id = ReadVarint(*this, 3);
   if (!id || *id == 0) {
      // Back to the record's start, so a further call meets the same end.
      m_cursor = start;
      return {};
   }
   const std::optional<std::uint64_t> size = ReadVarint(*this, 3);
   if (!size || *size > Remaining()) {
      m_cursor = start;
      return {};
   }
   const std::uint8_t* payload = m_cursor;
   m_cursor += *size;
   return {start, m_cursor, payload};
}

std::vector<base::RecordView> Reader::ReadAll(std::uint16_t id)
{
   std::vector<base::RecordView> views;
   for (base::RecordView view = ReadOne(); !view.IsEmpty(); view = ReadOne()) {
      if (id == 0 || view.GetRecordId() == id) {
         views.push_back(view);
      }
   }
   return views;
}

} // namespace logger2::memio

#pragma once

#include "foundation/io/MemoryIO.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Records inside a page's record area: the id as a varint, the payload size
// as a varint, the payload. Id 0 is never written; the zero fill after the
// last record reads as id 0 and ends the page.
namespace logger2::base {

enum class RecordId : std::uint16_t
{
   End = 0,
   String = 1,
   Precise = 2,
   Flight = 3,
   NonFlightKeys = 4,
   NonFlightValues = 5,
   Delay = 6,
   U32 = 7,
   Message = 8,
   Acknowledge = 9,
};

// Ids and payload sizes stay at or below this, so each varint takes at most
// two bytes.
inline constexpr std::uint32_t MaxRecordField = 16383;

constexpr std::uint32_t GetRecordSize(std::uint32_t id, std::uint32_t size) noexcept
{
   return size + 2 + (id > 127 ? 1 : 0) + (size > 127 ? 1 : 0);
}

// One record inside a page: record start, record end and payload start.
class RecordView
{
public:
   RecordView() = default;
   RecordView(const std::uint8_t* start, const std::uint8_t* end, const std::uint8_t* payload) noexcept
      : m_start(start), m_end(end), m_payload(payload)
   {
   }

   bool IsEmpty() const noexcept { return m_start == nullptr || m_start >= m_end; }
   // 0 when the id varint does not end before the record end.
   std::uint16_t GetRecordId() const noexcept;
   std::span<const std::uint8_t> GetData() const noexcept
   {
      return m_payload == nullptr ? std::span<const std::uint8_t>() : std::span(m_payload, m_end);
   }
   std::uint16_t GetTotalSize() const noexcept { return static_cast<std::uint16_t>(m_end - m_start); }
   const std::uint8_t* GetStart() const noexcept { return m_start; }

private:
   const std::uint8_t* m_start = nullptr;
   const std::uint8_t* m_end = nullptr;
   const std::uint8_t* m_payload = nullptr;
};

} // namespace logger2::base

namespace logger2::memio {

// Unsigned LEB128: 7 bits a byte, least significant group first.
bool WriteVarint(common::memio::IOWriteOnly& out, std::uint64_t value) noexcept;
// Empty when the bytes end before the last byte of the number, or when it
// has more than maxBytes bytes (10 for 64 bits).
std::optional<std::uint64_t> ReadVarint(common::memio::IOReadOnly& in, unsigned maxBytes = 10) noexcept;
// The value as bytes.
std::vector<std::uint8_t> VarintBytes(std::uint64_t value);

// Writes records into a page's record area.
class Writer : public common::memio::IOWriteOnly
{
public:
   explicit Writer(std::span<std::uint8_t> area) noexcept : IOWriteOnly(area) {}

   bool IsSpaceFor(std::uint16_t id, std::uint32_t size) const noexcept;
   // Id 0 writes nothing and succeeds; a record without room (or with an id
   // or size beyond two varint bytes) is refused whole.
   bool WriteRecord(std::uint16_t id, const std::uint8_t* data, std::uint16_t size) noexcept;
   bool WriteRecord(std::uint16_t id, const std::vector<std::uint8_t>& payload) noexcept;
   bool WriteRecord(base::RecordId id, const std::vector<std::uint8_t>& payload) noexcept
   {
      return WriteRecord(static_cast<std::uint16_t>(id), payload);
   }
};

// Reads the records of a page's record area in order.
class Reader : public common::memio::IOReadOnly
{
public:
   explicit Reader(std::span<const std::uint8_t> area) noexcept : IOReadOnly(area) {}

   // The next record, or an empty view at a zero id, an unterminated varint
   // or a payload past the area end (which end the page).
   base::RecordView ReadOne() noexcept;
   // Every record in page order; only those of one id unless id is 0.
   std::vector<base::RecordView> ReadAll(std::uint16_t id = 0);
   std::vector<base::RecordView> ReadAll(base::RecordId id) { return ReadAll(static_cast<std::uint16_t>(id)); }
};

} // namespace logger2::memio

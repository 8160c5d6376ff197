#pragma once

#include "foundation/time/DateTime.h"
#include "foundation/time/JulianDay.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The flight log's page: a ring position's fixed-size block with the ring's
// pass counter (magic), a 16-byte head and the records, closed by a CRC-16.
// All multi-byte fields are little-endian.
namespace logger2::base {

// Bit numbers of the head's event word.
enum class EventBit : std::uint8_t
{
   AnyEngineStart = 0,
   Takeoff = 1,
   Landing = 2,
   LastEngStop = 3,
   Flying = 4,
   Engine1Running = 5,
   Engine2Running = 6,
   Alarm = 7,
   PowerOn = 8,
   FlushAndLink = 31,
};

constexpr std::uint32_t Bit(EventBit bit) noexcept
{
   return 1u << static_cast<unsigned>(bit);
}

// A page with any of these bits is an event page: the chain readers walk.
inline constexpr std::uint32_t EventPageMask = 0x8000010Fu;
// The magic of the first pass; page magics are this plus the wrap count.
inline constexpr std::uint16_t StartMagic = 0x0700;
// Heads are 16 bytes at offset 2; the records follow.
inline constexpr std::uint32_t HeadOffset = 2;
inline constexpr std::uint32_t HeadSize = 16;
inline constexpr std::uint32_t RecordAreaOffset = HeadOffset + HeadSize;
// The longest step of the event chain before a link page is made.
inline constexpr std::uint32_t MaxEventDistance = 65520;

std::string_view GetText(EventBit bit) noexcept;

// Day numbers count from Julian day 2453790 (23 February 2006); 1 marks an
// invalid date, 0 occurs only in a cleared head.
inline constexpr std::int32_t DayNumberEpoch = 2453790;
std::uint16_t JulianDayToOrvelantDay(common::JulianDay day) noexcept;
common::JulianDay OrvelantDayToJulianDay(std::uint16_t day) noexcept;
bool IsValidJulianDay(common::JulianDay day) noexcept;
bool IsValidDayTime(float seconds) noexcept;
bool IsValidDateTime(const common::DateTime& dt) noexcept;
// Both valid and b lies 0 to limitSeconds after a.
bool IsValidForMerge(const common::DateTime& a, const common::DateTime& b, float limitSeconds) noexcept;

// The 16 bytes after the magic: event bits, distance back to the last event
// page, day number, milliseconds of the UTC day and the 37-bit total of
// logged time in milliseconds.
class Head
{
public:
   static constexpr std::uint64_t TotalMask = (std::uint64_t{1} << 37) - 1;
   static constexpr std::uint32_t DayMsMask = (1u << 27) - 1;

   Head() = default;
   Head(std::uint32_t eventBits, std::uint16_t distance, const common::DateTime& dt, std::uint64_t totalLogMs) noexcept;

   void Clear() noexcept { *this = Head(); }
   // No date, no time and no event bits: after construction and after an
   // event page went out.
   bool IsEmpty() const noexcept { return m_day == 0 && GetDayMs() == 0 && m_eventBits == 0; }

   std::uint32_t GetEventBits() const noexcept { return m_eventBits; }
   void SetEventBits(std::uint32_t bits) noexcept { m_eventBits = bits; }
   void AddEventBits(std::uint32_t bits) noexcept { m_eventBits |= bits; }
   bool IsEventPage() const noexcept { return (m_eventBits & EventPageMask) != 0; }
   std::uint16_t GetDistance() const noexcept { return m_distance; }
   void SetDistance(std::uint16_t distance) noexcept { m_distance = distance; }
   std::uint16_t GetDayNumber() const noexcept { return m_day; }
   std::uint32_t GetDayMs() const noexcept { return m_word10 & DayMsMask; }
   std::uint64_t GetTotalLogMs() const noexcept { return (std::uint64_t{m_word14} << 5) | (m_word10 >> 27); }

   float GetDaySecsUTC() const noexcept { return static_cast<float>(GetDayMs()) / 1000.0f; }
   common::JulianDay GetDateUTC() const noexcept { return OrvelantDayToJulianDay(m_day); }
   common::DateTime GetDateTime() const noexcept;

   std::array<std::uint8_t, HeadSize> ToBytes() const noexcept;
   static Head FromBytes(std::span<const std::uint8_t, HeadSize> bytes) noexcept;

   bool operator==(const Head&) const = default;

private:
   std::uint32_t m_eventBits = 0;
   std::uint16_t m_distance = 0;
   std::uint16_t m_day = 0;
   std::uint32_t m_word10 = 0; // bits 0-26 ms of day, 27-31 total bits 0-4
   std::uint32_t m_word14 = 0; // total bits 5-36
};

// One page of the ring: magic, head, record area, CRC.
class Page
{
public:
   // The product's pages are 512 bytes; at least the head and the CRC.
   explicit Page(std::uint32_t size = 512);

   std::uint32_t GetSize() const noexcept { return static_cast<std::uint32_t>(m_bytes.size()); }
   std::span<std::uint8_t> GetBytes() noexcept { return m_bytes; }
   std::span<const std::uint8_t> GetBytes() const noexcept { return m_bytes; }
   // Bytes 18 to size - 3.
   std::span<std::uint8_t> GetRecordArea() noexcept;
   std::span<const std::uint8_t> GetRecordArea() const noexcept;
   void Fill(std::uint8_t value) noexcept;

   void SetMagic(std::uint16_t magic) noexcept;
   std::uint16_t GetMagic() const noexcept;
   // The pass of the page counted from a start magic, modulo 2^16.
   std::uint16_t GetWrapCount(std::uint16_t start) const noexcept
   {
      return static_cast<std::uint16_t>(GetMagic() - start);
   }
   void SetHead(const Head& head) noexcept;
   Head GetHead() const noexcept;

   void SetCRC(std::uint16_t crc) noexcept;
   std::uint16_t GetCRC() const noexcept;
   // CRC-16, polynomial 0x1021 from 0x0700, over every byte but the CRC.
   std::uint16_t CalcCRC() const noexcept;
   void Sign() noexcept { SetCRC(CalcCRC()); }
   bool IsValid() const noexcept { return CalcCRC() == GetCRC(); }

   bool operator==(const Page&) const = default;

private:
   std::vector<std::uint8_t> m_bytes;
};

// The page CRC of any bytes.
std::uint16_t CalcPageCRC(std::span<const std::uint8_t> bytes) noexcept;

} // namespace logger2::base

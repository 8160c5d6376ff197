/*
 * Turns a log page and its head into bytes and back, low byte first. A page holds the magic, the
 * head, the record area and, in its last two bytes, a CRC over everything before them. The setters
 * change just their own bytes and leave the CRC as it was, so CalcCRC and SetCRC must come after
 * the magic, head and records are in place. The date helpers decide which days and times count as
 * valid, and the head's day number follows the same range.
 */
#include "logger/Log2Page.h"

#include "foundation/checksum/Crc.h"

#include <algorithm>
#include <cstring>

namespace logger2::base {

namespace {

// Stored days run from 2 to 65535, the largest 16-bit value; 0 and 1 lie below the range and so
// can mark a missing date.
constexpr std::int32_t FirstValidDay = DayNumberEpoch + 2;
constexpr std::int32_t LastValidDay = DayNumberEpoch + 65535;

void PutU16(std::uint8_t* p, std::uint16_t v) noexcept
{
   p[0] = static_cast<std::uint8_t>(v);
   p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) noexcept
{
   for (int i = 0; i < 4; ++i) {
      p[i] = static_cast<std::uint8_t>(v >> (8 * i));
   }
}

std::uint16_t GetU16(const std::uint8_t* p) noexcept
{
   return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t* p) noexcept
{
   // The casts come before the shifts because a byte of 0x80 or more moved up by 24 as an int
   // would reach the sign bit.
   return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

std::string_view GetText(EventBit bit) noexcept
{
   switch (bit) {
   case EventBit::AnyEngineStart: return "AnyEngineStart";
   case EventBit::Takeoff: return "Takeoff";
   case EventBit::Landing: return "Landing";
   case EventBit::LastEngStop: return "LastEngStop";
   case EventBit::Flying: return "Flying";
   case EventBit::Engine1Running: return "Engine 1 running";
   case EventBit::Engine2Running: return "Engine 2 running";
   case EventBit::Alarm: return "Alarm";
   case EventBit::PowerOn: return "PowerOn";
   case EventBit::FlushAndLink: return "Flush and link command";
   }
   return "Unknown EventBit";
}

// Days outside the range become 1 instead of being cut to 16 bits, which could turn them into a
// wrong but valid date. DayNumberEpoch + 2 gives 2, while DayNumberEpoch + 65536 gives 1. Read
// back, 1 is a day that IsValidJulianDay refuses.
std::uint16_t JulianDayToOrvelantDay(common::JulianDay day) noexcept
{
   const std::int32_t v = day.GetValue();
   if (v < FirstValidDay || v > LastValidDay) {
      return 1;
   }
   return static_cast<std::uint16_t>(v - DayNumberEpoch);
}

common::JulianDay OrvelantDayToJulianDay(std::uint16_t day) noexcept
{
   return common::JulianDay(DayNumberEpoch + day);
}

bool IsValidJulianDay(common::JulianDay day) noexcept
{
   // The upper end is the same day as LastValidDay, since 2 + 65533 is 65535.
   return day.GetValue() >= FirstValidDay && day.GetValue() <= FirstValidDay + 65533;
}

bool IsValidDayTime(float seconds) noexcept
{
   // Both ends are included, so exactly 86400 s passes; NaN fails the comparisons and is invalid.
   return seconds >= 0.0f && seconds <= 86400.0f;
}

bool IsValidDateTime(const common::DateTime& dt) noexcept
{
   return IsValidJulianDay(dt.date) && IsValidDayTime(static_cast<float>(dt.ms) / 1000.0f);
}

bool IsValidForMerge(const common::DateTime& a, const common::DateTime& b, float limitSeconds) noexcept
{
   if (!IsValidDateTime(a) || !IsValidDateTime(b)) {
      return false;
   }
   // Whole days count as seconds, so midnight needs no special case: from 23:59:50 to 00:00:05 the
   // next day is 86400 + 5 - 86390 = 15 s. A b earlier than a gives a negative result and is
   // refused.
   const float d = static_cast<float>(b.date - a.date) * 86400.0f + static_cast<float>(b.ms) / 1000.0f
                 - static_cast<float>(a.ms) / 1000.0f;
   return d >= 0.0f && d <= limitSeconds;
}

Head::Head(std::uint32_t eventBits, std::uint16_t distance, const common::DateTime& dt,
           std::uint64_t totalLogMs) noexcept
   : m_eventBits(eventBits), m_distance(distance), m_day(JulianDayToOrvelantDay(dt.date))
{
   const std::uint64_t total = totalLogMs & TotalMask;
   // The milliseconds of a day fit in 27 bits, which leaves the top five bits of this word for the
   // low five bits of the total; m_word14 takes the rest. A total of 100 puts 4 here and 3 there,
   // as 3 x 32 + 4 = 100.
   m_word10 = (dt.ms & DayMsMask) | static_cast<std::uint32_t>((total & 0x1Fu) << 27);
   m_word14 = static_cast<std::uint32_t>(total >> 5);
}

common::DateTime Head::GetDateTime() const noexcept
{
   // The time passes through a float, whose steps late in the day are about 8 ms, so the result
   // can differ by some milliseconds from the time given to the constructor.
   return {GetDateUTC(), static_cast<std::uint32_t>(GetDaySecsUTC() * 1000.0f + 0.5f)};
}

std::array<std::uint8_t, HeadSize> Head::ToBytes() const noexcept
{
   std::array<std::uint8_t, HeadSize> b{};
   PutU32(&b[0], m_eventBits);
   PutU16(&b[4], m_distance);
   PutU16(&b[6], m_day);
   PutU32(&b[8], m_word10);
   PutU32(&b[12], m_word14);
   return b;
}

// Mirrors ToBytes offset by offset, so the two must change together. Nothing is range-checked
// here.
Head Head::FromBytes(std::span<const std::uint8_t, HeadSize> b) noexcept
{
   Head h;
   h.m_eventBits = GetU32(&b[0]);
   h.m_distance = GetU16(&b[4]);
   h.m_day = GetU16(&b[6]);
   h.m_word10 = GetU32(&b[8]);
   h.m_word14 = GetU32(&b[12]);
   return h;
}

// The minimum size leaves room for the CRC behind an empty record area; with less, the unsigned
// subtraction in GetRecordArea would wrap.
Page::Page(std::uint32_t size) : m_bytes(std::max<std::uint32_t>(size, RecordAreaOffset + 2), 0) {}

std::span<std::uint8_t> Page::GetRecordArea() noexcept
{
   return std::span(m_bytes).subspan(RecordAreaOffset, m_bytes.size() - RecordAreaOffset - 2);
}

std::span<const std::uint8_t> Page::GetRecordArea() const noexcept
{
   return std::span(m_bytes).subspan(RecordAreaOffset, m_bytes.size() - RecordAreaOffset - 2);
}

void Page::Fill(std::uint8_t value) noexcept
{
   std::fill(m_bytes.begin(), m_bytes.end(), value);
}

void Page::SetMagic(std::uint16_t magic) noexcept
{
   PutU16(m_bytes.data(), magic);
}

std::uint16_t Page::GetMagic() const noexcept
{
   return GetU16(m_bytes.data());
}

void Page::SetHead(const Head& head) noexcept
{
   const auto bytes = head.ToBytes();
   std::memcpy(m_bytes.data() + HeadOffset, bytes.data(), bytes.size());
}

Head Page::GetHead() const noexcept
{
   return Head::FromBytes(std::span<const std::uint8_t, HeadSize>(m_bytes.data() + HeadOffset, HeadSize));
}

void Page::SetCRC(std::uint16_t crc) noexcept
{
   PutU16(m_bytes.data() + m_bytes.size() - 2, crc);
}

std::uint16_t Page::GetCRC() const noexcept
{
   return GetU16(m_bytes.data() + m_bytes.size() - 2);
}

std::uint16_t Page::CalcCRC() const noexcept
{
   return CalcPageCRC(std::span(m_bytes).first(m_bytes.size() - 2));
}

std::uint16_t CalcPageCRC(std::span<const std::uint8_t> bytes) noexcept
{
   return common::CRC16::Calc(bytes, StartMagic);
}

} // namespace logger2::base

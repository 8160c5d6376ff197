/*
 * Turns record contents into payload bytes and back, and maps record slots to CAN ids. Contents
 * with slots start with a varint bit mask, followed by the values of the set bits in ascending
 * order. No slot number is stored with a value, so writer and reader must walk the slots alike.
 * Except for the delay, records are encoded in a stack buffer, and a failed write yields an empty
 * vector. Decoders return nullopt when a field is missing or too large, not a partial record.
 */
#include "logger/Log2Codecs.h"

#include "foundation/log/Log.h"

#include <cmath>
#include <numbers>

namespace logger2::base {

namespace {

// Finds the row by position and ignores the slot stored in it, so rows must stay in slot order.
// FlightId 5 gives id 321; a slot past the end gives Invalid.
template <class Slot, std::size_t N>
can::Id Find(const std::array<SlotRow<Slot>, N>& table, Slot slot) noexcept
{
   const auto i = static_cast<std::size_t>(slot);
   return i < N ? table[i].id : can::Id::Invalid;
}

constexpr can::Id Id(std::uint16_t id) noexcept
{
   return static_cast<can::Id>(id);
}

} // namespace

// clang-format off
const std::array<SlotRow<PreciseId>, PreciseSlots> gaPidCid = {{
   {PreciseId(0), Id(1037)}, {PreciseId(1), Id(1036)}, {PreciseId(2), Id(1040)}, {PreciseId(3), Id(319)},
   {PreciseId(4), Id(1503)}, {PreciseId(5), Id(1510)}, {PreciseId(6), Id(1523)}, {PreciseId(7), Id(1527)},
   {PreciseId(8), Id(1564)}, {PreciseId(9), Id(490)},  {PreciseId(10), Id(1763)}, {PreciseId(11), Id(1764)},
}};

// The row number is also the slot's bit in a flight record's mask: bit 5 stands for id 321.
// Reordering rows would change what logs already written mean.
const std::array<SlotRow<FlightId>, FlightSlots> gaFidCid = {{
   {FlightId(0), Id(300)},   {FlightId(1), Id(301)},   {FlightId(2), Id(302)},   {FlightId(3), Id(312)},
   {FlightId(4), Id(311)},   {FlightId(5), Id(321)},   {FlightId(6), Id(304)},   {FlightId(7), Id(303)},
   {FlightId(8), Id(305)},   {FlightId(9), Id(326)},   {FlightId(10), Id(325)},  {FlightId(11), Id(315)},
   {FlightId(12), Id(317)},  {FlightId(13), Id(316)},  {FlightId(14), Id(314)},  {FlightId(15), Id(322)},
   {FlightId(16), Id(320)},  {FlightId(17), Id(330)},  {FlightId(18), Id(1121)}, {FlightId(19), Id(335)},
   {FlightId(20), Id(1040)}, {FlightId(21), Id(1039)}, {FlightId(22), Id(1038)}, {FlightId(23), Id(0)},
   {FlightId(24), Id(0)},    {FlightId(25), Id(0)},    {FlightId(26), Id(327)},  {FlightId(27), Id(313)},
   {FlightId(28), Id(1517)}, {FlightId(29), Id(1513)}, {FlightId(30), Id(1514)}, {FlightId(31), Id(1515)},
}};

const std::array<SlotRow<U32Id>, U32Slots> gaUidCid = {{
   {U32Id(0), Id(1502)}, {U32Id(1), Id(1048)}, {U32Id(2), Id(556)}, {U32Id(3), Id(557)},
   {U32Id(4), Id(621)},  {U32Id(5), Id(558)},  {U32Id(6), Id(559)},
}};
// clang-format on

can::Id ToCanId(PreciseId id) noexcept
{
   return Find(gaPidCid, id);
}

can::Id ToCanId(FlightId id) noexcept
{
   return Find(gaFidCid, id);
}

can::Id ToCanId(U32Id id) noexcept
{
   return Find(gaUidCid, id);
}

} // namespace logger2::base

namespace logger2::data {

// String::Extract accepts any id byte, so values outside the enum can arrive here and are named
// Invalid. The views refer to literals and stay valid for the whole run.
std::string_view String::GetText(Id id) noexcept
{
   switch (id) {
   case Id::Debug: return "Debug";
   case Id::Info: return "Info";
   case Id::Pilot: return "Pilot";
   case Id::Message: return "Message";
   case Id::Ackwnoledge: return "Ackwnoledge";
   }
   return "Invalid";
}

} // namespace logger2::data

namespace logger2::memio {

namespace detail {

using base::PreciseId;
constexpr double Pi = std::numbers::pi;

// clang-format off
const std::array<PreciseScale, base::PreciseSlots> g_aC = {{
   {PreciseId(0), Pi, 6378000.0},
   {PreciseId(1), Pi / 2, 6378000.0},
   {PreciseId(2), 0.0, 16383.0 / (2 * Pi)},
   {PreciseId(3), 0.0, 10.0},
   {PreciseId(4), 0.0, 10.0},
   {PreciseId(5), 0.0, 3600.0},
   {PreciseId(6), 0.0, 3600.0},
   {PreciseId(7), 0.0, 3600.0},
   {PreciseId(8), 0.0, 1.0},
   {PreciseId(9), 0.0, 1.0},
   {PreciseId(10), 0.0, 10.0},
   {PreciseId(11), 0.0, 100.0},
}};
// clang-format on

} // namespace detail

namespace {

// Room for the largest encoding of each kind.
constexpr unsigned VarintMax = 10;

using common::memio::IOReadOnly;
using common::memio::IOWriteOnly;

// Copies only the bytes written. After a failed write nothing is returned, so a cut-off payload
// cannot pass for a whole one.
template <std::size_t N>
std::vector<std::uint8_t> Used(const std::array<std::uint8_t, N>& buffer, const IOWriteOnly& out, bool ok)
{
   if (!ok) {
      return {};
   }
   return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(out.GetUsedSize())};
}

// A varint of at most the given number of bits.
std::optional<std::uint64_t> ReadBounded(IOReadOnly& in, unsigned bits) noexcept
{
   // A varint byte carries 7 bits: 16 bits need 3 bytes, 32 need 5 and 64 need 10.
   const std::optional<std::uint64_t> v = ReadVarint(in, (bits + 6) / 7);
   // Whole bytes leave spare bits: 3 of them could hold 65536 where 16 bits are allowed, and the
   // shift finds that. Shifting by 64 is undefined, hence the test on bits first.
   if (!v || (bits < 64 && (*v >> bits) != 0)) {
      return std::nullopt;
   }
   return v;
}

bool WriteShortText(IOWriteOnly& out, std::string_view text, unsigned maximum) noexcept
{
   return out.WriteShortString255(text, maximum);
}

} // namespace

std::vector<std::uint8_t> String::ToBytes(const data::String& value)
{
   std::array<std::uint8_t, 2 + MaxStringText> buffer{};
   IOWriteOnly out(buffer);
   const bool ok = out.WriteByte(static_cast<std::uint8_t>(value.id)) && WriteShortText(out, value.text, MaxStringText);
   return Used(buffer, out, ok);
}

std::optional<data::String> String::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint8_t> id = in.ReadByte();
   if (!id) {
      return std::nullopt;
   }
   std::optional<std::string> text = in.ReadShortString255();
   if (!text) {
      return std::nullopt;
   }
   return data::String{std::move(*text), static_cast<data::String::Id>(*id)};
}

// Stores each value as an unsigned fixed-point number, (value + offset) * scale, rounded. The
// offset lifts a signed range to zero and above: slot 0 takes values from -Pi, slot 1 from -Pi /
// 2.
std::vector<std::uint8_t> Precise::ToBytes(const data::PreciseContent& value)
{
   std::array<std::uint8_t, 5 + base::PreciseSlots * 5> buffer{};
   IOWriteOnly out(buffer);
   // Extract refuses a mask with bits beyond the table, so they are cleared here.
   const std::uint32_t mask = value.mask & ((1u << base::PreciseSlots) - 1);
   bool ok = WriteVarint(out, mask);
   for (const detail::PreciseScale& row : detail::g_aC) {
      const auto i = static_cast<unsigned>(row.id);
      if (((mask >> i) & 1u) == 0) {
         continue;
      }
      double v = value.values[i] + row.offset;
      if (!(v >= 0.0)) { // NaN too
         TARVO_WARN(logger, "Invalid value {:f} for PreciseId {}.", value.values[i], i);
         // The mask has already announced the slot, so a value must follow. The 0 reads back as
         // minus the offset, which is -Pi for slot 0.
         v = 0.0;
      }
      // The cast below truncates, so 0.5 rounds to nearest: in slot 3, 12.34 becomes 123.9, is
      // stored as 123 and reads back as 12.3.
      const double scaled = row.scale * v + 0.5;
      // Beyond 32 bits the varint keeps the largest raw value.
      const std::uint32_t raw = scaled < 4294967295.0 ? static_cast<std::uint32_t>(scaled) : 0xFFFFFFFFu;
      ok = ok && WriteVarint(out, raw);
   }
   return Used(buffer, out, ok);
}

std::optional<data::PreciseContent> Precise::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint64_t> mask = ReadBounded(in, 32);
   // No scale for slots beyond the table: such a record is not ours.
   if (!mask || (*mask >> base::PreciseSlots) != 0) {
      return std::nullopt;
   }
   data::PreciseContent content;
   content.mask = static_cast<std::uint32_t>(*mask);
   for (const detail::PreciseScale& row : detail::g_aC) {
      const auto i = static_cast<unsigned>(row.id);
      if (((content.mask >> i) & 1u) == 0) {
         continue;
      }
      const std::optional<std::uint64_t> raw = ReadBounded(in, 32);
      if (!raw) {
         return std::nullopt;
      }
      // Undoes ToBytes up to the rounding: a value in range of slot 11, with scale 100, comes back
      // within 0.005.
      content.values[i] = static_cast<double>(*raw) / row.scale - row.offset;
   }
   return content;
}

// Values are 16-bit patterns stored unscaled, low byte first: 0x1234 goes out as 0x34, 0x12.
// Writing single bytes keeps the format independent of the machine's byte order.
std::vector<std::uint8_t> Flight::ToBytes(const data::FlightContent& value)
{
   std::array<std::uint8_t, VarintMax + base::FlightSlots * 2> buffer{};
   IOWriteOnly out(buffer);
   // No values are written for bits from 32 up, so they leave the mask; otherwise a reader would
   // expect two bytes for them.
   const std::uint64_t mask = value.mask & 0xFFFFFFFFull;
   bool ok = WriteVarint(out, mask);
   for (unsigned i = 0; i < base::FlightSlots; ++i) {
      if (((mask >> i) & 1u) != 0) {
         const std::uint16_t half = value.values[i];
         ok = ok && out.WriteByte(static_cast<std::uint8_t>(half))
           && out.WriteByte(static_cast<std::uint8_t>(half >> 8));
      }
   }
   return Used(buffer, out, ok);
}

std::optional<data::FlightContent> Flight::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   // Allows 64 bits, more than ToBytes writes, and the loop below accordingly runs to the
   // content's Capacity instead of FlightSlots.
   const std::optional<std::uint64_t> mask = ReadBounded(in, 64);
   if (!mask) {
      return std::nullopt;
   }
   data::FlightContent content;
   content.mask = *mask;
   for (unsigned i = 0; i < data::FlightContent::Capacity; ++i) {
      if (((content.mask >> i) & 1u) == 0) {
         continue;
      }
      std::uint8_t b[2];
      if (!in.Read(b, 2)) {
         return std::nullopt;
      }
      content.values[i] = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
   }
   return content;
}

// Laid out like a flight record, but each value is a varint, so small numbers stay short: 100
// takes one byte, 300 two and the largest five.
std::vector<std::uint8_t> U32::ToBytes(const data::U32Content& value)
{
   std::array<std::uint8_t, VarintMax + base::U32Slots * 5> buffer{};
   IOWriteOnly out(buffer);
   const std::uint64_t mask = value.mask & ((1u << base::U32Slots) - 1);
   bool ok = WriteVarint(out, mask);
   for (unsigned i = 0; i < base::U32Slots; ++i) {
      if (((mask >> i) & 1u) != 0) {
         ok = ok && WriteVarint(out, value.values[i]);
      }
   }
   return Used(buffer, out, ok);
}

std::optional<data::U32Content> U32::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint64_t> mask = ReadBounded(in, 64);
   if (!mask) {
      return std::nullopt;
   }
   data::U32Content content;
   content.mask = *mask;
   for (unsigned i = 0; i < data::U32Content::Capacity; ++i) {
      if (((content.mask >> i) & 1u) == 0) {
         continue;
      }
      // A value above 32 bits makes the whole record invalid, so the cast below loses nothing.
      const std::optional<std::uint64_t> v = ReadBounded(in, 32);
      if (!v) {
         return std::nullopt;
      }
      content.values[i] = static_cast<std::uint32_t>(*v);
   }
   return content;
}

std::vector<std::uint8_t> Delay::ToBytes(std::uint32_t delayMs)
{
   return VarintBytes(delayMs);
}

// A delay above 32 bits is refused; InitFromPage then tries the one before it.
std::optional<std::uint32_t> Delay::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint64_t> v = ReadBounded(in, 32);
   return v ? std::optional(static_cast<std::uint32_t>(*v)) : std::nullopt;
}

std::vector<std::uint8_t> Message::ToBytes(const data::Message& value)
{
   // 3 bytes for the 16-bit id as a varint, 1 for the category, and 1 besides the text for the
   // short string.
   std::array<std::uint8_t, 3 + 1 + 1 + MaxMessageText> buffer{};
   IOWriteOnly out(buffer);
   const bool ok = WriteVarint(out, value.id) && out.WriteByte(value.category)
                && WriteShortText(out, value.text, MaxMessageText);
   return Used(buffer, out, ok);
}

std::optional<data::Message> Message::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint64_t> id = ReadBounded(in, 16);
   // Each read runs only if the one before succeeded, so the single test on text covers all three.
   // A text of length zero still counts as present.
   const std::optional<std::uint8_t> category = id ? in.ReadByte() : std::nullopt;
   std::optional<std::string> text = category ? in.ReadShortString255() : std::nullopt;
   if (!text) {
      return std::nullopt;
   }
   // ReadBounded has limited the id to 16 bits, so the cast keeps it whole.
   return data::Message{static_cast<std::uint16_t>(*id), *category, std::move(*text)};
}

std::vector<std::uint8_t> Ackwnoledge::ToBytes(const data::Ackwnoledge& value)
{
   std::array<std::uint8_t, 3 + 1> buffer{};
   IOWriteOnly out(buffer);
   const bool ok = WriteVarint(out, value.id) && out.WriteByte(value.kind);
   return Used(buffer, out, ok);
}

std::optional<data::Ackwnoledge> Ackwnoledge::Extract(std::span<const std::uint8_t> payload)
{
   IOReadOnly in(payload);
   const std::optional<std::uint64_t> id = ReadBounded(in, 16);
   const std::optional<std::uint8_t> kind = id ? in.ReadByte() : std::nullopt;
   if (!kind) {
      return std::nullopt;
   }
   return data::Ackwnoledge{static_cast<std::uint16_t>(*id), *kind};
}

// Puts the low byte first on any machine: 0x0102 becomes 0x02, 0x01. BytesToWords reverses this.
std::vector<std::uint8_t> WordsToBytes(const std::vector<std::uint16_t>& words)
{
   std::vector<std::uint8_t> bytes;
   bytes.reserve(words.size() * 2);
   for (const std::uint16_t w : words) {
      bytes.push_back(static_cast<std::uint8_t>(w));
      bytes.push_back(static_cast<std::uint8_t>(w >> 8));
   }
   return bytes;
}

std::vector<std::uint16_t> BytesToWords(std::span<const std::uint8_t> payload)
{
   // The division rounds down, so an odd last byte is ignored: 5 bytes give 2 words.
   std::vector<std::uint16_t> words(payload.size() / 2);
   for (std::size_t i = 0; i < words.size(); ++i) {
      words[i] = static_cast<std::uint16_t>(payload[2 * i] | (payload[2 * i + 1] << 8));
   }
   return words;
}

} // namespace logger2::memio

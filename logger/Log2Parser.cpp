/*
 * Decodes one page at a time into time-stamped floats, words and messages. Parse walks the record
 * area in page order, keeps a running log time that Delay records move, and hands each payload to
 * the parser for its kind. The result vectors hold just the last page, while the non-flight key
 * list outlives it, so pages must be parsed in log order for values to meet their keys.
 */
#include "logger/Log2Parser.h"

#include "foundation/io/HalfFloat.h"

#include <algorithm>

namespace logger2::base {

namespace {

// Element 0 of the id: slot records hold one value per id, while non-flight records bring
// ready-made keys.
std::uint16_t KeyOf(can::Id id) noexcept
{
   return can::MakeValueKey(id, 0);
}

} // namespace

Parser::Parser()
{
   m_floats.reserve(64);
   m_words.reserve(16);
   m_messages.reserve(16);
}

void Parser::Parse(const Page& page)
{
   // The non-flight keys are not cleared here; without them the values of the following pages
   // could not be assigned.
   m_floats.clear();
   m_words.clear();
   m_messages.clear();
   const std::uint64_t base = page.GetHead().GetTotalLogMs();
   std::uint64_t t = base;
   memio::Reader reader(page.GetRecordArea());
   for (RecordView view = reader.ReadOne(); !view.IsEmpty(); view = reader.ReadOne()) {
      switch (static_cast<RecordId>(view.GetRecordId())) {
      case RecordId::String: ParseString(t, view); break;
      case RecordId::Precise: ParsePrecise(t, view); break;
      case RecordId::Flight: ParseFlight(t, view); break;
      case RecordId::NonFlightKeys: ParseNonFlightKeys(view); break;
      case RecordId::NonFlightValues: ParseNonFlightValues(t, view); break;
      case RecordId::Delay: t = ParseDelay(base, t, view); break;
      case RecordId::U32: ParseU32(t, view); break;
      case RecordId::Message: ParseMessage(t, view); break;
      case RecordId::Acknowledge: ParseAcknowledge(t, view); break;
      // Leaves the switch, not the loop, which ends when ReadOne gives an empty view.
      case RecordId::End: break;
      default: break; // a kind this reader does not know: skipped
      }
   }
}

std::uint64_t Parser::ParseDelay(std::uint64_t base, std::uint64_t t, const RecordView& view)
{
   // Delays count from the page head, not from the previous Delay: with a base of 100000, delays
   // of 250 and then 500 give 100250 and 100500. One that does not decode keeps the time reached
   // so far.
   const std::optional<std::uint32_t> delay = memio::Delay::Extract(view);
   return delay ? base + *delay : t;
}

void Parser::ParsePrecise(std::uint64_t t, const RecordView& view)
{
   const std::optional<data::PreciseContent> content = memio::Precise::Extract(view);
   if (!content) {
      return;
   }
   // A slot absent from the record gives no point, so a gap stays a gap instead of becoming a
   // zero.
   for (unsigned i = 0; i < PreciseSlots; ++i) {
      if (const std::optional<double> v = content->Get(PreciseId(i))) {
         m_floats.push_back({t, KeyOf(ToCanId(PreciseId(i))), static_cast<float>(*v)});
      }
   }
}

void Parser::ParseFlight(std::uint64_t t, const RecordView& view)
{
   const std::optional<data::FlightContent> content = memio::Flight::Extract(view);
   if (!content) {
      return;
   }
   for (unsigned i = 0; i < FlightSlots; ++i) {
      if (const std::optional<std::uint16_t> v = content->Get(FlightId(i))) {
         m_floats.push_back({t, KeyOf(ToCanId(FlightId(i))), numeric::HalfFloat::HalfToFloat(*v)});
      }
   }
}

void Parser::ParseU32(std::uint64_t t, const RecordView& view)
{
   const std::optional<data::U32Content> content = memio::U32::Extract(view);
   if (!content) {
      return;
   }
   for (unsigned i = 0; i < U32Slots; ++i) {
      if (const std::optional<std::uint32_t> v = content->Get(U32Id(i))) {
         m_words.push_back({t, KeyOf(ToCanId(U32Id(i))), *v});
      }
   }
}

void Parser::ParseNonFlightKeys(const RecordView& view)
{
   m_keys = memio::BytesToWords(view.GetData());
   m_values.assign(m_keys.size(), 0);
}

void Parser::ParseNonFlightValues(std::uint64_t t, const RecordView& view)
{
   // Values met before any key record cannot be named and are dropped.
   if (m_keys.empty()) {
      return;
   }
   m_values = memio::BytesToWords(view.GetData());
   // Values pair with keys by position: with 5 keys and 3 values, the first 3 keys get points and
   // the others none.
   const std::size_t n = std::min(m_keys.size(), m_values.size());
   for (std::size_t i = 0; i < n; ++i) {
      m_floats.push_back({t, m_keys[i], numeric::HalfFloat::HalfToFloat(m_values[i])});
   }
}

void Parser::ParseString(std::uint64_t t, const RecordView& view)
{
   if (std::optional<data::String> s = memio::String::Extract(view)) {
      m_messages.push_back({t, std::move(*s)});
   }
}

void Parser::ParseMessage(std::uint64_t t, const RecordView& view)
{
   if (std::optional<data::Message> m = memio::Message::Extract(view)) {
      m_messages.push_back({t, std::move(*m)});
   }
}

void Parser::ParseAcknowledge(std::uint64_t t, const RecordView& view)
{
   if (const std::optional<data::Ackwnoledge> a = memio::Ackwnoledge::Extract(view)) {
      m_messages.push_back({t, *a});
   }
}

} // namespace logger2::base

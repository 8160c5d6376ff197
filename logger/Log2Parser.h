#pragma once

#include "logger/Log2Codecs.h"
#include "logger/Log2Page.h"
#include "logger/Log2Records.h"

#include <cstdint>
#include <variant>
#include <vector>

// Turns log pages into time-stamped values and messages: the reading half
// of the record assembly. Times are log times, on the scale of the heads'
// total log time (ms). One thread at a time.
namespace logger2::base {

struct TimeFloat
{
   std::uint64_t time = 0;
   std::uint16_t key = 0;
   float value = 0.0f;
   bool operator==(const TimeFloat&) const = default;
};

struct TimeU32
{
   std::uint64_t time = 0;
   std::uint16_t key = 0;
   std::uint32_t value = 0;
   bool operator==(const TimeU32&) const = default;
};

struct TimeMessage
{
   using Content = std::variant<data::String, data::Message, data::Ackwnoledge>;
   std::uint64_t time = 0;
   Content content;
   bool operator==(const TimeMessage&) const = default;
};

class Parser
{
public:
   Parser();

   // The points of one page; the non-flight keys of an engine-start page
   // carry over to the pages after it. The page is expected valid.
   void Parse(const Page& page);

   const std::vector<TimeFloat>& GetFloats() const noexcept { return m_floats; }
   const std::vector<TimeU32>& GetWords() const noexcept { return m_words; }
   const std::vector<TimeMessage>& GetMessages() const noexcept { return m_messages; }
   std::vector<TimeFloat>& GetFloats() noexcept { return m_floats; }
   std::vector<TimeU32>& GetWords() noexcept { return m_words; }
   std::vector<TimeMessage>& GetMessages() noexcept { return m_messages; }

   void ParsePrecise(std::uint64_t t, const RecordView& view);
   void ParseFlight(std::uint64_t t, const RecordView& view);
   void ParseU32(std::uint64_t t, const RecordView& view);
   void ParseNonFlightKeys(const RecordView& view);
   void ParseNonFlightValues(std::uint64_t t, const RecordView& view);
   void ParseString(std::uint64_t t, const RecordView& view);
   void ParseMessage(std::uint64_t t, const RecordView& view);
   void ParseAcknowledge(std::uint64_t t, const RecordView& view);
   // The time of the records after a Delay: the head's time plus its value.
   static std::uint64_t ParseDelay(std::uint64_t base, std::uint64_t t, const RecordView& view);

private:
   std::vector<std::uint16_t> m_keys;
   std::vector<std::uint16_t> m_values;
   std::vector<TimeFloat> m_floats;
   std::vector<TimeU32> m_words;
   std::vector<TimeMessage> m_messages;
};

} // namespace logger2::base

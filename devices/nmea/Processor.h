#pragma once

#include "devices/nmea/Fields.h"
#include "foundation/log/RepeatLimiter.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace nmea {

// Assembles NMEA 0183 sentences byte by byte in a fixed buffer: '$' starts a
// sentence, '*' and two hexadecimal digits end it and must match the XOR of
// the characters between; a sentence ended by a carriage return without a
// checksum is taken as it is (receivers that send none). Too long sentences,
// too many fields and a wrong checksum are dropped and counted; their log
// lines are limited per kind, so a port full of noise cannot flood the log,
// and the bytes they quote are escaped. No lock: one device thread feeds it.
class Processor
{
public:
   static constexpr std::size_t TextSize = 120;
   static constexpr int MaxLength = 118;

   enum class State : int
   {
      Idle = 0,
      InSentence = 1,
      FirstDigit = 2,
      SecondDigit = 3,
   };

   Processor() noexcept;
   Processor(const Processor&) = delete;
   Processor& operator=(const Processor&) = delete;

   void Reset() noexcept;
   // Drops the sentence in assembly and waits for the next '$'.
   void Drop() noexcept;
   // True exactly when a complete, accepted sentence is in GetFields().
   bool Process(char c) noexcept;

   const Fields& GetFields() const noexcept { return m_fields; }
   // The sentence as received, from '$'.
   std::string_view GetText() const noexcept { return {m_text.data(), static_cast<std::size_t>(m_length)}; }
   State GetState() const noexcept { return m_state; }
   // Sentences dropped (too long, too many fields, wrong checksum) and bytes
   // ignored after such a drop until the next '$', since construction.
   std::uint64_t GetRefusedSentences() const noexcept { return m_refusedSentences; }
   std::uint64_t GetRefusedBytes() const noexcept { return m_refusedBytes; }

private:
   // Drops the sentence in assembly for the first byte past its limits.
   void RefuseOverflow(bool tooLong, bool tooManyFields) noexcept;

   std::array<char, TextSize + 1> m_text{};
   int m_length = 0;
   std::uint8_t m_checksum = 0;
   std::uint8_t m_received = 0;
   State m_state = State::Idle;
   Fields m_fields;
   bool m_overflowed = false; // the sentence in assembly was dropped already
   std::uint64_t m_refusedSentences = 0;
   std::uint64_t m_refusedBytes = 0;
   common::log::RepeatLimiter m_sizeLog;
   common::log::RepeatLimiter m_fieldLog;
   common::log::RepeatLimiter m_crcLog;
};

} // namespace nmea

#pragma once

#include "devices/nmea/Fields.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace nmea {

// Assembles NMEA 0183 sentences byte by byte in a fixed buffer: '$' starts a
// sentence, '*' and two hexadecimal digits end it and must match the XOR of
// the characters between. A sentence ended by a carriage return without a
// checksum is taken only where the protocol checks itself ("$PGRMC"); any
// other is dropped. Too long sentences, too many fields and a wrong checksum
// are reported and dropped. No lock: one device thread feeds it.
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
   // Also takes sentences of this address (from '$', "$PCOG") ended without
   // a checksum: for devices that send none, whose records are checked by
   // their form.
   explicit Processor(std::string_view uncheckedAddress) noexcept;
   Processor(const Processor&) = delete;
   Processor& operator=(const Processor&) = delete;

   void Reset() noexcept;
   // True exactly when a complete, accepted sentence is in GetFields().
   bool Process(char c) noexcept;

   const Fields& GetFields() const noexcept { return m_fields; }
   // The sentence as received, from '$'.
   std::string_view GetText() const noexcept { return {m_text.data(), static_cast<std::size_t>(m_length)}; }
   State GetState() const noexcept { return m_state; }

private:
   bool EndWithoutChecksum() noexcept;

   std::array<char, TextSize + 1> m_text{};
   int m_length = 0;
   std::uint8_t m_checksum = 0;
   std::uint8_t m_received = 0;
   State m_state = State::Idle;
   Fields m_fields;
   std::string_view m_unchecked;
};

} // namespace nmea

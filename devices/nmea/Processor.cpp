/*
 * Collects bytes into one sentence buffer and reports when a sentence is complete and accepted.
 * Process first tests the limits, then runs a four-state machine in which '$' starts, ',' closes a
 * field, and '*' with two digits or a carriage return ends the sentence. The fields point into the
 * same buffer, so they have to be used before the next sentence overwrites it. Reset begins a
 * sentence, while Drop and a refusal wait for the next '$'.
 */
#include "devices/nmea/Processor.h"

#include "foundation/log/Log.h"
#include "foundation/log/Printable.h"

namespace nmea {

namespace {

int HexValue(char c) noexcept
{
   if (c >= '0' && c <= '9') {
      return c - '0';
   }
   if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
   }
   if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
   }
   return -1;
}

} // namespace

Processor::Processor() noexcept : m_fields(m_text.data()) {}

void Processor::Reset() noexcept
{
   // The '$' is stored as part of field 0 but stays out of the checksum.
   m_text[0] = '$';
   m_text[1] = '\0';
   m_length = 1;
   m_checksum = 0;
   m_fields.Reset();
   m_state = State::InSentence;
   m_overflowed = false;
}

void Processor::Drop() noexcept
{
   // Reset leaves a sentence begun, so the lines after it must undo the '$' and the state.
   Reset();
   m_text[0] = '\0';
   m_length = 0;
   m_state = State::Idle;
}

void Processor::RefuseOverflow(bool tooLong, bool tooManyFields) noexcept
{
   m_state = State::Idle;
   // Length and field count are left untouched, so the limit test in Process stays true and each
   // further byte lands here until a '$' resets them.
   if (m_overflowed) {
      ++m_refusedBytes;
      return;
   }
   // One line per dropped sentence, not per byte, and those limited.
   m_overflowed = true;
   ++m_refusedSentences;
   std::uint64_t held = 0;
   if (tooLong && m_sizeLog.Allow(held)) {
      TARVO_WARN(devices, "NMEA size error.{} Msg: {}", common::log::Held(held),
                 common::log::Printable(std::string_view(m_text.data(), static_cast<std::size_t>(m_length)), 40));
   }
   if (tooManyFields && m_fieldLog.Allow(held)) {
      TARVO_WARN(devices, "NMEA field count error{}", common::log::Held(held));
   }
}

bool Processor::Process(char c) noexcept
{
   // Once too long or with too many fields, every byte is refused until a
   // '$' starts the next sentence.
   const bool tooLong = m_length > MaxLength;
   const bool tooManyFields = m_fields.GetCount() >= Fields::MaxFields;
   if (tooLong || tooManyFields) {
      RefuseOverflow(tooLong, tooManyFields);
      // Reset comes after the refusal, which still needs the old text and the m_overflowed flag.
      if (c == '$') {
         Reset();
      }
      return false;
   }
   switch (m_state) {
   case State::Idle:
      if (c == '$') {
         Reset();
      }
      return false;
   case State::InSentence:
      // An unfinished sentence is abandoned here without being counted as refused.
      if (c == '$') {
         Reset();
         return false;
      }
      if (c == '*') {
         // m_length is at most 118 here, so the terminator lands no further than index 119 of the
         // 121 characters. The length is not advanced, so GetText ends before the '*'.
         m_text[static_cast<std::size_t>(m_length)] = '*';
         m_text[static_cast<std::size_t>(m_length) + 1] = '\0';
         m_fields.AddField(static_cast<std::uint8_t>(m_length));
         m_state = State::FirstDigit;
         return false;
      }
      if (c == '\r') {
         m_text[static_cast<std::size_t>(m_length)] = '\r';
         m_text[static_cast<std::size_t>(m_length) + 1] = '\0';
         m_fields.AddField(static_cast<std::uint8_t>(m_length));
         m_state = State::Idle;
         return true; // no checksum to test
      }
      m_checksum = static_cast<std::uint8_t>(m_checksum ^ static_cast<std::uint8_t>(c));
      if (c == ',') {
         // Closed before m_length moves on, so the comma itself stays outside the field.
         m_fields.AddField(static_cast<std::uint8_t>(m_length));
      }
      m_text[static_cast<std::size_t>(m_length)] = c;
      ++m_length;
      return false;
   case State::FirstDigit: {
      const int v = HexValue(c);
      m_received = static_cast<std::uint8_t>(v < 0 ? 0xF0 : v * 16);
      m_state = State::SecondDigit;
      return false;
   }
   case State::SecondDigit: {
      const int v = HexValue(c);
      // "4A" gives 4 * 16 + 10 = 74, compared with the running XOR.
      m_received = static_cast<std::uint8_t>(m_received + (v < 0 ? 255 : v));
      m_state = State::Idle;
      if (m_received == m_checksum) {
         return true;
      }
      ++m_refusedSentences;
      if (std::uint64_t held = 0; m_crcLog.Allow(held)) {
         // One character more than m_length, to quote the '*' as well.
         TARVO_WARN(devices, "NMEA CRC error. Msg: {}{}",
                    common::log::Printable(std::string_view(m_text.data(), m_length + 1u)), common::log::Held(held));
      }
      return false;
   }
   }
   TARVO_WARN(devices, "Invalid state {}.", static_cast<int>(m_state));
   return false;
}

} // namespace nmea

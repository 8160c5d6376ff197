#include "devices/gnss/ReceiverNMEA.h"

#include "foundation/time/MonotonicClock.h"

#include <array>

namespace vazu::gnss {

namespace {

int HexDigit(char c) noexcept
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

ReceiverNMEA::ReceiverNMEA(std::unique_ptr<serial::AbstractBus> bus, std::uint8_t gnssIndex)
   : m_bus(std::move(bus)), m_gnssIndex(gnssIndex)
{
}

bool ReceiverNMEA::IsValidSentence(std::string_view s) noexcept
{
   if (s.size() < 4 || s.front() != '$' || s[s.size() - 3] != '*') {
      return false;
   }
   const int high = HexDigit(s[s.size() - 2]);
   const int low = HexDigit(s[s.size() - 1]);
   if (high < 0 || low < 0) {
      return false;
   }
   std::uint8_t sum = 0;
   for (std::size_t i = 1; i + 3 < s.size(); ++i) {
      sum ^= static_cast<std::uint8_t>(s[i]);
   }
   return sum == high * 16 + low;
}

bool ReceiverNMEA::IsAlive() const
{
   return m_receiver.IsAlive() && common::GetTime() - m_lastSentenceMs.load() <= AliveMs;
}

void ReceiverNMEA::Take(std::string_view sentence)
{
   if (!IsValidSentence(sentence)) {
      ++m_rejected;
      return;
   }
   ++m_sentences;
   m_lastSentenceMs = common::GetTime();
   m_receiver.SetAlive(true);
}

void ReceiverNMEA::Process()
{
   if (m_receiver.IsAlive() && common::GetTime() - m_lastSentenceMs.load() > AliveMs) {
      m_receiver.SetAlive(false);
   }
   std::array<std::uint8_t, 256> buffer{};
   for (int round = 0; round < 64; ++round) {
      const int n = m_bus->Read(buffer);
      if (n <= 0) {
         return;
      }
      for (int i = 0; i < n; ++i) {
         const char c = static_cast<char>(buffer[static_cast<std::size_t>(i)]);
         if (c == '$') {
            m_line.assign(1, c); // a new sentence, whatever came before
            m_overlong = false;
         } else if (c == '\r' || c == '\n') {
            if (!m_line.empty() && !m_overlong) {
               Take(m_line);
            }
            m_line.clear();
         } else if (!m_line.empty()) {
            if (m_line.size() >= MaxSentence) {
               m_overlong = true; // dropped at its end, never stored past the limit
            } else {
               m_line.push_back(c);
            }
         }
      }
   }
}

} // namespace vazu::gnss

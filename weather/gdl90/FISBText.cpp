/*
 * Turns packed 6-bit DLAC text into strings and keeps the weather reports found in it. Parse
 * unpacks a whole APDU with Expand, cuts the result at the record separators and hands METAR and
 * SPECI reports to FISBGenericTextData. Add and Take share its mutex, so one thread can deliver
 * reports while another collects them in batches.
 */
#include "weather/gdl90/FISBText.h"

#include <array>
#include <string_view>

namespace vazu::gdl90 {

namespace {

constexpr std::array<char, 64> MakeDlacTable() noexcept
{
   std::array<char, 64> t{};
   t[0] = 0;
   for (int i = 1; i <= 26; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<char>('A' + i - 1);
   }
   t[27] = '#';
   t[28] = '\t';
   t[29] = 0x1D;
   t[30] = '\n';
   t[31] = '|';
   for (int i = 32; i <= 38; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<char>(0x20 + i - 32);
   }
   t[39] = '(';
   t[40] = ')';
   t[41] = '\'';
   for (int i = 42; i <= 63; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<char>(0x2A + i - 42);
   }
   return t;
}

constexpr std::array<char, 64> DlacTable = MakeDlacTable();

} // namespace

char DLACToAscii(std::uint8_t code) noexcept
{
   return DlacTable[code & 63u];
}

// Splits 24 bits from the top down: the hex bytes 04 20 C3 give codes 1, 2, 3, 3, or "ABCC". Space
// counts are not expanded here; Expand does that.
void DLACDecodeTriple(std::uint8_t const* p, char (&out)[4]) noexcept
{
   out[0] = DLACToAscii(static_cast<std::uint8_t>(p[0] >> 2));
   out[1] = DLACToAscii(static_cast<std::uint8_t>((p[0] & 3u) << 4 | p[1] >> 4));
   out[2] = DLACToAscii(static_cast<std::uint8_t>((p[1] & 15u) << 2 | p[2] >> 6));
   out[3] = DLACToAscii(static_cast<std::uint8_t>(p[2] & 63u));
}

void FISBGenericTextData::Add(std::string&& report)
{
   std::lock_guard lock(m_mutex);
   m_reports.push_back(std::move(report));
}

std::vector<std::string> FISBGenericTextData::Take()
{
   std::vector<std::string> taken;
   std::lock_guard lock(m_mutex);
   // The waiting list is swapped out, not copied, and a reserved one takes its place; an empty
   // list keeps its storage.
   if (!m_reports.empty()) {
      std::vector<std::string> fresh;
      fresh.reserve(Reserve);
      taken.swap(m_reports);
      m_reports.swap(fresh);
   }
   return taken;
}

std::string FISBGenericTextDataParser::Expand(std::uint8_t const* it, std::uint8_t const* end)
{
   std::string text;
   text.reserve(128);
   bool spaceCount = false;
   // After the space count code the next code is a number, not a character: 28 then 5 appends five
   // spaces, 28 then 0 none.
   const auto take = [&](std::uint8_t code) {
      if (spaceCount) {
         text.append(code, ' ');
         spaceCount = false;
      } else if (code == SpaceCountCode) {
         spaceCount = true;
      } else {
         text.push_back(DLACToAscii(code));
      }
   };
   // The byte's place in its group of three; the third byte completes two codes. Bits left over
   // when the input ends inside a group are dropped.
   unsigned phase = 0;
   std::uint8_t previous = 0;
   for (; it != end; ++it) {
      const std::uint8_t b = *it;
      switch (phase) {
      case 0: take(static_cast<std::uint8_t>(b >> 2)); break;
      case 1: take(static_cast<std::uint8_t>((previous & 3u) << 4 | b >> 4)); break;
      default:
         take(static_cast<std::uint8_t>((previous & 15u) << 2 | b >> 6));
         take(static_cast<std::uint8_t>(b & 63u));
         break;
      }
      previous = b;
      phase = (phase + 1) % 3;
   }
   return text;
}

void FISBGenericTextDataParser::Parse(std::uint8_t const* it, std::uint8_t const* end)
{
   const std::string text = Expand(it, end);
   std::size_t position = 0;
   while (position < text.size()) {
      const std::size_t separator = text.find(RecordSeparator, position);
      // Text without a closing separator is dropped.
      if (separator == std::string::npos) {
         return;
      }
      std::string_view report(text.data() + position, separator - position);
      if (!report.empty() && report.back() == '\n') {
         report.remove_suffix(1);
      }
      if (report.size() >= 5 && (report.starts_with("METAR") || report.starts_with("SPECI"))) {
         m_data.Add(std::string(report));
      }
      position = separator + 1;
   }
}

} // namespace vazu::gdl90

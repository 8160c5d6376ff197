/*
 * Decodes and encodes UTF-8 strictly, with every reader here resting on one decoder. ToCodePoint
 * classifies the lead byte, checks the bytes after it and assembles the value; the iterator and
 * IsValid advance by the length it returns and take length 0 as the sign to stop. AppendToString
 * works the other way and keeps to the same ranges, so whatever it appends decodes again.
 */
#include "foundation/text/Utf8.h"

namespace utf8 {

namespace {

constexpr bool IsContinuation(unsigned char b) noexcept
{
   return (b & 0xC0u) == 0x80u;
}

// Sequence length announced by a lead byte; 0 for a byte that cannot start one.
constexpr unsigned LeadLength(unsigned char b) noexcept
{
   if (b < 0x80u)
      return 1;
   if (b >= 0xC2u && b <= 0xDFu)
      return 2;
   if ((b & 0xF0u) == 0xE0u)
      return 3;
   if (b >= 0xF0u && b <= 0xF4u)
      return 4;
   return 0; // continuation byte, C0/C1 (always overlong), F5..FF
}

} // namespace

CodePointLength ToCodePoint(std::string_view text) noexcept
{
   if (text.empty())
      return {0, 0};
   const auto* p = reinterpret_cast<const unsigned char*>(text.data());
   const unsigned length = LeadLength(p[0]);
   // The size is tested before a continuation byte is read, so a text ending in E2 82 gives (0, 0)
   // instead of a read past its end.
   if (length == 0 || length > text.size())
      return {0, 0};
   if (length == 1)
      return {p[0], 1};
   for (unsigned i = 1; i < length; ++i)
      if (!IsContinuation(p[i]))
         return {0, 0};

   char32_t c = 0;
   if (length == 2) {
      // C3 A9 gives 3 << 6 | 0x29 = 0xE9. The overlong leads C0 and C1 were already refused by
      // LeadLength.
      c = (char32_t(p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
   } else if (length == 3) {
      c = (char32_t(p[0] & 0x0Fu) << 12) | (char32_t(p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      if (c < 0x800u || (c >= 0xD800u && c <= 0xDFFFu))
         return {0, 0}; // overlong or surrogate
   } else {
      c = (char32_t(p[0] & 0x07u) << 18) | (char32_t(p[1] & 0x3Fu) << 12) | (char32_t(p[2] & 0x3Fu) << 6)
        | (p[3] & 0x3Fu);
      // F4 is a permitted lead, yet F4 90 80 80 comes to 0x110000, so the value itself needs the
      // test.
      if (c < 0x10000u || c > 0x10FFFFu)
         return {0, 0}; // overlong or beyond Unicode
   }
   return {c, static_cast<std::uint8_t>(length)};
}

void AppendToString(std::string& out, std::uint32_t c)
{
   if (c < 0x80u) {
      out.push_back(static_cast<char>(c));
   } else if (c < 0x800u) {
      out.push_back(static_cast<char>(0xC0u | (c >> 6)));
      out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
   } else if (c >= 0xD800u && c <= 0xDFFFu) {
      // a surrogate is no character
   } else if (c < 0x10000u) {
      out.push_back(static_cast<char>(0xE0u | (c >> 12)));
      out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
      out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
   } else if (c <= 0x10FFFFu) {
      out.push_back(static_cast<char>(0xF0u | (c >> 18)));
      out.push_back(static_cast<char>(0x80u | ((c >> 12) & 0x3Fu)));
      out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
      out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
   }
}

std::string ToString(std::uint32_t codePoint)
{
   std::string s;
   AppendToString(s, codePoint);
   return s;
}

CodePointIterator& CodePointIterator::operator++() noexcept
{
   if (m_size == 0)
      return *this;
   const std::uint8_t length = ToCodePoint(Rest()).second;
   if (length == 0) {
      m_p += m_size; // broken or truncated: the walk ends here
      // Size 0 alone makes this equal to end(), whose pointer is null.
      m_size = 0;
   } else {
      m_p += length;
      m_size -= length;
   }
   return *this;
}

bool IsValid(std::string_view text) noexcept
{
   while (!text.empty()) {
      const CodePointLength c = ToCodePoint(text);
      // Length decides, not the value: U+0000 decodes as (0, 1) and is valid.
      if (c.second == 0)
         return false;
      text.remove_prefix(c.second);
   }
   return true;
}

std::string ToLatin1(std::string_view text, char replacement)
{
   // Checked first because CodePoints stops at a broken sequence, which would drop the rest of the
   // text.
   if (!IsValid(text))
      return std::string(text);
   std::string out;
   out.reserve(text.size());
   for (const char32_t c : CodePoints(text))
      out.push_back(c <= 0xFFu ? static_cast<char>(static_cast<unsigned char>(c)) : replacement);
   return out;
}

} // namespace utf8

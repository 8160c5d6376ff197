#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace utf8 {

// A decoded code point and the number of bytes it took (1 to 4). Length 0
// means nothing was decoded: empty text, or a broken sequence.
using CodePointLength = std::pair<char32_t, std::uint8_t>;

// Decodes the code point at the start of the text. Strict: a missing or wrong
// continuation byte, an overlong form, a surrogate or a value above U+10FFFF
// is broken and gives (0, 0). Never reads past the end of the text.
CodePointLength ToCodePoint(std::string_view text) noexcept;

// Appends the UTF-8 form; surrogates (U+D800 to U+DFFF) and values above
// U+10FFFF append nothing.
void AppendToString(std::string& out, std::uint32_t codePoint);
std::string ToString(std::uint32_t codePoint);

// Walks a text code point by code point. A broken sequence ends the walk
// (the iterator jumps to the end), so a renderer never reads past the text.
class CodePointIterator
{
public:
   constexpr CodePointIterator() noexcept = default;
   explicit CodePointIterator(std::string_view text) noexcept
      : m_size(static_cast<std::uint32_t>(text.size())), m_p(text.data())
   {
   }

   // The code point at the current position; 0 at the end or on a broken sequence.
   char32_t operator*() const noexcept { return ToCodePoint(Rest()).first; }
   CodePointIterator& operator++() noexcept;

   bool AtEnd() const noexcept { return m_size == 0; }
   std::string_view Rest() const noexcept { return {m_p, m_size}; }
   std::uint32_t Remaining() const noexcept { return m_size; }

   friend bool operator==(const CodePointIterator& a, const CodePointIterator& b) noexcept
   {
      return a.m_size == b.m_size && (a.m_size == 0 || a.m_p == b.m_p);
   }

private:
   std::uint32_t m_size = 0;
   const char* m_p = nullptr;
};

// Range form: for (char32_t c : utf8::CodePoints(text)).
class CodePoints
{
public:
   explicit CodePoints(std::string_view text) noexcept : m_text(text) {}
   CodePointIterator begin() const noexcept { return CodePointIterator(m_text); }
   CodePointIterator end() const noexcept { return CodePointIterator(); }

private:
   std::string_view m_text;
};

// Whether the whole text decodes (ToCodePoint's strict rules).
bool IsValid(std::string_view text) noexcept;

// The text as 8-bit Latin-1: valid UTF-8 is converted, a character above
// U+00FF becoming the replacement; text that is not valid UTF-8 is taken
// to be 8-bit already and returned as it stands.
std::string ToLatin1(std::string_view text, char replacement = '?');

} // namespace utf8

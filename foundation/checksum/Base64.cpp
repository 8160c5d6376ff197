/*
 * Converts bytes to Base64 text and back, letting Qt code one slice at a time and joining the
 * results. Slices are whole groups, so only the last one can carry padding or a short group.
 * Decoding checks the whole text before the first slice, because Qt's default decoding skips
 * foreign characters instead of failing.
 */
#include "foundation/checksum/Base64.h"

#include <QByteArray>

#include <algorithm>

namespace base64 {

namespace {

// Three bytes make four characters, so a full slice of 3 MiB gives exactly 4 MiB of text. Sizes
// not divisible by 3 and 4 would split groups in mid-text.
constexpr std::size_t ChunkBytes = std::size_t{3} << 20;
constexpr std::size_t ChunkChars = std::size_t{4} << 20;

constexpr bool InAlphabet(char c) noexcept
{
   return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Alphabet characters, then at most two "=" at the very end; a length that
// leaves a single character in the last group cannot be Base64.
bool IsValid(std::string_view text) noexcept
{
   const std::size_t n = text.size();
   if (n % 4 == 1)
      return false;
   // Written as i + 2 < n because n - 2 would wrap around for lengths below two.
   for (std::size_t i = 0; i + 2 < n; ++i)
      if (!InAlphabet(text[i]))
         return false;
   if (n < 2)
      return n == 0 || InAlphabet(text[0]);
   const char lastButOne = text[n - 2];
   const char last = text[n - 1];
   // A "=" before the last character needs another after it: "QQ==" passes, "QQ=Q" does not.
   if (!InAlphabet(lastButOne))
      return lastButOne == '=' && last == '=';
   return InAlphabet(last) || last == '=';
}

} // namespace

std::string encode(std::span<const std::uint8_t> bytes)
{
   // QByteArray sizes are int: work in whole groups of at most a few MiB.
   std::string out;
   out.reserve((bytes.size() + 2) / 3 * 4);
   for (std::size_t at = 0; at < bytes.size(); at += ChunkBytes) {
      const std::size_t n = std::min(ChunkBytes, bytes.size() - at);
      const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data() + at),
                                                     static_cast<int>(n));
      const QByteArray coded = raw.toBase64();
      out.append(coded.constData(), static_cast<std::size_t>(coded.size()));
   }
   return out;
}

std::string encode(std::string_view text)
{
   return encode(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> decode(std::string_view text)
{
   if (text.empty() || !IsValid(text))
      return {};
   const std::size_t end = std::min(text.find('='), text.size());
   std::vector<std::uint8_t> out;
   // The extra 2 covers an unfinished last group: "QUI=" has end 3, and 3 / 4 * 3 + 2 reserves its
   // 2 bytes.
   out.reserve(end / 4 * 3 + 2);
   for (std::size_t at = 0; at < end; at += ChunkChars) {
      const std::size_t n = std::min(ChunkChars, end - at);
      const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromRawData(text.data() + at, static_cast<int>(n)));
      out.insert(out.end(), decoded.begin(), decoded.end());
   }
   return out;
}

} // namespace base64

/*
 * Helpers for changing, comparing, searching and printing strings, and one for copying a file. The
 * std::string functions change only ASCII letters and treat other bytes as opaque, whereas the
 * QString functions work on Unicode letters. Numbers are printed through the functions of
 * Format.h. The functions share no state.
 */
#include "foundation/text/Strings.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace common {

namespace {

// Bytes of multi-byte UTF-8 characters lie outside a to z and pass unchanged, so the encoding
// stays intact.
constexpr char AsciiUpper(char c) noexcept
{
   return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

void CapitalizeFirst(std::string& text) noexcept
{
   if (!text.empty())
      text[0] = AsciiUpper(text[0]);
}

std::string ToUpper(std::string_view text)
{
   std::string s(text);
   for (char& c : s)
      c = AsciiUpper(c);
   return s;
}

// Orders by the first differing byte after folding, then by length: "abc" comes before "ABCD". The
// bytes are compared as unsigned so that those above 0x7F sort after ASCII even where char is
// signed.
int IgnoreCaseCompare(std::string_view a, std::string_view b) noexcept
{
   const std::size_t n = a.size() < b.size() ? a.size() : b.size();
   for (std::size_t i = 0; i < n; ++i) {
      const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
      const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
      if (ca != cb)
         return ca < cb ? -1 : 1;
   }
   if (a.size() == b.size())
      return 0;
   return a.size() < b.size() ? -1 : 1;
}

std::string U64ToString(std::uint64_t value)
{
   std::string digits;
   AppendUnsigned(digits, value);
   std::string s;
   s.reserve(digits.size() + digits.size() / 3);
   const std::size_t n = digits.size();
   for (std::size_t i = 0; i < n; ++i) {
      // n - i digits are still to come; a mark goes in where that is a multiple of three, but not
      // in front. 1234567 becomes 1'234'567.
      if (i != 0 && (n - i) % 3 == 0)
         s.push_back('\'');
      s.push_back(digits[i]);
   }
   return s;
}

std::string FormatBytesSize(std::int64_t bytes)
{
   return FormatDigitalSize(bytes < 0 ? 0u : static_cast<std::uint64_t>(bytes));
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
   // An empty pattern is found at every position, so the loop would not end.
   if (pattern.empty())
      return;
   std::size_t pos = 0;
   while ((pos = text.find(pattern, pos)) != std::string::npos) {
      text.replace(pos, pattern.size(), replacement);
      // Continues behind the inserted text, so a replacement that contains the pattern, such as
      // "a" by "aa", is not replaced again without end.
      pos += replacement.size();
   }
}

std::string TruncateUtf8(std::string_view text, std::size_t maxBytes)
{
   if (text.size() <= maxBytes)
      return std::string(text);
   // The text is longer than maxBytes here, so text[end] exists. It is the first byte left out: if
   // it is a continuation byte, the cut lies inside a character.
   std::size_t end = maxBytes;
   // Back to the lead byte of the character the cut would split.
   while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
      --end;
   return std::string(text.substr(0, end));
}

std::string FormatSequence(const std::vector<int>& values)
{
   std::string s;
   auto it = values.begin();
   while (it != values.end()) {
      if (!s.empty())
         s.push_back(',');
      const int run = GetSequenceCount(it, values.end());
      // Only a run of three or more is written as a range. A shorter one yields its first value
      // alone, and the loop goes on with the next.
      if (run >= 3) {
         s += FormatInt(*it);
         s.push_back('-');
         s += FormatInt(*(it + (run - 1)));
         it += run;
      } else {
         s += FormatInt(*it);
         ++it;
      }
   }
   return s;
}

// Any character that is no letter starts a new word, so "ab-cd EF" becomes "Ab-Cd Ef".
QString Capitalize(const QString& text)
{
   QString s = text;
   bool afterLetter = false;
   for (QChar& c : s) {
      if (c.isLetter()) {
         c = afterLetter ? c.toLower() : c.toUpper();
         afterLetter = true;
      } else {
         afterLetter = false;
      }
   }
   return s;
}

// Replaces each QChar by exactly one other, so the length and all positions stay as in the input;
// DecomposedIndexOf relies on this. The letters in the switch have no canonical decomposition and
// need their own cases, where continue moves on to the next character.
QString Decompose(const QString& text)
{
   QString s = text;
   for (QChar& c : s) {
      switch (c.unicode()) {
      case 0x00C6: c = QChar('A'); continue;
      case 0x00D0:
      case 0x0110: c = QChar('D'); continue;
      case 0x00DF: c = QChar('S'); continue;
      case 0x00E6: c = QChar('a'); continue;
      case 0x0111: c = QChar('d'); continue;
      case 0x0141: c = QChar('L'); continue;
      case 0x0142: c = QChar('l'); continue;
      default: break;
      }
      // Down to the base letter: U+1E09 decomposes to U+00E7, that to "c".
      while (c.decompositionTag() == QChar::Canonical) {
         const QString d = c.decomposition();
         if (d.isEmpty() || d.at(0) == c)
            break;
         c = d.at(0);
      }
   }
   return s;
}

// The index is valid in the original text too. The pattern is compared as given: "Zurich" finds
// "Zürich".
int DecomposedIndexOf(const QString& text, const QString& pattern, int from, Qt::CaseSensitivity cs)
{
   return Decompose(text).indexOf(pattern, from, cs);
}

bool CopyFile(const QString& source, const QString& target)
{
   QString path = target;
   const QFileInfo targetInfo(target);
   if (targetInfo.isDir())
      path = target + "/" + QFileInfo(source).fileName();

   // Copy beside the target first and replace it only when the copy is
   // whole, so a failed copy never loses the old file.
   const QString partial = path + ".part";
   // QFile::copy refuses to overwrite, so a partial file left from an earlier run would make every
   // later copy fail.
   QFile::remove(partial);
   bool ok = QFile::copy(source, partial);
   // On POSIX, rename replaces an existing target in one step; both names are in the same
   // directory. It runs only after a complete copy.
   if (ok && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
      TARVO_DEBUG(foundation, "Failed to remove '{}' in FileCopy.", qUtf8Printable(path));
      ok = false;
   }
   if (!ok)
      QFile::remove(partial);
   TARVO_DEBUG(foundation, "CopyFile to \"{}\" {}", path.toStdString(), (ok ? "success" : "failed."));
   return ok;
}

} // namespace common

#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

// Case handling is ASCII only and independent of the locale: bytes of UTF-8
// sequences pass unchanged.
void CapitalizeFirst(std::string& text) noexcept;
std::string ToUpper(std::string_view text);
// Negative, zero or positive, as the upper-cased texts compare.
int IgnoreCaseCompare(std::string_view a, std::string_view b) noexcept;

// Digits grouped by three with an apostrophe: "1'234'567".
std::string U64ToString(std::uint64_t value);
// FormatDigitalSize of the count; a negative count gives "0 B".
std::string FormatBytesSize(std::int64_t bytes);

// Replaces every occurrence, searching on after each inserted replacement.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

// Length of the run of consecutive ascending values at the start of the range.
template <typename It>
int GetSequenceCount(It begin, It end)
{
   if (begin == end)
      return 0;
   int count = 1;
   auto previous = *begin;
   for (++begin; begin != end && *begin == previous + 1; ++begin, ++count)
      previous = *begin;
   return count;
}

// At most maxBytes bytes of a UTF-8 text, cut before a whole character (a
// limit in bytes never leaves half a character behind).
std::string TruncateUtf8(std::string_view text, std::size_t maxBytes);

// Runs of three or more as "first-last": [1, 2, 3, 5, 6] gives "1-3,5,6".
std::string FormatSequence(const std::vector<int>& values);

// Qt texts.
// Letters after a non-letter upper case, every other letter lower case.
QString Capitalize(const QString& text);
// Each character replaced by its base letter (same length).
QString Decompose(const QString& text);
// Index of the pattern in Decompose(text); -1 when absent.
int DecomposedIndexOf(const QString& text, const QString& pattern, int from, Qt::CaseSensitivity cs);
// Copies a file; a target folder receives the source's file name. The old
// target is replaced only once the copy is complete.
bool CopyFile(const QString& source, const QString& target);

// Sets dirty when the value differs (never clears it), then assigns.
template <typename T>
void SetDirty(T& target, const T& value, bool& dirty)
{
   if (!dirty)
      dirty = !(target == value);
   target = value;
}

namespace container {

// A small map kept as a vector of pairs and searched linearly from the front.
template <typename K, typename V>
class HashLinearSearch
{
public:
   using value_type = std::pair<K, V>;
   using iterator = typename std::vector<value_type>::iterator;
   using const_iterator = typename std::vector<value_type>::const_iterator;

   iterator find(const K& key)
   {
      auto it = m_items.begin();
      while (it != m_items.end() && !(it->first == key))
         ++it;
      return it;
   }
   const_iterator find(const K& key) const
   {
      auto it = m_items.begin();
      while (it != m_items.end() && !(it->first == key))
         ++it;
      return it;
   }

   iterator begin() { return m_items.begin(); }
   iterator end() { return m_items.end(); }
   const_iterator begin() const { return m_items.begin(); }
   const_iterator end() const { return m_items.end(); }
   std::size_t size() const noexcept { return m_items.size(); }
   bool empty() const noexcept { return m_items.empty(); }
   void reserve(std::size_t n) { m_items.reserve(n); }
   void clear() noexcept { m_items.clear(); }
   void push_back(value_type item) { m_items.push_back(std::move(item)); }
   iterator erase(iterator it) { return m_items.erase(it); }

private:
   std::vector<value_type> m_items;
};

} // namespace container

} // namespace common

#pragma once

#include "foundation/file/AbstractFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// The content of vector tiles and airfield drawings: lines and triangulated
// areas grouped by drawing kind, and labels. Read from files made outside
// the system; a loaded object is shared read-only between threads.
//
// Every record starts with version 1; counts are checked against the bytes
// left before anything is allocated, so a damaged count fails the record
// instead of reading past the content.
namespace qvz {

inline constexpr std::uint16_t RecordVersion = 1;

// The key of a drawing kind: subtype + 1000 * type.
constexpr std::int32_t KindKey(std::int16_t type, std::int16_t subtype) noexcept
{
   return std::int32_t{subtype} + 1000 * std::int32_t{type};
}

namespace records {

// Walks unaligned bytes element by element (each copied out): a vector
// assigned from it is filled in one pass, without first being zeroed.
template <typename T>
class UnalignedIterator
{
public:
   using iterator_category = std::forward_iterator_tag;
   using value_type = T;
   using difference_type = std::ptrdiff_t;
   using pointer = const T*;
   using reference = T;

   UnalignedIterator() = default;
   explicit UnalignedIterator(const std::uint8_t* p) : m_p(p) {}
   T operator*() const noexcept
   {
      T v;
      std::memcpy(&v, m_p, sizeof(T));
      return v;
   }
   UnalignedIterator& operator++() noexcept
   {
      m_p += sizeof(T);
      return *this;
   }
   UnalignedIterator operator++(int) noexcept
   {
      UnalignedIterator before = *this;
      m_p += sizeof(T);
      return before;
   }
   friend difference_type operator-(const UnalignedIterator& a, const UnalignedIterator& b) noexcept
   {
      return (a.m_p - b.m_p) / static_cast<difference_type>(sizeof(T));
   }
   friend bool operator==(const UnalignedIterator&, const UnalignedIterator&) = default;

private:
   const std::uint8_t* m_p = nullptr;
};

// The records' parser over the content bytes: little-endian values,
// versions, counts checked against the bytes left, strings and arrays. A
// failure is sticky (the message says which); nothing is read past the end.
class Reader
{
public:
   explicit Reader(std::span<const std::uint8_t> bytes) noexcept : m_bytes(bytes) {}

   template <typename T>
   requires std::is_trivially_copyable_v<T>
   bool Get(T& value) noexcept
   {
      if (m_failed || GetLeft() < sizeof(T)) {
         m_failed = true;
         return false;
      }
      std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
      m_pos += sizeof(T);
      return true;
   }
   // The version word of the record named: 1, else a message and false.
   bool Version(const char* recordName);
   // count records (or elements) of at least minBytes each are there.
   bool Count(std::uint64_t count, std::uint32_t minBytes);
   // A 16-bit length and the bytes.
   bool String(std::string& s);
   // count elements of their own bytes, replacing the vector.
   template <typename T>
   requires std::is_trivially_copyable_v<T>
   bool Array(std::uint32_t count, std::vector<T>& v)
   {
      if (!Count(count, sizeof(T))) {
         v.clear();
         return false;
      }
      const std::uint8_t* start = m_bytes.data() + m_pos;
      const std::size_t bytes = std::size_t{count} * sizeof(T);
      v.assign(UnalignedIterator<T>(start), UnalignedIterator<T>(start + bytes));
      m_pos += bytes;
      return true;
   }

   std::size_t GetConsumed() const noexcept { return m_pos; }
   std::size_t GetLeft() const noexcept { return m_bytes.size() - m_pos; }
   bool HasFailed() const noexcept { return m_failed; }

private:
   std::span<const std::uint8_t> m_bytes;
   std::size_t m_pos = 0;
   bool m_failed = false;
};

// Writes the elements' bytes (without a count).
template <typename T>
requires std::is_trivially_copyable_v<T>
bool WriteArray(file::AbstractFile& f, const std::vector<T>& v)
{
   const auto bytes = static_cast<std::uint32_t>(v.size() * sizeof(T));
   if (bytes != 0 && f.Write(v.data(), bytes) != bytes) {
      f.SetFailed();
      return false;
   }
   return true;
}

// A count the record stores in 16 bits; a larger one fails the write.
bool CheckWriteCount16(file::AbstractFile& f, std::size_t count, const char* recordName);

// Heap bytes of a vector's storage.
template <typename T>
std::size_t HeapBytes(const std::vector<T>& v) noexcept
{
   return v.capacity() * sizeof(T);
}

} // namespace records
} // namespace qvz

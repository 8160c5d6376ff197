#pragma once

#include "foundation/file/AbstractFile.h"

#include <cstdint>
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

// Reads count elements of their own bytes in one piece, after checking
// that the data hold them; the vector is replaced.
template <typename T>
requires std::is_trivially_copyable_v<T>
bool ReadArray(file::AbstractFile& f, std::uint32_t count, std::vector<T>& v)
{
   v.clear();
   if (!file::detail::CheckListCount(f, count, sizeof(T))) {
      return false;
   }
   v.resize(count);
   const auto bytes = static_cast<std::uint32_t>(count * sizeof(T));
   if (bytes != 0 && f.Read(v.data(), bytes) != bytes) {
      v.clear();
      f.SetFailed();
      return false;
   }
   return true;
}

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

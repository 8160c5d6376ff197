#pragma once

// Helpers shared by the fuzz targets: a cursor that takes typed values from
// the front of the input (zero once it runs dry, never reading past it), and
// a file over a copy of bytes.

#include "foundation/file/MemoryFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

class Input
{
public:
   Input(const std::uint8_t* data, std::size_t size) noexcept : m_data(data), m_size(data == nullptr ? 0 : size) {}

   std::size_t Remaining() const noexcept { return m_size - m_pos; }
   bool Empty() const noexcept { return Remaining() == 0; }

   std::uint8_t U8() noexcept { return Empty() ? 0 : m_data[m_pos++]; }
   std::uint16_t U16() noexcept { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
   std::uint32_t U32() noexcept
   {
      const std::uint32_t lo = U16();
      return lo | (static_cast<std::uint32_t>(U16()) << 16);
   }
   bool Bool() noexcept { return (U8() & 1u) != 0; }

   // Up to n bytes (fewer at the end of the input).
   std::span<const std::uint8_t> Bytes(std::size_t n) noexcept
   {
      n = std::min(n, Remaining());
      const std::span<const std::uint8_t> out(m_data + m_pos, n);
      m_pos += n;
      return out;
   }
   std::span<const std::uint8_t> Rest() noexcept { return Bytes(Remaining()); }

   // A chunk whose length is a 16-bit value from the input.
   std::span<const std::uint8_t> Chunk() noexcept { return Bytes(U16()); }
   std::string_view ChunkText() noexcept
   {
      const auto b = Chunk();
      return {reinterpret_cast<const char*>(b.data()), b.size()};
   }
   std::string_view RestText() noexcept
   {
      const auto b = Rest();
      return {reinterpret_cast<const char*>(b.data()), b.size()};
   }

private:
   const std::uint8_t* m_data;
   std::size_t m_size;
   std::size_t m_pos = 0;
};

inline std::vector<std::uint8_t> ToVector(std::span<const std::uint8_t> b)
{
   return {b.begin(), b.end()};
}

// A memory file over its own copy of the bytes (so a reader that writes into
// its buffer never touches the fuzzer's input), whole content open for reading.
class BytesFile
{
public:
   explicit BytesFile(std::span<const std::uint8_t> bytes)
      : m_bytes(bytes.begin(), bytes.end()),
        m_file(m_bytes.empty() ? nullptr : m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()))
   {
   }
   file::MemoryFile& File() noexcept { return m_file; }

private:
   std::vector<std::uint8_t> m_bytes;
   file::MemoryFile m_file;
};

} // namespace fuzz

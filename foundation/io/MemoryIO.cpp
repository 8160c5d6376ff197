/*
 * Moves bytes between callers and a buffer they own, through a cursor that advances only after
 * Fits has accepted the size. Strings are built from two such steps, a length byte and then the
 * text, so a failure in the second does not undo the first.
 */
#include "foundation/io/MemoryIO.h"

#include <algorithm>
#include <cstring>

namespace common::memio {

bool IOWriteOnly::Write(const void* data, unsigned n) noexcept
{
   if (!Fits(n)) {
      return false;
   }
   // An empty source may have a null pointer, which memmove must not get even for zero bytes.
   if (n != 0) {
      std::memmove(m_cursor, data, n);
      m_cursor += n;
   }
   return true;
}

bool IOWriteOnly::WriteByte(std::uint8_t value) noexcept
{
   return Write(&value, 1);
}

// Longer text is cut without an error: 300 characters with a maximum of 40 store 40, with a
// maximum of 1000 they store 255.
bool IOWriteOnly::WriteShortString255(std::string_view text, unsigned maximum) noexcept
{
   // The length must fit its byte whatever the caller passes as maximum.
   const auto length = static_cast<std::uint8_t>(std::min<std::size_t>({text.size(), maximum, 255}));
   if (!WriteByte(length)) {
      return false;
   }
   return Write(text.data(), length);
}

bool IOReadOnly::Read(void* destination, unsigned n) noexcept
{
   if (!Fits(n)) {
      return false;
   }
   if (n != 0) {
      std::memmove(destination, m_cursor, n);
      m_cursor += n;
   }
   return true;
}

bool IOReadOnly::Skip(unsigned n) noexcept
{
   if (!Fits(n)) {
      return false;
   }
   m_cursor += n;
   return true;
}

std::optional<std::uint8_t> IOReadOnly::ReadByte() noexcept
{
   std::uint8_t value = 0;
   if (!Read(&value, 1)) {
      return std::nullopt;
   }
   return value;
}

// A zero length byte gives an empty string, while nullopt means the buffer ended too early.
std::optional<std::string> IOReadOnly::ReadShortString255()
{
   const std::optional<std::uint8_t> length = ReadByte();
   if (!length) {
      return std::nullopt;
   }
   const std::optional<std::span<const std::uint8_t>> bytes = ReadSpan(*length);
   if (!bytes) {
      return std::nullopt;
   }
   return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// The span points into the buffer itself, so it is valid only as long as that memory is.
std::optional<std::span<const std::uint8_t>> IOReadOnly::ReadSpan(unsigned n) noexcept
{
   if (!Fits(n)) {
      return std::nullopt;
   }
   std::span<const std::uint8_t> bytes(m_cursor, n);
   m_cursor += n;
   return bytes;
}

} // namespace common::memio

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace common::memio {

// A bounds-guarded cursor over a byte buffer. Nothing allocates, locks or
// throws; an operation that does not fit fails and moves nothing.
template <class Byte>
class IOBase
{
   static_assert(std::is_same_v<std::remove_const_t<Byte>, std::uint8_t>);

public:
   explicit IOBase(std::span<Byte> buffer) noexcept
      : m_begin(buffer.data()), m_cursor(buffer.data()), m_end(buffer.data() + buffer.size())
   {
   }

   void Set(Byte* begin, Byte* end) noexcept
   {
      m_begin = begin;
      m_cursor = begin;
      m_end = end;
   }

   std::size_t GetUsedSize() const noexcept { return static_cast<std::size_t>(m_cursor - m_begin); }

   // Buffers are meant to be below 32 KiB; a larger rest reads as 32767.
   std::int16_t GetRemainingSize() const noexcept
   {
      const std::size_t rest = Remaining();
      return static_cast<std::int16_t>(rest > 0x7FFF ? 0x7FFF : rest);
   }

protected:
   std::size_t Remaining() const noexcept { return static_cast<std::size_t>(m_end - m_cursor); }
   bool Fits(std::size_t n) const noexcept { return n <= Remaining(); }

   Byte* m_begin;
   Byte* m_cursor;
   Byte* m_end;
};

class IOWriteOnly : public IOBase<std::uint8_t>
{
public:
   explicit IOWriteOnly(std::span<std::uint8_t> buffer) noexcept : IOBase(buffer) {}

   bool Write(const void* data, unsigned n) noexcept;
   bool WriteByte(std::uint8_t value) noexcept;
   // A length byte (at most 255, and at most maximum), then the bytes. When
   // only the text does not fit, the length byte stays written.
   bool WriteShortString255(std::string_view text, unsigned maximum) noexcept;

   template <class T>
   bool WriteValue(const T& value) noexcept
   {
      static_assert(std::is_trivially_copyable_v<T>);
      return Write(&value, sizeof(T));
   }
};

class IOReadOnly : public IOBase<const std::uint8_t>
{
public:
   explicit IOReadOnly(std::span<const std::uint8_t> buffer) noexcept : IOBase(buffer) {}

   bool Read(void* destination, unsigned n) noexcept;
   bool Skip(unsigned n) noexcept;
   std::optional<std::uint8_t> ReadByte() noexcept;
   // A length byte and that many bytes. When the text is cut short the
   // length byte stays consumed.
   std::optional<std::string> ReadShortString255();
   std::optional<std::span<const std::uint8_t>> ReadSpan(unsigned n) noexcept;

   template <class T>
   bool ReadValue(T& value) noexcept
   {
      static_assert(std::is_trivially_copyable_v<T>);
      return Read(&value, sizeof(T));
   }
};

} // namespace common::memio

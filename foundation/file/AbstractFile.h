#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The binary file layer. Every stored format is a sequence of records written
// through AbstractFile:
// - little-endian values, each with its own width, nothing between fields;
// - a record begins with an unsigned 16-bit version (see CheckVersion);
// - a string is a 16-bit length and the bytes (so at most 65,535 bytes);
// - a byte vector is a 32-bit count and the bytes;
// - a list is a 32-bit count and the elements.
namespace file {

static_assert(std::endian::native == std::endian::little,
              "records are stored as the host's bytes, which must be little-endian");

// Longest string a record can hold (16-bit length).
inline constexpr std::size_t MaxStringLength = 0xFFFF;

class AbstractFile
{
public:
   AbstractFile() = default;
   virtual ~AbstractFile() = default;
   AbstractFile(const AbstractFile&) = delete;
   AbstractFile& operator=(const AbstractFile&) = delete;

   virtual bool Close() = 0;
   virtual bool Sync() = 0;
   // Both return the number of bytes transferred; a failure transfers 0.
   virtual std::uint32_t Read(void* dst, std::uint32_t count) = 0;
   virtual std::uint32_t Write(const void* src, std::uint32_t count) = 0;
   virtual bool Seek(std::uint32_t pos) = 0;
   virtual std::uint32_t GetPos() const = 0;
   virtual std::uint32_t GetSize() const = 0;
   virtual bool IsEOF() const;
   // One line into buf (count bytes, at least 1) without the line end, or
   // null at the end of the text. See ReadLineDefault.
   virtual char* ReadLine(char* buf, std::int32_t count);
   // Bytes left between the position and the end; readers check counts and
   // lengths from the data against it before they allocate.
   virtual std::uint32_t GetRemaining() const;

   // Reads the record version; returns it when it is 1..current, else prints
   // "<name>: Invalid version <v> > <current>." and returns 0.
   std::uint16_t CheckVersion(const char* recordName, std::uint16_t current);
   // Reads n bytes (n <= 32) and compares them with the expected magic.
   bool CheckMagic(const char* magic, unsigned n);

   // Sticky failure of the record helpers below: set when a record could not
   // be written or read whole (a refused string, a short write or read, a
   // count beyond the data). Savers of whole files refuse to store a file
   // whose records failed. Cleared by ClearFailed and by reopening the file.
   bool HasFailed() const noexcept { return m_failed; }
   void SetFailed() noexcept { m_failed = true; }
   void ClearFailed() noexcept { m_failed = false; }

private:
   bool m_failed = false;
};

// ---------------------------------------------------------------------------
// Plain values: their own bytes. Each returns true when all bytes moved.

template <typename T>
concept PlainValue = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <PlainValue T>
bool Write(AbstractFile& f, T value)
{
   if (f.Write(&value, sizeof(T)) != sizeof(T)) {
      f.SetFailed();
      return false;
   }
   return true;
}

// A short read leaves the value 0.
template <PlainValue T>
bool Read(AbstractFile& f, T& value)
{
   T v{};
   if (f.Read(&v, sizeof(T)) != sizeof(T)) {
      value = T{};
      f.SetFailed();
      return false;
   }
   value = v;
   return true;
}

// Strings: a 16-bit length and the bytes. A string above MaxStringLength is
// refused with a message: nothing is written and the file is marked failed.
bool Write(AbstractFile& f, std::string_view s);
// A short read leaves the rest of the string zero and returns false.
bool Read(AbstractFile& f, std::string& s);

// Byte vectors: a 32-bit count and the bytes. A count beyond the bytes left
// is refused: the vector stays empty.
bool Write(AbstractFile& f, const std::vector<std::uint8_t>& v);
bool Read(AbstractFile& f, std::vector<std::uint8_t>& v);

template <PlainValue T>
AbstractFile& operator<<(AbstractFile& f, T value)
{
   Write(f, value);
   return f;
}
template <PlainValue T>
AbstractFile& operator>>(AbstractFile& f, T& value)
{
   Read(f, value);
   return f;
}
AbstractFile& operator<<(AbstractFile& f, const std::string& s);
AbstractFile& operator<<(AbstractFile& f, std::string_view s);
AbstractFile& operator<<(AbstractFile& f, const char* s);
AbstractFile& operator>>(AbstractFile& f, std::string& s);
AbstractFile& operator<<(AbstractFile& f, const std::vector<std::uint8_t>& v);
AbstractFile& operator>>(AbstractFile& f, std::vector<std::uint8_t>& v);

// ---------------------------------------------------------------------------
// Lists: a 32-bit count and the elements. Readers append to the vector.

namespace detail {
// Checks a list count read from the data against the bytes left, each
// element taking at least minBytes. Prints and marks the file on failure.
bool CheckListCount(AbstractFile& f, std::uint32_t count, std::uint32_t minBytes);
// The reservation for a list, capped so that a damaged count cannot make
// the vector allocate more than the data could hold.
std::size_t ReserveFor(std::size_t have, std::uint32_t count);
} // namespace detail

// Elements as their bytes.
template <typename T>
requires std::is_trivially_copyable_v<T>
bool ReadOp(AbstractFile& f, std::vector<T>& v)
{
   std::uint32_t count = 0;
   if (!Read(f, count) || !detail::CheckListCount(f, count, sizeof(T))) {
      return false;
   }
   v.reserve(v.size() + count);
   for (std::uint32_t i = 0; i < count; ++i) {
      T e{};
      if (f.Read(&e, sizeof(T)) != sizeof(T)) {
         f.SetFailed();
         return false;
      }
      v.push_back(e);
   }
   return true;
}

template <typename T>
requires std::is_trivially_copyable_v<T>
bool WriteOp(AbstractFile& f, const std::vector<T>& v)
{
   if (!Write(f, static_cast<std::uint32_t>(v.size()))) {
      return false;
   }
   const auto bytes = static_cast<std::uint32_t>(v.size() * sizeof(T));
   if (bytes != 0 && f.Write(v.data(), bytes) != bytes) {
      f.SetFailed();
      return false;
   }
   return true;
}

// Elements through a function reading one element, called as
// readOne(file, element); when it returns bool, false stops the list.
template <typename T, typename Fn>
bool ReadFn(AbstractFile& f, std::vector<T>& v, Fn&& readOne)
{
   std::uint32_t count = 0;
   if (!Read(f, count) || !detail::CheckListCount(f, count, 1)) {
      return false;
   }
   v.reserve(detail::ReserveFor(v.size(), count));
   for (std::uint32_t i = 0; i < count; ++i) {
      T e{};
      if constexpr (std::is_same_v<std::invoke_result_t<Fn&, AbstractFile&, T&>, bool>) {
         if (!readOne(f, e)) {
            f.SetFailed();
            return false;
         }
      } else {
         readOne(f, e);
      }
      v.push_back(std::move(e));
   }
   return true;
}

// Elements through writeOne(file, element); a bool result false marks the
// list failed.
template <typename T, typename Fn>
bool WriteFn(AbstractFile& f, const std::vector<T>& v, Fn&& writeOne)
{
   bool ok = Write(f, static_cast<std::uint32_t>(v.size()));
   for (const T& e : v) {
      if constexpr (std::is_same_v<std::invoke_result_t<Fn&, AbstractFile&, const T&>, bool>) {
         ok = writeOne(f, e) && ok;
      } else {
         writeOne(f, e);
      }
   }
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

// Records with their own `bool Read(AbstractFile&)`. Stops at the first
// record that fails; the ones read before it stay appended.
template <typename T>
bool ReadRd(AbstractFile& f, std::vector<T>& v)
{
   std::uint32_t count = 0;
   if (!Read(f, count) || !detail::CheckListCount(f, count, 1)) {
      return false;
   }
   v.reserve(detail::ReserveFor(v.size(), count));
   for (std::uint32_t i = 0; i < count; ++i) {
      T e{};
      if (!e.Read(f)) {
         f.SetFailed();
         return false;
      }
      v.push_back(std::move(e));
   }
   return true;
}

// Records with their own `bool Write(AbstractFile&) const`.
template <typename T>
bool WriteRd(AbstractFile& f, const std::vector<T>& v)
{
   bool ok = Write(f, static_cast<std::uint32_t>(v.size()));
   for (const T& e : v) {
      ok = e.Write(f) && ok;
   }
   if (!ok) {
      f.SetFailed();
   }
   return ok;
}

// Copies from the source's position to its end in chunks of 1024 bytes, then
// syncs the destination (not when nothing was copied). False when a read
// makes no progress, a write comes out short or the sync fails.
bool Copy(AbstractFile& source, AbstractFile& destination);

} // namespace file

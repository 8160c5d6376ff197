/*
 * Turns strings and byte vectors into length-prefixed records and back, and checks what is read
 * before using it. Calls build on the virtual Read, Write, GetPos and GetSize of the concrete
 * file, so the logic here holds no position of its own. The record helpers report a failure twice:
 * as a false result and through the sticky flag set by SetFailed. The stream operators drop the
 * result, so after a chain of them the flag is what tells whether it worked.
 */
#include "foundation/file/AbstractFile.h"

#include "foundation/file/LineReader.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace file {

bool AbstractFile::IsEOF() const
{
   // A position beyond the end counts as the end too, hence >= and not ==.
   return GetPos() >= GetSize();
}

char* AbstractFile::ReadLine(char* buf, std::int32_t count)
{
   return ReadLineDefault(*this, buf, count);
}

std::uint32_t AbstractFile::GetRemaining() const
{
   const std::uint32_t size = GetSize();
   const std::uint32_t pos = GetPos();
   // The comparison keeps the unsigned subtraction from wrapping: size 10 and position 12 give 0,
   // not 4294967294.
   return size > pos ? size - pos : 0;
}

std::uint16_t AbstractFile::CheckVersion(const char* recordName, std::uint16_t current)
{
   std::uint16_t version = 0;
   // Qualified because the member Read hides the free template. A short read leaves 0, which the
   // next test rejects like a bad version; with current 3, stored 1 to 3 pass and 4 gives 0.
   file::Read(*this, version);
   if (version == 0 || version > current) {
      TARVO_WARN(foundation, "{}: Invalid version {} > {}.", recordName, unsigned{version}, unsigned{current});
      return 0;
   }
   return version;
}

bool AbstractFile::CheckMagic(const char* magic, unsigned n)
{
   constexpr unsigned MaxMagic = 32;
   if (n > MaxMagic) {
      TARVO_WARN(foundation, "Magic size is too long.");
      return false;
   }
   char got[MaxMagic + 1] = {};
   // The bytes are consumed even when they do not match, so a caller wanting to try another format
   // has to seek back.
   const std::uint32_t read = Read(got, n);
   got[std::min<std::uint32_t>(read, n)] = '\0';
   if (read != n || std::strncmp(magic, got, n) != 0) {
      TARVO_WARN(foundation, "Invalid magic: expected '{}', got '{}'.", magic, got);
      return false;
   }
   return true;
}

bool Write(AbstractFile& f, std::string_view s)
{
   if (s.size() > MaxStringLength) {
      // A 16-bit length cannot hold it; writing the low bits would store a
      // cut string and break every record behind it.
      TARVO_WARN(foundation, "String of {} bytes is too long to store (at most {}).", s.size(), MaxStringLength);
      f.SetFailed();
      return false;
   }
   const auto len = static_cast<std::uint16_t>(s.size());
   // The value overload has already marked the file on failure, so a plain return is enough. "abc"
   // is stored as 03 00 61 62 63, an empty string as the two length bytes alone.
   if (!Write(f, len)) {
      return false;
   }
   if (len != 0 && f.Write(s.data(), len) != len) {
      f.SetFailed();
      return false;
   }
   return true;
}

bool Read(AbstractFile& f, std::string& s)
{
   s.clear();
   std::uint16_t len = 0;
   if (!Read(f, len)) {
      return false;
   }
   if (len == 0) {
      return true;
   }
   s.assign(len, '\0');
   if (f.Read(s.data(), len) != len) {
      f.SetFailed();
      return false;
   }
   return true;
}

bool Write(AbstractFile& f, const std::vector<std::uint8_t>& v)
{
   if (static_cast<std::uint64_t>(v.size()) > UINT32_MAX) {
      TARVO_WARN(foundation, "Byte vector of {} bytes is too long to store.", v.size());
      f.SetFailed();
      return false;
   }
   const auto count = static_cast<std::uint32_t>(v.size());
   if (!Write(f, count)) {
      return false;
   }
   if (count != 0 && f.Write(v.data(), count) != count) {
      f.SetFailed();
      return false;
   }
   return true;
}

bool Read(AbstractFile& f, std::vector<std::uint8_t>& v)
{
   v.clear();
   std::uint32_t count = 0;
   // The count is tested against the remaining bytes before the resize, so a damaged count cannot
   // trigger a huge allocation.
   if (!Read(f, count) || !detail::CheckListCount(f, count, 1)) {
      return false;
   }
   if (count == 0) {
      return true;
   }
   v.resize(count);
   if (f.Read(v.data(), count) != count) {
      f.SetFailed();
      return false;
   }
   return true;
}

AbstractFile& operator<<(AbstractFile& f, const std::string& s)
{
   Write(f, std::string_view(s));
   return f;
}

AbstractFile& operator<<(AbstractFile& f, std::string_view s)
{
   Write(f, s);
   return f;
}

AbstractFile& operator<<(AbstractFile& f, const char* s)
{
   // A string_view must not be built from null, so a null pointer is stored as an empty string.
   Write(f, std::string_view(s != nullptr ? s : ""));
   return f;
}

AbstractFile& operator>>(AbstractFile& f, std::string& s)
{
   Read(f, s);
   return f;
}

AbstractFile& operator<<(AbstractFile& f, const std::vector<std::uint8_t>& v)
{
   Write(f, v);
   return f;
}

AbstractFile& operator>>(AbstractFile& f, std::vector<std::uint8_t>& v)
{
   Read(f, v);
   return f;
}

namespace detail {

bool CheckListCount(AbstractFile& f, std::uint32_t count, std::uint32_t minBytes)
{
   // Multiplied in 64 bits: a count of 0x40000001 with 4-byte elements needs 0x100000004 bytes,
   // which 32 bits would cut to 4 and let through.
   const std::uint64_t need = std::uint64_t{count} * minBytes;
   const std::uint32_t left = f.GetRemaining();
   if (need > left) {
      TARVO_WARN(foundation, "Invalid count {}: the data hold {} more bytes.", count, left);
      f.SetFailed();
      return false;
   }
   return true;
}

std::size_t ReserveFor(std::size_t have, std::uint32_t count)
{
   // Elements of unknown size: reserve no more than 4096 ahead, the vector
   // grows on its own beyond that.
   return have + std::min<std::uint32_t>(count, 4096);
}

} // namespace detail

bool Copy(AbstractFile& source, AbstractFile& destination)
{
   constexpr std::uint32_t Chunk = 1024;
   char buf[Chunk];
   bool copied = false;
   while (source.GetPos() < source.GetSize()) {
      const std::uint32_t want = std::min(source.GetSize() - source.GetPos(), Chunk);
      const std::uint32_t got = source.Read(buf, want);
      // A read without progress must end the loop, since the position would never reach the size.
      // Short reads are fine: the next round asks for what is left.
      if (got == 0) {
         TARVO_WARN(foundation, "Copy: read failed at {} of {} bytes.", source.GetPos(), source.GetSize());
         return false;
      }
      if (destination.Write(buf, got) != got) {
         TARVO_WARN(foundation, "Copy: write failed.");
         destination.SetFailed();
         return false;
      }
      copied = true;
   }
   return !copied || destination.Sync();
}

} // namespace file

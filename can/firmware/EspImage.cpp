/*
 * Checks an image against the digest at its end and reads its versions from a short text near its
 * start. CheckHash and ReadInfo each seek to their own position, so they can be called in either
 * order. Bad content and failed reads both come back as false.
 */
#include "can/firmware/EspImage.h"

#include "foundation/file/AbstractFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace firmware::esp {

namespace {

constexpr std::uint32_t ChunkSize = 512;

// Unsigned decimal; text that is not a number reads as 0.
std::uint32_t ToNumber(const QByteArray& text)
{
   bool ok = false;
   const uint v = text.toUInt(&ok, 10);
   return ok ? v : 0u;
}

// Each number keeps its low four bits: "3.7" packs to 0x37. Anything but exactly two parts is
// refused, while a part that is no number counts as 0.
bool ParseVersion(const QByteArray& part, std::uint32_t& packed)
{
   const QList<QByteArray> numbers = part.split('.');
   if (numbers.size() != 2) {
      return false;
   }
   packed = ((ToNumber(numbers[0]) << 4) & 0xF0u) | (ToNumber(numbers[1]) & 0x0Fu);
   return true;
}

} // namespace

bool ParseVersionText(std::string_view text, BinInfo* info)
{
   const QByteArray bytes(text.data(), static_cast<int>(text.size()));
   const QList<QByteArray> parts = bytes.split(',');
   if (parts.size() != 3) {
      return false;
   }
   BinInfo parsed;
   // The caller's info is written after all parts have parsed, so a failure leaves it untouched;
   // with null just the form is checked. "3.7,100,2.1" gives 0x37, build 100 and hardware 0x21.
   if (!ParseVersion(parts[0], parsed.softwareVersion) || !ParseVersion(parts[2], parsed.requiredHardwareVersion)) {
      return false;
   }
   parsed.build = ToNumber(parts[1]);
   parsed.imageOffset = 0;
   if (info != nullptr) {
      *info = parsed;
   }
   return true;
}

bool CheckHash(file::AbstractFile& file)
{
   const std::uint32_t size = file.GetSize();
   if (size <= DigestSize || !file.Seek(0)) {
      return false;
   }
   const std::uint32_t end = size - DigestSize;
   QCryptographicHash sha(QCryptographicHash::Sha256);
   std::array<char, ChunkSize> chunk{};
   for (std::uint32_t pos = 0; pos < end;) {
      const std::uint32_t got = file.Read(chunk.data(), std::min<std::uint32_t>(ChunkSize, end - pos));
      if (got == 0) {
         return false;
      }
      sha.addData(chunk.data(), static_cast<int>(got));
      pos += got;
   }
   std::array<char, DigestSize> stored{};
   // No seek is needed: the loop has stopped exactly at end, where the digest begins.
   if (file.Read(stored.data(), DigestSize) != DigestSize) {
      return false;
   }
   const QByteArray digest = sha.result();
   return digest.size() == static_cast<int>(DigestSize)
       && std::memcmp(digest.constData(), stored.data(), DigestSize) == 0;
}

bool ReadInfo(file::AbstractFile& file, BinInfo* info)
{
   std::array<char, VersionBytes> text{};
   if (!file.Seek(VersionOffset) || file.Read(text.data(), VersionBytes) != VersionBytes) {
      return false;
   }
   // The terminator bounds the strlen below, even when the file holds 16 characters without a
   // zero.
   text[VersionBytes - 1] = '\0';
   return ParseVersionText(std::string_view(text.data(), std::strlen(text.data())), info);
}

} // namespace firmware::esp

// Firmware image files (from a USB stick or a download) before they are sent
// to a unit: the hash-checked image's check words, hash and identity, and the
// ESP32 image's digest and version text.
//
// Input: one mode byte, then the file. Mode bit 0 chooses the ESP32 image;
// bit 1 writes a matching hash or digest (and for the hash-checked image the
// range words) into the file first, so the identity readers are reached.

#include "fuzz/support/Check.h"
#include "can/firmware/BinInfo.h"
#include "can/firmware/EspImage.h"
#include "can/firmware/SuperFastHash.h"
#include "can/firmware/UnitProgrammer.h"
#include "fuzz/support/Fixup.h"
#include "fuzz/support/FuzzInput.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

void FixHashImage(std::vector<std::uint8_t>& b)
{
   const auto size = static_cast<std::uint32_t>(b.size());
   if (size < firmware::sfh::MinimumFileSize) {
      return;
   }
   fuzz::Put32(b, firmware::sfh::HashOffset + 4, firmware::sfh::CheckWordsEnd);
   fuzz::Put32(b, firmware::sfh::HashOffset + 8, size);
   const std::span<const std::uint8_t> checked(b.data() + firmware::sfh::CheckWordsEnd,
                                               size - firmware::sfh::CheckWordsEnd);
   fuzz::Put32(b, firmware::sfh::HashOffset, firmware::sfh::Hash(checked));
}

void FixEspImage(std::vector<std::uint8_t>& b)
{
   if (b.size() <= firmware::esp::DigestSize) {
      return;
   }
   const std::size_t end = b.size() - firmware::esp::DigestSize;
   const QByteArray digest = QCryptographicHash::hash(
      QByteArray::fromRawData(reinterpret_cast<const char*>(b.data()), static_cast<int>(end)),
      QCryptographicHash::Sha256);
   std::memcpy(b.data() + end, digest.constData(), firmware::esp::DigestSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Rest());
   const bool esp = (mode & 1u) != 0;
   if ((mode & 2u) != 0) {
      esp ? FixEspImage(bytes) : FixHashImage(bytes);
   }
   const auto type = esp ? can::UnitProgrammer::BinType::Esp : can::UnitProgrammer::BinType::Hash;

   {
      fuzz::BytesFile f(bytes);
      firmware::BinInfo info;
      const bool ok = can::UnitProgrammer::ReadBin(f.File(), type, &info);
      if (ok && !esp) {
         FUZZ_CHECK(info.imageOffset == firmware::sfh::ImageOffset);
      }
   }
   {
      // The readers on their own, in either order.
      fuzz::BytesFile f(bytes);
      firmware::BinInfo info;
      (void)firmware::sfh::ReadInfo(f.File(), &info);
      (void)firmware::sfh::CheckHash(f.File());
      (void)firmware::esp::ReadInfo(f.File(), &info);
      (void)firmware::esp::CheckHash(f.File());
      (void)firmware::sfh::ReadInfo(f.File(), nullptr);
   }
   const std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64));
   firmware::BinInfo parsed;
   (void)firmware::esp::ParseVersionText(text, &parsed);
   return 0;
}

// Text from outside (files, serial lines, downloads): UTF-8 decoding and
// walking, field splitting, numbers, hexadecimal, dates, country codes and
// Base64.
//
// Input: one byte (separator and date order), then the text.

#include "fuzz/support/Check.h"
#include "foundation/checksum/Base64.h"
#include "foundation/country/Country.h"
#include "foundation/text/Parse.h"
#include "foundation/text/Utf8.h"
#include "fuzz/support/FuzzInput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Decoding starts at each of the first 4096 offsets, so it also begins in the middle of a
// sequence; a length of 0 skips the value checks.
void Utf8(std::string_view text)
{
   // Decoding at every offset stays inside the text and round-trips.
   for (std::size_t i = 0; i < text.size() && i < 4096; ++i) {
      const auto [cp, length] = utf8::ToCodePoint(text.substr(i));
      FUZZ_CHECK(length <= 4 && length <= text.size() - i);
      if (length != 0) {
         FUZZ_CHECK(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
         // Encoding again must give the very bytes read, so an overlong form fails here: C0 80
         // taken as code point 0 would come back as the single byte 00.
         FUZZ_CHECK(utf8::ToString(cp) == text.substr(i, length));
      }
   }
   std::size_t count = 0;
   for (char32_t c : utf8::CodePoints(text)) {
      (void)c;
      // A code point takes at least one byte; the bound also stops a walk that no longer advances.
      FUZZ_CHECK(++count <= text.size());
   }
   utf8::CodePointIterator it(text);
   while (!it.AtEnd()) {
      const std::uint32_t before = it.Remaining();
      ++it;
      FUZZ_CHECK(it.Remaining() < before);
   }
}

// The results are dropped: these calls only have to return for whatever text they get. Parsers
// taking a char pointer get the terminated copy, since the view has no terminator of its own.
void Numbers(std::string_view text, const std::string& zeroTerminated, std::uint8_t mode)
{
   int sign = 0;
   int integer = 0;
   unsigned fraction = 0;
   unsigned divisor = 0;
   int exponent = 0;
   (void)common::BreakDecimalNumber(text, sign, integer, fraction, divisor, exponent);
   (void)common::StrToFloat(text);
   (void)common::StrToDouble(text);
   (void)common::StrToInt(text, -1);
   (void)common::HexToUInt32(text, (mode & 1u) != 0);
   (void)common::HexToUInt64(text, (mode & 2u) != 0);
   (void)common::HexToByte(zeroTerminated.c_str());
   const auto order = static_cast<common::DateParseFormat>(mode % 3);
   // The fourth separator is the mode byte itself, so it can be a digit or zero: mode 0x30 splits
   // dates at '0'.
   for (char separator : {'.', '-', '/', static_cast<char>(mode)}) {
      (void)common::StrToDate(zeroTerminated.c_str(), separator, order);
   }
   (void)common::ParseCountry(zeroTerminated.c_str());
}

// The mode bits are shared between the steps: 0x85 gives ';', sets the flag of bit 2, and makes
// count 7 and size 6.
void Fields(std::string_view text, const std::string& zeroTerminated, std::uint8_t mode)
{
   const char separator = (mode & 0x80u) != 0 ? ';' : ',';
   const auto views = common::Split(text, separator, (mode & 4u) != 0, '"', (mode & 8u) != 0);
   for (std::string_view v : views) {
      // Fields are views into the text, not copies, so their pointers can be compared with its
      // bounds.
      FUZZ_CHECK(v.data() >= text.data() && v.data() + v.size() <= text.data() + text.size());
   }
   std::array<std::string_view, 6> entries;
   const auto some = common::Split(text, entries, separator,
                                   (mode & 4u) != 0 ? common::KeepEmpty::Yes : common::KeepEmpty::No, '"',
                                   (mode & 8u) != 0 ? common::KeepQuotes::Yes : common::KeepQuotes::No);
   FUZZ_CHECK(some.size() <= entries.size());

   // In place, into a buffer of exactly the text and its terminator.
   const std::size_t n = std::strlen(zeroTerminated.c_str());
   auto buffer = std::make_unique<char[]>(n + 1);
   std::memcpy(buffer.get(), zeroTerminated.c_str(), n + 1);
   const int count = 2 + (mode & 7);
   std::vector<char*> fields(static_cast<std::size_t>(count));
   const int found = common::SplitString(buffer.get(), separator, fields.data(), count);
   FUZZ_CHECK(found >= 0 && found <= count);
   for (int i = 0; i < found; ++i) {
      const char* f = fields[static_cast<std::size_t>(i)];
      // Equality with the end is allowed: an empty last field points at the terminator.
      FUZZ_CHECK(f >= buffer.get() && f <= buffer.get() + n);
      FUZZ_CHECK(std::strlen(f) <= n);
   }

   // From 1 to 16; with 1 there is room for the terminator alone, so the copy must be empty.
   const int size = 1 + (mode & 15);
   auto copy = std::make_unique<char[]>(static_cast<std::size_t>(size));
   common::CopyString(copy.get(), zeroTerminated.c_str(), size);
   FUZZ_CHECK(std::strlen(copy.get()) < static_cast<std::size_t>(size));
}

void Base64(std::string_view text)
{
   const std::vector<std::uint8_t> bytes = base64::decode(text);
   FUZZ_CHECK(bytes.size() <= text.size());
   if (!bytes.empty()) {
      // Compares bytes, not text, so the input need not be spelled as the encoder would write it.
      FUZZ_CHECK(base64::decode(base64::encode(bytes)) == bytes);
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   const std::string_view text = in.RestText();
   const std::string zeroTerminated(text); // may hold zero bytes: the C forms stop at the first

   Utf8(text);
   Numbers(text, zeroTerminated, mode);
   Fields(text, zeroTerminated, mode);
   Base64(text);
   return 0;
}

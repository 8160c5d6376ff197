/*
 * Codes mostly zero data as a 16-bit length, a bitmap with one bit per input byte, and the
 * non-zero bytes alone. Compress sizes the output exactly with CodedSize before Code fills it.
 * Both decompression paths call Complete before Decode, because Decode does no bounds checks of
 * its own.
 */
#include "foundation/compress/Zeros.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace compress::zeros {

namespace {

constexpr std::size_t HeaderBytes = 2;

constexpr std::size_t BitmapBytes(std::size_t n) noexcept
{
   // Rounds up to whole bytes: 8 bits need 1 byte, 9 need 2.
   return (n + 7) / 8;
}

std::size_t CodedSize(std::span<const std::uint8_t> input)
{
   // A larger count would not fit the 16-bit length field.
   if (input.size() > MaxInputSize)
      throw std::runtime_error("zeros::Compress size limit exceeded.");
   const auto nonZero = static_cast<std::size_t>(
      std::count_if(input.begin(), input.end(), [](std::uint8_t b) { return b != 0; }));
   // For 20 input bytes, 5 of them non-zero: 2 + 3 + 5 = 10.
   return HeaderBytes + BitmapBytes(input.size()) + nonZero;
}

// Writes the coded form to out, which holds exactly CodedSize(input) bytes.
void Code(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) noexcept
{
   const std::size_t n = input.size();
   // High byte first: 300 is stored as 01 2C.
   out[0] = static_cast<std::uint8_t>(n >> 8);
   out[1] = static_cast<std::uint8_t>(n);
   std::uint8_t* bitmap = out.data() + HeaderBytes;
   // The bits are OR-ed in below, and a caller's work buffer may hold old contents.
   std::fill_n(bitmap, BitmapBytes(n), std::uint8_t{0});
   std::uint8_t* data = bitmap + BitmapBytes(n);
   for (std::size_t i = 0; i < n; ++i) {
      if (input[i] == 0)
         continue;
      // Input byte 10 sets bit 2 of bitmap byte 1.
      bitmap[i / 8] = static_cast<std::uint8_t>(bitmap[i / 8] | 1u << (i % 8));
      *data++ = input[i];
   }
}

// True when the coded bytes hold the header, the bitmap of n bits and one data
// byte per set bit; a header is never trusted beyond the bytes present.
bool Complete(std::span<const std::uint8_t> coded, std::size_t n) noexcept
{
   const std::size_t bitmapBytes = BitmapBytes(n);
   if (coded.size() < HeaderBytes + bitmapBytes)
      return false;
   const std::uint8_t* bitmap = coded.data() + HeaderBytes;
   std::size_t set = 0;
   for (std::size_t i = 0; i < n / 8; ++i)
      set += static_cast<std::size_t>(std::popcount(bitmap[i]));
   // Counts only the bits in use in the last bitmap byte, so stray padding bits demand no data: n
   // = 10 gives mask 0x03.
   if (n % 8 != 0)
      set += static_cast<std::size_t>(std::popcount(static_cast<std::uint8_t>(bitmap[n / 8] & ((1u << (n % 8)) - 1))));
   // Surplus bytes after the data are accepted. The earlier size check keeps this subtraction from
   // underflowing.
   return coded.size() - HeaderBytes - bitmapBytes >= set;
}

// Requires that Complete has accepted coded for n, and that out has room for n bytes.
void Decode(std::span<const std::uint8_t> coded, std::size_t n, std::uint8_t* out) noexcept
{
   const std::uint8_t* bitmap = coded.data() + HeaderBytes;
   const std::uint8_t* data = bitmap + BitmapBytes(n);
   for (std::size_t i = 0; i < n; ++i)
      out[i] = (bitmap[i / 8] >> (i % 8)) & 1u ? *data++ : std::uint8_t{0};
}

} // namespace

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input)
{
   std::vector<std::uint8_t> out(CodedSize(input));
   Code(input, out);
   return out;
}

std::span<std::uint8_t> Compress(std::span<const std::uint8_t> input, std::span<std::uint8_t> work)
{
   const std::size_t size = CodedSize(input);
   // Checked before anything is written, so work is untouched when this throws.
   if (size > work.size())
      throw std::runtime_error("zeros::Compress work buffer overflow.");
   Code(input, work.first(size));
   return work.first(size);
}

std::size_t DecompressedSize(std::span<const std::uint8_t> coded) noexcept
{
   if (coded.size() < HeaderBytes)
      return 0;
   return std::size_t{coded[0]} << 8 | coded[1];
}

std::span<std::uint8_t> Decompress(std::span<const std::uint8_t> coded, std::span<std::uint8_t> destination) noexcept
{
   const std::size_t n = DecompressedSize(coded);
   // The header test is separate because DecompressedSize returns 0 both for a missing header and
   // for a genuine coding of no bytes.
   if (coded.size() < HeaderBytes || destination.size() < n || !Complete(coded, n))
      return {};
   Decode(coded, n, destination.data());
   return destination.first(n);
}

std::optional<std::vector<std::uint8_t>> TryDecompress(std::span<const std::uint8_t> coded)
{
   const std::size_t n = DecompressedSize(coded);
   if (coded.size() < HeaderBytes || !Complete(coded, n))
      return std::nullopt;
   std::vector<std::uint8_t> out(n);
   Decode(coded, n, out.data());
   return out;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> coded)
{
   return TryDecompress(coded).value_or(std::vector<std::uint8_t>());
}

} // namespace compress::zeros

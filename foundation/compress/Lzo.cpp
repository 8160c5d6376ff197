/*
 * Wraps the LZO1X library in a block format with a 12-byte header, and also offers the bare
 * compressed stream. Compress writes the data behind space left for the header, then fills in the
 * CRC and both sizes. The decompressing functions check the length first, then the CRC, and only
 * then run the bounded decompressor. The raw variants at the end skip the header, so the caller
 * has to keep sizes and checksums.
 */
#include "foundation/compress/Lzo.h"

#include "foundation/checksum/Crc.h"
#include "foundation/log/Log.h"

#include <lzo/lzo1x.h>

#include <limits>
#include <memory>

namespace compress::lzo {

namespace {

bool LibraryReady() noexcept
{
   // The static local runs lzo_init once, on first use, and remembers its outcome for later calls.
   static const bool ready = ::lzo_init() == LZO_E_OK;
   return ready;
}

void Put32(std::uint8_t* p, std::uint32_t v) noexcept
{
   p[0] = static_cast<std::uint8_t>(v);
   p[1] = static_cast<std::uint8_t>(v >> 8);
   p[2] = static_cast<std::uint8_t>(v >> 16);
   p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t Get32(const std::uint8_t* p) noexcept
{
   return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// LZO1X never turns one compressed byte into more than 255 output bytes, so a
// recorded size beyond this cannot be genuine. Checked before allocating, so
// a crafted header cannot make us reserve gigabytes.
bool PlausibleSize(const Header& header) noexcept
{
   // Ten compressed bytes allow at most 2,816 output bytes. Widening to 64 bits first keeps the
   // product from wrapping.
   return std::uint64_t{header.uncompressedSize} <= 256 * std::uint64_t{header.compressedSize} + 256;
}

// Length and CRC checks of a whole block; prints the failing check.
std::optional<Header> CheckBlock(const std::uint8_t* block, std::size_t length) noexcept
{
   const auto header = block ? ReadHeader(std::span(block, length)) : std::nullopt;
   // ReadHeader succeeds only for at least HeaderSize bytes, so the subtraction cannot underflow.
   // Trailing bytes are rejected as well as missing ones.
   if (!header || length - HeaderSize != header->compressedSize) {
      TARVO_WARN(foundation, "LZO Compressed size mismatch!");
      return std::nullopt;
   }
   return header;
}

bool CheckCrc(const std::uint8_t* block, const Header& header) noexcept
{
   // The CRC covers the compressed bytes but not the header, so the recorded sizes need their own
   // checks.
   if (common::CRC32::Calc(std::span(block + HeaderSize, header.compressedSize)) != header.crc) {
      TARVO_WARN(foundation, "LZO CRC mismatch!");
      return false;
   }
   return true;
}

// The bounded decompressor: a crafted block that passes the CRC still cannot
// write past the destination or read past the block.
bool Inflate(const std::uint8_t* block, const Header& header, void* destination) noexcept
{
   if (!LibraryReady()) {
      TARVO_WARN(foundation, "LZO decompression failed.");
      return false;
   }
   // In and out parameter: the destination's capacity on entry, the number of bytes written on
   // return.
   lzo_uint produced = header.uncompressedSize;
   const int rc = ::lzo1x_decompress_safe(block + HeaderSize, header.compressedSize,
                                          static_cast<unsigned char*>(destination), &produced, nullptr);
   if (rc != LZO_E_OK) {
      TARVO_WARN(foundation, "LZO decompression failed.");
      return false;
   }
   // A valid stream may still yield fewer bytes than recorded, which would leave the end of the
   // destination unfilled.
   if (produced != header.uncompressedSize) {
      TARVO_WARN(foundation, "Invalid decompressed size.");
      return false;
   }
   return true;
}

} // namespace

std::optional<Header> ReadHeader(std::span<const std::uint8_t> block) noexcept
{
   if (block.size() < HeaderSize)
      return std::nullopt;
   return Header{Get32(block.data()), Get32(block.data() + 4), Get32(block.data() + 8)};
}

std::vector<std::uint8_t> Compress(const void* data, std::size_t length)
{
   if (!LibraryReady() || length > std::numeric_limits<std::uint32_t>::max() - length / 16 - 83
       || (data == nullptr && length != 0)) {
      TARVO_WARN(foundation, "LZO compression failed. LZO Error {}.", LZO_E_ERROR);
      return {};
   }
   // Gives the library a non-null pointer for empty input; with length 0 the byte is not read.
   static const unsigned char nothing = 0;
   if (data == nullptr)
      data = &nothing;
   // Incompressible input can grow by about a sixteenth plus a constant, and the header needs 12
   // bytes more: 1,600 input bytes get a buffer of 1,783.
   std::vector<std::uint8_t> out(length + length / 16 + 83);
   const auto work = std::make_unique_for_overwrite<unsigned char[]>(LZO1X_1_MEM_COMPRESS);
   lzo_uint compressed = out.size() - HeaderSize;
   const int rc = ::lzo1x_1_compress(static_cast<const unsigned char*>(data), length, out.data() + HeaderSize,
                                     &compressed, work.get());
   if (rc != LZO_E_OK) {
      TARVO_WARN(foundation, "LZO compression failed. LZO Error {}.", rc);
      return {};
   }
   // The header goes in last because the CRC and the compressed size are known only now. The field
   // order must match ReadHeader.
   Put32(out.data(), common::CRC32::Calc(std::span(out.data() + HeaderSize, compressed)));
   Put32(out.data() + 4, static_cast<std::uint32_t>(length));
   Put32(out.data() + 8, static_cast<std::uint32_t>(compressed));
   out.resize(HeaderSize + compressed);
   return out;
}

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data)
{
   return Compress(data.data(), data.size());
}

bool Decompress(const void* block, std::size_t blockLength, void* destination, std::size_t destinationSize)
{
   const auto* bytes = static_cast<const std::uint8_t*>(block);
   const auto header = CheckBlock(bytes, blockLength);
   if (!header)
      return false;
   // The caller's buffer already fixes the output size, so this path needs no plausibility check.
   if (destinationSize != header->uncompressedSize || (destination == nullptr && destinationSize != 0)) {
      TARVO_WARN(foundation, "LZO Decompressed size mismatch!");
      return false;
   }
   return CheckCrc(bytes, *header) && Inflate(bytes, *header, destination);
}

std::optional<std::vector<std::uint8_t>> TryDecompress(std::span<const std::uint8_t> block)
{
   const auto header = CheckBlock(block.data(), block.size());
   if (!header)
      return std::nullopt;
   if (!PlausibleSize(*header)) {
      TARVO_WARN(foundation, "LZO Decompressed size mismatch!");
      return std::nullopt;
   }
   if (!CheckCrc(block.data(), *header))
      return std::nullopt;
   // Allocated only after the length, plausibility and CRC checks have passed.
   std::vector<std::uint8_t> out(header->uncompressedSize);
   if (!Inflate(block.data(), *header, out.data()))
      return std::nullopt;
   return out;
}

std::vector<std::uint8_t> Decompress(const void* block, std::size_t blockLength)
{
   // A null block is treated as empty whatever its length says, and then fails the header check.
   if (block == nullptr)
      return Decompress(std::span<const std::uint8_t>());
   return Decompress(std::span(static_cast<const std::uint8_t*>(block), blockLength));
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> block)
{
   return TryDecompress(block).value_or(std::vector<std::uint8_t>());
}

} // namespace compress::lzo

namespace compress::lzo {

std::vector<std::uint8_t> CompressRaw(std::span<const std::uint8_t> data)
{
   std::vector<std::uint8_t> block = Compress(data);
   // A successful block holds at least its header, even for empty input, so a shorter one means
   // that Compress failed.
   if (block.size() < HeaderSize)
      return {};
   block.erase(block.begin(), block.begin() + HeaderSize);
   return block;
}

std::optional<std::size_t> DecompressRaw(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination)
{
   if (!LibraryReady())
      return std::nullopt;
   static const unsigned char nothing = 0;
   // Unlike Inflate, this accepts output shorter than the destination and reports the actual
   // count.
   lzo_uint produced = destination.size();
   const int rc = ::lzo1x_decompress_safe(source.empty() ? &nothing : source.data(), source.size(),
                                          destination.empty() ? nullptr : destination.data(), &produced, nullptr);
   if (rc != LZO_E_OK)
      return std::nullopt;
   return static_cast<std::size_t>(produced);
}

} // namespace compress::lzo

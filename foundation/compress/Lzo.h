#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The LZO block: LZO1X-1 data behind a 12-byte little-endian header
//   CRC32 of the compressed data | uncompressed size | compressed size c
// followed by the c compressed bytes. Blocks may come from another node or a
// damaged file, so decompression is always bounded by the recorded size.
// zlib.h declares a global function compress(), which clashes with this
// namespace: a file that needs both defines Z_SOLO before including <zlib.h>
// (that leaves out zlib's one-call helpers, crc32 and inflate stay).
namespace compress::lzo {

constexpr std::size_t HeaderSize = 12;

// An LZO block of the data; empty on failure (logged).
std::vector<std::uint8_t> Compress(const void* data, std::size_t length);
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);
inline std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& data)
{
   return Compress(std::span<const std::uint8_t>(data));
}

// Decompresses a whole block into destination, whose size must be the
// recorded uncompressed size. False (and a line on stderr) on any mismatch.
bool Decompress(const void* block, std::size_t blockLength, void* destination, std::size_t destinationSize);

// The uncompressed data of a whole block; empty on failure (logged).
std::vector<std::uint8_t> Decompress(const void* block, std::size_t blockLength);
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> block);
inline std::vector<std::uint8_t> Decompress(const std::vector<std::uint8_t>& block)
{
   return Decompress(std::span<const std::uint8_t>(block));
}

// The same, telling a failure (nullopt) from a block of zero bytes.
std::optional<std::vector<std::uint8_t>> TryDecompress(std::span<const std::uint8_t> block);

// The header fields of a block, for readers that take the header first; no
// check beyond the length of the header.
struct Header
{
   std::uint32_t crc = 0;
   std::uint32_t uncompressedSize = 0;
   std::uint32_t compressedSize = 0;
};
std::optional<Header> ReadHeader(std::span<const std::uint8_t> block) noexcept;

} // namespace compress::lzo

namespace compress::lzo {

// Raw LZO1X-1 data without the block header, for formats that keep sizes
// and checksums in their own records (raster chart tiles).
// The compressed bytes of the data; empty on failure (logged).
std::vector<std::uint8_t> CompressRaw(std::span<const std::uint8_t> data);
// Decompresses into destination, never writing past its end nor reading past
// the source; the number of bytes produced, or nullopt when the data are
// broken or do not fit.
std::optional<std::size_t> DecompressRaw(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination);

} // namespace compress::lzo

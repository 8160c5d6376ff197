#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Zero-run coding of small, mostly zero structures (at most 65,535 bytes):
//   N (16-bit big-endian) | bitmap of the non-zero bytes, LSB first | those bytes
// zlib.h declares a global function compress(), which clashes with this
// namespace: a file that needs both defines Z_SOLO before including <zlib.h>
// (that leaves out zlib's one-call helpers, crc32 and inflate stay).
namespace compress::zeros {

constexpr std::size_t MaxInputSize = 65535;

// Throws std::runtime_error "zeros::Compress size limit exceeded." for more
// than MaxInputSize bytes.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> input);

// The same, written to the start of work; also throws "zeros::Compress work
// buffer overflow." when the coded form does not fit.
std::span<std::uint8_t> Compress(std::span<const std::uint8_t> input, std::span<std::uint8_t> work);

// N from the header; 0 when there is no header.
std::size_t DecompressedSize(std::span<const std::uint8_t> coded) noexcept;

// Fills the first N bytes of destination and returns them; an empty span when
// the destination is shorter than N or the coded bytes are short.
std::span<std::uint8_t> Decompress(std::span<const std::uint8_t> coded, std::span<std::uint8_t> destination) noexcept;

// The N decoded bytes; empty when the coded bytes are short.
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> coded);

// The same, telling short coded bytes (nullopt) from a coding of zero bytes.
std::optional<std::vector<std::uint8_t>> TryDecompress(std::span<const std::uint8_t> coded);

} // namespace compress::zeros

/*
 * Wraps a payload in an envelope whose last byte names its format and compression, and opens it
 * again. PackBLOB encodes the payload and then appends the info byte; UnpackBLOB reads that byte
 * first to choose the decoder.
 */
#include "foundation/compress/Blob.h"

#include "foundation/compress/Lzo.h"
#include "foundation/compress/Zeros.h"

#include <stdexcept>
#include <tuple>

namespace common {

std::uint8_t PackBLOBInfo(BLOBFormat format, BLOBCompression compression) noexcept
{
   // FlatBuffers (1) with LZO (2) packs to 0x12.
   return static_cast<std::uint8_t>((static_cast<unsigned>(format) << 4)
                                    | (static_cast<unsigned>(compression) & 0x0Fu));
}

std::pair<BLOBFormat, BLOBCompression> UnpackBLOBInfo(std::uint8_t info) noexcept
{
   return {static_cast<BLOBFormat>(info >> 4), static_cast<BLOBCompression>(info & 0x0F)};
}

std::vector<std::uint8_t> PackBLOB(BLOBFormat format, BLOBCompression compression,
                                   std::span<const std::uint8_t> payload)
{
   std::vector<std::uint8_t> blob;
   switch (compression) {
   case BLOBCompression::None: blob.assign(payload.begin(), payload.end()); break;
   case BLOBCompression::Zeros: blob = compress::zeros::Compress(payload); break;
   case BLOBCompression::LZO: blob = compress::lzo::Compress(payload); break;
   }
   blob.push_back(PackBLOBInfo(format, compression));
   return blob;
}

namespace {

// Records whether decoding succeeded; on failure data stays empty.
void Take(UnpackedBLOB& result, std::optional<std::vector<std::uint8_t>> decoded)
{
   result.ok = decoded.has_value();
   if (decoded)
      result.data = std::move(*decoded);
}

} // namespace

UnpackedBLOB UnpackBLOB(std::span<const std::uint8_t> blob)
{
   UnpackedBLOB result;
   if (blob.empty())
      return result;
   std::tie(result.format, result.compression) = UnpackBLOBInfo(blob.back());
   const auto payload = blob.first(blob.size() - 1);
   switch (result.compression) {
   // No copy is made here, so the caller's bytes must outlive the result.
   case BLOBCompression::None: result.view = payload; return result;
   case BLOBCompression::Zeros: Take(result, compress::zeros::TryDecompress(payload)); break;
   case BLOBCompression::LZO: Take(result, compress::lzo::TryDecompress(payload)); break;
   default: throw std::runtime_error("Unsupported BLOB compression.");
   }
   // Set even when decoding failed, so Payload() then returns the empty data vector.
   result.owned = true;
   return result;
}

} // namespace common

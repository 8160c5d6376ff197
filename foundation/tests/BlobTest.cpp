/*
 * Checks the BLOB layout, a payload followed by one info byte with the format in its high nibble
 * and the compression in its low one. A mostly zero table is packed with each compression, then
 * decoded both directly and through UnpackBLOB. The remaining tests feed UnpackBLOB empty,
 * unsupported and cut input, and separate the two ways it fails: an exception for an unknown
 * compression, ok false for a damaged payload.
 */
#include "foundation/compress/Blob.h"
#include "foundation/compress/Lzo.h"
#include "foundation/compress/Zeros.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Shaped like a small serialized table: mostly zero with a few values.
Bytes Table()
{
   Bytes b(300);
   // One byte in seven is set: 1 at index 0, 92 at 7, 183 at 14, then 274 wraps to 18 at 21.
   for (std::size_t i = 0; i < b.size(); i += 7)
      b[i] = static_cast<std::uint8_t>(i * 13 + 1);
   return b;
}

} // namespace

TEST(Blob, InfoByteNibbles)
{
   using common::BLOBCompression;
   using common::BLOBFormat;
   EXPECT_EQ(common::PackBLOBInfo(BLOBFormat::FlatBuffers, BLOBCompression::None), 0x10);
   EXPECT_EQ(common::PackBLOBInfo(BLOBFormat::FlatBuffers, BLOBCompression::Zeros), 0x11);
   EXPECT_EQ(common::PackBLOBInfo(BLOBFormat::FlatBuffers, BLOBCompression::LZO), 0x12);
   // Only the low four bits of each value count: 0x1F gives F and 0x35 gives 5.
   EXPECT_EQ(common::PackBLOBInfo(static_cast<BLOBFormat>(0x1F), static_cast<BLOBCompression>(0x35)), 0xF5);
   const auto [format, compression] = common::UnpackBLOBInfo(0xA7);
   EXPECT_EQ(static_cast<int>(format), 0xA);
   EXPECT_EQ(static_cast<int>(compression), 7);

   EXPECT_EQ(common::PackBLOB(BLOBFormat::FlatBuffers, BLOBCompression::None, {}), Bytes{0x10});
}

TEST(Blob, RoundTripsEveryCompression)
{
   const Bytes table = Table();
   for (auto compression :
        {common::BLOBCompression::None, common::BLOBCompression::Zeros, common::BLOBCompression::LZO}) {
      SCOPED_TRACE(static_cast<int>(compression));
      const Bytes blob = common::PackBLOB(common::BLOBFormat::FlatBuffers, compression, table);
      EXPECT_EQ(blob.back(), 0x10 | static_cast<int>(compression));
      const Bytes payload(blob.begin(), blob.end() - 1);
      // Decoded without UnpackBLOB, so that matching mistakes in packing and unpacking cannot
      // cancel out.
      const Bytes decoded = compression == common::BLOBCompression::Zeros ? compress::zeros::Decompress(payload)
                          : compression == common::BLOBCompression::LZO   ? compress::lzo::Decompress(payload)
                                                                          : payload;
      EXPECT_EQ(decoded, table);

      const common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
      EXPECT_TRUE(unpacked.ok);
      EXPECT_EQ(unpacked.format, common::BLOBFormat::FlatBuffers);
      EXPECT_EQ(unpacked.compression, compression);
      EXPECT_EQ(Bytes(unpacked.Payload().begin(), unpacked.Payload().end()), table);
      // In the stored case the view points into blob, which therefore has to outlive unpacked.
      EXPECT_EQ(unpacked.Payload().data() == blob.data(), compression == common::BLOBCompression::None)
         << "stored payloads are a view, decoded ones a vector of their own";

      // A copy keeps its own payload valid after the original is gone.
      auto* original = new common::UnpackedBLOB(unpacked);
      const common::UnpackedBLOB copy = *original;
      delete original;
      EXPECT_EQ(Bytes(copy.Payload().begin(), copy.Payload().end()), table);
   }
}

TEST(Blob, EmptyAndUnsupported)
{
   const auto empty = common::UnpackBLOB({});
   EXPECT_TRUE(empty.Payload().empty());
   EXPECT_EQ(empty.format, common::BLOBFormat::None);
   EXPECT_EQ(empty.compression, common::BLOBCompression::None);

   // The last byte, 0x13, reads as format 1 with compression 3, one past LZO.
   const Bytes blob = {0x01, 0x02, 0x13};
   try {
      (void)common::UnpackBLOB(blob);
      ADD_FAILURE() << "no exception";
   } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Unsupported BLOB compression.");
   }
}

// A damaged payload gives an empty payload marked not ok, never a crash or
// bytes read beyond the BLOB.
TEST(Blob, DamagedPayloadsAreEmptyAndNotOk)
{
   const Bytes table = Table();
   for (auto compression : {common::BLOBCompression::Zeros, common::BLOBCompression::LZO}) {
      SCOPED_TRACE(static_cast<int>(compression));
      const Bytes blob = common::PackBLOB(common::BLOBFormat::FlatBuffers, compression, table);
      testing::internal::CaptureStderr();
      // Counts of payload bytes kept: 0 leaves the info byte alone, and size - 2 loses just the
      // last payload byte.
      for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{12}, blob.size() / 2, blob.size() - 2}) {
         SCOPED_TRACE(keep);
         Bytes cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(keep));
         // The info byte goes back on the end; otherwise the last payload byte kept would be read
         // as one.
         cut.push_back(blob.back());
         const auto unpacked = common::UnpackBLOB(cut);
         EXPECT_FALSE(unpacked.ok);
         EXPECT_TRUE(unpacked.Payload().empty());
      }
      testing::internal::GetCapturedStderr();
   }
   // An empty table zero-run coded is valid and empty.
   const auto zero = common::UnpackBLOB(
      common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros, {}));
   // Unlike the cut to 0 bytes above, this BLOB has a payload, one that decodes to nothing.
   EXPECT_TRUE(zero.ok);
   EXPECT_TRUE(zero.Payload().empty());
}

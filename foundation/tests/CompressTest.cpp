/*
 * Tests three codecs: LZO blocks with a checksummed header, a code that leaves out zero bytes, and
 * gzip/zlib inflation. Seeded generators supply the input, so a failure repeats with the same
 * bytes. Where an independent implementation exists (liblzo, python, the gzip program), data
 * passes between it and the code under test, and a missing tool skips some of those tests. The
 * rest damage sizes, checksums or streams and expect an empty or false result, a fixed message or
 * an exception.
 */
#include "foundation/checksum/Crc.h"
#include "foundation/compress/Gzip.h"
#include "foundation/compress/Lzo.h"
#include "foundation/compress/Zeros.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <QString>
#include <QtGlobal>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The same n and seed give the same bytes on each run, because the standard fixes the output of
// mt19937.
Bytes RandomBytes(std::size_t n, unsigned seed)
{
   std::mt19937 rng(seed);
   Bytes v(n);
   for (auto& b : v)
      b = static_cast<std::uint8_t>(rng());
   return v;
}

// Text-like data with repeats, so the compressors find matches of all lengths.
Bytes Compressible(std::size_t n, unsigned seed)
{
   std::mt19937 rng(seed);
   static const std::string words[] = {"ALT ",       "1013.25 ", "EGT4 ",    "0000000000000000",
                                       "OAT -12.5 ", "\n",       "RPM 5500 "};
   Bytes v;
   // Words go in whole, so the loop can overshoot n and the resize trims the last one. With n = 0
   // it never runs and the result is empty.
   while (v.size() < n) {
      const std::string& w = words[rng() % std::size(words)];
      v.insert(v.end(), w.begin(), w.end());
      // Roughly one word in five is followed by a random byte, which breaks up the repeats.
      if (rng() % 5 == 0)
         v.push_back(static_cast<std::uint8_t>(rng()));
   }
   v.resize(n);
   return v;
}

QByteArray ToQt(const Bytes& b)
{
   return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
}

Bytes FromQt(const QByteArray& q)
{
   return Bytes(q.begin(), q.end());
}

// Stores v least significant byte first on any host: 0x01020304 becomes 04 03 02 01.
void Put32(std::uint8_t* p, std::uint32_t v)
{
   for (int i = 0; i < 4; ++i)
      p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Wraps LZO1X data made by a peer in the block header.
Bytes MakeBlock(const Bytes& compressed, std::uint32_t uncompressedSize)
{
   // Header layout: CRC at offset 0, uncompressed size at 4, compressed size at 8, payload from
   // 12. The CRC covers the payload only, so a test can alter the size fields and the checksum
   // still matches.
   Bytes block(compress::lzo::HeaderSize);
   Put32(block.data(), common::CRC32::Calc(compressed));
   Put32(block.data() + 4, uncompressedSize);
   Put32(block.data() + 8, static_cast<std::uint32_t>(compressed.size()));
   block.insert(block.end(), compressed.begin(), compressed.end());
   return block;
}

Bytes Payload(const Bytes& block)
{
   return Bytes(block.begin() + compress::lzo::HeaderSize, block.end());
}

// Rewrites the CRC after a change, as a crafted block would.
void Reseal(Bytes& block)
{
   Put32(block.data(), common::CRC32::Calc(std::span(block).subspan(compress::lzo::HeaderSize)));
}

Bytes LiblzoCompress(const Bytes& data, bool best)
{
   // Incompressible input grows. This is LZO's documented worst case, so 5000 bytes get a buffer
   // of 5000 + 312 + 67 = 5379.
   Bytes out(data.size() + data.size() / 16 + 64 + 3);
   // The two compressors need work memory of different sizes, so the buffer follows the choice of
   // best.
   std::vector<unsigned char> work(best ? LZO1X_999_MEM_COMPRESS : LZO1X_1_MEM_COMPRESS);
   lzo_uint n = out.size();
   const int rc = best ? lzo1x_999_compress(data.data(), data.size(), out.data(), &n, work.data())
                       : lzo1x_1_compress(data.data(), data.size(), out.data(), &n, work.data());
   EXPECT_EQ(rc, LZO_E_OK);
   out.resize(n);
   return out;
}

class Lzo : public testing::Test
{
protected:
   // liblzo requires a successful lzo_init before its other functions are used. This runs once,
   // ahead of the first test of the suite.
   static void SetUpTestSuite() { ASSERT_EQ(lzo_init(), LZO_E_OK); }

   // Runs a decompression and returns what it printed on stderr.
   template <typename F>
   static std::string Stderr(F&& f)
   {
      // googletest allows one stderr capture at a time, so f must not start its own, nor may a
      // caller already hold one.
      testing::internal::CaptureStderr();
      f();
      return testing::internal::GetCapturedStderr();
   }
};

} // namespace

TEST_F(Lzo, BlocksAgreeWithLiblzoBothWays)
{
   // The sizes run from empty to 1 MiB, with 65543 just past 64 KiB.
   for (std::size_t n : {0u, 1u, 3u, 100u, 65536u + 7u, 1u << 20}) {
      SCOPED_TRACE(n);
      const Bytes data = Compressible(n, static_cast<unsigned>(n));
      const Bytes block = compress::lzo::Compress(data);
      ASSERT_GE(block.size(), compress::lzo::HeaderSize);
      const auto header = compress::lzo::ReadHeader(block);
      ASSERT_TRUE(header);
      EXPECT_EQ(header->uncompressedSize, n);
      EXPECT_EQ(header->compressedSize, block.size() - compress::lzo::HeaderSize);
      EXPECT_EQ(header->crc, common::CRC32::Calc(Payload(block)));
      // Compares byte for byte, so a different but still decodable choice of matches in the
      // compressor would fail here.
      EXPECT_EQ(Payload(block), LiblzoCompress(data, false)) << "the payload is plain LZO1X-1";

      // ours -> liblzo's own bounded decompressor
      Bytes out(n + 1);
      // The spare byte keeps out.data() non-null when n is 0, and an overlong result shows up as a
      // size difference.
      lzo_uint produced = out.size();
      ASSERT_EQ(lzo1x_decompress_safe(block.data() + 12, block.size() - 12, out.data(), &produced, nullptr), LZO_E_OK);
      out.resize(produced);
      EXPECT_EQ(out, data);

      // liblzo (fast and best compressors) -> ours, both forms
      for (bool best : {false, true}) {
         const Bytes peerBlock = MakeBlock(LiblzoCompress(data, best), static_cast<std::uint32_t>(n));
         EXPECT_EQ(compress::lzo::Decompress(peerBlock), data);
         Bytes dest(n);
         // An empty vector also stands for failure, so at n = 0 only this boolean form tells a
         // valid empty block from a refused one.
         EXPECT_TRUE(compress::lzo::Decompress(peerBlock.data(), peerBlock.size(), dest.data(), dest.size()));
         EXPECT_EQ(dest, data);
      }
   }
}

TEST_F(Lzo, BlocksAgreeWithPythonLzo)
{
   const Bytes data = Compressible(200000, 4);
   // The False argument makes python-lzo leave out its own header, so MakeBlock can put the block
   // header in front of bare LZO1X data.
   const auto peerData = peer::Run(
      "/usr/bin/python3",
      {"-c", "import sys,lzo;sys.stdout.buffer.write(lzo.compress(sys.stdin.buffer.read(),1,False))"}, ToQt(data));
   if (!peerData)
      GTEST_SKIP() << "python3-lzo not available";
   EXPECT_EQ(compress::lzo::Decompress(MakeBlock(FromQt(*peerData), static_cast<std::uint32_t>(data.size()))), data);

   const Bytes block = compress::lzo::Compress(data);
   // The slice [12:] drops the block header. Bare LZO data does not record its length, so the size
   // is passed in as %1.
   const auto back = peer::Run("/usr/bin/python3",
                               {"-c", QString("import sys,lzo;d=sys.stdin.buffer.read()[12:];"
                                              "sys.stdout.buffer.write(lzo.decompress(d,False,%1))")
                                         .arg(data.size())},
                               ToQt(block));
   ASSERT_TRUE(back);
   EXPECT_EQ(FromQt(*back), data);
}

TEST_F(Lzo, EachCheckFailsWithItsMessage)
{
   const Bytes data = Compressible(5000, 1);
   const Bytes block = compress::lzo::Compress(data);
   Bytes dest(data.size());

   Bytes badCrc = block;
   badCrc[0] ^= 0x01;
   Bytes truncated(block.begin(), block.end() - 1);

   // Each row breaks one thing. The 11-byte row is one byte short of a header and shares its
   // message with the block that lost its last byte. The destination row offers 4999 bytes for
   // 5000.
   struct Case
   {
      const char* name;
      Bytes block;
      std::size_t destSize;
      const char* message;
   } cases[] = {
      {"truncated", truncated, data.size(), "LZO Compressed size mismatch!\n"},
      {"header only part", Bytes(block.begin(), block.begin() + 11), data.size(), "LZO Compressed size mismatch!\n"},
      {"crc", badCrc, data.size(), "LZO CRC mismatch!\n"},
      {"destination", block, data.size() - 1, "LZO Decompressed size mismatch!\n"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Starts as true so that the check below proves the call itself returned false.
      bool ok = true;
      EXPECT_EQ(
         Stderr([&] { ok = compress::lzo::Decompress(c.block.data(), c.block.size(), dest.data(), c.destSize); }),
         c.message);
      EXPECT_FALSE(ok);
      // The vector form sizes its own destination, so the row with a destination that is too small
      // does not apply to it.
      if (c.destSize == data.size()) {
         EXPECT_TRUE(compress::lzo::Decompress(c.block).empty());
      }
   }
   EXPECT_TRUE(compress::lzo::Decompress(nullptr, 40).empty());
}

// A CRC only proves the block is what its sender made, and blocks come from
// other nodes: decompression must stay inside the destination whatever the
// data says. Under the address sanitizer an unbounded decompressor fails here.
TEST_F(Lzo, CraftedBlocksWithValidCrcStayInBounds)
{
   const Bytes data = Compressible(20000, 2);
   const Bytes block = compress::lzo::Compress(data);

   // Claims fewer bytes than the data produces.
   Bytes shortClaim = block;
   // The stored CRC still matches because it does not cover this field, so it is the decompression
   // that has to stop at 1000 bytes.
   Put32(shortClaim.data() + 4, 1000);
   // Allocated at exactly the claimed size, so the address sanitizer reports even one byte written
   // past it.
   auto dest = std::make_unique<std::uint8_t[]>(1000);
   EXPECT_EQ(
      Stderr([&] { EXPECT_FALSE(compress::lzo::Decompress(shortClaim.data(), shortClaim.size(), dest.get(), 1000)); }),
      "LZO decompression failed.\n");
   EXPECT_TRUE(compress::lzo::Decompress(shortClaim).empty());

   // Claims more bytes than the data produces.
   Bytes longClaim = block;
   // The stream decodes to its end but yields 20000 bytes against a claim of 20010, which has a
   // message of its own.
   Put32(longClaim.data() + 4, static_cast<std::uint32_t>(data.size() + 10));
   std::string err = Stderr([&] { EXPECT_TRUE(compress::lzo::Decompress(longClaim).empty()); });
   EXPECT_EQ(err, "Invalid decompressed size.\n");

   // Damaged instruction streams, resealed with a valid CRC.
   std::mt19937 rng(17);
   // One capture spans the whole loop and its text is dropped, since the message depends on where
   // the damage falls.
   testing::internal::CaptureStderr();
   for (int round = 0; round < 2000; ++round) {
      Bytes crafted = block;
      // One to four bytes are overwritten. A write may hit the same place twice or store the value
      // already there, so a round can leave the block intact.
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < flips; ++i)
         crafted[compress::lzo::HeaderSize + rng() % (crafted.size() - compress::lzo::HeaderSize)] =
            static_cast<std::uint8_t>(rng());
      Reseal(crafted);
      const Bytes out = compress::lzo::Decompress(crafted);
      // A damaged stream may still decode to the recorded length with other content, so only the
      // size is checked.
      EXPECT_TRUE(out.empty() || out.size() == data.size());
   }
   testing::internal::GetCapturedStderr();
}

TEST_F(Lzo, ImpossibleRecordedSizeIsRefusedBeforeAllocating)
{
   Bytes block = compress::lzo::Compress(Compressible(100, 3));
   // Claims almost 4 GiB for the data of a 100-byte input. The message is the size mismatch, not
   // the one for failed decompression.
   Put32(block.data() + 4, 0xFFFFFFF0u);
   EXPECT_EQ(Stderr([&] { EXPECT_TRUE(compress::lzo::Decompress(block).empty()); }),
             "LZO Decompressed size mismatch!\n");
   EXPECT_FALSE(compress::lzo::TryDecompress(block));
}

TEST(Zeros, CodesTheExampleAndRoundTrips)
{
   const Bytes example = {0x00, 0x05, 0x00, 0x00};
   // 00 04 is the length, high byte first. 02 is a bitmap with bit 1 set, counting from the lowest
   // bit, so only index 1 is non-zero, and 05 is its value.
   EXPECT_EQ(compress::zeros::Compress(example), (Bytes{0x00, 0x04, 0x02, 0x05}));
   EXPECT_EQ(compress::zeros::Decompress(Bytes{0x00, 0x04, 0x02, 0x05}), example);

   std::mt19937 rng(5);
   // 7, 8 and 9 lie around the edge of a bitmap byte, and 65535 is the largest length the two-byte
   // count can hold.
   for (std::size_t n : {0u, 1u, 7u, 8u, 9u, 300u, 65535u}) {
      SCOPED_TRACE(n);
      Bytes data(n);
      std::size_t nonZero = 0;
      for (auto& b : data)
         if (rng() % 4 == 0) {
            // Yields 1 to 255 and never 0, so nonZero stays an exact count.
            b = static_cast<std::uint8_t>(1 + rng() % 255);
            ++nonZero;
         }
      const Bytes coded = compress::zeros::Compress(data);
      // Two length bytes, one bitmap bit per input byte rounded up, then the non-zero bytes. With
      // n = 9 and two of them non-zero that is 2 + 2 + 2 = 6.
      EXPECT_EQ(coded.size(), 2 + (n + 7) / 8 + nonZero);
      EXPECT_EQ(compress::zeros::DecompressedSize(coded), n);
      EXPECT_EQ(compress::zeros::Decompress(coded), data);

      Bytes work(coded.size() + 3, 0xAA);
      const auto inWork = compress::zeros::Compress(data, work);
      // The result is a view of the front of work, cut to the coded length, so it is valid only as
      // long as work is.
      EXPECT_EQ(inWork.data(), work.data());
      EXPECT_EQ(Bytes(inWork.begin(), inWork.end()), coded);

      Bytes dest(n + 2, 0xEE);
      const auto filled = compress::zeros::Decompress(coded, dest);
      EXPECT_EQ(Bytes(filled.begin(), filled.end()), data);
      EXPECT_EQ(dest[n], 0xEE) << "nothing written past N";
   }
}

TEST(Zeros, LimitsThrow)
{
   const Bytes tooBig(65536, 1);
   // Larger than the 2 + 8192 + 65536 bytes the code would take, so the exception below comes from
   // the size limit and not from lack of room.
   Bytes work(200000);
   try {
      (void)compress::zeros::Compress(tooBig);
      ADD_FAILURE() << "no exception";
   } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "zeros::Compress size limit exceeded.");
   }
   EXPECT_THROW((void)compress::zeros::Compress(tooBig, work), std::runtime_error);

   const Bytes data = {0, 1, 2, 0, 3};
   // The coded form takes 2 + 1 + 3 = 6 bytes, so the buffer has 5.
   Bytes small(compress::zeros::Compress(data).size() - 1);
   try {
      (void)compress::zeros::Compress(data, small);
      ADD_FAILURE() << "no exception";
   } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "zeros::Compress work buffer overflow.");
   }
}

// The header's N is never trusted beyond the bytes present.
TEST(Zeros, ShortInputOrDestinationGivesNothing)
{
   const Bytes data = {0, 1, 2, 0, 3, 0, 0, 0, 0, 9};
   const Bytes coded = compress::zeros::Compress(data);
   Bytes dest(data.size() - 1);
   EXPECT_TRUE(compress::zeros::Decompress(coded, dest).empty());

   // The coded form is 2 + 2 + 4 = 8 bytes. Cuts of 0 and 1 end in the length, 2 and 3 in the
   // bitmap, and 4 to 7 in the values.
   for (std::size_t cut = 0; cut < coded.size(); ++cut) {
      SCOPED_TRACE(cut);
      // A copy of exactly the cut length, so the sanitizer sees any overread.
      const Bytes part(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(cut));
      Bytes out(data.size());
      EXPECT_TRUE(compress::zeros::Decompress(part, out).empty());
      EXPECT_TRUE(compress::zeros::Decompress(part).empty());
      EXPECT_FALSE(compress::zeros::TryDecompress(part));
   }
   EXPECT_TRUE(compress::zeros::Decompress(Bytes{0xFF, 0xFF}).empty());
   // A length of zero is valid and gives an empty vector inside the optional, whereas a refusal
   // gives no value at all.
   EXPECT_EQ(compress::zeros::TryDecompress(Bytes{0x00, 0x00}), Bytes{});
}

namespace {

struct Inflated
{
   bool ok = false;
   Bytes data;
   std::vector<std::size_t> calls; // length of each sink call
   bool firstNull = false;
};

Inflated Inflate(const Bytes& in)
{
   Inflated r;
   // The sink may already have received data when the stream fails, so r.data can hold partial
   // output while ok is false.
   r.ok = common::compress::gzipUncompress(in.data(), in.size(), [&](const std::uint8_t* p, std::size_t n) {
      // Must run before the push_back, because an empty list is what marks the first call.
      if (r.calls.empty())
         r.firstNull = p == nullptr;
      r.calls.push_back(n);
      r.data.insert(r.data.end(), p, p + n);
   });
   return r;
}

class Gzip : public testing::Test
{
protected:
   void SetUp() override
   {
      m_data = Compressible(300000, 8);
      const Bytes noise = RandomBytes(40000, 9);
      // Puts a stretch of incompressible bytes inside the repetitive text, 340000 bytes in total,
      // so one stream carries both kinds.
      m_data.insert(m_data.begin() + 1000, noise.begin(), noise.end());
      const auto gz = peer::Run("gzip", {"-c", "-9"}, ToQt(m_data));
      if (!gz)
         GTEST_SKIP() << "gzip not available";
      m_gzip = FromQt(*gz);
   }

   Bytes m_data;
   Bytes m_gzip;
};

} // namespace

TEST_F(Gzip, InflatesGzipAndZlibFromPeers)
{
   EXPECT_EQ(FromQt(common::compress::gzipUncompress(ToQt(m_gzip))), m_data);

   const Inflated r = Inflate(m_gzip);
   ASSERT_TRUE(r.ok);
   EXPECT_EQ(r.data, m_data);
   // An opening call with null and 0, at least one call with data, and a closing call with 0.
   ASSERT_GE(r.calls.size(), 3u);
   EXPECT_TRUE(r.firstNull);
   EXPECT_EQ(r.calls.front(), 0u);
   EXPECT_EQ(r.calls.back(), 0u);
   for (std::size_t i = 1; i + 1 < r.calls.size(); ++i)
      EXPECT_TRUE(r.calls[i] > 0 && r.calls[i] <= 16384) << r.calls[i];

   // zlib data has a different header and trailer from gzip, yet goes through the same function
   // with no hint about the format.
   const auto zlibData = peer::Run(
      "/usr/bin/python3", {"-c", "import sys,zlib;sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(),6))"},
      ToQt(m_data));
   ASSERT_TRUE(zlibData);
   EXPECT_EQ(FromQt(common::compress::gzipUncompress(*zlibData)), m_data);
}

TEST_F(Gzip, TruncatedOrCorruptStreamsFail)
{
   // A gzip header has at least ten bytes, so 5 ends inside it. Dropping 8 removes just the CRC
   // and size trailer: the compressed data is complete but must still count as truncated.
   for (std::size_t keep : {std::size_t{5}, std::size_t{11}, m_gzip.size() / 2, m_gzip.size() - 8, m_gzip.size() - 1}) {
      SCOPED_TRACE(keep);
      const Bytes cut(m_gzip.begin(), m_gzip.begin() + static_cast<std::ptrdiff_t>(keep));
      EXPECT_FALSE(Inflate(cut).ok);
      EXPECT_TRUE(common::compress::gzipUncompress(ToQt(cut)).isEmpty());
   }
   Bytes corrupt = m_gzip;
   // XOR with a non-zero value changes each of the 40 bytes and keeps the length, so this is
   // damage without truncation.
   for (std::size_t i = 100; i < 140; ++i)
      corrupt[i] ^= 0x5A;
   EXPECT_FALSE(Inflate(corrupt).ok);
   EXPECT_TRUE(common::compress::gzipUncompress(ToQt(corrupt)).isEmpty());
   EXPECT_FALSE(Inflate(RandomBytes(1000, 2)).ok);
}

TEST_F(Gzip, ShortInputWarns)
{
   testsupport::CaptureOutput capture;
   const bool ok = Inflate(Bytes(m_gzip.begin(), m_gzip.begin() + 4)).ok;
   EXPECT_FALSE(ok);
   EXPECT_EQ(capture.Err(), "gUncompress: Input data is truncated\n");
}

// The last four bytes are only a size hint (the Adler-32 for zlib data), and
// downloads can carry anything there: the reservation is capped.
TEST_F(Gzip, TrailerSizeHintDoesNotReserveGigabytes)
{
   Bytes withHint = m_gzip;
   // Read low byte first this is 0x7FFFFFF0, nearly 2 GiB. The gzip stream ends before these
   // bytes, so they must neither drive the reservation nor make the call fail.
   withHint.insert(withHint.end(), {0xF0, 0xFF, 0xFF, 0x7F});
   const QByteArray out = common::compress::gzipUncompress(ToQt(withHint));
   EXPECT_EQ(FromQt(out), m_data);
   EXPECT_LE(out.capacity(), 8 * 1024 * 1024);
}

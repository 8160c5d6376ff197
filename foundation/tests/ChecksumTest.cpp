/*
 * Checks the CRC, MD5, Base64 and MurmurHash code against fixed vectors and against independent
 * implementations. zlib and a bitwise register are called in the process, while python3, md5sum
 * and base64 get the same bytes through peer::Run. A test skips when its tool gives no result.
 * Random input comes from fixed seeds, so a failure repeats with the same bytes.
 */
#include "foundation/checksum/Base64.h"
#include "foundation/checksum/Crc.h"
#include "foundation/checksum/Md5.h"
#include "foundation/checksum/MurmurHash.h"
#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on every
// platform. Each byte is the low 8 bits of one draw.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed)
{
   std::mt19937 rng(seed);
   std::vector<std::uint8_t> v(n);
   for (auto& b : v)
      b = static_cast<std::uint8_t>(rng());
   return v;
}

const std::string Check = "123456789";

// Bit-at-a-time forms of the two 32-bit registers: no table shared with the
// code under test.
std::uint32_t BitwiseCrc32(std::uint32_t crc, const std::vector<std::uint8_t>& data)
{
   for (std::uint8_t b : data) {
      // The register is the reflected form: a byte enters at the low end and bits leave to the
      // right.
      crc ^= b;
      for (int i = 0; i < 8; ++i)
         crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
   }
   // Returned without a final inversion, so empty data gives back the start value the caller
   // passed.
   return crc;
}

} // namespace

TEST(Crc, CheckValuesAndEmptyInput)
{
   // CRC32 is not the common CRC-32: it starts from 0x0FFFFFFF and skips the final inversion.
   // StandardCRC32 gives the usual value, so the two cannot replace each other.
   EXPECT_EQ(common::CRC32::Calc(Check.data(), 9), 0x2199DFC0u);
   EXPECT_EQ(common::StandardCRC32::Calc(Check.data(), 9), 0xCBF43926u);
   EXPECT_EQ(common::CRC16::Calc(Check.data(), 9), 0x31C3u);
   EXPECT_EQ(common::CRC16_GDL90::Calc(Check.data(), 9), 0xBEEFu);

   // No bytes, a negative count and a null pointer all yield the untouched start value.
   EXPECT_EQ(common::CRC32::Calc(Check.data(), 0), 0x0FFFFFFFu);
   EXPECT_EQ(common::CRC32::Calc(Check.data(), -5), 0x0FFFFFFFu);
   EXPECT_EQ(common::CRC32::Calc(nullptr, 4), 0x0FFFFFFFu);
   EXPECT_EQ(common::StandardCRC32::Calc(Check.data(), 0), 0u);
   EXPECT_EQ(common::CRC16::Calc(Check.data(), 0), 0u);
   EXPECT_EQ(common::CRC16_GDL90::Calc(Check.data(), 0), 0u);
}

TEST(Crc, MatchesZlibAndBitwiseRegisterOnAllLengths)
{
   const auto data = RandomBytes(4099, 7);
   // The lengths sit on and beside multiples of 8, 16 and 64, where block-wise code would hand
   // over to its tail. 4099 leaves 3 bytes after 4096.
   for (std::size_t n : {1u, 2u, 3u, 7u, 8u, 15u, 16u, 17u, 63u, 64u, 255u, 1024u, 4099u}) {
      const std::vector<std::uint8_t> part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
      SCOPED_TRACE(n);
      EXPECT_EQ(common::StandardCRC32::Calc(part.data(), static_cast<std::uint32_t>(n)),
                ::crc32(0, part.data(), static_cast<uInt>(n)));
      EXPECT_EQ(common::CRC32::Calc(part.data(), static_cast<std::int32_t>(n)), BitwiseCrc32(0x0FFFFFFFu, part));
      EXPECT_EQ(common::CRC32::Calc(part), BitwiseCrc32(0x0FFFFFFFu, part));
   }
}

TEST(Crc, Crc16AgreesWithPythonCrcHqx)
{
   // binascii.crc_hqx(data, 0) is CRC-16/XMODEM.
   const auto data = RandomBytes(3001, 11);
   // Python prints the CRC in decimal with a newline, hence trimmed() and toUInt() below.
   const auto out = peer::Run("/usr/bin/python3",
                              {"-c", "import sys,binascii;print(binascii.crc_hqx(sys.stdin.buffer.read(),0))"},
                              QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
   if (!out)
      GTEST_SKIP() << "python3 not available";
   EXPECT_EQ(common::CRC16::Calc(data.data(), static_cast<std::int32_t>(data.size())), out->trimmed().toUInt());
}

TEST(Crc, Gdl90HeartbeatExample)
{
   // 7E 00 81 41 DB D0 08 02 B3 8B 7E: the check covers the message between
   // the flags and is sent least significant byte first.
   const std::vector<std::uint8_t> frame = {0x7E, 0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02, 0xB3, 0x8B, 0x7E};
   // Skips the opening flag and takes bytes 1 to 7. Bytes 8 and 9 hold the CRC, so 0x8BB3 appears
   // as B3, then 8B.
   const std::span<const std::uint8_t> message(frame.data() + 1, 7);
   const std::uint16_t crc = common::CRC16_GDL90::Calc(message);
   EXPECT_EQ(crc, 0x8BB3u);
   EXPECT_EQ(crc & 0xFF, frame[8]);
   EXPECT_EQ(crc >> 8, frame[9]);
   EXPECT_NE(common::CRC16::Calc(message), crc);
}

TEST(Md5, Rfc1321Suite)
{
   // The 62-byte text leaves no room in its 64-byte block for the padding byte and the 8-byte
   // length, so padding spills into a second block. The 80-byte text fills one block and leaves 16
   // bytes.
   const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
   };
   for (const auto& [text, digest] : cases) {
      common::MD5 md5;
      md5.Update(text.data(), static_cast<unsigned>(text.size()));
      md5.Finalize();
      EXPECT_STREQ(md5.GetHexDigest(), digest) << '"' << text << '"';
   }
}

TEST(Md5, IncrementalAgreesWithMd5sumAndIsStableAfterFinalize)
{
   const auto data = RandomBytes(1 << 20, 3);
   const auto out = peer::Run("md5sum", {},
                              QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
   if (!out)
      GTEST_SKIP() << "md5sum not available";

   common::MD5 md5;
   EXPECT_STREQ(md5.GetHexDigest(), "00000000000000000000000000000000") << "no digest before Finalize";
   // Uneven chunks cross the 64-byte blocks at every offset.
   std::size_t at = 0;
   // Chunk sizes run 1, 8, 57, 400, 759 and so on. The final + 1 keeps them above zero, so the
   // loop always advances.
   for (unsigned chunk = 1; at < data.size(); chunk = chunk * 7 % 1021 + 1) {
      const unsigned n = static_cast<unsigned>(std::min<std::size_t>(chunk, data.size() - at));
      md5.Update(data.data() + at, n);
      md5.Update(data.data() + at, 0);
      at += n;
   }
   md5.Finalize();
   // The pointer is kept beside a copy in hex: comparing them after the empty Update rereads the
   // buffer behind the pointer.
   const char* text = md5.GetHexDigest();
   const std::string hex = text;
   EXPECT_EQ(hex, out->left(32).toStdString());
   md5.Update(data.data(), 0);
   EXPECT_EQ(text, hex) << "an Update of no bytes leaves the text";

   // Once finalized, further Finalize and Update calls leave the digest as it is until Init starts
   // a new one.
   md5.Finalize();
   md5.Update("more", 4);
   md5.Finalize();
   EXPECT_EQ(md5.GetHexDigest(), hex);

   // A reused context never offers its previous digest.
   md5.Init();
   EXPECT_STREQ(md5.GetHexDigest(), "00000000000000000000000000000000");
   md5.Update("abc", 3);
   md5.Finalize();
   EXPECT_STREQ(md5.GetHexDigest(), "900150983cd24fb0d6963f7d28e17f72");
   EXPECT_EQ(md5.GetDigest()[0], 0x90);
}

TEST(Base64, Rfc4648VectorsBothWays)
{
   const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
   };
   for (const auto& [plain, coded] : cases) {
      EXPECT_EQ(base64::encode(plain), coded);
      const auto decoded = base64::decode(coded);
      EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain);
   }
}

TEST(Base64, DecodeValidity)
{
   // Rejected text decodes to nothing, just as empty text does, so the result alone cannot tell
   // them apart. "Zm9=" gives "fo" like the canonical "Zm8=": the digits 9 (61) and 8 (60) differ
   // in the low two bits, which belong to no whole byte.
   const std::pair<std::string, std::string> cases[] = {
      {"Zm9vY", ""},                            // length 5
      {"Zm=9vYmFy", ""},                        // "=" in the middle
      {"Zm9v\nYmFy", ""},                       // not in the alphabet
      {"Zm9=", "fo"},     {"Zm9vYmE", "fooba"}, // unpadded, length mod 4 = 3
      {"Zm9vYg", "foob"},                       // unpadded, length mod 4 = 2
      {"Zm9vY=", "foo"},                        // a lone character after whole groups gives nothing
      {"Zg=x", ""},                             // "=" before a character
      {"==", ""},
   };
   for (const auto& [coded, plain] : cases) {
      const auto decoded = base64::decode(coded);
      EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain) << '"' << coded << '"';
   }
}

TEST(Base64, AgreesWithBase64Tool)
{
   const auto data = RandomBytes(100000 + 2, 5);
   const QByteArray raw(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
   // Line wrapping is turned off because decode rejects a newline and encode writes none.
   const auto coded = peer::Run("base64", {"-w0"}, raw);
   if (!coded)
      GTEST_SKIP() << "base64 not available";
   EXPECT_EQ(base64::encode(data), coded->toStdString());
   EXPECT_EQ(base64::decode(coded->toStdString()), data);

   const std::string ours = base64::encode(data);
   const auto back = peer::Run("base64", {"-d"}, QByteArray::fromStdString(ours));
   ASSERT_TRUE(back);
   EXPECT_EQ(*back, raw);
}

TEST(MurmurHash, EmptyInputAndEveryTailLength)
{
   EXPECT_EQ(common::MurmurHash64_on32bits("", 0, 0), 0u);
   EXPECT_EQ(common::MurmurHash64_on64bits("", 0, 0), 0u);

   // Every byte of every tail length reaches the hash, and so does the seed.
   const auto data = RandomBytes(24, 9);
   // Lengths 1 to 24 meet each remainder modulo 8 three times. The changed byte is the last of the
   // n, so a tail loop that stops one byte short fails here.
   for (std::int32_t n = 1; n <= 24; ++n) {
      auto changed = data;
      changed[static_cast<std::size_t>(n - 1)] ^= 0x01;
      for (auto hash : {common::MurmurHash64_on32bits, common::MurmurHash64_on64bits}) {
         const std::uint64_t h = hash(data.data(), n, 0);
         EXPECT_EQ(h, hash(data.data(), n, 0));
         EXPECT_NE(h, hash(changed.data(), n, 0)) << n;
         EXPECT_NE(h, hash(data.data(), n, 1)) << n;
         EXPECT_NE(h, hash(data.data(), n - 1, 0)) << n;
      }
      // The two variants give different values for the same bytes, so a hash from one cannot be
      // looked up with the other.
      EXPECT_NE(common::MurmurHash64_on32bits(data.data(), n, 0), common::MurmurHash64_on64bits(data.data(), n, 0));
   }
}

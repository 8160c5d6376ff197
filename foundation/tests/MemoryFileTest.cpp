/*
 * Checks the in-memory files: position, size and capacity rules of MemoryFile, its two container
 * formats on disk, the single SharedMemFile and the QByteArray-based ByteArrayFile. The plain
 * container has a 16-byte header of magic, total size and CRC; the compressed one has 20 bytes of
 * magic, uncompressed size, CRC and compressed size. Containers are saved to a scratch directory,
 * read back as raw bytes, then loaded again whole or damaged. Where Python with LZO is present, it
 * acts as an independent reader and writer. A MemoryFile must be closed before a load, which is
 * why Close stands between the steps.
 */
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/file/QtFile.h"

#include "support/LittleEndian.h"
#include "support/PeerProcess.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// Eight characters, filling bytes 0 to 7 of both headers; the size field follows at offset 8.
constexpr const char* Magic = "ZAVTEST1";

// Mixed content that compresses but not to nothing.
Bytes Payload(std::size_t n)
{
   Bytes b(n);
   for (std::size_t i = 0; i < n; ++i) {
      // The value repeats every 251 bytes, and the XOR term changes every 1000 bytes, so longer
      // stretches differ. Byte 1000 is 247 ^ 1 = 246.
      b[i] = static_cast<std::uint8_t>((i % 251) ^ (i / 1000));
   }
   return b;
}

// The system python with python3-lzo, for LZO1X and a CRC from zlib.
bool HavePythonLzo()
{
   // A failed import gives no result, so the peer checks are left out instead of failing.
   return peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {}).has_value();
}

// Our container CRC from zlib: initial register 0x0FFFFFFF, no final
// inversion, i.e. ~crc32(data, ~0x0FFFFFFF).
constexpr const char* PyCrc = "import zlib\n"
                              "def crc(b): return (~zlib.crc32(b, 0xF0000000)) & 0xFFFFFFFF\n";

class MemoryFileTest : public testing::Test
{
protected:
   std::string Path(const char* name) const { return (m_dir / name).string(); }
   // GoogleTest builds a new fixture object for each test, so MakeDir runs once per test and not
   // once for the whole suite.
   std::filesystem::path m_dir = scratch::MakeDir();
};

} // namespace

TEST(MemoryFile, WritesNeverGrowTheBuffer)
{
   file::MemoryFile f(64);
   ASSERT_TRUE(f.Seek(60));
   const char ten[10] = "123456789";
   // From position 60 of 64 there is room for 4 bytes. Write stores those and returns the short
   // count instead of growing the buffer.
   EXPECT_EQ(f.Write(ten, 10), 4u);
   EXPECT_EQ(f.GetSize(), 64u);
   EXPECT_TRUE(f.HasFailed()) << "a cut write marks the file";
   EXPECT_TRUE(f.Seek(64)) << "the end of a full buffer is end of file";
   EXPECT_TRUE(f.IsEOF());
   EXPECT_FALSE(f.Seek(65));
   f.Close();
   EXPECT_FALSE(f.HasFailed());
   // Close has dropped the old size of 64 along with the failure mark. Seeking to 63 then makes
   // the size 63, although nothing was written.
   EXPECT_TRUE(f.Seek(63));
   EXPECT_EQ(f.GetSize(), 63u);

   char back[8];
   f.Seek(62);
   // The position is 62 and the size 63, so one byte is left even though the capacity is 64.
   EXPECT_EQ(f.Read(back, 8), 1u) << "reads stop at the size";
}

TEST(MemoryFile, LentBufferStartsOpenAndCannotResize)
{
   std::uint8_t buf[32] = {};
   // A lent buffer counts as already filled: its size is the full 32 bytes at once. It is also
   // open, so loading needs a Close first.
   file::MemoryFile f(buf, sizeof buf);
   EXPECT_EQ(f.GetSize(), 32u);
   file::MemoryFile src(8);
   testing::internal::CaptureStderr();
   EXPECT_EQ(f.Load(src, 0), 0u);
   EXPECT_FALSE(f.Resize(64));
   f.Close();
   // The second refusal has another reason than the first. While the file is open that is what
   // Resize reports; once closed, the external storage still forbids it.
   EXPECT_FALSE(f.Resize(64));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "MemoryFile is still open. Close it first.\n"
                                                     "MemoryFile: Can't resize if file is open.\n"
                                                     "MemoryFile: Can't resize external storage.\n");

   testing::internal::CaptureStderr();
   EXPECT_TRUE(f.Open(4));
   // Opening an open file warns, closes it and still succeeds.
   EXPECT_TRUE(f.Open(0));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: File was not closed! It is closed now.\n");
}

TEST_F(MemoryFileTest, WholeFileLoad)
{
   scratch::WriteAll(m_dir / "a.txt", {'Z', 'A', 'V', 'X', 'h', 'i'});

   std::uint8_t buf[6];
   file::MemoryFile lent(buf, sizeof buf);
   // Without this Close the load would be refused because the file is open, and the space check
   // would not be reached.
   lent.Close();
   testing::internal::CaptureStderr();
   EXPECT_EQ(lent.Load(Path("a.txt")), 0u) << "no room for the terminating zero";
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not enough space in MemoryFile object: Requested 7 > max 6.\n");

   file::MemoryFile owning(6);
   testing::internal::CaptureStderr();
   // Six bytes plus the terminating zero need 7, so the owned buffer of 6 grows to 12. The return
   // value counts the file's bytes without that zero.
   EXPECT_EQ(owning.Load(Path("a.txt"), "ZAVX", 4), 6u);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "MemoryFile::Resize to 12 is needed.\n");
   EXPECT_EQ(owning.GetCapacity(), 12u);
   // The position is left just after the checked magic, ready to read what follows it.
   EXPECT_EQ(owning.GetPos(), 4u);
   // Comparing as a C string relies on the zero that Load puts after the data.
   EXPECT_STREQ(reinterpret_cast<const char*>(owning.GetData()), "ZAVXhi");

   owning.Close();
   testing::internal::CaptureStderr();
   // A wrong magic returns 0 but leaves the file open. The next Load is therefore refused for that
   // reason, and the missing file is reported only after Close.
   EXPECT_EQ(owning.Load(Path("a.txt"), "ZAVY", 4), 0u);
   EXPECT_EQ(owning.Load(Path("none.txt")), 0u) << "still open after the mismatch";
   owning.Close();
   EXPECT_EQ(owning.Load(Path("none.txt")), 0u);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to open the "), std::string::npos);
}

TEST_F(MemoryFileTest, MagicSizeCrcEmptyPayload)
{
   // A buffer of exactly the header: loading ends at its end, not at 0.
   file::MemoryFile f(16);
   // Opening at 16 leaves room for the header of 8 + 4 + 4 bytes, which the save fills in.
   ASSERT_TRUE(f.Open(16));
   ASSERT_TRUE(f.SaveMagicSizeCrc(Path("e.bin"), Magic));
   EXPECT_TRUE(f.IsClosed());
   const Bytes bytes = scratch::ReadAll(m_dir / "e.bin");
   ASSERT_EQ(bytes.size(), 16u);
   EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), Magic);
   EXPECT_EQ(bytes::Le32(bytes, 8), 16u);
   // With no payload the CRC stays at its initial register value, as there is no final inversion.
   EXPECT_EQ(bytes::Le32(bytes, 12), 0x0FFFFFFFu);
   EXPECT_EQ(f.LoadMagicSizeCrc(Path("e.bin"), Magic), 16u);
   EXPECT_EQ(f.GetPos(), 16u);
   EXPECT_TRUE(f.IsEOF());
}

TEST_F(MemoryFileTest, MagicSizeCrcRoundTripAndDamage)
{
   const Bytes payload = Payload(3000);
   file::MemoryFile f(4096);
   // Payload must start behind the header, hence the open at 16. Writing from 0 would put payload
   // where magic, size and CRC belong.
   ASSERT_TRUE(f.Open(16));
   ASSERT_EQ(f.Write(payload.data(), 3000), 3000u);
   ASSERT_TRUE(f.SaveMagicSizeCrc(Path("c.bin"), Magic));
   Bytes bytes = scratch::ReadAll(m_dir / "c.bin");
   ASSERT_EQ(bytes.size(), 3016u);
   // The size field counts the header too: 16 + 3000. In the compressed container it holds the
   // payload size alone.
   EXPECT_EQ(bytes::Le32(bytes, 8), 3016u);

   if (HavePythonLzo()) {
      // The script skips the 16 header bytes, so the CRC covers the payload and not the magic or
      // the size.
      const auto crc = peer::Run("/usr/bin/python3",
                                 {"-c", QString(PyCrc) + "import sys\nprint(crc(sys.stdin.buffer.read()[16:]))"},
                                 QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
      ASSERT_TRUE(crc.has_value());
      EXPECT_EQ(crc->trimmed().toULongLong(), bytes::Le32(bytes, 12)) << "zlib agrees on the stored CRC";
   }

   // The load returns the total size and leaves the position at 16, so the following Read starts
   // at the payload.
   ASSERT_EQ(f.LoadMagicSizeCrc(Path("c.bin"), Magic), 3016u);
   Bytes back(3000);
   EXPECT_EQ(f.Read(back.data(), 3000), 3000u);
   EXPECT_EQ(back, payload);
   f.Close();

   // One flipped bit inside the payload, at payload offset 984, must be enough to fail the CRC.
   bytes[1000] ^= 0x01;
   scratch::WriteAll(m_dir / "c.bin", bytes);
   testing::internal::CaptureStderr();
   EXPECT_EQ(f.LoadMagicSizeCrc(Path("c.bin"), Magic), 0u);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("MemoryFile CRC failure. ZAVTEST1 0x"), std::string::npos);
   f.Close();

   struct Damage
   {
      std::uint32_t size;
      std::size_t cutTo;
   };
   for (const Damage d : {Damage{15, 3016}, Damage{0xFFFFFFF0u, 3016}, Damage{3016, 2000}}) {
      Bytes broken = scratch::ReadAll(m_dir / "c.bin");
      std::memcpy(broken.data() + 8, &d.size, 4);
      broken.resize(d.cutTo);
      scratch::WriteAll(m_dir / "d.bin", broken);
      testing::internal::CaptureStderr();
      EXPECT_EQ(f.LoadMagicSizeCrc(Path("d.bin"), Magic), 0u) << d.size << " " << d.cutTo;
      EXPECT_NE(testing::internal::GetCapturedStderr(), "");
      f.Close();
   }
}

TEST_F(MemoryFileTest, RecordsThatDidNotFitAreNeverSaved)
{
   const Bytes old{1, 2, 3};
   scratch::WriteAll(m_dir / "keep.bin", old);
   file::MemoryFile f(64);
   ASSERT_TRUE(f.Open(16));
   // From position 16 only 48 bytes are free. The cut write marks the file as failed, and a save
   // has to notice that mark before it touches the file on disk.
   f << std::string(100, 'x'); // does not fit
   testing::internal::CaptureStderr();
   EXPECT_FALSE(f.SaveMagicSizeCrc(Path("keep.bin"), Magic));
   // The oversized record is written again so that SaveCompressed meets a failed write of its own,
   // whatever the refused save left behind.
   f << std::string(100, 'x');
   EXPECT_FALSE(f.SaveCompressed(Path("keep.bin"), Magic));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(scratch::ReadAll(m_dir / "keep.bin"), old) << "the old file stays";
   EXPECT_TRUE(f.IsClosed());
}

TEST_F(MemoryFileTest, LzoContainerRoundTripAndPeers)
{
   const Bytes payload = Payload(200000);
   // SaveCompressed needs spare room in the same buffer besides the payload. Here that is 3 *
   // 200000 + 300000 = 900000 bytes; the 1000-byte buffer in EmptyLzoContainer is too small even
   // for three bytes of content.
   file::MemoryFile f(payload.size() * 3 + 300000);
   ASSERT_EQ(f.Write(payload.data(), static_cast<std::uint32_t>(payload.size())), payload.size());
   ASSERT_TRUE(f.SaveCompressed(Path("z.bin"), Magic));
   const Bytes bytes = scratch::ReadAll(m_dir / "z.bin");
   ASSERT_GE(bytes.size(), 20u);
   EXPECT_EQ(bytes::Le32(bytes, 8), payload.size());
   // The compressed size leaves out the 20-byte header, so the two add up to the file length.
   EXPECT_EQ(bytes::Le32(bytes, 16) + 20u, bytes.size());
   EXPECT_LT(bytes.size(), payload.size());

   ASSERT_EQ(f.LoadCompressed(Path("z.bin"), Magic), payload.size());
   EXPECT_EQ(std::memcmp(f.GetData(), payload.data(), payload.size()), 0);
   // The position is 0 because the buffer now holds the bare payload. LoadMagicSizeCrc keeps its
   // header in the buffer and stops behind it.
   EXPECT_EQ(f.GetPos(), 0u);
   f.Close();

   if (!HavePythonLzo()) {
      // The round trip above has already been checked; only the exchange with the peer is skipped.
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   // liblzo2 through python reads our container ...
   const QString check = QString(PyCrc)
                       + "import sys, struct, lzo\n"
                         "b = sys.stdin.buffer.read()\n"
                         "u, c, z = struct.unpack('<III', b[8:20])\n"
                         "assert c == crc(b[20:20+z]) and len(b) == 20 + z\n"
                         "sys.stdout.buffer.write(lzo.decompress(b[20:], False, u))\n";
   // The script also pins down what the CRC covers: the compressed bytes after the header, not the
   // original data.
   const auto plain = peer::Run("/usr/bin/python3", {"-c", check},
                                QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
   ASSERT_TRUE(plain.has_value());
   EXPECT_EQ(Bytes(plain->begin(), plain->end()), payload);

   // ... and writes one (LZO1X-1) that we read.
   const QString make = QString(PyCrc)
                      + "import sys, struct, lzo\n"
                        "d = sys.stdin.buffer.read()\n"
                        "z = lzo.compress(d, 1, False)\n"
                        "sys.stdout.buffer.write(b'ZAVTEST1' + struct.pack('<III', len(d), crc(z), len(z)) + z)\n";
   const auto made = peer::Run("/usr/bin/python3", {"-c", make},
                               QByteArray(reinterpret_cast<const char*>(payload.data()), int(payload.size())));
   ASSERT_TRUE(made.has_value());
   // The container comes from memory this time, through the overload that takes a file object
   // instead of a path.
   file::ByteArrayFile in(*made);
   ASSERT_EQ(f.LoadCompressed(in, Magic), payload.size());
   EXPECT_EQ(std::memcmp(f.GetData(), payload.data(), payload.size()), 0);
}

TEST_F(MemoryFileTest, LzoContainerDamageIsRefused)
{
   const Bytes payload = Payload(5000);
   file::MemoryFile f(200000);
   f.Write(payload.data(), 5000);
   ASSERT_TRUE(f.SaveCompressed(Path("z.bin"), Magic));
   const Bytes good = scratch::ReadAll(m_dir / "z.bin");

   struct Case
   {
      const char* what;
      std::size_t at;     // byte to change (or SIZE_MAX)
      std::uint32_t word; // 32-bit value written there
      std::size_t cutTo;  // file length
      const char* message;
   };
   // Offsets 8, 12 and 16 are uncompressed size, CRC and compressed size. The CRC covers just the
   // compressed bytes, so a changed size field does not disturb it. That is why 4999 instead of
   // 5000 passes the CRC and is found only by the decompression.
   const Case cases[] = {
      {"compressed size beyond any LZO output", 16, 0x7FFFFFFF, good.size(), "Invalid compressed size"},
      {"compressed size beyond the file", 16, bytes::Le32(good, 16) + 10, good.size(), "Invalid compressed size"},
      {"huge uncompressed size", 8, 0xFFFFFF00u, good.size(), "Not enough space"},
      {"cut file", SIZE_MAX, 0, good.size() - 1, "Invalid compressed size"},
      {"CRC", 12, bytes::Le32(good, 12) ^ 1u, good.size(), "CRC failure."},
      {"size other than the data", 8, 4999, good.size(), "LZO decompression failed"},
   };
   for (const Case& c : cases) {
      Bytes b = good;
      // SIZE_MAX marks the case that changes no field and only shortens the file.
      if (c.at != SIZE_MAX) {
         std::memcpy(b.data() + c.at, &c.word, 4);
      }
      b.resize(c.cutTo);
      scratch::WriteAll(m_dir / "d.bin", b);
      testing::internal::CaptureStderr();
      EXPECT_EQ(f.LoadCompressed(Path("d.bin"), Magic), 0u) << c.what;
      EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.what;
      // The next case needs a closed file, or it would fail with the message for an open one.
      f.Close();
   }

   // An open file is refused without reading.
   f.Open(0);
   f.Write("x", 1);
   testing::internal::CaptureStderr();
   EXPECT_EQ(f.LoadCompressed(Path("z.bin"), Magic), 0u);
   // The exact match shows that the refusal is the only output, with no complaint about the
   // container itself.
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "MemoryFile is still open. Close it first.\n");
}

TEST_F(MemoryFileTest, EmptyLzoContainer)
{
   file::MemoryFile f(200000);
   ASSERT_TRUE(f.SaveCompressed(Path("e.bin"), Magic));
   const Bytes bytes = scratch::ReadAll(m_dir / "e.bin");
   ASSERT_GE(bytes.size(), 20u);
   EXPECT_EQ(bytes::Le32(bytes, 8), 0u);
   EXPECT_EQ(bytes::Le32(bytes, 16) + 20u, bytes.size());
   // Zero is also the return value for a failed load, so a caller cannot tell an empty container
   // from an error by the result alone.
   EXPECT_EQ(f.LoadCompressed(Path("e.bin"), Magic), 0u) << "empty content counts as nothing loaded";

   file::MemoryFile tiny(1000);
   tiny.Write("abc", 3);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(tiny.SaveCompressed(Path("t.bin"), Magic));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Not enough space in MemoryFile object"), std::string::npos);
   // The space check comes before the file is created, so a refused save leaves nothing behind.
   EXPECT_FALSE(std::filesystem::exists(m_dir / "t.bin"));
}

TEST(SharedMemFile, OneInstance)
{
   testing::internal::CaptureStderr();
   // There is one instance for the whole process, so this check holds only while nothing has
   // created it earlier.
   EXPECT_EQ(file::SharedMemFile::GetInstance(), nullptr);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "SharedMemFile: Instance was not created yet.\n");
   file::SharedMemFile* shared = file::SharedMemFile::CreateInstance(0xA00000);
   ASSERT_NE(shared, nullptr);
   EXPECT_EQ(shared->GetCapacity(), 0xA00000u);
   EXPECT_FALSE(shared->OwnsBuffer());
   testing::internal::CaptureStderr();
   // A second call warns and returns the existing object; the new size of 16 is ignored.
   EXPECT_EQ(file::SharedMemFile::CreateInstance(16), shared);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "SharedMemFile: Instance already created.\n");
   EXPECT_EQ(file::SharedMemFile::GetInstance(), shared);
   // The object does not own its buffer, so its capacity is fixed at creation.
   EXPECT_FALSE(shared->Resize(16));
}

TEST(ByteArrayFile, WritesReadsAndRewinds)
{
   file::ByteArrayFile out;
   out << std::uint16_t{1} << std::string("abc");
   // Two bytes of value, a two-byte length and three characters make 7, low byte first. The length
   // is passed because the data contains zeros. The literal is split because "a", "b" and "c" are
   // hex digits and would otherwise join the \x00 escape.
   EXPECT_EQ(out.GetArray(), QByteArray("\x01\x00\x03\x00"
                                        "abc",
                                        7));

   file::ByteArrayFile in(out.GetArray());
   // The second pass works only because Close puts the position back to the start.
   for (int pass = 0; pass < 2; ++pass) {
      std::uint16_t v = 0;
      std::string s;
      in >> v >> s;
      EXPECT_EQ(v, 1);
      EXPECT_EQ(s, "abc");
      EXPECT_TRUE(in.IsEOF());
      EXPECT_TRUE(in.Close()) << "close rewinds";
   }
   testing::internal::CaptureStderr();
   // The call warns but still returns the right size.
   EXPECT_EQ(in.GetSize(), 7u);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Do not use GetSize() for byte array files!\n");
   char c;
   in.Seek(7);
   EXPECT_EQ(in.Read(&c, 1), 0u);
   EXPECT_EQ(in.Write("x", 1), 0u) << "a given array is read only";
}

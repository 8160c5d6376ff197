/*
 * Checks the binary file layer through two implementations: disk files written and read back in a
 * scratch directory, and memory files over short byte arrays that hold well-formed or damaged
 * input. Typed writes are compared byte for byte with the expected layout, then read back from the
 * start of the file. The refusal tests look at three things together: the return value, the
 * failure flag or position, and the message on stderr. Each stderr capture is ended by fetching
 * its text before another begins, since gtest allows one at a time.
 */
#include "foundation/file/AbstractFile.h"
#include "foundation/file/LineReader.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/file/QtFile.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace {

// A memory file over a copy of the given bytes (the default line reader and
// the record helpers run on it as on any file).
struct Lent
{
   explicit Lent(Bytes b) : bytes(std::move(b)), file(bytes.data(), static_cast<std::uint32_t>(bytes.size())) {}
   // Declared before the file because members are initialised in declaration order, and the file's
   // initialiser already takes the address and size of this vector.
   Bytes bytes;
   file::MemoryFile file;
};

struct Record
{
   std::uint16_t a = 0;
   // The two-byte version comes first; a refused version yields 0 and short-circuits, so the value
   // is not read.
   bool Read(file::AbstractFile& f) { return f.CheckVersion("Record", 1) != 0 && file::Read(f, a); }
   // Four bytes in all, version then value, both 16-bit. The test that damages a record computes
   // its offset from this size.
   bool Write(file::AbstractFile& f) const { return file::Write(f, std::uint16_t{1}) && file::Write(f, a); }
};

class FileQtTest : public testing::Test
{
protected:
   std::string Path(const char* name) const { return (m_dir / name).string(); }
   // gtest builds a new fixture object for each test, so MakeDir runs once per test.
   std::filesystem::path m_dir = scratch::MakeDir();
};

} // namespace

TEST_F(FileQtTest, RecordsAreLittleEndianWithLengthPrefixes)
{
   {
      file::FileQt f;
      ASSERT_TRUE(f.Open(Path("r.bin"), file::FileQt::Mode::Write));
      // The explicit types choose the width on disk: 1, 2, 4 and 4 bytes. Strings get a 16-bit
      // length, byte vectors a 32-bit count.
      f << std::uint8_t{0x01} << std::uint16_t{0x0302} << std::uint32_t{0x07060504} << 1.0f << std::string("hi")
        << std::string() << Bytes{0xAA} << Bytes{};
      EXPECT_FALSE(f.HasFailed());
      EXPECT_TRUE(f.Close());
   }
   // 1.0f has the bit pattern 0x3F800000, which is stored low byte first as 00 00 80 3F.
   const Bytes expected{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x00, 0x80, 0x3F, // values
                        0x02, 0x00, 'h',  'i',                                            // "hi"
                        0x00, 0x00,                                                       // ""
                        0x01, 0x00, 0x00, 0x00, 0xAA,                                     // {AA}
                        0x00, 0x00, 0x00, 0x00};                                          // {}
   EXPECT_EQ(scratch::ReadAll(m_dir / "r.bin"), expected);

   file::FileQt f;
   ASSERT_TRUE(f.Open(Path("r.bin"), file::FileQt::Mode::Read));
   std::uint8_t u8 = 0;
   std::uint16_t u16 = 0;
   std::uint32_t u32 = 0;
   float fl = 0;
   // The targets start non-empty, so the empty string and empty vector in the file must replace
   // old content, not just leave it.
   std::string s1 = "x";
   std::string s2 = "x";
   Bytes v1;
   Bytes v2{1};
   f >> u8 >> u16 >> u32 >> fl >> s1 >> s2 >> v1 >> v2;
   EXPECT_EQ(u8, 0x01);
   EXPECT_EQ(u16, 0x0302);
   EXPECT_EQ(u32, 0x07060504u);
   EXPECT_EQ(fl, 1.0f);
   EXPECT_EQ(s1, "hi");
   EXPECT_EQ(s2, "");
   EXPECT_EQ(v1, Bytes{0xAA});
   EXPECT_TRUE(v2.empty());
   EXPECT_FALSE(f.HasFailed());
   EXPECT_TRUE(f.IsEOF());
}

TEST_F(FileQtTest, StringAbove65535BytesIsRefusedNotCut)
{
   file::FileQt f;
   ASSERT_TRUE(f.Open(Path("s.bin"), file::FileQt::Mode::Write));
   // 65535 is the largest length a 16-bit prefix can hold; 65536 would wrap to 0 and 70000 to
   // 4464.
   const std::string longest(65535, 'a');
   EXPECT_TRUE(file::Write(f, longest));
   const std::uint32_t before = f.GetPos();

   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::Write(f, std::string(70000, 'b')));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);
   EXPECT_EQ(f.GetPos(), before) << "nothing of the refused string is written";
   EXPECT_TRUE(f.HasFailed());
   f << std::string(65536, 'c'); // the operator form is refused the same way
   EXPECT_EQ(f.GetPos(), before);
   // Close still succeeds: a refused string sets the failure flag but does not make the close
   // itself fail.
   ASSERT_TRUE(f.Close());

   ASSERT_TRUE(f.Open(Path("s.bin"), file::FileQt::Mode::Read));
   std::string back;
   EXPECT_TRUE(file::Read(f, back));
   EXPECT_EQ(back, longest);
   // The end directly after the first string shows that neither refused write left a stray prefix
   // behind.
   EXPECT_TRUE(f.IsEOF());
}

TEST(AbstractFile, CheckVersionAcceptsOneToCurrent)
{
   struct Case
   {
      Bytes bytes;
      std::uint16_t result;
      const char* message;
   };
   const Case cases[] = {
      {{0x01, 0x00}, 1, ""},
      {{0x02, 0x00}, 0, "DateTime: Invalid version 2 > 1.\n"},
      {{0x00, 0x00}, 0, "DateTime: Invalid version 0 > 1.\n"},
      {{0x01}, 0, "DateTime: Invalid version 0 > 1.\n"}, // cut short
   };
   for (const Case& c : cases) {
      Lent l(c.bytes);
      testing::internal::CaptureStderr();
      // The result is the accepted version itself, with 0 for refusal, which is why 0 can't be a
      // valid version.
      EXPECT_EQ(l.file.CheckVersion("DateTime", 1), c.result);
      EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
   }
}

TEST(AbstractFile, CheckMagic)
{
   Lent l(Bytes{'Z', 'A', 'V', 'X', 0});
   testing::internal::CaptureStderr();
   // 33 characters against five bytes of data: the complaint is about the size, so the length is
   // checked before any reading.
   EXPECT_FALSE(l.file.CheckMagic("ZAVXZAVXZAVXZAVXZAVXZAVXZAVXZAVXZ", 33));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Magic size is too long.\n");
   EXPECT_EQ(l.file.GetPos(), 0u) << "an over-long magic reads nothing";

   EXPECT_TRUE(l.file.CheckMagic("ZAV", 3));
   // The successful check consumed three bytes, so the next one has to start again from the
   // beginning.
   l.file.Seek(0);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(l.file.CheckMagic("ZAVW", 4));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Invalid magic: expected 'ZAVW', got 'ZAVX'.\n");
}

TEST(AbstractFile, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
   // 4 GiB of bytes, then of 4-byte elements, announced by 4 bytes.
   Lent bytes(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00});
   // Holds an element beforehand to show that a refused read leaves the vector empty, not with its
   // old content.
   Bytes v{7};
   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::Read(bytes.file, v));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(v.empty());
   EXPECT_TRUE(bytes.file.HasFailed());

   // The count 2 calls for eight bytes and seven follow. Although the first element is complete,
   // nothing is delivered.
   Lent ops(Bytes{0x02, 0x00, 0x00, 0x00, 1, 0, 0, 0, 2, 0, 0}); // second element cut
   std::vector<std::uint32_t> u;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::ReadOp(ops.file, u));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(u.empty());
}

TEST(AbstractFile, ListsRoundTripAndRecordListsStopAtTheFirstBadRecord)
{
   std::uint8_t buf[64] = {};
   file::MemoryFile f(buf, sizeof buf);
   f.Close();
   const std::vector<Record> records{{7}, {8}, {9}};
   const std::vector<std::int16_t> plain{-1, 2};
   ASSERT_TRUE(file::WriteRd(f, records));
   ASSERT_TRUE(file::WriteOp(f, plain));
   ASSERT_TRUE(file::WriteFn(f, plain, [](file::AbstractFile& g, std::int16_t e) { return file::Write(g, e); }));
   const std::uint32_t end = f.GetPos();

   f.Seek(0);
   // One record is already present, so the three read back land at indices 1 to 3.
   std::vector<Record> r{{1}};
   std::vector<std::int16_t> p;
   std::vector<std::int16_t> q;
   EXPECT_TRUE(file::ReadRd(f, r));
   EXPECT_TRUE(file::ReadOp(f, p));
   EXPECT_TRUE(file::ReadFn(f, q, [](file::AbstractFile& g, std::int16_t& e) { return file::Read(g, e); }));
   ASSERT_EQ(r.size(), 4u) << "readers append";
   EXPECT_EQ(r[3].a, 9);
   EXPECT_EQ(p, plain);
   EXPECT_EQ(q, plain);
   EXPECT_EQ(f.GetPos(), end);

   // Offset 8 skips the 4-byte count and the first 4-byte record, and hits the low byte of the
   // second record's version.
   buf[4 + 4 * 1] = 5; // version of the second record
   f.Seek(0);
   r.clear();
   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::ReadRd(f, r));
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Record: Invalid version 5 > 1.\n");
   // Unlike the plain element list above, a record list keeps what was read before the bad entry.
   ASSERT_EQ(r.size(), 1u);
   EXPECT_EQ(r[0].a, 7);
}

TEST(LineReader, DefaultReader)
{
   struct Case
   {
      Bytes data;
      std::int32_t size;
      std::vector<std::string> lines;
   };
   const Case cases[] = {
      {{'a', 'b', '\r', '\n', 'c', 'd'}, 512, {"ab", "cd"}},
      {{'a', 'b', 'c'}, 3, {"ab", "c"}},
      {{}, 512, {}},
      {{'a', '\r', 'b', '\n', '\n', 'c'}, 512, {"ab", "", "c"}},
      {{'a', 'b', 0, 'c', 'd'}, 512, {"ab"}}, // a zero byte ends the text
      {{0, 'c'}, 512, {}},
   };
   for (const Case& c : cases) {
      Lent l(c.data);
      // Filled with 'x' so that a zero in the first byte after a null result must come from the
      // reader.
      std::vector<char> buf(static_cast<std::size_t>(c.size), 'x');
      std::vector<std::string> got;
      // The bound keeps a reader that never returns null from looping forever; these cases need at
      // most four calls.
      for (int guard = 0; guard < 10; ++guard) {
         const char* line = l.file.ReadLine(buf.data(), c.size);
         if (line == nullptr) {
            EXPECT_EQ(buf[0], '\0');
            break;
         }
         EXPECT_EQ(line, buf.data());
         got.emplace_back(line);
      }
      EXPECT_EQ(got, c.lines);
   }
}

TEST_F(FileQtTest, ReadLineKeepsTheLineFeed)
{
   scratch::WriteAll(m_dir / "l.txt", {'a', 'b', '\n', 'c'});
   file::FileQt f;
   ASSERT_TRUE(f.Open(Path("l.txt"), file::FileQt::Mode::Read));
   char buf[512];
   ASSERT_NE(f.ReadLine(buf, sizeof buf), nullptr);
   // The memory file's reader strips the line feed, this one keeps it, so code handling both has
   // to cope with either form.
   EXPECT_STREQ(buf, "ab\n");
   ASSERT_NE(f.ReadLine(buf, sizeof buf), nullptr);
   EXPECT_STREQ(buf, "c");
   EXPECT_EQ(f.ReadLine(buf, sizeof buf), nullptr);
}

TEST_F(FileQtTest, TruncateAndReopen)
{
   file::FileQt f;
   ASSERT_TRUE(f.Open(Path("t.bin"), file::FileQt::Mode::Write));
   f << std::uint32_t{1} << std::uint32_t{2};
   // Truncate cuts at the current position: of the eight bytes written, the first four stay.
   ASSERT_TRUE(f.Seek(4));
   EXPECT_TRUE(f.Truncate());
   EXPECT_EQ(f.GetSize(), 4u);
   ASSERT_TRUE(f.Close());

   ASSERT_TRUE(f.Open(Path("t.bin"), file::FileQt::Mode::ReadWrite));
   EXPECT_EQ(f.GetSize(), 4u) << "read-write keeps the content";
   ASSERT_TRUE(f.Close());

   testing::internal::CaptureStderr();
   EXPECT_FALSE(f.Open(Path("missing/none.bin"), file::FileQt::Mode::Read));
   testing::internal::GetCapturedStderr();
}

TEST(FileQt, WriteToAFullDeviceFailsOnClose)
{
   // On Linux this device accepts an open but fails writes with "no space left".
   if (!std::filesystem::exists("/dev/full")) {
      GTEST_SKIP() << "no /dev/full";
   }
   file::FileQt f;
   ASSERT_TRUE(f.Open("/dev/full", file::FileQt::Mode::Write));
   f << std::uint32_t{42};
   EXPECT_FALSE(f.Close()) << "a buffered write that never reached the device is a failure";
}

TEST(AbstractFile, CopyInChunksAndReportsAShortDestination)
{
   Bytes src(2500);
   for (std::size_t i = 0; i < src.size(); ++i) {
      // The cast wraps modulo 256, for example 37 * 7 = 259 becomes 3.
      src[i] = static_cast<std::uint8_t>(i * 7);
   }
   file::MemoryFile in(src.data(), static_cast<std::uint32_t>(src.size()));
   file::MemoryFile out(4096);
   EXPECT_TRUE(file::Copy(in, out));
   ASSERT_EQ(out.GetSize(), 2500u);
   EXPECT_EQ(std::memcmp(out.GetData(), src.data(), src.size()), 0);

   // The first copy left the source at its end; without rewinding there would be nothing to copy.
   in.Seek(0);
   file::MemoryFile small(2000);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::Copy(in, small));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Copy: write failed"), std::string::npos);
}

/*
 * Tests block files and LZO-compressed files on real files in a scratch folder, and LZO blocks in
 * memory too. The MasterBlock tests create, grow, shorten or limit the file under the object, then
 * check block counts, return values and printed text. The LZO tests read back what they wrote,
 * damage the header, and have a separate Python process decode a block as an independent check.
 * Captures of stdout and stderr come in pairs: GoogleTest allows one at a time per stream, so each
 * has to be fetched before the next starts.
 */
#include "foundation/file/BlockFile.h"
#include "foundation/file/LzoFile.h"
#include "foundation/file/MemoryFile.h"

#include "support/LittleEndian.h"
#include "support/PeerProcess.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

using Block = std::array<std::uint8_t, file::MasterBlock::BlockSize>;

// Byte i is seed + i, wrapped at 256, so blocks made from different seeds differ in every byte and
// a block read from the wrong place shows.
Block Pattern(std::uint8_t seed)
{
   Block b;
   for (std::size_t i = 0; i < b.size(); ++i) {
      b[i] = static_cast<std::uint8_t>(seed + i);
   }
   return b;
}

class BlockFileTest : public testing::Test
{
protected:
   fs::path m_dir = scratch::MakeDir();
};

// Limits the size this process may write files to, and turns the signal
// that crossing it raises into a plain EFBIG error.
class FileSizeLimit
{
public:
   explicit FileSizeLimit(rlim_t bytes)
   {
      ::getrlimit(RLIMIT_FSIZE, &m_old);
      m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit r = m_old;
      // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
      // one again without privileges.
      r.rlim_cur = bytes;
      ::setrlimit(RLIMIT_FSIZE, &r);
   }
   ~FileSizeLimit()
   {
      ::setrlimit(RLIMIT_FSIZE, &m_old);
      // Put back after the limit, so that no write can cross the limit while the default action,
      // which ends the process, is in force.
      std::signal(SIGXFSZ, m_oldHandler);
   }

private:
   rlimit m_old{};
   void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(BlockFileTest, NewFileIs20MiBOf512ByteBlocks)
{
   const fs::path path = m_dir / "log.bin";
   testing::internal::CaptureStdout();
   file::MasterBlock mb(path);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "MasterBlock file '" + path.string() + "' is opened.\n");
   ASSERT_TRUE(mb.IsOpen());
   // 20 * 1024 * 1024 / 512 = 40960, which makes 40959 the last valid index.
   EXPECT_EQ(mb.GetBlockCount(), 40960u);
   EXPECT_EQ(fs::file_size(path), 20u * 1024 * 1024);
   EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

   Block zero{};
   // Starts out non-zero, so a read that reports success without filling the buffer is noticed.
   Block got = Pattern(1);
   ASSERT_TRUE(mb.ReadBlock(got.data(), 40959));
   EXPECT_EQ(got, zero);
}

TEST_F(BlockFileTest, SmallFilesGrowLargeOnesKeepTheirLength)
{
   struct Case
   {
      std::uintmax_t size;
      std::uint32_t blocks;
   };
   // 102400 bytes, or 200 blocks, is the smallest size kept. One byte less grows to the full 40960
   // blocks, and the 300 bytes past block 199 in the last case are not counted as a block.
   for (const Case c : {Case{102399, 40960}, Case{102400, 200}, Case{102400 + 300, 200}}) {
      const fs::path path = m_dir / ("f" + std::to_string(c.size));
      scratch::WriteAll(path, Bytes(c.size, 0x5A));
      testing::internal::CaptureStdout();
      file::MasterBlock mb(path);
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(mb.GetBlockCount(), c.blocks) << c.size;
      Block got{};
      ASSERT_TRUE(mb.ReadBlock(got.data(), 0));
      EXPECT_EQ(got[0], 0x5A) << "existing content is kept";
   }
}

TEST_F(BlockFileTest, BlocksPersistAndOnlyWholeBlocksCount)
{
   const fs::path path = m_dir / "log.bin";
   testing::internal::CaptureStdout();
   {
      // Ends with this scope, so the reads further down go through a second object and have to
      // come from the file.
      file::MasterBlock mb(path);
      EXPECT_TRUE(mb.WriteBlock(Pattern(7).data(), 0));
      EXPECT_TRUE(mb.WriteBlock(Pattern(9).data(), 40959));
      testing::internal::CaptureStderr();
      EXPECT_FALSE(mb.WriteBlock(Pattern(9).data(), 40960)) << "past the last block";
      // 8388608 * 512 is 2^32, which is 0 in 32 bits. Block 0 still holding Pattern(7) below shows
      // that nothing landed there.
      EXPECT_FALSE(mb.WriteBlock(Pattern(9).data(), 8388608)) << "would wrap a 32-bit offset onto block 0";
      testing::internal::GetCapturedStderr();
   }
   file::MasterBlock mb(path);
   testing::internal::GetCapturedStdout();
   Block got{};
   ASSERT_TRUE(mb.ReadBlock(got.data(), 0));
   EXPECT_EQ(got, Pattern(7));
   ASSERT_TRUE(mb.ReadBlock(got.data(), 40959));
   EXPECT_EQ(got, Pattern(9));
   EXPECT_EQ(fs::file_size(path), 20u * 1024 * 1024) << "nothing written past the end";

   // The file is cut behind our back: what is no longer there is a failure,
   // not a block of stale bytes.
   fs::resize_file(path, 512 * 3 + 100);
   // 512 * 3 + 100 bytes leave blocks 0 to 2 whole, 100 bytes of block 3 and nothing of block 4.
   testing::internal::CaptureStderr();
   EXPECT_TRUE(mb.ReadBlock(got.data(), 2));
   EXPECT_FALSE(mb.ReadBlock(got.data(), 3)) << "100 of 512 bytes";
   EXPECT_FALSE(mb.ReadBlock(got.data(), 4)) << "nothing there";
   EXPECT_NE(testing::internal::GetCapturedStderr().find("short read"), std::string::npos);
}

TEST_F(BlockFileTest, ShortWriteIsAFailure)
{
   const fs::path path = m_dir / "log.bin";
   testing::internal::CaptureStdout();
   // Opened before the limit is set, since growing a new file to 20 MiB would cross it.
   file::MasterBlock mb(path);
   testing::internal::GetCapturedStdout();
   ASSERT_EQ(mb.GetBlockCount(), 40960u);
   testing::internal::CaptureStderr();
   {
      // The medium takes 100 bytes of block 10 and then refuses (as a full
      // disk does).
      FileSizeLimit limit(512 * 10 + 100);
      // Block 9 ends at byte 5120, under the limit of 5220. Block 10 would end at 5632, and block
      // 11 starts there, wholly beyond the limit.
      EXPECT_TRUE(mb.WriteBlock(Pattern(1).data(), 9));
      EXPECT_FALSE(mb.WriteBlock(Pattern(1).data(), 10));
      EXPECT_FALSE(mb.WriteBlock(Pattern(1).data(), 11));
   }
   EXPECT_NE(testing::internal::GetCapturedStderr().find("writing block 10 failed"), std::string::npos);
   EXPECT_TRUE(mb.WriteBlock(Pattern(1).data(), 10)) << "fine again once the medium takes it";
}

TEST_F(BlockFileTest, UnusableFiles)
{
   const fs::path ro = m_dir / "ro.bin";
   // 153600 bytes is above the size at which files are grown, so only the missing write permission
   // stands in the way.
   scratch::WriteAll(ro, Bytes(512 * 300));
   fs::permissions(ro, fs::perms::owner_read);
   testing::internal::CaptureStderr();
   file::MasterBlock readOnly(ro);
   file::MasterBlock missingFolder(m_dir / "none" / "log.bin");
   const std::string err = testing::internal::GetCapturedStderr();
   if (::geteuid() != 0) { // root may write anyway
      EXPECT_FALSE(readOnly.IsOpen());
      EXPECT_NE(err.find("Failed to open the binary unix-based block file " + ro.string()), std::string::npos);
   }
   EXPECT_FALSE(missingFolder.IsOpen());
   // An object that failed to open stays usable: it has no blocks, and each operation returns
   // false.
   EXPECT_EQ(missingFolder.GetBlockCount(), 0u);
   Block b{};
   EXPECT_FALSE(missingFolder.ReadBlock(b.data(), 0));
   EXPECT_FALSE(missingFolder.WriteBlock(b.data(), 0));
   EXPECT_FALSE(missingFolder.Clear());
}

TEST_F(BlockFileTest, APartitionIsNeverMadeAndOtherNodesAreRefused)
{
   using Medium = file::MasterBlock::Medium;
   const fs::path missing = m_dir / "mmcblk0p11";
   const fs::path regular = m_dir / "log.bin";
   scratch::WriteAll(regular, Bytes(102400));
   struct Case
   {
      fs::path path;
      Medium medium;
   };
   // Each path is the wrong kind for its medium: a missing node, a regular file and a character
   // device asked for as a block device, then a character device and a folder asked for as a
   // regular file.
   for (const Case& c :
        {Case{missing, Medium::BlockDevice}, Case{regular, Medium::BlockDevice}, Case{"/dev/null", Medium::BlockDevice},
         Case{"/dev/null", Medium::RegularFile}, Case{m_dir, Medium::RegularFile}}) {
      testing::internal::CaptureStderr();
      file::MasterBlock mb(c.path, c.medium);
      EXPECT_NE(testing::internal::GetCapturedStderr(), "") << c.path;
      EXPECT_FALSE(mb.IsOpen()) << c.path;
      EXPECT_EQ(mb.GetBlockCount(), 0u) << c.path;
   }
   EXPECT_FALSE(fs::exists(missing)) << "nothing made where the partition should be";
   // The refused regular file keeps its length, so it was neither grown nor cut on the way.
   EXPECT_EQ(fs::file_size(regular), 102400u);
}

TEST_F(BlockFileTest, ClearZeroesEveryBlock)
{
   const fs::path path = m_dir / "small.bin";
   // 201 blocks are just over the 200 below which the file would be grown, and the last one, index
   // 200, brings out a fifth progress line, as one is printed every 50 blocks.
   scratch::WriteAll(path, Bytes(512 * 201, 0xEE)); // 201 blocks
   testing::internal::CaptureStdout();
   file::MasterBlock mb(path);
   testing::internal::GetCapturedStdout();
   testing::internal::CaptureStderr();
   EXPECT_TRUE(mb.Clear());
   EXPECT_EQ(testing::internal::GetCapturedStderr(),
             "Writing page 0\nWriting page 50\nWriting page 100\nWriting page 150\nWriting page 200\n");
   EXPECT_EQ(scratch::ReadAll(path), Bytes(512 * 201, 0));
}

// ---------------------------------------------------------------------------

TEST_F(BlockFileTest, LzoFileLayoutAndRoundTrip)
{
   const std::string name = (m_dir / "t.qez").string();
   // Null data is accepted with length 0 and still gives a complete header.
   ASSERT_TRUE(file::CompressLZO(name, "qezTile1", nullptr, 0));
   Bytes bytes = scratch::ReadAll(name);
   // The header takes 20 bytes: magic at 0, checksum at 8, uncompressed size at 12 and compressed
   // size at 16. The compressed block follows.
   ASSERT_GE(bytes.size(), 20u);
   EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "qezTile1");
   EXPECT_EQ(bytes::Le32(bytes, 12), 0u) << "uncompressed size";
   EXPECT_EQ(bytes::Le32(bytes, 16) + 20u, bytes.size());

   Bytes data(70000);
   for (std::size_t i = 0; i < data.size(); ++i) {
      // The first twelve bytes are 0, as 11 * 11 is below 128; after that the values change faster
      // and faster, so the data mixes runs with restless parts.
      data[i] = static_cast<std::uint8_t>(i * i >> 7);
   }
   ASSERT_TRUE(file::CompressLZO(name, "qezTile1", data.data(), static_cast<std::uint32_t>(data.size())));
   Bytes back(data.size());
   EXPECT_TRUE(file::DecompressLZO(name, "qezTile1", back.data(), static_cast<std::uint32_t>(back.size())));
   EXPECT_EQ(back, data);

   testing::internal::CaptureStderr();
   // The file records 70000 bytes and the caller asks for 69999: the sizes have to match exactly.
   EXPECT_FALSE(file::DecompressLZO(name, "qezTile1", back.data(), static_cast<std::uint32_t>(back.size() - 1)));
   EXPECT_NE(testing::internal::GetCapturedStderr().find("LZO Decompressed size mismatch!"), std::string::npos);

   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::DecompressLZO(name, "QEZCUBEM", back.data(), static_cast<std::uint32_t>(back.size())));
   EXPECT_EQ(testing::internal::GetCapturedStderr(),
             "Invalid magic: expected 'QEZCUBEM', got 'qezTile1'.\nInvalid magic for file.\n");

   // Read again, because bytes still holds the empty file from the start of the test.
   bytes = scratch::ReadAll(name);
   // A trial import, so that a machine without the module skips the rest instead of failing.
   if (!peer::Run("/usr/bin/python3", {"-c", "import lzo"}, {})) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-lzo is not installed";
   }
   // The script recomputes the checksum over the compressed bytes, as the complement of a CRC-32
   // started at 0xF0000000. The False tells lzo.decompress that the block has no header of its
   // own, so the output size u has to be given.
   const auto plain = peer::Run("/usr/bin/python3",
                                {"-c", "import sys, struct, lzo, zlib\n"
                                       "b = sys.stdin.buffer.read()\n"
                                       "c, u, z = struct.unpack('<III', b[8:20])\n"
                                       "assert len(b) == 20 + z\n"
                                       "assert c == (~zlib.crc32(b[20:], 0xF0000000)) & 0xFFFFFFFF\n"
                                       "sys.stdout.buffer.write(lzo.decompress(b[20:], False, u))\n"},
                                QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
   ASSERT_TRUE(plain.has_value()) << "liblzo2 reads our block";
   EXPECT_EQ(Bytes(plain->begin(), plain->end()), data);
}

TEST_F(BlockFileTest, DamagedLzoBlocksFailWithoutThrowing)
{
   Bytes data(5000, 0x11);
   file::MemoryFile f(8192);
   ASSERT_TRUE(file::CompressLZO(f, data));
   const std::uint32_t blockEnd = f.GetPos();
   f.Seek(0);
   EXPECT_EQ(file::DecompressLZO(f), data);
   // Reading stops right behind the block, where writing had stopped, so blocks can follow one
   // another in a file.
   EXPECT_EQ(f.GetPos(), blockEnd);

   // A compressed size of 2^31 - 8 or 4 GiB - 4 in the header: no allocation
   // of that size, no exception, a plain failure.
   for (const std::uint32_t z : {0x7FFFFFF8u, 0xFFFFFFFCu, 1000u}) {
      // A block in a MemoryFile has no magic, so its compressed size sits at 8 instead of 16. The
      // 1000 is a believable size but still wrong, as 5000 equal bytes pack far smaller.
      std::memcpy(f.GetData() + 8, &z, 4);
      f.Seek(0);
      testing::internal::CaptureStderr();
      EXPECT_TRUE(file::DecompressLZO(f).empty()) << z;
      f.Seek(0);
      EXPECT_FALSE(file::DecompressLZO(f, data.data(), 5000)) << z;
      EXPECT_NE(testing::internal::GetCapturedStderr(), "") << z;
   }

   // A block cut inside its header fails without growing the file.
   file::MemoryFile cut(64);
   ASSERT_TRUE(cut.Open(0));
   // Only 4 of the header's 12 bytes, which end inside the checksum and size fields.
   ASSERT_EQ(cut.Write(f.GetData(), 4), 4u);
   cut.Seek(0);
   testing::internal::CaptureStderr();
   EXPECT_TRUE(file::DecompressLZO(cut).empty());
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(cut.GetSize(), 4u);
   // The failed read leaves the position at the start of the block.
   EXPECT_EQ(cut.GetPos(), 0u);

   // A file that takes nothing: the block write fails.
   std::uint8_t tiny[10];
   file::MemoryFile full(tiny, sizeof tiny);
   full.Close();
   EXPECT_FALSE(file::CompressLZO(full, data));

   testing::internal::CaptureStderr();
   EXPECT_FALSE(file::CompressLZO((m_dir / "none" / "x").string(), "qezTile1", data.data(), 10));
   EXPECT_FALSE(file::DecompressLZO((m_dir / "none" / "x").string(), "qezTile1", data.data(), 10));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("for writing."), std::string::npos);
   EXPECT_NE(err.find("for reading"), std::string::npos);
}

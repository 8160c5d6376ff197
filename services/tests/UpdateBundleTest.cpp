#include "services/update/Ignore.h"
#include "services/update/UpdateFileExtract.h"
#include "services/update/ZukExtractor.h"

#include "foundation/file/MemoryFile.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using update::Error;
using update::ModelData;
using update::ZukExtractor;

namespace {

// Every percentage the extractor reports.
struct Progress
{
   explicit Progress(update::UpdateFileExtract& extract)
   {
      QObject::connect(&extract, &update::UpdateFileExtract::Progress, [this](int p) { values.push_back(p); });
   }
   std::vector<int> values;
};

std::string Read(const fs::path& p)
{
   std::ifstream in(p, std::ios::binary);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

void Write(const fs::path& p, const std::string& data)
{
   fs::create_directories(p.parent_path());
   std::ofstream(p, std::ios::binary) << data;
}

// Bundles come from the Python maker, written apart from the readers.
class Bundles : public testing::Test
{
protected:
   void SetUp() override
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "bundles"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
   }
   void TearDown() override { fs::remove_all(dir); }

   fs::path Make(const std::string& format, const std::string& arguments)
   {
      const fs::path out = dir / ("bundle." + format);
      const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
      const std::string command = "cd '" + dir.string() + "' && " + python + " " + TARVO_SOURCE_DIR
                                + "/tools/bundlegen/bundlegen.py " + format + " '" + out.string() + "' " + arguments;
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return out;
   }
   fs::path Source(const std::string& name, const std::string& data)
   {
      Write(dir / "src" / name, data);
      return dir / "src" / name;
   }
   static void Patch(const fs::path& file, std::size_t offset, const std::string& bytes)
   {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(offset));
      f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
   }

   fs::path dir;
};

// ---------------------------------------------------------------------------
// The plain update bundle.

using UpdateFileExtractTest = Bundles;

TEST_F(UpdateFileExtractTest, VerifiesAndExtractsWithProgressAndReplacesFiles)
{
   Write(dir / "in" / "a.txt", "alpha");
   Write(dir / "in" / "x" / "y" / "z.bin", std::string(70000, '\x5a'));
   Write(dir / "in" / "m.txt", "");
   const fs::path bundle = Make("zuk", "--type 101 --folder in");
   // md5sum: the head holds the MD5 of everything after it.
   const std::string head = Read(bundle).substr(12, 16);
   std::string hex;
   for (unsigned char c : head) {
      static const char* digits = "0123456789abcdef";
      hex += digits[c >> 4];
      hex += digits[c & 15];
   }
   if (servicestest::Has("md5sum")) {
      EXPECT_EQ(servicestest::Output("tail -c +65 '" + bundle.string() + "' | md5sum").substr(0, 32), hex);
   }

   update::UpdateFileExtract extract;
   {
      Progress verifying(extract);
      EXPECT_EQ(extract.Verify(QString::fromStdString(bundle.string()), 2), Error::Success);
      ASSERT_FALSE(verifying.values.empty());
      EXPECT_EQ(verifying.values.front(), 0);
      EXPECT_EQ(verifying.values.back(), 100);
      EXPECT_TRUE(std::is_sorted(verifying.values.begin(), verifying.values.end()));
   }
   EXPECT_EQ(extract.GetBundleType(), 101);
   EXPECT_EQ(extract.GetRecordCount(), 3u);

   Write(dir / "out" / "a.txt", "an older, longer text");
   // A fresh extractor: the connection above still counts for the first.
   update::UpdateFileExtract extract2;
   Progress extracting(extract2);
   // No trailing '/': the same paths.
   EXPECT_EQ(extract2.Extract(QString::fromStdString(bundle.string()), QString::fromStdString((dir / "out").string())),
             Error::Success);
   EXPECT_EQ(extracting.values, (std::vector<int>{0, 33, 66, 100}));
   EXPECT_EQ(Read(dir / "out" / "a.txt"), "alpha");
   EXPECT_EQ(Read(dir / "out" / "x" / "y" / "z.bin"), std::string(70000, '\x5a'));
   EXPECT_TRUE(fs::exists(dir / "out" / "m.txt"));
}

TEST_F(UpdateFileExtractTest, HeadChecks)
{
   const fs::path a = Source("a", "data");
   update::UpdateFileExtract extract;
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   {
      // A newer format is refused before the body is read.
      const fs::path bundle = Make("zuk", "--type 100 --version 3 a=src/a");
      update::UpdateFileExtract fresh;
      Progress progress(fresh);
      EXPECT_EQ(fresh.Verify(path(bundle), 2), Error::InvalidVersion);
      EXPECT_TRUE(progress.values.empty());
      EXPECT_EQ(extract.Verify(path(bundle), 3), Error::Success);
   }
   {
      // Type 0 fails Verify, Extract does not look at it.
      const fs::path bundle = Make("zuk", "--type 0 a=src/a");
      EXPECT_EQ(extract.Verify(path(bundle), 2), Error::InvalidBundleType);
      EXPECT_EQ(extract.Extract(path(bundle), path(dir / "t0")), Error::Success);
      EXPECT_EQ(Read(dir / "t0" / "a"), "data");
      Patch(bundle, 0, "ZUKFILF");
      EXPECT_EQ(extract.Verify(path(bundle), 2), Error::InvalidMagic);
      EXPECT_EQ(extract.Extract(path(bundle), path(dir / "t0")), Error::InvalidMagic);
   }
   // A missing file: an all-zero head, which no installer takes.
   const auto& head = extract.GetHead(path(dir / "missing.zuk"));
   EXPECT_TRUE(std::all_of(head.begin(), head.end(), [](std::uint8_t b) { return b == 0; }));
   EXPECT_EQ(extract.Verify(path(dir / "missing.zuk"), 2), Error::FileOpen);
   EXPECT_EQ(update::UpdateFileExtract::GetErrorText(Error::InvalidMD5), "Invalid MD5 signature");
   EXPECT_EQ(update::UpdateFileExtract::GetErrorText(static_cast<Error>(-77)), "Unknown error");
}

TEST_F(UpdateFileExtractTest, DamagedOrHostileBundlesStopAtTheirRecord)
{
   Source("a", "first");
   Source("b", "second");
   const fs::path bundle = Make("zuk", "--type 100 a=src/a b=src/b");
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   update::UpdateFileExtract extract;
   // The last byte belongs to the second record's data.
   const std::size_t size = fs::file_size(bundle);
   Patch(bundle, size - 1, "X");
   EXPECT_EQ(extract.Verify(path(bundle), 2), Error::InvalidMD5);
   EXPECT_EQ(extract.Extract(path(bundle), path(dir / "out")), Error::InvalidMD5);
   EXPECT_EQ(Read(dir / "out" / "a"), "first");
   EXPECT_FALSE(fs::exists(dir / "out" / "b"));

   // A name leading out of the destination writes nothing there.
   fs::create_directories(dir / "deep" / "out");
   const fs::path escape = Make("zuk", "--type 100 a=src/a ../evil=src/b");
   EXPECT_EQ(extract.Extract(path(escape), path(dir / "deep" / "out")), Error::InvalidName);
   EXPECT_FALSE(fs::exists(dir / "deep" / "evil"));
   const fs::path absolute = Make("zuk", "--type 100 /tmp/evil=src/b");
   EXPECT_EQ(extract.Extract(path(absolute), path(dir / "deep" / "out")), Error::InvalidName);

   // A size beyond the file is a read error, not an allocation.
   const fs::path big = Make("zuk", "--type 100 a=src/a");
   Patch(big, 64 + 16 + 2 + 1, std::string("\xff\xff\xff\x7f", 4));
   EXPECT_EQ(extract.Extract(path(big), path(dir / "big")), Error::Read);

   // No records: the folder is made and the run succeeds.
   const fs::path empty = Make("zuk", "--type 100");
   update::UpdateFileExtract fresh;
   Progress progress(fresh);
   EXPECT_EQ(fresh.Extract(path(empty), path(dir / "none")), Error::Success);
   EXPECT_TRUE(fs::is_directory(dir / "none"));
   EXPECT_EQ(progress.values, std::vector<int>{100});
}

// ---------------------------------------------------------------------------
// The system bundle.

class ZukExtractorTest : public Bundles
{
protected:
   struct Outcome
   {
      int verify = 0;
      int extract = 0;
      std::vector<int> progress;
   };
   // Steps Verify, then Extract, as the installer does.
   Outcome Run(ZukExtractor& z, const fs::path& bundle)
   {
      Outcome o;
      z.SetFilename(bundle.c_str());
      z.SetPath((dir / "dest").c_str());
      z.SetImageRoot((dir / "image").string());
      for (int i = 0; i < 100000; ++i) {
         o.verify = z.Verify();
         if (o.verify < 0 || o.verify > 100) {
            break;
         }
      }
      if (o.verify != ZukExtractor::Finished) {
         return o;
      }
      for (int i = 0; i < 100000; ++i) {
         o.extract = z.Extract();
         if (o.extract < 0 || o.extract > 100) {
            break;
         }
         o.progress.push_back(o.extract);
      }
      return o;
   }
};

TEST_F(ZukExtractorTest, EveryEntryKindReachesItsPlace)
{
   const std::string big(300000, 'L');
   std::string text;
   for (int i = 0; i < 20000; ++i) {
      text += "line " + std::to_string(i) + "\n";
   }
   Source("plain", "plain content");
   Source("text", text);
   Source("big", big);
   Source("rules", "  skip.txt  \ntmp/*\n");
   Source("other", "not for this board");
   // The link's own place in the destination, pointing at a file beside it.
   fs::create_directories(dir / "dest" / "lib");
   fs::create_symlink("real.bin", dir / "dest" / "lib" / "link.bin");
   const fs::path bundle =
      Make("zod", "--type 150 --hardware 0x38 Ignore.me=src/rules plain.txt=src/plain lzo/text.txt=src/text:0:1 "
                  "zlib/text.txt=src/text:0:2 large.bin=src/big:7 lib/link.bin=src/big:8 special=-:3 "
                  "skip.txt=src/other tmp/a=src/other HW_A20_board.txt=src/plain HW_IGEP_board.txt=src/other "
                  "/IMAGE_/boot/u.img=src/plain");
   ZukExtractor z(131072, ModelData::CPU::A20, 0x38);
   const Outcome o = Run(z, bundle);
   ASSERT_EQ(o.verify, ZukExtractor::Finished) << ZukExtractor::GetErrorDescription(z.GetLastError());
   ASSERT_EQ(o.extract, ZukExtractor::Finished) << ZukExtractor::GetErrorDescription(z.GetLastError());
   EXPECT_TRUE(std::is_sorted(o.progress.begin(), o.progress.end()));
   EXPECT_EQ(Read(dir / "dest" / "plain.txt"), "plain content");
   EXPECT_EQ(Read(dir / "dest" / "lzo" / "text.txt"), text);
   EXPECT_EQ(Read(dir / "dest" / "zlib" / "text.txt"), text);
   EXPECT_EQ(Read(dir / "dest" / "large.bin"), big);
   EXPECT_EQ(Read(dir / "dest" / "lib" / "real.bin"), big);
   EXPECT_TRUE(fs::is_symlink(dir / "dest" / "lib" / "link.bin"));
   EXPECT_EQ(Read(dir / "dest" / "board.txt"), "plain content");
   EXPECT_EQ(Read(dir / "image" / "boot" / "u.img"), "plain content");
   for (const char* absent : {"special", "skip.txt", "tmp/a", "HW_IGEP_board.txt", "IGEP_board.txt"}) {
      EXPECT_FALSE(fs::exists(dir / "dest" / absent)) << absent;
   }

   // Run again: files already there with the same content are not rewritten.
   const auto past = fs::last_write_time(dir / "dest" / "plain.txt") - std::chrono::hours(24);
   fs::last_write_time(dir / "dest" / "plain.txt", past);
   fs::last_write_time(dir / "dest" / "lzo" / "text.txt", past);
   Write(dir / "dest" / "zlib" / "text.txt", std::string(text.size(), '?')); // same size, other bytes
   ZukExtractor again(131072, ModelData::CPU::A20, 0x38);
   EXPECT_EQ(Run(again, bundle).extract, ZukExtractor::Finished);
   EXPECT_EQ(fs::last_write_time(dir / "dest" / "plain.txt"), past);
   EXPECT_EQ(fs::last_write_time(dir / "dest" / "lzo" / "text.txt"), past);
   EXPECT_EQ(Read(dir / "dest" / "zlib" / "text.txt"), text);
}

TEST_F(ZukExtractorTest, RefusedBundlesAndEntries)
{
   Source("a", "content");
   Source("rules", "x\n");
   struct Case
   {
      const char* what;
      std::string arguments;
      std::size_t patchAt;
      std::string patch;
      int verify;
      int extract;
   };
   const std::vector<Case> cases{
      {"head CRC", "--type 150 a=src/a", 61, "\x01", ZukExtractor::InvalidHeadChecksum, 0},
      {"version 2", "--type 150 --version 2 a=src/a", 0, "", ZukExtractor::UnsupportedVersion, 0},
      {"version 5", "--type 150 --version 5 a=src/a", 0, "", ZukExtractor::UnsupportedVersion, 0},
      {"newer hardware", "--type 150 --hardware 0x39 a=src/a", 0, "", ZukExtractor::NotSupportedHardware, 0},
      {"hardware 256", "--type 150 --hardware 256 a=src/a", 0, "", ZukExtractor::NotSupportedHardware, 0},
      {"type 0", "--type 0 a=src/a", 0, "", ZukExtractor::UnknownBundleType, 0},
      {"magic", "--type 150 a=src/a", 0, "Z0", ZukExtractor::InvalidMagic, 0},
      {"body MD5", "--type 150 a=src/a", 64 + 512 + 4, "C", ZukExtractor::InvalidBundleMD5, 0},
      {"compressed rules", "--type 150 Ignore.me=src/rules:0:2", 0, "", ZukExtractor::Finished,
       ZukExtractor::CompressedIgnore},
      {"large with LZO", "--type 150 a=src/a:7:1", 0, "", ZukExtractor::Finished, ZukExtractor::CompressedLargeFile},
      // The size leading compressed data must be the entry's: qUncompress
      // would allocate the 2 GB claimed before reading a byte.
      {"zlib claims 2 GB", "--type 150 a=src/a:0:2:0x7fffff00", 0, "", ZukExtractor::Finished,
       ZukExtractor::DecompressionSize},
      {"zlib claims less", "--type 150 a=src/a:0:2:1", 0, "", ZukExtractor::Finished, ZukExtractor::DecompressionSize},
      {"LZO claims less", "--type 150 a=src/a:0:1:1", 0, "", ZukExtractor::Finished, ZukExtractor::DecompressionSize},
      {"name up", "--type 150 ../up=src/a", 0, "", ZukExtractor::Finished, ZukExtractor::InvalidEntryName},
      {"name absolute", "--type 150 /etc/passwd=src/a", 0, "", ZukExtractor::Finished,
       ZukExtractor::InvalidEntryName},
      {"image up", "--type 150 /IMAGE_/../x=src/a", 0, "", ZukExtractor::Finished, ZukExtractor::InvalidEntryName},
      // A name filling all its 480 bytes has no end.
      {"name without NUL", "--type 150 " + std::string(480, 'n') + "=src/a", 0, "", ZukExtractor::Finished,
       ZukExtractor::InvalidEntryName},
   };
   for (const Case& c : cases) {
      const fs::path bundle = Make("zod", c.arguments);
      if (!c.patch.empty()) {
         // Patches after the head CRC's bytes keep the head valid; those
         // inside it are meant to break it.
         Patch(bundle, c.patchAt, c.patch);
      }
      ZukExtractor z(131072, ModelData::CPU::A20, 0x38);
      const Outcome o = Run(z, bundle);
      EXPECT_EQ(o.verify, c.verify) << c.what;
      if (c.extract != 0) {
         EXPECT_EQ(o.extract, c.extract) << c.what;
         EXPECT_EQ(z.GetLastError(), c.extract) << c.what;
         // Failed for good until started again.
         EXPECT_EQ(z.Extract(), ZukExtractor::InvalidExtractState) << c.what;
      }
      EXPECT_FALSE(fs::exists(dir / "dest" / "a")) << c.what;
   }
   EXPECT_FALSE(fs::exists(dir / "up"));

   // Extract before Verify.
   ZukExtractor z(131072, ModelData::CPU::A20, 0x38);
   z.SetFilename(Make("zod", "--type 150 a=src/a").c_str());
   EXPECT_EQ(z.Extract(), ZukExtractor::InvalidExtractState);
   z.SetFilename((dir / "missing").c_str());
   EXPECT_EQ(z.Verify(), ZukExtractor::OpenBundle);
   EXPECT_EQ(ZukExtractor::GetErrorDescription(0), nullptr);
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(-46), "Invalid bundle head checksum.");
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(-99), "Undocumented error");
}

TEST_F(ZukExtractorTest, ALinkLeadingOutOfTheUpdateIsRefused)
{
   Source("a", "content");
   fs::create_directories(dir / "dest");
   Write(dir / "outside.txt", "keep");
   fs::create_symlink("../outside.txt", dir / "dest" / "link");
   ZukExtractor z(131072, ModelData::CPU::A20, 0x38);
   EXPECT_EQ(Run(z, Make("zod", "--type 150 link=src/a:8")).extract, ZukExtractor::CreateDestination);
   EXPECT_EQ(Read(dir / "outside.txt"), "keep");
   // A link that is not there fails the run too.
   ZukExtractor missing(131072, ModelData::CPU::A20, 0x38);
   EXPECT_EQ(Run(missing, Make("zod", "--type 150 nolink=src/a:8")).extract, ZukExtractor::CreateDestination);
}

TEST(IgnoreTest, BoardPrefixAndRules)
{
   std::string text = "  exact.txt \r\nlogs/*\n\nkeep";
   file::MemoryFile rules(text.data(), static_cast<std::uint32_t>(text.size()));
   update::Ignore a20(ModelData::CPU::A20);
   a20.Create(rules);
   update::Ignore pc(ModelData::CPU::PC);
   const std::vector<std::tuple<std::string, bool, bool>> cases{
      // name, ignored on the A20 board, ignored elsewhere
      {"HW_A20_x", false, true}, {"HW_IGEP_x", true, true}, {"exact.txt", true, false},
      {"exact.txt2", false, false}, {"logs/today", true, false}, {"keep", true, false},
      {"other", false, false},
   };
   for (const auto& [name, onA20, elsewhere] : cases) {
      EXPECT_EQ(a20.IsIgnored(name), onA20) << name;
      EXPECT_EQ(pc.IsIgnored(name), elsewhere) << name;
   }
}

} // namespace

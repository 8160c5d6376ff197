#include "services/update/Ignore.h"
#include "services/update/ReplacingFile.h"
#include "services/update/SpaceBudget.h"
#include "services/update/UpdateFileExtract.h"
#include "services/update/ZukExtractor.h"

#include "foundation/file/MemoryFile.h"
#include "support/Programs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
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

// The result texts the installer shows, every value.
TEST(UpdateFileExtractTexts, EveryResult)
{
   const std::pair<int, const char*> texts[] = {
      {0, "Success"},           {-1, "File open error"},       {-2, "Invalid magic"},   {-3, "Invalid bundle type."},
      {-4, "Invalid version"},  {-5, "Invalid MD5 signature"}, {-6, "Read error"},      {-7, "Write error"},
      {-8, "Write open error"}, {1, "Unknown error"},          {-100, "Unknown error"},
   };
   for (const auto& [value, text] : texts)
      EXPECT_EQ(update::UpdateFileExtract::GetErrorText(static_cast<Error>(value)), QString::fromLatin1(text)) << value;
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

   // A record cut short, or with a size beyond the file, makes no folder
   // for its file.
   const std::size_t sizeAt = 64 + 16 + 2 + 5;
   for (const bool cut : {true, false}) {
      const fs::path nested = Make("zuk", "--type 100 sub/a=src/a");
      if (cut) {
         fs::resize_file(nested, sizeAt + 2);
      } else {
         Patch(nested, sizeAt, std::string("\xff\xff\xff\x7f", 4));
      }
      EXPECT_EQ(extract.Extract(path(nested), path(dir / "nested")), Error::Read) << cut;
      EXPECT_FALSE(fs::exists(dir / "nested" / "sub")) << cut;
   }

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
   const fs::path bundle = Make(
      "zod", "--type 150 --hardware 0x38 Ignore.me=src/rules plain.txt=src/plain lzo/text.txt=src/text:0:1 "
             "zlib/text.txt=src/text:0:2 large.bin=src/big:7 lib/link.bin=src/big:8 special=-:3 "
             "skip.txt=src/other tmp/a=src/other HW_A20_board.txt=src/plain HW_IGEP_board.txt=src/other "
             "/IMAGE_/boot/u.img=src/plain");
   ZukExtractor z(131072, ModelData::CPU::A20);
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
   ZukExtractor again(131072, ModelData::CPU::A20);
   EXPECT_EQ(Run(again, bundle).extract, ZukExtractor::Finished);
   EXPECT_EQ(fs::last_write_time(dir / "dest" / "plain.txt"), past);
   EXPECT_EQ(fs::last_write_time(dir / "dest" / "lzo" / "text.txt"), past);
   EXPECT_EQ(Read(dir / "dest" / "zlib" / "text.txt"), text);
}

// The head's lowest hardware version is checked against 255, not against
// the board's own version: a bundle for a 3.9 board installs on a 3.8 one.
TEST_F(ZukExtractorTest, TheHardwareFieldIsCheckedAgainst255)
{
   Source("a", "content");
   const std::pair<const char*, int> cases[] = {
      {"0x38", ZukExtractor::Finished},
      {"0x39", ZukExtractor::Finished},
      {"255", ZukExtractor::Finished},
      {"256", ZukExtractor::NotSupportedHardware},
      {"0xFFFF", ZukExtractor::NotSupportedHardware},
   };
   for (const auto& [hardware, verify] : cases) {
      fs::remove_all(dir / "dest");
      ZukExtractor z(131072, ModelData::CPU::A20);
      const Outcome o = Run(z, Make("zod", std::string("--type 150 --hardware ") + hardware + " a=src/a"));
      EXPECT_EQ(o.verify, verify) << hardware;
      EXPECT_EQ(fs::exists(dir / "dest" / "a"), verify == ZukExtractor::Finished) << hardware;
   }
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(ZukExtractor::NotSupportedHardware),
                "This update is not support on this hardware.");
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
      {"name absolute", "--type 150 /etc/passwd=src/a", 0, "", ZukExtractor::Finished, ZukExtractor::InvalidEntryName},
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
      ZukExtractor z(131072, ModelData::CPU::A20);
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
   ZukExtractor z(131072, ModelData::CPU::A20);
   z.SetFilename(Make("zod", "--type 150 a=src/a").c_str());
   EXPECT_EQ(z.Extract(), ZukExtractor::InvalidExtractState);
   // Cut while it is verified: a failed read, not the end of the bundle.
   Source("big", std::string(300000, 'b'));
   const fs::path cut = Make("zod", "--type 150 big=src/big");
   z.SetFilename(cut.c_str());
   ASSERT_EQ(z.Verify(), 0);
   fs::resize_file(cut, 100000);
   int rc = 0;
   while (rc >= 0 && rc <= 100) {
      rc = z.Verify();
   }
   EXPECT_EQ(rc, ZukExtractor::ReadVerify);
   EXPECT_EQ(z.Verify(), ZukExtractor::InvalidVerifyState);
   z.SetFilename((dir / "missing").c_str());
   EXPECT_EQ(z.Verify(), ZukExtractor::OpenBundle);
   EXPECT_EQ(ZukExtractor::GetErrorDescription(0), nullptr);
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(-46), "Invalid bundle head checksum.");
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(-99), "Undocumented error");
}

// Links planted in the destination before the run: a folder link, a link
// at a file's own name and a second (hard) name of a file kept elsewhere.
// Whatever the bundle, nothing outside the destination changes; a file at
// such a name is replaced, not written through.
class PlantedLinks : public ZukExtractorTest
{
protected:
   void Plant()
   {
      Write(dir / "outside" / "keep.txt", "keep");
      fs::create_directories(dir / "dest" / "lib");
      fs::create_directory_symlink(dir / "outside", dir / "dest" / "away");      // a folder elsewhere
      fs::create_directory_symlink("../dest/lib", dir / "dest" / "inner");       // a folder inside
      fs::create_symlink("../outside/keep.txt", dir / "dest" / "soft");          // a file elsewhere
      fs::create_hard_link(dir / "outside" / "keep.txt", dir / "dest" / "hard"); // its other name
      // Link entries: to a second name of the file elsewhere, out of the
      // destination, to nothing, and to a link leading out.
      fs::create_hard_link(dir / "outside" / "keep.txt", dir / "dest" / "lib" / "real.bin");
      fs::create_symlink("real.bin", dir / "dest" / "lib" / "link.bin");
      fs::create_symlink("../outside/keep.txt", dir / "dest" / "out.bin");
      fs::create_symlink("../../outside/keep.txt", dir / "dest" / "lib" / "soft.bin");
      fs::create_symlink("soft.bin", dir / "dest" / "lib" / "twice.bin");
      fs::create_symlink("gone/file.bin", dir / "dest" / "broken");
      before = Snapshot(dir / "outside");
   }
   // Every path below a folder with its content, "-> target" for links.
   static std::map<std::string, std::string> Snapshot(const fs::path& folder)
   {
      std::map<std::string, std::string> out;
      for (const auto& e : fs::recursive_directory_iterator(folder)) {
         out[fs::relative(e.path(), folder).string()] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                                                      : e.is_regular_file() ? Read(e.path())
                                                                            : "";
      }
      return out;
   }
   // No temporary file of the extractor stays behind.
   bool NoLeftovers() const
   {
      for (const auto& e : fs::recursive_directory_iterator(dir / "dest")) {
         if (e.path().filename().string().starts_with(".update-")) {
            return false;
         }
      }
      return true;
   }
   std::map<std::string, std::string> before;
};

TEST_F(PlantedLinks, SystemBundleEntriesStayInTheDestination)
{
   Source("new", "new content");
   Source("last", "last");
   struct Case
   {
      const char* entries;
      int result;
      std::vector<std::pair<const char*, const char*>> written; // below dest
   };
   const std::vector<Case> cases{
      // A folder link leading out refuses small and large files alike.
      {"away/keep.txt=src/new", ZukExtractor::CreateDestination, {}},
      {"away/keep.txt=src/new:7", ZukExtractor::CreateDestination, {}},
      {"away/sub/x=src/new:0:2", ZukExtractor::CreateDestination, {}},
      // One leading to a folder of the destination is taken.
      {"inner/x=src/new last=src/last", ZukExtractor::Finished, {{"lib/x", "new content"}, {"last", "last"}}},
      // A link or a hard link at the name: the file is replaced.
      {"soft=src/new hard=src/new:7 last=src/last",
       ZukExtractor::Finished,
       {{"soft", "new content"}, {"hard", "new content"}, {"last", "last"}}},
      // Link entries write the file their link leads to, replacing it.
      {"lib/link.bin=src/new:8 last=src/last",
       ZukExtractor::Finished,
       {{"lib/real.bin", "new content"}, {"last", "last"}}},
      {"lib/twice.bin=src/new:8 last=src/last",
       ZukExtractor::Finished,
       {{"lib/soft.bin", "new content"}, {"last", "last"}}},
      // A link entry that cannot be written is passed over, and the run
      // goes on: a link leading out, through a folder leading out, a broken
      // link, no link at all, a name that is no link.
      {"out.bin=src/new:8 away/keep.txt=src/new:8 broken=src/new:8 missing=src/new:8 hard=src/new:8 "
       "last=src/last",
       ZukExtractor::Finished,
       {{"last", "last"}}},
   };
   for (const Case& c : cases) {
      fs::remove_all(dir / "dest");
      fs::remove_all(dir / "outside");
      Plant();
      ZukExtractor z(131072, ModelData::CPU::A20);
      const Outcome o = Run(z, Make("zod", std::string("--type 150 ") + c.entries));
      ASSERT_EQ(o.verify, ZukExtractor::Finished) << c.entries;
      EXPECT_EQ(o.extract, c.result) << c.entries;
      EXPECT_EQ(Snapshot(dir / "outside"), before) << c.entries;
      for (const auto& [name, content] : c.written) {
         EXPECT_EQ(Read(dir / "dest" / name), content) << c.entries << ": " << name;
         EXPECT_FALSE(fs::is_symlink(dir / "dest" / name)) << c.entries << ": " << name;
      }
      EXPECT_TRUE(fs::is_symlink(dir / "dest" / "lib" / "link.bin"));
      EXPECT_TRUE(NoLeftovers()) << c.entries;
   }
}

TEST_F(PlantedLinks, PlainBundleRecordsStayInTheDestination)
{
   Source("new", "new content");
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   const std::vector<std::tuple<const char*, Error, const char*>> cases{
      // entries, result, the file written below dest
      {"away/keep.txt=src/new", Error::WriteOpen, nullptr},
      {"away/sub/x=src/new", Error::WriteOpen, nullptr},
      {"inner/x=src/new", Error::Success, "lib/x"},
      {"soft=src/new", Error::Success, "soft"},
      {"hard=src/new", Error::Success, "hard"},
      {"lib/link.bin=src/new", Error::Success, "lib/link.bin"},
   };
   for (const auto& [entries, result, written] : cases) {
      fs::remove_all(dir / "dest");
      fs::remove_all(dir / "outside");
      Plant();
      update::UpdateFileExtract extract;
      EXPECT_EQ(extract.Extract(path(Make("zuk", std::string("--type 100 ") + entries)), path(dir / "dest")), result)
         << entries;
      EXPECT_EQ(Snapshot(dir / "outside"), before) << entries;
      if (written != nullptr) {
         EXPECT_EQ(Read(dir / "dest" / written), "new content") << entries;
         EXPECT_FALSE(fs::is_symlink(dir / "dest" / written)) << entries;
      }
      EXPECT_TRUE(NoLeftovers()) << entries;
   }
}

// A bundle that expands far beyond its own size stops when what it writes
// would pass the limit, before the file is written; a write that fails
// half-way leaves no cut file.
TEST_F(ZukExtractorTest, WritesStayWithinTheSpaceGivenAndFailuresLeaveNoCutFile)
{
   const std::string zeros(4 << 20, '\0');
   Source("zeros", zeros);
   Source("small", "small");
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   struct Case
   {
      const char* entries;
      std::uint64_t limit;
      int result;
   };
   // 4 MiB of zeros stored in a few kB (zlib, LZO) or streamed.
   const std::vector<Case> cases{
      {"small=src/small zeros=src/zeros:0:2", 1 << 20, ZukExtractor::NoSpace},
      {"small=src/small zeros=src/zeros:0:1", 1 << 20, ZukExtractor::NoSpace},
      {"small=src/small zeros=src/zeros:7", 1 << 20, ZukExtractor::NoSpace},
      {"small=src/small zeros=src/zeros:0:2", (4 << 20) + 5, ZukExtractor::Finished},
      {"small=src/small zeros=src/zeros:0:2", (4 << 20) + 4, ZukExtractor::NoSpace},
   };
   for (const Case& c : cases) {
      fs::remove_all(dir / "dest");
      ZukExtractor z(131072, ModelData::CPU::A20);
      z.SetBudget(update::SpaceBudget::Bytes(c.limit));
      EXPECT_EQ(Run(z, Make("zod", std::string("--type 150 ") + c.entries)).extract, c.result) << c.entries;
      EXPECT_EQ(Read(dir / "dest" / "small"), "small") << c.entries; // written before stays
      EXPECT_EQ(fs::exists(dir / "dest" / "zeros"), c.result == ZukExtractor::Finished) << c.entries;
      EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dest"), fs::directory_iterator()),
                c.result == ZukExtractor::Finished ? 2 : 1)
         << c.entries;
   }
   // The plain bundle alike.
   update::UpdateFileExtract extract;
   extract.SetBudget(update::SpaceBudget::Bytes((4 << 20) + 4));
   fs::remove_all(dir / "dest");
   EXPECT_EQ(extract.Extract(path(Make("zuk", "--type 100 small=src/small zeros=src/zeros")), path(dir / "dest")),
             Error::NoSpace);
   EXPECT_EQ(Read(dir / "dest" / "small"), "small");
   EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dest"), fs::directory_iterator()), 1);

   // A disk that fills half-way (a file size limit for this process).
   const fs::path zod = Make("zod", "--type 150 zeros=src/zeros:7");
   const fs::path zuk = Make("zuk", "--type 100 zeros=src/zeros");
   fs::remove_all(dir / "dest");
   fs::create_directories(dir / "dest");
   rlimit old{};
   ::getrlimit(RLIMIT_FSIZE, &old);
   const auto previous = std::signal(SIGXFSZ, SIG_IGN);
   rlimit small = old;
   small.rlim_cur = 1 << 20;
   ::setrlimit(RLIMIT_FSIZE, &small);
   ZukExtractor z(131072, ModelData::CPU::A20);
   const int streamed = Run(z, zod).extract;
   update::UpdateFileExtract plain;
   const Error whole = plain.Extract(path(zuk), path(dir / "dest"));
   ::setrlimit(RLIMIT_FSIZE, &old);
   std::signal(SIGXFSZ, previous);
   EXPECT_EQ(streamed, ZukExtractor::WriteExtract);
   EXPECT_EQ(whole, Error::Write);
   EXPECT_TRUE(fs::is_empty(dir / "dest"));
}

// Room is counted as the file system spends it: each file in whole blocks
// (at least one), each folder as a block, each of both as an inode. A
// bundle of tiny files, or of empty files each in a folder of its own,
// stops before it eats into the reserve, though its bytes are few. The
// file system's figures are given: 4 KiB blocks, the 40 MiB reserve plus
// 40 blocks free, and the 1024 reserved inodes plus 30 free.
TEST_F(ZukExtractorTest, TinyFilesAndFoldersCountInBlocksAndInodes)
{
   Source("one", "x");
   Source("empty", "");
   const update::SpaceFigures figures{4096, (40u << 20) / 4096 + 40, 1024 + 30, 100000};
   std::string tiny;
   std::string folders;
   for (int i = 0; i < 100; ++i) {
      tiny += " f" + std::to_string(i) + "=src/one";
      folders += " d" + std::to_string(i) + "/e=src/empty";
   }
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   const auto count = [this](bool folder) {
      std::size_t n = 0;
      for (const auto& e : fs::recursive_directory_iterator(dir / "dest")) {
         n += e.is_directory() == folder ? 1 : 0;
      }
      return n;
   };
   struct Case
   {
      const std::string* entries;
      std::size_t files;   // that fit: 40 blocks, or 30 inodes
      std::size_t folders; // for 15 files each in its folder
   };
   for (const Case& c : {Case{&tiny, 30, 0}, Case{&folders, 15, 15}}) {
      fs::remove_all(dir / "dest");
      ZukExtractor z(131072, ModelData::CPU::A20);
      z.SetBudget(update::SpaceBudget(figures));
      EXPECT_EQ(Run(z, Make("zod", "--type 150" + *c.entries)).extract, ZukExtractor::NoSpace);
      EXPECT_EQ(count(false), c.files);
      EXPECT_EQ(count(true), c.folders);

      fs::remove_all(dir / "dest");
      update::UpdateFileExtract plain;
      plain.SetBudget(update::SpaceBudget(figures));
      EXPECT_EQ(plain.Extract(path(Make("zuk", "--type 100" + *c.entries)), path(dir / "dest")), Error::NoSpace);
      EXPECT_EQ(count(false), c.files);
      EXPECT_EQ(count(true), c.folders);
   }
   // Blocks alone: 40 tiny files fit in 40 blocks when inodes are plenty.
   update::SpaceBudget blocks({4096, (40u << 20) / 4096 + 40, 0, 0});
   for (int i = 0; i < 40; ++i) {
      EXPECT_TRUE(blocks.TakeFile(1)) << i;
   }
   EXPECT_FALSE(blocks.TakeFile(0));
   EXPECT_FALSE(blocks.TakeFolder());
   EXPECT_EQ(blocks.GetLeftBytes(), 0u);
   // A file of exactly a block takes one, a byte more two.
   update::SpaceBudget two({4096, (40u << 20) / 4096 + 3, 0, 0});
   EXPECT_TRUE(two.TakeFile(4097));
   EXPECT_FALSE(two.TakeFile(4097));
   EXPECT_TRUE(two.TakeFile(4096));
}

// A file replaced gives back what it held on the disk, its blocks, not its
// size: a sparse file of 64 MiB holds next to nothing.
TEST_F(ZukExtractorTest, AReplacedFileGivesBackItsBlocks)
{
   Source("block", std::string(4096, 'b'));
   Source("one", "x");
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   const fs::path zod = Make("zod", "--type 150 big=src/block next=src/one");
   const fs::path zuk = Make("zuk", "--type 100 big=src/block next=src/one");
   // Room for one block above the reserve: the first file takes it, the
   // second fits only in what the replaced file gives back.
   const update::SpaceFigures figures{4096, (40u << 20) / 4096 + 1, 0, 0};
   for (const bool sparse : {true, false}) {
      SCOPED_TRACE(sparse ? "sparse" : "dense");
      const auto plant = [&] {
         fs::remove_all(dir / "dest");
         fs::create_directories(dir / "dest");
         if (sparse) {
            std::ofstream(dir / "dest" / "big").flush();
            fs::resize_file(dir / "dest" / "big", 64u << 20); // a hole, no block
         } else {
            Write(dir / "dest" / "big", std::string(4096, 'd'));
         }
      };
      plant();
      ZukExtractor z(131072, ModelData::CPU::A20);
      z.SetBudget(update::SpaceBudget(figures));
      EXPECT_EQ(Run(z, zod).extract, sparse ? ZukExtractor::NoSpace : ZukExtractor::Finished);
      EXPECT_EQ(Read(dir / "dest" / "big"), std::string(4096, 'b'));
      EXPECT_EQ(fs::exists(dir / "dest" / "next"), !sparse);

      plant();
      update::UpdateFileExtract plain;
      plain.SetBudget(update::SpaceBudget(figures));
      EXPECT_EQ(plain.Extract(path(zuk), path(dir / "dest")), sparse ? Error::NoSpace : Error::Success);
      EXPECT_EQ(fs::exists(dir / "dest" / "next"), !sparse);
   }
}

// A file held open (a library the running program has loaded, a map another
// process reads) keeps its blocks after it is replaced, until it is closed:
// the budget credits only what the file system shows free again. Its figures
// are modelled on the destination's real files: room for 8 blocks above the
// reserve, less what the files there take beyond what they took at the
// start, the replaced file counted for as long as the test holds it open.
TEST_F(ZukExtractorTest, AReplacedFileHeldOpenGivesNothingBack)
{
   constexpr std::uint64_t Block = 4096;
   constexpr std::uint64_t Room = (40u << 20) / Block + 8;
   Source("big", std::string(6 * Block, 'b'));
   Source("next", std::string(6 * Block, 'n'));
   const fs::path zod = Make("zod", "--type 150 big=src/big next=src/next");
   const fs::path zuk = Make("zuk", "--type 100 big=src/big next=src/next");
   for (const bool held : {true, false}) {
      for (const bool system : {true, false}) {
         SCOPED_TRACE(std::string(held ? "held open, " : "closed, ") + (system ? "system bundle" : "plain bundle"));
         fs::remove_all(dir / "dest");
         Write(dir / "dest" / "big", std::string(6 * Block, 'o'));
         const int fd = held ? ::open((dir / "dest" / "big").c_str(), O_RDONLY | O_CLOEXEC) : -1;
         ASSERT_EQ(fd >= 0, held);
         const auto used = [this, fd] {
            std::int64_t bytes = 0;
            for (const auto& e : fs::recursive_directory_iterator(dir / "dest")) {
               struct stat st
               {
               };
               if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                  bytes += st.st_blocks * 512;
               }
            }
            struct stat st
            {
            };
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink == 0) {
               bytes += st.st_blocks * 512; // replaced, still held
            }
            return bytes;
         };
         const std::int64_t atStart = used();
         update::SpaceBudget budget({Block, Room, 0, 0});
         int readings = 0;
         budget.SetReading([&](const fs::path&) -> std::optional<update::SpaceFigures> {
            ++readings;
            const std::int64_t blocks = static_cast<std::int64_t>(Room) - (used() - atStart) / std::int64_t{Block};
            return update::SpaceFigures{Block, static_cast<std::uint64_t>(blocks), 0, 0};
         });
         if (system) {
            ZukExtractor z(131072, ModelData::CPU::A20);
            z.SetBudget(budget);
            EXPECT_EQ(Run(z, zod).extract, held ? ZukExtractor::NoSpace : ZukExtractor::Finished);
         } else {
            update::UpdateFileExtract plain;
            plain.SetBudget(budget);
            EXPECT_EQ(
               plain.Extract(QString::fromStdString(zuk.string()), QString::fromStdString((dir / "dest").string())),
               held ? Error::NoSpace : Error::Success);
         }
         EXPECT_GE(readings, 1);
         EXPECT_EQ(Read(dir / "dest" / "big"), std::string(6 * Block, 'b'));
         EXPECT_EQ(fs::exists(dir / "dest" / "next"), !held);
         if (fd >= 0) {
            ::close(fd);
         }
      }
   }
}

// What a fresh reading shows free beyond the reserve is all a replaced file
// gives back: its blocks and inode at most, nothing without a reading, and
// never less than is left already (a writer elsewhere takes no room from
// the install it has not used).
TEST(SpaceBudgetCredit, AReplacedFileGivesBackWhatTheFileSystemShowsFree)
{
   constexpr std::uint64_t Block = 4096;
   constexpr std::uint64_t Reserve = (40u << 20) / Block;
   struct stat replaced
   {
   };
   replaced.st_mode = S_IFREG | 0644;
   replaced.st_nlink = 1;
   replaced.st_blocks = 6 * Block / 512;
   struct Case
   {
      const char* what;
      std::optional<update::SpaceFigures> reading;
      std::uint64_t blocks; // left after the credit, of 2
      std::uint64_t inodes; // left after the credit, of 3
   };
   const std::vector<Case> cases{
      {"all of it free", update::SpaceFigures{Block, Reserve + 8, 1024 + 4, 100}, 8, 4},
      {"nothing free: held open", update::SpaceFigures{Block, Reserve + 2, 1024 + 3, 100}, 2, 3},
      {"more free: another file went", update::SpaceFigures{Block, Reserve + 50, 1024 + 9, 100}, 8, 4},
      {"part free", update::SpaceFigures{Block, Reserve + 5, 1024 + 3, 100}, 5, 3},
      {"less free: written elsewhere", update::SpaceFigures{Block, Reserve, 1024, 100}, 2, 3},
      {"no reading", std::nullopt, 2, 3},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      update::SpaceBudget budget({Block, Reserve + 8, 1024 + 4, 100});
      fs::path asked;
      fs::path synced;
      budget.SetReading([&](const fs::path& where) {
         asked = where;
         return c.reading;
      });
      budget.SetSync([&](const fs::path& where) { synced = where; });
      ASSERT_TRUE(budget.TakeFile(6 * Block)); // the new file, written before the old one goes
      budget.GiveBack(replaced, "/maps/world.map");
      budget.Settle();
      EXPECT_EQ(synced, "/maps/world.map");
      EXPECT_EQ(asked, "/maps/world.map");
      EXPECT_EQ(budget.GetLeftBytes(), c.blocks * Block);
      EXPECT_EQ(budget.GetLeftInodes(), c.inodes);
   }
}

// btrfs shows a replaced file's blocks free only after its next commit: a
// reading right after the rename shows nothing freed, one after a sync all
// of it. The budget syncs and reads afresh only when the room runs short,
// and never lets a write into the reserve. The file system here shows each
// write at once and each freed block only after a sync, as btrfs does.
TEST(SpaceBudgetCredit, AFileSystemThatFreesAtItsCommitIsSyncedOnlyWhenTheRoomRunsShort)
{
   constexpr std::uint64_t Block = 4096;
   constexpr std::uint64_t MiB = 1u << 20;
   constexpr std::uint64_t Reserve = 40 * MiB;
   struct Step
   {
      std::uint64_t size;     // of the new file
      std::uint64_t replaces; // what the file it replaces held; 0 none
      bool held;              // the replaced file is still open elsewhere
   };
   struct Case
   {
      const char* what;
      std::uint64_t above; // free beyond the reserve at the start
      std::vector<Step> steps;
      std::size_t written; // steps that fit
      int syncs;
      std::uint64_t left; // after the steps that fit
   };
   const std::vector<Case> cases{
      {"30 MiB replaced and 25 MiB added in 35 MiB",
       35 * MiB,
       {{30 * MiB, 30 * MiB, false}, {25 * MiB, 0, false}},
       2,
       1,
       10 * MiB},
      {"room enough without the credit: no sync",
       35 * MiB,
       {{30 * MiB, 30 * MiB, false}, {5 * MiB, 0, false}},
       2,
       0,
       0},
      {"exactly up to the reserve", 35 * MiB, {{30 * MiB, 30 * MiB, false}, {35 * MiB, 0, false}}, 2, 1, 0},
      {"one block into the reserve", 35 * MiB, {{30 * MiB, 30 * MiB, false}, {35 * MiB + 1, 0, false}}, 1, 1, 35 * MiB},
      {"the replaced file still held open",
       35 * MiB,
       {{30 * MiB, 30 * MiB, true}, {25 * MiB, 0, false}},
       1,
       1,
       5 * MiB},
      {"two replaced, one sync pays both",
       12 * MiB,
       {{10 * MiB, 10 * MiB, false}, {2 * MiB, 2 * MiB, false}, {10 * MiB, 0, false}, {1 * MiB, 0, false}},
       4,
       1,
       1 * MiB},
      {"paid once: a later shortage with nothing owed syncs no more",
       35 * MiB,
       {{30 * MiB, 30 * MiB, false}, {25 * MiB, 0, false}, {11 * MiB, 0, false}},
       2,
       1,
       10 * MiB},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::uint64_t free = (Reserve + c.above) / Block; // as the reading shows it
      std::uint64_t freeing = 0;                        // shown after the next sync
      int syncs = 0;
      update::SpaceBudget budget({Block, free, 0, 0});
      budget.SetReading([&](const fs::path&) { return update::SpaceFigures{Block, free, 0, 0}; });
      budget.SetSync([&](const fs::path&) {
         ++syncs;
         free += freeing;
         freeing = 0;
      });
      std::size_t written = 0;
      for (const Step& step : c.steps) {
         if (!budget.TakeFile(step.size)) {
            break;
         }
         // Written, then renamed over the old file.
         const std::uint64_t blocks = (step.size + Block - 1) / Block;
         ASSERT_GE(free, blocks + Reserve / Block) << "written into the reserve at step " << written;
         free -= blocks;
         if (step.replaces != 0) {
            struct stat old
            {
            };
            old.st_mode = S_IFREG | 0644;
            old.st_nlink = 1;
            old.st_blocks = static_cast<blkcnt_t>(step.replaces / 512);
            freeing += step.held ? 0 : step.replaces / Block;
            budget.GiveBack(old, "/data/file");
         }
         ++written;
      }
      EXPECT_EQ(written, c.written);
      EXPECT_EQ(syncs, c.syncs);
      EXPECT_EQ(budget.GetLeftBytes(), c.left);
   }
}

// A file is taken before the folders it needs are made and before it is
// written: a shortage met at its folder is settled by a reading that does
// not show the file yet. Its room is no credit: with the replaced file
// still held open, the folder does not fit; freed, it does. Either way the
// budget never promises more than the disk has beyond the reserve.
TEST(SpaceBudgetCredit, AShortageAtAFilesFolderDoesNotCountTheFileAsFree)
{
   constexpr std::uint64_t Block = 4096;
   constexpr std::uint64_t MiB = 1u << 20;
   constexpr std::uint64_t Reserve = (40 * MiB) / Block;
   struct Case
   {
      const char* what;
      bool held; // the replaced file is still open elsewhere
      bool folderFits;
   };
   for (const Case& c : {Case{"replaced file held open", true, false}, Case{"replaced file freed", false, true}}) {
      SCOPED_TRACE(c.what);
      std::uint64_t free = Reserve + 30 * MiB / Block; // as the reading shows it
      std::uint64_t freeing = 0;                       // shown after the next sync
      update::SpaceBudget budget({Block, free, 0, 0});
      budget.SetReading([&](const fs::path&) { return update::SpaceFigures{Block, free, 0, 0}; });
      budget.SetSync([&](const fs::path&) {
         free += freeing;
         freeing = 0;
      });
      // 20 MiB written over a file of 20 MiB.
      ASSERT_TRUE(budget.TakeFile(20 * MiB));
      free -= 20 * MiB / Block;
      struct stat old
      {
      };
      old.st_mode = S_IFREG | 0644;
      old.st_nlink = 1;
      old.st_blocks = static_cast<blkcnt_t>(20 * MiB / 512);
      freeing += c.held ? 0 : 20 * MiB / Block;
      budget.GiveBack(old, "/data/file");
      // 10 MiB, all the room left without the credit, in a new folder.
      ASSERT_TRUE(budget.TakeFile(10 * MiB));
      ASSERT_EQ(budget.GetLeftBytes(), 0u);
      const bool folder = budget.TakeFolder();
      EXPECT_EQ(folder, c.folderFits);
      if (folder) { // made, and the file written in it
         free -= 1 + 10 * MiB / Block;
      }
      ASSERT_GE(free, Reserve) << "written into the reserve";
      EXPECT_LE(budget.GetLeftBytes() / Block, free - Reserve) << "more promised than the disk has";
   }
}

// A file system of its own for a test: an image file mounted through a loop
// device (tmpfs needs none). Only root may mount; otherwise, or when the
// machine has no loop device or no tool to make the file system, Why()
// says why not.
class ScratchMount
{
public:
   ScratchMount(const std::string& type, const fs::path& folder, std::uint64_t mib) : m_folder(folder)
   {
      m_point = folder / "mnt";
      m_image = folder / (type + ".img");
      Unmount(); // a run killed half-way left it mounted
      fs::remove_all(folder);
      fs::create_directories(m_point);
      if (::geteuid() != 0) {
         m_why = "mounting a " + type + " needs root";
         return;
      }
      const std::string size = std::to_string(mib) + "M";
      std::string command;
      if (type == "tmpfs") {
         command = "mount -t tmpfs -o size=" + size + " tmpfs '" + m_point.string() + "'";
      } else {
         const std::string mkfs = "mkfs." + type;
         if (!servicestest::Has(mkfs.c_str())) {
            m_why = "no " + mkfs;
            return;
         }
         std::ofstream(m_image).flush();
         fs::resize_file(m_image, mib << 20);
         const std::string quiet = type == "btrfs" ? " -q " : " -q -F ";
         command = mkfs + quiet + "'" + m_image.string() + "' && mount -o loop '" + m_image.string() + "' '"
                 + m_point.string() + "'";
      }
      const std::string out = servicestest::Output("(" + command + ") 2>&1 && echo MOUNTED");
      if (out.find("MOUNTED") == std::string::npos) {
         m_why = "cannot mount a " + type + " here: " + out;
         return;
      }
      m_mounted = true;
   }
   ~ScratchMount()
   {
      Unmount();
      std::error_code ec;
      fs::remove_all(m_folder, ec);
   }
   ScratchMount(const ScratchMount&) = delete;
   ScratchMount& operator=(const ScratchMount&) = delete;

   const std::string& Why() const noexcept { return m_why; }
   const fs::path& Point() const noexcept { return m_point; }
   // Free beyond the reserve, as an install would read it.
   std::int64_t Above() const
   {
      update::SyncFileSystem(m_point);
      return static_cast<std::int64_t>(update::ReadSpaceFigures(m_point).value().GetFreeBytes())
           - static_cast<std::int64_t>(update::SpaceBudget::ReserveBytes);
   }

private:
   void Unmount()
   {
      if (m_mounted || ::access(m_point.c_str(), F_OK) == 0) {
         servicestest::Output("umount '" + m_point.string() + "' 2>/dev/null");
      }
      m_mounted = false;
   }

   fs::path m_folder;
   fs::path m_point;
   fs::path m_image;
   bool m_mounted = false;
   std::string m_why;
};

// A bundle that replaces a 30 MiB file and adds 25 MiB, with 35 MiB free
// beyond the reserve, installs on each file system the display uses, btrfs
// too, where the old file's room comes back only at its next commit; one
// that adds more than the replaced file gives back stops before it writes
// into the reserve.
TEST_F(UpdateFileExtractTest, ARealFileSystemGivesBackAReplacedFileAndKeepsItsReserve)
{
   constexpr std::uint64_t MiB = 1u << 20;
   Source("new", std::string(30 * MiB, 'n'));
   // 25 MiB added, or 36 MiB: more than the room with the old file's.
   std::map<bool, fs::path> bundles;
   for (const bool fits : {true, false}) {
      Source("added", std::string(fits ? 25 * MiB : 36 * MiB, 'a'));
      bundles[fits] = dir / (fits ? "fits.zuk" : "refused.zuk");
      fs::rename(Make("zuk", "--type 101 maps/world.map=src/new added.db=src/added"), bundles[fits]);
   }
   fs::remove(dir / "src" / "added");
   const auto path = [](const fs::path& p) { return QString::fromStdString(p.string()); };
   std::string skipped;
   int mounted = 0;
   for (const std::string type : {"btrfs", "ext4", "tmpfs"}) {
      for (const bool fits : {true, false}) {
         SCOPED_TRACE(type + (fits ? ", fits" : ", would enter the reserve"));
         ScratchMount disk(type, dir / "disk", 256);
         if (!disk.Why().empty()) {
            skipped += disk.Why() + "; ";
            break;
         }
         ++mounted;
         const fs::path dest = disk.Point() / "data";
         Write(dest / "maps" / "world.map", std::string(30 * MiB, 'o'));
         // Filled up to 35 MiB beyond the reserve.
         const std::int64_t above = disk.Above();
         ASSERT_GT(above, std::int64_t{35 * MiB});
         Write(dest / "filler", std::string(static_cast<std::size_t>(above - 35 * MiB), 'f'));
         const std::int64_t room = disk.Above();
         ASSERT_GT(room, std::int64_t{25 * MiB});
         ASSERT_LT(room, std::int64_t{36 * MiB});

         update::UpdateFileExtract plain;
         update::SyncFileSystem(dest);
         plain.SetBudget(update::SpaceBudget(update::ReadSpaceFigures(dest).value()));
         EXPECT_EQ(plain.Extract(path(bundles[fits]), path(dest)), fits ? Error::Success : Error::NoSpace);
         EXPECT_EQ(fs::file_size(dest / "maps" / "world.map"), 30 * MiB);
         EXPECT_EQ(Read(dest / "maps" / "world.map").front(), 'n');
         EXPECT_EQ(fs::exists(dest / "added.db"), fits);
         EXPECT_GE(disk.Above(), 0) << "the install wrote into the reserve";
      }
   }
   if (mounted == 0) {
      GTEST_SKIP() << skipped;
   }
   if (!skipped.empty()) {
      std::cout << "[   NOTE   ] not tried: " << skipped << std::endl;
   }
}

// A folder standing at a file's name is a target that cannot be opened:
// the plain bundle says so with its code -8, the system bundle with -37.
TEST_F(ZukExtractorTest, AFolderAtAFilesNameCannotBeOpened)
{
   Source("a", "a");
   fs::create_directories(dir / "dest" / "a" / "inside");
   update::UpdateFileExtract plain;
   EXPECT_EQ(plain.Extract(QString::fromStdString(Make("zuk", "--type 100 a=src/a").string()),
                           QString::fromStdString((dir / "dest").string())),
             Error::WriteOpen);
   ZukExtractor z(131072, ModelData::CPU::A20);
   EXPECT_EQ(Run(z, Make("zod", "--type 150 a=src/a")).extract, ZukExtractor::CreateDestination);
   EXPECT_TRUE(fs::is_directory(dir / "dest" / "a" / "inside"));
   EXPECT_TRUE(update::ReplacingFile::FindLeftovers(dir / "dest").empty());
}

// What a run killed half-way leaves is found (only our own temporary
// names, not through links nor on another file system) for removal.
TEST_F(ZukExtractorTest, LeftoversOfAKilledRunAreFound)
{
   fs::create_directories(dir / "dest" / "sub");
   const pid_t child = ::fork();
   ASSERT_GE(child, 0);
   if (child == 0) {
      update::ReplacingFile file;
      const bool open = file.Open(dir / "dest" / "sub" / "map.bin");
      const bool written = open && file.Write("half", 4);
      ::kill(::getpid(), written ? SIGKILL : SIGTERM);
      ::_exit(1);
   }
   int status = 0;
   ASSERT_EQ(::waitpid(child, &status, 0), child);
   ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
   Write(dir / "dest" / ".update-12-3.tmp", "left");
   Write(dir / "dest" / ".update-x.tmp", "not ours");
   Write(dir / "dest" / "keep.tmp", "keep");
   Write(dir / "elsewhere" / ".update-1-1.tmp", "outside");
   fs::create_directory_symlink(dir / "elsewhere", dir / "dest" / "link");
   auto found = update::ReplacingFile::FindLeftovers(dir / "dest");
   std::sort(found.begin(), found.end());
   ASSERT_EQ(found.size(), 2u);
   EXPECT_EQ(found[0], dir / "dest" / ".update-12-3.tmp");
   EXPECT_EQ(found[1].parent_path(), dir / "dest" / "sub");
   EXPECT_TRUE(update::ReplacingFile::IsTemporaryName(found[1].filename().string()));
   for (const char* name :
        {".update--1.tmp", ".update-1-.tmp", ".update-1-2.tmpx", "update-1-2.tmp", ".update-1-2-3.tmp"}) {
      EXPECT_FALSE(update::ReplacingFile::IsTemporaryName(name)) << name;
   }
   EXPECT_TRUE(update::ReplacingFile::FindLeftovers(dir / "missing").empty());
}

// A folder the search cannot read, for a reason other than permission
// (here a name too long for a path: the same on a failing card, or for a
// folder removed meanwhile), is logged and the search goes on with the next
// folder: the leftovers in all the others are found.
TEST_F(ZukExtractorTest, AnUnreadableFolderEndsNotTheLeftoverSearch)
{
   // A chain of folders whose path leaves room for short names only below.
   fs::path deep = dir / "dest";
   while (deep.string().size() < PATH_MAX - 150) {
      deep /= std::string(std::min<std::size_t>(200, PATH_MAX - 150 - deep.string().size() + 1), 'd');
   }
   fs::create_directories(deep);
   const int at = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   ASSERT_GE(at, 0);
   std::vector<std::string> tooLong;
   std::vector<fs::path> expected;
   for (int i = 0; i < 10; ++i) {
      tooLong.push_back(std::string(240, 'l') + std::to_string(i));
      ASSERT_EQ(::mkdirat(at, tooLong.back().c_str(), 0755), 0);
      expected.push_back(deep / ("s" + std::to_string(i)) / (".update-1-" + std::to_string(i) + ".tmp"));
      Write(expected.back(), "left");
   }
   testing::internal::CaptureStderr();
   auto found = update::ReplacingFile::FindLeftovers(dir / "dest");
   const std::string log = testing::internal::GetCapturedStderr();
   for (const std::string& name : tooLong) {
      ::unlinkat(at, name.c_str(), AT_REMOVEDIR); // no path reaches it
   }
   ::close(at);
   std::sort(found.begin(), found.end());
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(found, expected);
   EXPECT_NE(log.find("leftover search skips"), std::string::npos) << log;
   EXPECT_NE(log.find(std::generic_category().message(ENAMETOOLONG)), std::string::npos) << log;
}

TEST_F(ZukExtractorTest, IgnoreRulesAreBounded)
{
   // Line feeds only: one empty rule, however many.
   Write(dir / "src" / "feeds", std::string(update::Ignore::MaxTextSize, '\n'));
   std::string many;
   for (std::size_t i = 0; i <= update::Ignore::MaxRules; ++i) {
      many += "r" + std::to_string(i) + "\n";
   }
   Write(dir / "src" / "many", many);
   Write(dir / "src" / "huge", std::string(16 << 20, '\n'));
   Source("a", "a");
   const std::vector<std::pair<std::string, int>> cases{
      {"Ignore.me=src/feeds a=src/a", ZukExtractor::Finished},
      {"Ignore.me=src/many a=src/a", ZukExtractor::IgnoreTooLarge},
      {"Ignore.me=src/huge a=src/a", ZukExtractor::IgnoreTooLarge},
   };
   for (const auto& [entries, result] : cases) {
      fs::remove_all(dir / "dest");
      ZukExtractor z(131072, ModelData::CPU::A20);
      EXPECT_EQ(Run(z, Make("zod", "--type 150 " + entries)).extract, result) << entries;
      EXPECT_EQ(fs::exists(dir / "dest" / "a"), result == ZukExtractor::Finished) << entries;
   }
   EXPECT_STREQ(ZukExtractor::GetErrorDescription(ZukExtractor::IgnoreTooLarge), "'Ignore.me' is too large.");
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
      {"HW_A20_x", false, true},   {"HW_IGEP_x", true, true}, {"exact.txt", true, false}, {"exact.txt2", false, false},
      {"logs/today", true, false}, {"keep", true, false},     {"other", false, false},
   };
   for (const auto& [name, onA20, elsewhere] : cases) {
      EXPECT_EQ(a20.IsIgnored(name), onA20) << name;
      EXPECT_EQ(pc.IsIgnored(name), elsewhere) << name;
   }
}

} // namespace

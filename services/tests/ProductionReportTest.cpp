// The production report's lines and its archive, read back by tar and the
// sqlite3 shell.

#include "services/report/ProductionReport.h"

#include "foundation/tests/support/ScratchDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Joins the report into one key=value line per entry, in the report's own iteration order. A key
// that occurs twice gives two lines, so one string comparison checks keys, values, repeats and
// order together.
std::string Lines(const report::Report& r)
{
   std::string text;
   for (const auto& [key, value] : r) {
      text += key + "=" + value + "\n";
   }
   return text;
}

// Runs a program to its end with the given input and returns its standard output. A timeout or a
// nonzero exit marks the test failed but doesn't stop it: the caller still gets whatever was
// printed.
std::string Tool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
   QProcess p;
   p.start(program, args);
   p.write(input);
   // Tools that read standard input, such as tar with "-", wait for its end. With the channel left
   // open they would run until the 60 s limit.
   p.closeWriteChannel();
   EXPECT_TRUE(p.waitForFinished(60000));
   EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
   return p.readAllStandardOutput().toStdString();
}

TEST(ProductionReport, LinesInKeyOrder)
{
   scratch::Folder folder("report");
   const fs::path root = folder.Get();
   fs::create_directories(root / "Info");
   fs::create_directories(root / "Approach");
   // Created out of alphabetical order, so the sorted basemap lines can't come from creation
   // order. Only the last extension is dropped (east.old.info gives east.old), and readme.txt
   // gives no line.
   for (const char* name : {"north.info", "alps.info", "east.old.info", "readme.txt"}) {
      // The temporary stream closes at the end of the statement, so the content is on disk before
      // the report reads it.
      std::ofstream(root / "Info" / name) << "x";
   }
   // Matches the name pattern but is a directory, so no "basemap=folder" line may appear.
   fs::create_directories(root / "Info" / "folder.info");
   std::ofstream(root / "Approach" / "LKPR.nam") << "x";
   // Exactly three bytes, without a newline: the logo line expected below is the MD5 sum of "abc",
   // and one more byte would change it.
   std::ofstream(root / "Logo.img") << "abc";
   // The blanks and the newline around the text must go, while the space inside "ZUK 4.1.7" stays.
   std::ofstream(root / "zuk_version") << "  ZUK 4.1.7\n";

   report::Inputs in;
   in.logoFile = root / "Logo.img";
   in.versionFile = root / "zuk_version";
   in.width = 1024;
   in.height = 600;
   in.timeZoneSeconds = -3600;
   in.infoFolder = root / "Info";
   in.rasterFolder = root / "Raster"; // missing: no lines
   in.approachFolder = root / "Approach";
   EXPECT_EQ(Lines(report::MakeReport(in)), "approach=LKPR\n"
                                            "basemap=alps\n"
                                            "basemap=east.old\n"
                                            "basemap=north\n"
                                            "logo=900150983cd24fb0d6963f7d28e17f72\n"
                                            "orient=Landscape\n"
                                            "role=Master\n"
                                            "size=7inch (1024x600)\n"
                                            "time=-3600\n"
                                            "zuk=ZUK 4.1.7\n");

   // A second display, portrait, without logo or version file.
   in.slave = true;
   in.screenCode = 1;
   in.width = 600;
   in.height = 1024;
   in.logoFile = root / "none";
   in.versionFile = root / "none";
   // The lookups below use the result of find unchecked, so they rely on these keys being present
   // even when their source is missing: the logo line then says "No logo" and the zuk line has an
   // empty value.
   const report::Report r = report::MakeReport(in);
   EXPECT_EQ(r.find(report::ROLE)->second, "Slave");
   EXPECT_EQ(r.find(report::ORIENT)->second, "Portrait");
   EXPECT_EQ(r.find(report::LOGO)->second, "No logo");
   EXPECT_EQ(r.find(report::ZUK)->second, "");
   EXPECT_EQ(report::ScreenCode(600, 1024), 1);
   EXPECT_EQ(report::ScreenCode(1280, 800), 3);
   EXPECT_EQ(report::ScreenCode(1920, 1080), 4);
   // The inches follow the code and the brackets repeat the width and height as given. An unknown
   // code such as 9 leaves the inches out but keeps the space before the bracket.
   EXPECT_EQ(report::GeScreentText(4, 1280, 800), "10inch (1280x800)");
   EXPECT_EQ(report::GeScreentText(2, 800, 600), "8inch (800x600)");
   EXPECT_EQ(report::GeScreentText(9, 1, 2), " (1x2)");
}

// The file lists: which key, which folder, which name pattern. The station
// reading the report tells the installed maps and charts by these lines.
TEST(ProductionReport, FileListPatterns)
{
   struct Row
   {
      const char* key;
      // Pointer to the member of Inputs that this row fills, so one loop can set three different
      // folders.
      fs::path report::Inputs::*folder;
      const char* folderName;
      const char* extension;
   };
   const Row rows[] = {
      {"basemap", &report::Inputs::infoFolder, "Info", ".info"},
      {"raster", &report::Inputs::rasterFolder, "Raster", ".ra"},
      {"approach", &report::Inputs::approachFolder, "Approach", ".nam"},
   };
   // Each folder holds files of every pattern and near misses; a folder
   // named like a match is no file.
   const char* const names[] = {"z.info", "a.info", "b.ra",     "c.nam",     "d.rax", "e.ra.bak", "f.RA",
                                "g.nam2", "h.inf",  "LKPR.nam", "alps.2.ra", "info",  "ra",       "x.na"};
   scratch::Folder folder("reportlists");
   report::Inputs in;
   in.logoFile = folder.Get() / "none";
   in.versionFile = folder.Get() / "none";
   for (const Row& row : rows) {
      const fs::path dir = folder.Get() / row.folderName;
      // Gives sub.info, sub.ra or sub.nam; a "sub" among the values would mean that directories
      // were listed.
      fs::create_directories(dir / (std::string("sub") + row.extension));
      for (const char* name : names)
         std::ofstream(dir / name) << "x";
      // Member access binds tighter than .*, so this reads as in.*(row.folder).
      in.*row.folder = dir;
   }
   const report::Report r = report::MakeReport(in);
   // Order counts here: capitals sort before small letters, so LKPR comes before c. Case counts in
   // extensions too: f.RA is no raster, while alps.2.ra gives alps.2.
   const std::map<std::string, std::vector<std::string>> expected = {
      {"basemap", {"a", "z"}},
      {"raster", {"alps.2", "b"}},
      {"approach", {"LKPR", "c"}},
   };
   for (const Row& row : rows) {
      std::vector<std::string> values;
      for (auto [it, end] = r.equal_range(row.key); it != end; ++it)
         values.push_back(it->second);
      EXPECT_EQ(values, expected.at(row.key)) << row.key << " " << row.extension;
   }
}

TEST(ProductionReport, ArchiveHoldsOnlyThisReport)
{
   scratch::Folder folder("reportpack");
   const fs::path work = folder.Get() / "tmp" / "Backup";
   fs::create_directories(work);
   // Left in the folder beforehand, to show that PrepareFolder empties a folder that already
   // exists.
   std::ofstream(work / "Stale.txt") << "from an earlier report";
   ASSERT_TRUE(report::PrepareFolder(work));
   EXPECT_FALSE(fs::exists(work / "Stale.txt"));
   ASSERT_TRUE(report::WriteReport(report::Report{{"role", "Master"}}, work / "Report.txt"));
   Tool("sqlite3",
        {QString::fromStdString((work / "Tarvo.bak.sqlite").string()),
         "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB); INSERT INTO tab_id_blob VALUES (1, x'0102');"});

   const QByteArray archive = report::PackFolder(work);
   ASSERT_FALSE(archive.isEmpty());
   // Sorted because tar lists entries in the order they were packed, which follows the directory
   // and isn't fixed. The names start at Backup/, without the path above it.
   EXPECT_EQ(Tool("sh", {"-c", "tar -tzf - | sort"}, archive), "Backup/\nBackup/Report.txt\nBackup/Tarvo.bak.sqlite\n");
   const fs::path out = folder.Get() / "out";
   fs::create_directories(out);
   Tool("tar", {"-xzf", "-", "-C", QString::fromStdString(out.string())}, archive);
   EXPECT_EQ(Tool("sqlite3",
                  {QString::fromStdString((out / "Backup" / "Tarvo.bak.sqlite").string()), "PRAGMA integrity_check;"}),
             "ok\n");
   std::ifstream text(out / "Backup" / "Report.txt");
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "role=Master\n");

   EXPECT_TRUE(report::PackFolder(folder.Get() / "missing" / "Backup").isEmpty());
}

// Settings of several megabytes: gzip's output is read while tar still
// writes (waiting for tar first, a full pipe stopped both), and the archive
// unpacks whole.
TEST(ProductionReport, AnArchiveOfSeveralMegabytesIsWhole)
{
   scratch::Folder folder("reportbig");
   const fs::path work = folder.Get() / "tmp" / "Backup";
   fs::create_directories(work);
   // 6 MiB, far more than a pipe holds at once.
   std::string noise(6u << 20, '\0');
   std::uint32_t x = 12345;
   for (char& c : noise) {
      // Unsigned arithmetic wraps at 32 bits, so every run yields the same bytes. The top byte is
      // taken because the low bits of such a generator repeat after short periods.
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
   }
   std::ofstream(work / "Tarvo.bak.sqlite", std::ios::binary) << noise;
   std::ofstream(work / "Report.txt") << "role=Master\n";

   testing::internal::CaptureStderr();
   const QByteArray archive = report::PackFolder(work);
   const std::string log = testing::internal::GetCapturedStderr();
   // Holds only because the noise hardly compresses; with repetitive content the archive would be
   // small and the pipes would never fill.
   ASSERT_GT(archive.size(), 6 << 20) << log;
   const fs::path out = folder.Get() / "out";
   fs::create_directories(out);
   Tool("tar", {"-xzf", "-", "-C", QString::fromStdString(out.string())}, archive);
   std::ifstream copy(out / "Backup" / "Tarvo.bak.sqlite", std::ios::binary);
   // Compared inside EXPECT_TRUE so that a mismatch doesn't print two strings of 6 MiB.
   EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(copy), {}) == noise) << "the settings copy differs";
   std::ifstream text(out / "Backup" / "Report.txt");
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "role=Master\n");
}

// A failed packing says why: the tool, how it ended and what it said.
TEST(ProductionReport, AFailedArchiveSaysWhy)
{
   scratch::Folder folder("reportfail");
   const fs::path work = folder.Get() / "tmp" / "Backup";
   fs::create_directories(work);
   std::ofstream(work / "Report.txt") << "role=Master\n";
   const fs::path tools = folder.Get() / "tools";
   fs::create_directories(tools);
   struct Case
   {
      const char* name;
      const char* tool;   // the stand-in, "" for none
      const char* script; // its body
      fs::path packed;
      int limitMs;
      // Fragments that must each occur somewhere in the captured log, in no particular order.
      std::vector<std::string> said;
   };
   // Only the tool that never ends meets a short limit.
   const Case cases[] = {
      {"no folder", "", "", folder.Get() / "missing" / "Backup", 10000, {"tar exited with code 2", "No such file"}},
      {"gzip fails",
       "gzip",
       "cat > /dev/null\necho 'gzip: out of memory' >&2\nexit 1\n",
       work,
       10000,
       {"gzip exited with code 1", "gzip: out of memory"}},
      // Reads its input, which nothing closes: it never ends by itself.
      {"tar hangs", "tar", "exec cat\n", work, 500, {"tar did not end within 0.5 s"}},
      // 10 MB said: its end is what tells why, and the line stays one a log holds.
      {"gzip says much",
       "gzip",
       "cat > /dev/null\nhead -c 10000000 /dev/zero | tr '\\000' x >&2\necho 'gzip: the last words' >&2\nexit 1\n",
       work,
       10000,
       {"gzip exited with code 1", "(...xxx", "xxxgzip: the last words)"}},
   };
   // Copied into a string before setenv changes the variable. Each case puts the tools folder in
   // front, so a fake tar or gzip is found first while sh, cat and the rest still come from the
   // old path, which is restored after packing.
   const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Clears the previous case's scripts, or the failing gzip would still be in place when tar
      // is meant to hang. Removing a file that isn't there is no error.
      fs::remove(tools / "tar");
      fs::remove(tools / "gzip");
      if (*c.tool != '\0') {
         std::ofstream(tools / c.tool) << "#!/bin/sh\n" << c.script;
         // A newly written file isn't executable, and the script must be to be run by name.
         fs::permissions(tools / c.tool, fs::perms::owner_all);
      }
      ::setenv("PATH", (tools.string() + ":" + path).c_str(), 1);
      testing::internal::CaptureStderr();
      const QByteArray archive = report::PackFolder(c.packed, c.limitMs);
      const std::string log = testing::internal::GetCapturedStderr();
      ::setenv("PATH", path.c_str(), 1);
      EXPECT_TRUE(archive.isEmpty());
      EXPECT_NE(log.find("Report archive failed: "), std::string::npos) << log.substr(0, 1000);
      // Holds even for the gzip that writes 10,000,000 bytes: the log keeps the tail, marked by
      // "...". No newline follows the x's, hence "xxxgzip:" in the expected words.
      EXPECT_LT(log.size(), 8000u);
      for (const std::string& words : c.said) {
         // Shows at most the last 1000 characters. The min keeps the subtraction from wrapping on
         // a shorter log: with 300 characters it starts at 0.
         EXPECT_NE(log.find(words), std::string::npos) << log.substr(log.size() - std::min<std::size_t>(log.size(), 1000));
      }
   }
}

} // namespace

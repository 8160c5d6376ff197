// The installer against a partition table off the board (remounts recorded,
// free space given by the test) and bundles made by tools/bundlegen.

#include "online/Installer.h"

#include "app/Paths.h"
#include "foundation/text/Strings.h"
#include "services/tests/support/Programs.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::Filesystem;
using core::Installer;
using core::Path;

std::string Read(const fs::path& p)
{
   std::ifstream in(p, std::ios::binary);
   std::stringstream s;
   s << in.rdbuf();
   return s.str();
}

class InstallerTest : public testing::Test
{
protected:
   static void SetUpTestSuite() { uitest::EnsureApplication(); }
   void SetUp() override
   {
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "installer"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(root);
      fs::create_directories(root);
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      testing::internal::CaptureStdout();
      paths.emplace(Filesystem(board));
      testing::internal::GetCapturedStdout();
      env.paths = &*paths;
      env.cpu = update::ModelData::CPU::A20;
      env.post = [this](const std::string& text) { posted.push_back(text); };
      env.space = [this](Filesystem::Type) { return update::SpaceFigures{1, free, 0, 0}; };
   }
   void TearDown() override { ::unsetenv("TARVO_ROOT"); }

   fs::path Make(const std::string& format, const std::string& arguments)
   {
      fs::create_directories(root / "src");
      std::ofstream(root / "src" / "a.txt") << "alpha";
      const fs::path out = root / ("bundle." + format);
      const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
      const std::string command = "cd '" + root.string() + "' && " + python + " " + TARVO_SOURCE_DIR
                                + "/tools/bundlegen/bundlegen.py " + format + " '" + out.string() + "' " + arguments;
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      return out;
   }
   // What the install printed to standard output.
   std::string Install(const fs::path& bundle, Installer::Source source = Installer::Source::UsbStick)
   {
      testing::internal::CaptureStdout();
      Installer::InstallZuk(QString::fromStdString(bundle.string()), &parent, source, env);
      return testing::internal::GetCapturedStdout();
   }
   Filesystem::Remount LastRemount() const { return paths->GetFilesystem().GetRemounts().back(); }

   fs::path root;
   update::ModelData board{zodarez::UBoot::Variables{}};
   std::optional<core::Paths> paths;
   Installer::Environment env;
   std::vector<std::string> posted;
   std::uintmax_t free = 1u << 30;
   QWidget parent;
};

TEST_F(InstallerTest, EachBundleTypeGoesToItsFolder)
{
   const std::vector<std::pair<int, std::optional<Path>>> table{
      {99, std::nullopt}, {100, Path::Map}, {101, Path::Database}, {104, Path::Writable},
      {150, Path::Map},   {199, Path::Database}, {200, std::nullopt}};
   for (const auto& [type, folder] : table) {
      EXPECT_EQ(Installer::DestinationOf(static_cast<update::BundleType>(type)), folder) << type;
   }
   // Both formats, installed quietly, the partition read-only again and the
   // parent taking input.
   Install(Make("zod", "--type 150 maps/a.txt=src/a.txt"));
   EXPECT_EQ(Read(paths->Get(Path::Map) / "maps" / "a.txt"), "alpha");
   Install(Make("zuk", "--type 101 data/a.txt=src/a.txt"));
   EXPECT_EQ(Read(paths->Get(Path::Database) / "data" / "a.txt"), "alpha");
   EXPECT_TRUE(posted.empty());
   EXPECT_TRUE(parent.isEnabled());
   const auto mapPartition = paths->GetFileSystemType(Path::Map);
   const auto& remounts = paths->GetFilesystem().GetRemounts();
   ASSERT_GE(remounts.size(), 2u);
   EXPECT_TRUE(std::find(remounts.begin(), remounts.end(), Filesystem::Remount{mapPartition, false}) != remounts.end());

   const fs::path refused = Make("zuk", "--type 200 a=src/a.txt");
   Install(refused);
   ASSERT_EQ(posted.size(), 1u);
   EXPECT_EQ(posted[0], "File '" + refused.string() + "' is not supported or invalid.");
   // A downloaded bundle never writes the "rw" folder.
   Install(Make("zuk", "--type 104 a=src/a.txt"), Installer::Source::Download);
   EXPECT_EQ(posted.size(), 2u);
   EXPECT_FALSE(fs::exists(paths->Get(Path::Writable) / "a"));
   Install(Make("zuk", "--type 104 a=src/a.txt"));
   EXPECT_EQ(Read(paths->Get(Path::Writable) / "a"), "alpha");
}

TEST_F(InstallerTest, SpaceAndVerificationFailuresAreShown)
{
   const fs::path bundle = Make("zod", "--type 150 a.txt=src/a.txt");
   // Exactly what is left above the 40 MiB reserve installs; one byte less
   // does not.
   constexpr std::uintmax_t reserve = 41'943'040;
   free = fs::file_size(bundle) + reserve;
   const std::string out = Install(bundle);
   EXPECT_TRUE(posted.empty());
   EXPECT_NE(out.find("Extracting " + bundle.string() + " [" + common::FormatBytesSize(fs::file_size(bundle)) + "], into "
                      + paths->Get(Path::Map).string() + ", size available "
                      + common::FormatBytesSize(static_cast<std::int64_t>(fs::file_size(bundle))) + "\n"),
             std::string::npos)
      << out;
   free -= 1;
   fs::remove(paths->Get(Path::Map) / "a.txt");
   Install(bundle);
   ASSERT_EQ(posted.size(), 1u);
   EXPECT_EQ(posted[0].rfind("Not enough space to process file \n" + bundle.string() + " \nNeeded ", 0), 0u) << posted[0];
   EXPECT_FALSE(fs::exists(paths->Get(Path::Map) / "a.txt"));
   EXPECT_EQ(LastRemount(), (Filesystem::Remount{paths->GetFileSystemType(Path::Map), false}));

   free = 1u << 30;
   posted.clear();
   Install(Make("zuk", "--type 100 --version 3 a=src/a.txt"));
   const fs::path broken = Make("zod", "--type 150 b.txt=src/a.txt");
   {
      std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(-1, std::ios::end);
      f.put('X');
   }
   Install(broken);
   std::ofstream(root / "junk.bin") << std::string(100, 'j');
   Install(root / "junk.bin");
   EXPECT_EQ(posted, (std::vector<std::string>{"Verify: Invalid version", "Verify: Invalid MD5 of the bundle file.",
                                               "Unrecognised file format."}));
   EXPECT_FALSE(fs::exists(paths->Get(Path::Map) / "a"));
   EXPECT_FALSE(fs::exists(paths->Get(Path::Map) / "b.txt"));
   EXPECT_TRUE(parent.isEnabled());
}

// A system bundle expands its entries about a thousandfold: what it writes
// is counted against the free space as it goes, and the install stops with
// a message before the partition fills, leaving no cut file.
TEST_F(InstallerTest, ExpandingBundlesStopBeforeThePartitionFills)
{
   fs::create_directories(root / "src");
   std::ofstream(root / "src" / "zeros", std::ios::binary) << std::string(8 << 20, '\0');
   constexpr std::uintmax_t reserve = 41'943'040;
   for (const char* entries : {"a.txt=src/a.txt zeros=src/zeros:0:2", "a.txt=src/a.txt zeros=src/zeros:0:1"}) {
      const fs::path bundle = Make("zod", std::string("--type 150 ") + entries);
      // The bundle fits, what it unpacks does not.
      for (const bool fits : {false, true}) {
         fs::remove_all(paths->Get(Path::Map));
         posted.clear();
         free = reserve + (fits ? (8u << 20) + 5 : std::max<std::uintmax_t>(fs::file_size(bundle), 1u << 20));
         Install(bundle);
         EXPECT_TRUE(parent.isEnabled());
         EXPECT_EQ(Read(paths->Get(Path::Map) / "a.txt"), "alpha") << entries;
         if (fits) {
            EXPECT_TRUE(posted.empty()) << entries;
            EXPECT_EQ(fs::file_size(paths->Get(Path::Map) / "zeros"), 8u << 20) << entries;
            continue;
         }
         EXPECT_EQ(posted, std::vector<std::string>{"Copy: Not enough space on the destination."}) << entries;
         EXPECT_EQ(std::distance(fs::directory_iterator(paths->Get(Path::Map)), fs::directory_iterator()), 1)
            << entries;
         EXPECT_EQ(LastRemount(), (Filesystem::Remount{paths->GetFileSystemType(Path::Map), false}));
      }
   }
   // The plain bundle is held to the same count.
   const fs::path plain = Make("zuk", "--type 100 a.txt=src/a.txt zeros=src/zeros");
   fs::remove_all(paths->Get(Path::Map));
   posted.clear();
   free = reserve + fs::file_size(plain);
   Install(plain);
   EXPECT_TRUE(posted.empty());
   EXPECT_EQ(fs::file_size(paths->Get(Path::Map) / "zeros"), 8u << 20);
}

// Thousands of one-byte files, or of empty files each in a folder, fill a
// partition by its blocks and inodes though the bundle is small: the
// install stops with a message while the reserve is still free. The file
// system's figures: 4 KiB blocks with the 40 MiB reserve and 20 blocks
// free, the 1024 reserved inodes and 12 more.
TEST_F(InstallerTest, SmallFilesAndManyFoldersStopBeforeTheReserve)
{
   fs::create_directories(root / "src");
   std::ofstream(root / "src" / "one") << "x";
   std::ofstream(root / "src" / "empty");
   std::string tiny;
   std::string folders;
   for (int i = 0; i < 60; ++i) {
      tiny += " f" + std::to_string(i) + "=src/one";
      folders += " d" + std::to_string(i) + "/e=src/empty";
   }
   env.space = [](Filesystem::Type) { return update::SpaceFigures{4096, (40u << 20) / 4096 + 20, 1024 + 12, 65536}; };
   const auto count = [this] {
      return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(paths->Get(Path::Database)),
                                                    fs::recursive_directory_iterator()));
   };
   for (const char* format : {"zuk", "zod"}) {
      for (const std::string* entries : {&tiny, &folders}) {
         fs::remove_all(paths->Get(Path::Database));
         posted.clear();
         Install(Make(format, "--type 101" + *entries));
         EXPECT_EQ(posted, std::vector<std::string>{std::string(format) == "zuk"
                                                       ? "Copy: Not enough space on the destination"
                                                       : "Copy: Not enough space on the destination."})
            << format;
         // 12 files, or 6 folders with a file each: the inodes above the
         // reserve.
         EXPECT_EQ(count(), 12u) << format;
         EXPECT_TRUE(parent.isEnabled());
      }
   }
}

// Temporary files of an install killed half-way are removed at start and
// before the next install; the map partition is writable only while they
// go.
TEST_F(InstallerTest, LeftoversOfAKilledInstallAreRemoved)
{
   const fs::path map = paths->Get(Path::Map);
   const fs::path data = paths->Get(Path::Database);
   for (const fs::path& file : {map / ".update-77-0.tmp", map / "deep" / "er" / ".update-77-1.tmp",
                                data / ".update-5-9.tmp", map / "Map.tmp"}) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "half";
   }
   const std::size_t before = paths->GetFilesystem().GetRemounts().size();
   EXPECT_EQ(Installer::RemoveLeftovers(env), 3u);
   EXPECT_FALSE(fs::exists(map / ".update-77-0.tmp"));
   EXPECT_FALSE(fs::exists(map / "deep" / "er" / ".update-77-1.tmp"));
   EXPECT_FALSE(fs::exists(data / ".update-5-9.tmp"));
   EXPECT_TRUE(fs::exists(map / "Map.tmp"));
   const auto& remounts = paths->GetFilesystem().GetRemounts();
   const auto mapPartition = paths->GetFileSystemType(Path::Map);
   ASSERT_EQ(remounts.size(), before + 2);
   EXPECT_EQ(remounts[before], (Filesystem::Remount{mapPartition, true}));
   EXPECT_EQ(remounts[before + 1], (Filesystem::Remount{mapPartition, false}));
   // Nothing left: nothing is remounted.
   EXPECT_EQ(Installer::RemoveLeftovers(env), 0u);
   EXPECT_EQ(remounts.size(), before + 2);

   // Before an install, in its destination.
   std::ofstream(map / "deep" / ".update-78-0.tmp") << "half";
   Install(Make("zod", "--type 150 a.txt=src/a.txt"));
   EXPECT_TRUE(posted.empty());
   EXPECT_FALSE(fs::exists(map / "deep" / ".update-78-0.tmp"));
   EXPECT_EQ(Read(map / "a.txt"), "alpha");
}

TEST_F(InstallerTest, ApproachChartsAndFormat)
{
   std::ofstream(root / "bad.nam") << "not a chart";
   EXPECT_FALSE(Installer::InstallApproach(QString::fromStdString((root / "bad.nam").string()), env));
   EXPECT_EQ(posted, std::vector<std::string>{"Corrupt approach file."});
   EXPECT_FALSE(fs::exists(paths->Get(Path::Approach) / "bad.nam"));

   // Off the board the map partition has no device to format.
   bool released = false;
   env.releaseMaps = [&released] { released = true; };
   EXPECT_FALSE(Installer::FormatMaps(env));
   EXPECT_TRUE(released);
   EXPECT_EQ(posted.back(), "Format failed");
   EXPECT_TRUE(Installer::MountInternalStorageRW(Filesystem::Type::Database, env));

   // With an image file as the partition: formatted with its label, the map
   // root made again and the partition read-only.
   const std::string image = (root / "map.img").string();
   ASSERT_EQ(std::system(("truncate -s 64M '" + image + "'").c_str()), 0);
   paths->GetFilesystem().SetDevice(Filesystem::Type::Maps, image);
   testing::internal::CaptureStdout();
   const bool formatted = Installer::FormatMaps(env);
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(formatted);
   EXPECT_EQ(posted.back(), "Format success.");
   EXPECT_TRUE(fs::is_directory(paths->Get(Path::Map)));
   EXPECT_FALSE(LastRemount().readWrite);
   const std::string blkid = servicestest::Output("blkid -o export '" + image + "'");
   EXPECT_NE(blkid.find("LABEL=Map\n"), std::string::npos) << blkid;

   // The map root cannot be made: a failure, and read-only all the same.
   fs::remove_all(paths->Get(Path::Map));
   std::ofstream(paths->Get(Path::Map)) << "in the way";
   testing::internal::CaptureStdout();
   const bool refused = Installer::FormatMaps(env);
   testing::internal::GetCapturedStdout();
   EXPECT_FALSE(refused);
   EXPECT_EQ(posted.back(), "Format failed");
   EXPECT_FALSE(LastRemount().readWrite);
}

} // namespace

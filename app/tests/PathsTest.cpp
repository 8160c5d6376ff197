// The paths table against a partition table whose remounts are recorded:
// which folders are made, what is printed, and that a partition made
// writable for a folder is read-only again on every way out.

#include "app/Paths.h"
#include "services/update/ModelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::Filesystem;
using core::Path;
using T = Filesystem::Type;
using Remounts = std::vector<Filesystem::Remount>;

class PathsTest : public testing::Test
{
protected:
   void SetUp() override
   {
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "paths"
           / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(root);
      fs::create_directories(root);
      ::setenv("TARVO_ROOT", root.c_str(), 1);
   }
   void TearDown() override { ::unsetenv("TARVO_ROOT"); }

   // Builds the table; refused partitions do not remount read-write.
   std::string Build(std::vector<T> refused = {})
   {
      Filesystem fs(board);
      fs.SetRemountFunction([refused](const Filesystem::Partition& p, bool rw) {
         return !rw || std::find(refused.begin(), refused.end(), p.type) == refused.end();
      });
      testing::internal::CaptureStdout();
      paths.emplace(std::move(fs));
      // Without the mount lines: the folder lines are what is looked at.
      std::istringstream lines(testing::internal::GetCapturedStdout());
      std::string out;
      for (std::string line; std::getline(lines, line);) {
         if (line.rfind("(Re)Mounted ", 0) != 0) {
            out += line + "\n";
         }
      }
      return out;
   }
   Remounts Made() const { return paths->GetFilesystem().GetRemounts(); }
   void MakeAll()
   {
      Build();
      paths.reset();
   }
   std::string Line(const std::string& folder, const std::string& end)
   {
      return "Creating missing path: " + (root / folder).string() + " -> " + end + "\n";
   }

   fs::path root;
   update::ModelData board;
   std::optional<core::Paths> paths;
};

TEST_F(PathsTest, TheFifteenFoldersSitUnderTheirPartitions)
{
   MakeAll();
   Build();
   const struct
   {
      Path kind;
      std::string folder;
      T partition;
   } rows[] = {
      {Path::Map, "map", T::Maps},
      {Path::MapInfo, "map/Info/", T::Maps},
      {Path::Approach, "map/Approach/", T::Maps},
      {Path::Raster, "map/Raster/", T::Maps},
      {Path::Program, "tarvo", T::Root},
      {Path::Firmware, "tarvo/firmware/", T::Root},
      {Path::Images, "tarvo/Images/", T::Root},
      {Path::Audio, "tarvo/audio/", T::Root},
      {Path::Support, "tarvo/support/", T::Root},
      {Path::Database, "db", T::Database},
      {Path::Airspace, "db/airspace/", T::Database},
      {Path::Waypoint, "db/waypoint/", T::Database},
      {Path::Checklist, "db/checklist/", T::Database},
      {Path::Temporary, "tmp/", T::Root},
      {Path::Writable, "rw", T::Root},
   };
   for (const auto& row : rows) {
      EXPECT_EQ(paths->Get(row.kind), root / row.folder) << int(row.kind);
      EXPECT_EQ(paths->GetFileSystemType(row.kind), row.partition) << int(row.kind);
      EXPECT_TRUE(fs::is_directory(paths->Get(row.kind)));
   }
   // The shader folder is joined by text: it ends in a separator.
   EXPECT_EQ(paths->Get(Path::Support).string().back(), '/');
   EXPECT_THROW(paths->Get(static_cast<Path>(15)), std::out_of_range);
}

TEST_F(PathsTest, AllFoldersPresentPrintsOnlyTheTestLine)
{
   MakeAll();
   EXPECT_EQ(Build(), "Testing system paths ...\n");
   EXPECT_TRUE(Made().empty());
}

TEST_F(PathsTest, AFolderOnTheDatabasePartitionLeavesItWritable)
{
   MakeAll();
   fs::remove(root / "db/checklist");
   EXPECT_EQ(Build(), "Testing system paths ...\n" + Line("db/checklist/", "success"));
   EXPECT_EQ(Made(), (Remounts{{T::Database, true}}));
}

TEST_F(PathsTest, AFolderOnTheMapPartitionIsMadeUnderAWritableRemount)
{
   MakeAll();
   fs::remove(root / "map/Approach");
   EXPECT_EQ(Build(), "Testing system paths ...\n" + Line("map/Approach/", "success"));
   EXPECT_EQ(Made(), (Remounts{{T::Maps, true}, {T::Maps, false}}));
   EXPECT_TRUE(fs::is_directory(root / "map/Approach"));
}

// The root file system has no device of its own to remount.
TEST_F(PathsTest, AFolderOnTheRootPartitionNeedsNoRemount)
{
   MakeAll();
   fs::remove(root / "tarvo/audio");
   EXPECT_EQ(Build(), "Testing system paths ...\n" + Line("tarvo/audio/", "success"));
   EXPECT_TRUE(Made().empty());
   EXPECT_TRUE(fs::is_directory(root / "tarvo/audio"));
}

TEST_F(PathsTest, ARefusedRemountSkipsEachMissingFolderOfThatPartition)
{
   MakeAll();
   fs::remove_all(root / "map");
   EXPECT_EQ(Build({T::Maps}), "Testing system paths ...\n" + Line("map", " RW mount failed")
                                  + Line("map/Info/", " RW mount failed")
                                  + Line("map/Approach/", " RW mount failed") + Line("map/Raster/", " RW mount failed"));
   EXPECT_FALSE(fs::exists(root / "map/Info")); // only the mount point is there
   EXPECT_EQ(Made().size(), 4u); // four read-write attempts, nothing to undo
}

TEST_F(PathsTest, AFailedCreationStillRemountsReadOnly)
{
   MakeAll();
   fs::remove_all(root / "map");
   std::ofstream(root / "map") << "a file where the folder belongs";
   const std::string out = Build();
   EXPECT_NE(out.find(Line("map/Info/", " failed with error: Not a directory.")), std::string::npos) << out;
   // Every attempt on the map partition ends read-only again.
   const Remounts made = Made();
   ASSERT_EQ(made.size(), 6u);
   for (std::size_t i = 0; i < made.size(); i += 2) {
      EXPECT_EQ(made[i], (Filesystem::Remount{T::Maps, true}));
      EXPECT_EQ(made[i + 1], (Filesystem::Remount{T::Maps, false}));
   }
}

TEST_F(PathsTest, MissingParentAndChildAreMadeInKindOrder)
{
   MakeAll();
   fs::remove_all(root / "tarvo");
   const std::string out = Build();
   const auto program = out.find(Line("tarvo", "success"));
   const auto images = out.find(Line("tarvo/Images/", "success"));
   ASSERT_NE(program, std::string::npos) << out;
   ASSERT_NE(images, std::string::npos) << out;
   EXPECT_LT(program, images);
}

} // namespace

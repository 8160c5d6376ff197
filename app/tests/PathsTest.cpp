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
      return testing::internal::GetCapturedStdout();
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

TEST_F(PathsTest, AFolderOnTheRootPartitionIsMadeUnderAWritableRemount)
{
   MakeAll();
   fs::remove(root / "tarvo/audio");
   EXPECT_EQ(Build(), "Testing system paths ...\n" + Line("tarvo/audio/", "success"));
   EXPECT_EQ(Made(), (Remounts{{T::Root, true}, {T::Root, false}}));
   EXPECT_TRUE(fs::is_directory(root / "tarvo/audio"));
}

TEST_F(PathsTest, ARefusedRemountSkipsEachMissingFolderOfThatPartition)
{
   MakeAll();
   fs::remove_all(root / "tarvo");
   EXPECT_EQ(Build({T::Root}), "Testing system paths ...\n" + Line("tarvo", " RW mount failed")
                                  + Line("tarvo/firmware/", " RW mount failed")
                                  + Line("tarvo/Images/", " RW mount failed") + Line("tarvo/audio/", " RW mount failed")
                                  + Line("tarvo/support/", " RW mount failed"));
   EXPECT_FALSE(fs::exists(root / "tarvo"));
   EXPECT_EQ(Made().size(), 5u); // five read-write attempts, nothing to undo
}

TEST_F(PathsTest, AFailedCreationStillRemountsReadOnly)
{
   MakeAll();
   fs::remove_all(root / "tarvo");
   std::ofstream(root / "tarvo") << "a file where the folder belongs";
   const std::string out = Build();
   EXPECT_NE(out.find(Line("tarvo/firmware/", " failed with error: Not a directory.")), std::string::npos) << out;
   // Every attempt on the root partition ends read-only again.
   const Remounts made = Made();
   ASSERT_EQ(made.size(), 8u);
   for (std::size_t i = 0; i < made.size(); i += 2) {
      EXPECT_EQ(made[i], (Filesystem::Remount{T::Root, true}));
      EXPECT_EQ(made[i + 1], (Filesystem::Remount{T::Root, false}));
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

// The backup's copy of the settings database runs beside the caller, which
// polls its wait meanwhile: a copy held up by another connection's lock is
// waited for through the polls, a save made meanwhile is kept in the
// database, and a poll that throws leaves no copy behind.

#include "options/database/Database.h"

#include "foundation/parallel/Wait.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vazu::database::Database;

class DatabaseBackupAside : public testing::Test
{
protected:
   void SetUp() override
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "options-aside"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir / "stick");
      testing::internal::CaptureStdout(); // "Connecting to database ..."
      db = std::make_unique<Database>(dir / "Tarvo.sqlite");
      testing::internal::GetCapturedStdout();
      ASSERT_TRUE(db->ImplSetBLOB(1, Bytes(3u << 20, 0x5a)));
      // Another connection holds the file locked: no copy can read it
      // until a poll lets it go.
      ASSERT_EQ(sqlite3_open((dir / "Tarvo.sqlite").c_str(), &locker), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
   }
   void TearDown() override
   {
      Unlock();
      sqlite3_close(locker);
   }
   void Unlock()
   {
      if (locker != nullptr && sqlite3_get_autocommit(locker) == 0) {
         sqlite3_exec(locker, "COMMIT;", nullptr, nullptr, nullptr);
      }
   }
   std::vector<fs::path> Files(const fs::path& folder) const
   {
      std::vector<fs::path> found;
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
         found.push_back(entry.path());
      }
      return found;
   }

   fs::path dir;
   std::unique_ptr<Database> db;
   sqlite3* locker = nullptr;
};

// The copy waits for the lock on its own thread; the caller's polls go on
// (they let the lock go), and a save made in a poll, while the copy reads,
// is stored.
TEST_F(DatabaseBackupAside, TheCopyRunsWhileTheCallerPollsAndASaveMeanwhileIsKept)
{
   int polls = 0;
   bool saved = false;
   common::WaitFunction wait([&] {
      if (++polls == 1) {
         Unlock();
         saved = db->ImplSetBLOB(2, Bytes(100, 0x11));
      }
   });
   testing::internal::CaptureStdout();
   const bool copied = db->Backup(dir / "stick" / "Tarvo.bak.sqlite", wait);
   testing::internal::GetCapturedStdout();
   ASSERT_TRUE(copied);
   EXPECT_GE(polls, 1);
   EXPECT_TRUE(saved) << "a save during the backup's copy failed";
   EXPECT_EQ(db->ImplGetBLOB(2), Bytes(100, 0x11));
   // The copy is a whole database with the rows of one state.
   testing::internal::CaptureStdout();
   Database copy(dir / "stick" / "Tarvo.bak.sqlite");
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(copy.ImplGetBLOB(1), Bytes(3u << 20, 0x5a));
   const Bytes second = copy.ImplGetBLOB(2);
   EXPECT_TRUE(second.empty() || second == Bytes(100, 0x11));
   EXPECT_EQ(Files(dir / "stick").size(), 1u);
}

// A poll that throws: the copy's thread ends first, no copy (whole or cut)
// stays, and the exception reaches the caller.
TEST_F(DatabaseBackupAside, APollThatThrowsLeavesNoCopy)
{
   common::WaitFunction wait([this] {
      Unlock();
      throw std::runtime_error("the wait gave up");
   });
   testing::internal::CaptureStdout();
   EXPECT_THROW(db->Backup(dir / "stick" / "Tarvo.bak.sqlite", wait), std::runtime_error);
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(Files(dir / "stick").empty());
   EXPECT_EQ(db->ImplGetBLOB(1), Bytes(3u << 20, 0x5a));
}

// A copy that cannot get at the file (locked for longer than a save may
// wait) is a failure, not a cut copy, and the database is unchanged.
TEST_F(DatabaseBackupAside, ACopyThatCannotReadTheFileFailsAndLeavesNothing)
{
   testing::internal::CaptureStdout();
   const bool copied = db->Backup(dir / "stick" / "Tarvo.bak.sqlite", common::Wait::None());
   testing::internal::GetCapturedStdout();
   EXPECT_FALSE(copied);
   EXPECT_TRUE(Files(dir / "stick").empty());
   Unlock();
   EXPECT_EQ(db->ImplGetBLOB(1), Bytes(3u << 20, 0x5a));
}

} // namespace

// The backup's copy of the settings database runs beside the caller, which
// polls its wait meanwhile: a copy held up by another connection's lock is
// waited for through the polls, a save made meanwhile is kept in the
// database, and a poll that throws leaves no copy behind.

#include "options/database/Database.h"

#include "foundation/parallel/Wait.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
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

// Saves every 20 ms through the whole copy of a 24 MiB database: the copy
// completes, every save is stored, and the copy holds the last save made
// before it ended (or the one before, made as it ended).
TEST_F(DatabaseBackupAside, ACopyWithASaveEvery20MsCompletesAndHoldsTheSaves)
{
   Unlock();
   for (std::uint32_t id = 10; id < 17; ++id) {
      ASSERT_TRUE(db->ImplSetBLOB(id, Bytes(3u << 20, static_cast<std::uint8_t>(id))));
   }
   std::uint32_t saved = 0;
   bool allStored = true;
   auto last = std::chrono::steady_clock::now() - std::chrono::hours(1);
   common::WaitFunction wait([&] {
      const auto now = std::chrono::steady_clock::now();
      if (now - last >= std::chrono::milliseconds(20)) {
         last = now;
         ++saved;
         const Bytes value{static_cast<std::uint8_t>(saved), static_cast<std::uint8_t>(saved >> 8)};
         allStored = db->ImplSetBLOB(2, value) && allStored;
      }
   });
   testing::internal::CaptureStdout();
   const bool copied = db->Backup(dir / "stick" / "Tarvo.bak.sqlite", wait);
   testing::internal::GetCapturedStdout();
   ASSERT_TRUE(copied);
   EXPECT_TRUE(allStored);
   ASSERT_GE(saved, 1u);
   const Database copy(dir / "stick" / "Tarvo.bak.sqlite");
   // No row: the copy ended before the first save.
   const Bytes held = copy.ImplGetBLOB(2);
   ASSERT_TRUE(held.empty() || held.size() == 2u);
   const std::uint32_t heldSave = held.empty() ? 0u : held[0] | (held[1] << 8);
   EXPECT_GE(heldSave + 1, saved);
   EXPECT_LE(heldSave, saved);
   EXPECT_EQ(copy.ImplGetBLOB(16), Bytes(3u << 20, 16));
}

// The restore reads and copies beside the caller, whose polls go on (here
// they let go of the lock another connection holds on the file): on the
// calling thread it would wait for the lock with no poll and fail. A store
// meanwhile is refused, and the restored rows are the database's after it.
TEST_F(DatabaseBackupAside, TheRestoreRunsWhileTheCallerPolls)
{
   Unlock();
   const fs::path file = dir / "stick" / "Tarvo.bak.sqlite";
   ASSERT_TRUE(db->ImplSetBLOB(2, Bytes(10, 0x22)));
   testing::internal::CaptureStdout();
   ASSERT_TRUE(db->Backup(file));
   testing::internal::GetCapturedStdout();
   ASSERT_TRUE(db->ImplSetBLOB(2, Bytes(10, 0x33)));
   sqlite3* holder = nullptr;
   ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
   ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
   int polls = 0;
   bool storedMeanwhile = true;
   common::WaitFunction wait([&] {
      if (++polls == 1) {
         storedMeanwhile = db->ImplSetBLOB(3, Bytes(1, 0x44));
         sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
      }
   });
   testing::internal::CaptureStdout();
   const bool restored = db->Restore(file, wait);
   testing::internal::GetCapturedStdout();
   sqlite3_close(holder);
   EXPECT_TRUE(restored);
   EXPECT_GE(polls, 1);
   EXPECT_FALSE(storedMeanwhile);
   EXPECT_EQ(db->ImplGetBLOB(2), Bytes(10, 0x22));
   EXPECT_TRUE(db->ImplGetBLOB(3).empty());
}

} // namespace

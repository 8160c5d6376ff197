// The backup's copy of the settings database runs beside the caller, which
// polls its wait meanwhile: a copy held up by another connection's lock is
// waited for through the polls, a save made meanwhile is kept in the
// database, and a poll that throws leaves no copy behind.

#include "options/database/Database.h"

#include "foundation/parallel/Wait.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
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
   // The file unlocked, row 2 holding ten bytes of `fill`, and its backup
   // made to `copy`.
   void BackUpRowTwo(const fs::path& copy, std::uint8_t fill)
   {
      Unlock();
      ASSERT_TRUE(db->ImplSetBLOB(2, Bytes(10, fill)));
      testing::internal::CaptureStdout();
      ASSERT_TRUE(db->Backup(copy));
      testing::internal::GetCapturedStdout();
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
// completes, every save is stored, and the copy holds a save made during
// it (the saves get in between its steps; those made while it closes its
// file, a sync, come after its last step and are not in it).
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
   if (saved >= 2) {
      EXPECT_GE(heldSave, 1u) << saved << " saves";
   }
   EXPECT_LE(heldSave, saved);
   EXPECT_EQ(copy.ImplGetBLOB(16), Bytes(3u << 20, 16));
}

// A save while the copy runs over the same connection gets in between two of
// its steps: it waits about one step's time for the connection, never for
// the rest of the copy (the copy's thread would take the next step first,
// the connection's lock being no queue). The wait ends when the save's first
// statement runs (SQLite's trace); a step's time is this copy's own: its
// time less the saves' own, over its steps.
TEST_F(DatabaseBackupAside, ASaveDuringTheCopyWaitsAboutOneStep)
{
   Unlock();
   for (std::uint32_t id = 10; id < 17; ++id) {
      ASSERT_TRUE(db->ImplSetBLOB(id, Bytes(3u << 20, static_cast<std::uint8_t>(id))));
   }
   sqlite3_stmt* pages = nullptr;
   ASSERT_EQ(sqlite3_prepare_v2(db->GetHandle(), "PRAGMA page_count;", -1, &pages, nullptr), SQLITE_OK);
   ASSERT_EQ(sqlite3_step(pages), SQLITE_ROW);
   const double steps = static_cast<double>(sqlite3_column_int64(pages, 0)) / 256.0;
   sqlite3_finalize(pages);
   using Clock = std::chrono::steady_clock;
   struct Entry
   {
      std::atomic<bool> waiting{false};
      Clock::time_point entered;
   } entry;
   sqlite3_trace_v2(
      db->GetHandle(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void*, void*) {
         auto* e = static_cast<Entry*>(context);
         if (e->waiting.exchange(false)) {
            e->entered = Clock::now();
         }
         return 0;
      },
      &entry);
   std::vector<double> waits;
   double saving = 0;
   std::uint8_t value = 0;
   common::WaitFunction wait([&] {
      const auto before = Clock::now();
      entry.waiting = true;
      ASSERT_TRUE(db->ImplSetBLOB(2, Bytes{++value}));
      ASSERT_FALSE(entry.waiting) << "the save ran no statement";
      waits.push_back(std::chrono::duration<double, std::milli>(entry.entered - before).count());
      saving += std::chrono::duration<double, std::milli>(Clock::now() - entry.entered).count();
   });
   const auto start = Clock::now();
   testing::internal::CaptureStdout();
   const bool copied = db->Backup(dir / "stick" / "Tarvo.bak.sqlite", wait);
   testing::internal::GetCapturedStdout();
   const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
   sqlite3_trace_v2(db->GetHandle(), 0, nullptr, nullptr);
   ASSERT_TRUE(copied);
   ASSERT_FALSE(waits.empty());
   const double step = std::max(total - saving, 0.0) / steps;
   std::vector<double> sorted = waits;
   std::sort(sorted.begin(), sorted.end());
   const double median = sorted[sorted.size() / 2];
   std::string seen;
   for (const double w : waits) {
      seen += fmt::format(" {:.2f}", w);
   }
   const std::string figures = fmt::format(
      "{} saves over {:.1f} steps of {:.2f} ms in a copy of {:.1f} ms; waits (ms):{}", waits.size(), steps, step, total,
      seen);
   // Two steps: the one under way and the scheduler's turn. No save waits
   // for half the copy: without the turns the first one, polled as the copy
   // begins, waits for all of it (on a busy machine one wait may stand a
   // few steps, the copy's thread or the caller set aside meanwhile).
   EXPECT_LE(median, 2 * step) << figures;
   EXPECT_LE(sorted.back(), total / 2) << figures;
}

// The restore reads and copies beside the caller, whose polls go on (here
// they let go of the lock another connection holds on the file): on the
// calling thread it would wait for the lock with no poll and fail. A store
// meanwhile is refused, and the restored rows are the database's after it.
TEST_F(DatabaseBackupAside, TheRestoreRunsWhileTheCallerPolls)
{
   const fs::path file = dir / "stick" / "Tarvo.bak.sqlite";
   ASSERT_NO_FATAL_FAILURE(BackUpRowTwo(file, 0x22));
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

// A store refused while the restore runs is held: written when the restore
// fails (a route stored then is not lost), dropped when it succeeds. After a
// successful restore nothing the running program still holds reaches the
// restored settings; every refusal that loses a store is told.
TEST_F(DatabaseBackupAside, NothingOfTheOldSettingsReachesARestoredDatabase)
{
   const fs::path good = dir / "stick" / "Tarvo.bak.sqlite";
   ASSERT_NO_FATAL_FAILURE(BackUpRowTwo(good, 0x22));
   // A copy that is refused: it holds a table besides the settings.
   const fs::path foreign = dir / "stick" / "foreign.sqlite";
   fs::copy_file(good, foreign);
   sqlite3* other = nullptr;
   ASSERT_EQ(sqlite3_open(foreign.c_str(), &other), SQLITE_OK);
   ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE other(x);", nullptr, nullptr, nullptr), SQLITE_OK);
   sqlite3_close(other);
   ASSERT_TRUE(db->ImplSetBLOB(2, Bytes(10, 0x33)));
   std::vector<std::string> told;
   db->SetFailureHandler([&told](const std::string& error) { told.push_back(error); });
   for (const bool succeeds : {false, true}) {
      SCOPED_TRACE(succeeds ? "a restore that succeeds" : "a restore that fails");
      told.clear();
      // The file is held locked until the first poll has stored a row.
      const fs::path file = succeeds ? good : foreign;
      sqlite3* holder = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
      bool storedMeanwhile = true;
      common::WaitFunction wait([&] {
         storedMeanwhile = db->ImplSetBLOB(3, Bytes(1, 0x44)) && storedMeanwhile;
         if (sqlite3_get_autocommit(holder) == 0) {
            sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
         }
      });
      testing::internal::CaptureStdout();
      const bool restored = db->Restore(file, wait);
      testing::internal::GetCapturedStdout();
      sqlite3_close(holder);
      EXPECT_EQ(restored, succeeds);
      EXPECT_FALSE(storedMeanwhile);
      if (!succeeds) {
         EXPECT_EQ(db->ImplGetBLOB(3), Bytes(1, 0x44)) << "a store held during a failed restore was lost";
         EXPECT_EQ(db->ImplGetBLOB(2), Bytes(10, 0x33));
         EXPECT_TRUE(told.empty());
         ASSERT_TRUE(db->ImplSetBLOB(3, Bytes(1, 0x55)));
         continue;
      }
      EXPECT_EQ(told.size(), 1u) << "the store dropped with the restore was not told";
      // The program saves on until it restarts.
      EXPECT_FALSE(db->ImplSetBLOB(2, Bytes(10, 0x66)));
      const std::uint8_t option[] = {1, 2, 3};
      const vazu::database::Row rows[] = {{0x210006, option}};
      EXPECT_FALSE(db->ImplSetBLOBs(rows));
      EXPECT_FALSE(db->DeleteAll());
      EXPECT_EQ(told.size(), 4u) << "a refused save was not told";
      EXPECT_EQ(db->ImplGetBLOB(2), Bytes(10, 0x22));
      EXPECT_TRUE(db->ImplGetBLOB(3).empty());
      EXPECT_TRUE(db->ImplGetBLOB(0x210006).empty());
   }
   // What the file holds at the next start.
   db.reset();
   testing::internal::CaptureStdout();
   const Database next(dir / "Tarvo.sqlite");
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(next.ImplGetBLOB(2), Bytes(10, 0x22));
   EXPECT_TRUE(next.ImplGetBLOB(3).empty());
}

} // namespace

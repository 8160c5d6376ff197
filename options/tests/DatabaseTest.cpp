// The settings database against the sqlite3 shell: the table as the shell
// sees it, rows written by one side and read by the other, backup, restore
// and a store that SQLite refuses.

#include "options/database/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vazu::database::Database;

std::string Shell(const fs::path& db, const std::string& command)
{
   const std::string line = "sqlite3 '" + db.string() + "' \"" + command + "\" 2>&1";
   std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
   std::string out;
   char buffer[256];
   while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
      out += buffer;
   }
   return out;
}

class DatabaseTest : public testing::Test
{
protected:
   void SetUp() override
   {
      if (std::system("sqlite3 -version >/dev/null 2>&1") != 0) {
         GTEST_SKIP() << "sqlite3 shell missing";
      }
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "options"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
      file = dir / "Tarvo.sqlite";
   }
   std::unique_ptr<Database> Open()
   {
      testing::internal::CaptureStdout(); // "Connecting to database ..."
      auto db = std::make_unique<Database>(file);
      testing::internal::GetCapturedStdout();
      return db;
   }

   fs::path dir;
   fs::path file;
};

TEST_F(DatabaseTest, TheShellSeesTheOneTableAndOurRows)
{
   auto db = Open();
   EXPECT_EQ(Shell(file, ".schema"), "CREATE TABLE tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n");

   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{0x01, 0xAB, 0x10}));
   ASSERT_TRUE(db->ImplSetBLOB(29u << 16 | 6u, Bytes{0xFF}));
   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{0x02, 0x10})); // replaces
   EXPECT_EQ(Shell(file, "SELECT id, hex(bin) FROM tab_id_blob ORDER BY id;"), "6|0210\n1900550|FF\n");
   EXPECT_EQ(Shell(file, "PRAGMA integrity_check;"), "ok\n");

   // Rows the shell writes read back here; NULL and zero length read empty.
   Shell(file, "INSERT INTO tab_id_blob VALUES(4, X'CAFE'), (5, NULL), (7, X'');");
   EXPECT_EQ(db->ImplGetBLOB(4), (Bytes{0xCA, 0xFE}));
   EXPECT_TRUE(db->ImplGetBLOB(5).empty());
   EXPECT_TRUE(db->ImplGetBLOB(7).empty());
   EXPECT_TRUE(db->ImplGetBLOB(12345).empty()); // never stored

   ASSERT_TRUE(db->ImplSetBLOB(3, Bytes{}));
   EXPECT_TRUE(db->ImplGetBLOB(3).empty());
   EXPECT_EQ(Shell(file, "SELECT count(*) FROM tab_id_blob WHERE id=3;"), "1\n");
}

TEST_F(DatabaseTest, DeleteAllEmptiesAndCompacts)
{
   auto db = Open();
   const Bytes big(200000, 0x5A);
   for (std::uint32_t id = 0; id < 10; ++id) {
      ASSERT_TRUE(db->ImplSetBLOB(id, big));
   }
   const auto before = fs::file_size(file);
   EXPECT_TRUE(db->DeleteAll());
   EXPECT_TRUE(db->ImplGetBLOB(0).empty());
   EXPECT_EQ(Shell(file, "SELECT count(*) FROM tab_id_blob;"), "0\n");
   EXPECT_LT(fs::file_size(file) * 10, before);
}

TEST_F(DatabaseTest, BackupReplacesOrCreatesTheTargetAndRestoreBringsItBack)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1, 2, 3}));
   const fs::path backup = dir / "Tarvo.bak.sqlite";
   Shell(backup, "CREATE TABLE other(x); INSERT INTO other VALUES(1);");

   testing::internal::CaptureStdout();
   EXPECT_TRUE(db->Backup(backup));
   EXPECT_TRUE(db->Backup(dir / "new.sqlite")); // created
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Shell(backup, ".tables"), "tab_id_blob\n");
   EXPECT_EQ(Shell(dir / "new.sqlite", "SELECT id, hex(bin) FROM tab_id_blob;"), "1|010203\n");

   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{9}));
   ASSERT_TRUE(db->ImplSetBLOB(2, Bytes{8}));
   testing::internal::CaptureStdout();
   EXPECT_TRUE(db->Restore(backup));
   testing::internal::GetCapturedStdout();
   // The open connection sees the restored rows at once.
   EXPECT_EQ(db->ImplGetBLOB(1), (Bytes{1, 2, 3}));
   EXPECT_TRUE(db->ImplGetBLOB(2).empty());
}

TEST_F(DatabaseTest, RestoreOfAMissingOrForeignFileKeepsEveryRow)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1}));
   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{6}));

   const fs::path missing = dir / "no \"such\" file.sqlite";
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db->Restore(missing));
   EXPECT_EQ(testing::internal::GetCapturedStderr(),
             "Database::Restore: File \"" + (dir / "no \\\"such\\\" file.sqlite").string() + "\" not accessible.\n");
   EXPECT_FALSE(fs::exists(missing));

   // Readable, but not a settings database: a text file and another SQLite file.
   std::ofstream(dir / "text.sqlite") << "not a database at all, but long enough to look like a header";
   Shell(dir / "other.sqlite", "CREATE TABLE other(x);");
   for (const char* name : {"text.sqlite", "other.sqlite"}) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Restore(dir / name)) << name;
      testing::internal::GetCapturedStdout();
      EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << name;
   }
   EXPECT_EQ(db->ImplGetBLOB(1), Bytes{1});
   EXPECT_EQ(db->ImplGetBLOB(6), Bytes{6});
}

TEST_F(DatabaseTest, AStoreSQLiteRefusesIsReportedAndKeepsTheOldRow)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{1}));

   // Another connection holds the write lock: the store cannot commit.
   sqlite3* other = nullptr;
   ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
   ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db->ImplSetBLOB(6, Bytes{2}));
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_EQ(err.rfind("QSLite Backup exception: SQLite: (5)", 0), 0u) << err;
   EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
   sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
   sqlite3_close(other);

   EXPECT_EQ(db->ImplGetBLOB(6), Bytes{1});
}

TEST_F(DatabaseTest, AFileThatCannotBeOpenedThrowsToTheCreator)
{
   testing::internal::CaptureStdout();
   EXPECT_THROW(Database(dir / "missing-folder" / "Tarvo.sqlite"), std::runtime_error);
   testing::internal::GetCapturedStdout();
}

} // namespace

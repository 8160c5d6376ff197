// The settings database against the sqlite3 shell: the table as the shell
// sees it, rows written by one side and read by the other, backup, restore
// and a store that SQLite refuses.

#include "options/database/Database.h"
#include "options/tests/support/KillDuringWrite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vazu::database::Database;

// Runs one command in the sqlite3 shell and returns its output, error text included, so an empty
// result also means no complaint. The path stands in single quotes and the command in double
// quotes: a path must not hold the former, nor a command a double quote, dollar sign or backtick.
std::string Shell(const fs::path& db, const std::string& command)
{
   const std::string line = "sqlite3 '" + db.string() + "' \"" + command + "\" 2>&1";
   // Closing the pipe waits for the shell to end, so when the function returns the shell's locks
   // are gone and its writes are in the file.
   std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
   std::string out;
   char buffer[256];
   while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
      out += buffer;
   }
   return out;
}

// Gives each test its own folder, named after the test and emptied at the start rather than the
// end, so the files of the last run stay. The database isn't opened here, because some tests must
// first create the file themselves or change its mode.
class DatabaseTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // The skip leaves SetUp at once and the test body doesn't run, so no test has to ask for the
      // shell itself.
      if (std::system("sqlite3 -version >/dev/null 2>&1") != 0) {
         GTEST_SKIP() << "sqlite3 shell missing";
      }
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "options"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
      file = dir / "Tarvo.sqlite";
   }
   // Each call makes a new connection to the same file, creating the file if it is absent.
   // Dropping the pointer and calling it again stands for a restart of the program.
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
   // The text must match to the tab: SQLite keeps the CREATE statement as it was written, and the
   // restore test uses that to tell whose schema a file has.
   EXPECT_EQ(Shell(file, ".schema"), "CREATE TABLE tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n");

   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{0x01, 0xAB, 0x10}));
   // 29 * 65536 + 6 = 1900550, the id the shell shows below. Its low half is the same 6 as the row
   // before, so ids cut to sixteen bits would collide.
   ASSERT_TRUE(db->ImplSetBLOB(29u << 16 | 6u, Bytes{0xFF}));
   ASSERT_TRUE(db->ImplSetBLOB(6, Bytes{0x02, 0x10})); // replaces
   EXPECT_EQ(Shell(file, "SELECT id, hex(bin) FROM tab_id_blob ORDER BY id;"), "6|0210\n1900550|FF\n");
   EXPECT_EQ(Shell(file, "PRAGMA integrity_check;"), "ok\n");

   // Rows the shell writes read back here; NULL and zero length read empty.
   Shell(file, "INSERT INTO tab_id_blob VALUES(4, X'CAFE'), (5, NULL), (7, X'');");
   // The same open connection has to see rows that another process has just written.
   EXPECT_EQ(db->ImplGetBLOB(4), (Bytes{0xCA, 0xFE}));
   EXPECT_TRUE(db->ImplGetBLOB(5).empty());
   EXPECT_TRUE(db->ImplGetBLOB(7).empty());
   EXPECT_TRUE(db->ImplGetBLOB(12345).empty()); // never stored

   ASSERT_TRUE(db->ImplSetBLOB(3, Bytes{}));
   EXPECT_TRUE(db->ImplGetBLOB(3).empty());
   // Reading can't tell an empty row from an absent one, so the shell's count has to show that
   // storing zero bytes does create a row.
   EXPECT_EQ(Shell(file, "SELECT count(*) FROM tab_id_blob WHERE id=3;"), "1\n");
}

// The settings hold the service password: the database, its journal and
// its backup copy are readable by their owner alone, whatever the umask and
// whatever mode an older file had.
TEST_F(DatabaseTest, TheFileItsJournalAndItsBackupAreTheOwnersAlone)
{
   const auto mode = [](const fs::path& path) {
      struct stat st{};
      // lstat looks at the path itself and doesn't follow a link. The mask keeps the set-id and
      // sticky bits as well, so a stray one would fail the comparison.
      EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
      return st.st_mode & 07777;
   };
   // With a umask of 0 nothing is taken off the mode a file is created with, so 0600 has to come
   // from the database code. The umask belongs to the whole process and is put back at the end.
   const mode_t savedMask = ::umask(0);
   {
      auto db = Open();
      EXPECT_EQ(mode(file), 0600u);
      ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1, 2}));
      // A journal while a write is open takes the file's mode.
      ASSERT_EQ(sqlite3_exec(db->GetHandle(), "BEGIN IMMEDIATE; DELETE FROM tab_id_blob WHERE id=1;", nullptr,
                             nullptr, nullptr),
                SQLITE_OK);
      EXPECT_EQ(mode(fs::path(file).concat("-journal")), 0600u);
      ASSERT_EQ(sqlite3_exec(db->GetHandle(), "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
      testing::internal::CaptureStdout();
      EXPECT_TRUE(db->Backup(dir / "Tarvo.bak.sqlite"));
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(mode(dir / "Tarvo.bak.sqlite"), 0600u);
   }
   // A file left readable by all (or writable by the group) is made private
   // when opened, its rows kept.
   for (const mode_t older : {0644u, 0666u, 0660u, 0400u}) {
      ASSERT_EQ(::chmod(file.c_str(), older), 0);
      auto db = Open();
      // Rights of group and others are taken away and nothing is added: 0644 becomes 0600, while
      // 0400 is already narrower and stays as it is.
      EXPECT_EQ(mode(file), older == 0400u ? 0400u : 0600u) << std::oct << older;
      EXPECT_EQ(db->ImplGetBLOB(1), (Bytes{1, 2}));
   }
   ::umask(savedMask);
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
   // Ten rows of 200,000 bytes make about 2 MB. SQLite keeps the pages of deleted rows in the file
   // for reuse, so a file under a tenth of the size shows that it was compacted and not just
   // emptied.
   EXPECT_LT(fs::file_size(file) * 10, before);
}

TEST_F(DatabaseTest, BackupReplacesOrCreatesTheTargetAndRestoreBringsItBack)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1, 2, 3}));
   const fs::path backup = dir / "Tarvo.bak.sqlite";
   // The target already holds a database with a different table. If the backup were written into
   // it instead of replacing it, .tables would list both.
   Shell(backup, "CREATE TABLE other(x); INSERT INTO other VALUES(1);");

   testing::internal::CaptureStdout();
   EXPECT_TRUE(db->Backup(backup));
   EXPECT_TRUE(db->Backup(dir / "new.sqlite")); // created
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Shell(backup, ".tables"), "tab_id_blob\n");
   EXPECT_EQ(Shell(dir / "new.sqlite", "SELECT id, hex(bin) FROM tab_id_blob;"), "1|010203\n");

   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{9}));
   // Row 2 is newer than the backup. It must be gone after the restore, which replaces the rows
   // and doesn't merge them.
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

   // The quotes in the name check the message: it puts the path in quotes and a backslash before
   // each quote inside it.
   const fs::path missing = dir / "no \"such\" file.sqlite";
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db->Restore(missing));
   EXPECT_EQ(testing::internal::GetCapturedStderr(),
             "Database::Restore: File \"" + (dir / "no \\\"such\\\" file.sqlite").string() + "\" not accessible.\n");
   // Opening a path with SQLite normally creates a missing file, so a restore must not leave an
   // empty database under the mistyped name.
   EXPECT_FALSE(fs::exists(missing));

   // Readable, but not a settings database: a text file and another SQLite file.
   std::ofstream(dir / "text.sqlite") << "not a database at all, but long enough to look like a header";
   Shell(dir / "other.sqlite", "CREATE TABLE other(x);");
   for (const char* name : {"text.sqlite", "other.sqlite"}) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Restore(dir / name)) << name;
      testing::internal::GetCapturedStdout();
      // Only that something is reported matters here; the wording of the refusals is checked in
      // the tests further down.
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
   // 5 is SQLITE_BUSY. Finding the text at position 0 makes this a check of how the message
   // starts, and the count below holds the report to one line.
   EXPECT_EQ(err.rfind("QSLite Backup exception: SQLite: (5)", 0), 0u) << err;
   EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
   // The exclusive lock keeps readers out too, so it has to go before the old row can be read
   // back.
   sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
   sqlite3_close(other);

   EXPECT_EQ(db->ImplGetBLOB(6), Bytes{1});
}

TEST_F(DatabaseTest, AFileThatCannotBeOpenedThrowsToTheCreatorNamingIt)
{
   testing::internal::CaptureStdout();
   // SQLite creates a missing file but not a missing folder, so this open has to fail.
   EXPECT_THROW(Database(dir / "missing-folder" / "Tarvo.sqlite"), std::runtime_error);
   // A folder where the file belongs: said as such, with the path.
   fs::create_directories(dir / "folder.sqlite");
   try {
      Database db(dir / "folder.sqlite");
      ADD_FAILURE() << "a folder opened as the settings database";
   } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Settings database " + (dir / "folder.sqlite").string()
                                          + " cannot be opened: it is a folder, not a file");
   }
   testing::internal::GetCapturedStdout();
}

TEST_F(DatabaseTest, SeveralRowsAreStoredAllOrNoneEvenWhenKilledHalfWay)
{
   {
      // This connection is closed at the end of the block, so the write that is killed starts from
      // a file nobody else has open.
      auto db = Open();
      for (std::uint32_t id = 0; id < 5; ++id) {
         ASSERT_TRUE(db->ImplSetBLOB(id, Bytes{1}));
      }
   }
   const Bytes two{2};
   std::vector<vazu::database::Row> rows;
   for (std::uint32_t id = 0; id < 5; ++id) {
      rows.push_back({id, two});
   }
   // Killed after the third row of five.
   testing::internal::CaptureStdout();
   // SIGKILL can't be caught, so the write runs in a process other than this one, and the signal
   // that ended it comes back as the result.
   const int signal = testsupport::KillDuringWrite(file, 3, [&rows](Database& db) { db.ImplSetBLOBs(rows); });
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(signal, SIGKILL);
   // A transaction cut short leaves its journal beside the file, and SQLite rolls it back at the
   // next access. The shell therefore sees the file as the next start would.
   EXPECT_EQ(Shell(file, "PRAGMA integrity_check;"), "ok\n");
   // Five times 01 means none of the new rows stayed; three kept rows would give 0202020101. All
   // values are equal in a correct result, so the order in which they are joined doesn't matter.
   EXPECT_EQ(Shell(file, "SELECT group_concat(hex(bin), '') FROM tab_id_blob;"), "0101010101\n");

   auto db = Open();
   // The same rows go through when nothing interrupts them, so the unchanged values above are due
   // to the kill and not to the rows.
   ASSERT_TRUE(db->ImplSetBLOBs(rows));
   EXPECT_EQ(Shell(file, "SELECT group_concat(hex(bin), '') FROM tab_id_blob;"), "0202020202\n");
}

// A file the display cannot write to: each failure is logged with SQLite's
// own error and reaches the owner's handler; the earlier row stays.
TEST_F(DatabaseTest, AWriteTheFileRefusesOrDropsIsAFailureWithItsError)
{
   struct Case
   {
      const char* schema;
      const char* error;
   };
   // The three refusals come at different points: the first when the insert is prepared, the
   // second as an error when it runs. In the third the trigger drops the row and SQLite reports
   // success, so only a check that the row was written can notice it.
   const Case cases[] = {
      {"CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB, extra NOT NULL);",
       "table tab_id_blob has 3 columns but 2 values were supplied"},
      {"CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
       "CREATE TRIGGER t BEFORE INSERT ON tab_id_blob BEGIN SELECT RAISE(ABORT, 'no writes here'); END;",
       "no writes here"},
      {"CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
       "CREATE TRIGGER t BEFORE INSERT ON tab_id_blob BEGIN SELECT RAISE(IGNORE); END;",
       "row 0x6 was not written: the file drops it"},
   };
   for (const Case& c : cases) {
      // The file is made anew with the case's table before it is opened, and opening must accept
      // the table found there. The connection of the round before is closed by then, as it ends
      // with its round.
      fs::remove(file);
      Shell(file, c.schema);
      auto db = Open();
      std::vector<std::string> told;
      db->SetFailureHandler([&told](const std::string& error) { told.push_back(error); });
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->ImplSetBLOB(6, Bytes{2})) << c.schema;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_NE(err.find("(storing row 0x6)"), std::string::npos) << err;
      // One failed store makes exactly one call of the handler, with the same error that went to
      // the log.
      ASSERT_EQ(told.size(), 1u) << c.schema;
      EXPECT_NE(told[0].find(c.error), std::string::npos) << told[0];
      EXPECT_EQ(Shell(file, "SELECT count(*) FROM tab_id_blob;"), "0\n") << c.schema;
   }
}

// A backup file made elsewhere may hold more than the rows: only the rows of
// a clean settings file come back, into a database of our own schema.
TEST_F(DatabaseTest, RestoreTakesOnlyTheRowsOfACleanSettingsFile)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1}));
   // Holds no row 1, while the live database has only that one, so whether row 1 is there tells if
   // a restore took place. The second row checks that NULL is accepted.
   const std::string table = "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
                             "INSERT INTO tab_id_blob VALUES(2, X'0202'), (7, NULL);";
   struct Case
   {
      const char* name;
      std::string extra;
   };
   // Each case adds one object to an otherwise good file. Its name serves as the file name and
   // also as the word the refusal must use for what it found.
   const Case refused[] = {
      {"trigger", "CREATE TRIGGER t BEFORE INSERT ON tab_id_blob BEGIN SELECT RAISE(IGNORE); END;"},
      {"view", "CREATE VIEW v AS SELECT * FROM tab_id_blob;"},
      {"index", "CREATE INDEX i ON tab_id_blob(bin);"},
      {"table", "CREATE TABLE other(x);"},
   };
   for (const Case& c : refused) {
      const fs::path backup = dir / (std::string(c.name) + ".sqlite");
      Shell(backup, table + c.extra);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Restore(backup)) << c.name;
      testing::internal::GetCapturedStdout();
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(std::string("refused: it holds ") + c.name), std::string::npos) << err;
      EXPECT_EQ(db->ImplGetBLOB(1), Bytes{1}) << c.name;
   }

   // A damaged file: the table's root page overwritten.
   const fs::path damaged = dir / "damaged.sqlite";
   // 201 rows of 300 bytes come to some 60 kB, so the table spreads over many pages below its
   // root.
   Shell(damaged, table
                     + "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                       " INSERT INTO tab_id_blob SELECT i, randomblob(300) FROM n;");
   {
      std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
      // With SQLite's usual page size of 4096 bytes this is the start of page 2, the root of the
      // first table. The header and schema on page 1 stay intact, so the file still opens as a
      // database and the damage shows only when the table is read.
      f.seekp(4096);
      const std::string garbage(200, '\x5A');
      f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
   }
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db->Restore(damaged));
   testing::internal::GetCapturedStdout();
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Database::Restore"), std::string::npos);
   EXPECT_EQ(db->ImplGetBLOB(1), Bytes{1});

   const fs::path clean = dir / "clean.sqlite";
   Shell(clean, table);
   testing::internal::CaptureStdout();
   EXPECT_TRUE(db->Restore(clean));
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(db->ImplGetBLOB(1).empty());
   EXPECT_EQ(db->ImplGetBLOB(2), (Bytes{2, 2}));
   // The clean file has its CREATE statement on one line, so the text with line breaks and tabs
   // shows that the rows were copied into our own table and the file wasn't taken over whole.
   EXPECT_EQ(Shell(file, ".schema"), "CREATE TABLE tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n");
   EXPECT_EQ(Shell(file, "SELECT id FROM tab_id_blob ORDER BY id;"), "2\n7\n");
   // The restored settings wait for the restart; the next start stores on.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(db->ImplSetBLOB(3, Bytes{3}));
   testing::internal::GetCapturedStderr();
   // The old connection is closed first. Assigning Open()'s result directly would make the new
   // connection while the old one still had the file open.
   db.reset();
   db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(3, Bytes{3}));
   EXPECT_EQ(Shell(file, "PRAGMA integrity_check;"), "ok\n");
}

// A stick file of a few bytes must not make a huge process or settings
// file: generated and hidden columns, rows beyond what the display stores
// and anything but a regular file are refused with the reason, the live
// file unchanged.
TEST_F(DatabaseTest, RestoreRefusesHostileFilesWithTheirReason)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1}));
   // Kept as text and compared after each refusal, so an added, lost or changed row would be
   // noticed.
   const std::string before = Shell(file, "SELECT id, hex(bin) FROM tab_id_blob;");
   struct Case
   {
      const char* name;
      std::string sql;
      std::string reason;
   };
   // The first file is tiny, but reading its one row would make SQLite compute 400,000,000 bytes.
   // The row limit is 256, and the size limit is 8388608 bytes, 8 * 1024 * 1024, which the last
   // case exceeds by one byte.
   const Case cases[] = {
      {"generated", "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB AS (zeroblob(400000000)) VIRTUAL);"
                    "INSERT INTO tab_id_blob(id) VALUES(1);",
       "refused: it holds a generated or hidden column \"bin\""},
      {"stored", "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, x, bin BLOB AS (x) STORED);",
       "refused: it holds a generated or hidden column \"bin\""},
      {"rows", "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000)"
               " INSERT INTO tab_id_blob SELECT i, X'00' FROM n;",
       "refused: more than 256 rows."},
      {"row", "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
              "INSERT INTO tab_id_blob VALUES(2, zeroblob(8388609));",
       "refused: row 2 of 8388609 bytes, above 8388608."},
   };
   for (const Case& c : cases) {
      const fs::path hostile = dir / (std::string(c.name) + ".sqlite");
      // The shell must have built the file without complaint, or the refusal would be for a broken
      // file and not for the reason under test.
      EXPECT_EQ(Shell(hostile, c.sql), "") << c.name;
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Restore(hostile)) << c.name;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(c.reason), std::string::npos) << err;
      EXPECT_EQ(Shell(file, "SELECT id, hex(bin) FROM tab_id_blob;"), before) << c.name;
   }
   // At the limits it is a settings file like any other.
   const fs::path full = dir / "full.sqlite";
   // 256 rows, one of them of exactly 8388608 bytes: both limits are met at once and still
   // allowed, so the checks refuse only what is above them.
   Shell(full, "CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 256)"
               " INSERT INTO tab_id_blob SELECT i, X'00' FROM n;"
               "UPDATE tab_id_blob SET bin = zeroblob(8388608) WHERE id = 5;");
   EXPECT_TRUE(db->Restore(full));
   EXPECT_EQ(Shell(file, "SELECT count(*), max(length(bin)) FROM tab_id_blob;"), "256|8388608\n");

   // A FIFO (which would hang the display) and a link.
   const fs::path fifo = dir / "fifo.sqlite";
   // Opening a FIFO for reading blocks until someone writes to it, so its type has to be found out
   // before it is opened. If the order were wrong, this test would hang and not fail.
   ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
   const fs::path link = dir / "link.sqlite";
   // The link leads to the file that was restored just now, so being a link is the only thing left
   // to refuse.
   fs::create_symlink(full, link);
   for (const auto& [path, reason] : {std::pair{fifo, "refused: not a regular file."},
                                      std::pair{link, "refused: a symbolic link."}}) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Restore(path)) << path;
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(reason), std::string::npos) << err;
   }
   EXPECT_EQ(Shell(file, "SELECT count(*) FROM tab_id_blob;"), "256\n");
}

// The stick is not ours: a link there must not make the display write a
// database elsewhere, and a copy cut short never takes the backup's name.
TEST_F(DatabaseTest, BackupRefusesLinksAndReplacesThroughATemporaryFile)
{
   auto db = Open();
   ASSERT_TRUE(db->ImplSetBLOB(1, Bytes{1, 2}));
   const fs::path stick = dir / "stick";
   const fs::path elsewhere = dir / "elsewhere";
   fs::create_directories(stick);
   fs::create_directories(elsewhere);
   std::ofstream(elsewhere / "precious") << "keep me";
   // Two ways out of the stick: here the target itself is a link to a file, and below a folder on
   // the way to the target is one. Looking at the last part of the path alone would miss the
   // second.
   fs::create_symlink(elsewhere / "precious", stick / "Tarvo.bak.sqlite");
   fs::create_symlink(elsewhere, dir / "linked-folder");

   for (const fs::path& target : {stick / "Tarvo.bak.sqlite", dir / "linked-folder" / "Tarvo.bak.sqlite"}) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(db->Backup(target)) << target;
      EXPECT_NE(testing::internal::GetCapturedStderr().find("refused: a symbolic link"), std::string::npos);
   }
   std::ifstream in(elsewhere / "precious");
   // A backup written through the first link would have replaced this text.
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
   // A backup written through the linked folder would have appeared here under its own name.
   EXPECT_FALSE(fs::exists(elsewhere / "Tarvo.bak.sqlite"));

   // Removes the link and not the file it leads to, so the name is free for an ordinary file.
   fs::remove(stick / "Tarvo.bak.sqlite");
   // Plain text, which SQLite couldn't open as a database. The backup can succeed only by putting
   // a new file in its place, not by writing into the old one.
   std::ofstream(stick / "Tarvo.bak.sqlite") << "an old backup";
   testing::internal::CaptureStdout();
   EXPECT_TRUE(db->Backup(stick / "Tarvo.bak.sqlite"));
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(Shell(stick / "Tarvo.bak.sqlite", "SELECT id, hex(bin) FROM tab_id_blob;"), "1|0102\n");
   EXPECT_EQ(Shell(stick / "Tarvo.bak.sqlite", "PRAGMA integrity_check;"), "ok\n");
   // Nothing but the backup is left on the stick.
   EXPECT_EQ(std::distance(fs::directory_iterator(stick), fs::directory_iterator()), 1);
}

} // namespace

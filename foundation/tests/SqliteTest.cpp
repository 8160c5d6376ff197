/*
 * Checks the SQLite wrapper: connections, queries, bound values, column reads, error texts and
 * database copies. The fixture gives each test an empty folder, and where the sqlite3 shell is
 * installed it serves as an independent reader and writer of the same files. A query is stepped
 * with Execute, which returns true for a row and false at the end, and failures arrive as
 * std::runtime_error, while Copy returns its result code.
 */
#include "foundation/sqlite/Sqlite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SqliteTest : public testing::Test
{
protected:
   void SetUp() override
   {
      const auto* info = testing::UnitTest::GetInstance()->current_test_info();
      m_dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "sqlite" / info->name();
      // Clears what an earlier run left behind; an existing database would make CREATE TABLE fail.
      // The folder is not removed afterwards, so its files can be inspected.
      fs::remove_all(m_dir);
      fs::create_directories(m_dir);
   }

   std::string PathOf(const char* name) const { return (m_dir / name).string(); }

   static bool HaveShell() { return std::system("sqlite3 -version > /dev/null 2>&1") == 0; }

   static std::string Quoted(const std::string& text)
   {
      std::string quoted = "'";
      for (char c : text) {
         // Inside single quotes the shell has no escape, so a quote closes the string, adds an
         // escaped quote and opens it again: it's becomes 'it'\''s'.
         quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      }
      return quoted + "'";
   }

   // Output of the sqlite3 shell run on a database file with one command.
   static std::string Shell(const std::string& file, const std::string& command)
   {
      // Error output is merged in, so a failing command shows up in the compared text.
      const std::string line = "sqlite3 " + Quoted(file) + " " + Quoted(command) + " 2>&1";
      std::string out;
      if (FILE* pipe = ::popen(line.c_str(), "r")) {
         char buf[4096];
         std::size_t n;
         while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
            out.append(buf, n);
         }
         ::pclose(pipe);
      }
      return out;
   }

   // Returns the text of a std::runtime_error, or a fixed text when nothing is thrown, so that a
   // missing failure shows up as a plain mismatch. Other exception types pass through.
   static std::string FailureOf(const std::function<void()>& fn)
   {
      try {
         fn();
      } catch (const std::runtime_error& e) {
         return e.what();
      }
      return "no exception";
   }

   fs::path m_dir;
};

void Exec(sqlite::Connection& c, const char* sql)
{
   // The query lives only for this call, so no open statement is left to keep the connection from
   // closing.
   sqlite::Query q(c, sql);
   while (q.Execute()) {
   }
}

} // namespace

TEST_F(SqliteTest, CopyIntoEmptyFileEqualsSourceForTheShell)
{
   if (!HaveShell()) {
      GTEST_SKIP() << "sqlite3 shell not installed";
   }
   const std::string src = PathOf("settings.db");
   const std::string dst = PathOf("backup.db");
   {
      // The enclosing block closes both connections before the shell opens the files.
      sqlite::Connection source(src.c_str());
      Exec(source, "CREATE TABLE blobs (id INTEGER PRIMARY KEY, name TEXT, data BLOB, v REAL)");
      sqlite::Query insert(source, "INSERT INTO blobs VALUES (?, ?, ?, ?)");
      const std::vector<std::uint8_t> bytes{0x00, 0xFF, 0x27, 0x10};
      // Outside text goes in bound: quotes and semicolons stay data.
      insert.Bind(1, 3LL);
      insert.Bind(2, std::string_view("O'Hare'); DROP TABLE blobs; --"));
      insert.Bind(3, std::span<const std::uint8_t>(bytes));
      insert.Bind(4, 1.5);
      // False means the INSERT ran to its end without a row, so it is committed before the copy
      // starts.
      EXPECT_FALSE(insert.Execute());

      sqlite::Connection destination(dst.c_str());
      EXPECT_EQ(sqlite::Copy(source, destination), 0);
   }
   const std::string dumpSource = Shell(src, ".dump");
   EXPECT_NE(dumpSource.find("X'00ff2710'"), std::string::npos) << dumpSource;
   // The dump doubles the quotes of the text, and the table named in it is still there.
   EXPECT_NE(dumpSource.find("O''Hare''); DROP TABLE blobs; --"), std::string::npos) << dumpSource;
   EXPECT_EQ(Shell(dst, ".dump"), dumpSource);
   EXPECT_EQ(Shell(dst, "PRAGMA integrity_check"), "ok\n");
}

TEST_F(SqliteTest, CopyToLockedDestinationReturnsItsError)
{
   const std::string dst = PathOf("locked.db");
   sqlite::Connection source(PathOf("source.db").c_str());
   Exec(source, "CREATE TABLE t (x)");
   sqlite::Connection holder(dst.c_str());
   Exec(holder, "CREATE TABLE keep (y)");
   Exec(holder, "BEGIN EXCLUSIVE");

   // A second connection to the file that holder has locked, so the copy cannot write to it.
   sqlite::Connection destination(dst.c_str());
   // The low byte is the primary code; extended codes such as 517 (0x205) also reduce to 5,
   // SQLITE_BUSY.
   EXPECT_EQ(sqlite::Copy(source, destination) & 0xFF, SQLITE_BUSY);
   // Has to come before the query, as the exclusive lock would keep the other connection from
   // reading too.
   Exec(holder, "COMMIT");
   sqlite::Query q(destination, "SELECT name FROM sqlite_master");
   ASSERT_TRUE(q.Execute());
   EXPECT_EQ(q.GetString(0), "keep");
}

TEST_F(SqliteTest, FailuresThrowWithSqliteTexts)
{
   sqlite::Connection c(PathOf("errors.db").c_str());
   // The statement is compiled in the constructor, so a missing table already fails there, before
   // Execute.
   EXPECT_EQ(FailureOf([&] { sqlite::Query q(c, "SELECT * FROM missing"); }),
             "SQLite: (1) SQL logic error, no such table: missing, Offset: ???.");

   // Extended result codes are on.
   Exec(c, "CREATE TABLE u (id INTEGER PRIMARY KEY)");
   Exec(c, "INSERT INTO u VALUES (1)");
   // 1555 is the extended code for a primary key conflict: 19, the plain constraint error, plus 6
   // * 256.
   EXPECT_EQ(FailureOf([&] { Exec(c, "INSERT INTO u VALUES (1)"); }),
             "SQLite: (1555) constraint failed, UNIQUE constraint failed: u.id, Offset: ???.");

   // Without a connection there is only the general text for the code, with no detail or offset.
   EXPECT_EQ(FailureOf([] { sqlite::ThrowOnFail(SQLITE_NOMEM); }), "SQLite: (7) out of memory");

   // SQLite creates a missing file but not a missing folder.
   const std::string inMissingFolder = PathOf("none/x.db");
   EXPECT_EQ(FailureOf([&] { sqlite::Connection bad(inMissingFolder.c_str()); }),
             "SQLite: (14) unable to open database file, unable to open database file, Offset: ???.");
}

TEST_F(SqliteTest, RowsAndColumnValues)
{
   sqlite::Connection c(PathOf("rows.db").c_str());
   // Only the first statement of a text runs.
   Exec(c, "CREATE TABLE t (i INTEGER, s TEXT, b BLOB); INSERT INTO t VALUES (9, 'x', NULL)");
   {
      sqlite::Query count(c, "SELECT count(*) FROM t");
      ASSERT_TRUE(count.Execute());
      EXPECT_EQ(count.GetInt(0), 0);
   }
   // The text has a zero byte in the middle, so GetString has to go by the stored length to return
   // all three bytes.
   Exec(c, "INSERT INTO t VALUES (5, 'a' || char(0) || 'b', NULL)");
   Exec(c, "INSERT INTO t VALUES (NULL, NULL, zeroblob(0))");

   sqlite::Query q(c, "SELECT i, s, b FROM t ORDER BY rowid");
   ASSERT_TRUE(q.Execute());
   EXPECT_EQ(std::get<long long>(q[0]), 5);
   EXPECT_EQ(q.GetString(1), std::string("a\0b", 3));
   // NULL and a blob of length zero both read as an empty vector; only GetType tells them apart,
   // as the second row shows.
   EXPECT_EQ(q.GetType(2), SQLITE_NULL);
   EXPECT_TRUE(q.GetBLOB(2).empty());
   ASSERT_TRUE(q.Execute());
   EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(q[0]));
   EXPECT_EQ(q.GetString(1), "");
   EXPECT_EQ(q.GetType(2), SQLITE_BLOB);
   EXPECT_TRUE(q.GetBLOB(2).empty());
   EXPECT_FALSE(q.Execute());
}

TEST_F(SqliteTest, CallbackPassesEveryRowAndNothingForNoMatch)
{
   sqlite::Connection c(PathOf("cb.db").c_str());
   Exec(c, "CREATE TABLE t (i INTEGER, d REAL)");
   Exec(c, "INSERT INTO t VALUES (1, 0.5), (2, 2.5)");

   sqlite::Query none(c, "SELECT * FROM t WHERE i > 10");
   int calls = 0;
   none.Callback([&](std::vector<sqlite::Value>&) { ++calls; });
   EXPECT_EQ(calls, 0);

   sqlite::Query all(c, "SELECT i, d FROM t ORDER BY i");
   std::vector<std::pair<long long, double>> rows;
   all.Callback([&](std::vector<sqlite::Value>& row) {
      // A failed ASSERT returns only from the lambda, not from the test, but it keeps the line
      // below from reading missing columns.
      ASSERT_EQ(row.size(), 2u);
      rows.emplace_back(std::get<long long>(row[0]), std::get<double>(row[1]));
   });
   EXPECT_EQ(rows, (std::vector<std::pair<long long, double>>{{1, 0.5}, {2, 2.5}}));
}

TEST_F(SqliteTest, ReadsWhatTheShellWrote)
{
   if (!HaveShell()) {
      GTEST_SKIP() << "sqlite3 shell not installed";
   }
   const std::string file = PathOf("shell.db");
   Shell(file, "CREATE TABLE b (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO b VALUES (3, X'0102FF');");
   sqlite::Connection c(file.c_str());
   sqlite::Query q(c, "SELECT data FROM b WHERE id = ?");
   // Binds through the raw statement handle; ThrowOnFail turns a bad result code of such a direct
   // call into the usual exception.
   q.ThrowOnFail(sqlite3_bind_int(q.GetStatement(), 1, 3));
   ASSERT_TRUE(q.Execute());
   EXPECT_EQ(q.GetBLOB(0), (std::vector<std::uint8_t>{0x01, 0x02, 0xFF}));
}

TEST_F(SqliteTest, CloseTwiceAndCloseWithOpenStatement)
{
   sqlite::Connection c(PathOf("close.db").c_str());
   {
      sqlite::Query q(c, "SELECT 1");
      // An unfinalised statement keeps the database open: the handle stays.
      EXPECT_NE(FailureOf([&] { c.Close(); }).find("SQLite: (5) database is locked"), std::string::npos);
      // Because a failed Close keeps the handle, it can be called again once the query is gone.
      EXPECT_NE(c.GetHandle(), nullptr);
   }
   EXPECT_EQ(c.Close(), 0);
   EXPECT_EQ(c.GetHandle(), nullptr);
   // With the handle already null, Close has nothing to do and reports success.
   EXPECT_EQ(c.Close(), 0);
}

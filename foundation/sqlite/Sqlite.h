#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sqlite {

// Throws std::runtime_error "SQLite: (<code>) <errstr>" when code is not 0,
// followed by ", <errmsg>, Offset: ???." when a handle is given.
void ThrowOnFail(int code, sqlite3* handle = nullptr);

// One column value of a row.
using Value = std::variant<std::nullptr_t, long long, double, std::string, std::vector<std::uint8_t>>;

class Connection
{
public:
   // Opens (creates when missing) the database file; throws on failure.
   explicit Connection(const char* fileName);
   // Opens with sqlite3_open_v2 flags (SQLITE_OPEN_READONLY, ..._NOFOLLOW).
   Connection(const char* fileName, int flags);
   ~Connection();
   Connection(const Connection&) = delete;
   Connection& operator=(const Connection&) = delete;

   // 0 when closed (or already closed); throws when SQLite refuses, and the
   // handle then stays open.
   int Close();

   sqlite3* GetHandle() const noexcept { return m_handle; }

private:
   sqlite3* m_handle = nullptr;
};

// One prepared statement. Values from outside go in through the Bind
// functions (or sqlite3_bind_* on GetStatement), never into the SQL text.
class Query
{
public:
   // Prepares the first statement of the text; the rest is ignored.
   Query(Connection& connection, std::string_view sql);
   ~Query();
   Query(const Query&) = delete;
   Query& operator=(const Query&) = delete;

   // One step: true when a row is ready, false when done; throws otherwise.
   bool Execute();
   int Reset();

   int GetColumnCount() const;
   int GetInt(int column) const;
   long long GetInt64(int column) const;
   double GetDouble(int column) const;
   // SQLITE_INTEGER 1, SQLITE_FLOAT 2, SQLITE_TEXT 3, SQLITE_BLOB 4, SQLITE_NULL 5.
   int GetType(int column) const;
   std::string GetString(int column) const;
   std::vector<std::uint8_t> GetBLOB(int column) const;
   Value operator[](int column) const;

   // Calls fn for each row; the same vector is passed every time.
   void Callback(const std::function<void(std::vector<Value>&)>& fn);

   // Parameter indexes start at 1; every failure throws.
   void Bind(int index, long long value);
   void Bind(int index, double value);
   void Bind(int index, std::string_view text);
   void Bind(int index, std::span<const std::uint8_t> blob);
   void BindNull(int index);

   void ThrowOnFail(int code) const;
   void Finalize();

   sqlite3_stmt* GetStatement() const noexcept { return m_statement; }

private:
   Connection& m_connection;
   sqlite3_stmt* m_statement = nullptr;
   int m_lastStepError = SQLITE_OK;
};

// Copies the whole "main" database of source over that of destination with
// the online backup. Returns the destination's error code, 0 on success.
int Copy(Connection& source, Connection& destination);

} // namespace sqlite

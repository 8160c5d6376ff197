/*
 * Wraps SQLite's C interface so that failed opens, prepares, steps and binds become exceptions,
 * and handles are released by destructors. A Connection owns the database handle; a Query owns one
 * prepared statement and keeps a reference to its Connection, which therefore has to outlive it.
 * The usual order is Bind, then Execute for each row, then the column getters, which read the row
 * the statement stands on. Copy works on two open connections and reports through its return value
 * instead of throwing.
 */
#include "foundation/sqlite/Sqlite.h"

#include "foundation/log/Log.h"

#include <fmt/core.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace sqlite {

namespace {

// The sqlite3_errmsg part describes the latest call on the handle, so build this text before
// anything else uses that handle.
std::string FailureText(int code, sqlite3* handle)
{
   std::string text = fmt::format("SQLite: ({}) {}", code, sqlite3_errstr(code));
   if (handle != nullptr) {
      text += fmt::format(", {}, Offset: ???.", sqlite3_errmsg(handle));
   }
   return text;
}

} // namespace

void ThrowOnFail(int code, sqlite3* handle)
{
   if (code != SQLITE_OK) {
      throw std::runtime_error(FailureText(code, handle));
   }
}

// ---------------------------------------------------------------------------

Connection::Connection(const char* fileName) : Connection(fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}

Connection::Connection(const char* fileName, int flags)
{
   // A null name is replaced for the log line only; sqlite3_open_v2 still gets the pointer as
   // given.
   TARVO_OUT(foundation, "Connecting to database {}.", fileName != nullptr ? fileName : "");
   sqlite3* handle = nullptr;
   const int code = sqlite3_open_v2(fileName, &handle, flags, nullptr);
   if (code != SQLITE_OK) {
      // SQLite hands out a handle even when the open fails; it must be
      // closed here, as no destructor runs for a constructor that throws.
      std::string text = FailureText(code, handle);
      // The text had to be built first: closing frees the handle that sqlite3_errmsg reads.
      sqlite3_close(handle);
      throw std::runtime_error(text);
   }
   m_handle = handle;
   // From here codes are extended ones: a broken UNIQUE constraint gives 2067, not 19. Mask with
   // 0xFF before comparing with a primary code.
   sqlite3_extended_result_codes(m_handle, 1);
}

Connection::~Connection()
{
   try {
      Close();
   } catch (const std::exception& e) {
      // Statements still open keep the database open; SQLite frees it when
      // they are finalised. A destructor cannot report more than this.
      TARVO_LOG(foundation, "{}", e.what());
      sqlite3_close_v2(m_handle);
      m_handle = nullptr;
   }
}

int Connection::Close()
{
   if (m_handle == nullptr) {
      return 0;
   }
   // SQLite answers SQLITE_BUSY while a statement is unfinalised; the throw then skips the
   // clearing of m_handle, so the destructor still has a handle for sqlite3_close_v2.
   ThrowOnFail(sqlite3_close(m_handle), m_handle);
   m_handle = nullptr;
   return 0;
}

// ---------------------------------------------------------------------------

Query::Query(Connection& connection, std::string_view sql) : m_connection(connection)
{
   // The length is passed because a string_view need not end in a zero byte.
   const int code = sqlite3_prepare_v2(connection.GetHandle(), sql.data(), static_cast<int>(sql.size()), &m_statement,
                                       nullptr);
   if (code != SQLITE_OK) {
      sqlite3_finalize(m_statement);
      m_statement = nullptr;
      // The qualified name is needed: the member ThrowOnFail hides the free function.
      sqlite::ThrowOnFail(code, connection.GetHandle());
   }
}

Query::~Query()
{
   if (m_statement == nullptr) {
      return;
   }
   // After a failed step finalising returns that step's error again, which
   // its caller has already had as an exception; only a new error is told.
   const int code = sqlite3_finalize(m_statement);
   m_statement = nullptr;
   if (code != SQLITE_OK && code != m_lastStepError) {
      TARVO_LOG(foundation, "{}", FailureText(code, m_connection.GetHandle()).c_str());
   }
}

// Called again after false, it runs the statement from the start, as sqlite3_step resets a
// finished statement itself.
bool Query::Execute()
{
   const int code = sqlite3_step(m_statement);
   if (code == SQLITE_ROW) {
      return true;
   }
   if (code == SQLITE_DONE) {
      return false;
   }
   m_lastStepError = code;
   ThrowOnFail(code);
   return false;
}

// After a failed step this returns that step's error again, though the statement is reset. Bound
// values stay in place.
int Query::Reset()
{
   return sqlite3_reset(m_statement);
}

int Query::GetColumnCount() const
{
   return sqlite3_column_count(m_statement);
}

// Keeps the low 32 bits: a stored 4294967297 comes back as 1. NULL reads as 0.
int Query::GetInt(int column) const
{
   return sqlite3_column_int(m_statement, column);
}

long long Query::GetInt64(int column) const
{
   return sqlite3_column_int64(m_statement, column);
}

double Query::GetDouble(int column) const
{
   return sqlite3_column_double(m_statement, column);
}

int Query::GetType(int column) const
{
   return sqlite3_column_type(m_statement, column);
}

std::string Query::GetString(int column) const
{
   // Text first, then its length: the length is of the converted value.
   const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
   if (text == nullptr) {
      return {};
   }
   return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::vector<std::uint8_t> Query::GetBLOB(int column) const
{
   if (GetType(column) == SQLITE_NULL) {
      return {};
   }
   const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
   const int size = sqlite3_column_bytes(m_statement, column);
   if (data == nullptr || size <= 0) {
      return {};
   }
   return std::vector<std::uint8_t>(data, data + size);
}

Value Query::operator[](int column) const
{
   // The type is asked before the value is read, because a converting getter leaves it undefined.
   switch (GetType(column)) {
   case SQLITE_INTEGER: return GetInt64(column);
   case SQLITE_FLOAT: return GetDouble(column);
   case SQLITE_TEXT: return GetString(column);
   case SQLITE_BLOB: return GetBLOB(column);
   default: return nullptr;
   }
}

void Query::Callback(const std::function<void(std::vector<Value>&)>& fn)
{
   if (!Execute()) {
      return;
   }
   // fn may move the values out, as each is overwritten for the next row, but has to keep the
   // vector's size, which drives the loop.
   std::vector<Value> row(static_cast<std::size_t>(GetColumnCount()));
   do {
      for (std::size_t i = 0; i < row.size(); ++i) {
         row[i] = (*this)[static_cast<int>(i)];
      }
      fn(row);
   } while (Execute());
}

// Once stepped, a statement refuses new values with SQLITE_MISUSE until Reset.
void Query::Bind(int index, long long value)
{
   ThrowOnFail(sqlite3_bind_int64(m_statement, index, value));
}

void Query::Bind(int index, double value)
{
   ThrowOnFail(sqlite3_bind_double(m_statement, index, value));
}

void Query::Bind(int index, std::string_view text)
{
   // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go at once.
   ThrowOnFail(sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Query::Bind(int index, std::span<const std::uint8_t> blob)
{
   // A zero-length BLOB stays a BLOB, not NULL.
   if (blob.empty()) {
      // An empty span may hold a null pointer, which sqlite3_bind_blob64 would bind as NULL.
      ThrowOnFail(sqlite3_bind_zeroblob(m_statement, index, 0));
      return;
   }
   ThrowOnFail(sqlite3_bind_blob64(m_statement, index, blob.data(), blob.size(), SQLITE_TRANSIENT));
}

void Query::BindNull(int index)
{
   ThrowOnFail(sqlite3_bind_null(m_statement, index));
}

void Query::ThrowOnFail(int code) const
{
   sqlite::ThrowOnFail(code, m_connection.GetHandle());
}

void Query::Finalize()
{
   if (m_statement == nullptr) {
      return;
   }
   // SQLite destroys the statement even when it reports an error.
   const int code = sqlite3_finalize(m_statement);
   // Cleared before the throw, so the destructor does not finalise it twice.
   m_statement = nullptr;
   ThrowOnFail(code);
}

// ---------------------------------------------------------------------------

int Copy(Connection& source, Connection& destination)
{
   sqlite3* dst = destination.GetHandle();
   sqlite3_backup* backup = sqlite3_backup_init(dst, "main", source.GetHandle(), "main");
   if (backup != nullptr) {
      sqlite3_busy_timeout(dst, 500);
      sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
   }
   // A failed init and sqlite3_backup_finish both leave their result in the destination handle, so
   // one read covers both.
   return sqlite3_errcode(dst);
}

} // namespace sqlite

#include "options/database/Database.h"

#include "foundation/file/PlainFile.h"
#include "foundation/log/Log.h"
#include "foundation/parallel/WaitSteps.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vazu::database {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view SettingsTable = "tab_id_blob";

void Report(const std::exception& e, std::string_view what)
{
   TARVO_WARN(options, "QSLite Backup exception: {} ({})", e.what(), what);
}

// The settings hold the service password: the file is its owner's alone,
// as are the journals SQLite makes beside it (they take the file's mode).
constexpr mode_t PrivateMode = 0600;

// The name SQLite opens; a folder of that name is said as such, since
// SQLite only says it cannot open it. A new file is made private before
// SQLite writes to it, an existing one (older ones were readable by all)
// loses what its group and others could do.
const char* CheckedName(const fs::path& file)
{
   std::error_code error;
   if (fs::is_directory(file, error)) {
      throw std::runtime_error("it is a folder, not a file");
   }
   if (file.empty() || file == ":memory:") {
      return file.c_str(); // no file
   }
   const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, PrivateMode);
   if (fd >= 0) {
      struct stat st{};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0
          && ::fchmod(fd, st.st_mode & 0700) != 0) {
         TARVO_WARN(options, "Settings database {} not made private: {}", file.string(), std::strerror(errno));
      }
      ::close(fd);
   }
   return file.c_str();
}

// What the file holds besides the settings table: empty when nothing. A
// trigger, view, index or further table of a restored file would act on
// every later save (a trigger may drop each row while the save succeeds).
std::string Foreign(sqlite::Connection& source)
{
   bool table = false;
   sqlite::Query schema(source, "SELECT type, name FROM sqlite_master;");
   while (schema.Execute()) {
      const std::string type = schema.GetString(0);
      const std::string name = schema.GetString(1);
      if (type != "table" || name != SettingsTable) {
         return fmt::format("{} \"{}\"", type, name);
      }
      table = true;
   }
   if (!table) {
      return "no settings table";
   }
   std::vector<std::string> columns;
   // A generated column (hidden 2 or 3) reads as any other, made on reading:
   // a few bytes of file can give rows of any size.
   sqlite::Query info(source, "SELECT name, hidden FROM pragma_table_xinfo('tab_id_blob');");
   while (info.Execute()) {
      if (info.GetInt64(1) != 0) {
         return fmt::format("a generated or hidden column \"{}\"", info.GetString(0));
      }
      columns.push_back(info.GetString(0));
   }
   if (columns != std::vector<std::string>{"id", "bin"}) {
      return "a settings table of other columns";
   }
   return {};
}

// Why the rows are more than the display ever stores: empty when they are
// not. Sizes come from the record headers; no row is read for it.
std::string Oversize(sqlite::Connection& source)
{
   sqlite::Query rows(source, fmt::format("SELECT id, length(bin) FROM tab_id_blob LIMIT {};", MaxRestoreRows + 1));
   std::size_t count = 0;
   while (rows.Execute()) {
      if (++count > MaxRestoreRows) {
         return fmt::format("more than {} rows", MaxRestoreRows);
      }
      if (rows.GetInt64(1) > static_cast<long long>(MaxRestoreRowBytes)) {
         return fmt::format("row {} of {} bytes, above {}", rows.GetInt64(0), rows.GetInt64(1), MaxRestoreRowBytes);
      }
   }
   return {};
}


// Whether SQLite finds the file sound.
std::string Damage(sqlite::Connection& source)
{
   sqlite::Query check(source, "PRAGMA quick_check;");
   std::string first = check.Execute() ? check.GetString(0) : std::string("no answer");
   return first == "ok" ? std::string() : first;
}

// How long a save waits for another connection's lock on the file (a
// second program reading it); a backup's copy never holds the file longer
// than one of its steps.
constexpr int LockWaitMs = 2000;
// Pages a copy step moves while it holds its read lock.
constexpr int PagesPerStep = 256;
// A step the file's lock holds up is tried again after a short pause, for
// this long in all; then the copy fails.
constexpr std::chrono::milliseconds BusyRetry{4000};
constexpr std::chrono::milliseconds LongestPause{16};
// A backup's copy gives up past this (a restore past RestoreLimit).
constexpr std::chrono::seconds StepLimit{120};

// Copies `from` into `to` a few pages at a time; a busy or locked step is
// tried again after a short pause (SQLite says it can be), for BusyRetry
// in all. Ends early when `stop` is asked. The result of the last step.
int CopyInSteps(sqlite3* from, sqlite3* to, const common::AsideStop& stop, SaveGate* gate = nullptr)
{
   sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
   if (backup == nullptr) {
      return sqlite3_errcode(to);
   }
   auto pause = std::chrono::milliseconds(1);
   std::chrono::milliseconds paused{0};
   int step = SQLITE_OK;
   while (!stop.Requested()) {
      step = sqlite3_backup_step(backup, PagesPerStep);
      if (gate != nullptr) {
         gate->LetWaitingThrough();
      }
      if (step == SQLITE_BUSY || step == SQLITE_LOCKED) {
         if (paused >= BusyRetry) {
            break;
         }
         std::this_thread::sleep_for(pause);
         paused += pause;
         pause = std::min(pause * 2, LongestPause);
         continue;
      }
      pause = std::chrono::milliseconds(1);
      if (step != SQLITE_OK) {
         break;
      }
   }
   const int finished = sqlite3_backup_finish(backup);
   if (step == SQLITE_DONE) {
      return finished == SQLITE_OK ? SQLITE_DONE : finished;
   }
   return step == SQLITE_OK ? SQLITE_INTERRUPT : step; // stopped
}

// Copies the model's database over its own connection into the copy, a few
// pages at a time on the step's thread: a save the GUI thread makes meanwhile
// waits at most for the step under way (the gate lets it in before the
// next), and goes into the copy as well (a change made through the copied
// connection updates the copy), so the copy never starts over. False on any
// failure.
bool CopyFile(sqlite3* source, const std::string& copy, const common::AsideStop& stop, SaveGate& gate)
{
   try {
      sqlite::Connection to(copy.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
      sqlite3_busy_timeout(to.GetHandle(), LockWaitMs);
      const int step = CopyInSteps(source, to.GetHandle(), stop, &gate);
      if (step != SQLITE_DONE) {
         throw std::runtime_error(fmt::format("copy ended with {} ({})", step, sqlite3_errstr(step)));
      }
      return to.Close() == SQLITE_OK;
   } catch (const std::exception& e) {
      Report(e, "backup");
      return false;
   }
}

// Takes the settings rows of the file into a fresh database and copies that
// over `destination` (Database::Restore). Any thread.
bool RestoreFrom(const fs::path& file, sqlite3* destination, const common::AsideStop& stop)
{
   try {
      sqlite::Connection source(file.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
      sqlite3_busy_timeout(source.GetHandle(), LockWaitMs);
      if (const std::string damage = Damage(source); !damage.empty()) {
         TARVO_WARN(options, "Database::Restore: {} refused: damaged ({}).", file.string(), damage);
         return false;
      }
      if (const std::string foreign = Foreign(source); !foreign.empty()) {
         TARVO_WARN(options, "Database::Restore: {} refused: it holds {} besides the settings.", file.string(),
                    foreign);
         return false;
      }
      if (const std::string oversize = Oversize(source); !oversize.empty()) {
         TARVO_WARN(options, "Database::Restore: {} refused: {}.", file.string(), oversize);
         return false;
      }
      // Only the rows travel, into a database of our own making.
      sqlite::Connection fresh(":memory:");
      sqlite::Query(fresh, CREATE_ID_BLOB).Execute();
      sqlite::Query(fresh, "BEGIN;").Execute();
      {
         sqlite::Query insert(fresh, REPLACE_ID_BLOB);
         sqlite::Query rows(source, "SELECT id, bin FROM tab_id_blob;");
         while (rows.Execute()) {
            const long long id = rows.GetInt64(0);
            if (id < 0 || id > 0xFFFFFFFFll) {
               TARVO_WARN(options, "Database::Restore: {} refused: row id {} out of range.", file.string(), id);
               return false;
            }
            if (stop.Requested()) {
               TARVO_WARN(options, "Database::Restore: {} not read in time.", file.string());
               return false;
            }
            insert.Bind(1, id);
            insert.Bind(2, rows.GetBLOB(1));
            insert.Execute();
            insert.Reset();
         }
      }
      sqlite::Query(fresh, "COMMIT;").Execute();
      // Stopped or failed half-way, the destination's transaction is rolled
      // back: the settings stay as they were.
      const int step = CopyInSteps(fresh.GetHandle(), destination, stop);
      if (step != SQLITE_DONE) {
         throw std::runtime_error(fmt::format("copy ended with {} ({})", step, sqlite3_errstr(step)));
      }
      return true;
   } catch (const std::exception& e) {
      Report(e, "restore");
      return false;
   }
}

// A save's turn on the connection, between a copy's steps.
class GatePass
{
public:
   explicit GatePass(SaveGate& gate) : m_gate(gate) { m_gate.Arrive(); }
   ~GatePass() { m_gate.Leave(); }
   GatePass(const GatePass&) = delete;
   GatePass& operator=(const GatePass&) = delete;

private:
   SaveGate& m_gate;
};

} // namespace

void SaveGate::Arrive()
{
   const std::lock_guard lock(m_mutex);
   ++m_waiting;
}

void SaveGate::Leave()
{
   {
      const std::lock_guard lock(m_mutex);
      --m_waiting;
   }
   m_done.notify_all();
}

void SaveGate::LetWaitingThrough()
{
   std::unique_lock lock(m_mutex);
   m_done.wait(lock, [this] { return m_waiting == 0; });
}

Database::Database(const fs::path& file)
try : m_connection(CheckedName(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX) {
   // A backup's copy reads over this connection on a thread of its own:
   // SQLite's own lock keeps the two apart, call by call.
   sqlite3_busy_timeout(m_connection.GetHandle(), LockWaitMs);
   try {
      Execute(SYNCHRONOUS_FULL);
      Execute(CREATE_ID_BLOB);
   } catch (const std::exception& e) {
      Report(e, "opening");
   }
} catch (const std::exception& e) {
   throw std::runtime_error(fmt::format("Settings database {} cannot be opened: {}", file.string(), e.what()));
}

void Database::Execute(std::string_view sql)
{
   sqlite::Query query(m_connection, sql);
   query.Execute();
}

void Database::Failed(const std::string& error) const
{
   if (m_onFailure) {
      m_onFailure(error);
   }
}

bool Database::ImplSetBLOB(std::uint32_t id, std::span<const std::uint8_t> bytes)
{
   const Row row{id, bytes};
   return ImplSetBLOBs(std::span(&row, 1));
}

bool Database::ImplSetBLOBs(std::span<const Row> rows)
{
   if (rows.empty()) {
      return true;
   }
   if (m_restoring) {
      // Held for a restore that fails; the dirty flag of an option stays.
      for (const Row& row : rows) {
         m_held[row.id].assign(row.bytes.begin(), row.bytes.end());
      }
      TARVO_WARN(options, "Database: a store of {} row(s) held while a restore replaces the settings.", rows.size());
      return false;
   }
   if (Refused("a store", true)) {
      return false;
   }
   const GatePass pass(m_gate);
   sqlite3* handle = m_connection.GetHandle();
   const std::string what = rows.size() == 1 ? fmt::format("storing row 0x{:x}", rows.front().id)
                                             : fmt::format("storing {} rows", rows.size());
   try {
      Execute("BEGIN IMMEDIATE;");
      sqlite::Query query(m_connection, REPLACE_ID_BLOB);
      for (const Row& row : rows) {
         query.Bind(1, static_cast<long long>(row.id));
         query.Bind(2, row.bytes);
         query.Execute();
         // A trigger of the file may drop the row without an error.
         if (sqlite3_changes(handle) != 1) {
            throw std::runtime_error(fmt::format("row 0x{:x} was not written: the file drops it", row.id));
         }
         query.Reset();
      }
      query.Finalize();
      Execute("COMMIT;");
      return true;
   } catch (const std::exception& e) {
      if (sqlite3_get_autocommit(handle) == 0) {
         sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
      }
      Report(e, what);
      Failed(e.what());
      return false;
   }
}

std::vector<std::uint8_t> Database::ImplGetBLOB(std::uint32_t id) const
{
   if (Refused("a read", false)) {
      return {};
   }
   const GatePass pass(m_gate);
   try {
      sqlite::Query query(m_connection, SELECT_ID_BLOB);
      query.Bind(1, static_cast<long long>(id));
      if (query.Execute()) {
         return query.GetBLOB(1);
      }
   } catch (const std::exception& e) {
      Report(e, fmt::format("reading row 0x{:x}", id));
   }
   return {};
}

bool Database::DeleteAll()
{
   if (Refused("deleting every row", true)) {
      return false;
   }
   const GatePass pass(m_gate);
   try {
      Execute(DELETE_ALL_BLOBS);
      Execute("VACUUM;");
      return true;
   } catch (const std::exception& e) {
      Report(e, "deleting every row");
      Failed(e.what());
      return false;
   }
}

bool Database::Backup(const fs::path& file, common::Wait& wait) const
{
   std::error_code error;
   const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
   const fs::file_status target = fs::symlink_status(file, error);
   if (fs::is_symlink(target) || fs::is_symlink(fs::symlink_status(folder, error))) {
      TARVO_WARN(options, "Database::Backup: {} refused: a symbolic link.", file.string());
      return false;
   }
   if (fs::exists(target) && !fs::is_regular_file(target)) {
      TARVO_WARN(options, "Database::Backup: {} refused: not a file.", file.string());
      return false;
   }
   std::string temporary = (folder / (file.filename().string() + ".XXXXXX")).string();
   const int fd = ::mkstemp(temporary.data());
   if (fd < 0) {
      TARVO_WARN(options, "Database::Backup: {} cannot be written: {}", file.string(), std::strerror(errno));
      return false;
   }
   // The copy holds the service password as the database does.
   ::fchmod(fd, PrivateMode);
   ::close(fd);
   bool copied = false;
   try {
      sqlite3* source = m_connection.GetHandle();
      copied = common::RunAside(wait, StepLimit, [source, &temporary, this](const common::AsideStop& stop) {
         return CopyFile(source, temporary, stop, m_gate);
      });
   } catch (...) {
      // A poll threw (SQLite's failures end in the copy): no copy stays
      // behind, and the caller hears of it.
      fs::remove(temporary, error);
      throw;
   }
   if (copied) {
      fs::rename(temporary, file, error);
      if (error) {
         TARVO_WARN(options, "Database::Backup: {} cannot be replaced: {}", file.string(), error.message());
         copied = false;
      }
   }
   if (!copied) {
      fs::remove(temporary, error);
   }
   return copied;
}

bool Database::Restore(const fs::path& file, common::Wait& wait, const std::function<void()>& stillEnding)
{
   if (::access(file.c_str(), R_OK) != 0) {
      std::ostringstream quoted;
      quoted << std::quoted(file.string());
      TARVO_WARN(options, "Database::Restore: File {} not accessible.", quoted.str());
      return false;
   }
   // Only a regular file is opened: a FIFO would hang the display.
   if (const std::string kind = file::WhyNotPlainFile(file); !kind.empty()) {
      TARVO_WARN(options, "Database::Restore: {} refused: {}.", file.string(), kind);
      return false;
   }
   // The check and the copy run beside the caller; this connection is the
   // copy's alone meanwhile (SQLite wants its destination untouched).
   // The stores held meanwhile are written or dropped by the outcome, also
   // when a poll throws (the restore then stands as the copy ended).
   struct Restoring
   {
      Database& database;
      bool restored = false;
      explicit Restoring(Database& d) : database(d) { database.m_restoring = true; }
      ~Restoring()
      {
         database.m_restoring = false;
         database.m_restored = database.m_restored || restored;
         if (!restored) {
            database.WriteHeld();
         } else if (!database.m_held.empty()) {
            database.m_held.clear();
            database.Failed("settings stored during the restore are replaced by the restored ones");
         }
      }
   } restoring(*this);
   sqlite3* destination = m_connection.GetHandle();
   const auto deadline = std::chrono::steady_clock::now() + m_restoreLimit;
   bool told = false;
   common::WaitFunction watched([&] {
      if (!told && stillEnding && std::chrono::steady_clock::now() >= deadline) {
         told = true;
         stillEnding();
      }
      wait.Poll();
   });
   std::exception_ptr failed;
   restoring.restored = common::RunAside(
      watched, m_restoreLimit, failed,
      [&file, destination](const common::AsideStop& stop) { return RestoreFrom(file, destination, stop); });
   const bool restored = restoring.restored;
   if (failed) {
      std::rethrow_exception(failed);
   }
   return restored;
}

void Database::WriteHeld()
{
   if (m_held.empty()) {
      return;
   }
   std::vector<Row> rows;
   rows.reserve(m_held.size());
   for (const auto& [id, bytes] : m_held) {
      rows.push_back({id, bytes});
   }
   TARVO_LOG(options, "Database: {} row(s) held during a failed restore stored.", rows.size());
   ImplSetBLOBs(rows); // a failure is told as any store's
   m_held.clear();
}

bool Database::Refused(std::string_view what, bool write) const
{
   if (m_restoring) {
      TARVO_WARN(options, "Database: {} refused while a restore replaces the settings.", what);
      return true;
   }
   if (m_restored && write) {
      TARVO_WARN(options, "Database: {} refused: the restored settings wait for the restart.", what);
      Failed("the settings were restored; they take effect at the restart");
      return true;
   }
   return false;
}

} // namespace vazu::database

#pragma once

#include "foundation/parallel/Wait.h"
#include "foundation/sqlite/Sqlite.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The settings database: one SQLite file with one table of opaque BLOBs by
// 32-bit id. Every owner serializes its own data; the database knows nothing
// of the contents. GUI thread only, no lock.
namespace vazu::database {

inline constexpr std::string_view SYNCHRONOUS_FULL = "\nPRAGMA synchronous = FULL;\n";
inline constexpr std::string_view CREATE_ID_BLOB =
   "\nCREATE TABLE IF NOT EXISTS tab_id_blob (\n\tid INTEGER PRIMARY KEY,\n\tbin BLOB\n);\n";
inline constexpr std::string_view REPLACE_ID_BLOB = "\nREPLACE INTO tab_id_blob VALUES(?,?);\n";
inline constexpr std::string_view SELECT_ID_BLOB = "\nSELECT * FROM tab_id_blob WHERE id=?;\n";
inline constexpr std::string_view DELETE_ALL_BLOBS = "\nDELETE FROM tab_id_blob;\n";

// The ids of the rows (all below 2^31).
namespace id {
inline constexpr std::uint32_t Crew = 0;
inline constexpr std::uint32_t NavigationCore = 1;
inline constexpr std::uint32_t Routes = 2;
inline constexpr std::uint32_t ParameterSettings = 3;
inline constexpr std::uint32_t UserWaypoints = 4;
inline constexpr std::uint32_t EngineUnitBackup = 5;
// The option block of a key, and autopilot block n (0 limits, 1 parameters,
// 2 loops, 3 mixer).
constexpr std::uint32_t Option(std::uint16_t key) noexcept
{
   return (std::uint32_t(key) << 16) | 6u;
}
constexpr std::uint32_t Autopilot(std::uint16_t n) noexcept
{
   return (std::uint32_t(n) << 16) | 7u;
}
} // namespace id

// How long a restore runs before it is asked to stop.
inline constexpr std::chrono::milliseconds RestoreLimit{120000};
// What a restore takes at most. The largest row the display writes is the
// user-waypoint list (5000 points, well under 2 MB); the rows it stores are
// the six fixed ids, the option blocks and the four autopilot blocks (about
// 32). A file beyond either is no settings copy of ours.
inline constexpr std::size_t MaxRestoreRowBytes = 8u << 20;
inline constexpr std::size_t MaxRestoreRows = 256;

// One row to store: the id and its bytes (a view, valid for the call).
struct Row
{
   std::uint32_t id = 0;
   std::span<const std::uint8_t> bytes;
};

// Lets the GUI thread's saves in between the steps of a copy that runs over
// the same connection: SQLite's connection lock is no queue, and the copy's
// thread would take the next step before a waiting save. A save says it
// waits; the copy, after each step, stands until no save waits.
class SaveGate
{
public:
   void Arrive();
   void Leave();
   // The copy's thread, between two steps.
   void LetWaitingThrough();

private:
   std::mutex m_mutex;
   std::condition_variable m_done;
   int m_waiting = 0;
};

class Database
{
public:
   // Opens (creates) the file and its table; throws, naming the file, when
   // it cannot be opened (a folder of that name, a missing folder).
   explicit Database(const std::filesystem::path& file);
   Database(const Database&) = delete;
   Database& operator=(const Database&) = delete;

   // Stores the bytes under the id, replacing the earlier row. False, and the
   // earlier row kept, when SQLite refused (the failure is logged).
   bool ImplSetBLOB(std::uint32_t id, std::span<const std::uint8_t> bytes);
   // Stores every row in one transaction: all of them or, on any failure
   // (or a kill half-way), none, the earlier rows kept.
   bool ImplSetBLOBs(std::span<const Row> rows);
   // The bytes under the id; empty when there is no row or on an error.
   std::vector<std::uint8_t> ImplGetBLOB(std::uint32_t id) const;

   // Removes every row and compacts the file.
   bool DeleteAll();
   // Copies the whole database into the file: written beside it under a
   // temporary name and renamed into place, so a cut copy never takes the
   // name. A symbolic link at the file or its folder is refused (a stick
   // must not make the display write elsewhere). The copy runs on a thread
   // of its own, over this connection a few pages at a time, while the
   // caller polls `wait` (the GUI thread draws on); a step the file's lock
   // holds up is tried again for a while. A save meanwhile waits for the
   // step under way at most and goes into the copy too. A poll that throws
   // leaves no copy behind and goes on to the caller.
   bool Backup(const std::filesystem::path& file, common::Wait& wait = common::Wait::None()) const;
   // Takes the rows of the settings table of the file into a fresh database
   // and copies that over this one; anything else the file holds (other
   // tables, triggers, views, indexes, generated or hidden columns) makes it
   // refused, as do rows beyond MaxRestoreRows or MaxRestoreRowBytes, a
   // damaged or unreadable file, and anything but a regular file (a FIFO, a
   // symbolic link). False, with the reason logged, and this database
   // unchanged, on refusal. Runs beside the caller, which polls `wait`;
   // meanwhile stores, reads and deletes on this database are refused
   // (false). The rows of a refused store are held: written once a restore
   // has failed, dropped when it succeeded (the failure handler is told
   // then). After a successful restore every store and delete is refused
   // and told until the program restarts: nothing of the settings the
   // running program holds may reach the restored ones. Past its time
   // limit the copy is asked to stop, and rolling it back may take as long
   // again: `stillEnding` is called once then, so that the pilot sees the
   // restore is still ending until it returns.
   bool Restore(const std::filesystem::path& file, common::Wait& wait = common::Wait::None(),
                const std::function<void()>& stillEnding = {});
   // Whether a restore has replaced the settings of this run.
   bool Restored() const noexcept { return m_restored; }
   // How long a restore runs before it is asked to stop (RestoreLimit;
   // tests make it short).
   void SetRestoreLimit(std::chrono::milliseconds limit) noexcept { m_restoreLimit = limit; }

   // Called with the error's text on every write that failed (a store, the
   // delete-all); the owner tells the pilot that settings are not kept.
   using FailureHandler = std::function<void(const std::string& error)>;
   void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

   // The connection's handle, for tests that watch or interrupt a write.
   sqlite3* GetHandle() const noexcept { return m_connection.GetHandle(); }

private:
   void Execute(std::string_view sql);
   void Failed(const std::string& error) const;
   // True (logged, and the failure handler told for a write) while a
   // restore runs and after it replaced the settings.
   bool Refused(std::string_view what, bool write) const;
   // Stores the rows held during a restore that failed.
   void WriteHeld();

   mutable sqlite::Connection m_connection;
   FailureHandler m_onFailure;
   bool m_restoring = false;
   bool m_restored = false;
   std::chrono::milliseconds m_restoreLimit = RestoreLimit;
   // The rows of stores refused while a restore ran, the last of each id.
   std::map<std::uint32_t, std::vector<std::uint8_t>> m_held;
   mutable SaveGate m_gate;
};

} // namespace vazu::database

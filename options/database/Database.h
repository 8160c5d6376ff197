#pragma once

#include "foundation/sqlite/Sqlite.h"

#include <cstdint>
#include <filesystem>
#include <span>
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

class Database
{
public:
   // Opens (creates) the file and its table; throws when the file cannot be
   // opened.
   explicit Database(const std::filesystem::path& file);
   Database(const Database&) = delete;
   Database& operator=(const Database&) = delete;

   // Stores the bytes under the id, replacing the earlier row. False, and the
   // earlier row kept, when SQLite refused (the failure is logged).
   bool ImplSetBLOB(std::uint32_t id, std::span<const std::uint8_t> bytes);
   // The bytes under the id; empty when there is no row or on an error.
   std::vector<std::uint8_t> ImplGetBLOB(std::uint32_t id) const;

   // Removes every row and compacts the file.
   bool DeleteAll();
   // Copies the whole database into the file (created when missing).
   bool Backup(const std::filesystem::path& file) const;
   // Copies the whole database held in the file over this one; false, and
   // this database unchanged, when the file cannot be read.
   bool Restore(const std::filesystem::path& file);

private:
   void Execute(std::string_view sql);

   mutable sqlite::Connection m_connection;
};

} // namespace vazu::database

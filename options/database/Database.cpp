#include "options/database/Database.h"

#include "foundation/log/Log.h"

#include <exception>
#include <iomanip>
#include <sstream>
#include <unistd.h>

namespace vazu::database {

namespace {

void Report(const std::exception& e)
{
   TARVO_WARN(options, "QSLite Backup exception: {}", e.what());
}

} // namespace

Database::Database(const std::filesystem::path& file) : m_connection(file.c_str())
{
   try {
      Execute(SYNCHRONOUS_FULL);
      Execute(CREATE_ID_BLOB);
   } catch (const std::exception& e) {
      Report(e);
   }
}

void Database::Execute(std::string_view sql)
{
   sqlite::Query query(m_connection, sql);
   query.Execute();
}

bool Database::ImplSetBLOB(std::uint32_t id, std::span<const std::uint8_t> bytes)
{
   try {
      sqlite::Query query(m_connection, REPLACE_ID_BLOB);
      query.Bind(1, static_cast<long long>(id));
      query.Bind(2, bytes);
      query.Execute();
      return true;
   } catch (const std::exception& e) {
      Report(e);
      return false;
   }
}

std::vector<std::uint8_t> Database::ImplGetBLOB(std::uint32_t id) const
{
   try {
      sqlite::Query query(m_connection, SELECT_ID_BLOB);
      query.Bind(1, static_cast<long long>(id));
      if (query.Execute()) {
         return query.GetBLOB(1);
      }
   } catch (const std::exception& e) {
      Report(e);
   }
   return {};
}

bool Database::DeleteAll()
{
   try {
      Execute(DELETE_ALL_BLOBS);
      Execute("VACUUM;");
      return true;
   } catch (const std::exception& e) {
      Report(e);
      return false;
   }
}

bool Database::Backup(const std::filesystem::path& file) const
{
   try {
      sqlite::Connection target(file.c_str());
      return sqlite::Copy(m_connection, target) == SQLITE_OK;
   } catch (const std::exception& e) {
      Report(e);
      return false;
   }
}

bool Database::Restore(const std::filesystem::path& file)
{
   if (::access(file.c_str(), R_OK) != 0) {
      std::ostringstream quoted;
      quoted << std::quoted(file.string());
      TARVO_WARN(options, "Database::Restore: File {} not accessible.", quoted.str());
      return false;
   }
   try {
      sqlite::Connection source(file.c_str());
      // A file that is no settings database would replace every row with
      // nothing: refuse it before the copy.
      sqlite::Query table(source, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='tab_id_blob';");
      if (!table.Execute() || table.GetInt(0) != 1) {
         TARVO_WARN(options, "Database::Restore: {} holds no settings.", file.string());
         return false;
      }
      table.Finalize();
      return sqlite::Copy(source, m_connection) == SQLITE_OK;
   } catch (const std::exception& e) {
      Report(e);
      return false;
   }
}

} // namespace vazu::database

/*
 * Builds the table of program folders from the partitions' mount points and then creates those
 * that do not exist. The table has to be complete before the creation pass, which walks it and
 * remounts a folder's partition only when that folder is missing.
 */
#include "app/Paths.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace core {

Paths::Paths(const update::ModelData& board) : Paths(Filesystem(board)) {}

Paths::Paths(Filesystem filesystem) : m_filesystem(std::move(filesystem))
{
   Build();
   CreateMissing();
}

void Paths::Build()
{
   using T = Filesystem::Type;
   const std::filesystem::path map = m_filesystem.GetPartition(T::Maps).mountPoint;
   const std::filesystem::path root = m_filesystem.GetPartition(T::Root).mountPoint;
   const std::filesystem::path db = m_filesystem.GetPartition(T::Database).mountPoint;
   const std::filesystem::path program = root / "tarvo";
   // The getters use the enum value as the index, so row n must hold the kind with value n:
   // Path::Images is 6 and has to stay the seventh row. A new kind needs its row at the same
   // position.
   m_items = {
      {Path::Map, T::Maps, map},
      {Path::MapInfo, T::Maps, map / "Info/"},
      {Path::Approach, T::Maps, map / "Approach/"},
      {Path::Raster, T::Maps, map / "Raster/"},
      {Path::Program, T::Root, program},
      {Path::Firmware, T::Root, program / "firmware/"},
      {Path::Images, T::Root, program / "Images/"},
      {Path::Audio, T::Root, program / "audio/"},
      {Path::Support, T::Root, program / "support/"},
      {Path::Database, T::Database, db},
      {Path::Airspace, T::Database, db / "airspace/"},
      {Path::Waypoint, T::Database, db / "waypoint/"},
      {Path::Checklist, T::Database, db / "checklist/"},
      {Path::Temporary, T::Root, common::RootedPath("/tmp/")},
      {Path::Writable, T::Root, root / "rw"},
   };
}

void Paths::CreateMissing()
{
   TARVO_OUT(app, "Testing system paths ...");
   // Parents stand before their subfolders, so a missing partition folder is handled first.
   for (const Item& item : m_items) {
      // Throws for anything but a missing path (a parent that cannot be
      // searched): that ends the start.
      if (std::filesystem::status(item.folder).type() != std::filesystem::file_type::not_found) {
         continue;
      }
      const std::string head = "Creating missing path: " + item.folder.string() + " -> ";
      // Read-only again on every way out; the database partition stays
      // writable, as the program keeps it.
      const MountGuard writable(m_filesystem, item.partition);
      // A failed remount or creation is only logged and the loop goes on, so construction can
      // finish with a folder still absent.
      if (!writable.IsWritable()) {
         TARVO_OUT(app, "{} RW mount failed", head);
         continue;
      }
      std::error_code error;
      std::filesystem::create_directories(item.folder, error);
      if (error) {
         TARVO_OUT(app, "{} failed with error: {}.", head, error.message());
         continue;
      }
      TARVO_OUT(app, "{}success", head);
   }
   std::fflush(stdout);
}

} // namespace core

// Files from the USB stick: the CUP, GPX and KML user-waypoint importers, the
// KML reader under the last, and the GPX route import, on a file holding the
// input. Every record taken has a valid position and a name, no list grows
// past its cap, and every route read is a multi-point route of at most 32
// points.
//
// Input: one byte choosing the reader, then the file.

#include "foundation/file/MemoryFile.h"
#include "fuzz/support/Check.h"
#include "navigation/import/GPXRoutes.h"
#include "navigation/import/UserWaypointImporter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace wp = vazu::waypoint;

// The importers read files: this process's own, removed at its end.
struct ImportsFuzzFolder
{
   std::filesystem::path path = std::filesystem::temp_directory_path()
                              / ("tarvo-fuzz-imports-" + std::to_string(::getpid()));
   ImportsFuzzFolder() { std::filesystem::create_directories(path); }
   ~ImportsFuzzFolder()
   {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
   }
};

std::string ImportsFuzzFile(const char* ending, const std::uint8_t* data, std::size_t size)
{
   static const ImportsFuzzFolder s_folder;
   const std::filesystem::path path = s_folder.path / (std::string("input") + ending);
   std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
   return path.string();
}

void ImportsFuzzCheck(const wp::AbstractUserWaypointImporter& list, int appended)
{
   FUZZ_CHECK(appended >= 0 && static_cast<std::size_t>(appended) == list.GetCount());
   FUZZ_CHECK(list.GetCount() <= wp::AbstractUserWaypointImporter::MaxRecords);
   for (const wp::User& u : list.GetAll()) {
      FUZZ_CHECK(map::IsValid(u.coordinate) && std::isfinite(u.coordinate.altitude) && !u.name.empty());
      FUZZ_CHECK(u.description.size() <= 60);
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   static const bool s_memory = file::SharedMemFile::CreateInstance(1024 * 1024) != nullptr;
   FUZZ_CHECK(s_memory);
   switch (data[0] % 4) {
   case 0: {
      wp::UserWaypointImporterCUP cup;
      ImportsFuzzCheck(cup, cup.Import(ImportsFuzzFile(".cup", data + 1, size - 1)));
      break;
   }
   case 1: {
      wp::UserWaypointImporterGPX gpx;
      ImportsFuzzCheck(gpx, gpx.Import(ImportsFuzzFile(".gpx", data + 1, size - 1)));
      break;
   }
   case 2: {
      wp::UserWaypointImporterKML kml;
      ImportsFuzzCheck(kml, kml.Import(ImportsFuzzFile(".kml", data + 1, size - 1)));
      break;
   }
   default: {
      const auto routes = vazu::navigation::LoadGPXRoutes(ImportsFuzzFile(".gpx", data + 1, size - 1));
      FUZZ_CHECK(routes.size() <= vazu::navigation::MaxGPXRoutes);
      for (const auto& route : routes) {
         FUZZ_CHECK(route.GetMode() == vazu::navigation::Route::Mode::MultiPoint);
         FUZZ_CHECK(route.waypoints.size() <= vazu::navigation::Route::MaxWaypoints);
         for (const auto& w : route.waypoints) {
            FUZZ_CHECK(w.IsValid() && std::isfinite(w.coordinate.altitude));
         }
      }
      break;
   }
   }
   return 0;
}

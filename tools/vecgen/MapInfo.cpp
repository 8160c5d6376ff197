/*
 * Writes a map set's info file, creating the folder if needed, and tries to remove the file again
 * when writing fails.
 */
#include "tools/vecgen/MapInfo.h"

#include <fstream>
#include <system_error>

namespace vecgen {

bool WriteMapInfo(const std::filesystem::path& mapRoot, std::string_view name, std::string_view description)
{
   const std::filesystem::path folder = mapRoot / "Info";
   std::error_code error;
   std::filesystem::create_directories(folder, error);
   if (error) {
      return false;
   }
   const std::filesystem::path file = folder / (std::string(name) + ".info");
   std::ofstream out(file, std::ios::binary | std::ios::trunc);
   out << description << '\n';
   // Closing flushes buffered output, so a late write error shows in the check below.
   out.close();
   if (!out) {
      std::filesystem::remove(file, error);
      return false;
   }
   return true;
}

} // namespace vecgen

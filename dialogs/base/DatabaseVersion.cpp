#include "dialogs/base/DatabaseVersion.h"

#include "foundation/text/Format.h"

#include <fstream>

namespace dialog::maps {

namespace {

constexpr const char* VersionFile = "VazuVersion.info";
// A version line is short; a damaged file is not read whole.
constexpr std::size_t MaxLine = 256;

} // namespace

std::string GetDatabaseVersion(const std::filesystem::path& databaseFolder)
{
   std::error_code error;
   const std::filesystem::path path = databaseFolder / VersionFile;
   if (!std::filesystem::is_regular_file(path, error)) {
      return {};
   }
   std::ifstream file(path, std::ios::binary);
   std::string line;
   char c = 0;
   while (line.size() < MaxLine && file.get(c) && c != '\n') {
      line.push_back(c);
   }
   // "2409.1": year 24, month 09.
   if (line.size() > 5 && line[4] == '.') {
      std::size_t i = 2;
      const bool negative = line[i] == '-';
      if (negative) {
         ++i;
      }
      const std::size_t digits = i;
      int month = 0;
      while (i < 4 && line[i] >= '0' && line[i] <= '9') {
         month = month * 10 + (line[i] - '0');
         ++i;
      }
      // A month outside the year shows the line as it stands.
      const std::string_view name = common::FormatMonthLong(negative ? -month : month);
      if (i > digits && !name.empty()) {
         return std::string(name) + " " + line.substr(0, 2);
      }
   }
   return line;
}

} // namespace dialog::maps

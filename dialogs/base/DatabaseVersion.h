#pragma once

#include <filesystem>
#include <string>

namespace dialog::maps {

// The navigation database's version text: the first line of its version
// file in the database folder, a "YYMM.x" line read as month and year
// ("September 24"); empty when the file is missing.
std::string GetDatabaseVersion(const std::filesystem::path& databaseFolder);

} // namespace dialog::maps

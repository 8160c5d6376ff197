#pragma once

#include <filesystem>
#include <string_view>

namespace vecgen {

// The information file an installed map set carries in the map partition's
// "Info/" folder: "<name>.info", whose first line describes the set (the
// maps dialog lists one row per such file, titled by the name).
bool WriteMapInfo(const std::filesystem::path& mapRoot, std::string_view name, std::string_view description);

} // namespace vecgen

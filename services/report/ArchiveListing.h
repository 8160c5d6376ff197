#pragma once

#include <string_view>

namespace archive {

// Whether every member of a tar listing ("tar -t", one name a line) lies
// below the folder: the folder itself or a name beginning with it and a
// "/", none absolute and none with a ".." part. An archive that passes
// unpacks nothing outside the folder. False for a listing without members.
bool AllBelow(std::string_view listing, std::string_view folder);

} // namespace archive

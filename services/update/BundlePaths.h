#pragma once

#include <filesystem>
#include <string_view>

namespace update {

// A name carried by a bundle may only name a place below its destination:
// not empty, not absolute, no ".." component.
bool IsSafeRelativeName(std::string_view name);

// Whether path, with its existing links resolved, lies inside folder (the
// folder itself excluded).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace update

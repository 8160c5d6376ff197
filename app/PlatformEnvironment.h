#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace update {
class ModelData;
}

namespace core {

// The environment of Qt's EGLFS back end, set before any Qt object exists:
// the KMS configuration, the rotation of a portrait board and the touch
// rotation of the one touch controller mounted upside down.
void SetPlatformEnvironment(const update::ModelData& board);

// The first input device (directory order) of the folder whose "name" file
// starts with a line that, trimmed and lower-cased, names the known touch
// controller: the entry's name and the lower-cased device name.
struct TouchController
{
   std::string entry;
   std::string name;
};
std::optional<TouchController> FindKnownTouchController(const std::filesystem::path& inputClass);

} // namespace core

#pragma once

#include <cstdint>

namespace dialog {
class Registry;
}
namespace tarvo {
class Model;
}

namespace program {

// Installs every dialog library into the registry, the menus' dialogs and
// the yes/no question: what the program opens by id from then on. model
// and serial: what the start-up notice shows (none in a test).
void InstallDialogs(dialog::Registry& registry, tarvo::Model* model = nullptr, std::uint32_t serial = 0);

} // namespace program

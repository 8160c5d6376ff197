#pragma once

namespace dialog {
class Registry;
}

namespace program {

// Installs every dialog library into the registry, the menus' dialogs and
// the yes/no question: what the program opens by id from then on.
void InstallDialogs(dialog::Registry& registry);

} // namespace program

#pragma once

#include "dialogs/service/DialogStartupTarvo.h"

namespace dialog {
class Registry;
}
namespace tarvo {
class Model;
}

namespace program {

// Installs every dialog library into the registry, the menus' dialogs and
// the yes/no question: what the program opens by id from then on. model
// and identity: what the start-up notice shows (none in a test).
void InstallDialogs(dialog::Registry& registry, tarvo::Model* model = nullptr,
                    dialog::DialogStartupTarvo::Identity identity = {});

} // namespace program

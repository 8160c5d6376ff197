#pragma once

#include "dialogs/service/LayoutHost.h"

#include <functional>

class QString;

namespace menu {
class MenuItemToggle;
} // namespace menu

namespace dialog::layout {

// An on/off row bound to a field through its setter.
menu::MenuItemToggle* Toggle(const QString& title, bool state, std::function<void(bool)> store);

// Saves the option blocks through the host, where it can.
void Save(const Host& host);

} // namespace dialog::layout

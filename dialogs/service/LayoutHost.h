#pragma once

#include "dialogs/parameter/ParameterHost.h"
#include "panel/PanelRole.h"

#include <QSize>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace option {
class TarvoLayout;
struct TarvoPrivate;
} // namespace option

namespace dialog::layout {

// What the layout and gauge dialogs work on: the layout and private option
// blocks with the model's save, the main window's edit mode and screens,
// the other display, the screen size, and the parameter dialogs' host (the
// picker, the parameter editor, the parameters' save and the restart).
struct Host
{
   option::TarvoLayout* layout = nullptr;
   option::TarvoPrivate* privateBlock = nullptr;
   std::function<bool()> save;
   // The deactivatable screens in panel order: name and role.
   std::function<std::vector<std::pair<QString, panel::Role>>()> panels;
   std::function<bool()> isEditable;
   std::function<void(bool)> setEditable;
   // Another display on the bus, and the push of the stored layout to it.
   std::function<bool()> otherDisplay;
   std::function<bool()> pushLayout;
   std::function<void(const std::string&)> post;
   QSize screen;
   parameters::Host parameters;
};

} // namespace dialog::layout

#pragma once

#include "ui/dialog/DialogId.h"

#include <QString>

namespace dialog {

// A dialog class's title as its id's row gives it (TitleOf: it compiles
// only when the row names the class).
template <class Dialog, Id id>
QString Title()
{
   constexpr std::string_view title = TitleOf<Dialog, id>();
   return QString::fromUtf8(title.data(), static_cast<int>(title.size()));
}

} // namespace dialog

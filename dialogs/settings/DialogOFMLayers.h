#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

#include <QIcon>

namespace option {
struct Pen;
}

namespace dialog {

// "OFM Details": which detail layers of the airfields the map draws.
class DialogOFMLayers : public DialogSettingsTable
{
public:
   DialogOFMLayers(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
   // A short line in the pen's colour (read as RGB) and width.
   static QIcon CreateIcon(const option::Pen& pen);
};

} // namespace dialog

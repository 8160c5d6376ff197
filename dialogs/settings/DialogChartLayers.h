#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

#include <QIcon>

namespace option {
struct Pen;
}

namespace dialog {

// "Map layers": raster charts, heliports, the detail layers and the
// airspace filter (dialogs of their own), the approach and weather
// overlays' opacity (through their renderers) and the dark traffic
// background (a run-time flag, never stored). Closing repaints the vector
// map when something was stored.
class DialogChartLayers : public DialogSettingsTable
{
public:
   DialogChartLayers(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
};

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

#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"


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

} // namespace dialog

#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class TarvoUnitInfoContainer;

namespace tarvo {
class Model;
}

namespace dialog {
class Registry;
}

namespace dialog::settings {

// What the pilot's settings dialogs need beyond the option set: the model
// (clock, parameters, CAN transfers, messages, traffic), the units on the
// bus, and what they ask of the main window. Unset functions do nothing.
struct Pilot
{
   Host host;
   tarvo::Model* model = nullptr;
   TarvoUnitInfoContainer* units = nullptr;
   // Whether the main window has a chart panel (asked when the menu opens).
   std::function<bool()> hasChartPanel;
   // Recolours the terrain with the ramp of that name, at once.
   std::function<void(const std::string&)> applyTerrain;
   // The FLARM errors to acknowledge (the main window's list).
   std::function<void()> showTrafficErrors;
   // An overlay's opacity (0 to 1), set through its renderer.
   struct Opacity
   {
      std::function<float()> get;
      std::function<void(float)> set;
   };
   Opacity approach;
   Opacity weather;
   // The FLARM device's address on its own Wi-Fi network.
   QString flarmAddress = QStringLiteral("192.168.1.1");
};

// Registers the pilot's settings dialogs (settings menu, user, time zone,
// screen, map details, logger, maintenance, map layers and details, the
// traffic menu and error list).
void InstallPilot(Registry& registry, const Pilot& pilot);

} // namespace dialog::settings

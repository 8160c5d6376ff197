#pragma once

#include "navigation/core/NavigationCore.h"

#include <memory>

namespace menu {
class MenuItemBase;
class MenuItemCallback;
class MenuItemRadio;
class MenuItemSquawk;
class MenuItemSubmenu;
template <typename T>
class MenuItemSpin;
class MenuItemSpinQNH;
} // namespace menu

namespace tarvo {
class Model;
}

namespace can {
class UnitInfoBase;
}

namespace panel {

class MainPanel;
class AbstractPanelWindow;

// The rows of the application menu and the quick editors. Each returns a new
// row owned by the caller; a row whose device is missing is null.

// Baro correction (CAN value 319), hPa shown in the pilot's pressure unit;
// every change goes to every unit at once. Before any value has come it
// starts from the last one logged, else from 1013.25 hPa.
std::unique_ptr<menu::MenuItemSpinQNH> MakeBaroCorrectionMenuItem(tarvo::Model* model);
// Tank 0's fuel level in litres, up to the tank's capacity; a change goes to
// the engine unit.
std::unique_ptr<menu::MenuItemSpin<float>> MakeFuelLevelMenuItem(tarvo::Model* model);
// Display brightness, from a floor (the only screen never goes dark) to
// 100 % on main power, 80 % on battery.
std::unique_ptr<menu::MenuItemSpin<float>> MakeBrightnessMenuItem(tarvo::Model* model);
// User pitch correction (CAN value 1517), +-10 degrees, to the attitude unit.
std::unique_ptr<menu::MenuItemSpin<float>> MakePitchMenuItem(tarvo::Model* model);
// The navigation core's altitude and vertical-speed bugs, set on accept.
std::unique_ptr<menu::MenuItemSpin<float>> MakeAltitudeBugMenuItem(tarvo::Model* model, vazu::ActivateAP ap);
std::unique_ptr<menu::MenuItemSpin<float>> MakeVerticalSpeedBugMenuItem(tarvo::Model* model);
// Null while no radio or transponder answers.
std::unique_ptr<menu::MenuItemRadio> MakeRadioMenuItem(tarvo::Model* model);
std::unique_ptr<menu::MenuItemSquawk> MakeSquawkMenuItem(tarvo::Model* model);
std::unique_ptr<menu::MenuItemSubmenu> MakeNavigationMenuItem(tarvo::Model* model, MainPanel* window);
std::unique_ptr<menu::MenuItemCallback> MakeChecklistMenuItem(MainPanel* window);
std::unique_ptr<menu::MenuItemCallback> MakeOptionsMenuItem(MainPanel* window);
// The engine unit whose configuration is read (read first when it is not
// yet) when it computes the fuel level in software; else null.
can::UnitInfoBase* GetSoftwareTankUnit();
// The same without reading anything: null also while the configuration
// waits to be read.
can::UnitInfoBase* GetReadSoftwareTankUnit();
// True when the engine unit is there and GetSoftwareTankUnit would read its
// configuration from it (a read that waits on the unit).
bool IsTankReadPending();
// "Layers" of the map panels: the map layers dialog over the window.
std::unique_ptr<menu::MenuItemCallback> MakeLayersMenuItem(AbstractPanelWindow* window);

// The baro correction to every unit (execute "SetBaroCorrection").
void SendBaroCorrection(tarvo::Model& model, float hPa);

} // namespace panel

#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/core/Route.h"
#include "panel/PanelRole.h"
#include "ui/menu/ListItem.h"

#include <QPoint>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tarvo {
class Model;
}
namespace menu {
class MenuItemCallback;
}

namespace panel {

class AbstractChartGlobal;
class AbstractItem;
class AbstractPanel;

// What the panels need of the main window: whether the screens may be
// edited, the panel that is shown, a way to make every panel prepare again
// and to go back to the previous one. The main window implements it.
class AbstractPanelWindow
{
public:
   virtual ~AbstractPanelWindow() = default;

   virtual bool IsEditable() const = 0;
   virtual AbstractPanel* GetActivePanel() const = 0;
   virtual void UnpreparePanels() = 0;
   virtual AbstractPanel* ActivatePreviousPanel() = 0;
   // The parent of the panels' dialogs.
   virtual QWidget* GetDialogParent() = 0;
   // Opens the autopilot menu, or closes it (which disconnects).
   virtual void ToggleAutopilotMenu() {}
   // Shows the panel of the role; null when there is none (or no window).
   virtual AbstractPanel* ActivatePanel(Role) { return nullptr; }
   // Makes the route the navigation's active route (announced when it has
   // two or more waypoints).
   virtual void SetRoute(vazu::navigation::Route&&) {}
   // Shows the route-plan panel with a copy of the route to edit (an empty
   // route starts a new one); null when there is no such panel.
   virtual AbstractPanel* ActivateRouteEditPanel(const vazu::navigation::Route&) { return nullptr; }
   // Direct-to the nearest airfield of the index; -1 or an index beyond the
   // list opens the airfield search around the aircraft.
   virtual void SelectNearestAirfield(int) {}
   // Opens the chart layers dialog modally.
   virtual void ShowChartLayersDialog() {}
   // Lists the FLARM errors and acknowledges them.
   virtual void ShowTrafficErrors() {}
   // The map resources every map item shares; null while there are none.
   virtual AbstractChartGlobal* GetChartGlobal() const { return nullptr; }
   // The screen point of a point of the item (item pixels), where a dialog
   // about it opens.
   virtual QPoint MapToScreen(const QPoint& p, const AbstractItem* /*item*/) const { return p; }
   // A marker user waypoint at the coordinate.
   virtual void SetMarker(const map::Coordinate3D&) {}
};

// The route-plan panel as the window sees it: it takes the route to edit.
class AbstractRouteEditor
{
public:
   virtual ~AbstractRouteEditor() = default;
   virtual void SetRoute(const vazu::navigation::Route& route) = 0;
};

// The model and the window, as the panels are given them (MainPanel::MakeHost;
// tests make their own). Without a window nothing is editable, there is no
// other panel and dialogs have no parent.
struct PanelHost
{
   tarvo::Model* model = nullptr;
   AbstractPanelWindow* window = nullptr;

   bool IsEditable() const { return window != nullptr && window->IsEditable(); }
   QWidget* GetParent() const { return window != nullptr ? window->GetDialogParent() : nullptr; }
};

// The questions the panels ask while editing, through the menus' dialogs
// (yes/no through core::AskYesNo); with none installed a question is
// refused and nothing changes.
struct PanelDialogs
{
   // A parameter for an instrument (by CAN id); nothing when cancelled.
   static std::optional<unsigned> PickParameter(const QString& title, unsigned current, QWidget* parent);
   // A number between lower and upper, as last turned (Cancel keeps it);
   // nothing where no dialog is installed.
   static std::optional<int> GetValue(const QString& title, int value, int lower, int upper, int step);
   // The chosen row's data; nothing when cancelled.
   static std::optional<QVariant> SelectFromList(const QString& title, std::span<const menu::ListItem> rows,
                                                 const QString& preselect, QWidget* parent);
   // Runs the chosen command (the dialog is closed first).
   static void RunMenu(const QString& title, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& commands,
                       QWidget* parent);
};

} // namespace panel

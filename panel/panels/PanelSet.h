#pragma once

#include <QSize>

namespace parallel {
class TaskPool;
}

namespace panel {

class MainPanel;
namespace option {
class AbstractServices;
}

// Builds what the main window shows: the options page first, the
// instrument panels of the screen code, the route-plan page on touch
// displays, then notification 8 and the overlay items. pool: the workers
// of the route-plan page's profile (null: the page keeps its own).
void InitializePanels(MainPanel& window, QSize size, bool touch, option::AbstractServices& options,
                      parallel::TaskPool* pool = nullptr);
// The instrument panels of the screen code, in their order.
void InitializePanelsDefault(MainPanel& window, QSize size);
void InitializeCommonPanelItems(MainPanel& window, QSize size);

} // namespace panel

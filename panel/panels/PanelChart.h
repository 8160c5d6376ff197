#pragma once

#include "panel/AbstractPanel.h"
#include "panel/PanelHost.h"
#include "panel/panels/ModelSources.h"

#include <memory>

namespace panel {

class GroupVertical;
namespace chart {
class PanelItemMap;
}

// The full-screen moving-map page (role 4): the map over the whole panel,
// the status bar along the top, instruments at the places of the chart
// position table of the screen, optionally the engine minibar and the
// terrain profile along the bottom, and the map icons down the right edge.
class PanelChart : public AbstractPanel
{
public:
   PanelChart(QSize screen, PanelHost host);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL*) override {}
   std::vector<menu::MenuItemBase*> GetMenuItems() override;
   // A drag while the map is panned moves the map, never the page.
   bool IsSwipeEnabled() const override;

   chart::PanelItemMap* GetMap() const noexcept { return m_map; }

private:
   PanelHost m_host;
   // What the status bar reads; none without a model.
   std::unique_ptr<ModelSources> m_sources;
   chart::PanelItemMap* m_map = nullptr;
};

} // namespace panel

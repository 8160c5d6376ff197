#pragma once

#include "panel/AbstractItem.h"

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The trail of the recently flown track, as long as the tail setting says.
class Tail : public AbstractItem
{
public:
   explicit Tail(const PanelItemMap& map);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

private:
   const PanelItemMap& m_map;
   int m_pen = -1;
};

} // namespace panel::chart::items

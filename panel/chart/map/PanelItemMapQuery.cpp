#include "panel/chart/map/PanelItemMap.h"

namespace panel::chart {

bool PanelItemMap::HandleTouch(const QPoint&)
{
   if (m_targetCamera.altitude > QueryHeight) {
      return false; // nothing is looked up at this zoom
   }
   return false;
}

} // namespace panel::chart

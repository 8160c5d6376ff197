/*
 * Looks up what lies under a touch that no chart item took: waypoints within reach first, then
 * airspace zones. The height check comes before the search, and the result tells the caller
 * whether the touch was used. A selected waypoint becomes a direct-to; a request for details opens
 * the airfield's.
 */
#include "panel/chart/map/PanelItemMap.h"

#include "dialogs/base/WaypointSelector.h"
#include "navigation/waypoint/WaypointStream.h"
#include "panel/ChartSources.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

namespace panel::chart {

namespace {

// Every waypoint class.
constexpr vazu::waypoint::ClassType AllWaypointClasses = 0xffff;

} // namespace

bool PanelItemMap::HandleTouch(const QPoint& p)
{
   const QPoint screen = m_host.window != nullptr ? m_host.window->MapToScreen(p, this) : p;
   if (m_targetCamera.altitude > QueryHeight) {
      return false; // nothing is looked up at this zoom
   }
   const ChartSources* model = GetSources();
   if (model == nullptr) {
      return false;
   }
   // The reach follows the zoom, since the metres per pixel shrink with the target height.
   const float radius = dialog::WaypointSelector::GetSearchRadius(GetPixelLength());
   map::Coordinate3D point = GetGeodeticCoordinate(QPointF(p));
   const parameter::Parameter* altitude = model->GetVisible().GetParameters().Find(can::Id::BaroCorrectedAltitude);
   // A missing parameter takes the NotConnected marker, so it falls back to the aircraft's own
   // altitude just as a special reading does.
   const float metres = altitude != nullptr ? altitude->GetValueSystem() : parameter::NotConnected;
   point.altitude = parameter::IsSpecial(metres) ? GetAircraft().altitude : metres;
   QWidget* parent = m_host.GetParent();

   const dialog::Result<dialog::Id::Waypoint> found =
      dialog::WaypointSelector::SearchAtTouch(point, AllWaypointClasses, radius, true, screen, parent);
   if (found.count > 0) {
      const vazu::waypoint::AbstractWaypoint* waypoint = found.found;
      // A count without a waypoint ends the lookup here; the airspace search below is for a count
      // of zero.
      if (waypoint == nullptr) {
         return false;
      }
      switch (dialog::WaypointSelector::SelectConfirm(waypoint, found.count, m_confirmSelection, true, screen)) {
      case dialog::WaypointSelector::Selected:
         model->GetVisible().SetNavigationDirectTo(vazu::waypoint::MakeWaypoint(waypoint),
                                                   vazu::navigation::Action::Local, vazu::ActivateAP::No);
         return true;
      case dialog::WaypointSelector::Details:
         dialog::WaypointSelector::ShowAirfieldDetails(waypoint, parent);
         return true;
      default: return false;
      }
   }
   // No waypoint in reach: the airspace zones at the point, if any.
   return dialog::WaypointSelector::ShowAirspaceInfo(point, parent) > 0;
}

} // namespace panel::chart

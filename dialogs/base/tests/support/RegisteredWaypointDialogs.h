#pragma once

// The navigation library's waypoint dialogs as the map, the route editor
// and the waypoint chooser reach them through the program's registry,
// played by a test: every request is recorded and answered by `answer`
// (none: cancelled); the zone list at a point has `zones` rows. Registered
// while it lives.

#include "navigation/waypoint/AbstractWaypoint.h"
#include "navigation/waypoint/WaypointStream.h"
#include "ui/dialog/DialogRegistry.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace dialogtest {

class RegisteredWaypointDialogs
{
public:
   using WaypointRequest = dialog::Request<dialog::Id::Waypoint>;
   using WaypointResult = dialog::Result<dialog::Id::Waypoint>;

   RegisteredWaypointDialogs()
   {
      dialog::Registry& registry = dialog::Registry::Get();
      registry.Register<dialog::Id::Waypoint>([this](const WaypointRequest& request, QWidget*) {
         asked.push_back(request);
         return answer ? answer(request) : WaypointResult{};
      });
      registry.RegisterOpener<dialog::Id::AirfieldDetails>(
         [this](const dialog::Request<dialog::Id::AirfieldDetails>& request, QWidget*) {
            details.push_back(request.airfield);
            return dialog::Result<dialog::Id::AirfieldDetails>{QDialog::Accepted};
         });
      registry.RegisterOpener<dialog::Id::AirspaceInfo>(
         [this](const dialog::Request<dialog::Id::AirspaceInfo>& request, QWidget*) {
            zonesAsked.push_back(request.point);
            return dialog::Result<dialog::Id::AirspaceInfo>{zones > 0 ? QDialog::Accepted : QDialog::Rejected, zones};
         });
   }
   ~RegisteredWaypointDialogs()
   {
      dialog::Registry& registry = dialog::Registry::Get();
      registry.Register<dialog::Id::Waypoint>(nullptr);
      registry.Register<dialog::Id::AirfieldDetails>(nullptr);
      registry.Register<dialog::Id::AirspaceInfo>(nullptr);
   }
   RegisteredWaypointDialogs(const RegisteredWaypointDialogs&) = delete;
   RegisteredWaypointDialogs& operator=(const RegisteredWaypointDialogs&) = delete;

   // What the dialog gives when the pilot chose the waypoint among `count`
   // found (null: cancelled).
   static WaypointResult Chose(const vazu::waypoint::AbstractWaypoint* waypoint, int count)
   {
      WaypointResult result;
      result.count = count;
      if (waypoint != nullptr) {
         result.code = QDialog::Accepted;
         result.found = waypoint;
         result.waypoint = vazu::waypoint::MakeWaypoint(waypoint);
      }
      return result;
   }

   std::function<WaypointResult(const WaypointRequest&)> answer;
   int zones = 0;

   std::vector<WaypointRequest> asked;
   std::vector<const vazu::waypoint::AbstractWaypoint*> details;
   std::vector<map::Coordinate3D> zonesAsked;
};

} // namespace dialogtest

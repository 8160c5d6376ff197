/*
 * Answers requests for the waypoint list, the airfield details and the airspace information by
 * running the matching dialog modally. Install registers one handler for each with the registry,
 * and all of them share a single WaypointDialogs object. Open does the most: it settles the class
 * mask, builds a list around a point or along a leg, runs it, may ask for confirmation, and fills
 * the result. For longer legs the list is ordered by ScoreAlongLeg.
 */
#include "dialogs/navigation/WaypointDialogs.h"

#include "dialogs/navigation/DialogAirfieldDetails.h"
#include "dialogs/navigation/DialogAirspaceInfo.h"
#include "dialogs/navigation/DialogWaypoint.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/Sphere.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "navigation/waypoint/WaypointStream.h"
#include "ui/dialog/DialogRegistry.h"

#include <QApplication>

#include <algorithm>

namespace dialog {

WaypointDialogs::WaypointDialogs(const NavigationData& data) : m_data(data) {}

// Qt returns null here when no window of the application is active.
QWidget* WaypointDialogs::GetParent() const
{
   // Installed before the main window exists: the window active then.
   return QApplication::activeWindow();
}

void WaypointDialogs::Install(Registry& registry, const NavigationData& data)
{
   // Each handler captures a copy of the shared pointer, so the object lives as long as any of the
   // handlers does.
   auto dialogs = std::make_shared<WaypointDialogs>(data);
   registry.Register<Id::Waypoint>(
      [dialogs](const Request<Id::Waypoint>& request, QWidget* parent) { return dialogs->Open(request, parent); });
   registry.RegisterOpener<Id::AirfieldDetails>(
      [dialogs](const Request<Id::AirfieldDetails>& request, QWidget* parent) {
         Result<Id::AirfieldDetails> result;
         if (request.airfield != nullptr) {
            dialogs->ShowAirfieldDetails(*request.airfield, parent);
            result.code = QDialog::Accepted;
         }
         return result;
      });
   registry.RegisterOpener<Id::AirspaceInfo>([dialogs](const Request<Id::AirspaceInfo>& request, QWidget* parent) {
      Result<Id::AirspaceInfo> result;
      result.count = dialogs->ShowAirspaceInfo(request.point, parent);
      result.code = result.count > 0 ? QDialog::Accepted : QDialog::Rejected;
      return result;
   });
}

Result<Id::Waypoint> WaypointDialogs::Open(const Request<Id::Waypoint>& request, QWidget* parent)
{
   Result<Id::Waypoint> result;
   if (parent == nullptr) {
      parent = GetParent();
   }
   vazu::waypoint::ClassType mask = request.mask;
   // A zero mask means the user picks the class first; if that gives no option, the untouched
   // result is returned and no list is built.
   if (mask == 0) {
      const WaypointSelector::Option option = SelectOption();
      if (option == 0) {
         return result;
      }
      mask = WaypointSelector::ConvertOptionToWptClassType(option);
   }
   std::unique_ptr<DialogWaypoint> dialog;
   // The ranking keeps references into this frame while the dialog runs.
   std::optional<map::FlatEarth> flat;
   geometry::Vector2D<float> a;
   geometry::Vector2D<float> b;
   if (request.to) {
      const map::Coordinate2D& from = request.point;
      const map::Coordinate2D& to = *request.to;
      const map::Coordinate2D mid = map::Sphere(1.0f).GetRelativeCoordinate(from, to, 0.5f);
      const float radius = GetLegRadius(map::GetDistanceFlat(from, mid));
      // A short leg gets the plain list, nearest to its middle first, with bearings and distances
      // from the middle too. A longer one is searched around the middle but shown from its start.
      if (map::GetDistanceFlat(from, to) < RankedLegLength) {
         dialog = std::make_unique<DialogWaypoint>(m_data, mid, mask, radius, request.live, parent);
      } else {
         flat.emplace(mid);
         a = flat->GetFlatFromWGS(from.longitude, from.latitude);
         b = flat->GetFlatFromWGS(to.longitude, to.latitude);
         // Called for the results again at every filter change, so what it refers to must last
         // until the dialog has finished.
         auto ranking = [&flat, &a, &b](const DialogWaypoint::SearchResult& r) {
            const map::Coordinate2D& c = r.waypoint->GetCoordinate();
            return ScoreAlongLeg(a, b, flat->GetFlatFromWGS(c.longitude, c.latitude));
         };
         dialog = std::make_unique<DialogWaypoint>(m_data, mid, from, mask, radius, request.live, ranking, parent);
      }
   } else {
      dialog = std::make_unique<DialogWaypoint>(m_data, request.point, mask, request.radius, request.live, parent);
   }
   if (!request.title.isEmpty()) {
      dialog->SetTitle(request.title);
   }
   // Taken before the dialog runs, so it counts the results without a filter.
   result.count = dialog->GetCount();
   const vazu::waypoint::AbstractWaypoint* chosen = nullptr;
   if (request.screen) {
      // A touch that found nothing shows nothing; its only find is taken.
      if (result.count == 0) {
         return result;
      }
      chosen = dialog->Select(*request.screen);
   } else if (result.count > 0 || request.emptyShown) {
      // Without a screen point even a single result is shown as a list, and emptyShown opens the
      // list with no results at all.
      chosen = dialog->exec() == QDialog::Accepted ? dialog->GetSelected() : nullptr;
   }
   if (chosen != nullptr && request.confirmAt) {
      switch (WaypointSelector::SelectConfirm(chosen, result.count, false, true, *request.confirmAt)) {
      case WaypointSelector::Selected: break;
      // Looking at the details ends the request without a choice: the fall-through clears chosen,
      // and the code is not set to Accepted.
      case WaypointSelector::Details: ShowAirfieldDetails(*chosen, parent); [[fallthrough]];
      default: chosen = nullptr; break;
      }
   }
   if (chosen != nullptr) {
      result.code = QDialog::Accepted;
      result.found = chosen;
      // Made while the dialog still exists, as its m_results keeps the found waypoint alive.
      result.waypoint = vazu::waypoint::MakeWaypoint(chosen);
   }
   return result;
}

float WaypointDialogs::ScoreAlongLeg(const geometry::Vector2D<float>& a, const geometry::Vector2D<float>& b,
                                     const geometry::Vector2D<float>& p)
{
   const geometry::Vector2D<float> ab = b - a;
   const float d = ab.GetLength();
   const geometry::Vector2D<float> u = ab / d;
   const float along = (p - a).Dot(u) / d;
   const float across = ((p.y - a.y) * u.x - (p.x - a.x) * u.y) / d;
   return 9.0f * across * across + (along < 0 ? 15.0f * along * along - 2.0f * along : along);
}

// A half leg of 100 km asks for 130 km, unless one of the two bounds applies.
float WaypointDialogs::GetLegRadius(float halfLeg)
{
   return std::clamp(1.3f * halfLeg, MinLegRadius, WaypointSelector::LiveRadius);
}

std::uint8_t WaypointDialogs::SelectOption()
{
   return WaypointSelector::SelectOption(m_data.userWaypoints != nullptr && m_data.userWaypoints->GetCount() > 0,
                                         GetParent());
}

void WaypointDialogs::ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint& airfield, QWidget* parent)
{
   DialogAirfieldDetails dialog(dynamic_cast<const vazu::waypoint::airfield::Airfield*>(&airfield), m_data, parent);
   dialog.exec();
}

// Returns the number of airspaces at the point; with none, no dialog is shown and the handler in
// Install reports Rejected.
int WaypointDialogs::ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent)
{
   DialogAirspaceInfo dialog(m_data, point, parent);
   const int count = dialog.GetCount();
   if (count > 0)
      dialog.exec();
   return count;
}

} // namespace dialog

#include "dialogs/base/WaypointSelector.h"

#include "app/base/Icons.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/Airfield.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

// The flows run the navigation library's dialogs only: a touch on the map
// of a program without them opens nothing (a wiring fault, logged).
template <Id id>
Result<id> OpenRegistered(const Request<id>& request, QWidget* parent)
{
   const Registry& registry = Registry::Get();
   const Registry::Kind kind = registry.GetKind(id);
   if (kind != Registry::Kind::Dialog && kind != Registry::Kind::Opener) {
      TARVO_WARN(dialogs, "WaypointSelector: {} is not registered", RowOf(id).className);
      return Result<id>{};
   }
   return registry.Open<id>(request, parent);
}

} // namespace

float WaypointSelector::GetSearchRadius(float metresPerPixel)
{
   constexpr float Max = 12000.0f;
   const float radius = static_cast<float>(panel::Commons::GetPixel(20)) * metresPerPixel + 500.0f;
   // Also catches NaN.
   return radius <= Max ? radius : Max;
}

vazu::waypoint::ClassType WaypointSelector::ConvertOptionToWptClassType(Option option)
{
   namespace ct = vazu::waypoint::class_type;
   // Every choice also takes the simple named waypoints.
   switch (option) {
   case 1: return static_cast<vazu::waypoint::ClassType>(ct::Airfield | ct::Simple);
   case 2: return static_cast<vazu::waypoint::ClassType>(ct::VFR | ct::Simple);
   case 3: return static_cast<vazu::waypoint::ClassType>(ct::NavAid | ct::Simple);
   case 4: return static_cast<vazu::waypoint::ClassType>(ct::User | ct::Simple);
   case 5: return static_cast<vazu::waypoint::ClassType>(8 | ct::Simple);
   default: return ct::All;
   }
}

bool WaypointSelector::HasDetails(const vazu::waypoint::AbstractWaypoint* waypoint)
{
   const auto* airfield = dynamic_cast<const vazu::waypoint::airfield::Airfield*>(waypoint);
   return airfield != nullptr && (!airfield->GetFrequencies().empty() || !airfield->GetRunways().empty());
}

Result<Id::Waypoint> WaypointSelector::SearchAtTouch(const map::Coordinate2D& point, vazu::waypoint::ClassType mask,
                                                    float radius, bool live, const QPoint& screen, QWidget* parent)
{
   Request<Id::Waypoint> request;
   request.point = point;
   request.mask = mask;
   request.radius = radius;
   request.live = live;
   request.emptyShown = false;
   request.screen = screen;
   return OpenRegistered<Id::Waypoint>(request, parent);
}

namespace {

WaypointSelector::Choice Chosen(const Request<Id::Waypoint>& request)
{
   const Result<Id::Waypoint> result = OpenRegistered<Id::Waypoint>(request, nullptr);
   if (result.code != QDialog::Accepted)
      return {false, nullptr};
   return {true, result.found};
}

} // namespace

WaypointSelector::Choice WaypointSelector::GetWaypoint(const map::Coordinate2D& point, unsigned short flags)
{
   Request<Id::Waypoint> request;
   request.point = point;
   request.radius = LiveRadius;
   request.live = (flags & 1) != 0;
   return Chosen(request);
}

WaypointSelector::Choice WaypointSelector::GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to,
                                                       unsigned short flags)
{
   Request<Id::Waypoint> request;
   request.point = from;
   request.to = to;
   request.live = (flags & 1) != 0;
   return Chosen(request);
}

WaypointSelector::Option WaypointSelector::SelectOption(bool userWaypoints, QWidget* parent)
{
   DialogListSelect list(QStringLiteral("Select"), parent);
   list.AddItem(QStringLiteral("Airport"), 1, icon::Icons::GetIcon(icon::Id::Airfield));
   list.AddItem(QStringLiteral("VFR"), 2, icon::Icons::GetIcon(icon::Id::VFR));
   list.AddItem(QStringLiteral("NavAid"), 3, icon::Icons::GetIcon(icon::Id::NavAid));
   if (userWaypoints)
      list.AddItem(QStringLiteral("User"), 4, icon::Icons::GetIcon(icon::Id::Waypoint));
   list.AddItem(QStringLiteral("All"), 7, icon::Icons::GetIcon(icon::Id::AllWaypoints));
   if (list.exec() != 1)
      return 0;
   return static_cast<std::uint8_t>(list.GetSelectedData().toUInt());
}

std::uint8_t WaypointSelector::SelectConfirm(const vazu::waypoint::AbstractWaypoint* waypoint, int count,
                                             bool confirmSingle, bool offerDetails, const QPoint& screen)
{
   if (waypoint == nullptr)
      return Cancelled;
   const bool details = HasDetails(waypoint);
   const bool ask = details ? ((confirmSingle && count == 1) || offerDetails) : (count == 1 && confirmSingle);
   if (!ask)
      return Selected;

   DialogListSelect question(QString::fromStdString(waypoint->GetKeyName()));
   question.AddItem(QStringLiteral("Select"), 0, icon::Icons::GetIcon(icon::Id::Select));
   if (details && offerDetails)
      question.AddItem(QStringLiteral("Details"), 1, icon::Icons::GetIcon(icon::Id::Details));
   question.CenterRelative(screen);
   if (question.exec() != 1)
      return Cancelled;
   return question.GetSelectedData().toInt() == 1 ? Details : Selected;
}

bool WaypointSelector::ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint* waypoint, QWidget* parent)
{
   if (waypoint == nullptr || waypoint->GetClassType() != vazu::waypoint::class_type::Airfield)
      return false;
   Request<Id::AirfieldDetails> request;
   request.airfield = waypoint;
   return OpenRegistered<Id::AirfieldDetails>(request, parent).code == QDialog::Accepted;
}

int WaypointSelector::ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent)
{
   Request<Id::AirspaceInfo> request;
   request.point = point;
   return OpenRegistered<Id::AirspaceInfo>(request, parent).count;
}

} // namespace dialog

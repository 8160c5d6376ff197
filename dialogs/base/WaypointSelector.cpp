#include "dialogs/base/WaypointSelector.h"

#include "app/base/Icons.h"
#include "dialogs/base/DialogListSelect.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/Airfield.h"
#include "panel/Commons.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace dialog {

namespace {

std::atomic<AbstractWaypointDialogs*> g_waypointDialogs{nullptr};

// What a search gives while no dialogs are installed: nothing.
class EmptyWaypointSearch final : public AbstractWaypointSearch
{
public:
   int GetCount() const override { return 0; }
   void SetTitle(const QString&) override {}
   const vazu::waypoint::AbstractWaypoint* Select(const QPoint&) override { return nullptr; }
   const vazu::waypoint::AbstractWaypoint* Run() override { return nullptr; }
};

AbstractWaypointDialogs* InstalledOrWarn(const char* what)
{
   AbstractWaypointDialogs* dialogs = g_waypointDialogs.load();
   if (dialogs == nullptr)
      TARVO_WARN(dialogs, "WaypointSelector: no waypoint dialogs installed for {}", what);
   return dialogs;
}

} // namespace

void WaypointSelector::Install(AbstractWaypointDialogs* dialogs)
{
   g_waypointDialogs.store(dialogs);
}

AbstractWaypointDialogs* WaypointSelector::GetInstalled() noexcept
{
   return g_waypointDialogs.load();
}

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

std::unique_ptr<AbstractWaypointSearch> WaypointSelector::Search(const map::Coordinate2D& point,
                                                                 vazu::waypoint::ClassType mask, float radius,
                                                                 bool live, QWidget* parent)
{
   if (AbstractWaypointDialogs* dialogs = InstalledOrWarn("a search")) {
      if (std::unique_ptr<AbstractWaypointSearch> search = dialogs->Search(point, mask, radius, live, parent))
         return search;
   }
   return std::make_unique<EmptyWaypointSearch>();
}

WaypointSelector::Choice WaypointSelector::GetWaypoint(const map::Coordinate2D& point, unsigned short flags)
{
   if (AbstractWaypointDialogs* dialogs = InstalledOrWarn("a waypoint"))
      return dialogs->GetWaypoint(point, flags);
   return {false, nullptr};
}

WaypointSelector::Choice WaypointSelector::GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to,
                                                       unsigned short flags)
{
   if (AbstractWaypointDialogs* dialogs = InstalledOrWarn("a waypoint on a leg"))
      return dialogs->GetWaypoint(from, to, flags);
   return {false, nullptr};
}

WaypointSelector::Option WaypointSelector::SelectOption()
{
   if (AbstractWaypointDialogs* dialogs = InstalledOrWarn("the class question"))
      return dialogs->SelectOption();
   return 0;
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
   AbstractWaypointDialogs* dialogs = InstalledOrWarn("the airfield details");
   if (dialogs == nullptr)
      return false;
   dialogs->ShowAirfieldDetails(*waypoint, parent);
   return true;
}

int WaypointSelector::ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent)
{
   if (AbstractWaypointDialogs* dialogs = InstalledOrWarn("the airspace information"))
      return dialogs->ShowAirspaceInfo(point, parent);
   return 0;
}

} // namespace dialog

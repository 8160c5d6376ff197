#include "dialogs/navigation/WaypointDialogs.h"

#include "app/base/Icons.h"
#include "dialogs/base/DialogListSelect.h"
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

namespace {

// The search dialog as the map and the route editor hold it.
class WaypointSearchDialog final : public AbstractWaypointSearch
{
public:
   template <typename... Args>
   explicit WaypointSearchDialog(Args&&... args) : m_dialog(std::forward<Args>(args)...)
   {
   }
   int GetCount() const override { return m_dialog.GetCount(); }
   void SetTitle(const QString& title) override { m_dialog.SetTitle(title); }
   const vazu::waypoint::AbstractWaypoint* Select(const QPoint& screen) override { return m_dialog.Select(screen); }
   const vazu::waypoint::AbstractWaypoint* Run() override
   {
      return m_dialog.exec() == QDialog::Accepted ? m_dialog.GetSelected() : nullptr;
   }

private:
   DialogWaypoint m_dialog;
};

} // namespace

WaypointDialogs::WaypointDialogs(const NavigationData& data, QWidget* parent) : m_data(data), m_parent(parent) {}

QWidget* WaypointDialogs::GetParent() const
{
   // Installed before the main window exists: the window active then.
   return m_parent != nullptr ? m_parent : QApplication::activeWindow();
}

void WaypointDialogs::Install(const NavigationData& data, QWidget* parent)
{
   static std::unique_ptr<WaypointDialogs> installed;
   auto next = std::make_unique<WaypointDialogs>(data, parent);
   WaypointSelector::Install(next.get());
   installed = std::move(next);
}

void WaypointDialogs::Install(Registry& registry, const NavigationData& data)
{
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
      if (map::GetDistanceFlat(from, to) < RankedLegLength) {
         dialog = std::make_unique<DialogWaypoint>(m_data, mid, mask, radius, request.live, parent);
      } else {
         flat.emplace(mid);
         a = flat->GetFlatFromWGS(from.longitude, from.latitude);
         b = flat->GetFlatFromWGS(to.longitude, to.latitude);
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
   result.count = dialog->GetCount();
   const vazu::waypoint::AbstractWaypoint* chosen = nullptr;
   if (request.screen) {
      // A touch that found nothing shows nothing; its only find is taken.
      if (result.count == 0) {
         return result;
      }
      chosen = dialog->Select(*request.screen);
   } else if (result.count > 0 || request.emptyShown) {
      chosen = dialog->exec() == QDialog::Accepted ? dialog->GetSelected() : nullptr;
   }
   if (chosen != nullptr) {
      result.code = QDialog::Accepted;
      result.found = chosen;
      result.waypoint = vazu::waypoint::MakeWaypoint(chosen);
   }
   return result;
}

std::unique_ptr<AbstractWaypointSearch> WaypointDialogs::Search(const map::Coordinate2D& point,
                                                                vazu::waypoint::ClassType mask, float radius, bool live,
                                                                QWidget* parent)
{
   return std::make_unique<WaypointSearchDialog>(m_data, point, mask, radius, live, parent);
}

WaypointDialogs::Choice WaypointDialogs::GetWaypoint(const map::Coordinate2D& point, unsigned short flags)
{
   const WaypointSelector::Option option = SelectOption();
   if (option == 0)
      return {false, nullptr};
   DialogWaypoint dialog(m_data, point, WaypointSelector::ConvertOptionToWptClassType(option),
                         WaypointSelector::LiveRadius, (flags & 1) != 0, GetParent());
   if (dialog.exec() != QDialog::Accepted)
      return {false, nullptr};
   return {true, dialog.GetSelected()};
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

float WaypointDialogs::GetLegRadius(float halfLeg)
{
   return std::clamp(1.3f * halfLeg, MinLegRadius, WaypointSelector::LiveRadius);
}

WaypointDialogs::Choice WaypointDialogs::GetWaypoint(const map::Coordinate2D& from, const map::Coordinate2D& to,
                                                     unsigned short flags)
{
   const WaypointSelector::Option option = SelectOption();
   if (option == 0)
      return {false, nullptr};
   const vazu::waypoint::ClassType mask = WaypointSelector::ConvertOptionToWptClassType(option);
   const map::Coordinate2D mid = map::Sphere(1.0f).GetRelativeCoordinate(from, to, 0.5f);
   const float radius = GetLegRadius(map::GetDistanceFlat(from, mid));
   const bool live = (flags & 1) != 0;

   std::unique_ptr<DialogWaypoint> dialog;
   const map::FlatEarth flat(mid);
   const geometry::Vector2D<float> a = flat.GetFlatFromWGS(from.longitude, from.latitude);
   const geometry::Vector2D<float> b = flat.GetFlatFromWGS(to.longitude, to.latitude);
   if (map::GetDistanceFlat(from, to) < RankedLegLength) {
      dialog = std::make_unique<DialogWaypoint>(m_data, mid, mask, radius, live, GetParent());
   } else {
      auto ranking = [&flat, a, b](const DialogWaypoint::SearchResult& r) {
         const map::Coordinate2D& c = r.waypoint->GetCoordinate();
         return ScoreAlongLeg(a, b, flat.GetFlatFromWGS(c.longitude, c.latitude));
      };
      dialog = std::make_unique<DialogWaypoint>(m_data, mid, from, mask, radius, live, ranking, GetParent());
   }
   if (dialog->exec() != QDialog::Accepted)
      return {false, nullptr};
   return {true, dialog->GetSelected()};
}

std::uint8_t WaypointDialogs::SelectOption()
{
   DialogListSelect list(QStringLiteral("Select"), GetParent());
   list.AddItem(QStringLiteral("Airport"), 1, icon::Icons::GetIcon(icon::Id::Airfield));
   list.AddItem(QStringLiteral("VFR"), 2, icon::Icons::GetIcon(icon::Id::VFR));
   list.AddItem(QStringLiteral("NavAid"), 3, icon::Icons::GetIcon(icon::Id::NavAid));
   if (m_data.userWaypoints != nullptr && m_data.userWaypoints->GetCount() > 0)
      list.AddItem(QStringLiteral("User"), 4, icon::Icons::GetIcon(icon::Id::Waypoint));
   list.AddItem(QStringLiteral("All"), 7, icon::Icons::GetIcon(icon::Id::AllWaypoints));
   if (list.exec() != 1)
      return 0;
   return static_cast<std::uint8_t>(list.GetSelectedData().toUInt());
}

void WaypointDialogs::ShowAirfieldDetails(const vazu::waypoint::AbstractWaypoint& airfield, QWidget* parent)
{
   DialogAirfieldDetails dialog(dynamic_cast<const vazu::waypoint::airfield::Airfield*>(&airfield), m_data, parent);
   dialog.exec();
}

int WaypointDialogs::ShowAirspaceInfo(const map::Coordinate3D& point, QWidget* parent)
{
   DialogAirspaceInfo dialog(m_data, point, parent);
   const int count = dialog.GetCount();
   if (count > 0)
      dialog.exec();
   return count;
}

} // namespace dialog

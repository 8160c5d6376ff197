/*
 * Edits its own copy of a route in a list with one row per waypoint, an insert row and a summary.
 * A row's user data is either its waypoint's index or one of the ids InsertId, LandingId and
 * SummaryId, and OnClick picks the action from it. Inserting, replacing and deleting change
 * m_route first and then call Update, which writes names, indexes, times and distances anew from
 * the route. Execute runs the dialog modally and returns the edited copy.
 */
#include "dialogs/navigation/DialogRouteEdit.h"

#include "app/TarvoModel.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "foundation/text/Format.h"
#include "panel/chart/route/RouteEditing.h"
#include "state/model/AzimuthText.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/dialog/DialogId.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

// Its title carries a name given when it opens; its row names it still.
static_assert(RowNames<DialogRouteEdit>(Id::RouteEdit));

namespace {

// Shared by the constructor's rows and the one InsertWaypoint creates, so that they are of the
// same type.
constexpr unsigned EditRowType = 0x350;

QString RouteText(const std::string& text)
{
   return QString::fromStdString(text);
}

// "hh:mm" of whole seconds.
QString Hours(float seconds)
{
   // Fractions of a second are cut before formatting: 119.9 s counts as 119.
   return QString::fromStdString(panel::chart::route::FormatElapsed(std::trunc(seconds)));
}

} // namespace

DialogRouteEdit::DialogRouteEdit(tarvo::Model& model, const vazu::navigation::Route& route, QWidget* parent)
   : DialogMenuBase(QStringLiteral("Edit ") + RouteText(route.GetTitle()), parent), m_model(model), m_route(route)
{
   const std::size_t n = m_route.waypoints.size();
   menu::TreeMenu* tree = GetTree();
   if (n >= 1) {
      // Titles as Latin-1 for now: Update writes them as UTF-8.
      AddWaypointRow(QString::fromLatin1(m_route.waypoints.front().name.c_str()), QStringLiteral("Takeoff"), 0,
                     icon::Id::Takeoff);
   }
   // Written as k + 1 < n because n is unsigned and n - 1 would wrap on an empty route. Four
   // waypoints give the take-off, rows 1 and 2 here, and the landing below.
   for (std::size_t k = 1; k + 1 < n; ++k) {
      AddWaypointRow(QString::fromLatin1(m_route.waypoints[k].name.c_str()), QString(), static_cast<int>(k),
                     icon::Id::Waypoint);
   }
   if (panel::chart::route::CanAddWaypoint(m_route)) {
      tree->AddRow(QStringLiteral("Insert waypoint"), QString(), QStringLiteral("--"), QString(), InsertId,
                   icon::Icons::GetIcon(icon::Id::New2), EditRowType);
   }
   // The landing row carries a fixed id instead of its index, which changes with every insertion
   // or removal. A route of one waypoint has only the take-off row.
   if (n >= 2) {
      AddWaypointRow(QString::fromLatin1(m_route.waypoints.back().name.c_str()), QString(), LandingId, icon::Id::Glide);
   }
   tree->AddRow(QStringLiteral("Summary"), QString(), QString(), QString(), SummaryId,
                icon::Icons::GetIcon(icon::Id::Sum), EditRowType);
   // Update walks the finished tree, so it has to come after the last row is added.
   Update();
   setMinimumSize(340, 400);
}

menu::MenuItemBase* DialogRouteEdit::AddWaypointRow(const QString& title, const QString& infoTop, int id, icon::Id icon)
{
   return GetTree()->AddRow(title, QString(), infoTop, QString(), id, icon::Icons::GetIcon(icon), EditRowType);
}

vazu::navigation::Route DialogRouteEdit::Execute(tarvo::Model& model, const vazu::navigation::Route& route,
                                                 QWidget* parent)
{
   DialogRouteEdit editor(model, route, parent);
   editor.exec();
   // However it was closed: the edits stand.
   vazu::navigation::Route edited = std::move(editor.m_route);
   // Runs once the editor is closed, when no row depends on the waypoint indexes any more.
   edited.Cleanup(CleanupDistance);
   return edited;
}

void DialogRouteEdit::Install(Registry& registry, tarvo::Model& model)
{
   // The model is captured by reference and must outlive the registration. The result is marked
   // accepted however the editor was closed, as closing it does not discard the edits.
   registry.RegisterOpener<Id::RouteEdit>([&model](const Request<Id::RouteEdit>& request, QWidget* parent) {
      Result<Id::RouteEdit> result;
      result.route = Execute(model, request.route, parent);
      result.code = QDialog::Accepted;
      return result;
   });
}

void DialogRouteEdit::Update()
{
   const option::ModelVisible& options = m_model.GetOptionsBase();
   const float speed = panel::chart::route::GetPlanningSpeed(options.aircraft);
   const float consumption = options.fuelComputer.averageConsumption;
   const unit::Key distanceUnit = options.units.GetKey(parameter::UnitGroup::Distance);
   const unit::Key fuelUnit = options.units.GetKey(parameter::UnitGroup::Volume);
   const std::size_t n = m_route.waypoints.size();
   float cumulative = 0;
   menu::TreeMenu* tree = GetTree();
   // The variable i counts all the rows, position only those of waypoints. The rows must stand in
   // route order, because names are assigned and times summed in this order.
   for (int i = 0, position = 0; i < tree->topLevelItemCount(); ++i) {
      menu::MenuItemBase* row = menu::MenuItemBase::FromItem(tree->topLevelItem(i));
      if (row == nullptr) {
         continue;
      }
      const int id = row->GetUserData().toInt();
      if (id == InsertId) {
         continue;
      }
      if (id == SummaryId) {
         const float length = vazu::navigation::GetDistanceSphere(m_route.waypoints);
         const float time = length / speed;
         // Time is in seconds and consumption per hour, hence the 3600. A route of 90 km at 50 m/s
         // takes 1800 s, and at 20 l/h needs 10 l.
         const float fuel = time * consumption / 3600.0f;
         row->SetInfoBottom(
            QStringLiteral("Dist ")
            + RouteText(parameter::Format(length, parameter::Function::Distance, unit::key::m, distanceUnit, true)));
         row->SetDescription(QStringLiteral("Time ") + Hours(time));
         row->SetInfoTop(
            QStringLiteral("Fuel ")
            + RouteText(parameter::Format(fuel, parameter::Function::FuelQuantity, unit::key::l, fuelUnit, true)));
         continue;
      }
      // The landing row takes the last waypoint whatever its position. After an insertion into a
      // route of four, the rows before it take 0 to 3 and the landing takes 4.
      const std::size_t index = id == LandingId ? n - 1 : static_cast<std::size_t>(position);
      ++position;
      // A row without a waypoint is left as it is. This also catches n - 1 wrapping around when
      // the route is empty.
      if (index >= n) {
         continue;
      }
      const vazu::navigation::Waypoint& w = m_route.waypoints[index];
      float azimuth = 0;
      float distance = 0;
      // The take-off has no leg before it, so its azimuth, distance and leg time stay zero.
      if (index > 0) {
         std::tie(azimuth, distance) = vazu::navigation::GetAzimuthDistanceSphere(m_route.waypoints[index - 1], w);
      }
      const float leg = distance / speed;
      cumulative += leg;
      row->SetTitle(RouteText(w.name));
      // Renumbers the row, so that a later click acts on the right waypoint after others were
      // inserted or removed. The landing row must keep its id, by which it is recognised here and
      // in OnClick.
      row->SetUserData(id == LandingId ? LandingId : static_cast<int>(index));
      // The take-off row keeps the "Takeoff" text from the constructor. The others show the time
      // since take-off and, in brackets, that of the leg: legs of 30 and 45 minutes give "01:15
      // [00:45]" on the second.
      if (index != 0) {
         row->SetDescription(Hours(cumulative) + QStringLiteral(" [") + Hours(leg) + QStringLiteral("]"));
         // The widgets' font has the plain degree sign, not the panel font's
         // reference glyphs.
         row->SetInfoTop(RouteText(vazu::FormatAzimuthText(m_model, azimuth)));
         row->SetInfoBottom(RouteText(m_model.GetFormattedDistance(distance, unit::FormatType::SpaceText)));
      }
   }
   tree->viewport()->update();
}

void DialogRouteEdit::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr) {
      return;
   }
   const int id = row->GetUserData().toInt();
   const unsigned n = static_cast<unsigned>(m_route.waypoints.size());
   // With fewer than two waypoints there is no leg to edit; past this point n - 1 cannot wrap and
   // is the landing's index.
   if (n < 2) {
      return;
   }
   switch (id) {
   case 0: ReplaceWaypoint(0); return;
   // Inserting at the landing's index puts the new waypoint just before it.
   case InsertId: InsertWaypoint(n - 1); return;
   case LandingId: ReplaceWaypoint(n - 1); return;
   case SummaryId: return;
   default: break;
   }
   // Only the waypoints between take-off and landing, 1 to n - 2, get the list of actions.
   if (id < 1 || static_cast<unsigned>(id) >= n - 1) {
      return;
   }
   const unsigned k = static_cast<unsigned>(id);
   DialogListSelect actions(RouteText(m_route.waypoints[k].name), this);
   // Insert is offered only while the route has room; here it places the new waypoint before the
   // chosen one.
   if (panel::chart::route::CanAddWaypoint(m_route)) {
      actions.AddCallback([this, k] { InsertWaypoint(k); }, QStringLiteral("Insert"), icon::Id::Insert);
   }
   actions.AddCallback([this, k] { ReplaceWaypoint(k); }, QStringLiteral("Replace"), icon::Id::Replace);
   actions.AddCallback([this, k] { DeleteWaypoint(k); }, QStringLiteral("Remove"), icon::Id::Remove);
   actions.exec();
}

// The index is the place the new waypoint will have: 2 puts it between the present waypoints 1 and
// 2.
void DialogRouteEdit::InsertWaypoint(unsigned index)
{
   const std::size_t n = m_route.waypoints.size();
   if (!panel::chart::route::CanAddWaypoint(m_route)) {
      m_model.PostRouteFullMsg();
      return;
   }
   // Neither 0 nor the end of the list is allowed, so the take-off stays first and the landing
   // last. The waypoint lookups at index - 1 and index below depend on this.
   if (index < 1 || index >= n) {
      return;
   }
   // Noted before the waypoint dialog opens; the new row is placed by it.
   menu::MenuItemBase* clicked = GetTree()->GetCurrentRow();
   Request<Id::Waypoint> request;
   request.point = m_route.waypoints[index - 1].coordinate;
   request.to = map::Coordinate2D(m_route.waypoints[index].coordinate);
   request.live = false;
   Result<Id::Waypoint> chosen = Registry::Get().Open<Id::Waypoint>(request, this);
   // Nothing has been changed up to here, so leaving without a waypoint needs no undoing.
   if (!chosen.waypoint) {
      return;
   }
   m_route.Insert(static_cast<int>(index), *chosen.waypoint);
   // The new row needs only its type, icon and number; Update fills in the name and figures from
   // the route, which already holds the waypoint.
   auto* row = new menu::MenuItemBase();
   row->SetType(EditRowType);
   row->SetIcon(icon::Icons::GetIcon(icon::Id::Waypoint));
   row->SetUserData(static_cast<int>(index));
   GetTree()->InsertItem(row, clicked);
   Update();
   // Leaves the insert row selected, so choosing again adds the next waypoint before the landing.
   GetTree()->SelectId(InsertId);
}

void DialogRouteEdit::ReplaceWaypoint(unsigned index)
{
   if (index >= m_route.waypoints.size()) {
      return;
   }
   Request<Id::Waypoint> request;
   request.point = m_route.waypoints[index].coordinate;
   request.live = false;
   Result<Id::Waypoint> chosen = Registry::Get().Open<Id::Waypoint>(request, this);
   if (!chosen.waypoint) {
      return;
   }
   // The number of waypoints stays the same, so no row is added or removed, and take-off and
   // landing can be replaced too. Update is still needed, as the legs on both sides and the totals
   // change.
   m_route.Set(static_cast<int>(index), *chosen.waypoint);
   Update();
}

void DialogRouteEdit::DeleteWaypoint(unsigned index)
{
   // Take-off and landing stay: the route keeps two waypoints.
   if (index == 0 || index + 1 >= m_route.waypoints.size()) {
      return;
   }
   menu::MenuItemBase* clicked = GetTree()->GetCurrentRow();
   if (!DialogMessage::AskYesNo(QStringLiteral("Are you sure to delete waypoint?"), this, true)) {
      return;
   }
   // The row is removed only if it still carries the index being deleted, so another row that
   // happens to be current is not lost.
   if (clicked != nullptr && clicked->GetUserData().toInt() == static_cast<int>(index)) {
      clicked->Remove();
      delete clicked;
   }
   m_route.Erase(static_cast<int>(index));
   // Closes the gap in the numbering: after waypoint 1 of four is removed, the row that carried 2
   // carries 1, and the landing keeps its id.
   Update();
}

} // namespace dialog

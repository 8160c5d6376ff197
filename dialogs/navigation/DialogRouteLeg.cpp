/*
 * Builds a one-shot menu from the navigation result and turns the row picked into a Choice. The
 * constructor reads the model once and lays out the rows; no later step refreshes them. A command
 * or a waypoint ends in Choose, which stores the action and index and accepts the dialog. Execute
 * then adds the code from exec and returns the Choice by value, so nothing refers to the dialog
 * once it is gone.
 */
#include "dialogs/navigation/DialogRouteLeg.h"

#include "foundation/text/Format.h"
#include "navigation/core/NavigationCore.h"
#include "state/model/AzimuthText.h"
#include "state/model/ModelVisible.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/TreeMenu.h"

namespace dialog {

DialogRouteLeg::DialogRouteLeg(const vazu::ModelVisible& model, bool editAvailable, QWidget* parent)
   : DialogMenuBase(Title<DialogRouteLeg, Id::RouteLeg>(), parent)
{
   setMinimumWidth(400);
   const vazu::navigation::CoreResult& result = model.GetNavigation().GetResult();
   const vazu::navigation::Route& route = result.route;
   SetTitle(QStringLiteral("Route: ") + QString::fromStdString(route.GetTitle()));
   AddItem([this] { OnDeactivate(); }, QStringLiteral("Deactivate"), icon::Id::Deactivate);
   if (editAvailable) {
      AddItem([this] { OnEdit(); }, QStringLiteral("Edit"), icon::Id::Edit);
   }
   menu::TreeMenu* tree = GetTree();
   tree->AddGroup(QStringLiteral("Select direct to"));
   const map::Coordinate2D position = model.GetCoordinate().first;
   const float speed = model.GetNavigationSpeed();
   const std::size_t n = route.waypoints.size();
   menu::MenuItemBase* current = nullptr;
   for (std::size_t k = 0; k < n; ++k) {
      const vazu::navigation::Waypoint& w = route.waypoints[k];
      const auto [azimuth, distance] = map::GetAzimuthDistanceSphere(position, w.coordinate);
      // A speed of zero or less gives t = 0, which shows as "-" instead of dividing by zero. With
      // a distance of 30000 and a speed of 50, t is 600 s, shown as the ETA with the duration in
      // brackets.
      const float t = speed > 0 ? distance / speed : 0;
      QString description = QStringLiteral("-");
      if (t > 0) {
         description = QString::fromStdString(model.GetFormattedETA(t)) + QStringLiteral(" [")
                     + QString::fromStdString(
                          common::FormatSecs(static_cast<int>(t), common::ShowSeconds::No, common::ShowLeadZero::Yes))
                     + QStringLiteral("]");
      }
      // The first test wins, so a route of one waypoint gets the Takeoff icon, not Glide.
      const icon::Id icon = k == 0 ? icon::Id::Takeoff : (k + 1 == n ? icon::Id::Glide : icon::Id::Waypoint);
      menu::MenuItemBase* row = tree->AddRow(
         QString::fromStdString(w.name), description, QString::fromStdString(vazu::FormatAzimuthText(model, azimuth)),
         QString::fromStdString(model.GetFormattedDistance(distance, unit::FormatType::Text)), static_cast<unsigned>(k),
         icon::Icons::GetIcon(icon), 0x350);
      if (k == result.leg) {
         current = row;
      }
   }
   // Stays null when the route is empty or the leg lies outside it; the tree then keeps its own
   // selection.
   if (current != nullptr) {
      tree->SetCurrentItem(current);
   }
}

DialogRouteLeg::Choice DialogRouteLeg::Execute(const vazu::ModelVisible& model, bool editAvailable, QWidget* parent)
{
   DialogRouteLeg dialog(model, editAvailable, parent);
   dialog.m_choice.code = dialog.exec();
   return dialog.m_choice;
}

void DialogRouteLeg::Install(Registry& registry, const vazu::ModelVisible& model, std::function<bool()> editAvailable)
{
   // The model is held by reference and must outlive the registration; an empty editAvailable
   // counts as no.
   registry.Register<Id::RouteLeg>(
      [&model, editAvailable = std::move(editAvailable)](const Request<Id::RouteLeg>&, QWidget* parent) {
         return Execute(model, editAvailable && editAvailable(), parent);
      });
}

void DialogRouteLeg::Handle(const menu::MenuItemBase* row)
{
   // Waypoint 0 is a valid index, so the test is for the presence of user data, not for a value
   // other than zero.
   if (row == nullptr || !row->GetUserData().isValid()) {
      return;
   }
   Choose(Choice::Action::DirectTo, static_cast<std::uint16_t>(row->GetUserData().toUInt()));
}

void DialogRouteLeg::Choose(Choice::Action action, std::uint16_t index)
{
   m_choice.action = action;
   m_choice.index = index;
   accept();
}

} // namespace dialog

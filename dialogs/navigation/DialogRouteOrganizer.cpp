/*
 * Edits a private copy of the route list and tells the caller what to do next through the Choice.
 * The constructor copies the model's routes, the editing actions change m_routes, and the
 * destructor compares the copy with the model and stores it if they differ, so closing the dialog
 * keeps the changes whatever its result code. Rows carry the index of their route in m_routes, so
 * the methods that change the list rebuild the rows with Update, directly or through ToFront.
 * Activating a route or sending one to the chart also accepts the dialog; Execute takes m_chosen
 * and m_editOnChart out before the dialog is destroyed.
 */
#include "dialogs/navigation/DialogRouteOrganizer.h"

#include "app/TarvoModel.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/navigation/DialogRouteEdit.h"
#include "navigation/import/GPXRoutes.h"
#include "navigation/waypoint/AbstractWaypoint.h"
#include "panel/Commons.h"
#include "panel/chart/route/RouteEditing.h"
#include "services/partition/StickAction.h"
#include "state/format/ValueFormat.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/TreeMenu.h"

#include <fmt/format.h>

namespace dialog {

namespace {

constexpr unsigned RouteRowType = 0x350;

// Compares position by position, so the order counts: A, B against B, A is a difference, and
// moving a route to the front is enough to have the list stored.
bool SameRoutes(const vazu::navigation::Routes& a, const vazu::navigation::Routes& b)
{
   if (a.GetCount() != b.GetCount()) {
      return false;
   }
   for (std::size_t i = 0; i < a.GetCount(); ++i) {
      if (!a.Get(static_cast<unsigned>(i)).IsEqual3D(b.Get(static_cast<unsigned>(i)))) {
         return false;
      }
   }
   return true;
}

} // namespace

DialogRouteOrganizer::DialogRouteOrganizer(tarvo::Model& model, bool chartAvailable, QWidget* parent)
   : DialogMenuBase(Title<DialogRouteOrganizer, Id::RouteOrganizer>(), parent),
     m_model(model),
     m_chart(chartAvailable),
     m_routes(model.GetRoutes())
{
   AddItem([this] { CreateRouteAsk(); }, QStringLiteral("New"), icon::Id::New);
   AddItem([this] { ImportRoute(); }, QStringLiteral("Import USB"), icon::Id::ImportUSB);
   m_group = GetTree()->AddGroup(QStringLiteral("Existing routes"));
   Update();
   setMinimumHeight(panel::Commons::GetPixel(300));
   setMinimumWidth(panel::Commons::GetPixel(400));
}

DialogRouteOrganizer::~DialogRouteOrganizer()
{
   // Written only when something changed.
   if (!SameRoutes(m_routes, m_model.GetRoutes())) {
      m_model.SetNavigationRoutes(std::move(m_routes));
   }
}

DialogRouteOrganizer::Choice DialogRouteOrganizer::Execute(tarvo::Model& model, bool chartAvailable, QWidget* parent)
{
   // The choice has to outlive the inner block, so it is declared outside it. Its route is a
   // default one unless "Activate" was used, and editOnChart holds a value only after the chart
   // was chosen.
   Choice choice;
   {
      DialogRouteOrganizer dialog(model, chartAvailable, parent);
      choice.code = dialog.exec();
      choice.route = std::move(dialog.m_chosen);
      choice.editOnChart = std::move(dialog.m_editOnChart);
   } // the list is handed back before the caller flies the route
   return choice;
}

void DialogRouteOrganizer::Install(Registry& registry, tarvo::Model& model, std::function<bool()> chartAvailable)
{
   registry.Register<Id::RouteOrganizer>(
      [&model, chartAvailable = std::move(chartAvailable)](const Request<Id::RouteOrganizer>&, QWidget* parent) {
         return Execute(model, chartAvailable && chartAvailable(), parent);
      });
}

void DialogRouteOrganizer::Update()
{
   const option::ModelVisible& options = m_model.GetOptionsBase();
   const unit::Key distanceUnit = options.units.GetKey(parameter::UnitGroup::Distance);
   const unit::Key fuelUnit = options.units.GetKey(parameter::UnitGroup::Volume);
   // The route editor's speed: the estimates agree wherever they show.
   const float speed = panel::chart::route::GetPlanningSpeed(options.aircraft);
   const float consumption = options.fuelComputer.averageConsumption;
   const QString distanceLabel = QString::fromStdString(
      vazu::format::FormatUnit(distanceUnit, unit::FormatType::SpaceText));
   const QString fuelLabel = QString::fromStdString(vazu::format::FormatUnit(fuelUnit, unit::FormatType::SpaceText));
   m_group->RemoveChildren();
   for (std::size_t i = 0; i < m_routes.GetCount(); ++i) {
      const vazu::navigation::Route& route = m_routes.Get(static_cast<unsigned>(i));
      QStringList middle;
      // Names the waypoints between take-off and landing. Writing k + 1 < size() rather than k <
      // size() - 1 keeps an empty route out of the loop, where the unsigned subtraction would wrap
      // round.
      for (std::size_t k = 1; k + 1 < route.waypoints.size(); ++k) {
         middle << QString::fromStdString(route.waypoints[k].name);
      }
      const float length = vazu::navigation::GetDistanceSphere(route.waypoints);
      const float time = length / speed;
      // Length in metres over speed gives seconds, and consumption is per hour, hence the 3600. A
      // route of 90000 m at 50 m/s takes 1800 s; at 20 l/h that is 1800 * 20 / 3600 = 10 l,
      // converted to the pilot's unit below.
      const float fuel = time * consumption / 3600.0f;
      const QString info =
         QStringLiteral("%1  %2%3  %4%5 ")
            .arg(QString::fromStdString(panel::chart::route::FormatElapsed(time)))
            .arg(QString::number(static_cast<double>(unit::Convert(length, unit::key::m, distanceUnit)), 'f', 0))
            .arg(distanceLabel)
            .arg(QString::number(static_cast<double>(unit::Convert(fuel, unit::key::l, fuelUnit)), 'f', 0))
            .arg(fuelLabel);
      GetTree()->AddRow(QString::fromStdString(route.GetTitle()), middle.join(QLatin1Char('-')), info, QString(),
                        static_cast<unsigned>(i), icon::Icons::GetIcon(icon::Id::RouteItem), RouteRowType);
   }
   adjustSize();
}

void DialogRouteOrganizer::ToFront(unsigned index)
{
   m_routes.MoveToFront(index);
   Update();
   // The old index no longer names this route, so the first row is selected instead; an empty
   // group has no child 0.
   if (m_group->childCount() > 0) {
      GetTree()->SetCurrentItem(menu::MenuItemBase::FromItem(m_group->child(0)));
   }
}

void DialogRouteOrganizer::OnClick(menu::MenuItemBase* row)
{
   if (row == nullptr || !row->GetUserData().isValid()) {
      return;
   }
   const unsigned index = row->GetUserData().toUInt();
   if (index >= m_routes.GetCount()) {
      return;
   }
   DialogListSelect actions(QString::fromStdString(m_routes.Get(index).GetTitle()), this);
   actions.AddCallback(
      [this, index] {
         // Copied, not moved: m_routes has to stay complete for the comparison in the destructor.
         m_chosen = m_routes.Get(index);
         accept();
      },
      QStringLiteral("Activate"), icon::Id::Activate);
   actions.AddCallback([this, index] { EditRouteAsk(index); }, QStringLiteral("Edit"), icon::Id::Edit);
   actions.AddCallback([this, index] { RenameRoute(index); }, QStringLiteral("Rename"), icon::Id::Rename);
   actions.AddCallback([this, index] { ReverseRoute(index); }, QStringLiteral("Reverse"), icon::Id::Reverse);
   actions.AddCallback([this, index] { DeleteRoute(index); }, QStringLiteral("Remove"), icon::Id::Remove);
   actions.exec();
}

void DialogRouteOrganizer::CreateRouteAsk()
{
   if (!m_chart) {
      CreateAsList();
      return;
   }
   DialogListSelect ask(QStringLiteral("Create new route"), this);
   ask.AddCallback([this] { CreateOnChart(); }, QStringLiteral("Create on chart"), icon::Id::Maps);
   ask.AddCallback([this] { CreateAsList(); }, QStringLiteral("Create as list"), icon::Id::List);
   ask.exec();
}

void DialogRouteOrganizer::CreateOnChart()
{
   // An empty route in the optional means a new one to be drawn; no value at all means the chart
   // was not asked for.
   m_editOnChart = vazu::navigation::Route();
   accept();
}

void DialogRouteOrganizer::CreateAsList()
{
   const map::Coordinate2D position = m_model.GetCoordinate().first;
   Request<Id::Waypoint> request;
   request.point = position;
   request.mask = vazu::waypoint::class_type::Airfield;
   request.live = false;
   request.title = QStringLiteral("Takeoff");
   request.emptyShown = false; // no airfield around: nothing to choose
   const Result<Id::Waypoint> takeoff = Registry::Get().Open<Id::Waypoint>(request, this);
   if (!takeoff.waypoint) {
      return;
   }
   // The same request serves for the landing with only the title changed, so both choices start
   // from the same position and mask. Cancelling either one leaves m_routes untouched.
   request.title = QStringLiteral("Landing");
   const Result<Id::Waypoint> landing = Registry::Get().Open<Id::Waypoint>(request, this);
   if (!landing.waypoint) {
      return;
   }
   vazu::navigation::Route route("", {*takeoff.waypoint, *landing.waypoint});
   // Two airfields 1000 m apart or less make no route: nothing is said.
   if (m_routes.Append(std::move(route)) == nullptr) {
      return;
   }
   Update();
   // The new route is already in the list as its last entry, so leaving the editor without a
   // usable result does not lose it.
   EditRouteList(static_cast<unsigned>(m_routes.GetCount() - 1));
}

void DialogRouteOrganizer::EditRouteAsk(unsigned index)
{
   if (!m_chart) {
      EditRouteList(index);
      return;
   }
   DialogListSelect ask(QStringLiteral("Where to edit?"), this);
   ask.AddCallback([this, index] { EditRouteChart(index); }, QStringLiteral("Edit route on chart"), icon::Id::Maps);
   ask.AddCallback([this, index] { EditRouteList(index); }, QStringLiteral("Edit route as list"), icon::Id::List);
   ask.exec();
}

void DialogRouteOrganizer::EditRouteChart(unsigned index)
{
   if (index >= m_routes.GetCount()) {
      return;
   }
   m_editOnChart = m_routes.Get(index);
   accept();
}

void DialogRouteOrganizer::EditRouteList(unsigned index)
{
   if (index >= m_routes.GetCount()) {
      return;
   }
   Request<Id::RouteEdit> request{m_routes.Get(index)};
   Result<Id::RouteEdit> edited = Registry::Get().Open<Id::RouteEdit>(request, this);
   // The empty test comes first, so a result without waypoints is never passed to Set. In both
   // failing cases the method ends without moving the route; only a result that Set accepts goes
   // to the front.
   if (edited.route.waypoints.empty() || !m_routes.Set(index, std::move(edited.route))) {
      return;
   }
   ToFront(index);
}

std::string DialogRouteOrganizer::CutName(const QString& text)
{
   // Counted in code points, not in QChar: a character outside the basic plane takes two QChars
   // but one entry here, so the cut cannot leave half a surrogate pair.
   QVector<uint> characters = text.toUcs4();
   if (characters.size() > static_cast<int>(vazu::navigation::Route::MaxName)) {
      characters.resize(static_cast<int>(vazu::navigation::Route::MaxName));
   }
   return QString::fromUcs4(characters.data(), characters.size()).toStdString();
}

void DialogRouteOrganizer::RenameRoute(unsigned index)
{
   if (index >= m_routes.GetCount()) {
      return;
   }
   DialogLineEdit edit(QStringLiteral("Route"), QStringLiteral("Entern new name:"),
                       QString::fromStdString(m_routes.Get(index).name), widget::EditBox::Default, this);
   if (edit.exec() != 1) {
      return;
   }
   m_routes[index].name = CutName(edit.GetInputText());
   ToFront(index);
}

void DialogRouteOrganizer::ReverseRoute(unsigned index)
{
   if (index >= m_routes.GetCount()) {
      return;
   }
   m_routes.Reverse(index);
   ToFront(index);
}

void DialogRouteOrganizer::DeleteRoute(unsigned index)
{
   if (index >= m_routes.GetCount()) {
      return;
   }
   if (!DialogMessage::AskYesNo(QStringLiteral("Are you sure to delete selected route?"), this, true)) {
      return;
   }
   // The routes after the erased one get a lower index, so the rows must be rebuilt before another
   // click.
   m_routes.Erase(index);
   Update();
}

void DialogRouteOrganizer::ImportRoute()
{
   // Held until the method returns, so the stick stays reserved while the pilot chooses a file and
   // during the import.
   const core::StickAction stick(DialogFileSelect::GetFilesystem());
   if (!stick) {
      return; // told: another action has the stick
   }
   DialogFileSelect select(QStringLiteral("Select GPX file"), this, core::Filesystem::Type::Usb,
                           DialogFileSelect::TextMode::Name, QStringList{QStringLiteral("*.gpx")});
   if (select.exec() != 1) {
      return;
   }
   // The import adds to m_routes directly, so the number of new routes is the growth of the list:
   // 5 before and 8 after reports 3. They reach the model when the dialog closes.
   const std::size_t before = m_routes.GetCount();
   vazu::navigation::ImportGPXRoutes(m_routes, select.GetSelectedData().toString().toStdString());
   m_model.PostInfoMsg(fmt::format("{} routes were imported.", m_routes.GetCount() - before), 6000, 5000,
                       vazu::message::Behavior::Popup);
   Update();
}

} // namespace dialog

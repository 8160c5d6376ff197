// Every option icon, key and panel button that opens a dialog, driven as
// the pilot does, against the dialogs the program installs: each must
// reach its own dialog, and no id is left without one (missing or
// pending).

#include "app/ConsolePopup.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/MenuDialogs.h"
#include "gl/ShaderProgram.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "panel/MainPanel.h"
#include "panel/MainPanelKeys.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/PanelEngine.h"
#include "panel/panels/options/PanelOptions.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "program/tests/support/DialogModel.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using dialog::Id;
using Kind = dialog::Registry::Kind;

// The class name in the id's registry row, copied into a string so that failure messages can
// append to it.
std::string Name(Id id)
{
   return std::string(dialog::RowOf(id).className);
}

// The fixture first notes what kind of opener stands behind each id, then puts a recorder in its
// place. A test presses an icon or key and reads the ids from reached, or registers its own typed
// handler for one id when it needs the request's arguments.
class DialogReach : public uitest::UiTest
{
protected:
   void SetUp() override
   {
      // The shaders and the font texture the program draws with: without
      // the font the window's first frame cautions the pilot.
      opengl::ShaderProgramCommon::SetPath(QStringLiteral(TARVO_BINARY_DIR "/shaders/"));
      model = programtest::MakeDialogModel(store);
      // The kinds have to be read before the next loop: once the recorders are registered, the
      // registry describes them and no longer what was installed.
      for (const dialog::Row& row : dialog::Rows())
         kinds[row.id] = dialog::Registry::Get().GetKind(row.id);
      // From here on each id records that it was reached and closes at once.
      for (const dialog::Row& row : dialog::Rows()) {
         // The id is copied into the capture because row ends with the loop. It is noted when the
         // dialog is made, before it runs. The zero timer fires once the dialog's event loop
         // turns, so a modal call returns instead of blocking the test; with the dialog as its
         // context, the timer lapses if the dialog is destroyed first.
         dialog::Registry::Get().Register(row.id, [this, id = row.id](QWidget*) {
            reached.push_back(id);
            auto d = std::make_unique<QDialog>();
            QTimer::singleShot(0, d.get(), &QDialog::reject);
            return d;
         });
      }
   }
   // The recorders capture the fixture, so they must not remain in the registry after it is gone.
   void TearDown() override { programtest::UninstallDialogs(); }

   // The main window over the model, its clock stopped.
   std::unique_ptr<panel::MainPanel> MakeWindow()
   {
      return paneltest::MakeBareWindow(*model, QSize(800, 600), unit, board, &filesystem);
   }

   // The order of the members matters: filesystem is built from board, and model, made over store,
   // is destroyed before it.
   can::DirectNOD store;
   TarvoUnitCAN unit;
   update::ModelData board;
   core::Filesystem filesystem{board};
   std::unique_ptr<tarvo::Model> model;
   std::map<Id, Kind> kinds;
   // In order of opening and with repeats, so a key that opens its dialog twice shows up as two
   // entries.
   std::vector<Id> reached;
};

TEST_F(DialogReach, EveryDialogIsRegisteredAndNoneIsPending)
{
   // Pending ids are gathered into one message that lists them together, while a missing id fails
   // on its own line.
   std::string pending;
   for (const auto& [id, kind] : kinds) {
      if (kind == Kind::Pending)
         pending += Name(id) + ' ';
      EXPECT_NE(kind, Kind::Missing) << Name(id);
   }
   EXPECT_TRUE(pending.empty()) << "still pending: " << pending;
   // The dialogs that take arguments are told from pending ones.
   EXPECT_EQ(kinds[Id::AirfieldDetails], Kind::Opener);
   EXPECT_EQ(kinds[Id::AirspaceInfo], Kind::Opener);
   EXPECT_EQ(kinds[Id::CANConsole], Kind::Opener);
   EXPECT_EQ(kinds[Id::RouteEdit], Kind::Opener);
   EXPECT_EQ(kinds[Id::UserWaypoint], Kind::Opener);
}

TEST_F(DialogReach, EveryIconKeyAndButtonReachesItsOwnDialog)
{
   paneltest::FakeOptionServices services;
   // With these values the Tank icon leads to the tank dialog; the software tank row below swaps
   // in others for the length of its own call.
   services.engine = panel::option::AbstractServices::EngineUnit{0x20, 1, false};
   services.pemo = true;
   services.teso = true;
   services.fikos = 1;
   panel::PanelHost host;
   host.model = model.get();
   panel::option::PanelOptions options(QSize(800, 600), host, services);

   std::unique_ptr<panel::MainPanel> made = MakeWindow();
   panel::MainPanel& window = *made;
   panel::MainPanelKeys keys(window);
   panel::PanelHost sourceHost;
   sourceHost.model = model.get();
   panel::ModelSources sources(sourceHost);
   // Some keys open their dialog only over the main window itself.
   const auto overWindow = [&window](const std::function<void()>& key) {
      // The window must be shown and active while the key acts, and is hidden again so that the
      // next row doesn't inherit an active window.
      window.show();
      QApplication::setActiveWindow(&window);
      key();
      window.hide();
   };

   // Each row pairs a label for the failure trace with the act and the one id it must reach. The
   // rows run in order over the same model and services, so a row that changes either must restore
   // it or leave later rows unaffected.
   const struct
   {
      const char* what;
      std::function<void()> act;
      Id id;
   } actions[] = {
      {"Logbook icon", [&] { options.HandleLogbook(); }, Id::Logbook},
      {"Routes icon", [&] { options.HandleRoutes(); }, Id::RouteOrganizer},
      {"Settings icon", [&] { options.HandleUserSettings(); }, Id::Settings},
      {"Crew icon", [&] { options.HandleCrew(); }, Id::Crew},
      {"Checklist icon", [&] { options.HandleChecklist(); }, Id::Checklist},
      {"Audio icon", [&] { options.HandleAudio(); }, Id::Audio},
      {"ADSB/Flarm icon", [&] { options.HandleTraffic(); }, Id::ADSB},
      {"Waypoints icon", [&] { options.HandleUserWaypoints(); }, Id::UserWaypointList},
      {"Maps/DB icon", [&] { options.HandleMaps(); }, Id::Maps},
      {"Network icon", [&] { options.HandleWireless(); }, Id::Wireless},
      {"Info icon", [&] { options.HandleInfo(); }, Id::SystemInfo},
      {"service Settings icon", [&] { options.HandleServiceSettings(); }, Id::SettingsService},
      {"Layout icon", [&] { options.HandleLayout(); }, Id::SettingsLayout},
      {"Parameters icon", [&] { options.HandleParameters(); }, Id::Parameters},
      {"AHRS level icon", [&] { options.HandleAHRSLevel(); }, Id::MountCorrection},
      {"Eng. & Sens. icon", [&] { options.HandleRilo(); }, Id::Rilo},
      {"Tank icon", [&] { options.HandleTank(); }, Id::Tank},
      {"Tank icon, software tank",
       [&] {
          // The options panel was built before this change and still has to follow it: the same
          // icon now leads to the parameter editor. The first values are put back for the rows
          // after it.
          services.engine = panel::option::AbstractServices::EngineUnit{0x20, 0, true};
          options.HandleTank();
          services.engine = panel::option::AbstractServices::EngineUnit{0x20, 1, false};
       },
       Id::ParamEdit},
      {"Compass icon", [&] { options.HandleCompassCalibration(); }, Id::TesoARCalibration},
      {"Fiko icon", [&] { options.HandleFiko(); }, Id::FikoConfig},
      {"Ulvo icon", [&] { options.HandleUlvo(); }, Id::UlvoConfig},
      {"Offset icon", [&] { options.HandleOffset(); }, Id::Offset},
      {"CAS Correct icon", [&] { options.HandleCASCorrect(); }, Id::CalibratedAirspeed},
      {"Autopilot icon", [&] { options.HandleAutopilot(); }, Id::Autopilot},
      {"CAN Devices icon", [&] { options.HandleCANDevices(); }, Id::UnitsSpecial},
      {"logbook key", [&] { overWindow([&] { keys.ShowLogbook(); }); }, Id::Logbook},
      {"select waypoint key", [&] { keys.SelectWaypoint(); }, Id::Waypoint},
      {"nearest airfield key without one", [&] { overWindow([&] { keys.SelectNearestAirfield(-1); }); }, Id::Waypoint},
      {"user waypoint key",
       [&] {
          // The key needs at least one user waypoint in the model; with none it shows a message
          // and opens no dialog.
          model->AddUserWaypoint(vazu::waypoint::User({}, "MINE", "", vazu::waypoint::UserType::Imported));
          overWindow([&] { keys.SelectUserWaypoint(); });
       },
       Id::Waypoint},
      {"checklist key", [&] { overWindow([&] { keys.ActivateChecklist(); }); }, Id::ChecklistSelect},
      {"chart layers button", [&] { window.ShowChartLayersDialog(); }, Id::ChartLayers},
      {"altitude box", [&] { sources.ShowAltitudeInfo(); }, Id::AltitudeInfo},
      {"engine status box", [&] { sources.ShowEngineStatus(); }, Id::EngineStatus},
      {"engine panel's extras",
       [&] {
          panel::PanelEngine engine(QSize(800, 600), sourceHost);
          engine.GetExtras()->GetCallback()(engine.GetExtras(), nullptr);
       },
       Id::EnginePanelExtras},
   };
   // The whole list is compared, not just its first entry: for the Logbook icon it must be exactly
   // {Logbook}, so no dialog, a wrong one or an additional one all fail. The first such miss ends
   // the test. The kind noted in SetUp then shows that a plain dialog was installed for that id.
   for (const auto& a : actions) {
      SCOPED_TRACE(a.what);
      reached.clear();
      a.act();
      ASSERT_EQ(reached, std::vector<Id>{a.id}) << "reached " << (reached.empty() ? "nothing" : Name(reached[0]));
      EXPECT_EQ(kinds[a.id], Kind::Dialog) << Name(a.id);
   }
}

// The nearest-airfield key without a listed airfield asks for the airfields
// within 200 km, under its own title, not the general waypoint search.
TEST_F(DialogReach, TheNearestAirfieldKeyListsTheAirfieldsAround)
{
   std::vector<dialog::Request<Id::Waypoint>> asked;
   // This typed handler takes the place of the recorder for this id and keeps a copy of each
   // request, so the fields can be checked after the key has returned.
   dialog::Registry::Get().Register<Id::Waypoint>([&asked](const dialog::Request<Id::Waypoint>& r, QWidget*) {
      asked.push_back(r);
      return dialog::Result<Id::Waypoint>{};
   });
   std::unique_ptr<panel::MainPanel> made = MakeWindow();
   panel::MainPanel& window = *made;
   panel::MainPanelKeys keys(window);
   window.show();
   QApplication::setActiveWindow(&window);
   keys.SelectNearestAirfield(-1);
   window.hide();
   ASSERT_EQ(asked.size(), 1u);
   EXPECT_EQ(asked[0].title, QStringLiteral("Nearest airfields"));
   EXPECT_EQ(asked[0].mask, vazu::waypoint::class_type::Airfield);
   // The radius is in metres: 200 km is 200000.
   EXPECT_FLOAT_EQ(asked[0].radius, 200000.0f);
}

// The waypoint key asks for an airfield's confirmation at the screen centre.
// The user-waypoint key: with none a message and no list; else the user
// waypoints within 2500 km, the one chosen flown to; over a dialog nothing.
TEST_F(DialogReach, TheWaypointKeysAskAndFlyToTheChoice)
{
   std::vector<dialog::Request<Id::Waypoint>> asked;
   // Captured by reference, so changing it later changes the handler's answer without registering
   // again.
   std::string choice = "ALPHA";
   dialog::Registry::Get().Register<Id::Waypoint>([&asked, &choice](const dialog::Request<Id::Waypoint>& r, QWidget*) {
      asked.push_back(r);
      dialog::Result<Id::Waypoint> chosen;
      chosen.code = QDialog::Accepted;
      chosen.waypoint = vazu::navigation::Waypoint(choice, map::Coordinate3D(0.14f, 0.82f, 300.0f));
      return chosen;
   });
   std::vector<std::string> lines;
   std::unique_ptr<panel::MainPanel> made = MakeWindow();
   panel::MainPanel& window = *made;
   tarvo::ConsolePopup popup([&lines](const std::string& line) { lines.push_back(line); });
   model->SetPopup(&popup);
   panel::MainPanelKeys keys(window);
   window.show();
   QApplication::setActiveWindow(&window);
   // The name of the last waypoint in the route, or an empty string without a route. The route is
   // copied, because the guard is a temporary that ends with that statement.
   const auto flown = [this] {
      const auto route = model->GetNavigation().GetCoreGuard().GetCore().route;
      return route.waypoints.empty() ? std::string() : route.waypoints.back().name;
   };

   keys.SelectWaypoint();
   ASSERT_EQ(asked.size(), 1u);
   EXPECT_EQ(asked[0].mask, 0u) << "the class is asked";
   ASSERT_TRUE(asked[0].confirmAt.has_value());
   // The centre of an 800 by 600 window as Qt counts pixels: 0 to 799 gives 399, 0 to 599 gives
   // 299.
   EXPECT_EQ(*asked[0].confirmAt, window.mapToGlobal(QPoint(399, 299)));
   // The route is read only after a model tick, here and below.
   model->Update50ms();
   EXPECT_EQ(flown(), "ALPHA");
   asked.clear();
   choice = "MINE";

   // The model has no user waypoint yet, so this press must end in the message alone.
   keys.SelectUserWaypoint();
   model->Update50ms();
   EXPECT_TRUE(asked.empty());
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_NE(lines[0].find("No user waypoints available."), std::string::npos) << lines[0];
   popup.Hide(tarvo::ConsolePopup::Event::Confirm);

   model->AddUserWaypoint(vazu::waypoint::User({}, "MINE", "", vazu::waypoint::UserType::Imported));
   keys.SelectUserWaypoint();
   ASSERT_EQ(asked.size(), 1u);
   EXPECT_EQ(asked[0].mask, vazu::waypoint::class_type::User);
   EXPECT_FLOAT_EQ(asked[0].radius, 2500000.0f);
   EXPECT_FALSE(asked[0].confirmAt.has_value());
   model->Update50ms();
   EXPECT_EQ(flown(), "MINE");

   // Over a dialog (the main window not active) the key does nothing.
   window.hide();
   // A user waypoint exists by now, so an empty list here comes from the inactive window and not
   // from the case without waypoints.
   asked.clear();
   keys.SelectUserWaypoint();
   EXPECT_TRUE(asked.empty());
   // The popup is local to the test while the model belongs to the fixture and outlives it, so the
   // model must let go of the pointer first.
   model->SetPopup(nullptr);
}

// The tank chosen in the list reaches the tank dialog.
TEST_F(DialogReach, RequestsCarryTheirArguments)
{
   std::vector<int> tanks;
   dialog::Registry::Get().Register<Id::Tank>([&tanks](const dialog::Request<Id::Tank>& r, QWidget*) {
      tanks.push_back(r.tank);
      return dialog::Result<Id::Tank>{QDialog::Accepted, false};
   });
   paneltest::FakeOptionServices services;
   // With 2 as the second value the icon asks which tank through the list before it opens the
   // dialog.
   services.engine = panel::option::AbstractServices::EngineUnit{0x20, 2, false};
   panel::PanelHost host;
   panel::option::PanelOptions options(QSize(800, 600), host, services);
   // Only ListSelect plays a part here; the other overrides exist because the interface demands
   // them and return neutral values.
   struct Lists final : menu::AbstractDialogs
   {
      int SpinBox(menu::MenuItemSpinBase&, Spin, int, QWidget*) override { return 0; }
      int Degree(menu::MenuItemDegree&, QWidget*) override { return 0; }
      ListResult ListSelect(const QString&, std::span<const menu::ListItem> items, const QString&, QWidget*) override
      {
         // The first call accepts the second row, so the list must hold at least two. Any later
         // call gets a default result, so a list shown again isn't answered with the same choice.
         return ++calls == 1 ? ListResult{QDialog::Accepted, items[1].data} : ListResult{};
      }
      TextResult LineEdit(const QString&, const QString&, const QString&, int, QWidget*) override { return {}; }
      int SubMenu(const QString&, std::vector<std::unique_ptr<menu::MenuItemCallback>>&&, QWidget*) override
      {
         return 0;
      }
      std::optional<int> GetValue(const QString&, int, int, int, int) override { return std::nullopt; }
      std::optional<unsigned> PickParameter(const QString&, unsigned, QWidget*) override { return std::nullopt; }
      AzimuthResult Azimuth(menu::AbstractMenuItemEdit&, const vazu::ModelVisible&, float bug, int, QWidget*) override
      {
         return {0, bug};
      }
      int calls = 0;
   } lists;
   menu::Dialogs::Install(&lists);
   options.HandleTank();
   // The tank number counts from 0: the second row carries 1, and that value must arrive in the
   // request unchanged, exactly once.
   EXPECT_EQ(tanks, std::vector<int>{1}); // "Tank 2"
}

} // namespace

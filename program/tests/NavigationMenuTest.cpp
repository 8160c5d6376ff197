// The application menu's "Navigation" row, driven as the pilot does with
// the dialogs the program installs: OK opens the menu, the knob and OK open
// the row's commands, and the waypoint chosen in the search is flown to;
// the route command opens the routes.

#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "dialogs/base/AbstractDialog.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/navigation/DialogRouteLeg.h"
#include "dialogs/navigation/DialogRouteOrganizer.h"
#include "dialogs/navigation/DialogWaypoint.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/NavigationStore.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "program/InstallDialogs.h"
#include "services/partition/Filesystem.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/SlideMenu.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace nav = vazu::navigation;
using uitest::Knob;

// Makes the row of that title current in the focused list (the knob's
// place) and presses OK.
void ChooseRow(const QString& title)
{
   // The list is found by keyboard focus, so the menu wanted must already have it. A failed
   // assertion here leaves only this helper, and the calling test runs on.
   auto* tree = dynamic_cast<menu::TreeMenu*>(QApplication::focusWidget());
   ASSERT_NE(tree, nullptr) << "no menu list has the keys";
   QStringList rows;
   // itemBelow follows the rows as shown, from the top down, so the children of a collapsed row
   // are not found. An empty list starts at null and falls through to the failure below.
   for (QTreeWidgetItem* item = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr; item != nullptr;
        item = tree->itemBelow(item)) {
      menu::MenuItemBase* row = menu::MenuItemBase::FromItem(item);
      if (row == nullptr) {
         continue;
      }
      rows << row->GetTitle();
      if (row->GetTitle() == title) {
         // The row is made current before OK is pressed, because OK acts on the current row.
         tree->SetCurrentItem(row);
         Knob::Ok();
         return;
      }
   }
   ADD_FAILURE() << title.toStdString() << " not in " << rows.join(',').toStdString();
}

// Gives each test a model with a one-waypoint database on disk, the program's dialogs in the
// shared registry and an 800 x 600 window with the keys.
class NavigationMenuTest : public uitest::UiTest
{
protected:
   // The databases load through the program's shared file buffer.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   void SetUp() override
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      model = std::make_unique<tarvo::Model>(111, store, root.Get() / "Tarvo.sqlite");
      // One field 3 km north of the aircraft's last known position.
      const map::Coordinate2D aircraft = model->GetCoordinate().first;
      // The aircraft's position comes from the model, so the model is made first. The database is
      // saved as a file because the store loads from folders.
      vazu::waypoint::HashContainer database;
      // The offsets are metres east, then north: 0 and 3000 put ALPHA due north.
      database.Add(std::make_unique<vazu::waypoint::WaypointSimple>(
         "ALPHA", map::Coordinate3D(map::GetCoordinate(aircraft, 0, 3000.0f), 400)));
      std::filesystem::create_directories(root.Get() / "air");
      std::filesystem::create_directories(root.Get() / "wpt");
      // This must be saved before Load below reads the folder. The air folder exists but stays
      // empty.
      ASSERT_TRUE(database.Save(root.Get() / "wpt" / "Menu-V3.wpt", 2));
      model->GetNavigationStore().Load(root.Get() / "air", root.Get() / "wpt", [](const std::string&) {});
      // The registry is shared by the whole process and now holds dialogs tied to this model,
      // hence the clearing in TearDown.
      program::InstallDialogs(dialog::Registry::Get(), model.get());

      window = paneltest::MakeBareWindow(*model, QSize(800, 600), unit, board, &filesystem);
      uitest::ShowAndFocus(*window);
   }
   void TearDown() override
   {
      // The window goes first, while the model and the dialogs it may use still exist. The
      // registry, the installed menu dialogs and the QNH parameters are static and would otherwise
      // stay behind after the fixture's model is gone.
      window.reset();
      dialog::Registry::Get().Clear();
      menu::Dialogs::Install(nullptr);
      dialog::DialogSpinBoxQNH::SetParameters(nullptr);
   }

   // OK on the window opens the application menu; its "Navigation" row
   // opens the navigation commands.
   void OpenNavigation()
   {
      QTest::keyClick(window.get(), Qt::Key_Return);
      ASSERT_TRUE(window->GetApplicationMenu().isVisible());
      // Lets pending events run before ChooseRow looks for the list that has the focus.
      QApplication::processEvents();
      ChooseRow(QStringLiteral("Navigation"));
   }

   // Members are destroyed in reverse order, so the folder outlives the model, whose database file
   // lies in it, and the window declared last goes before everything it refers to.
   scratch::Folder root{"navigation-menu"};
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   TarvoUnitCAN unit;
   update::ModelData board;
   core::Filesystem filesystem{board};
   std::unique_ptr<panel::MainPanel> window;
};

TEST_F(NavigationMenuTest, DirectToOpensTheSearchAndTheChosenWaypointIsFlown)
{
   // Filled inside the first handler and checked at the end, once the dialogs are closed.
   QStringList commands;
   // The commands of the row, then the class question, then the search.
   uitest::WhenDialogOfTypeOpens<dialog::AbstractDialog>([&commands](dialog::AbstractDialog*) {
      auto* tree = dynamic_cast<menu::TreeMenu*>(QApplication::focusWidget());
      ASSERT_NE(tree, nullptr);
      // The titles are collected before a command is chosen, while the list still has the focus.
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
         commands << menu::MenuItemBase::FromItem(tree->topLevelItem(i))->GetTitle();
      }
      // Each handler is set before the key press that opens its dialog. They nest in the order the
      // pilot meets them: commands, class question, search.
      uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([](dialog::DialogListSelect* question) {
         uitest::WhenDialogOfTypeOpens<dialog::DialogWaypoint>([](dialog::DialogWaypoint* search) {
            // The database holds ALPHA alone, so the search over all classes must list exactly
            // one.
            EXPECT_EQ(search->GetCount(), 1);
            search->GetTree()->setFocus();
            Knob::Ok(); // the nearest is current
         });
         // Turns the knob until "All" is current, at most once per entry. If "All" is absent the
         // loop still ends, and the assertion below fails instead of the test hanging.
         for (int i = 0; i < question->GetList()->count() && question->GetSelectedItem() != QStringLiteral("All");
              ++i) {
            Knob::Turn(true);
         }
         ASSERT_EQ(question->GetSelectedItem(), QStringLiteral("All"));
         Knob::Ok();
      });
      ChooseRow(QStringLiteral("Direct to / waypoint ..."));
   });
   OpenNavigation();
   // Asks for the core afresh on each call, so the wait below sees a route set in the meantime.
   const auto waypoints = [this] { return model->GetNavigation().GetCoreGuard().GetCore().route.waypoints.size(); };
   // The wait accepts one or more; the assertion after it then insists on exactly one, so an extra
   // waypoint is noticed.
   uitest::WaitUntil([&waypoints] { return waypoints() >= 1; });
   ASSERT_EQ(waypoints(), 1u);
   EXPECT_EQ(model->GetNavigation().GetCoreGuard().GetCore().route.waypoints[0].name, "ALPHA");
   EXPECT_TRUE(commands.contains(QStringLiteral("Route ...")));
   EXPECT_TRUE(commands.contains(QStringLiteral("Set marker")));
}

TEST_F(NavigationMenuTest, TheRouteCommandOpensTheRoutesOrTheLegsOfTheRouteFlown)
{
   // No route flown: the organizer.
   bool organizer = false;
   uitest::WhenDialogOfTypeOpens<dialog::AbstractDialog>([&organizer](dialog::AbstractDialog*) {
      uitest::WhenDialogOfTypeOpens<dialog::DialogRouteOrganizer>([&organizer](dialog::DialogRouteOrganizer* routes) {
         // The flag proves which dialog came up; rejecting it lets the calls that opened it
         // return.
         organizer = true;
         routes->reject();
      });
      ChooseRow(QStringLiteral("Route ..."));
   });
   OpenNavigation();
   EXPECT_TRUE(uitest::WaitUntil([&organizer] { return organizer; }));
   // The remaining steps call SelectRoute on the window directly, so the menu is put away first.
   window->GetApplicationMenu().Hide();

   // A route flown: its legs; the third waypoint chosen becomes the leg.
   const map::Coordinate2D aircraft = model->GetCoordinate().first;
   std::vector<nav::Waypoint> points;
   for (int i = 0; i < 4; ++i) {
      // Points run east in steps of 5 km: W0 at the aircraft, W1 at 5 km, W2 at 10 km and W3 at 15
      // km.
      points.emplace_back("W" + std::to_string(i),
                          map::Coordinate3D(map::GetCoordinate(aircraft, 5000.0f * static_cast<float>(i), 0), 400));
   }
   window->SetRoute(nav::Route("TRIP", std::move(points)));
   // Navigation is given the aircraft's position with the new route before the command is used.
   model->GetNavigation().Update(aircraft, 50.0f);
   // With a route flown the same command must open the legs. The handler is set beforehand because
   // the choice has to be made before SelectRoute returns.
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteLeg>([](dialog::DialogRouteLeg* legs) {
      legs->GetTree()->setFocus();
      ChooseRow(QStringLiteral("W2"));
   });
   window->SelectRoute();
   // Legs count from 0, so W2, the third point, is leg 2.
   EXPECT_EQ(model->GetNavigation().GetCoreGuard().GetCore().leg, 2);

   // "Deactivate" ends it; the next command opens the organizer again.
   model->GetNavigation().Update(aircraft, 50.0f);
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteLeg>([](dialog::DialogRouteLeg* legs) {
      legs->GetTree()->setFocus();
      for (int i = 0; i < 10; ++i) {
         Knob::Turn(false);
      }
      ChooseRow(QStringLiteral("Deactivate"));
   });
   window->SelectRoute();
   // An empty mode shows that the route itself was dropped, not just its leg changed.
   EXPECT_EQ(model->GetNavigation().GetCoreGuard().GetCore().route.GetMode(), nav::Route::Mode::Empty);
}

} // namespace

// The route editor, the route organizer and the legs of the flown route,
// driven with the knob as the pilot does, on a real model and its settings
// database. The waypoint chooser is the registry's: a test stand-in picks
// the waypoint the script asks for.

#include "app/ConsolePopup.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/navigation/DialogRouteEdit.h"
#include "dialogs/navigation/DialogRouteLeg.h"
#include "dialogs/navigation/DialogRouteOrganizer.h"
#include "dialogs/navigation/tests/support/MenuRows.h"
#include "dialogs/navigation/tests/support/StickFiles.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "options/database/Database.h"
#include "panel/Commons.h"
#include "foundation/units/Unit.h"
#include "state/format/ValueFormat.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ListWidget.h"

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace routedialogstest {

namespace nav = vazu::navigation;
using dialog::Id;
using uitest::Knob;

constexpr float Deg = map::DegToRad;
const map::Coordinate3D Home(10 * Deg, 47 * Deg, 400);

// A point east and north of home (m).
nav::Waypoint At(const std::string& name, float east, float north)
{
   return nav::Waypoint(name, map::Coordinate3D(map::GetCoordinate(Home, east, north), 400));
}

// A route of n waypoints 5 km apart going east.
nav::Route Eastward(const std::string& name, int n)
{
   std::vector<nav::Waypoint> points;
   for (int i = 0; i < n; ++i) {
      points.push_back(At("P" + std::to_string(i), 5000.0f * static_cast<float>(i), 0));
   }
   return nav::Route(name, std::move(points));
}

using navtest::Rows;

// Moves the knob to the row of that title (from the current one) and
// presses OK.
void Choose(const dialog::DialogMenuBase& dialog, const QString& title)
{
   menu::TreeMenu* tree = dialog.GetTree();
   const auto there = [&] { return tree->GetCurrentRow() != nullptr && tree->GetCurrentRow()->GetTitle() == title; };
   for (int i = 0; i < 80 && !there(); ++i) {
      Knob::Turn(true);
   }
   for (int i = 0; i < 80 && !there(); ++i) {
      Knob::Turn(false);
   }
   ASSERT_NE(tree->GetCurrentRow(), nullptr);
   ASSERT_EQ(tree->GetCurrentRow()->GetTitle(), title);
   Knob::Ok();
}

// Picks the row of that text in the next list dialog.
void AnswerList(const QString& text)
{
   uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([text](dialog::DialogListSelect* list) {
      QStringList rows;
      for (int i = 0; i < list->GetList()->count(); ++i) {
         rows << list->GetList()->item(i)->text();
      }
      const int at = static_cast<int>(rows.indexOf(text));
      ASSERT_GE(at, 0) << text.toStdString() << " not in " << rows.join(',').toStdString();
      Knob::Turn(true, at);
      Knob::Ok();
   });
}

// Answers the next yes/no question with OK: "Yes" has the focus.
// (The question is a plain dialog of the framework.)
void AnswerYes()
{
   auto* poll = new QTimer();
   uitest::ExpectDialogsWhileAlive(poll);
   QObject::connect(poll, &QTimer::timeout, [poll] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || typeid(*modal) != typeid(dialog::AbstractDialog)) {
         return;
      }
      poll->stop();
      poll->deleteLater();
      modal->activateWindow();
      QApplication::processEvents();
      Knob::Ok();
   });
   poll->start(10);
}

class RouteDialogsTest : public uitest::UiTest
{
protected:
   RouteDialogsTest()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      model = std::make_unique<tarvo::Model>(111, store, root.Get() / "Tarvo.sqlite");
      model->SetPopup(&popup);
      // The chooser picks what the script put next; it records what it was asked.
      dialog::Registry::Get().Register<Id::Waypoint>([this](const dialog::Request<Id::Waypoint>& request, QWidget*) {
         asked.push_back(request);
         dialog::Result<Id::Waypoint> result;
         if (!next.empty()) {
            result.waypoint = next.front();
            result.code = QDialog::Accepted;
            next.erase(next.begin());
         }
         return result;
      });
      dialog::DialogRouteEdit::Install(dialog::Registry::Get(), *model);
   }
   ~RouteDialogsTest() override
   {
      dialog::Registry::Get().Clear();
      model->SetPopup(nullptr);
   }

   std::vector<std::string> Said()
   {
      model->Update50ms();
      return lines;
   }
   std::vector<std::uint8_t> StoredRoutes() const
   {
      return model->GetDatabase()->ImplGetBLOB(tarvo::Model::RoutesBlob);
   }

   scratch::Folder root{"route-dialogs"};
   can::DirectNOD store;
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   std::unique_ptr<tarvo::Model> model;
   std::vector<nav::Waypoint> next;
   std::vector<dialog::Request<Id::Waypoint>> asked;
};

TEST_F(RouteDialogsTest, EditorShowsTheRouteWithTimesAtNoLessThanTheLeastCruisingSpeed)
{
   // 13,890 m at 13.89 m/s is 1000 s; the setting of 5 m/s is not used.
   option::Aircraft& aircraft = model->GetOptions().aircraft;
   aircraft.cruisingSpeed = 5.0f;
   model->GetOptions().fuelComputer.averageConsumption = 36.0f; // 10 l in 1000 s
   const nav::Route route("TRIP", {At("LJLJ", 0, 0), At("LJMB", 13890.0f, 0)});
   dialog::DialogRouteEdit editor(*model, route);
   EXPECT_EQ(editor.GetTitle(), QStringLiteral("Edit TRIP"));
   const std::vector<std::string> rows = Rows(editor);
   ASSERT_EQ(rows.size(), 4u);
   EXPECT_EQ(rows[0], "LJLJ |  | Takeoff | ");
   EXPECT_EQ(rows[1], "Insert waypoint |  | -- | ");
   // The landing's whole flight is both the time so far and the leg.
   EXPECT_EQ(rows[2].substr(0, 24), "LJMB | 00:16 [00:16] | 0");
   EXPECT_EQ(rows[3].substr(0, 22), "Summary | Time 00:16 |");
   EXPECT_NE(rows[3].find("Fuel 10"), std::string::npos) << rows[3];
   EXPECT_NE(rows[3].find("Dist 13.9"), std::string::npos) << rows[3];
}

// The organizer's estimates assume what the route editor's do: a cruising
// speed below the least (or none that is a number, from a broken settings
// record) counts as the least, 13.89 m/s.
TEST_F(RouteDialogsTest, OrganizerTimesAtNoLessThanTheLeastCruisingSpeedAsTheEditor)
{
   model->GetOptions().fuelComputer.averageConsumption = 36.0f; // 10 l in 1000 s
   model->SetNavigationRoutes(nav::Routes({nav::Route("TRIP", {At("LJLJ", 0, 0), At("LJMB", 13890.0f, 0)})}));
   const unit::FormatterUtf8 formatter;
   vazu::format::SetUnitFormatter(&formatter);
   for (const float speed : {5.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
      SCOPED_TRACE(speed);
      model->GetOptions().aircraft.cruisingSpeed = speed;
      dialog::DialogRouteOrganizer organizer(*model, false);
      const std::vector<std::string> rows = Rows(organizer);
      ASSERT_EQ(rows.size(), 4u);
      EXPECT_NE(rows[3].find("00:16  14 km  10 l"), std::string::npos) << rows[3];
      dialog::DialogRouteEdit editor(*model, model->GetRoutes().Get(0));
      EXPECT_EQ(Rows(editor)[3].substr(0, 22), "Summary | Time 00:16 |");
   }
   vazu::format::SetUnitFormatter(nullptr);
}

// A route built as the pilot builds it: "New", take-off and landing 100 km
// apart, three waypoints inserted in the editor, at the cruising speed and
// the consumption of the "Range & Fuel" rows (162 km/h, 27 l/h): every leg
// of tens of km has its time, the whole its fuel, and so has the route's
// row in the organizer.
// "Import" offers the stick's GPX files only and reads the route of the one
// chosen.
TEST_F(RouteDialogsTest, ImportOffersOnlyTheSticksGpxFiles)
{
   file::SharedMemFile::CreateInstance(1024 * 1024); // the importer reads through it, as the program does
   const navtest::StickUnder stick(root.Get());
   std::ofstream(stick.Folder() / "alps.gpx")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<rte><name>ALPS</name>\n<rtept lat=\"47\" lon=\"10\"><name>A</name></rtept>\n"
         "<rtept lat=\"47.2\" lon=\"10.3\"><name>B</name></rtept>\n</rte>\n</gpx>\n";
   for (const char* other : {"points.cup", "points.kml", "alps.gpx.txt", "chart.nam"}) {
      std::ofstream(stick.Folder() / other) << "x";
   }
   dialog::DialogRouteOrganizer organizer(*model, false);
   const std::size_t before = organizer.GetRoutes().GetCount();
   const auto offered = std::make_shared<std::vector<std::string>>();
   navtest::ChooseOffered("alps.gpx", offered);
   organizer.ImportRoute();
   EXPECT_EQ(*offered, std::vector<std::string>{"alps.gpx"});
   EXPECT_EQ(organizer.GetRoutes().GetCount(), before + 1);
}

TEST_F(RouteDialogsTest, ARouteOfLongLegsBuiltInTheDialogsHasTimesAndFuel)
{
   model->GetOptions().aircraft.cruisingSpeed = 45.0f;            // 162 km/h
   model->GetOptions().fuelComputer.averageConsumption = 27.0f;   // l/h
   next = {At("LJLJ", 0, 0), At("LJMB", 100000.0f, 0)};
   dialog::DialogRouteOrganizer organizer(*model, false);
   uitest::ShowAndFocus(organizer, organizer.GetTree());
   std::vector<std::string> edited;
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteEdit>([this, &edited](dialog::DialogRouteEdit* editor) {
      uitest::ShowAndFocus(*editor, editor->GetTree());
      for (const float east : {25000.0f, 50000.0f, 75000.0f}) {
         next = {At("W" + std::to_string(static_cast<int>(east / 1000)), east, 0)};
         Choose(*editor, QStringLiteral("Insert waypoint"));
      }
      edited = Rows(*editor);
      editor->reject();
   });
   Choose(organizer, QStringLiteral("New"));
   // 25 km at 45 m/s: 555 s a leg, 09 minutes; 2222 s in all, 16.7 l.
   ASSERT_EQ(edited.size(), 7u);
   const char* legs[] = {"W25 | 00:09 [00:09]", "W50 | 00:18 [00:09]", "W75 | 00:27 [00:09]", "",
                         "LJMB | 00:37 [00:09]"};
   for (int i = 0; i < 5; ++i) {
      if (*legs[i] != 0) {
         EXPECT_EQ(edited[static_cast<std::size_t>(i) + 1].substr(0, std::string(legs[i]).size()), legs[i]);
      }
   }
   EXPECT_EQ(edited[6].substr(0, 22), "Summary | Time 00:37 |");
   EXPECT_NE(edited[6].find("Fuel 17"), std::string::npos) << edited[6];
   // The organizer's row with the display's unit labels.
   const unit::FormatterUtf8 formatter;
   vazu::format::SetUnitFormatter(&formatter);
   organizer.Update();
   const std::vector<std::string> rows = Rows(organizer);
   vazu::format::SetUnitFormatter(nullptr);
   ASSERT_EQ(rows.size(), 4u);
   EXPECT_NE(rows[3].find("00:37  100 km  17 l"), std::string::npos) << rows[3];
   organizer.reject();
}

TEST_F(RouteDialogsTest, InsertingUpToTheLimitThenTheLimitMessage)
{
   // Opened with 31 waypoints: the insert row makes the 32nd, the next try
   // is refused with the model's message.
   dialog::DialogRouteEdit editor(*model, Eastward("LONG", 31));
   next = {At("NEW", 75000.0f, 3000.0f), At("MORE", 76000.0f, 3000.0f)};
   uitest::ShowAndFocus(editor, editor.GetTree());
   Choose(editor, QStringLiteral("Insert waypoint"));
   ASSERT_EQ(editor.GetRoute().waypoints.size(), 32u);
   EXPECT_EQ(editor.GetRoute().waypoints[30].name, "NEW");
   // The chooser was asked for the leg before the landing.
   ASSERT_EQ(asked.size(), 1u);
   ASSERT_TRUE(asked[0].to.has_value());
   EXPECT_FALSE(asked[0].live);
   // Every row below the new one carries the next index; the insert row is current.
   EXPECT_EQ(editor.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("Insert waypoint"));
   const std::vector<std::string> rows = Rows(editor);
   EXPECT_EQ(rows[29].substr(0, 4), "P29 ");
   EXPECT_EQ(rows[30].substr(0, 4), "NEW ");
   EXPECT_EQ(rows[31].substr(0, 16), "Insert waypoint ");
   EXPECT_EQ(rows[32].substr(0, 4), "P30 ");
   Knob::Ok();
   EXPECT_EQ(editor.GetRoute().waypoints.size(), 32u);
   EXPECT_EQ(asked.size(), 1u);
   const std::vector<std::string> said = Said();
   ASSERT_FALSE(said.empty());
   EXPECT_NE(said.back().find("Route limit of 32 waypoins has been reached."), std::string::npos) << said.back();
   editor.reject();
}

TEST_F(RouteDialogsTest, CancelKeepsTheEditsAndCloseWaypointsAreCleanedAway)
{
   // An intermediate waypoint chosen 500 m after the take-off is dropped on
   // return; the one inserted later stays although the editor was cancelled.
   const nav::Route route("TRIP", {At("A", 0, 0), At("B", 500.0f, 0), At("C", 30000.0f, 0)});
   next = {At("N", 20000.0f, 2000.0f)};
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteEdit>([](dialog::DialogRouteEdit* editor) {
      Choose(*editor, QStringLiteral("Insert waypoint"));
      Knob::Cancel();
   });
   const nav::Route edited = dialog::DialogRouteEdit::Execute(*model, route, nullptr);
   std::vector<std::string> names;
   for (const nav::Waypoint& w : edited.waypoints) {
      names.push_back(w.name);
   }
   EXPECT_EQ(names, (std::vector<std::string>{"A", "N", "C"}));
}

TEST_F(RouteDialogsTest, RemovingAnIntermediateWaypointAsksFirst)
{
   dialog::DialogRouteEdit editor(*model, Eastward("FOUR", 4));
   uitest::ShowAndFocus(editor, editor.GetTree());
   AnswerList(QStringLiteral("Remove"));
   AnswerYes();
   Choose(editor, QStringLiteral("P1"));
   uitest::WaitUntil([&editor] { return editor.GetRoute().waypoints.size() == 3; });
   ASSERT_EQ(editor.GetRoute().waypoints.size(), 3u);
   EXPECT_EQ(editor.GetRoute().waypoints[1].name, "P2");
   EXPECT_EQ(Rows(editor)[1].substr(0, 4), "P2 |");
   editor.reject();
}

class OrganizerTest : public RouteDialogsTest
{
protected:
   OrganizerTest()
   {
      nav::Routes routes;
      routes.Append(nav::Route("", {At("FIRST", 0, 0), At("MID", 5000, 0), At("LAST", 20000, 0)}));
      routes.Append(Eastward("SECOND", 2));
      model->SetNavigationRoutes(std::move(routes));
      // Whatever the organizer writes replaces this.
      const std::vector<std::uint8_t> marker{1, 2, 3};
      model->GetDatabase()->ImplSetBLOB(tarvo::Model::RoutesBlob, marker);
   }
   const std::vector<std::uint8_t> marker{1, 2, 3};
};

TEST_F(OrganizerTest, ReversingTheFirstRouteTwiceWritesNothingAnotherRouteMovesAndIsWritten)
{
   {
      dialog::DialogRouteOrganizer organizer(*model, false);
      const std::vector<std::string> rows = Rows(organizer);
      ASSERT_EQ(rows.size(), 5u);
      EXPECT_EQ(rows[0].substr(0, 4), "New ");
      EXPECT_EQ(rows[2], "[Existing routes]");
      EXPECT_EQ(rows[3].substr(0, 17), "FIRST-LAST | MID ");
      EXPECT_EQ(rows[4].substr(0, 11), "SECOND |  |");
      organizer.ReverseRoute(0);
      organizer.ReverseRoute(0);
   }
   EXPECT_EQ(StoredRoutes(), marker);
   {
      dialog::DialogRouteOrganizer organizer(*model, false);
      organizer.ReverseRoute(1);
      organizer.ReverseRoute(0);
      EXPECT_EQ(Rows(organizer)[3].substr(0, 7), "SECOND ");
   }
   EXPECT_NE(StoredRoutes(), marker);
   EXPECT_EQ(model->GetRoutes().Get(0).name, "SECOND");
}

TEST_F(OrganizerTest, RenamingToNothingTitlesTheRouteByItsEndsAndLongNamesAreCut)
{
   dialog::DialogRouteOrganizer organizer(*model, false);
   uitest::ShowAndFocus(organizer, organizer.GetTree());
   AnswerList(QStringLiteral("Rename"));
   uitest::WhenDialogOfTypeOpens<dialog::DialogLineEdit>([](dialog::DialogLineEdit* edit) {
      edit->GetEditBox()->setText(QString());
      edit->accept();
   });
   Choose(organizer, QStringLiteral("SECOND"));
   uitest::WaitUntil([&organizer] { return organizer.GetRoutes().Get(0).GetTitle() == "P0-P1"; });
   EXPECT_EQ(organizer.GetRoutes().Get(0).GetTitle(), std::string("P0-P1"));
   EXPECT_EQ(organizer.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("P0-P1"));
   // A route keeps 15 characters of its name.
   EXPECT_EQ(dialog::DialogRouteOrganizer::CutName(QStringLiteral("ABCDEFGHIJKLMNOPQR")), "ABCDEFGHIJKLMNO");
   EXPECT_EQ(dialog::DialogRouteOrganizer::CutName(QString::fromUtf8("Z\xc3\xbcrich-Bern-Genf-Basel")),
             "Z\xc3\xbcrich-Bern-Gen");
   organizer.reject();
}

TEST_F(OrganizerTest, ActivateClosesAndHandsTheRouteToTheCaller)
{
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteOrganizer>([](dialog::DialogRouteOrganizer* organizer) {
      AnswerList(QStringLiteral("Activate"));
      Choose(*organizer, QStringLiteral("SECOND"));
   });
   const auto choice = dialog::DialogRouteOrganizer::Execute(*model, false, nullptr);
   EXPECT_EQ(choice.code, QDialog::Accepted);
   EXPECT_EQ(choice.route.name, "SECOND");
   EXPECT_EQ(choice.route.waypoints.size(), 2u);
   EXPECT_FALSE(choice.editOnChart.has_value());
   EXPECT_EQ(StoredRoutes(), marker); // nothing changed, nothing written
}

TEST_F(OrganizerTest, NewRouteAsListTakesTwoAirfieldsAndOpensTheEditor)
{
   next = {At("LJLJ", 0, 0), At("LJMB", 90000, 0)};
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteEdit>([](dialog::DialogRouteEdit* editor) { editor->reject(); });
   {
      dialog::DialogRouteOrganizer organizer(*model, false);
      organizer.CreateRouteAsk();
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_EQ(asked[0].title, QStringLiteral("Takeoff"));
      EXPECT_EQ(asked[1].title, QStringLiteral("Landing"));
      EXPECT_EQ(asked[0].mask, 1);
      EXPECT_FALSE(asked[0].emptyShown);
      ASSERT_EQ(organizer.GetRoutes().GetCount(), 3u);
      // Edited as a list, so moved to the top.
      EXPECT_EQ(organizer.GetRoutes().Get(0).GetTitle(), "LJLJ-LJMB");
   }
   EXPECT_EQ(model->GetRoutes().GetCount(), 3u);
}

class LegsTest : public RouteDialogsTest
{
protected:
   // The route flown, with the leg flown to; the result as the tick leaves it.
   void Fly(const nav::Route& route, std::uint16_t leg)
   {
      model->GetNavigation().GetCoreGuard().SetRoute(nav::Route(route));
      model->GetNavigation().GetCoreGuard().SetRouteDirectTo(leg);
      model->GetNavigation().Update(Home, 50.0f);
   }
};

TEST_F(LegsTest, TheLegFlownIsCurrentAndOkFliesDirectToIt)
{
   Fly(Eastward("TRIP", 4), 2);
   dialog::DialogRouteLeg legs(*model, false);
   EXPECT_EQ(legs.GetTitle(), QStringLiteral("Route: TRIP"));
   const std::vector<std::string> rows = Rows(legs);
   ASSERT_EQ(rows.size(), 6u);
   EXPECT_EQ(rows[0].substr(0, 10), "Deactivate");
   EXPECT_EQ(rows[1], "[Select direct to]");
   ASSERT_EQ(legs.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("P2"));
   // Distances from the aircraft; the time as arrival and duration.
   EXPECT_NE(rows[4].find("[00:"), std::string::npos) << rows[4];
   uitest::ShowAndFocus(legs, legs.GetTree());
   Knob::Ok();
   EXPECT_EQ(legs.result(), QDialog::Accepted);
   EXPECT_EQ(legs.GetChoice().action, dialog::DialogRouteLeg::Choice::Action::DirectTo);
   EXPECT_EQ(legs.GetChoice().index, 2);
}

TEST_F(LegsTest, EditOnlyWithTheRoutePlanPanelAndDeactivateWithoutAQuestion)
{
   Fly(Eastward("TRIP", 3), 0);
   {
      dialog::DialogRouteLeg touch(*model, true);
      EXPECT_EQ(Rows(touch)[1].substr(0, 5), "Edit ");
      EXPECT_EQ(touch.GetTree()->GetCurrentRow()->GetTitle(), QStringLiteral("P0"));
      // The first waypoint is at the aircraft: no time.
      EXPECT_EQ(Rows(touch)[3].substr(0, 8), "P0 | - |");
   }
   uitest::WhenDialogOfTypeOpens<dialog::DialogRouteLeg>(
      [](dialog::DialogRouteLeg* legs) { Choose(*legs, QStringLiteral("Deactivate")); });
   const auto choice = dialog::DialogRouteLeg::Execute(*model, false, nullptr);
   EXPECT_EQ(choice.code, QDialog::Accepted);
   EXPECT_EQ(choice.action, dialog::DialogRouteLeg::Choice::Action::Deactivate);
}

} // namespace routedialogstest

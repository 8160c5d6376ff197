// A route planned with the finger on one display and flown by both: three
// taps in the route editor append three waypoints from the database, "Save &
// fly" stores the route list and activates it, and the second display on the
// same virtual bus takes the navigation over.

#include "app/ConsoleStatus.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/base/Pixmaps.h"
#include "can/DirectNOD.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/TestFolder.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/navigation/DialogRouteEdit.h"
#include "dialogs/navigation/DialogRouteOrganizer.h"
#include "dialogs/navigation/WaypointDialogs.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/units/Unit.h"
#include "navigation/core/NavigationCore.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/route/ListRoute.h"
#include "panel/chart/tests/support/MapSettled.h"
#include "panel/chart/route/RoutePlan.h"
#include "panel/chart/route/ViewRoute.h"
#include "panel/panels/PanelRouteEdit.h"
#include "panel/panels/PanelSet.h"
#include "panel/panels/tests/support/FakeOptionServices.h"
#include "panel/panels/tests/support/ModelWindow.h"
#include "ui/menu/TreeMenu.h"
#include "services/update/ModelData.h"
#include "state/format/ValueFormat.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/widget/ListWidget.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTouchDevice>

#include "panel/tests/support/GrabWindow.h"
#include "panel/tests/support/WindowApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace routeeditendtoend {

namespace {

using namespace std::chrono_literals;
namespace nav = vazu::navigation;

// One display on the bus: its store, unit, CAN handler and model.
struct BusDisplay
{
   BusDisplay(std::uint8_t node, const std::filesystem::path& database) : model(4242, store, database)
   {
      unit.SetNodeId(node);
      model.Initialize(&handler);
   }

   can::DirectNOD store;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, store, 4242};
   tarvo::Model model;
};

std::vector<std::string> WaypointNames(const nav::Route& route)
{
   std::vector<std::string> names;
   for (const nav::Waypoint& w : route.waypoints) {
      names.push_back(w.name);
   }
   return names;
}

// The same route as far as the packed form keeps it: names and places, the
// altitude to an eighth of a metre.
bool SamePackedRoute(const nav::Route& a, const nav::Route& b)
{
   if (a.name != b.name || a.waypoints.size() != b.waypoints.size()) {
      return false;
   }
   for (std::size_t i = 0; i < a.waypoints.size(); ++i) {
      if (!a.waypoints[i].IsEqual2D(b.waypoints[i])
          || std::abs(a.waypoints[i].coordinate.altitude - b.waypoints[i].coordinate.altitude) > 0.07f) {
         return false;
      }
   }
   return true;
}

TEST(RouteEditEndToEndTest, ThreeTapsPlanARouteThatBothDisplaysFly)
{
   paneltest::StartWindowApp("routeedit-e2e");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   // The pictures the program installs (the plan's delete button).
   pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
   cantest::TestFolder folder("routeedit-e2e");
   const std::filesystem::path databaseA = std::filesystem::path(folder.Path()) / "A.sqlite";
   auto a = std::make_unique<BusDisplay>(200, databaseA);
   auto b = std::make_unique<BusDisplay>(201, std::filesystem::path(folder.Path()) / "B.sqlite");
   can::VirtualCan portA([&a](const can::Message& m) { a->handler.Process(m); }, folder.Path());
   can::VirtualCan portB([&b](const can::Message& m) { b->handler.Process(m); }, folder.Path());
   a->unit.SetPort(&portA);
   b->unit.SetPort(&portB);

   // Display A's window with its route editor, the waypoint chooser on A's
   // database.
   const QSize screen(1024, 600);
   panel::Commons::SetScreenSize(screen);
   update::ModelData board;
   paneltest::FakeOptionServices options;
   panel::MainPanel::Environment env;
   env.model = &a->model;
   env.displayUnit = &a->unit;
   env.board = &board;
   auto window = std::make_unique<panel::MainPanel>(screen, env);
   window->SetTicking(false);
   panel::InitializePanels(*window, screen, true, options);
   dialog::NavigationData data;
   data.waypoints = &a->model.GetWaypoints();
   data.userWaypoints = &a->model.GetUserWaypoints();
   data.model = &a->model;
   dialog::WaypointDialogs::Install(dialog::Registry::Get(), data);
   window->ActivatePanel(panel::Role::Chart);
   auto* editor = dynamic_cast<panel::route_edit::PanelRouteEdit*>(window->ActivateRouteEditPanel(nav::Route()));
   ASSERT_NE(editor, nullptr);
   window->show();
   window->activateWindow();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

   // Waits for a condition while both displays and the window run.
   const auto until = [&](const std::function<bool()>& done) {
      const auto deadline = std::chrono::steady_clock::now() + 60s;
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         QTest::qWait(10);
         a->model.Update50ms();
         b->model.Update50ms();
      }
      return done();
   };
   // The map has laid out and its camera has come to where it is set: its
   // conversions hold for the screen.
   panel::chart::PanelItemMap& map = *editor->GetMap();
   ASSERT_TRUE(until([&] { return charttest::MapSettled(map); }));

   // Three fields under three points of the map, well apart (the search
   // around a tap finds one, so it is taken at once).
   const std::vector<std::pair<const char*, QPoint>> fields{
      {"ONE", {420, 120}}, {"TWO", {700, 140}}, {"THREE", {640, 330}}};
   for (const auto& [name, at] : fields) {
      a->model.AddUserWaypoint(
         vazu::waypoint::User(map.GetGeodeticCoordinate(QPointF(at)), name, "", vazu::waypoint::UserType{}));
   }
   QTouchDevice* finger = QTest::createTouchDevice();
   // A tap: the release follows the press before any frame is drawn, as a
   // finger's does; a frame drawn between them on a busy machine would
   // outlast the long-press time.
   const auto tap = [&](const QPoint& at) {
      auto press = QTest::touchEvent(window.get(), finger, false);
      press.press(0, at, window.get());
      press.commit(false);
      QTest::touchEvent(window.get(), finger).release(0, at, window.get());
   };
   const nav::Route& edited = editor->GetViewRoute().GetRoute();
   for (std::size_t i = 0; i < fields.size(); ++i) {
      const QPoint at = window->MapToScreen(fields[i].second, &map);
      tap(at);
      EXPECT_TRUE(until([&] { return edited.waypoints.size() == i + 1; })) << fields[i].first;
   }
   ASSERT_EQ(WaypointNames(edited), (std::vector<std::string>{"ONE", "TWO", "THREE"}));

   // Drawn over the map once the camera has settled: the legs in magenta.
   ASSERT_TRUE(
      until([&] { return std::abs(map.GetCurrentCamera().altitude - map.GetTargetCamera().altitude) < 1e-6f; }));
   const QImage frame = paneltest::GrabAfterFrames(*window, 3);
   const std::vector<QPointF>& points = editor->GetRoutePlan()->GetScreenPoints();
   ASSERT_EQ(points.size(), 3u);
   const auto magentaNear = [&frame](const QPointF& p) {
      int n = 0;
      for (int dy = -2; dy <= 2; ++dy) {
         for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = frame.pixelColor(qRound(p.x()) + dx, qRound(p.y()) + dy);
            n += c.red() > 160 && c.blue() > 160 && c.green() < 110 ? 1 : 0;
         }
      }
      return n;
   };
   for (int leg = 0; leg < 2; ++leg) {
      const QPointF quarter = points[leg] + (points[leg + 1] - points[leg]) * 0.25;
      EXPECT_GT(magentaNear(quarter), 5) << "leg " << leg;
   }
   EXPECT_EQ(magentaNear(QPointF(500, 380)), 0);

   // A tap on TWO offers its delete button beside the marker for three
   // seconds; untouched, it goes and the route stays.
   panel::chart::route::RoutePlan& plan = *editor->GetRoutePlan();
   const QPoint two = window->MapToScreen(points[1].toPoint(), &map);
   tap(two);
   ASSERT_TRUE(until([&] { return plan.GetDeleteCandidate() == 1; }));
   const QImage offered = paneltest::GrabAfterFrames(*window, 3);
   // The frames were drawn while the offer stood only if it stands still:
   // on a loaded machine three frames can take longer than its three
   // seconds, and the button is then rightly gone from them.
   if (plan.GetDeleteCandidate() == 1) {
      const int m = plan.GetMarkerSize();
      const QRect button(qRound(points[1].x()) + m / 2 + 2, qRound(points[1].y()) - m / 2 + 2, m - 4, m - 4);
      int changed = 0;
      for (int y = button.top(); y <= button.bottom(); ++y) {
         for (int x = button.left(); x <= button.right(); ++x) {
            changed += offered.pixel(x, y) != frame.pixel(x, y) ? 1 : 0;
         }
      }
      EXPECT_GT(changed, button.width() * button.height() / 4);
   } else {
      std::printf("the delete offer ended before three frames were drawn: its button is not judged\n");
   }
   EXPECT_TRUE(until([&] { return plan.GetDeleteCandidate() == -1; }));
   EXPECT_EQ(edited.waypoints.size(), 3u);

   // Cancel asks how to leave; "Save & fly" is the first choice.
   bool answered = false;
   std::function<void()> answer = [&] {
      auto* question = dynamic_cast<dialog::DialogListSelect*>(QApplication::activeModalWidget());
      if (question == nullptr) {
         QTimer::singleShot(10, answer);
         return;
      }
      answered = question->GetSelectedItem() == QStringLiteral("Save & fly");
      QTest::keyClick(question->GetList(), Qt::Key_Return);
   };
   QTimer::singleShot(0, answer);
   QTest::keyClick(window.get(), Qt::Key_Escape);
   EXPECT_TRUE(answered);
   EXPECT_EQ(window->GetPanels().GetCurrentRole(), panel::Role::Chart);
   ASSERT_FALSE(a->model.GetRoutes().IsEmpty());
   const nav::Route flown = a->model.GetRoutes().Get(0);
   EXPECT_EQ(WaypointNames(flown), (std::vector<std::string>{"ONE", "TWO", "THREE"}));
   // The route list is in the settings database as sqlite3 reads it.
   const auto stored = peer::Run(QStringLiteral("sqlite3"), {QString::fromStdString(databaseA.string())},
                                 "select count(*) from tab_id_blob where id = 2 and length(bin) > 0;");
   ASSERT_TRUE(stored);
   EXPECT_EQ(stored->trimmed(), QByteArray("1"));

   // A flies it; B takes it over the bus.
   const nav::CoreGuard& coreA = a->model.GetNavigation().GetCoreGuard();
   const nav::CoreGuard& coreB = b->model.GetNavigation().GetCoreGuard();
   EXPECT_EQ(coreA.GetCore().route, flown);
   EXPECT_EQ(coreA.GetCore().lMode, nav::LMode::Navigation);
   for (BusDisplay* d : {a.get(), b.get()}) {
      d->handler.StartUpdateLoop();
   }
   portA.StartLoopProcess();
   portB.StartLoopProcess();
   EXPECT_TRUE(until([&] { return coreB.GetCRC() == coreA.GetCRC(); }));
   // The bus carries packed coordinates: the same route to their precision.
   EXPECT_TRUE(SamePackedRoute(coreB.GetCore().route, flown));
   EXPECT_EQ(WaypointNames(coreB.GetCore().route), WaypointNames(flown));
   // At the first field both steer the first leg, to the second.
   const map::Coordinate2D overFirst(flown.waypoints[0].coordinate.longitude,
                                     flown.waypoints[0].coordinate.latitude + 1e-5f);
   for (BusDisplay* d : {a.get(), b.get()}) {
      d->model.GetNavigation().Update(overFirst, 50.0f);
      const std::string line = tarvo::FormatInstruments(d->model);
      EXPECT_NE(line.find(" | LEG 1 TO TWO | CRS "), std::string::npos) << line;
   }

   portA.StopLoopProcess();
   portB.StopLoopProcess();
   for (BusDisplay* d : {a.get(), b.get()}) {
      d->handler.StopUpdateLoop();
      d->unit.SetPort(nullptr);
   }
   window.reset();
   a.reset();
   // A restart of A finds the route at the front of its list.
   BusDisplay again(200, databaseA);
   ASSERT_FALSE(again.model.GetRoutes().IsEmpty());
   EXPECT_TRUE(SamePackedRoute(again.model.GetRoutes().Get(0), flown));
   EXPECT_EQ(WaypointNames(again.model.GetRoutes().Get(0)), WaypointNames(flown));
}


// A route begun by "Create on chart" with four points, at 40 m/s (144 km/h)
// and 24 l/h: legs of 75, 37 and 150 km take 1875, 925 and 3750 s (31:15,
// 15:25, 62:30), 6550 s and 43.7 l in all, wherever they show: on the plan,
// in the plan's list, in the organizer and in the list editor opened on the
// stored route. (Times show whole minutes, cut.)
TEST(RouteEditEndToEndTest, LegsOfARouteCreatedOnTheChartTakeTheCruisingSpeedAndConsumption)
{
   paneltest::StartWindowApp("routeedit-legs");
   if (QApplication::instance() == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   pixmap::Pixmaps::SetPath(std::filesystem::path(TARVO_BINARY_DIR) / "images");
   can::DirectNOD store;
   tarvo::Model model(111, store);
   model.Initialize(nullptr);
   model.GetOptions().aircraft.cruisingSpeed = 40.0f;
   model.GetOptions().fuelComputer.averageConsumption = 24.0f;
   model.GetOptions().units.SetKey(parameter::UnitGroup::Distance, unit::key::km);
   model.GetOptions().units.SetKey(parameter::UnitGroup::Volume, unit::key::l);
   // The display's unit labels.
   const unit::FormatterUtf8 formatter;
   vazu::format::SetUnitFormatter(&formatter);
   struct Uninstall
   {
      ~Uninstall() { vazu::format::SetUnitFormatter(nullptr); }
   } uninstall;
   TarvoUnitCAN unit;
   update::ModelData board;
   paneltest::FakeOptionServices options;
   auto window = paneltest::MakeModelWindow(model, QSize(1024, 600), unit, board, options);
   window->ActivatePanel(panel::Role::Chart);

   // What the window does with the organizer's "Create on chart".
   auto* editor = dynamic_cast<panel::route_edit::PanelRouteEdit*>(window->ActivateRouteEditPanel(nav::Route()));
   ASSERT_NE(editor, nullptr);
   constexpr float Deg = 0.017453292f;
   const auto at = [](float km) { return map::Coordinate3D{10 * Deg + km * 1000.0f / 6371000.0f, 0, 300}; };
   for (const auto& [name, km] : {std::pair{"A", 0.0f}, {"B", 75.0f}, {"C", 112.0f}, {"D", 262.0f}}) {
      editor->GetViewRoute().AddRouteWaypoint(nav::Waypoint(name, at(km)));
   }
   ASSERT_EQ(editor->GetViewRoute().GetRoute().waypoints.size(), 4u);

   // The plan on the map: each leg's time, the time elapsed at each point.
   const auto legs = editor->GetRoutePlan()->GetLegs();
   ASSERT_EQ(legs.size(), 3u);
   const float seconds[] = {1875, 925, 3750};
   for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(std::get<2>(legs[i]), seconds[i], 1.0f) << i;
   }
   EXPECT_EQ(editor->GetRoutePlan()->GetElapsedTexts(legs), (std::vector<std::string>{"00:31", "00:46", "01:49"}));

   // The plan's list: the summary card and each leg's times.
   auto* list = dynamic_cast<panel::chart::route::ListRoute*>(editor->GetRouteList());
   ASSERT_NE(list, nullptr);
   list->RebuildIfChanged();
   std::vector<std::string> times;
   const panel::chart::route::RouteSummaryEntry* summary = nullptr;
   for (const auto& entry : list->GetEntries()) {
      if (auto* s = dynamic_cast<const panel::chart::route::RouteSummaryEntry*>(entry.get())) {
         summary = s;
      } else if (auto* leg = dynamic_cast<const panel::chart::route::RouteEntry*>(entry.get())) {
         times.push_back(leg->GetTimes());
      }
   }
   ASSERT_NE(summary, nullptr);
   EXPECT_EQ(summary->GetTime(), "01:49");
   EXPECT_EQ(summary->GetFuel(), "44 l");
   EXPECT_EQ(summary->GetDistance(), "262 km");
   EXPECT_EQ(times, (std::vector<std::string>{"", "00:31 [00:31]", "00:46 [00:15]", "01:49 [01:02]"}));

   // Stored, the organizer lists it with its time, length and fuel.
   ASSERT_TRUE(editor->SaveToModel());
   ASSERT_EQ(model.GetRoutes().GetCount(), 1u);
   const nav::Route stored = model.GetRoutes().Get(0);
   {
      dialog::DialogRouteOrganizer organizer(model, true, nullptr);
      QString info;
      for (QTreeWidgetItemIterator it(organizer.GetTree()); *it != nullptr; ++it) {
         const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
         if (row != nullptr && row->GetTitle() == QStringLiteral("A-D")) {
            info = row->GetInfoTop();
         }
      }
      EXPECT_EQ(info.toStdString(), "01:49  262 km  44 l ");
   }
   // The list editor opened on it afterwards.
   dialog::DialogRouteEdit edit(model, stored, nullptr);
   std::vector<std::string> rows;
   for (QTreeWidgetItemIterator it(edit.GetTree()); *it != nullptr; ++it) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(*it);
      if (row != nullptr && !row->GetDescription().isEmpty()) {
         rows.push_back((row->GetTitle() + ": " + row->GetDescription() + " " + row->GetInfoTop() + " "
                         + row->GetInfoBottom())
                           .toStdString());
      }
   }
   EXPECT_EQ(rows, (std::vector<std::string>{"B: 00:31 [00:31] 090\u00b0 75 km", "C: 00:46 [00:15] 090\u00b0 37 km",
                                             "D: 01:49 [01:02] 090\u00b0 150 km",
                                             "Summary: Time 01:49 Fuel 44 l Dist 262 km"}));
}

} // namespace

} // namespace routeeditendtoend

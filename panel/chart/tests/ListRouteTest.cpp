// The route list of the route editor: its entries and texts for a route, the
// rebuild on a change, the commands chosen with the knob, the swipe, the
// 32-waypoint limit and names, and a route imported from GPX in the list.

#include "panel/chart/route/ListRoute.h"

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/tests/support/RegisteredWaypointDialogs.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "panel/chart/route/RouteEditing.h"
#include "panel/chart/route/ViewRoute.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/tests/support/TestModel.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ListWidget.h"

#include <QTimer>

#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace listroutetest {

namespace re = panel::chart::route;
using uitest::Knob;

constexpr float RouteDeg = map::DegToRad;
// Origin of the test points. At() and Prepare() go north from here along one meridian, so a leg's
// length is the difference of two northMetres values and its bearing is 0.
const map::Coordinate2D RouteStart(8 * RouteDeg, 47 * RouteDeg);

// The chooser as the list reaches it: hands out the next prepared waypoint
// (none left: cancelled) and records where it was asked.
struct PreparedChooser
{
   PreparedChooser()
   {
      // The callback captures this, so the chooser has to stay at one address while dialogs can
      // still call it; the fixture keeps it as a plain member.
      dialogs.answer = [this](const dialogtest::RegisteredWaypointDialogs::WaypointRequest&) {
         if (prepared.empty())
            return dialogtest::RegisteredWaypointDialogs::Chose(nullptr, 0);
         // Chose() gets a raw pointer, so given keeps the waypoint alive after the return, until
         // the next prepared one replaces it. The erase below then removes the emptied slot, which
         // makes the queue first in, first out.
         given = std::move(prepared.front());
         prepared.erase(prepared.begin());
         return dialogtest::RegisteredWaypointDialogs::Chose(given.get(), 1);
      };
   }

   dialogtest::RegisteredWaypointDialogs dialogs;
   // An alias into dialogs, which therefore has to be declared before it.
   std::vector<dialogtest::RegisteredWaypointDialogs::WaypointRequest>& asked = dialogs.asked;
   std::vector<std::unique_ptr<vazu::waypoint::WaypointSimple>> prepared;
   std::unique_ptr<vazu::waypoint::WaypointSimple> given;
};

vazu::navigation::Waypoint At(const std::string& name, float northMetres)
{
   return {name, map::Coordinate3D(map::GetCoordinate(RouteStart, 0, northMetres), 500)};
}

// Clicks and pans are called directly on the list, and scripts armed beforehand answer the modal
// dialogs. Commands change the route in the view at once, but new entries and their ids follow
// with RebuildIfChanged(), so the tests call it before they look up an entry by its new index.
class ListRouteTest : public uitest::UiTest
{
protected:
   ListRouteTest()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      // The planning speed is raised to the least value, which the expected times rely on: 27780 m
      // take 2000 s at 13.89 m/s (00:33), where 10 m/s would give 2778 s (00:46).
      model.options.aircraft.cruisingSpeed = 10; // below the least: 13.89 m/s
   }

   // Queues a waypoint for a later chooser. Call it before the click that opens the chooser; with
   // nothing queued the chooser counts as cancelled, which some tests use on purpose.
   void Prepare(const std::string& name, float northMetres)
   {
      chooser.prepared.push_back(std::make_unique<vazu::waypoint::WaypointSimple>(
         name, map::Coordinate3D(map::GetCoordinate(RouteStart, 0, northMetres), 0)));
   }

   std::unique_ptr<re::ListRoute> MakeList()
   {
      // The hooks count into the fixture through this, so the list must not outlive it; the tests
      // hold the list as a local. The entries are there right after construction, without a
      // rebuild.
      auto list = std::make_unique<re::ListRoute>(
         view, model, re::ListRoute::Hooks{[this] { ++activations; }, [this] { ++fullNotices; }});
      list->SetGeometry(QRect(0, 0, 300, 450));
      return list;
   }

   // "text:icon" of every entry.
   static std::vector<std::string> Entries(const re::ListRoute& list)
   {
      std::vector<std::string> texts;
      for (const auto& e : list.GetEntries()) {
         // Stays 0 for an entry that is neither a waypoint nor an add entry, which is why the
         // summary reads as "DEPARTURE1-END:0".
         std::uint32_t icon = 0;
         if (const auto* r = dynamic_cast<const re::RouteEntry*>(e.get()))
            icon = r->GetIconId();
         else if (const auto* a = dynamic_cast<const re::RouteAddEntry*>(e.get()))
            icon = a->GetIconId();
         texts.push_back(e->GetText() + ":" + std::to_string(icon));
      }
      return texts;
   }

   // The pointer is borrowed from the list's entries, so fetch it again after a rebuild. Null when
   // no entry has the id.
   static panel::item::ListEntryBase* EntryWithId(const re::ListRoute& list, int id)
   {
      for (const auto& e : list.GetEntries()) {
         if (e->GetId() == id)
            return e.get();
      }
      return nullptr;
   }

   // Runs script in the next modal dialog of the type once it is up.
   template <typename Dialog>
   void When(std::function<void(Dialog*)> script)
   {
      // Arm this before the action that opens the dialog: OnClick() returns after the modal dialog
      // has closed, so the script has to close it as well.
      uitest::WhenDialogOfTypeOpens<Dialog>(std::move(script));
   }

   // Chooses a command of the next choice list by its text; records the
   // commands offered.
   void Choose(const QString& command)
   {
      // The command is captured by value because the script runs after Choose() has returned.
      When<dialog::DialogListSelect>([this, command](dialog::DialogListSelect* list) {
         offered.clear();
         for (int i = 0; i < list->GetList()->count(); ++i)
            offered << list->GetList()->item(i)->text();
         const auto at = offered.indexOf(command);
         ASSERT_GE(at, 0) << command.toStdString();
         // The knob starts on the first row, so the index is the number of steps: "Reverse" in
         // {"Save & fly", "Rename", "Reverse", "Clear"} takes two.
         Knob::Turn(true, static_cast<int>(at));
         Knob::Ok();
      });
   }

   // Read from the view's route and not from the entries, so a change shows here before any
   // rebuild.
   std::vector<std::string> WaypointNames() const
   {
      std::vector<std::string> names;
      for (const auto& w : view.GetRoute().waypoints)
         names.push_back(w.name);
      return names;
   }

   // The model is built on the bench's store and feed, so the bench has to be declared first; it
   // is then also destroyed after the model.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   PreparedChooser chooser;
   re::ViewRoute view{800};
   int activations = 0;
   int fullNotices = 0;
   QStringList offered;
};

// Icons of the first, the last and the inner waypoints, and of the entry asking for a destination,
// as the numbers that Entries() prints.
constexpr auto Takeoff = static_cast<std::uint32_t>(icon::Id::Takeoff2);
constexpr auto Glide = static_cast<std::uint32_t>(icon::Id::Glide3);
constexpr auto Between = static_cast<std::uint32_t>(icon::Id::Waypoint2);
constexpr auto SelectPoint = static_cast<std::uint32_t>(icon::Id::RouteSelectPoint);

TEST_F(ListRouteTest, EntriesFollowTheRouteAndItsChanges)
{
   const auto list = MakeList();
   const std::string takeoff = std::to_string(Takeoff), point = std::to_string(SelectPoint);
   EXPECT_EQ(Entries(*list), (std::vector<std::string>{"Set departure.:" + takeoff}));

   view.AddRouteWaypoint(At("DEPARTURE1", 0)); // ten characters
   EXPECT_TRUE(list->RebuildIfChanged());
   // A row shows the first seven characters of a name. With a single waypoint there is no summary
   // yet, and an add entry asks for the destination.
   EXPECT_EQ(Entries(*list), (std::vector<std::string>{"DEPARTU:" + takeoff, "Set destination.:" + point}));

   view.AddRouteWaypoint(At("MID", 20000));
   view.AddRouteWaypoint(At("END", 40000));
   EXPECT_TRUE(list->RebuildIfChanged());
   // From two waypoints on, the summary leads and the add entry is gone. This route was never
   // given a name, so the summary joins the first and last names, here uncut.
   EXPECT_EQ(Entries(*list),
             (std::vector<std::string>{"DEPARTURE1-END:0", "DEPARTU:" + takeoff, "MID:" + std::to_string(Between),
                                       "END:" + std::to_string(Glide)}));
   // A waypoint's id is its index in the route, not its place in the list: behind the summary,
   // place 2 holds waypoint 1.
   EXPECT_EQ(list->GetEntries()[0]->GetId(), re::RouteSummaryEntry::Index);
   EXPECT_EQ(list->GetEntries()[2]->GetId(), 1);

   // Only the altitude or a move below 5e-5 rad: no rebuild.
   view.GetRoute().waypoints[1].coordinate.altitude = 2000;
   // The METAR list, in contrast, is rebuilt by a change of altitude alone.
   view.GetRoute().waypoints[1].coordinate.latitude += 1e-5f;
   EXPECT_FALSE(list->RebuildIfChanged());
   // With the step before, the waypoint is now 1.1e-4 rad, about 700 m, from where the list was
   // built; the limit of 5e-5 rad is about 320 m.
   view.GetRoute().waypoints[1].coordinate.latitude += 1e-4f;
   EXPECT_TRUE(list->RebuildIfChanged());
}

TEST_F(ListRouteTest, LegTimesAndSummaryAtTheLeastSpeed)
{
   // 27.78 km at 13.89 m/s: 2000 s; then 12.6 km: 907 s more.
   view.SetRoute(vazu::navigation::Route("TIMES", {At("A", 0), At("B", 27780), At("C", 40380)}));
   const auto list = MakeList();
   ASSERT_EQ(list->GetEntries().size(), 4u);
   const auto& first = dynamic_cast<const re::RouteEntry&>(*list->GetEntries()[1]);
   const auto& second = dynamic_cast<const re::RouteEntry&>(*list->GetEntries()[2]);
   const auto& third = dynamic_cast<const re::RouteEntry&>(*list->GetEntries()[3]);
   // No leg leads to the first waypoint, so its texts are empty instead of zero.
   EXPECT_EQ(first.GetTimes(), "");
   EXPECT_EQ(first.GetDistance(), "");
   // The time since departure comes first, the time of the leg in brackets. For C that is 2907 s
   // in all and 907 s for the leg, cut to 48 and 15 minutes.
   EXPECT_EQ(second.GetTimes(), "00:33 [00:33]");
   EXPECT_EQ(third.GetTimes(), "00:48 [00:15]");
   EXPECT_EQ(second.GetBearing(), model.GetFormattedAzimuth(0));
   // A leg belongs to the entry it ends at, so C shows the leg from B. The expected values come
   // from the route's own coordinates, which spares the test from allowing for the flat-earth
   // placement in At().
   const auto [bearing, leg] = vazu::navigation::GetAzimuthDistanceSphere(view.GetRoute().waypoints[1],
                                                                          view.GetRoute().waypoints[2]);
   EXPECT_EQ(third.GetDistance(), model.GetFormattedDistance(leg, unit::FormatType::SpaceText));
   EXPECT_EQ(third.GetBearing(), model.GetFormattedAzimuth(bearing));

   const auto& summary = dynamic_cast<const re::RouteSummaryEntry&>(*list->GetEntries()[0]);
   EXPECT_EQ(summary.GetText(), "TIMES");
   EXPECT_EQ(summary.GetTime(), "00:48");
   EXPECT_EQ(summary.GetDistance(), "40.4 km");
   // 2907 s at 18 l/h: 14.5 l.
   EXPECT_EQ(summary.GetFuel(), "15 l");

   // The shared rules of the editor's times.
   EXPECT_EQ(re::FormatElapsed(2000), "00:33");
   // Just under 60 minutes: the time is cut to whole minutes, as rounding would give 01:00.
   EXPECT_EQ(re::FormatElapsed(3599.9f), "00:59");
   // Converting an infinite float to an integer is undefined in C++, so such a time needs a text
   // of its own.
   EXPECT_EQ(re::FormatElapsed(std::numeric_limits<float>::infinity()), "--:--");
   // Every ordering comparison with NaN is false, so a simple "below the least" check would let it
   // pass; the result must still be the least speed.
   model.options.aircraft.cruisingSpeed = std::numeric_limits<float>::quiet_NaN();
   EXPECT_EQ(re::GetPlanningSpeed(model.options.aircraft), option::Aircraft::MinCruisingSpeed);
   model.options.aircraft.cruisingSpeed = 50;
   EXPECT_EQ(re::GetPlanningSpeed(model.options.aircraft), 50.0f);
}

TEST_F(ListRouteTest, SummaryCommandsChosenWithTheKnob)
{
   view.SetRoute(vazu::navigation::Route("R", {At("A", 0), At("B", 10000), At("C", 20000)}));
   const auto list = MakeList();
   // This pointer serves all the clicks below because the list is not rebuilt until after the last
   // of them.
   panel::item::ListEntryBase* summary = list->GetEntries()[0].get();

   Choose(QStringLiteral("Reverse"));
   list->OnClick(summary);
   EXPECT_EQ(offered, (QStringList{"Save & fly", "Rename", "Reverse", "Clear"}));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"C", "B", "A"}));

   Choose(QStringLiteral("Save & fly"));
   list->OnClick(summary);
   EXPECT_EQ(activations, 1);

   // The entered name is taken whole.
   Choose(QStringLiteral("Rename"));
   // Two scripts are armed for one click: the choice list opens first and the line edit follows
   // from it. Each waits for its own dialog type, so they do not take each other's dialog.
   When<dialog::DialogLineEdit>([](dialog::DialogLineEdit* edit) {
      EXPECT_EQ(edit->GetTitle(), QStringLiteral("Route"));
      EXPECT_EQ(edit->GetInputText(), QStringLiteral("R"));
      auto* box = edit->findChild<widget::EditBox*>();
      ASSERT_NE(box, nullptr);
      // The box opens with the current name, so it is emptied before typing.
      box->clear();
      QTest::keyClicks(box, QStringLiteral("ALPS_CROSSING-2026"));
      QTest::keyClick(box, Qt::Key_Return);
   });
   list->OnClick(summary);
   EXPECT_EQ(view.GetRoute().name, "ALPS_CROSSING-2026");

   // Cancelled: nothing changes.
   When<dialog::DialogListSelect>([](dialog::DialogListSelect*) { Knob::Cancel(); });
   list->OnClick(summary);
   EXPECT_EQ(WaypointNames().size(), 3u);

   Choose(QStringLiteral("Clear"));
   list->OnClick(summary);
   EXPECT_TRUE(view.GetRoute().waypoints.empty());
   EXPECT_EQ(view.GetRoute().name, "");
   EXPECT_TRUE(list->RebuildIfChanged());
   EXPECT_EQ(Entries(*list), (std::vector<std::string>{"Set departure.:" + std::to_string(SelectPoint)}));
}

TEST_F(ListRouteTest, WaypointCommandsInsertReplaceAndRemove)
{
   view.SetRoute(vazu::navigation::Route("R", {At("A", 0), At("B", 20000), At("C", 40000)}));
   const auto list = MakeList();

   // Insert before B: the chooser gets the leg A-B.
   Prepare("NEW", 10000);
   Choose(QStringLiteral("Insert"));
   list->OnClick(EntryWithId(*list, 1));
   EXPECT_EQ(offered, (QStringList{"Insert", "Replace", "Remove"}));
   ASSERT_EQ(chooser.asked.size(), 1u);
   EXPECT_TRUE(chooser.asked[0].to.has_value()) << "a waypoint for the leg";
   EXPECT_FALSE(chooser.asked[0].live);
   // B is the leg's end and stands at index 2 by now, because NEW was put in at index 1.
   EXPECT_FLOAT_EQ(chooser.asked[0].to->latitude, view.GetRoute().waypoints[2].coordinate.latitude);
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "NEW", "B", "C"}));

   // Replace C: around C; a choice within 1000 m of the one before is
   // dropped by the cleanup.
   list->RebuildIfChanged();
   Prepare("NEAR_B", 20500);
   Choose(QStringLiteral("Replace"));
   // The insert moved C from index 2 to 3, so this id exists only since the rebuild. NEAR_B lies
   // 500 m beyond B, under the 1000 m, and the route ends up one waypoint shorter.
   list->OnClick(EntryWithId(*list, 3));
   EXPECT_FALSE(chooser.asked[1].to.has_value());
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "NEW", "B"}));

   // A cancelled chooser changes nothing.
   list->RebuildIfChanged();
   // Nothing is prepared here, so the chooser answers with no waypoint.
   Choose(QStringLiteral("Replace"));
   list->OnClick(EntryWithId(*list, 2));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "NEW", "B"}));

   Choose(QStringLiteral("Remove"));
   list->OnClick(EntryWithId(*list, 1));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "B"}));
   // Looked up without a rebuild: NEW's entry went together with its waypoint, and B has not yet
   // taken over index 1.
   EXPECT_EQ(EntryWithId(*list, 1), nullptr);
}

TEST_F(ListRouteTest, SwipeRemovesWaypointsOnly)
{
   view.SetRoute(vazu::navigation::Route("R", {At("A", 0), At("B", 20000), At("C", 40000)}));
   const auto list = MakeList();
   const int summaryHeight = list->GetEntries()[0]->GetHeight();
   const int rowHeight = list->GetEntries()[1]->GetHeight();
   // A third of the list's height of 450; the list of 300 in the draw test has a card of 100.
   EXPECT_EQ(summaryHeight, 150);
   // The summary does not take the touch; a swipe then moves nothing.
   const QPoint onSummary(150, summaryHeight / 2);
   list->OnTouchStart(onSummary);
   list->OnPan(onSummary, onSummary + QPoint(150, 0));
   EXPECT_EQ(WaypointNames().size(), 3u);

   // B, swiped 80 px: stays; 120 px: gone.
   const QPoint onB(150, summaryHeight + rowHeight + rowHeight / 2);
   list->OnTouchStart(onB);
   list->OnPan(onB, onB - QPoint(80, 0));
   EXPECT_EQ(WaypointNames().size(), 3u);
   // Both pans start at onB, so this is one gesture that has now reached 120 px in total, not 120
   // px more. The waypoint goes during the pan, without waiting for a release.
   list->OnPan(onB, onB - QPoint(120, 0));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "C"}));

   // The add entry of a one-waypoint route is no waypoint either.
   view.SetRoute(vazu::navigation::Route("R", {At("A", 0)}));
   list->RebuildIfChanged();
   // One waypoint means no summary, so A's row is at the top and the add entry starts right below
   // it.
   const QPoint onAdd(150, rowHeight + 10);
   ASSERT_EQ(list->GetElementAt(onAdd)->GetText(), "Set destination.");
   list->OnTouchStart(onAdd);
   list->OnPan(onAdd, onAdd + QPoint(150, 0));
   // Besides the swipe, a direct removal of the add entry must leave the route alone too.
   list->Remove(list->GetElementAt(onAdd));
   EXPECT_EQ(WaypointNames().size(), 1u);
}

TEST_F(ListRouteTest, AddEntriesAppendAroundTheAircraftWithinTheLimit)
{
   const auto list = MakeList();
   Prepare("DEP", 0);
   list->OnClick(list->GetEntries()[0].get());
   ASSERT_EQ(chooser.asked.size(), 1u);
   EXPECT_EQ(chooser.asked[0].point, map::Coordinate2D(model.GetCoordinate().first));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"DEP"}));
   list->RebuildIfChanged();
   Prepare("DEST", 30000);
   list->OnClick(EntryWithId(*list, re::RouteAddEntry::Index));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"DEP", "DEST"}));

   // An entry older than the route adds nothing once the route has grown.
   view.SetRoute(vazu::navigation::Route("R", {At("A", 0)}));
   list->RebuildIfChanged();
   // Grows the route without a rebuild, so the add entry clicked below still belongs to the route
   // of one waypoint.
   view.AddRouteWaypoint(At("B", 20000));
   Prepare("LATE", 40000);
   list->OnClick(EntryWithId(*list, re::RouteAddEntry::Index));
   EXPECT_EQ(WaypointNames(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(ListRouteTest, InsertStopsAt32Waypoints)
{
   std::vector<vazu::navigation::Waypoint> points;
   // 31 waypoints leave room for exactly one more, and 5 km between them stays clear of the 1000 m
   // cleanup.
   for (int i = 0; i < 31; ++i)
      points.push_back(At("P" + std::to_string(i), static_cast<float>(i) * 5000));
   view.SetRoute(vazu::navigation::Route("LONG", std::move(points)));
   const auto list = MakeList();

   // Halfway between P0 and P1, 2500 m from both, so the cleanup keeps it.
   Prepare("IN", 2500);
   Choose(QStringLiteral("Insert"));
   list->OnClick(EntryWithId(*list, 1));
   EXPECT_EQ(view.GetRoute().waypoints.size(), 32u);
   EXPECT_EQ(view.GetRoute().waypoints[1].name, "IN");

   // Full: not offered, even from an entry built before the route grew.
   Choose(QStringLiteral("Replace"));
   // The entry dates from the route of 31, so the limit has to be checked at the click, not when
   // the entry is built. With no waypoint prepared, the replace is cancelled and the count stays
   // at 32.
   list->OnClick(EntryWithId(*list, 5));
   EXPECT_EQ(offered, (QStringList{"Replace", "Remove"}));
   EXPECT_EQ(view.GetRoute().waypoints.size(), 32u);
   list->RebuildIfChanged();
   When<dialog::DialogListSelect>([this](dialog::DialogListSelect* l) {
      offered.clear();
      for (int i = 0; i < l->GetList()->count(); ++i)
         offered << l->GetList()->item(i)->text();
      Knob::Cancel();
   });
   list->OnClick(EntryWithId(*list, 0));
   EXPECT_EQ(offered, (QStringList{"Replace", "Remove"}));
   EXPECT_EQ(view.GetRoute().waypoints.size(), 32u);
}

// A GPX file from the USB stick imports through the model's import and its
// route fills the list; a name cut to the route's limit keeps whole
// characters.
TEST_F(ListRouteTest, ImportedGpxRouteAppearsInTheList)
{
   scratch::Folder usb("listroute-usb");
   const std::filesystem::path file = usb.Get() / "alps.gpx";
   {
      // The stream lives in its own block so that the file is flushed and closed before the import
      // reads it.
      std::ofstream gpx(file);
      // Escapes are not processed in raw strings, so the UTF-8 bytes of the three non-ASCII
      // characters stand in ordinary literals between the raw pieces.
      gpx << R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
 <rte><name>S)"
          << "\xC3\xA4"
          << R"(ntis)"
          << "\xE2\x80\x93"
          << R"(Gruy)"
          << "\xC3\xA8"
          << R"(re</name>
  <rtept lat="47.458" lon="8.548"><name>LSZH</name></rtept>
  <rtept lat="46.913" lon="7.499"><name>LSZB</name></rtept>
  <rtept lat="46.238" lon="6.109"><name>LSGG</name></rtept>
 </rte>
</gpx>
)";
   }
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   can::DirectNOD store;
   // A model of its own for the import, separate from the fixture's. The imported route is a
   // reference into it, so it has to live until the view has been given the route.
   tarvo::Model product(77, store);
   ASSERT_EQ(product.Import(usb.Get(), "alps.gpx", tarvo::Model::ImportKind::Routes), 1);
   ASSERT_EQ(product.GetRoutes().GetCount(), 1u);
   const vazu::navigation::Route& imported = product.GetRoutes().Get(0);
   // Kept in the list's 8-bit Latin-1: what Latin-1 lacks (the dash)
   // becomes '?', and the name fits whole.
   EXPECT_EQ(imported.name, "S\xE4ntis?Gruy\xE8re");

   // Made before the route is set, so that the rebuild below has a change to find.
   const auto list = MakeList();
   view.SetRoute(imported);
   EXPECT_TRUE(list->RebuildIfChanged());
   const std::string takeoff = std::to_string(Takeoff);
   EXPECT_EQ(Entries(*list),
             (std::vector<std::string>{"S\xE4ntis?Gruy\xE8re:0", "LSZH:" + takeoff, "LSZB:" + std::to_string(Between),
                                       "LSGG:" + std::to_string(Glide)}));
}

class ListRouteDrawTest : public itemtest::PixelProbe
{
protected:
   ListRouteDrawTest()
   {
      // Width and Height are inherited, so they cannot go in this constructor's initialiser list
      // and are assigned in its body, ahead of any drawing.
      Width = 240;
      Height = 300;
   }
};

TEST_F(ListRouteDrawTest, SummaryCardAndDarkWaypointRows)
{
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   re::ViewRoute view(240);
   view.SetRoute(vazu::navigation::Route("DRAW", {At("A", 0), At("B", 20000)}));
   re::ListRoute list(view, model);
   list.SetGeometry(QRect(0, 0, 240, 300));
   const QImage image = Draw(list);
   // The summary card is beige over the top third; the waypoint rows below
   // are dark boxes with light text.
   int beige = 0;
   for (int y = 5; y < 95; ++y) {
      for (int x = 5; x < 235; ++x) {
         const QColor c = image.pixelColor(x, y);
         // Each channel may be off by up to 5. The area holds 230 x 90 = 20700 pixels, so the
         // limit of 10000 asks for nearly half and leaves room for the text.
         beige += std::abs(c.red() - 230) < 6 && std::abs(c.green() - 220) < 6 && std::abs(c.blue() - 210) < 6;
      }
   }
   EXPECT_GT(beige, 10000);
   // On a list this narrow the three labels still stand apart: three groups
   // of ink across the label row, each gap at least 4 pixels wide.
   int groups = 0;
   // Starts at the full gap width so that ink in the very first column would count as a group.
   int blank = 4;
   for (int x = 2; x < 238; ++x) {
      bool ink = false;
      for (int y = 45; y < 66 && !ink; ++y) {
         ink = image.pixelColor(x, y).lightness() < 100;
      }
      // A group starts at an inked column after at least 4 blank ones; the smaller gaps between
      // letters do not split a label. This has to come before blank is reset on the next line.
      groups += ink && blank >= 4;
      blank = ink ? 0 : blank + 1;
   }
   EXPECT_EQ(groups, 3);
   const int rows = list.GetEntries()[1]->GetHeight() * 2;
   EXPECT_GT(Count(image, QRect(60, 101, 170, rows - 2), itemtest::Shade::White), 20);
   // Everything below the card and the two rows, less a margin of 2 px, must stay empty; a route
   // of two waypoints has no add entry there.
   EXPECT_EQ(Count(image, QRect(0, 100 + rows + 2, 240, 300 - 100 - rows - 2), itemtest::Shade::Any), 0);
}

} // namespace listroutetest

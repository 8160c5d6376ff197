// The waypoint search list, the class question and the leg flow, driven with
// the knob as the pilot does; the airfield details' texts and the zones
// listed at a point.

#include "app/base/Icons.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/WaypointSelector.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/navigation/DialogAirfieldDetails.h"
#include "dialogs/navigation/DialogAirspaceInfo.h"
#include "dialogs/navigation/DialogWaypoint.h"
#include "dialogs/navigation/WaypointDialogs.h"
#include "dialogs/navigation/tests/support/MenuRows.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "options/OptionAirspaceFilter.h"
#include "panel/Commons.h"
#include "state/model/AzimuthText.h"
#include "state/tests/support/TestModel.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ListWidget.h"
#include "devices/radio/Frequency.h"
#include "weather/MetarContainer.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace waypointdialogstest {

using dialog::WaypointSelector;
using uitest::Knob;
using Waypoints = std::vector<const vazu::waypoint::AbstractWaypoint*>;

// Map coordinates are in radians, longitude first, so the tests write degrees and multiply by
// this. The point below is 8° east, 47° north.
constexpr float WptDeg = map::DegToRad;
const map::Coordinate2D Centre(8 * WptDeg, 47 * WptDeg);

// Joins the key names with single spaces in list order, so one string comparison checks which
// waypoints are listed and their order. An empty list gives an empty string.
std::string Names(const Waypoints& list)
{
   std::string names;
   for (const auto* w : list)
      names += (names.empty() ? "" : " ") + w->GetKeyName();
   return names;
}

using navtest::Rows;

class WaypointDialogsTest : public uitest::UiTest
{
protected:
   // Installs the real dialogs in the registry with data that points at this fixture's own
   // containers. A test may therefore add waypoints, zones or filter settings afterwards, and
   // dialogs built later find them through the same pointers.
   WaypointDialogsTest()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      data.waypoints = &waypoints;
      data.userWaypoints = &users;
      data.airspace = &airspace;
      data.airspaceFilter = &filter;
      dialog::WaypointDialogs::Install(dialog::Registry::Get(), data);
   }
   // The registry is reached through a static getter and outlives the fixture, while the installed
   // dialogs work on the fixture's containers. Clearing it keeps one test's data from being
   // reached by the next.
   ~WaypointDialogsTest() override { dialog::Registry::Get().Clear(); }

   // A simple waypoint east and north of the centre (m).
   void AddAt(const std::string& name, float east, float north, const map::Coordinate2D& from = Centre)
   {
      // The offset in metres is turned into a coordinate at height 0, and the container takes
      // ownership of the waypoint.
      waypoints.Add(std::make_unique<vazu::waypoint::WaypointSimple>(
         name, map::Coordinate3D(map::GetCoordinate(from, east, north), 0)));
   }

   // Runs script in the next modal dialog of the type once it is up.
   template <typename Dialog>
   void When(std::function<void(Dialog*)> script)
   {
      // Must be called before the code that opens the dialog: that call blocks in the dialog's
      // event loop, and the script can only run from inside it.
      uitest::WhenDialogOfTypeOpens<Dialog>(std::move(script));
   }

   // Picks a row of the class question by its text.
   void AnswerClass(const QString& text, std::function<void()> then = {})
   {
      // Arms the answer and returns at once; the question itself opens later, in the call under
      // test. On the way the script records the rows offered in classRows, which the test can
      // compare afterwards.
      When<dialog::DialogListSelect>([this, text, then](dialog::DialogListSelect* question) {
         classRows.clear();
         for (int i = 0; i < question->GetList()->count(); ++i)
            classRows << question->GetList()->item(i)->text();
         // A text that isn't offered gives -1. The assertion then leaves the script, not the test,
         // before the knob is turned by a negative count.
         const int at = static_cast<int>(classRows.indexOf(text));
         ASSERT_GE(at, 0);
         // The script for the following dialog has to be armed before OK, because OK is what leads
         // to that dialog.
         if (then)
            then();
         // The selection starts on the first row, so the row's index is also the number of steps:
         // with the rows Airport, VFR, NavAid, All, the answer "All" takes 3.
         Knob::Turn(true, at);
         Knob::Ok();
      });
   }

   vazu::waypoint::HashContainer waypoints;
   vazu::waypoint::UserWaypoints users;
   vazu::airspace::Airspace airspace;
   option::AirspaceFilter filter;
   // Holds bare pointers to the containers above. Being declared after them, it is also destroyed
   // before them.
   dialog::NavigationData data;
   // The rows of the last class question answered through AnswerClass; each new question replaces
   // them.
   QStringList classRows;
};

TEST_F(WaypointDialogsTest, ListsTheClassesWithinTheRadiusNearestFirst)
{
   // Added out of order, so that the expected order can only come from sorting by distance. FAR
   // lies at 6000 m, outside the 5000 m radius searched below.
   AddAt("W3", 0, 3000);
   AddAt("W1", 1000, 0);
   AddAt("W2", 0, -2000);
   AddAt("FAR", 0, 6000);
   auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
   field->Set(1, "Field", "ZZAF", 2, map::Coordinate3D(map::GetCoordinate(Centre, 500, 0), 400), 0);
   waypoints.Add(std::move(field));

   // The mask admits simple waypoints only, which leaves out the airfield although it is the
   // nearest at 500 m.
   dialog::DialogWaypoint simple(data, Centre, vazu::waypoint::class_type::Simple, 5000, false);
   EXPECT_EQ(simple.GetTitle(), QStringLiteral("Select waypoint"));
   EXPECT_EQ(Names(simple.GetListed()), "W1 W2 W3");
   EXPECT_EQ(simple.GetCount(), 3);
   EXPECT_EQ(simple.GetSelected()->GetKeyName(), "W1");
   EXPECT_FALSE(simple.IsSearchShown());
   const std::vector<std::string> rows = Rows(simple);
   // One row for the group's heading and one for each of the three waypoints.
   ASSERT_EQ(rows.size(), 4u);
   EXPECT_EQ(rows[0], "[Waypoints (3)]");
   // The columns are key name, description, bearing and distance. A simple waypoint has no
   // description and shows "--"; 1000 m due east reads as 090° and 1.0 km.
   EXPECT_EQ(rows[1], "W1 | -- | 090\u00b0 | 1.0 km");

   dialog::DialogWaypoint all(data, Centre, vazu::waypoint::class_type::All, 5000, false);
   EXPECT_EQ(Names(all.GetListed()), "ZZAF W1 W2 W3");
   // The airfield's name is what its code describes.
   EXPECT_EQ(Rows(all)[1], "ZZAF | Field | 090\u00b0 | 0.5 km");

   // An empty result keeps its heading with a count of 0, and there is no selected waypoint to
   // hand out, so callers must expect null.
   dialog::DialogWaypoint none(data, Centre, vazu::waypoint::class_type::NavAid, 5000, false);
   EXPECT_EQ(none.GetCount(), 0);
   EXPECT_EQ(none.GetSelected(), nullptr);
   EXPECT_EQ(Rows(none), std::vector<std::string>{"[Waypoints (0)]"});
}

TEST_F(WaypointDialogsTest, ShowsFiftyRowsOfManyAndTheSearchRowFromTenResults)
{
   // A grid of 20 columns 300 m apart and 15 rows 5 km apart. The farthest, G299, is 5.7 km east
   // and 70 km north, so all 300 lie inside the 100 km searched next.
   for (int i = 0; i < 300; ++i)
      AddAt("G" + std::to_string(i), static_cast<float>(i % 20) * 300, static_cast<float>(i / 20) * 5000);
   dialog::DialogWaypoint many(data, Centre, vazu::waypoint::class_type::All, 100000, false);
   // The count covers every match while the list itself stops at 50 rows; the heading shows the
   // full count.
   EXPECT_EQ(many.GetCount(), 300);
   EXPECT_EQ(many.GetListed().size(), 50u);
   // The search row takes index 0 here and pushes the heading to index 1.
   EXPECT_EQ(Rows(many)[1], "[Waypoints (300)]");
   EXPECT_TRUE(many.IsSearchShown());
   // Typed into the search row (knob up from the first waypoint, OK), the
   // filter searches again as the pilot types; the search row stays.
   uitest::ShowAndFocus(many, many.GetTree());
   Knob::Turn(false, 1);
   Knob::Ok();
   auto* box = many.findChild<widget::EditBox*>();
   // The editor is looked up only after OK on the search row. The assertion stops the test before
   // keys are sent to a null widget.
   ASSERT_NE(box, nullptr);
   QTest::keyClicks(box, QStringLiteral("G2"));
   EXPECT_EQ(many.GetCount(), 111); // G2, G20..G29, G200..G299
   // Adds to the text already typed, making it "G29". That leaves G29 and G290 to G299, 11
   // matches, and G29 comes first because it is in the second row of the grid, 5 km north, while
   // the others are in the last, 70 km north.
   QTest::keyClicks(box, QStringLiteral("9"));
   EXPECT_EQ(Names(many.GetListed()), "G29 G290 G291 G292 G293 G294 G295 G296 G297 G298 G299");
   EXPECT_TRUE(many.IsSearchShown());

   // 9 results hide the search row, 10 show it: G0..G8 and G0..G9 of the
   // first row, 300 m apart (the next row is 5 km away).
   dialog::DialogWaypoint nine(data, Centre, vazu::waypoint::class_type::All, 2500, false);
   // G8 is at 2400 m and G9 at 2700 m, so a radius of 2500 m takes nine and 2750 m takes ten.
   EXPECT_EQ(nine.GetCount(), 9);
   EXPECT_FALSE(nine.IsSearchShown());
   dialog::DialogWaypoint ten(data, Centre, vazu::waypoint::class_type::All, 2750, false);
   EXPECT_EQ(ten.GetCount(), 10);
   EXPECT_TRUE(ten.IsSearchShown());
}

TEST_F(WaypointDialogsTest, FilterMatchesPlainLettersToAccentedNamesInAnyCase)
{
   AddAt("Z\xC3\x9CRICH", 100, 0); // "ZÜRICH"
   AddAt("ZUG", 200, 0);
   AddAt("BERN", 300, 0);
   // The filter is set by calling OnFilterChange directly, since three results don't bring up the
   // search row.
   dialog::DialogWaypoint list(data, Centre, vazu::waypoint::class_type::All, 5000, false);
   list.OnFilterChange(QStringLiteral("zur"));
   EXPECT_EQ(Names(list.GetListed()), "Z\xC3\x9CRICH");
   // Both names starting with Z remain, still nearest first: 100 m, then 200 m.
   list.OnFilterChange(QStringLiteral("z"));
   EXPECT_EQ(Names(list.GetListed()), "Z\xC3\x9CRICH ZUG");
   // Typed with the accent it is reduced the same way.
   list.OnFilterChange(QString::fromUtf8("z\xC3\xBCr"));
   EXPECT_EQ(Names(list.GetListed()), "Z\xC3\x9CRICH");
   list.OnFilterChange(QStringLiteral("zx"));
   EXPECT_EQ(list.GetCount(), 0);
   // Looks at the last row, so the check holds whether or not a search row stands above the
   // heading.
   EXPECT_EQ(Rows(list).back(), "[Waypoints (0)]");
}

// In live mode the rows keep their order but measure from the aircraft.
TEST_F(WaypointDialogsTest, LiveRowsMeasureFromTheAircraft)
{
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   // The aircraft is 4 km east of the search centre. That puts EAST 3 km and WEST 6 km behind it,
   // against 1 km and 2 km from the centre, so the two reference points can't be mistaken for each
   // other.
   const map::Coordinate2D aircraft = map::GetCoordinate(Centre, 4000, 0);
   bench.PutIns(aircraft.longitude, aircraft.latitude, 500);
   data.model = &model;
   AddAt("EAST", 1000, 0);
   AddAt("WEST", -2000, 0);
   dialog::DialogWaypoint live(data, Centre, 0xFFFF, 5000, true);
   // Builds the expected row with the model's own formatting, so the test checks which point is
   // measured from and doesn't depend on the units or the north reference that are set.
   const auto from = [&model](const map::Coordinate2D& at, const std::string& name) {
      const auto [bearing, distance] = map::GetAzimuthDistanceSphere(
         at, name == "EAST" ? map::GetCoordinate(Centre, 1000, 0) : map::GetCoordinate(Centre, -2000, 0));
      return name + " | -- | " + vazu::FormatAzimuthText(model, bearing) + " | "
           + model.GetFormattedDistance(distance, unit::FormatType::SpaceText);
   };
   // A new live list still shows the distances from the search centre; the aircraft's position
   // comes in with the first refresh.
   EXPECT_EQ(Rows(live)[1], from(Centre, "EAST"));
   // The widgets' font has a degree sign but not the panel font's glyphs.
   EXPECT_NE(Rows(live)[1].find("\u00b0"), std::string::npos);
   // In UTF-8 the code points U+E000 to U+EFFF, part of the private-use area, start with the byte
   // EE. Finding none means that no such panel glyph got into the text.
   EXPECT_EQ(Rows(live)[1].find('\xEE'), std::string::npos) << "no private-use glyph";
   // The expected texts use this coordinate, so the model must return exactly the position that
   // was put in before the rows are compared.
   ASSERT_EQ(model.GetCoordinate().first, aircraft);
   live.OnRefreshList();
   // WEST stays listed although it is 6 km from the aircraft and the radius is 5 km: a refresh
   // measures the rows anew but doesn't drop any for the new distance.
   EXPECT_EQ(Names(live.GetListed()), "EAST WEST");
   EXPECT_EQ(Rows(live)[1], from(aircraft, "EAST"));
   EXPECT_EQ(Rows(live)[2], from(aircraft, "WEST"));

   // The bearing and the distance end left of the arrow's column (the
   // distance ran under the arrow): no text pixel right of the margin.
   menu::TreeMenu* tree = live.GetTree();
   const dialog::MenuItemWaypoint* row = nullptr;
   // Goes down the visible rows to the first that is a waypoint; headings and the search row fail
   // the cast and are passed over.
   for (QTreeWidgetItem* item = tree->topLevelItem(0); item != nullptr && row == nullptr;
        item = tree->itemBelow(item))
      row = dynamic_cast<const dialog::MenuItemWaypoint*>(menu::MenuItemBase::FromItem(item));
   ASSERT_NE(row, nullptr);
   // The row is painted into an image of its own, with red text on black. The waypoint is a simple
   // one, whose arrow is black and white, so pure red can only come from the text.
   QImage image(400, 46, QImage::Format_ARGB32);
   image.fill(Qt::black);
   QStyleOptionViewItem option;
   option.rect = image.rect();
   option.font = tree->font();
   option.palette.setColor(QPalette::Text, Qt::red);
   {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&image);
      row->Paint(&p, option);
   }
   int textLeft = 0, textRight = 0;
   // Counts the pure red pixels on either side of the margin. Blended edge pixels match neither
   // count, which is why the left side only has to be above zero.
   for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
         if (image.pixelColor(x, y) == QColor(Qt::red))
            ++(x < image.width() - dialog::MenuItemWaypoint::LiveMargin ? textLeft : textRight);
   EXPECT_GT(textLeft, 0);
   EXPECT_EQ(textRight, 0);
}

// An airfield with a frequency or a runway carries the details marker, 13
// pixels square, in the corner its row leaves free: beside the arrow's
// column in a live row, nearer the edge in a plain one.
TEST_F(WaypointDialogsTest, AirfieldsWithDetailsCarryTheMarker)
{
   // The icon path is shared by the whole program, so it is kept here and put back at the end of
   // the test.
   const std::filesystem::path before = icon::Icons::GetPath();
   icon::Icons::SetPath(std::filesystem::path(TARVO_SOURCE_DIR) / "app/images");
   vazu::waypoint::airfield::Airfield bare;
   bare.Set(1, "Bare", "ZZBA", 2, {Centre, 400}, 0);
   vazu::waypoint::airfield::Airfield radio;
   radio.Set(1, "Radio", "ZZRA", 2, {Centre, 400}, 0);
   radio.GetFrequencies().emplace_back(122.8f, 0, "", "");
   struct Case
   {
      const vazu::waypoint::AbstractWaypoint* waypoint;
      bool live;
      QPoint marker; // its top left in a row of 400 x 46 at (0, 0)
   };
   // The last column of the row is 399. The marker covers columns 384 to 396 in a plain row and
   // 367 to 379 in a live one. A null point stands for an airfield that must show no marker.
   for (const Case& c : {Case{&radio, false, {399 - 15, 6}}, Case{&radio, true, {399 - 32, 2}},
                         Case{&bare, false, {}}, Case{&bare, true, {}}}) {
      dialog::DialogWaypoint list(data, Centre, 0xFFFF, 5000, c.live);
      dialog::MenuItemWaypoint* row = nullptr;
      // No waypoint was added in this test, yet the tree holds waypoint rows. This iterator also
      // visits hidden items, so it finds one, and SetWaypoint then fills it without a search.
      for (QTreeWidgetItemIterator it(list.GetTree()); *it != nullptr && row == nullptr; ++it)
         row = dynamic_cast<dialog::MenuItemWaypoint*>(*it);
      ASSERT_NE(row, nullptr);
      row->SetWaypoint(c.waypoint);
      QImage image(400, 46, QImage::Format_ARGB32);
      image.fill(Qt::black);
      QStyleOptionViewItem option;
      option.rect = image.rect();
      option.font = list.GetTree()->font();
      // Black text on a black ground leaves no ink, so the text can't be counted as part of the
      // marker.
      option.palette.setColor(QPalette::Text, Qt::black);
      {
         QPainter p(&image);
         row->Paint(&p, option);
      }
      // The marker's ink: anything not black in its square, nothing in the
      // rows beside it.
      const auto inkIn = [&image](const QRect& r) {
         int ink = 0;
         for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
               ink += image.pixelColor(x, y) != QColor(Qt::black) ? 1 : 0;
         return ink;
      };
      const std::string what = c.waypoint->GetKeyName() + (c.live ? " live" : " plain");
      if (c.marker.isNull()) {
         // Columns 367 to 398 and rows 0 to 19 take in both places where a marker could stand, the
         // plain and the live one.
         EXPECT_EQ(inkIn(QRect(399 - 32, 0, 32, 20)), 0) << what;
      } else {
         // More than 20 of the 169 pixels must be drawn, so a stray pixel or two doesn't pass for
         // a marker. The two rows just below must stay black, which catches a marker that is too
         // tall or sits too low.
         EXPECT_GT(inkIn(QRect(c.marker, QSize(13, 13))), 20) << what;
         EXPECT_EQ(inkIn(QRect(c.marker.x(), c.marker.y() + 13, 13, 2)), 0) << what;
      }
   }
   icon::Icons::SetPath(before);
}

// The arrow tells whether the aircraft glides to an airfield: 1000 m above
// a field at 400 m, ratio 10 and 300 m reserve reach 7 km with the reserve
// and 10 km without it.
TEST_F(WaypointDialogsTest, ArrowColoursShowTheGlideReach)
{
   using Colours = dialog::MenuItemWaypoint::ArrowColours;
   const Colours green{Qt::darkGreen, Qt::green}, yellow{Qt::darkYellow, Qt::yellow}, red{Qt::darkRed, Qt::red},
      grey{Qt::darkGray, Qt::gray}, plain{Qt::black, Qt::white};
   vazu::waypoint::airfield::Airfield field;
   field.Set(1, "Field", "ZZAF", 2, {Centre, 400}, 0);
   const vazu::waypoint::WaypointSimple simple("SIMPLE", {Centre, 400});
   struct Case
   {
      const vazu::waypoint::AbstractWaypoint* waypoint;
      float distance, ratio, reserve;
      std::optional<float> altitude;
      Colours colours;
   };
   const float nan = std::numeric_limits<float>::quiet_NaN();
   // The limits follow from the height above the field, 1400 - 400 = 1000 m: with the reserve
   // (1000 - 300) x 10 = 7000 m, without it 10000 m. Both limits still count as reached, and one
   // metre more changes the colour. An unknown distance is red, an unknown altitude grey, and a
   // ratio of 0 or a waypoint that is no airfield gets the plain arrow.
   for (const Case& c : {Case{&field, 7000, 10, 300, 1400.0f, green}, Case{&field, 7001, 10, 300, 1400.0f, yellow},
                         Case{&field, 10000, 10, 300, 1400.0f, yellow}, Case{&field, 10001, 10, 300, 1400.0f, red},
                         Case{&field, nan, 10, 300, 1400.0f, red}, Case{&field, 100, 10, 300, std::nullopt, grey},
                         Case{&field, 100, 10, 300, nan, grey}, Case{&field, 100, 0, 300, 1400.0f, plain},
                         Case{&simple, 100, 10, 300, 1400.0f, plain}}) {
      EXPECT_EQ(dialog::MenuItemWaypoint::GetArrowColours(*c.waypoint, c.distance, c.ratio, c.reserve, c.altitude),
                c.colours)
         << c.distance << " " << c.ratio << " " << c.altitude.value_or(-1);
   }

   // In the list: green while the altitude is fresh, grey once it is 2.6 s old.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   // The same ratio and reserve as in the table, now read from the options. The field is 5 km
   // away, within the 7 km that keep the reserve.
   model.options.aircraft.glideRatio = 10;
   model.options.aircraft.reserveAltitude = 300;
   bench.PutIns(Centre.longitude, Centre.latitude, 1400);
   data.model = &model;
   auto airfield = std::make_unique<vazu::waypoint::airfield::Airfield>();
   airfield->Set(1, "Field", "ZZAF", 2, {map::GetCoordinate(Centre, 5000, 0), 400}, 0);
   waypoints.Add(std::move(airfield));
   dialog::DialogWaypoint live(data, Centre, 0xFFFF, 10000, true);
   const dialog::MenuItemWaypoint* row = nullptr;
   for (QTreeWidgetItemIterator it(live.GetTree()); *it != nullptr && row == nullptr; ++it)
      row = dynamic_cast<const dialog::MenuItemWaypoint*>(*it);
   ASSERT_NE(row, nullptr);
   ASSERT_NE(row->GetWaypoint(), nullptr);
   EXPECT_EQ(row->GetArrow(), green);
   // Only the clock moves and no new position is put in, so the altitude ages. The arrow follows
   // at the refresh. The row pointer is kept across it, which relies on the refresh updating rows
   // in place.
   bench.clock.Advance(2600);
   live.OnRefreshList();
   EXPECT_EQ(row->GetArrow(), grey);
}

TEST_F(WaypointDialogsTest, SelectGivesTheOnlyResultAtOnceElseTheOneChosenWithTheKnob)
{
   AddAt("ONE", 100, 0);
   bool opened = false;
   // A probe that can only fire while events are handled. Should the search open a dialog, the
   // probe runs in that dialog's loop, notes it and closes it, so the test fails instead of
   // hanging.
   QTimer::singleShot(0, [&opened] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
         opened = true;
         modal->reject();
      }
   });
   // Through the registry, as a touch on the map searches.
   const auto touch = [] { return WaypointSelector::SearchAtTouch(Centre, 0xFFFF, 1000, true, QPoint(200, 200), nullptr); };
   // With a single match the search answers without a dialog, but with the same result code as an
   // accepted one.
   const auto single = touch();
   EXPECT_EQ(single.count, 1);
   ASSERT_NE(single.found, nullptr);
   EXPECT_EQ(single.code, QDialog::Accepted);
   // Runs the probe now, with no dialog up. Left pending, it would fire inside the list opened
   // further down and reject it.
   QApplication::processEvents();
   EXPECT_FALSE(opened);

   AddAt("TWO", 200, 0);
   AddAt("THREE", 300, 0);
   // The list is sorted by distance, ONE, TWO, THREE, so two steps from the first row reach THREE.
   When<dialog::DialogWaypoint>([](dialog::DialogWaypoint*) {
      Knob::Turn(true, 2);
      Knob::Ok();
   });
   const auto several = touch();
   EXPECT_EQ(several.count, 3);
   ASSERT_NE(several.found, nullptr);
   EXPECT_EQ(several.found->GetKeyName(), "THREE");
   // The result carries the choice twice, as a pointer to the waypoint and as a value with its
   // name; both must mean the same one.
   ASSERT_TRUE(several.waypoint.has_value());
   EXPECT_EQ(several.waypoint->name, "THREE");

   When<dialog::DialogWaypoint>([](dialog::DialogWaypoint*) { Knob::Cancel(); });
   EXPECT_EQ(touch().found, nullptr);
   // A touch that finds nothing shows nothing.
   EXPECT_EQ(WaypointSelector::SearchAtTouch(map::Coordinate2D(0, 0), 0xFFFF, 1000, true, QPoint(), nullptr).count, 0);
}

// The list a tap on the route editor's map opens, low on the map at the
// left and the right, at every screen of the board: placed by the tap, it
// stays whole on the screen.
TEST_F(WaypointDialogsTest, TheListAtATapLowOnTheMapStaysOnEveryScreen)
{
   // The services are local to this test but installed for all, so they have to be uninstalled at
   // the end before the object goes out of scope.
   dialogtest::FakeServices services;
   widget::Services::Install(&services);
   // Enough for the search row above the list.
   for (int i = 0; i < 12; ++i)
      AddAt("WP" + std::to_string(i), 100.0f * static_cast<float>(i + 1), 0);
   for (const QSize size : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      dialogtest::BoardScreen screen(size, &services.main);
      // The frame geometry of a dialog is in global coordinates, so the board's area is mapped to
      // them as well before the two are compared.
      const QRect shown(services.main.mapToGlobal(QPoint(0, 0)), size);
      // The map takes the editor's upper 70 %.
      const int low = size.height() * 7 / 10 - 5;
      for (const QPoint tap : {QPoint(size.width() / 3, low), QPoint(size.width() - 100, low)}) {
         // Stays empty if no list opens, which the first check below reports separately from a
         // list in the wrong place.
         QRect placed;
         When<dialog::DialogWaypoint>([&placed](dialog::DialogWaypoint* list) {
            placed = list->frameGeometry();
            Knob::Cancel();
         });
         WaypointSelector::SearchAtTouch(Centre, 0xFFFF, 1000, true, tap, nullptr);
         EXPECT_FALSE(placed.isEmpty()) << size.width() << " " << tap.x();
         EXPECT_TRUE(shown.contains(placed))
            << size.width() << "x" << size.height() << " tap " << tap.x() << "," << tap.y() << ": " << placed.x() << ","
            << placed.y() << " " << placed.width() << "x" << placed.height();
      }
   }
   widget::Services::Install(nullptr);
}

TEST_F(WaypointDialogsTest, SinglePointFlowAsksTheClassThenLists)
{
   AddAt("NEAR", 1000, 0);
   auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
   field->Set(1, "Field", "ZZAF", 2, map::Coordinate3D(map::GetCoordinate(Centre, 0, 90000), 400), 0);
   waypoints.Add(std::move(field));

   Waypoints listed;
   // The scripts are nested in the order the dialogs appear: the class question first, then the
   // list armed from within it. One step down the list moves from NEAR, 1 km away, to ZZAF at 90
   // km.
   AnswerClass(QStringLiteral("Airport"), [this, &listed] {
      When<dialog::DialogWaypoint>([&listed](dialog::DialogWaypoint* list) {
         listed = list->GetListed();
         Knob::Turn(true, 1);
         Knob::Ok();
      });
   });
   const WaypointSelector::Choice airport = WaypointSelector::GetWaypoint(Centre, 0);
   EXPECT_EQ(classRows, (QStringList{"Airport", "VFR", "NavAid", "All"}));
   // Airports and the simple named waypoints, within 2500 km.
   EXPECT_EQ(Names(listed), "NEAR ZZAF");
   // A choice is a pair: whether something was chosen, and the waypoint, which is null when
   // nothing was.
   ASSERT_TRUE(airport.first);
   EXPECT_EQ(airport.second->GetKeyName(), "ZZAF");

   // Cancelling the question or the list chooses nothing.
   AnswerClass(QStringLiteral("All"), [this] { When<dialog::DialogWaypoint>([](auto*) { Knob::Cancel(); }); });
   // Here the question is answered and the list is cancelled; the next check cancels the question
   // itself. The caller sees the same empty choice in both cases.
   EXPECT_EQ(WaypointSelector::GetWaypoint(Centre, 0), (WaypointSelector::Choice{false, nullptr}));
   When<dialog::DialogListSelect>([](auto*) { Knob::Cancel(); });
   EXPECT_EQ(WaypointSelector::GetWaypoint(Centre, 0), (WaypointSelector::Choice{false, nullptr}));

   // "User" only while there are user waypoints.
   users.Add(vazu::waypoint::User({Centre, 0}, "MINE", "", vazu::waypoint::UserType::Imported));
   AnswerClass(QStringLiteral("All"), [this] { When<dialog::DialogWaypoint>([](auto*) { Knob::Ok(); }); });
   // "User" is inserted before "All", which moves "All" from index 3 to 4. AnswerClass looks rows
   // up by text and so still finds it.
   EXPECT_TRUE(WaypointSelector::GetWaypoint(Centre, 0).first);
   EXPECT_EQ(classRows, (QStringList{"Airport", "VFR", "NavAid", "User", "All"}));
}

// An airfield chosen with a confirmation point asks "Select" or "Details":
// Select takes it, Details shows the airfield and takes nothing, and a
// cancelled question takes nothing. Without the point nothing is asked.
TEST_F(WaypointDialogsTest, AnAirfieldIsConfirmedOrItsDetailsShown)
{
   auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
   field->Set(1, "Field", "ZZAF", 2, map::Coordinate3D(map::GetCoordinate(Centre, 0, 9000), 400), 0);
   field->GetFrequencies().emplace_back(122.8f, 0, "", "");
   waypoints.Add(std::move(field));

   // One way through the dialogs and what must come of it: whether the request carries a
   // confirmation point, whether the airfield is returned, and whether its details appear.
   struct Case
   {
      const char* answer; // nullptr: the question is cancelled
      bool confirm;
      bool taken;
      bool details;
   };
   const Case cases[] = {
      {"Select", true, true, false},
      {"Details", true, false, true},
      {nullptr, true, false, false},
      {nullptr, false, true, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.answer != nullptr ? c.answer : (c.confirm ? "cancelled" : "no question"));
      QStringList asked;
      bool detailsShown = false;
      // Up to three dialogs follow each other: list, question, details. Each script arms the next
      // before its own OK. The case is captured by value, so a script keeps its own copy.
      When<dialog::DialogWaypoint>([&, c](dialog::DialogWaypoint*) {
         if (c.confirm) {
            When<dialog::DialogListSelect>([&, c](dialog::DialogListSelect* question) {
               for (int i = 0; i < question->GetList()->count(); ++i)
                  asked << question->GetList()->item(i)->text();
               if (c.details)
                  When<dialog::DialogAirfieldDetails>([&](auto*) { detailsShown = true; });
               if (c.answer == nullptr) {
                  Knob::Cancel();
                  return;
               }
               Knob::Turn(true, static_cast<int>(asked.indexOf(QString::fromLatin1(c.answer))));
               Knob::Ok();
            });
         }
         Knob::Ok();
      });
      dialog::Request<dialog::Id::Waypoint> request;
      request.point = Centre;
      request.mask = vazu::waypoint::class_type::Airfield;
      if (c.confirm)
         request.confirmAt = QPoint(399, 299);
      const auto result = dialog::Registry::Get().Open<dialog::Id::Waypoint>(request, nullptr);
      // Lets events still queued from the closed dialogs run before the results are read.
      QApplication::processEvents();
      EXPECT_EQ(result.waypoint.has_value(), c.taken);
      if (result.waypoint) {
         EXPECT_EQ(result.waypoint->name, "ZZAF");
      }
      EXPECT_EQ(asked, c.confirm ? (QStringList{"Select", "Details"}) : QStringList());
      EXPECT_EQ(detailsShown, c.details);
   }
}

TEST_F(WaypointDialogsTest, LegRankingPrefersPointsNearTheLineAheadOfTheStart)
{
   using V = geometry::Vector2D<float>;
   const V a(0, 0), b(10000, 0);
   // On the line the score is the fraction of the leg: 1000 of 10000 m gives 0.1, and 12000 m,
   // beyond the end, 1.2. Lower ranks first, so 1000 m behind the start, at 0.35, loses to 1000 m
   // ahead. Being 1000 m to the side adds 0.09, the same left and right.
   const std::pair<V, float> cases[] = {{V(-1000, 0), 0.35f},
                                        {V(1000, 0), 0.1f},
                                        {V(12000, 0), 1.2f},
                                        {V(5000, 1000), 0.5f + 0.09f},
                                        {V(5000, -1000), 0.5f + 0.09f}};
   for (const auto& [p, score] : cases)
      EXPECT_NEAR(dialog::WaypointDialogs::ScoreAlongLeg(a, b, p), score, 1e-5f) << p.x << " " << p.y;

   // The search radius has a lower and an upper bound. Half of a 39999 m leg gives the lower one,
   // 200 km; 400 km gives 520 km, 1.3 times as much; 2500 km stays 2500 km.
   EXPECT_EQ(dialog::WaypointDialogs::GetLegRadius(39999 / 2.0f), 200000.0f);
   EXPECT_FLOAT_EQ(dialog::WaypointDialogs::GetLegRadius(400000), 520000.0f);
   EXPECT_EQ(dialog::WaypointDialogs::GetLegRadius(2500000), 2500000.0f);
}

TEST_F(WaypointDialogsTest, LegFlowRanksAlongLongLegsAndDropsPointsAtTheStart)
{
   // A 100 km leg north from the centre.
   const map::Coordinate2D to = map::GetCoordinate(Centre, 0, 100000);
   // START lies 1500 m from the leg's start and has to be dropped; BEHIND at 5000 m and AHEAD at
   // 2500 m are far enough away to stay.
   AddAt("BEHIND", 0, -5000);
   AddAt("START", 0, 1500);
   AddAt("AHEAD", 0, 2500);
   AddAt("MIDDLE", 0, 50000);
   AddAt("ASIDE", 30000, 50000);
   AddAt("BEYOND", 0, 110000);
   Waypoints listed;
   AnswerClass(QStringLiteral("All"), [&listed, this] {
      When<dialog::DialogWaypoint>([&listed](dialog::DialogWaypoint* list) {
         listed = list->GetListed();
         Knob::Ok();
      });
   });
   const WaypointSelector::Choice choice = WaypointSelector::GetWaypoint(Centre, to, 0);
   // AHEAD scores 0.025, MIDDLE 0.5 and BEYOND 1.1. ASIDE is level with MIDDLE, but its 30 km to
   // the side cost it more than 0.6, which puts it last.
   EXPECT_EQ(Names(listed), "AHEAD BEHIND MIDDLE BEYOND ASIDE");
   ASSERT_TRUE(choice.first);
   EXPECT_EQ(choice.second->GetKeyName(), "AHEAD");

   // A leg below 40 km lists around its midpoint, nearest first.
   const map::Coordinate2D shortEnd = map::GetCoordinate(Centre, 0, 39000);
   AnswerClass(QStringLiteral("All"), [&listed, this] {
      When<dialog::DialogWaypoint>([&listed](dialog::DialogWaypoint* list) {
         listed = list->GetListed();
         Knob::Cancel();
      });
   });
   EXPECT_FALSE(WaypointSelector::GetWaypoint(Centre, shortEnd, 0).first);
   // From the midpoint at 19.5 km, AHEAD is 17 km away, START 18, BEHIND 24.5 and MIDDLE 30.5.
   // START is listed here: a short leg doesn't drop points near its start.
   EXPECT_EQ(Names(listed).substr(0, 23), "AHEAD START BEHIND MIDD");
}

TEST_F(WaypointDialogsTest, RankedListDropsWaypointsWithin2KmOfTheStart)
{
   // At the equator on the prime meridian, where the float grid is fine
   // enough for a waypoint 2000 m from the start to the float.
   const map::Coordinate2D start(0, 0);
   const map::Coordinate2D to = map::GetCoordinate(start, 0, 100000);
   AddAt("IN1995", 0, 1995, start);
   AddAt("AT2005", 0, 2005, start);
   // Just short of 2000 m northward, then eastward onto it.
   map::Coordinate2D boundary = map::GetCoordinate(start, 0, 2000);
   // Goes down one float at a time to the largest latitude still less than 2000 m away. Such a
   // step is about 0.2 mm, coarser than the spacing of floats near 2000, so latitude alone may
   // jump over the exact value.
   while (map::GetDistanceFlat(boundary, start) >= 2000.0f)
      boundary.latitude = std::nextafter(boundary.latitude, 0.0f);
   float shortOf = 0;
   float past = 1e-6f; // 6 m east
   // Halves the interval until its ends are neighbouring floats. shortOf always gives less than
   // 2000 m and past at least 2000 m. Moving 6.4 m sideways lengthens the distance by only about 1
   // cm (6.4² / 4000), so longitude adjusts it far more finely than latitude does.
   while (std::nextafter(shortOf, 1.0f) < past) {
      boundary.longitude = shortOf + (past - shortOf) / 2;
      (map::GetDistanceFlat(boundary, start) < 2000.0f ? shortOf : past) = boundary.longitude;
   }
   boundary.longitude = past;
   // The test means something only if the distance is exactly 2000 m, so it stops here when the
   // search hasn't hit that value.
   ASSERT_EQ(map::GetDistanceFlat(boundary, start), 2000.0f);
   waypoints.Add(std::make_unique<vazu::waypoint::WaypointSimple>("AT2000", map::Coordinate3D(boundary, 0)));
   // The flat frame has its origin at the start of the leg, so the leg runs from {0, 0} to b and
   // each waypoint is converted into the same frame before it is scored.
   const map::FlatEarth flat(start);
   const auto b = flat.GetFlatFromWGS(to.longitude, to.latitude);
   dialog::DialogWaypoint ranked(data, start, start, 0xFFFF, 200000, false,
                                 [&flat, b](const dialog::DialogWaypoint::SearchResult& r) {
                                    const auto p = flat.GetFlatFromWGS(r.waypoint->GetCoordinate().longitude,
                                                                       r.waypoint->GetCoordinate().latitude);
                                    return dialog::WaypointDialogs::ScoreAlongLeg({0, 0}, b, p);
                                 });
   // Less than 2000 m is near; 2000 m is not.
   EXPECT_EQ(Names(ranked.GetListed()), "AT2000 AT2005");
   EXPECT_EQ(ranked.GetCount(), 2);
}

TEST_F(WaypointDialogsTest, AirfieldDetailsShowTheDatabaseTexts)
{
   using vazu::waypoint::airfield::Runway;
   // Metres are rounded to whole numbers and feet to tens: 295 m are 967.8 ft, shown as 970, and
   // 1.52 m are 4.99 ft, shown as 0. Halves go upward, so -2.5 gives -2. An unknown elevation
   // shows dashes for both units.
   const std::pair<float, const char*> elevations[] = {{295, "295 m (970 ft)"},
                                                       {-2.5f, "-2 m (-10 ft)"},
                                                       {0, "0 m (0 ft)"},
                                                       {1.52f, "2 m (0 ft)"},
                                                       {std::numeric_limits<float>::quiet_NaN(), "-- m (-- ft)"}};
   for (const auto& [metres, text] : elevations)
      EXPECT_EQ(dialog::DialogAirfieldDetails::FormatMetresFeet(metres, true).toStdString(), text);

   vazu::waypoint::airfield::Airfield field;
   field.Set(1, "Test Field", "ZZTF", 2, {8 * WptDeg, 47 * WptDeg, 295}, 0);
   field.GetFrequencies().emplace_back(122.8f, 0, "", "");
   field.GetFrequencies().emplace_back(118.125f, 0, "Tower", "");
   // The three runways cover the forms of the size text. Without a width only the length is shown;
   // without a length there is "--" even though a width is known; with both, 30.5 m becomes 31 m.
   field.GetRunways().emplace_back("09/27", 800.0f, 0.0f, Runway::Surface::Grass, Runway::Operation::Active,
                                   Runway::Direction(), Runway::Direction());
   field.GetRunways().emplace_back("H1", 0.0f, 30.0f, Runway::Surface::Concrete, Runway::Operation::Closed,
                                   Runway::Direction(), Runway::Direction());
   field.GetRunways().emplace_back("18/36", 1200.4f, 30.5f, Runway::Surface::Asphalt, Runway::Operation::Active,
                                   Runway::Direction(), Runway::Direction());
   dialog::DialogAirfieldDetails details(&field);
   EXPECT_EQ(details.GetTitle(), QStringLiteral("ZZTF"));
   const std::vector<std::string> rows = Rows(details);
   // Three headings, one general row, two frequencies and three runways. Frequencies and runways
   // keep the order in which they were added.
   ASSERT_EQ(rows.size(), 9u);
   EXPECT_EQ(rows[0], "[General]");
   // Cut off inside the position text, so the format of the coordinates isn't tested here.
   EXPECT_EQ(rows[1].substr(0, 38), "Test Field | Elev 295 m (970 ft) | N 4");
   EXPECT_EQ(rows[2], "[Frequencies]");
   EXPECT_EQ(rows[3].substr(0, 13), "122.800 | -- ");
   EXPECT_EQ(rows[4].substr(0, 16), "118.125 | Tower ");
   EXPECT_EQ(rows[5], "[Runways]");
   EXPECT_EQ(rows[6], "09/27 | 800 m (2620 ft) | Grass | Active");
   EXPECT_EQ(rows[7], "H1 | -- | Concrete | Closed");
   EXPECT_EQ(rows[8], "18/36 | 1200 m (3940 ft) x 31 m (100 ft) | Asphalt | Active");

   // Without frequencies and runways there are no such groups; a row
   // chosen with the knob closes the dialog opened through the chooser.
   vazu::waypoint::airfield::Airfield bare;
   bare.Set(2, "Bare", "", 4, {8 * WptDeg, 47 * WptDeg, 100}, 0);
   // The general heading and its single row are all that remains.
   EXPECT_EQ(Rows(dialog::DialogAirfieldDetails(&bare)).size(), 2u) << "no code: no weather group";
   When<dialog::DialogAirfieldDetails>([](dialog::DialogAirfieldDetails* d) {
      Knob::Ok();
      EXPECT_FALSE(d->isVisible());
   });
   EXPECT_TRUE(WaypointSelector::ShowAirfieldDetails(&field, nullptr));
   // A waypoint that is no airfield is turned down with false, and the caller can tell from it
   // that nothing was shown.
   const vazu::waypoint::WaypointSimple plain("PLAIN", {Centre, 0});
   EXPECT_FALSE(WaypointSelector::ShowAirfieldDetails(&plain, nullptr));
}

TEST_F(WaypointDialogsTest, AirfieldWeatherAndFrequencyToTheRadio)
{
   vazu::metar::Container metars;
   // The reports are found by the airfield's code. This one has a TEMPO part; the next has NOSIG
   // and remarks instead, so the two differ in the trend.
   metars.Insert("LKTB", "METAR LKTB 251200Z 24012KT 9999 FEW030 22/12 Q1015 TEMPO 4000 SHRA BKN015CB");
   metars.Insert("EGLL", "METAR EGLL 251150Z 27010KT CAVOK 18/09 Q1021 NOSIG RMK RWY DRY");
   std::vector<vazu::radio::Frequency> standby;
   data.metars = &metars;
   // Stands in for the radio: each frequency sent to the standby is recorded, so the number of
   // calls can be checked as well as their content.
   data.setStandby = [&standby](const vazu::radio::Frequency& f) { standby.push_back(f); };

   vazu::waypoint::airfield::Airfield field;
   field.Set(1, "Brno Tu\u0159any", "LKTB", 2, {16.7f * WptDeg, 49.15f * WptDeg, 235}, 0);
   field.GetFrequencies().emplace_back(119.6f, 0, "V\u011b\u017e", "");
   field.GetRunways().emplace_back("09/27", 2650.0f, 60.0f, vazu::waypoint::airfield::Runway::Surface::Concrete,
                                   vazu::waypoint::airfield::Runway::Operation::Active,
                                   vazu::waypoint::airfield::Runway::Direction(),
                                   vazu::waypoint::airfield::Runway::Direction());
   dialog::DialogAirfieldDetails details(&field, data);
   const std::vector<std::string> rows = Rows(details);
   ASSERT_EQ(rows.size(), 8u);
   // The 18 are bytes, not letters: the three letters of the description take five bytes in UTF-8.
   EXPECT_EQ(rows[3].substr(0, 18), "119.600 | V\u011b\u017e | ") << "descriptions are UTF-8";
   EXPECT_EQ(rows[4], "[Weather]");
   EXPECT_EQ(rows[5].substr(0, 22), "METAR | METAR LKTB 251");
   EXPECT_EQ(rows[6], "[Runways]");

   const auto labels = [](const dialog::DialogAirfieldDetails& d) {
      std::vector<std::string> out;
      for (const auto& [label, value] : d.GetMetarPairs())
         out.push_back(label);
      return out;
   };
   const std::vector<std::string> tempo = labels(details);
   ASSERT_FALSE(tempo.empty());
   EXPECT_EQ(tempo.front(), "METAR");
   const auto trend = std::find(tempo.begin(), tempo.end(), "TREND");
   // Has to stop the test when there is no trend, because stepping past the end iterator in the
   // next check would be undefined.
   ASSERT_NE(trend, tempo.end()) << "TEMPO shows its trend";
   EXPECT_NE(trend + 1, tempo.end()) << "with the elements of the trend part";

   vazu::waypoint::airfield::Airfield heathrow;
   heathrow.Set(3, "Heathrow", "EGLL", 2, {0, 51.47f * WptDeg, 25}, 0);
   const std::vector<std::string> nosig = labels(dialog::DialogAirfieldDetails(&heathrow, data));
   EXPECT_EQ(std::count(nosig.begin(), nosig.end(), "TREND"), 0) << "NOSIG has no trend";
   EXPECT_EQ(nosig.back(), "REMARKS");

   // A frequency chosen goes to the standby with the key name, and closes.
   When<dialog::DialogAirfieldDetails>([](dialog::DialogAirfieldDetails* d) {
      // The second group holds the frequencies, and its first child is the only one there. It is
      // made current directly, then chosen with the knob.
      d->GetTree()->setCurrentItem(d->GetTree()->topLevelItem(1)->child(0));
      Knob::Ok();
      EXPECT_FALSE(d->isVisible());
   });
   details.exec();
   ASSERT_EQ(standby.size(), 1u);
   EXPECT_FLOAT_EQ(standby[0].mhz, 119.6f);
   // The radio gets the airfield's key name, not the description of the frequency.
   EXPECT_EQ(standby[0].GetName(), "LKTB");
   // A short key name fills the rest with zero bytes; an index beyond the
   // list does nothing.
   vazu::waypoint::airfield::Airfield strip;
   strip.Set(4, "AB", "", 4, {Centre, 100}, 0);
   strip.GetFrequencies().emplace_back(122.8f, 0, "", "");
   dialog::DialogAirfieldDetails short_(&strip, data);
   // The strip has a single frequency, so index 1 is just past the end and the number of recorded
   // calls must stay at one.
   short_.HandleFreq(1);
   EXPECT_EQ(standby.size(), 1u);
   short_.HandleFreq(0);
   ASSERT_EQ(standby.size(), 2u);
   EXPECT_EQ(standby[1].name, (vazu::radio::Frequency::Name{'A', 'B', 0, 0}));
}

TEST_F(WaypointDialogsTest, ZonesAtThePointMostImportantFirstThroughTheFilter)
{
   using vazu::airspace::AltAttr;
   using vazu::airspace::Class;
   using vazu::airspace::Type;
   const auto zone = [this](std::uint32_t id, const std::string& name, Type type,
                            const std::vector<map::Coordinate2D>& outline, float floor) {
      airspace.Add(vazu::airspace::Zone(id, name, outline, type, Class::D, AltAttr::MeanSeaLevel, floor,
                                        AltAttr::MeanSeaLevel, 6000, 0));
   };
   // Added in an order other than the expected one. The rank comes from the type: CTR before TMA
   // before FIR, whatever the id.
   zone(1, "Big FIR", Type::FIR, airtest::SquareDeg(5, 45, 6), 0);
   zone(2, "Town CTR", Type::CTR, airtest::SquareDeg(7.9f, 46.9f, 0.2f), 0);
   zone(3, "High TMA", Type::TMA, airtest::SquareDeg(7.9f, 46.9f, 0.2f), 3600);
   // Its bounds meet the box around the point, its outline does not hold it.
   zone(4, "Corner", Type::Restricted,
        {{7.99f * WptDeg, 46.995f * WptDeg}, {8.1f * WptDeg, 47.1f * WptDeg}, {7.99f * WptDeg, 47.1f * WptDeg}}, 0);
   // At longitude 8.0 the slanted edge of "Corner" passes latitude 47.0045, just north of this
   // point, so the zone must not be listed. The height of 1000 doesn't exclude zones either: "High
   // TMA" starts above it and is still expected below.
   const map::Coordinate3D point(Centre, 1000);

   dialog::DialogAirspaceInfo hidden(data, point);
   EXPECT_EQ(hidden.GetTitle(), QStringLiteral("Zones"));
   // With the filter as it is by default, the FIR is hidden by its type and the TMA by its high
   // floor.
   EXPECT_EQ(hidden.GetIds(), (std::vector<std::uint32_t>{2}));
   filter.hideFir = false;
   filter.floorLimit = 0;
   dialog::DialogAirspaceInfo all(data, point);
   EXPECT_EQ(all.GetIds(), (std::vector<std::uint32_t>{2, 3, 1}));
   EXPECT_EQ(Rows(all)[0].substr(0, 17), "CTR | Town CTR | ");
   // The limits with their unit: never bare numbers.
   for (const std::string& row : Rows(all)) {
      EXPECT_NE(row.find(" ft | "), std::string::npos) << row;
   }
   // A floor at the limit is hidden; a limit of 0 turns the test off.
   filter.floorLimit = 3600;
   EXPECT_EQ(dialog::DialogAirspaceInfo(data, point).GetIds(), (std::vector<std::uint32_t>{2, 1}));
   // Turned off again for the dialog opened through the registry. The installed data points at
   // this filter, so the change takes effect without installing anew.
   filter.floorLimit = 0;

   When<dialog::DialogAirspaceInfo>([](dialog::DialogAirspaceInfo* d) {
      Knob::Ok();
      EXPECT_FALSE(d->isVisible());
   });
   // The number of zones listed is returned, and 0 tells the caller that no dialog was opened.
   EXPECT_EQ(WaypointSelector::ShowAirspaceInfo(point, nullptr), 3);
   // Nowhere near a zone: nothing opens.
   EXPECT_EQ(WaypointSelector::ShowAirspaceInfo({0, 0, 1000}, nullptr), 0);
}

} // namespace waypointdialogstest

// The user waypoint list and its editor on a real model: imports of files
// gpsbabel wrote, the limits of the list, the bulk removals and the send to
// the other display.

#include "app/ConsolePopup.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "dialogs/navigation/DialogUserWaypoint.h"
#include "dialogs/navigation/DialogUserWaypointList.h"
#include "dialogs/navigation/tests/support/StickFiles.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/NavigationStore.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "options/database/Database.h"
#include "panel/Commons.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPalette>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace userwaypointdialogstest {

namespace wp = vazu::waypoint;
using uitest::Knob;

// Angles in this file are in radians, and Deg turns degrees into them. Coordinates take the
// longitude first, so Field lies at 8.5 degrees east and 47.45 degrees north.
constexpr float Deg = map::DegToRad;
const map::Coordinate2D Field(8.5f * Deg, 47.45f * Deg);

// The division is done in float, which near 47 degrees resolves about 0.4 m on the ground. That is
// far finer than the tens of metres by which the import distances below miss the clearance.
std::string Degrees(float radians)
{
   char text[32];
   std::snprintf(text, sizeof text, "%.7f", static_cast<double>(radians / Deg));
   return text;
}

// Holds a real model over a scratch folder and stands in for the program around the dialogs. The
// order of the members matters: they are destroyed from the last to the first, so the model goes
// before the popup, the lines, the store and the folder it was built with.
class UserWaypointDialogsTest : public uitest::UiTest
{
protected:
   // The importers read through the program's shared file buffer.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   // The order is fixed: the waypoint file has to be on disk before the store loads the folder,
   // and the imports in the tests measure their clearance from what was loaded here.
   UserWaypointDialogsTest()
   {
      panel::Commons::SetScreenSize(QSize(800, 600));
      model = std::make_unique<tarvo::Model>(111, store, root.Get() / "Tarvo.sqlite");
      // The popup hands each of its lines to the lines vector, which is how Said() sees what the
      // pilot is told.
      model->SetPopup(&popup);
      // One airfield of the database the imports keep their distance from.
      wp::HashContainer database;
      database.Add(std::make_unique<wp::WaypointSimple>("LSZH", map::Coordinate3D(Field, 430)));
      // This folder stays empty; Load is given one folder for each of the two kinds of data, and
      // just the waypoint folder has content.
      std::filesystem::create_directories(root.Get() / "air");
      std::filesystem::create_directories(root.Get() / "wpt");
      EXPECT_TRUE(database.Save(root.Get() / "wpt" / "Test-V3.wpt", 2));
      // The callback discards the text that loading reports, so it does not end up among the lines
      // the tests check.
      model->GetNavigationStore().Load(root.Get() / "air", root.Get() / "wpt", [](const std::string&) {});
      // The lambdas read the fixture's flags when they are called, so a test can plug in the other
      // display or pull the stick by changing a bool after construction.
      services.otherDisplay = [this] { return other; };
      services.stickMounted = [this] { return stick; };
      // A send is recorded as the blob that the database holds at that moment. A list that was
      // changed but not yet stored would therefore show up here with its old content.
      services.push = [this] { pushed.push_back(model->GetDatabase()->ImplGetBLOB(tarvo::Model::UserWaypointsBlob)); };
   }
   // Unhooks the popup while both objects still exist, before the members are destroyed.
   ~UserWaypointDialogsTest() override { model->SetPopup(nullptr); }

   // Runs one cycle of the model first, so that what the popup writes during it is included. The
   // lines pile up over a test; a caller interested in one command clears them beforehand.
   std::vector<std::string> Said()
   {
      model->Update50ms();
      return lines;
   }
   // Keeps the order of the container, so the tests that compare with this check the order as well
   // as the content.
   std::vector<std::string> Names() const
   {
      std::vector<std::string> names;
      for (const wp::User& u : model->GetUserWaypoints().GetAll()) {
         names.push_back(u.name);
      }
      return names;
   }
   // A GPX file of the points (name, metres north of the field), written by
   // gpsbabel in the format asked from a GPX source.
   std::string Export(const std::vector<std::pair<std::string, float>>& points, const std::string& format)
   {
      std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
      for (const auto& [name, north] : points) {
         // The offset to the east is 0, so a point's distance from the field is simply its north
         // value: 900 means 900 m away.
         const map::Coordinate2D c = map::GetCoordinate(Field, 0, north);
         // The name goes into the XML as it is, so the points must not use characters such as & or
         // <.
         gpx += "<wpt lat=\"" + Degrees(c.latitude) + "\" lon=\"" + Degrees(c.longitude) + "\"><ele>500</ele><name>"
              + name + "</name></wpt>\n";
      }
      gpx += "</gpx>\n";
      const std::filesystem::path source = root.Get() / "set.gpx";
      // The temporary stream is closed at the end of this statement, so the file is complete
      // before gpsbabel opens it.
      std::ofstream(source) << gpx;
      // The name depends on the format alone: a second export in the same format within one test
      // replaces the first.
      const std::filesystem::path out = root.Get() / ("points." + format);
      // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
      // After a failure the path is still returned, and the import that follows fails too.
      EXPECT_TRUE(peer::Run("gpsbabel",
                            {"-i", "gpx", "-f", QString::fromStdString(source.string()), "-o",
                             QString::fromStdString(format), "-F", QString::fromStdString(out.string())},
                            {})
                     .has_value())
         << "gpsbabel " << format;
      return out.string();
   }

   scratch::Folder root{"user-waypoints"};
   can::DirectNOD store;
   // Declared before the popup, whose callback writes into it.
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   std::unique_ptr<tarvo::Model> model;
   dialog::DialogUserWaypointList::Services services;
   bool other = false;
   bool stick = true;
   // One entry for each send, so the size also tells how often a send happened.
   std::vector<std::vector<std::uint8_t>> pushed;
};

TEST_F(UserWaypointDialogsTest, ImportsKeepClearOfKnownWaypointsFromEveryFormat)
{
   // 900 m from the airfield is ignored, 1000 m taken (926 m clearance);
   // the accented name arrives whole.
   const std::vector<std::pair<std::string, float>> points{
      {"NEAR", 900.0f}, {"FAR", 1000.0f}, {"Z\xc3\xbcrich", 20000.0f}};
   for (const std::string format : {"gpx", "cup", "kml"}) {
      SCOPED_TRACE(format);
      const std::string file = Export(points, format);
      // Each format starts from an empty list; otherwise the names of the previous round would
      // still be there.
      model->EraseUserWaypoints();
      dialog::DialogUserWaypointList list(*model, services);
      // The pair is the number taken and the number read: of three points NEAR is dropped, which
      // gives 2 of 3.
      EXPECT_EQ(list.Import(file), (std::pair<int, int>{2, 3}));
      EXPECT_EQ(Names(), (std::vector<std::string>{"FAR", "Z\xc3\xbcrich"}));
   }
}

// "Import" offers the stick's CUP, GPX and KML files, nothing else, and reads
// the one chosen.
TEST_F(UserWaypointDialogsTest, ImportOffersTheSticksWaypointFilesOnly)
{
   const std::string exported = Export({{"FAR", 1000.0f}}, "kml");
   // This local hides the fixture's flag of the same name, which keeps its default of true, so the
   // dialog still finds a stick mounted.
   const navtest::StickUnder stick(root.Get());
   std::filesystem::copy_file(exported, stick.Folder() / "c.kml");
   // The content is a mere "x", since these files have to be offered or left out by name and are
   // not read. The name route.gpx.bak checks that the last suffix decides, not a .gpx somewhere in
   // the middle.
   for (const char* other : {"a.cup", "b.gpx", "notes.txt", "route.gpx.bak", "chart.nam"}) {
      std::ofstream(stick.Folder() / other) << "x";
   }
   dialog::DialogUserWaypointList list(*model, services);
   const auto offered = std::make_shared<std::vector<std::string>>();
   // Set up before OnImport, because the choice has to be made while the import is waiting for it.
   navtest::ChooseOffered("c.kml", offered);
   list.OnImport();
   EXPECT_EQ(*offered, (std::vector<std::string>{"a.cup", "b.gpx", "c.kml"}));
   EXPECT_EQ(Names(), std::vector<std::string>{"FAR"});
}

TEST_F(UserWaypointDialogsTest, ALatin1FileIsStoredAsUtf8AndTheCountsAreTold)
{
   // A CUP file written elsewhere in Latin-1; the suffix in capitals.
   const std::filesystem::path file = root.Get() / "LATIN.CUP";
   // The byte FC is the u umlaut in Latin-1 and becomes the two bytes C3 BC in UTF-8. The
   // description is split into two literals because the d after the escape is a hex digit and
   // would be read as part of it. The latitude 4730.000N is 47 degrees 30 minutes, 0.05 degrees or
   // about 5.6 km north of the airfield, so the point is well outside the clearance.
   std::ofstream(file) << "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
                          "\"Z\xfcrich Nord\",ZN,CH,4730.000N,00830.000E,430.0m,1,,,,\"S\xfc"
                          "d\"\n";
   {
      // The inner scope closes the dialog, and closing is what stores the list for the checks
      // after it.
      dialog::DialogUserWaypointList list(*model, services);
      EXPECT_EQ(list.Import(file.string()), (std::pair<int, int>{1, 1}));
      // The last top-level row holds the user waypoints as its children; other tests here rely on
      // the same place.
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(
         list.GetTree()->topLevelItem(list.GetTree()->topLevelItemCount() - 1)->child(0));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->GetTitle(), QString::fromUtf8("Z\xc3\xbcrich Nord"));
   }
   EXPECT_EQ(Names(), std::vector<std::string>{"Z\xc3\xbcrich Nord"});
   // Stored when the list closed, and searchable under its own name.
   EXPECT_FALSE(model->GetDatabase()->ImplGetBLOB(tarvo::Model::UserWaypointsBlob).empty());
   EXPECT_NE(model->GetWaypoints().Search("Z\xc3\xbcrich Nord"), nullptr);

   // No stick: told, nothing asked.
   stick = false;
   dialog::DialogUserWaypointList list(*model, services);
   list.OnImport();
   const std::vector<std::string> said = Said();
   // Guards the call of back() below, which is undefined on an empty vector.
   ASSERT_FALSE(said.empty());
   EXPECT_NE(said.back().find("USB stick was not detected."), std::string::npos) << said.back();
}

TEST_F(UserWaypointDialogsTest, TheListStopsGrowingPast3001Records)
{
   // Both points are tens of kilometres from the airfield, so the clearance drops neither and the
   // limit alone decides.
   const std::string file = Export({{"ONE", 30000.0f}, {"TWO", 40000.0f}}, "gpx");
   // The records share one position and differ in name, and still count as 3000.
   for (int i = 0; i < 3000; ++i) {
      model->GetUserWaypoints().Add(wp::User({0.1f, 0.2f, 0}, "U" + std::to_string(i), "", wp::UserType::Imported));
   }
   dialog::DialogUserWaypointList list(*model, services);
   // With 3000 records there is room for one more: ONE makes it 3001 and TWO is turned away, hence
   // 1 of 2. The second import then finds the list full and takes 0 of 2.
   EXPECT_EQ(list.Import(file), (std::pair<int, int>{1, 2}));
   EXPECT_EQ(model->GetUserWaypoints().GetCount(), 3001u);
   EXPECT_EQ(list.Import(file), (std::pair<int, int>{0, 2}));
   EXPECT_EQ(model->GetUserWaypoints().GetCount(), 3001u);
}

TEST_F(UserWaypointDialogsTest, RemoveUnnamedTakesOnlyTheMarkersAndAsksFirst)
{
   // Built from a number instead of a name, this is the record that counts as unnamed. The other
   // two are near misses: Markdorf starts like a marker's name, and MARK 7 has the marker type but
   // was given its name as text.
   model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 0}, 1, {}));
   model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 0}, "Markdorf", "", wp::UserType::Imported));
   model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 0}, "MARK 7", "", wp::UserType::Marker));
   dialog::DialogUserWaypointList list(*model, services);
   // The question is the only dialog up; "Yes" has the focus.
   uitest::WhenDialogOfTypeOpens<dialog::AbstractDialog>([](dialog::AbstractDialog*) { Knob::Ok(); });
   list.OnDeleteUnnamed();
   EXPECT_EQ(Names(), (std::vector<std::string>{"Markdorf", "MARK 7"}));
   // The rows on screen have to follow the model, so the two that are left are counted in the tree
   // too.
   EXPECT_EQ(list.GetTree()->topLevelItem(list.GetTree()->topLevelItemCount() - 1)->childCount(), 2);
}

// The bulk removals ask before they remove; with no user waypoints there is
// nothing to remove, and they ask nothing and change nothing.
TEST_F(UserWaypointDialogsTest, TheBulkRemovalsAskFirstAndWithNoWaypointsAskNothing)
{
   using Command = void (dialog::DialogUserWaypointList::*)();
   // One run of a command: the list it starts with, the answer, and what must be seen afterwards.
   struct Case
   {
      const char* what;
      bool filled;
      Command command;
      bool yes; // the answer, when asked
      // Whether a question must appear. Where it is false, the value of yes has no effect.
      bool asked;
      std::vector<std::string> left;
   };
   const Command all = &dialog::DialogUserWaypointList::OnDeleteAll;
   const Command unnamed = &dialog::DialogUserWaypointList::OnDeleteUnnamed;
   for (const Case& c : {Case{"Remove all, empty list", false, all, true, false, {}},
                         Case{"Remove unnamed, empty list", false, unnamed, true, false, {}},
                         Case{"Remove all, answered No", true, all, false, true, {"HOME", "Mark 1"}},
                         Case{"Remove all, answered Yes", true, all, true, true, {}},
                         Case{"Remove unnamed, answered No", true, unnamed, false, true, {"HOME", "Mark 1"}}}) {
      SCOPED_TRACE(c.what);
      model->EraseUserWaypoints();
      if (c.filled) {
         model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 0}, "HOME", "", wp::UserType::Imported));
         model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 0}, "Mark 1", "", wp::UserType::Marker));
      }
      // Built after the records are added, so that its rows show them.
      dialog::DialogUserWaypointList list(*model, services);
      // Taken before the command, so the check below looks for the waypoints' row where it was,
      // even if the command rebuilds the tree.
      const int rows = list.GetTree()->topLevelItemCount();
      // Drops what earlier rounds have said, so the last check covers this command alone.
      lines.clear();
      // A question runs its own loop: this answers it there. Without one
      // it runs once the command has returned and finds nothing open.
      bool asked = false;
      const uitest::ExpectAnyDialog answered;
      // Queued before the command because the command does not return while its question is open.
      // The lambda refers to locals of this round and must have run before the round ends.
      QTimer::singleShot(0, [&] {
         auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget());
         if (question == nullptr) {
            return;
         }
         asked = true;
         // The key press goes to the widget with the focus, so the question is made active and its
         // events are handled first.
         question->activateWindow();
         QApplication::processEvents();
         if (c.yes) {
            Knob::Ok(); // "Yes" has the focus
         } else {
            question->reject();
         }
      });
      (list.*c.command)();
      // Lets the timer fire if no question did so. Without this, in the rounds that ask nothing,
      // it would fire later and write to a variable that is gone.
      QApplication::processEvents();
      EXPECT_EQ(asked, c.asked);
      EXPECT_EQ(Names(), c.left);
      EXPECT_EQ(list.GetTree()->topLevelItem(rows - 1)->childCount(), static_cast<int>(c.left.size()));
      EXPECT_TRUE(Said().empty());
   }
}

TEST_F(UserWaypointDialogsTest, SynchronizeIsOfferedWithTheOtherDisplayAndSendsWhatIsOnScreen)
{
   {
      dialog::DialogUserWaypointList list(*model, services);
      // Looks at both the item's own text and the title of its menu row, since a row may carry its
      // label in either. Items without a menu row are accepted.
      for (int i = 0; i < list.GetTree()->topLevelItemCount(); ++i) {
         EXPECT_NE(list.GetTree()->topLevelItem(i)->data(0, Qt::DisplayRole).toString(), QStringLiteral("Synchronize"));
         const auto* row = menu::MenuItemBase::FromItem(list.GetTree()->topLevelItem(i));
         EXPECT_TRUE(row == nullptr || row->GetTitle() != QStringLiteral("Synchronize"));
      }
   }
   // Set before the second dialog is built, which is the one expected to have the row.
   other = true;
   dialog::DialogUserWaypointList list(*model, services);
   const auto* last = menu::MenuItemBase::FromItem(list.GetTree()->topLevelItem(4));
   ASSERT_NE(last, nullptr);
   EXPECT_EQ(last->GetTitle(), QStringLiteral("Synchronize"));
   // A waypoint added in this dialog goes along: the list is stored first.
   model->GetUserWaypoints().Add(wp::User({0.1f, 0.8f, 300}, "HOME", "", wp::UserType::Imported));
   list.OnTransfer();
   ASSERT_EQ(pushed.size(), 1u);
   // The pushed bytes were read from the database during the send. That they equal a fresh save of
   // the current list, HOME included, shows that storing came before sending.
   EXPECT_EQ(pushed[0], *model->GetNavigationStore().MakeUserWaypointsSave().blob);
}

TEST_F(UserWaypointDialogsTest, TheEditorWorksOnACopyAndAnInvalidPositionIsNotStored)
{
   model->GetUserWaypoints().Add(wp::User({0.15f, 0.8f, 5000}, "HIGH", "", wp::UserType::Marker));
   dialog::DialogUserWaypointList list(*model, services);
   auto* row = dynamic_cast<dialog::MenuItemUserWaypoint*>(
      menu::MenuItemBase::FromItem(list.GetTree()->topLevelItem(list.GetTree()->topLevelItemCount() - 1)->child(0)));
   ASSERT_NE(row, nullptr);
   // A latitude beyond the pole changes the copy, not the record, and is
   // refused when the editor closes.
   uitest::WhenDialogOfTypeOpens<dialog::DialogUserWaypoint>([this](dialog::DialogUserWaypoint* editor) {
      // Row 3 is the latitude, after name, description and type.
      auto* latitude = dynamic_cast<menu::MenuItemDegree*>(
         menu::MenuItemBase::FromItem(editor->GetTree()->topLevelItem(3)));
      ASSERT_NE(latitude, nullptr);
      EXPECT_EQ(editor->GetRecord().type, wp::UserType::Marker);
      // 2.0 radians is about 115 degrees, while the pole is at about 1.571.
      latitude->ValueChanged(QVariant(2.0f));
      EXPECT_FLOAT_EQ(editor->GetRecord().coordinate.latitude, 2.0f);
      // The record in the model still has its old latitude while the editor is open.
      EXPECT_FLOAT_EQ(model->GetUserWaypoints().GetAll()[0].coordinate.latitude, 0.8f);
      Knob::Cancel();
   });
   list.OnEdit(row);
   EXPECT_FLOAT_EQ(model->GetUserWaypoints().GetAll()[0].coordinate.latitude, 0.8f);

   // An accepted change is taken; the elevation above the row's range stays.
   uitest::WhenDialogOfTypeOpens<dialog::DialogUserWaypoint>([](dialog::DialogUserWaypoint* editor) {
      auto* latitude = dynamic_cast<menu::MenuItemDegree*>(
         menu::MenuItemBase::FromItem(editor->GetTree()->topLevelItem(3)));
      ASSERT_NE(latitude, nullptr);
      latitude->ValueChanged(QVariant(0.81f));
      // Closing by reject() keeps a valid change: the copy is taken over on closing, and its
      // validity decides, not a separate confirmation. 0.81 radians is about 46.4 degrees, so this
      // one passes.
      editor->reject();
   });
   list.OnEdit(row);
   EXPECT_FLOAT_EQ(model->GetUserWaypoints().GetAll()[0].coordinate.latitude, 0.81f);
   // Editing another field must not pull the 5000 into the range of the elevation row.
   EXPECT_FLOAT_EQ(model->GetUserWaypoints().GetAll()[0].coordinate.altitude, 5000.0f);
   // The position is valid here; the empty name alone makes the record unfit to store.
   EXPECT_FALSE(dialog::DialogUserWaypoint::IsStorable(wp::User({0.1f, 0.8f, 0}, "", "", wp::UserType::Imported)));
}

// The editor's rows, and the kinds a user waypoint is stored with, as the
// pilot chooses them.
TEST_F(UserWaypointDialogsTest, TheEditorsRowsAndTheKindsInTheirOrder)
{
   // The number is the value kept in the record, the position in this table the place in the menu.
   // The two are independent: the numbers 0 to 19 each occur once but in no numeric order. A menu
   // entry may move, yet changing its number would give stored waypoints another kind.
   const std::vector<std::pair<QString, int>> kinds = {
      {"Airfield paved", 6},
      {"Airfield grass", 3},
      {"Airfield glider", 5},
      {"VFR reporting point", 19},
      {"VOR", 10},
      {"NDB", 11},
      {"Marker", 1},
      {"Outlanding field", 4},
      {"Bridge", 15},
      {"Point of interest", 2},
      {"Pass", 7},
      {"Peak", 8},
      {"Tower", 9},
      {"Cooling tower", 12},
      {"Dam", 13},
      {"Tunnel", 14},
      {"Power plant", 16},
      {"Castle", 17},
      {"Crossing", 18},
      {"Unknown", 0},
   };
   const wp::User record({0.15f, 0.8f, 400}, "HOME", "Strip", wp::UserType::Marker);
   dialog::DialogUserWaypoint editor(record, model->GetOptions().units);
   menu::TreeMenu* tree = editor.GetTree();
   QStringList titles;
   for (int i = 0; i < tree->topLevelItemCount(); ++i)
      titles << menu::MenuItemBase::FromItem(tree->topLevelItem(i))->GetTitle();
   EXPECT_EQ(titles, (QStringList{"Name", "Description", "Type", "Latitude", "Longitude", "Elevation"}));
   auto* type = dynamic_cast<menu::MenuItemList<std::uint8_t>*>(menu::MenuItemBase::FromItem(tree->topLevelItem(2)));
   ASSERT_NE(type, nullptr);
   std::vector<std::pair<QString, int>> shown;
   for (const menu::ListItem& item : type->GetItems())
      shown.emplace_back(item.text, item.data.toInt());
   // Compares text, number and order in one go.
   EXPECT_EQ(shown, kinds);
   EXPECT_EQ(type->GetInfoBottom(), QStringLiteral("Marker"));
}

// Every row's title starts at the same place: "Name" and "Description"
// stood indented as if they had an icon.
TEST_F(UserWaypointDialogsTest, TheEditorsTitlesStartInOneColumn)
{
   const wp::User record({0.15f, 0.8f, 400}, "HOME", "Strip", wp::UserType::Marker);
   dialog::DialogUserWaypoint editor(record, model->GetOptions().units);
   // The editor has to be shown before the grab, so that its rows are laid out and one has the
   // focus.
   uitest::ShowAndFocus(editor, editor.GetTree());
   menu::TreeMenu* tree = editor.GetTree();
   QPalette palette = tree->palette();
   // Red marks the pixels of the text. Both roles are set because the selected row draws its text
   // with HighlightedText, the others with Text.
   palette.setColor(QPalette::Text, Qt::red);
   palette.setColor(QPalette::HighlightedText, Qt::red);
   tree->setPalette(palette);
   // The viewport is grabbed, not the whole tree, because visualItemRect() gives its rectangles in
   // viewport coordinates.
   const QImage image = tree->viewport()->grab().toImage();
   std::vector<int> starts;
   for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      const QRect r = tree->visualItemRect(tree->topLevelItem(i));
      // Stays -1 until a red pixel is found. The scan goes column by column from the left and
      // stops at the first hit, so the result is the left edge of the title, relative to its row.
      int left = -1;
      // The title's band: the upper half of a two-line row.
      for (int x = r.left(); x <= r.right() && left < 0; ++x)
         for (int y = r.top(); y < r.top() + r.height() / 2 && left < 0; ++y)
            if (qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80 && qBlue(image.pixel(x, y)) < 80)
               left = x - r.left();
      // A row without any red text would otherwise pass its -1 on as a position.
      ASSERT_GE(left, 0) << i;
      starts.push_back(left);
   }
   ASSERT_EQ(starts.size(), 6u);
   // Compares with the first row and allows 3 pixels, since letters such as N, D and T do not
   // begin equally close to their origin and pale edge pixels are not counted as red.
   for (std::size_t i = 1; i < starts.size(); ++i)
      EXPECT_NEAR(starts[i], starts[0], 3) << "row " << i;
}

} // namespace userwaypointdialogstest

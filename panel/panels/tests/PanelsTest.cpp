// The editable groups, box layouts, position tables and the panels built
// from them, without a GL context: geometry, strip editing and what the
// settings database keeps across a restart.

#include "app/TarvoModel.h"
#include "app/tests/support/ScriptedQuestion.h"
#include "can/DirectNOD.h"
#include "devices/model/flarm/Blob.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "foundation/tests/support/PeerProcess.h"
#include "gl/tests/support/GlContext.h"
#include "mapdata/elevation/QezWorld.h"
#include "options/OptionKey.h"
#include "options/OptionSerialize.h"
#include "options/database/Database.h"
#include "panel/BoxLayout.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/Position.h"
#include "panel/chart/items/WindArrow.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/GaugeDialogs.h"
#include "panel/gauges/classic/AbstractGauge.h"
#include "panel/gauges/layout/EngineComposer.h"
#include "panel/gauges/layout/GaugeComposer.h"
#include "panel/gauges/layout/GaugeFactory.h"
#include "panel/gauges/minibar/FuelMinibars.h"
#include "panel/gauges/minibar/Minibar.h"
#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/modern/Altitude.h"
#include "panel/gauges/modern/RollScale.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/TurnRate.h"
#include "panel/gauges/modern/VerticalSpeed.h"
#include "panel/gauges/tests/support/LayoutSupport.h"
#include "panel/items/StandIn.h"
#include "panel/items/attitude/AHRS.h"
#include "panel/items/extras/CaptionValue.h"
#include "panel/items/extras/Flap.h"
#include "panel/items/extras/Trim.h"
#include "panel/items/gyro/DirectionalGyro.h"
#include "panel/items/video/PanelItemVideo.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/PanelChart.h"
#include "panel/panels/PanelClassic.h"
#include "panel/panels/PanelEngine.h"
#include "panel/panels/PanelKinds.h"
#include "panel/panels/PanelModern.h"
#include "panel/panels/StripUpgrade.h"
#include "panel/panels/modern/ModernBase.h"
#include "panel/tests/support/FakePanelWindow.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/tests/support/ScriptedDialogs.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <unistd.h>

namespace panelstest {

namespace {

using namespace panel;
namespace fs = std::filesystem;

// What the sqlite3 shell prints for a statement on a database file.
std::string SqliteShell(const fs::path& file, const std::string& sql)
{
   // The statement goes to the shell as the third argument of the run and the answer comes back as
   // an optional. A run without an answer is turned into a fixed text, so a caller comparing
   // output sees a mismatch instead of reading an empty optional.
   const auto out = peer::Run("sqlite3", {QString::fromStdString(file.string())}, QByteArray::fromStdString(sql));
   return out ? out->toStdString() : std::string("(sqlite3 failed)");
}

// Whether the layout option block as sqlite3 reads it from the database
// holds the text (the block is stored compressed: opened by the options).
bool StoredHolds(const fs::path& file, const std::string& text)
{
   // The block is binary, so it is asked for through hex(): two plain digits per byte pass through
   // the shell's text output unchanged, where raw bytes could be cut or altered.
   const std::string hex = SqliteShell(file, "SELECT hex(bin) FROM tab_id_blob WHERE id = "
                                                + std::to_string(vazu::database::id::Option(::option::key::TarvoLayout))
                                                + ";");
   // The shell ends its answer with a line break; trimming leaves just the digits to be decoded.
   const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(hex).trimmed());
   const std::vector<std::uint8_t> blob(bytes.begin(), bytes.end());
   // Opening can fail in two ways, with no result at all or with a result whose ok flag is not
   // set. Both are answered with false, so a missing or unreadable block fails the caller's
   // expectation rather than crashing the test.
   const auto opened = ::option::OpenStoredForm(blob, "layout");
   if (!opened || !opened->ok) {
      return false;
   }
   // Kept in a local because the view in the next statement takes its pointer and its size. The
   // size is passed along explicitly, so the search needs no terminating zero and does not stop at
   // one.
   const auto payload = opened->Payload();
   return std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()).find(text)
       != std::string_view::npos;
}

// The smallest item that can be put into a group: a fixed name, the size asked for at the origin,
// and nothing prepared for drawing. The layout and selection tests use it where just geometry or
// identity matters.
class Plain : public AbstractItem
{
public:
   Plain(int w, int h) : AbstractItem(QStringLiteral("plain"), QRect(0, 0, w, h)) {}
   void PrepareDraw(PainterGL*) override {}
};

// Layout ------------------------------------------------------------------------

TEST(BoxLayoutTest, SpacesStretchesAndOneStretchableChild)
{
   // The margin of 5 leaves 390 by 90 pixels. The space starts at 5, the child at 5 + 20 = 25, the
   // first stretch at 25 + 100 = 125. The remaining 270 pixels are shared 1 to 3, 67.5 and 202.5,
   // each cut to whole pixels: 67 and 202, so the second stretch starts at 192.
   LayoutHorizontal row;
   row.SetGeometry(QRect(0, 0, 400, 100));
   row.SetMargin(5);
   row.AddItem(new item::SpaceItem(20));
   auto* child = new Plain(100, 10);
   row.AddItem(child);
   row.AddItem(new item::StretchItem(1));
   row.AddItem(new item::StretchItem(3));
   row.Layout();
   const auto& c = row.GetChildren();
   const int xs[] = {5, 25, 125, 192};
   for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(c[i]->GetGeometry().x(), xs[i]) << i;
      EXPECT_EQ(c[i]->GetGeometry().y(), 5);
      // Across the row a child takes the full inner height, 100 less twice the margin; the heights
      // the items were made with, 10 for the plain one, do not count.
      EXPECT_EQ(c[i]->GetHeight(), 90);
   }
   EXPECT_EQ(c[2]->GetWidth(), 67);
   EXPECT_EQ(c[3]->GetWidth(), 202);

   // A stretchable child takes everything the fixed items leave, 390 - 20 = 370, before the
   // stretch items are served. They stay in the row with a width of 0.
   row.SetStrechable(child);
   row.Layout();
   EXPECT_EQ(child->GetWidth(), 370);
   EXPECT_EQ(c[2]->GetWidth(), 0);
   EXPECT_EQ(c[3]->GetWidth(), 0);
   // Removing the stretchable child has to clear the row's reference to it as well, or the next
   // layout would size an item that is no longer one of its children.
   row.Remove(child);
   EXPECT_EQ(row.GetStrechable(), nullptr);
}

// Shows how two sizing rules get their pixels: an aspect ratio derives the width from the row's
// inner height, and a relative size is a share of the group's length.
TEST(BoxLayoutTest, AspectAndRelativeSizes)
{
   LayoutHorizontal row;
   row.SetGeometry(QRect(0, 0, 301, 100));
   row.SetMargin(5);
   auto* keep = new Plain(10, 10);
   // The inner height is 100 - 2 * 5 = 90, so a ratio of 2 gives a width of 180. The item's own
   // width of 10 plays no part.
   keep->SetAspectRatio(2.0f);
   row.AddItem(keep);
   row.Layout();
   EXPECT_EQ(keep->GetWidth(), 180);
   row.SetItemStrechable(*keep);
   EXPECT_EQ(row.GetStrechable(), nullptr); // refused: it keeps its aspect

   // This item is never added to the row; the call only resizes it. The share is taken of the
   // whole length without the margin: half of 301 is 150.5 and becomes 151, where the inner 291
   // would have given about 146.
   Plain a(1, 1);
   row.SetItemRelativeSize(a, 0.5f);
   EXPECT_EQ(a.GetWidth(), 151);
   // Down a column the same half of 301 comes out as 150, so the horizontal and vertical groups
   // round differently by one pixel. Code that compares a stored share with a measured one has to
   // allow for that.
   LayoutVertical column;
   column.SetGeometry(QRect(0, 0, 50, 301));
   column.SetItemRelativeSize(a, 0.5f);
   EXPECT_EQ(a.GetHeight(), 150);
}

// Drives an editable group by pan gestures alone. Each gesture needs two calls: one with start and
// current point equal, which takes hold of the handle under it, and one with the new current
// point, which moves or resizes the item.
TEST(EditGroupTest, HandleDragsSnapToTheEdgeAndKeepTheAspect)
{
   // The screen size is static state of the layout class, not a property of the group. It is set
   // first because the last two checks compare an item with the size of the screen.
   LayoutHorizontal::SetScreenSize(QSize(1024, 600));
   SimpleGroup unused(QStringLiteral("x"));
   class Group : public AbstractItemGroupEdit
   {
   public:
      using AbstractItemGroupEdit::AbstractItemGroupEdit;
   } group(QStringLiteral("g"));
   // Editing and resizing are separate switches, and the drags below use both: the top left handle
   // moves the item, the bottom right one resizes it.
   group.SetEditable(true);
   group.SetResizeEnabled(true);
   group.Notify(9);
   auto* item = new Plain(100, 50);
   item->Move(QPoint(50, 50), false);
   group.AddItem(item);
   // Each pair is where the left edge is dragged to and where it must end. At 4 pixels from the
   // border it is pulled to 0, at 6 it stays at 6, so the snapping distance lies between the two.
   for (auto [to, expected] : {std::pair{4, 0}, std::pair{6, 6}}) {
      // Put back before each case, since the drag of the previous case has moved the item and the
      // distances are counted from 50.
      item->Move(QPoint(50, 50), false);
      // Five pixels inside the item's top left corner at (50, 50), which hits the move handle. For
      // a target of 4 the finger then travels 4 - 50 = -46 pixels to the left.
      const QPoint start(55, 55);
      ASSERT_TRUE(group.OnPan(start, start));
      ASSERT_TRUE(group.OnPan(start, start + QPoint(to - 50, 0)));
      EXPECT_EQ(item->GetGeometry().x(), expected) << to;
   }
   item->Move(QPoint(50, 50), false);
   item->SetAspectRatio(2.0f);
   // QRect's right and bottom are the last pixels inside, 149 and 99 for this item, so the grip is
   // at (144, 94), in the corner that resizes.
   const QPoint corner(item->GetGeometry().right() - 5, item->GetGeometry().bottom() - 5);
   ASSERT_TRUE(group.OnPan(corner, corner));
   // The finger moves down by 10 and not sideways at all. The height goes from 50 to 60 and the
   // width has to follow to 120 to keep the ratio of 2.
   ASSERT_TRUE(group.OnPan(corner, corner + QPoint(0, 10)));
   EXPECT_EQ(item->GetHeight(), 60);
   EXPECT_EQ(item->GetWidth(), qRound(2.0 * 60));

   // An item as large as the screen has no handles.
   Plain screen(1024, 600);
   EXPECT_TRUE(group.GetPanHandle(&screen).isNull());
   EXPECT_TRUE(group.GetResizeHandle(&screen).isNull());
}

// Position tables ----------------------------------------------------------------

TEST(PositionTest, SideSlipByScreenCode)
{
   // The expected rectangles are built from two corner points, both of them inside the rectangle.
   // On 1024 pixels the ball spans 75 to each side of 512, so 437 to 587, and ends 5 above the
   // lower edge at 595.
   const QRect r0 = GetRect(Id::SideSlip, Variant::Full, Screen::Landscape1024x600, QSize(1024, 600), 0);
   EXPECT_EQ(r0, QRect(QPoint(437, 571), QPoint(587, 595)));
   // The larger screen has a row of its own rather than a scaled one: 95 pixels to each side of
   // 640, and 30 instead of 24 from top to bottom corner.
   const QRect r3 = GetRect(Id::SideSlip, Variant::Full, Screen::Screen1280x800, QSize(1280, 800), 0);
   EXPECT_EQ(r3, QRect(QPoint(545, 765), QPoint(735, 795)));
   const QRect r2 = GetRect(Id::SideSlip, Variant::Full, Screen::Screen800x600, QSize(800, 600), 0);
   EXPECT_EQ(r2.left(), 325);
   EXPECT_EQ(r2.right(), 475);
   // The full variant has no rows for the portrait screen, and a lookup that finds nothing gives a
   // default QRect. Its right edge is -1 and not 0, which matters to code that places something
   // beside it.
   for (int id = 0; id <= 10; ++id) {
      const QRect r = GetRect(static_cast<Id>(id), Variant::Full, Screen::Portrait600x1024, QSize(600, 1024), 0);
      EXPECT_EQ(r, QRect()) << id;
      EXPECT_EQ(r.right(), -1);
   }
   // An unknown variant falls back to the first; values of magnitude <= 1
   // are fractions, 1.5 a pixel count.
   EXPECT_NE(FindRect(Id::Autopilot, static_cast<Variant>(7), Screen::Other), nullptr);
   // The same length of 300 serves all three values. 1.0 still counts as a fraction and gives the
   // whole 300, while 1.5 is already pixels and rounds to 2, so a table value of 1 cannot mean a
   // single pixel.
   position::Rect f{};
   EXPECT_EQ(f.GetCoor(0.5f, position::Ref::Near, 300, 0, 0), 150);
   EXPECT_EQ(f.GetCoor(1.0f, position::Ref::Near, 300, 0, 0), 300);
   EXPECT_EQ(f.GetCoor(1.5f, position::Ref::Near, 300, 0, 0), 2);
}

// Pins the table as a whole, so that a changed number, a changed anchor or a reordered Id shows up
// with the screen and the id in the message.
TEST(PositionTest, EveryChartRowOnEveryScreen)
{
   // Ids 0 to 10 per screen (left, top, right, bottom); the other sizes
   // share the 800 x 600 rows.
   struct Case
   {
      // Screen code and size are given separately because the code picks the row and the size
      // resolves it. The code Other is tried with 640 x 480, which shows what is tied to an edge:
      // the box at 490 of 600 moves to 370 of 480, both 110 above the bottom, while the boxes at
      // the top stay where they are.
      Screen screen;
      QSize size;
      // The outer index is the number of the Id, so the order of the enumeration is part of what
      // is checked; inserting an Id in the middle shifts the rows that follow.
      std::array<std::array<int, 4>, 11> rows;
   };
   // clang-format off
   const Case cases[] = {
      {Screen::Landscape1024x600, QSize(1024, 600), {{
         {437, 571, 587, 595},
         {0, 490, 260, 600},
         {664, 490, 1024, 600},
         {268, 380, 1024, 600},
         {5, 40, 90, 90},
         {5, 98, 90, 138},
         {5, 146, 90, 186},
         {5, 194, 90, 324},
         {5, 380, 70, 482},
         {5, 332, 90, 372},
         {78, 422, 183, 482},
      }}},
      {Screen::Screen800x600, QSize(800, 600), {{
         {325, 571, 475, 595},
         {0, 490, 260, 600},
         {540, 490, 800, 600},
         {265, 380, 800, 600},
         {5, 40, 90, 90},
         {5, 98, 90, 138},
         {5, 146, 90, 186},
         {5, 194, 90, 324},
         {5, 380, 70, 482},
         {5, 332, 90, 372},
         {78, 422, 183, 482},
      }}},
      {Screen::Screen1280x800, QSize(1280, 800), {{
         {545, 765, 735, 795},
         {0, 650, 400, 800},
         {880, 650, 1280, 800},
         {408, 500, 1280, 800},
         {5, 70, 130, 140},
         {5, 148, 130, 203},
         {5, 211, 130, 266},
         {5, 274, 130, 444},
         {5, 515, 95, 642},
         {5, 452, 130, 507},
         {103, 570, 243, 642},
      }}},
      {Screen::Other, QSize(640, 480), {{
         {245, 451, 395, 475},
         {0, 370, 260, 480},
         {380, 370, 640, 480},
         {105, 260, 640, 480},
         {5, 40, 90, 90},
         {5, 98, 90, 138},
         {5, 146, 90, 186},
         {5, 194, 90, 324},
         {5, 380, 70, 362},
         {5, 332, 90, 372},
         {78, 302, 183, 362},
      }}},
   };
   // clang-format on
   for (const Case& c : cases) {
      for (int id = 0; id <= 10; ++id) {
         const auto& [l, t, r, b] = c.rows[static_cast<std::size_t>(id)];
         EXPECT_EQ(GetRect(static_cast<Id>(id), Variant::Full, c.screen, c.size, 0), QRect(QPoint(l, t), QPoint(r, b)))
            << static_cast<int>(c.screen) << " id " << id;
      }
   }
}

// Panels ------------------------------------------------------------------------

class PanelsTest : public ::testing::Test
{
protected:
   // The order matters: the directory has to exist before the database is opened in it, and an old
   // file has to be gone before that, since a process number can come round again and its settings
   // would then leak into this test.
   void SetUp() override
   {
      // Each test is a process of its own and runs beside the others.
      root = fs::path(TARVO_BINARY_DIR) / "test-tmp" / ("panels-" + std::to_string(::getpid()));
      fs::create_directories(root);
      // Only the database is removed. Within one test the file stays, and that is what lets a
      // second Start find what the first model stored.
      fs::remove(root / "Tarvo.sqlite");
      Start();
   }
   // A program start: the model on the settings database.
   void Start()
   {
      // The old model goes first because it was given a raw pointer to the database that the next
      // line replaces. Resetting it later would leave it, for a moment, with a pointer to a
      // destroyed object.
      model.reset();
      database = std::make_unique<vazu::database::Database>(root / "Tarvo.sqlite");
      model = std::make_unique<tarvo::Model>(111, store);
      // The database is handed over and the options are loaded from it before Initialize, so that
      // the model is set up with the stored settings and not with the defaults.
      model->SetDatabase(database.get());
      model->GetOptions().Load(*database);
      model->Initialize(nullptr);
   }

   // Made anew for each panel because it carries a raw pointer to the current model. A host kept
   // from before a Start would point to the model that Start has destroyed; the window is a member
   // and stays the same.
   PanelHost Host()
   {
      PanelHost host;
      host.model = model.get();
      host.window = &window;
      return host;
   }

   fs::path root;
   // Declared ahead of the model, as is the database: both are handed to the model, and members
   // are destroyed in reverse order, so the model goes before the things it was given.
   can::DirectNOD store;
   std::unique_ptr<vazu::database::Database> database;
   std::unique_ptr<tarvo::Model> model;
   // Answers the questions the panels put to the pilot. A test sets listSelect or getValue to a
   // function, which sees the title and the rows or limits offered and returns the choice.
   uitest::ScriptedDialogs dialogs;
   // Built through a function since the window has to be editable from the start, before a test
   // makes its first panel with it.
   paneltest::FakePanelWindow window = Editable();

   // Static, so that it can serve as the initialiser of the member above without touching a
   // fixture that is still being constructed.
   static paneltest::FakePanelWindow Editable()
   {
      paneltest::FakePanelWindow w;
      w.editable = true;
      return w;
   }
};

// The 800 x 600 screen gets narrower columns, 240 against 281 pixels, and a third child in each.
TEST_F(PanelsTest, ClassicSideColumns)
{
   for (auto [size, width, minis] :
        {std::tuple{QSize(1024, 600), 281, false}, std::tuple{QSize(800, 600), 240, true}}) {
      PanelClassic classic(size, Host());
      EXPECT_EQ(classic.GetLeft()->GetWidth(), width);
      EXPECT_EQ(classic.GetRight()->GetWidth(), width);
      // The wide screen has two gauges to a side; the narrower one adds the mini panel as the last
      // child. The tests below rely on that place and reach the mini panel with back().
      EXPECT_EQ(classic.GetLeft()->GetChildren().size(), minis ? 3u : 2u);
      EXPECT_EQ(classic.GetRight()->GetChildren().size(), minis ? 3u : 2u);
   }
}

// The left slot runs through the choices while the right one is held at 5, so the check of the
// right name also shows that the two settings do not get mixed up.
TEST_F(PanelsTest, ClassicMiniSlotsShowTheirChoice)
{
   struct Case
   {
      // The values are the ones stored in the layout options. 7 has no meaning of its own in the
      // list of mini panels and must still give an item: it ends as the flight time box without
      // fuel, like 2.
      std::uint8_t choice;
      const char* name;
      bool withFuel;
   };
   const Case cases[] = {
      {0, "fuel-comp", false},        {1, "fuel-time-fuel", true}, {2, "fuel-time-fuel", false},
      {3, "fuel-comp-tot-el", false}, {4, "Minibar", false},       {7, "fuel-time-fuel", false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.choice));
      // Set before the panel is constructed, since the constructor fills the columns from the
      // layout options. A change made afterwards would not be seen by this panel.
      model->GetLayout().firstMini = c.choice;
      model->GetLayout().secondMini = 5;
      PanelClassic classic(QSize(800, 600), Host());
      const AbstractItem* left = classic.GetLeft()->GetChildren().back().get();
      EXPECT_EQ(left->GetName(), QString::fromLatin1(c.name));
      EXPECT_TRUE(left->IsEditable());
      // The choices 1, 2 and 7 share one class and one name, so the fuel flag is what tells them
      // apart. For other classes the cast gives null and the flag in the table is not used.
      if (const auto* time = dynamic_cast<const minibar::FlightTimeFuel*>(left)) {
         EXPECT_EQ(time->HasFuel(), c.withFuel);
      }
      EXPECT_EQ(classic.GetRight()->GetChildren().back()->GetName(), QStringLiteral("aircraft designation"));
   }
}

// "Select mini panel" opens on the side's current panel; the mini engine
// strip asks for the action first.
TEST_F(PanelsTest, TheMiniPanelListOpensOnTheCurrentPanel)
{
   // The number is the stored choice, the text the row of the list that must come up preselected
   // for it.
   const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "Fuel computer"},  {1, "OAT, flight time, fuel"}, {2, "OAT, flight time"},
      {3, "Fuel computer, electric"}, {4, "Mini engine"},   {5, "Aircraft designation"},
   };
   for (const auto& [choice, text] : cases) {
      SCOPED_TRACE(text);
      model->GetLayout().firstMini = choice;
      PanelClassic classic(QSize(800, 600), Host());
      // Records each question in the order asked, so that the test can check both what was asked
      // last and how many lists the pilot had to go through.
      std::vector<std::pair<QString, QString>> asked; // title, preselected
      dialogs.listSelect = [&asked](const QString& title, std::span<const menu::ListItem> rows, const QString& pre,
                                    QWidget*) {
         asked.emplace_back(title, pre);
         // The action list comes up for the mini engine strip only. Answering it with the second
         // row leads on to the panel list, which is then cancelled like the others.
         if (title == QStringLiteral("Select action")) {
            return menu::Dialogs::ListResult{QDialog::Accepted, rows[1].data}; // "Change panel"
         }
         return menu::Dialogs::ListResult{QDialog::Rejected, {}};
      };
      // The slot's item is cast to the type ConfigMini takes; a null here would mean that the last
      // child is not a configurable item and nothing could be asked.
      auto* mini = dynamic_cast<AbstractItemConfig*>(classic.GetLeft()->GetChildren().back().get());
      ASSERT_NE(mini, nullptr);
      classic.ConfigMini(mini);
      ASSERT_FALSE(asked.empty());
      EXPECT_EQ(asked.back().first, QStringLiteral("Select mini panel"));
      EXPECT_EQ(asked.back().second, QString::fromUtf8(text));
      // For choice 4 the action list and the panel list, for the others the panel list alone.
      EXPECT_EQ(asked.size(), choice == 4 ? 2u : 1u);
      // The cancelled list must leave the setting alone; without this check a panel that wrote the
      // preselected or an empty choice back would go unnoticed.
      EXPECT_EQ(model->GetLayout().firstMini, choice) << "cancelled: unchanged";
   }
}

// Follows one edited strip through its whole life: the default, the change, the text in the
// options, the text in the database file, a restart that builds the strip from it, and the reset.
TEST_F(PanelsTest, AnEditedMiniEngineIsStoredAndBuiltFromItsText)
{
   model->GetLayout().firstMini = 4;
   // Declared outside the block below, so that the edited groups are still there when the panel
   // that showed them has gone.
   minibar::GroupData edited;
   {
      PanelClassic classic(QSize(800, 600), Host());
      auto* strip = dynamic_cast<minibar::Minibar*>(classic.GetLeft()->GetChildren().back().get());
      ASSERT_NE(strip, nullptr);
      // The default strip of the aircraft's parameters.
      const parameter::ParameterContainer& parameters = model->GetParameters();
      // The expectation is computed the same way as the panel should do it: an empty stored text
      // together with the composed default. The test therefore stays right when the default groups
      // of the aircraft change.
      EXPECT_EQ(
         strip->GetGroupData(),
         gauge::Factory::CreateMinibar(parameters, "", gauge::Composer::ComposeMiniEngine(parameters))->GetGroupData());
      // Handing back the groups already shown returns false and leaves the key empty. A default
      // strip that was merely looked at must not turn into a stored one, as it would no longer
      // follow the aircraft's parameters.
      EXPECT_FALSE(classic.ChangeMiniEngine(strip, strip->GetGroupData())) << "unchanged: nothing stored";
      EXPECT_EQ(model->GetLayout().GetKeyString(4), "");
      const parameter::ParameterContainer& p = model->GetParameters();
      // The group title has a letter outside ASCII to show that it survives the way through UTF-8
      // text. The parameter's title is free text, so an RPM parameter may well be called Oil.
      edited = {{QStringLiteral("ÖL"), {item::utils::ParIndTit(p.Find(can::Id::EngineRPM), 0, "Oil")}}};
      ASSERT_TRUE(classic.ChangeMiniEngine(strip, edited));
      // Fetched again because the change puts a newly built strip in the last place; the pointer
      // taken before it is not used from here on.
      auto* made = dynamic_cast<minibar::Minibar*>(classic.GetLeft()->GetChildren().back().get());
      ASSERT_NE(made, nullptr);
      EXPECT_TRUE(made->IsEditable());
      EXPECT_EQ(made->GetGroupData(), edited);
   }
   const std::string stored = model->GetLayout().GetKeyString(4);
   // The title is two bytes, C3 96, before the L. The parameter is written as its id and its index
   // joined by a colon: 500 for the RPM and index 0 give 500:0.
   EXPECT_EQ(stored, "<mini-engine><group title=\"\xC3\x96L\"><parameter can-id=\"500:0\" title=\"Oil\"/></group>"
                     "</mini-engine>");
   layouttest::ExpectWellFormed(stored);
   // Read by a separate process while the model still has the database open, so the text has
   // really reached the file and is not just held in the options in memory.
   EXPECT_TRUE(StoredHolds(root / "Tarvo.sqlite", stored));
   // The panel of the block above has been destroyed by now, and with it the last user of the old
   // model's pointer; from here on the settings come from the file alone.
   Start();
   {
      PanelClassic classic(QSize(800, 600), Host());
      const auto* strip = dynamic_cast<const minibar::Minibar*>(classic.GetLeft()->GetChildren().back().get());
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(strip->GetGroupData().front().first, QStringLiteral("ÖL"));
      // "Reset to default" forgets the text.
      classic.ClearEditable();
   }
   EXPECT_EQ(model->GetLayout().GetKeyString(4), "");
}

// Covers the two rows of equal height and the rule that divides the temperatures between two
// gauges.
TEST_F(PanelsTest, EngineRowsAndTemperatureSplit)
{
   PanelEngine engine(QSize(1024, 600), Host());
   EXPECT_EQ(engine.GetFirstRow()->GetHeight(), 273);
   EXPECT_EQ(engine.GetSecondRow()->GetHeight(), 273);

   // Lets the cases be written as plain numbers; the split works on the ids alone, so they need
   // not belong to parameters of the aircraft.
   auto ids = [](std::initializer_list<unsigned> l) {
      std::vector<can::Id> v;
      for (unsigned i : l) {
         v.push_back(static_cast<can::Id>(i));
      }
      return v;
   };
   // Eight ids are divided 3 to 5. The first list keeps the order given; the second starts with
   // the last id of the input, 1501, and then goes on in order from 1521 to 1500.
   const auto [first, second] = PanelEngine::SplitTemps(ids({536, 548, 549, 1521, 1516, 720, 1500, 1501}));
   const std::vector<can::Id> f = {static_cast<can::Id>(536), static_cast<can::Id>(548), static_cast<can::Id>(549)};
   const std::vector<can::Id> s = {static_cast<can::Id>(1501), static_cast<can::Id>(1521), static_cast<can::Id>(1516),
                                   static_cast<can::Id>(720), static_cast<can::Id>(1500)};
   EXPECT_EQ(first, f);
   EXPECT_EQ(second, s);
   // The short case shows the same rule: 1 and 2 go to the first gauge, and of the rest the last
   // id leads, so 4 comes before 3.
   const auto four = PanelEngine::SplitTemps(ids({1, 2, 3, 4}));
   EXPECT_EQ(four.first, ids({1, 2}));
   EXPECT_EQ(four.second, ids({4, 3}));
   // Without a displayable temperature both gauges get id 0.
   const auto none = PanelEngine::SplitTemps({});
   // Neither list may be left empty, so a gauge can be built from each without a special case; id
   // 0 stands for nothing to show.
   EXPECT_EQ(none.first, ids({0}));
   EXPECT_EQ(none.second, ids({0}));
}

// No extras chosen (the default): the gauges take the extras' column, which
// comes back in edit mode so that the pilot can tap it and choose some.
TEST_F(PanelsTest, AnEmptyExtrasColumnGivesItsRoomToTheGauges)
{
   PanelEngine engine(QSize(1024, 600), Host());
   // A row's geometry is relative to the column that contains it. The column's left edge has to be
   // added to compare the row's centre with the middle of the screen.
   const auto centre = [&engine] {
      const AbstractItem* row = engine.GetFirstRow();
      return row->GetGeometry().center().x() + engine.GetGaugeColumn()->GetGeometry().left();
   };
   EXPECT_EQ(engine.GetGaugeColumn()->GetWidth(), 1019);
   EXPECT_NEAR(centre(), 512, 4); // the gauges in the middle of the screen

   // Edit mode brings the empty column back at the gauges' expense: their width drops from 1019 to
   // 839, so 180 pixels go to the extras. Leaving the mode has to return exactly these.
   engine.Notify(AbstractItemGroup::NotifyEditModeOn);
   EXPECT_EQ(engine.GetGaugeColumn()->GetWidth(), 839);
   EXPECT_GT(engine.GetExtras()->GetWidth(), 150);
   engine.Notify(AbstractItemGroup::NotifyEditModeOff);
   EXPECT_EQ(engine.GetGaugeColumn()->GetWidth(), 1019);

   // Changing the option alone does not move anything; FillExtras reads the choice again and lays
   // the columns out anew. With one extra chosen the room stays taken outside edit mode too.
   model->GetOptions().tarvoLayout.EnableEngineExtra(::option::layout::EngineItemExtra::Flaps, true);
   engine.FillExtras();
   EXPECT_EQ(engine.GetGaugeColumn()->GetWidth(), 839);
   EXPECT_GT(engine.GetExtras()->GetWidth(), 150);

   // A narrow screen has its extras in a row below: nothing to give.
   PanelEngine narrow(QSize(800, 600), Host());
   // The gauges have the full 800 pixels here although an extra is chosen by now.
   EXPECT_EQ(narrow.GetGaugeColumn()->GetWidth(), 800);
}

// The share depends on the shape of the screen: both are 600 pixels high, yet the strip differs.
TEST_F(PanelsTest, ModernRowStripShareOfTheHeight)
{
   PanelModernEngineHor wide(AbstractPanelModern::Variant::WithStrip, QSize(1024, 600), Host());
   EXPECT_EQ(wide.GetStrip()->GetHeight(), 180); // 30 %
   PanelModernEngineHor narrow(AbstractPanelModern::Variant::WithStrip, QSize(800, 600), Host());
   EXPECT_EQ(narrow.GetStrip()->GetHeight(), 144); // 24 %
}

// Checks the panels against the position table rather than against fixed numbers, so the group and
// the table have to agree for the size the group really has, with or without the strip below it.
TEST_F(PanelsTest, ModernCentreIsTheAttitudeWithTheTapesAtTheirRows)
{
   // The screen code is shared static state and is not handed to the panel, so it has to be set
   // before a panel or a group is made that looks up its table.
   Commons::SetScreenSize(QSize(1024, 600));
   struct Case
   {
      AbstractPanelModern::Variant variant;
      modern::Variant table;
   };
   // A panel without a strip places its instruments by the full table, one with a strip by the
   // combo table, as the group is then lower.
   for (const Case& c : {Case{AbstractPanelModern::Variant::WithoutStrip, modern::Variant::Full},
                         Case{AbstractPanelModern::Variant::WithStrip, modern::Variant::Combo}}) {
      PanelModernEngineHor panel(c.variant, QSize(1024, 600), Host());
      // The group is found by its name, which comes back as a plain item; the cast confirms that
      // it really is the group with the centre and the tapes.
      auto* group = dynamic_cast<modern::ModernBase*>(panel.FindItem(QStringLiteral("Modern-base")));
      ASSERT_NE(group, nullptr);
      EXPECT_NE(dynamic_cast<item::AHRS*>(group->GetCentre()), nullptr);
      // The centre fills the whole group and starts at (0, 0), since children are placed in the
      // group's own coordinates.
      EXPECT_EQ(group->GetCentre()->GetGeometry(), QRect(QPoint(0, 0), group->GetSize()));
      ASSERT_NE(group->GetAirspeed(), nullptr);
      ASSERT_NE(group->GetAltitude(), nullptr);
      const QRect speed = modern::GetRect(modern::Id::Airspeed, c.table, Screen::Landscape1024x600, group->GetSize(),
                                          0);
      const QRect altitude = modern::GetRect(modern::Id::Altitude, c.table, Screen::Landscape1024x600, group->GetSize(),
                                             0);
      EXPECT_EQ(group->GetAirspeed()->GetGeometry(), speed);
      EXPECT_EQ(group->GetAltitude()->GetGeometry(), altitude);
      // The pointer row counts from the top of the tape and the horizon row from the top of the
      // group. The difference puts the pointers of both tapes level with the horizon; using the
      // group's row directly would draw them too low by the tape's top.
      EXPECT_EQ(group->GetAirspeed()->GetPointerRow(), group->GetHorizonRow() - speed.top());
      EXPECT_EQ(group->GetAltitude()->GetPointerRow(), group->GetHorizonRow() - altitude.top());
   }
   // A full-screen group of 1024 x 600: the tapes' corners.
   EXPECT_EQ(
      modern::GetRect(modern::Id::Airspeed, modern::Variant::Full, Screen::Landscape1024x600, QSize(1024, 600), 0),
      QRect(QPoint(5, 70), QPoint(105, 527)));
   EXPECT_EQ(
      modern::GetRect(modern::Id::Altitude, modern::Variant::Full, Screen::Landscape1024x600, QSize(1024, 600), 0),
      QRect(QPoint(881, 70), QPoint(976, 527)));
   // The horizon at 0.55 of 600: row 330, 260 into a tape from 70.
   modern::ModernAHRS low(modern::Variant::Combo, 0.55f, {});
   // Setting the geometry is enough to get the horizon row. The group is made with empty inputs,
   // as no instrument is read here.
   low.SetGeometry(QRect(0, 0, 1024, 600));
   EXPECT_EQ(low.GetHorizonRow(), 330);
   // The classic centre has no tapes; a screen the variant lacks only the centre.
   PanelClassic classic(QSize(1024, 600), Host());
   if (auto* centre = dynamic_cast<modern::ModernBase*>(classic.FindItem(QStringLiteral("Modern-base")))) {
      EXPECT_EQ(centre->GetAirspeed(), nullptr);
      EXPECT_EQ(centre->GetAltitude(), nullptr);
   }
   // A missing row is reported with null, which a group has to check for before it makes the
   // instrument.
   EXPECT_EQ(modern::FindRect(modern::Id::Airspeed, modern::Variant::Classic, Screen::Portrait600x1024), nullptr);
}

// Builds the groups on their own, without a panel around them, so the size is exactly 1024 x 600
// and the corners can be given as numbers.
TEST_F(PanelsTest, ModernGroupPlacesEveryCentreInstrumentAtItsRow)
{
   // Later the test reads the screen code back from Commons to find the row of the wind arrow, so
   // the size has to be in place first.
   Commons::SetScreenSize(QSize(1024, 600));
   const QSize size(1024, 600);
   struct Case
   {
      modern::Id id;
      QRect rect;
   };
   // Tapes and vertical speed share the rows 70 to 527. The roll scale reaches 200 pixels to each
   // side of the centre at (512, 300), and with it from 312 to 712 across and 100 to 500 down.
   const Case cases[] = {
      {modern::Id::Airspeed, QRect(QPoint(5, 70), QPoint(105, 527))},
      {modern::Id::Altitude, QRect(QPoint(881, 70), QPoint(976, 527))},
      {modern::Id::VerticalSpeed, QRect(QPoint(981, 70), QPoint(1019, 527))},
      {modern::Id::RollScale, QRect(QPoint(312, 100), QPoint(712, 500))},
   };
   ModelSources sources(Host()); // the inputs point into it
   const item::Inputs inputs = sources.MakeInputs();
   modern::ModernAHRS group(modern::Variant::Full, 0.5f, inputs);
   group.SetGeometry(QRect(QPoint(0, 0), size));
   // Nothing else asks a free-standing group to arrange its children, so the layout is run by hand
   // before their geometry is read.
   group.Layout();
   ASSERT_NE(group.GetVerticalSpeed(), nullptr);
   ASSERT_NE(group.GetRollScale(), nullptr);
   ASSERT_NE(group.GetTurnRate(), nullptr);
   ASSERT_NE(group.GetSlipBall(), nullptr);
   // In the same order as the cases above, because the loop pairs the two lists by index.
   const AbstractItem* items[] = {group.GetAirspeed(), group.GetAltitude(), group.GetVerticalSpeed(),
                                  group.GetRollScale()};
   for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(static_cast<int>(cases[i].id));
      EXPECT_EQ(items[i]->GetGeometry(), cases[i].rect);
   }
   // The horizon at half of 600 is row 300; counted from the top of the instrument at 70 this is
   // 230.
   EXPECT_EQ(group.GetVerticalSpeed()->GetPointerRow(), 300 - 70);
   EXPECT_TRUE(group.GetRollScale()->IsVisible());
   EXPECT_TRUE(group.GetTurnRate()->IsVisible());

   // The horizon at 0.55 of 600: row 330, 260 into the airspeed tape from 70.
   modern::ModernAHRS low(modern::Variant::Combo, 0.55f, inputs);
   low.SetGeometry(QRect(QPoint(0, 0), size));
   low.Layout();
   EXPECT_EQ(low.GetAirspeed()->GetPointerRow(), 260);
   // The vertical speed starts at the same row as the airspeed, so its pointer also comes out at
   // 330 - 70 = 260 and the two stay level.
   EXPECT_EQ(low.GetVerticalSpeed()->GetPointerRow(), 260);

   // The chart keeps the slip ball and hides turn rate and roll scale.
   modern::ModernChart chart(modern::Variant::Full, 0.5f, inputs);
   chart.SetGeometry(QRect(QPoint(0, 0), size));
   chart.Layout();
   // The hidden instruments still exist. They are only made invisible, so code that asks the group
   // for them gets an item and not null in both kinds of group.
   ASSERT_NE(chart.GetTurnRate(), nullptr);
   ASSERT_NE(chart.GetRollScale(), nullptr);
   EXPECT_FALSE(chart.GetTurnRate()->IsVisible());
   EXPECT_FALSE(chart.GetRollScale()->IsVisible());
   EXPECT_TRUE(chart.GetSlipBall()->IsVisible());
   // In this group the chart takes the place the attitude display has in the other one, so both
   // getters have to give the same item.
   EXPECT_EQ(chart.GetChart(), chart.GetCentre());

   // The wind arrow needs the model: over the map chart and the attitude
   // display with one, at its row; none without.
   EXPECT_EQ(chart.GetWindArrow(), nullptr);
   // Looked up with the screen code the group itself uses, so the check holds for whichever row
   // the table gives.
   const QRect windRow = modern::GetRect(modern::Id::WindArrow, modern::Variant::Full, Commons::s_eScreen, size, 0);
   modern::ModernChart mapChart(modern::Variant::Full, 0.5f, inputs, Host());
   modern::ModernAHRS windAhrs(modern::Variant::Full, 0.5f, inputs, Host());
   // The two groups are of different classes; the casts give the list one pointer type, so the
   // same checks run on both.
   for (modern::ModernBase* withWind :
        {static_cast<modern::ModernBase*>(&mapChart), static_cast<modern::ModernBase*>(&windAhrs)}) {
      withWind->SetGeometry(QRect(QPoint(0, 0), size));
      withWind->Layout();
      ASSERT_NE(withWind->GetWindArrow(), nullptr);
      EXPECT_EQ(withWind->GetWindArrow()->GetGeometry(), windRow);
   }

   // Classic: slip, turn and roll but no tapes; portrait combo: the tapes,
   // slip, turn and roll only.
   modern::ModernAHRS classic(modern::Variant::Classic, 0.55f, inputs);
   // The classic variant has no table row for the tapes, and the getters then give null. Users of
   // a group have to test these pointers, as they depend on the variant.
   EXPECT_EQ(classic.GetAirspeed(), nullptr);
   EXPECT_EQ(classic.GetVerticalSpeed(), nullptr);
   EXPECT_NE(classic.GetRollScale(), nullptr);
   for (const modern::Id id : {modern::Id::Autopilot, modern::Id::Radio, modern::Id::Transponder, modern::Id::WindArrow,
                               modern::Id::VerticalTrims}) {
      EXPECT_EQ(modern::FindRect(id, modern::Variant::Combo, Screen::Portrait600x1024), nullptr);
   }
}

TEST(PositionTest, EveryModernRowIsARealRectangle)
{
   // The portrait chart's radio row on other screens once ended 80 pixels
   // above its top.
   EXPECT_EQ(modern::GetRect(modern::Id::Radio, modern::Variant::Chart, Screen::Other, QSize(768, 1366), 0),
             QRect(QPoint(603, 791), QPoint(763, 871)));
   // Each row is resolved for all five sizes, not just for those of its own screen, so a value
   // measured from the far edge cannot overtake one measured from the near edge when the group is
   // small.
   const QSize sizes[] = {QSize(1024, 600), QSize(600, 1024), QSize(800, 600), QSize(1280, 800), QSize(768, 1366)};
   for (const auto& variant : modern::MODERN_VARIANTS) {
      for (const auto& screen : variant.screens) {
         for (const auto& row : screen.positions) {
            for (const QSize& size : sizes) {
               // Half of the height goes in as the second argument, 300 for a group 600 high.
               const QRect r = row.rect.GetQRect(size, size.height() / 2);
               // QRect calls itself valid when left does not exceed right and top does not exceed
               // bottom, which is just the mistake of edges in the wrong order.
               EXPECT_TRUE(r.isValid()) << static_cast<int>(variant.variant) << " " << static_cast<int>(screen.screen)
                                        << " " << static_cast<int>(row.id);
            }
         }
      }
   }
}

// Checks the link between the instruments and the model. One ModelSources object stands behind
// several of the input interfaces, so the inputs are compared with its address, and values are
// then set on the model and read back through them.
TEST_F(PanelsTest, InstrumentsReadTheModelThroughItsSources)
{
   ModelSources sources(Host());
   // Set without switching the autopilot on, so that only the bug changes and the later check of
   // the autopilot status starts from an untouched state.
   model->SetNavigationBugAltitude(1500.0f, vazu::navigation::Action::Local, vazu::ActivateAP::No);
   EXPECT_FLOAT_EQ(sources.GetAltitudeBug(), 1500.0f); // a copy taken under the core's lock
   EXPECT_FALSE(sources.IsFlying());
   const item::Inputs inputs = sources.MakeInputs();
   // The parameters are not copied: the inputs point to the model's own container and so hold only
   // as long as that model does.
   EXPECT_EQ(inputs.parameters, &model->GetParameters());
   EXPECT_EQ(inputs.flight, &sources);
   EXPECT_EQ(inputs.altitudeActions, &sources);
   EXPECT_NE(inputs.engine, nullptr);
   EXPECT_EQ(inputs.autopilot, &sources);
   // The radio and transponder items show while the handlers' devices live.
   ASSERT_NE(inputs.radio, nullptr);
   ASSERT_NE(inputs.transponder, nullptr);
   // Compared with what the model says instead of a fixed value, so the check is right whether or
   // not a device exists. A missing handler counts as not alive.
   EXPECT_EQ(inputs.radio->IsAlive(), model->GetRadio() != nullptr && model->GetRadio()->IsAlive());
   EXPECT_EQ(inputs.transponder->IsAlive(), model->GetTransponder() != nullptr && model->GetTransponder()->IsAlive());
   EXPECT_FALSE(sources.GetStatus().IsFresh()) << "no autopilot report received";

   // The synthetic terrain's ground: the elevation world's grid, coloured
   // with the terrain colours the pilot chose.
   ASSERT_NE(inputs.terrain, nullptr);
   // The colour scheme is chosen on the world first; the expected table is then read from the same
   // world, so no colour value is written down here.
   ASSERT_TRUE(model->GetElevationWorld().SetElevationTerrain("Imhof Type 7"));
   const map::HeightSource ground = inputs.terrain->GetHeights();
   const qez::ElevationColors::Table table = model->GetElevationWorld().colors.GetTable();
   // The colours are given as a function and not as a list; it is tested for being set before it
   // is called in the next statement.
   ASSERT_TRUE(ground.colors);
   EXPECT_EQ(ground.colors(), std::vector<QRgb>(table.begin(), table.end()));

   // The settings the fuel computer and designation boxes read.
   EXPECT_EQ(inputs.settings, &sources);
   // These options are changed after the inputs were made. The new values must come through all
   // the same, since the inputs point to the sources and the sources read the model when asked.
   model->GetOptions().aircraft.designation = "OK-TAR";
   model->GetOptions().fuelComputer.mode = ::option::FuelComputer::Mode::Instant;
   model->GetOptions().fuelComputer.enduranceReserve = 2700.0f;
   EXPECT_EQ(inputs.settings->GetDesignation(), "OK-TAR");
   EXPECT_EQ(inputs.settings->GetFuelComputerMode(), ::option::FuelComputer::Mode::Instant);
   EXPECT_FLOAT_EQ(inputs.settings->GetEnduranceReserve(), 2700.0f);
   // The gyro's bug goes to the navigation core, and back as the desired
   // azimuth in heading mode.
   ASSERT_EQ(inputs.heading, &sources);
   inputs.heading->SetHeadingBug(1.25f);
   model->GetNavigation().Update(map::Coordinate2D{}, 0.0f);
   EXPECT_FLOAT_EQ(inputs.heading->GetDesiredAzimuth(), 1.25f);
   EXPECT_EQ(inputs.engineStatusActions, &sources);
}

TEST_F(PanelsTest, RecorderTakesTheNarrowFormUpTo800PixelsWide)
{
   // The recorder item is made only when the option asks for it, and the panel looks at it while
   // it is built, so it is set first.
   model->GetOptions().tarvoMisc.recorder = 1;
   // Looks at the panel's direct children and gives null when there is no recorder, which the
   // caller reports together with the screen's width.
   const auto recorder = [](const AbstractItemGroup& panel) -> const AbstractItem* {
      for (const auto& child : panel.GetChildren()) {
         if (child->GetName() == QStringLiteral("Data Recorder"))
            return child.get();
      }
      return nullptr;
   };
   struct Case
   {
      QSize screen;
      float x, y, w, h;
   };
   for (const Case& c :
        {Case{QSize(800, 600), 0.15f, 0.11f, 0.18f, 0.07f}, Case{QSize(1024, 600), 0.112f, 0.12f, 0.16f, 0.06f}}) {
      PanelModernEngineHor panel(AbstractPanelModern::Variant::WithoutStrip, c.screen, Host());
      const AbstractItem* item = recorder(panel);
      ASSERT_NE(item, nullptr) << c.screen.width();
      // The rectangle's left, top and width; the button is half as high.
      const QRect rect = panel.GetLocalRectRel(c.x, c.y, c.w, c.h);
      EXPECT_EQ(item->GetGeometry(), QRect(rect.topLeft(), QSize(rect.width(), rect.width() / 2))) << c.screen.width();
   }
}

// The row and the group are made here and do not belong to the panel's strip; the panel only works
// on the two pointers it is given.
TEST_F(PanelsTest, EditGroupWidthOffersItsShareAndSetsTheNewOne)
{
   PanelModernEngineHor panel(AbstractPanelModern::Variant::WithStrip, QSize(1024, 600), Host());
   LayoutHorizontal row;
   row.SetGeometry(QRect(0, 0, 1000, 100));
   auto* group = new LayoutVertical();
   group->SetGeometry(QRect(0, 0, 300, 100));
   row.AddItem(group);
   // Starts at a value the dialog cannot offer, so that a dialog that never opens is told apart
   // from one that opens with a wrong share.
   int offered = -1;
   // The group is 300 of the row's 1000 pixels wide, so 30 has to be offered within 1 to 70. The
   // answer 25 must then make it 250 wide.
   dialogs.getValue = [&](const QString& title, int value, int lo, int hi, int) -> std::optional<int> {
      EXPECT_EQ(title, QStringLiteral("Group width [%]"));
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 70);
      offered = value;
      return 25;
   };
   panel.OnEditGroupSize(&row, group);
   EXPECT_EQ(offered, 30);
   EXPECT_EQ(group->GetWidth(), 250);
   // Changing a group's share counts as an edit of the strip: from now on it is the pilot's own
   // and no longer the default.
   EXPECT_TRUE(panel.IsCustomStrip());
}

// After a reset the strip on the screen is the default, and finishing the edit must not write it
// down. Otherwise the panel would be tied to a copy of today's default for good.
TEST_F(PanelsTest, ResetToDefaultThenFinishStoresNothing)
{
   PanelModernEngineVer panel(QSize(1024, 600), Host());
   model->GetLayout().SetKeyString(0x30000, "<engine><space size=\"12\"/></engine>");
   // The strip is built from the stored text at this point and not in the constructor's arguments
   // or by hand; no painter is needed for it. The single space of the text is then the only child.
   panel.PrepareDraw(nullptr);
   ASSERT_TRUE(panel.IsCustomStrip());
   ASSERT_EQ(panel.GetStrip()->GetChildren().size(), 1u);
   // Answers the confirmation with yes while it lives, so it has to be there before the question
   // is asked and stay until it has been answered.
   const apptest::ScriptedQuestion yes([](const QString&) { return true; });
   panel.AskAutoFill();
   // The reset leaves the panel in edit mode, now with the default strip. The pilot still has to
   // finish it, which is where the text could be written by mistake.
   EXPECT_TRUE(panel.IsEditMode());
   EXPECT_FALSE(panel.IsCustomStrip());
   panel.LockPanel();
   EXPECT_FALSE(panel.IsEditMode());
   EXPECT_EQ(model->GetLayout().GetKeyString(0x30000), "");
   // The empty text is checked again after a restart, because the old strip could still be in the
   // database although the options in memory had forgotten it.
   Start();
   EXPECT_EQ(model->GetLayout().GetKeyString(0x30000), "");
}

// Goes through the pilot's own steps: edit mode, the lists, finishing. It then follows the text to
// the file, over a restart and into the second panel that uses the same key.
TEST_F(PanelsTest, AnEditedStripSurvivesARestart)
{
   std::string saved;
   {
      PanelModernEngineVer panel(QSize(1024, 600), Host());
      panel.PrepareDraw(nullptr);
      panel.OnEdit(true);
      // Insert a fixed space at the end through the strip's own lists.
      dialogs.listSelect = [](const QString&, std::span<const menu::ListItem> rows, const QString&, QWidget*) {
         for (const auto& r : rows) {
            if (r.text == QStringLiteral("Insert") || r.text == QStringLiteral("Fixed space")) {
               return menu::Dialogs::ListResult{QDialog::Accepted, r.data};
            }
         }
         return menu::Dialogs::ListResult{QDialog::Rejected, {}};
      };
      const std::size_t before = panel.GetStrip()->GetChildren().size();
      // The strip is given both as the group and as the item tapped, so the edit concerns the
      // strip itself and the new item goes to its end.
      panel.ConfigEngine(panel.GetStrip(), panel.GetStrip());
      ASSERT_EQ(panel.GetStrip()->GetChildren().size(), before + 1);
      EXPECT_TRUE(panel.GetStrip()->IsSpace(panel.GetStrip()->GetChildren().back().get()));
      // Finishing the edit is what writes the text; until then the new space exists only in the
      // panel's items.
      panel.LockPanel();
      saved = model->GetLayout().GetKeyString(0x30000);
      ASSERT_FALSE(saved.empty());
   }
   // The writer's text, as sqlite3 finds it in the settings database.
   layouttest::ExpectWellFormed(saved);
   // The strip has no share of its own, so its scale is written as zero, with the three decimals
   // used for shares in general.
   EXPECT_TRUE(saved.starts_with("<engine scale=\"0.000\">")) << saved;
   // The inserted space is the last child and carries the width of 10 that it gets when nothing
   // else is entered.
   EXPECT_TRUE(saved.ends_with("<space>10</space></engine>")) << saved;
   EXPECT_TRUE(StoredHolds(root / "Tarvo.sqlite", saved));
   Start();
   EXPECT_EQ(model->GetLayout().GetKeyString(0x30000), saved);
   // The other column panel shows the same strip.
   PanelModernMapEngineVer other(QSize(1024, 600), Host());
   // The panel is of another class and reads the same text on its first preparation; a separate
   // key would have left it with the default strip.
   other.PrepareDraw(nullptr);
   EXPECT_TRUE(other.IsCustomStrip());
   // The same strip; a group's share may come back a pixel short of the
   // stored one (the column cuts its length down to whole pixels).
   const auto withoutScales = [](const std::string& text) {
      return std::regex_replace(text, std::regex("scale=\"[0-9.]*\""), "scale");
   };
   // The items are turned back into text and compared with the stored one, which tests reading and
   // writing against each other.
   EXPECT_EQ(withoutScales(modern::Composer::ComposeEngine(other.GetStrip(), "engine", 0.0f)), withoutScales(saved));
}

// A text that cannot be read is not the same as no text. The panel shows the default but must not
// overwrite what another display could still use.
TEST_F(PanelsTest, AStoredStripThatDoesNotReadIsKeptUntilThePilotEdits)
{
   // From another display or a backup: nested deeper than this display reads.
   std::string deep = "<engine>";
   // Seven groups inside each other, closed again by the second loop, so the text is well formed
   // and is refused for its depth alone.
   for (int i = 0; i < 7; ++i) {
      deep += "<group>";
   }
   deep += "<space>3</space>";
   for (int i = 0; i < 7; ++i) {
      deep += "</group>";
   }
   deep += "</engine>";
   model->GetLayout().SetKeyString(0x30000, deep);
   PanelModernEngineVer panel(QSize(1024, 600), Host());
   panel.PrepareDraw(nullptr);
   EXPECT_FALSE(panel.IsCustomStrip()); // the default is shown
   // Entering and leaving edit mode without a change is not an edit. The strip is still not a
   // custom one when the panel is locked, so the stored text stays byte for byte.
   panel.OnEdit(true);
   panel.LockPanel();
   EXPECT_EQ(model->GetLayout().GetKeyString(0x30000), deep);
}

// The panel converts the text when it reads it and puts the converted one back, so each stored
// strip has to go through this only once.
TEST_F(PanelsTest, AStripOfTheOlderFormIsKept)
{
   // As the display stored strips before the layout language.
   model->GetLayout().SetKeyString(0x30000, "<engine><bar><parameter can-id=\"532\"/></bar><group orientation=\"0\" "
                                            "size=\"0.3000\"><space size=\"12\"/><stretch factor=\"2\"/>"
                                            "<fuel-level/></group></engine>");
   PanelModernEngineVer panel(QSize(1024, 600), Host());
   panel.PrepareDraw(nullptr);
   EXPECT_TRUE(panel.IsCustomStrip());
   const std::string upgraded = model->GetLayout().GetKeyString(0x30000);
   // What changes: the id gets its index and an empty title, size becomes scale with three
   // decimals, the orientation is dropped, and the numbers of space and stretch move from an
   // attribute into the element.
   EXPECT_EQ(upgraded, "<engine><bar><parameter can-id=\"532:0\" title=\"\"/></bar><group scale=\"0.300\">"
                       "<space>12</space><stretch>2</stretch><fuel-level/></group></engine>");
   layouttest::ExpectWellFormed(upgraded);
   const auto& children = panel.GetStrip()->GetChildren();
   ASSERT_EQ(children.size(), 2u);
   // The orientation is no longer written, so it has to follow from the nesting: a group directly
   // inside the column strip is a horizontal one.
   const auto* group = dynamic_cast<const LayoutHorizontal*>(children[1].get());
   ASSERT_NE(group, nullptr);
   ASSERT_EQ(group->GetChildren().size(), 3u);
   // The child count checked above and the fixed order of the text are what these two casts rest
   // on: space first, then stretch, then the fuel level.
   EXPECT_EQ(static_cast<const item::SpaceItem&>(*group->GetChildren()[0]).GetSpace(), 12);
   EXPECT_EQ(static_cast<const item::StretchItem&>(*group->GetChildren()[1]).GetFactor(), 2);
   // A text of the language is left as it is.
   EXPECT_FALSE(UpgradeStrip(upgraded));
   EXPECT_FALSE(UpgradeStrip(""));
   EXPECT_FALSE(UpgradeStrip("<engine><space size=\"1\">"));
}

TEST_F(PanelsTest, ChangedGaugesAreStoredAndBuiltFromTheirText)
{
   using gauge::utils::Type;
   // A title much longer than a gauge has room for. It has to be stored in full, as cutting it for
   // display must not change the setting.
   const std::string long27(27, 'T');
   {
      PanelClassic classic(QSize(1024, 600), Host());
      const parameter::ParameterContainer& p = model->GetParameters();
      // One inner list per scale of the gauge, here two scales with one parameter each. The first
      // title contains a quote, a less-than sign and an ampersand, which would break the text if
      // written as they are.
      const gauge::PitLists lists = {{item::utils::ParIndTit(p.Find(can::Id::EngineRPM), 0, "a\"b<c&d")},
                                     {item::utils::ParIndTit(p.Find(can::Id::MAP), 0, long27)}};
      ASSERT_TRUE(classic.ChangeGauge(2, Type::GenTB, lists));
      EXPECT_NE(classic.FindItem(QStringLiteral("2:gen-tb")), nullptr);
      PanelEngine engine(QSize(1024, 600), Host());
      // The same lists under another position and another type. The engine panel adds the position
      // to a base of its own, so its 3 is kept apart from the classic panel's 3.
      ASSERT_TRUE(engine.ChangeGauge(3, Type::GenLR, lists));
   }
   const std::string stored = model->GetLayout().GetKeyString(2);
   // The special characters come out as entities inside the attribute, and the second scale has
   // the long title uncut.
   EXPECT_EQ(stored, "<gauge type=\"gen-tb\"><scale><parameter can-id=\"500:0\" title=\"a&quot;b&lt;c&amp;d\"/>"
                     "</scale><scale><parameter can-id=\"528:0\" title=\""
                        + long27 + "\"/></scale></gauge>");
   layouttest::ExpectWellFormed(stored);
   EXPECT_TRUE(StoredHolds(root / "Tarvo.sqlite", stored));
   Start();
   PanelClassic classic(QSize(1024, 600), Host());
   // A gauge's name is its position and the tag of its type joined by a colon, so finding it by
   // name confirms both at once.
   const auto* rpm = dynamic_cast<const gauge::AbstractGauge*>(classic.FindItem(QStringLiteral("2:gen-tb")));
   ASSERT_NE(rpm, nullptr);
   ASSERT_EQ(rpm->GetLists().size(), 2u);
   // Reading has to undo the entities; a title that came back with them would be escaped a second
   // time at the next save.
   EXPECT_EQ(rpm->GetLists()[0].front().title, "a\"b<c&d");
   EXPECT_EQ(rpm->GetLists()[1].front().title, long27);
   // The other positions from their defaults; the engine panel's changed one
   // from its text.
   EXPECT_NE(classic.FindItem(QStringLiteral("0:airspeed-top")), nullptr);
   EXPECT_NE(classic.FindItem(QStringLiteral("1:altimeter")), nullptr);
   EXPECT_NE(classic.FindItem(QStringLiteral("3:vertical-speed")), nullptr);
   PanelEngine engine(QSize(1024, 600), Host());
   EXPECT_NE(engine.FindItem(QStringLiteral("3:gen-lr")), nullptr);
   // Both rows hold other children beside the gauges, so the gauges are counted by their class and
   // not by the number of children.
   int gauges = 0;
   for (const auto* row : {engine.GetFirstRow(), engine.GetSecondRow()}) {
      for (const auto& c : row->GetChildren()) {
         gauges += dynamic_cast<const gauge::AbstractGauge*>(c.get()) != nullptr ? 1 : 0;
      }
   }
   EXPECT_EQ(gauges, 6);
   // "Reset to default" forgets the texts.
   engine.ClearEditable();
   // The key is the engine panel's base 0x20000 plus the position 3.
   EXPECT_EQ(model->GetLayout().GetKeyString(0x20003), "");
}

// A gauge changed in edit mode gives way to its new gauge in its own place,
// selected as it was; every other item of the panel stays the one it was
// (marked by name here, where a rebuilt item would carry its own).
TEST_F(PanelsTest, AConfiguredGaugeReplacesOnlyItselfInItsColumn)
{
   // The lambda below does the same checks for a panel of either class. It is given the change as
   // a callable, the groups to watch, and the column, index and position of the gauge to be
   // replaced.
   const parameter::ParameterContainer& p = model->GetParameters();
   const gauge::PitLists lists = {{item::utils::ParIndTit(p.Find(can::Id::EngineRPM), 0, "")},
                                  {item::utils::ParIndTit(p.Find(can::Id::MAP), 0, "")}};
   const auto check = [&lists](AbstractEditablePanel& panel, auto change, std::vector<AbstractItemGroupEdit*> groups,
                               AbstractItemGroupEdit* column, int position, std::size_t row, const char* name) {
      SCOPED_TRACE(name);
      panel.OnEdit(true);
      AbstractItem* old = column->GetChildren()[row].get();
      // The selection is moved with the knob until it stands on the wanted gauge. The number of
      // steps is limited so that a column that never selects it fails at the check instead of
      // looping for ever.
      for (int step = 0; step < 9 && column->GetSelected() != old; ++step) {
         column->OnKnob(QPoint(0, 0), 1);
      }
      ASSERT_EQ(column->GetSelected(), old);
      // Taken before the change, because the old item is replaced by it and its pointer is then
      // only good for comparing what was there before.
      const QRect place = old->GetGeometry();
      // The names are gathered over all groups in one list. The gauge to be replaced keeps its
      // name but still takes a place in the list, so the index stays in step when the groups are
      // walked again.
      std::vector<QString> names;
      for (AbstractItemGroupEdit* g : groups) {
         for (const auto& item : g->GetChildren()) {
            if (item.get() != old) {
               item->SetName(QStringLiteral("kept %1").arg(names.size()));
            }
            names.push_back(item->GetName());
         }
      }
      ASSERT_TRUE(change(position, gauge::utils::Type::GenTB, lists));
      const AbstractItem* made = column->GetChildren()[row].get();
      EXPECT_EQ(made->GetName(), QString::fromLatin1(name));
      EXPECT_EQ(made->GetGeometry(), place);
      EXPECT_EQ(column->GetSelected(), made);
      // Counts over all groups in the same order as the first walk. It is raised for the new gauge
      // too, and at the end it must equal the number of names, which shows that no item was added
      // or lost.
      std::size_t k = 0;
      for (AbstractItemGroupEdit* g : groups) {
         for (const auto& item : g->GetChildren()) {
            if (item.get() != made) {
               EXPECT_EQ(item->GetName(), names[k]) << k;
            }
            ++k;
         }
      }
      EXPECT_EQ(k, names.size());
   };
   // The altimeter and the RPM gauge of the classic panel whose columns end
   // with mini panels; the first temperature gauge of the engine panel.
   for (const auto& [position, row, name] : {std::tuple{1, std::size_t{0}, "1:gen-tb"}, {2, 1, "2:gen-tb"}}) {
      PanelClassic classic(QSize(800, 600), Host());
      // Even positions are in the left column and odd ones in the right, counted from the top:
      // position 1 is row 0 on the right, position 2 is row 1 on the left.
      check(classic, std::bind_front(&PanelClassic::ChangeGauge, &classic), {classic.GetLeft(), classic.GetRight()},
            position % 2 != 0 ? classic.GetRight() : classic.GetLeft(), position, row, name);
   }
   PanelEngine engine(QSize(1024, 600), Host());
   // Position 4 is child 2 of the second row. The first row is watched as well, since a change in
   // one must not rebuild the other.
   check(engine, std::bind_front(&PanelEngine::ChangeGauge, &engine), {engine.GetFirstRow(), engine.GetSecondRow()},
         engine.GetSecondRow(), 4, 2, "4:gen-tb");
}

// The default strip shows the engine status for the types 300 to 302 and
// 600 to 602; "Reset to default" for every type the model keeps an engine
// status object for, 500 and 1000 too.
TEST_F(PanelsTest, DefaultStripHasTheEngineStatusOfTheEcuEngines)
{
   // The strip is written out as text and searched, which finds the status item at whatever depth
   // it sits in the groups.
   const auto hasStatus = [](const PanelModernEngineVer& panel) {
      return modern::Composer::ComposeEngine(panel.GetStrip(), "engine", 0.0f).find("engine-status")
          != std::string::npos;
   };
   for (const auto& [type, shown] :
        {std::pair{300, true}, {301, true}, {302, true}, {500, false}, {600, true}, {601, true}, {602, true},
         {1000, false}}) {
      // Creating the status object also leaves its type in the stored options, and the two ways of
      // building the default strip each look at one of them.
      model->CreateEngineStatus(static_cast<rilo::EngineType>(type));
      ASSERT_NE(model->GetEngineStatus(), nullptr) << type;
      // A new panel for each type, so that its first preparation builds the strip for this type
      // and not for the one before.
      PanelModernEngineVer panel(QSize(1024, 600), Host());
      panel.PrepareDraw(nullptr); // by the stored engine type
      EXPECT_EQ(hasStatus(panel), shown) << type;
      panel.FillEditable(); // by the engine status object
      EXPECT_TRUE(hasStatus(panel)) << type;
   }
   EXPECT_FALSE(IsEcuEngine(100));
   EXPECT_FALSE(IsEcuEngine(700));
}

TEST_F(PanelsTest, AnEngineTypeReportedAfterStartAddsTheEngineStatusToTheDefaultStrip)
{
   // This test draws for real and needs a GL context, which cannot be had without a display; on
   // such a machine it is skipped and does not count as failed.
   if (std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "no X server";
   }
   // Made before the painter and declared ahead of it, so that the context is still there when the
   // painter is destroyed.
   gltest::GlContext gl(64, 64);
   ASSERT_TRUE(gl.IsValid());
   PainterGL painter(nullptr, QStringLiteral("images"));
   // A first start: no engine type stored yet.
   PanelModernEngineVer panel(QSize(1024, 600), Host());
   // The first drawing builds the strip while no type is known. It must not settle the matter, as
   // the type can arrive at any time later.
   panel.Draw(&painter);
   EXPECT_EQ(modern::Composer::ComposeEngine(panel.GetStrip(), "engine", 0.0f).find("engine-status"),
             std::string::npos);
   model->CreateEngineStatus(static_cast<rilo::EngineType>(300)); // the engine unit reports its type
   // The same panel is drawn again without being told of the change: it has to notice the type by
   // itself and build its default strip anew.
   panel.Draw(&painter);
   EXPECT_NE(modern::Composer::ComposeEngine(panel.GetStrip(), "engine", 0.0f).find("engine-status"),
             std::string::npos);
}

// Two panels change different settings of the same layout block, and both have to be found after
// the restart, so saving one must not lose the other.
TEST_F(PanelsTest, ClassicCentreAndEngineExtrasSurviveARestart)
{
   {
      PanelClassic classic(QSize(1024, 600), Host());
      dialogs.listSelect = [](const QString& title, std::span<const menu::ListItem> rows, const QString&, QWidget*) {
         EXPECT_EQ(title, QStringLiteral("Select center layout"));
         for (const auto& r : rows) {
            if (r.text == QStringLiteral("Map only")) {
               return menu::Dialogs::ListResult{QDialog::Accepted, r.data};
            }
         }
         return menu::Dialogs::ListResult{QDialog::Rejected, {}};
      };
      // Neither a group nor an item is needed to choose the centre; the choice concerns the panel
      // as a whole.
      classic.ConfigCenter(nullptr, nullptr);
      PanelEngine engine(QSize(1024, 600), Host());
      // One extra is switched off and another on, so the test does not pass just because a default
      // happens to match.
      model->GetLayout().EnableEngineExtra(::option::layout::EngineItemExtra::Flaps, false);
      model->GetLayout().EnableEngineExtra(::option::layout::EngineItemExtra::UserSwitches, true);
      // The flags so far exist in memory only. Saving the engine panel's edit is what takes them
      // to the database.
      engine.SaveEditable();
   }
   Start();
   // The row Map only is stored as 1; the gyro centre of the next test is 2.
   EXPECT_EQ(model->GetLayout().classicCentre, 1);
   EXPECT_FALSE(model->GetLayout().IsEngineExtra(::option::layout::EngineItemExtra::Flaps));
   EXPECT_TRUE(model->GetLayout().IsEngineExtra(::option::layout::EngineItemExtra::UserSwitches));
   PanelClassic classic(QSize(1024, 600), Host());
   std::vector<QString> centre;
   for (const auto& c : classic.GetCentre()->GetChildren()) {
      centre.push_back(c->GetName());
   }
   // The attitude display must be gone altogether and not merely covered by the map.
   EXPECT_EQ(std::count(centre.begin(), centre.end(), QStringLiteral("modern AHRS")), 0);
   // The round map itself, not its frame: a touch on it shows the chart panel.
   auto* round = dynamic_cast<chart::PanelItemMapRound*>(classic.GetCentre()->GetChildren().back().get());
   ASSERT_NE(round, nullptr);
   // The map is the stretchable child, so it takes the room that the removed display leaves in the
   // centre.
   EXPECT_EQ(classic.GetCentre()->GetStrechable(), round);
   round->OnTouch(QPoint(5, 5));
   EXPECT_EQ(window.activated, std::vector<Role>{Role::Chart});
}

TEST_F(PanelsTest, EngineExtrasAndTheGyroCentreAreTheirInstruments)
{
   using Extra = ::option::layout::EngineItemExtra;
   // Options are set before the panels are made, for both screens of the loop alike; what differs
   // below comes from the screen alone.
   for (const Extra e : {Extra::RollTrim, Extra::PitchTrim, Extra::YawTrim, Extra::Flaps, Extra::LocalTime,
                         Extra::OutsideAirTemperature}) {
      model->GetLayout().EnableEngineExtra(e, true);
   }
   struct Case
   {
      QSize screen;
      bool clockAndOat; // a wide screen shows them in its status bar
   };
   for (const Case& c : {Case{QSize(800, 600), true}, Case{QSize(1024, 600), false}}) {
      SCOPED_TRACE(c.screen.width());
      PanelEngine engine(c.screen, Host());
      int trims = 0;
      int flaps = 0;
      int clocks = 0;
      int oats = 0;
      std::vector<QString> titles;
      for (const auto& item : engine.GetExtras()->GetChildren()) {
         // All three trims are made by the same class and carry the same item name, so they can be
         // told apart only by their title. The order of the titles is the order in the column.
         if (const auto* trim = dynamic_cast<const item::param::TrimHorizontal*>(item.get())) {
            ++trims;
            titles.push_back(trim->GetTitle());
            EXPECT_EQ(trim->GetName(), QStringLiteral("roll-trim"));
         }
         flaps += dynamic_cast<const item::Flap*>(item.get()) != nullptr ? 1 : 0;
         clocks += dynamic_cast<const item::Clock*>(item.get()) != nullptr ? 1 : 0;
         oats += dynamic_cast<const item::OAT*>(item.get()) != nullptr ? 1 : 0;
      }
      EXPECT_EQ(trims, 3);
      EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("Roll trim"), QStringLiteral("Pitch trim"),
                                              QStringLiteral("Yaw trim")}));
      EXPECT_EQ(flaps, 1);
      // The options ask for clock and temperature on both screens, yet only the narrower one
      // places them among the extras; otherwise the wide screen would show them twice.
      EXPECT_EQ(clocks, c.clockAndOat ? 1 : 0);
      EXPECT_EQ(oats, c.clockAndOat ? 1 : 0);
   }

   // The round gyro fills the centre in the same way as the map does: as the last child and as the
   // stretchable one.
   model->GetLayout().classicCentre = 2;
   PanelClassic classic(QSize(1024, 600), Host());
   const auto& centre = classic.GetCentre()->GetChildren();
   ASSERT_FALSE(centre.empty());
   EXPECT_NE(dynamic_cast<const item::GyroDirectionalGaugeRound*>(centre.back().get()), nullptr);
   EXPECT_EQ(classic.GetCentre()->GetStrechable(), centre.back().get());
}

TEST_F(PanelsTest, SideBySideStripShareByScreenShape)
{
   // 100 W / H of 151 or more gives 30 %, less 24 %.
   for (auto [size, height] :
        {std::pair{QSize(1280, 800), 240}, std::pair{QSize(1024, 600), 180}, std::pair{QSize(800, 600), 144}}) {
      // 1280 x 800 gives 160 and so 30 % of 800, which is 240. 1024 x 600 gives 170 and 180
      // pixels; 800 x 600 gives 133 and thus 24 % of 600, which is 144.
      PanelModernMapEngineHor panel(AbstractPanelModern::Variant::WithStrip, size, Host());
      EXPECT_EQ(panel.GetStrip()->GetHeight(), height) << size.width();
   }
}

// The map panels' own rows of the application menu end with "Layers",
// which opens the map layers dialog; a modern map panel being edited has
// its edit rows only.
TEST_F(PanelsTest, MapPanelsOfferTheMapLayersInTheApplicationMenu)
{
   const QSize size(1024, 600);
   Commons::SetScreenSize(size);
   // GetMenuItems hands out raw pointers that the caller has to delete. They are wrapped at once,
   // so the rows are freed even when a check ends the test early.
   const auto rowsOf = [](AbstractPanel& panel) {
      std::vector<std::unique_ptr<menu::MenuItemBase>> rows;
      for (menu::MenuItemBase* row : panel.GetMenuItems()) {
         rows.emplace_back(row);
      }
      return rows;
   };
   PanelChart chart(size, Host());
   PanelModernMapEngineHor modern(AbstractPanelModern::Variant::WithStrip, size, Host());
   modern.PrepareDraw(nullptr);
   for (AbstractPanel* panel : std::initializer_list<AbstractPanel*>{&chart, &modern}) {
      const std::vector<std::unique_ptr<menu::MenuItemBase>> rows = rowsOf(*panel);
      ASSERT_FALSE(rows.empty());
      // The row is taken from the end, since it must come after the panel's other rows whatever
      // their number.
      auto* layers = dynamic_cast<menu::MenuItemCallback*>(rows.back().get());
      ASSERT_NE(layers, nullptr);
      EXPECT_EQ(layers->GetTitle(), QStringLiteral("Layers"));
      // The counter is compared with its value before the call, as the same window serves both
      // panels of the loop.
      const int before = window.chartLayers;
      EXPECT_EQ(layers->Edit(0), 1);
      EXPECT_EQ(window.chartLayers, before + 1);
   }
   // While editing, the rows are made again for the new state; the list fetched before would still
   // contain the layers.
   modern.OnEdit(true);
   for (const auto& row : rowsOf(modern)) {
      EXPECT_NE(row->GetTitle(), QStringLiteral("Layers"));
   }
}

TEST_F(PanelsTest, EditGroupSelectsInsideTheGroupAndTheKnobWalksIt)
{
   PanelModernEngineHor panel(AbstractPanelModern::Variant::WithStrip, QSize(1024, 600), Host());
   // Done first because it fills the strip from the stored text or the default; the group of this
   // test is added to the finished strip afterwards.
   panel.PrepareDraw(nullptr);
   auto* group = new LayoutVertical();
   // The group and both items have to be editable, as the selection moves over editable items.
   group->SetEditable(true);
   auto* first = new Plain(10, 10);
   auto* second = new Plain(10, 10);
   first->SetEditable(true);
   second->SetEditable(true);
   group->AddItem(first);
   group->AddItem(second);
   panel.GetStrip()->AddItem(group);
   panel.OnEdit(true);
   // Opening a group for editing moves the selection from the strip into the group and starts with
   // its first child.
   panel.OnEditGroup(panel.GetStrip(), group);
   EXPECT_EQ(group->GetSelected(), first);
   group->OnKnob(QPoint(0, 0), 1);
   EXPECT_EQ(group->GetSelected(), second);
   group->OnKnob(QPoint(0, 0), 1);
   EXPECT_EQ(group->GetSelected(), second); // the last one stays
}

// The video and the attitude display are children of different groups, so the panel has to pass
// the state on: with a full video the aircraft symbol goes, and it returns when the video shrinks.
TEST_F(PanelsTest, VideoTapHidesTheAircraftSymbolOfTheSamePanelAndCodeTwelveBringsItBack)
{
   Commons::SetScreenSize(QSize(1024, 600));
   // The option is read when the panel is made and decides on the visibility only; the item is
   // made either way, as the end of the test shows.
   model->GetOptions().tarvoPrivate.SetVideoAtStart(true);
   PanelModernEngineHor panel(AbstractPanelModern::Variant::WithoutStrip, QSize(1024, 600), Host());
   PanelItemVideo* video = panel.GetVideo();
   ASSERT_NE(video, nullptr);
   EXPECT_TRUE(video->IsVisible());
   // Normal and full rectangles of the wide landscape panel.
   EXPECT_EQ(video->GetGeometry(), panel.GetLocalRectRel(0.112f, 0.595f, 0.28f, 0.28f * (1024.0f / 600) / 1.3f));
   EXPECT_EQ(video->GetFullGeometry(), panel.GetLocalRectRel(0.106f, 0.081f, 0.69f, 0.69f * (1024.0f / 600) / 1.3f));
   auto* group = dynamic_cast<modern::ModernBase*>(panel.FindItem(QStringLiteral("Modern-base")));
   ASSERT_NE(group, nullptr);
   auto* attitude = dynamic_cast<item::AHRS*>(group->GetCentre());
   ASSERT_NE(attitude, nullptr);
   // The panel gets the touch and finds the item under the point, so this also checks that the
   // panel passes it on.
   EXPECT_TRUE(panel.OnTouch(video->GetGeometry().center()));
   EXPECT_TRUE(video->IsFull());
   EXPECT_FALSE(attitude->IsReference());
   // The notification goes to the panel and has to reach both the video and the attitude display,
   // or one of them would stay in the full state.
   panel.Notify(12);
   EXPECT_FALSE(video->IsFull());
   EXPECT_TRUE(attitude->IsReference());
   // Without the setting the item is there but hidden.
   model->GetOptions().tarvoPrivate.SetVideoAtStart(false);
   PanelModernEngineHor hidden(AbstractPanelModern::Variant::WithoutStrip, QSize(1024, 600), Host());
   ASSERT_NE(hidden.GetVideo(), nullptr);
   EXPECT_FALSE(hidden.GetVideo()->IsVisible());
}

// Every item placed over the map (instruments, minibar, terrain profile)
// goes while the map is panned; the map, the status bar and the icon
// column stay.
TEST_F(PanelsTest, TheChartPanelHidesItsPlacedItemsWhileTheMapPans)
{
   const QSize size(1024, 600);
   Commons::SetScreenSize(size);
   // Both options add an item to the panel when it is made. Without them the count below would be
   // two lower.
   model->GetOptions().maps.showEnginePanel = true;
   model->GetOptions().maps.showTerrainProfile = true;
   PanelChart chart(size, Host());
   ASSERT_NE(chart.GetMap(), nullptr);
   const auto& children = chart.GetChildren();
   // Map, status bar, eight instruments, minibar, profile, icon column.
   ASSERT_EQ(children.size(), 13u);
   // A list of plain pointers kept by the map; the items belong to the panel. An item placed over
   // the map has to be entered there too, or it stays in view while panning.
   const std::vector<AbstractItem*>& hidden = chart.GetMap()->GetHiddenWhilePanning();
   const auto isHidden = [&hidden](const AbstractItem* item) {
      return std::find(hidden.begin(), hidden.end(), item) != hidden.end();
   };
   for (std::size_t i = 0; i < children.size(); ++i) {
      // With 13 children these are the indexes 2 to 11: the first two and the last one stay. The
      // rule rests on the order in which the panel adds its children.
      const bool placed = i >= 2 && i + 1 < children.size();
      EXPECT_EQ(isHidden(children[i].get()), placed) << i << " " << children[i]->GetName().toStdString();
   }
}

TEST_F(PanelsTest, TheChartPanelsCarryTheTrafficPictureAndItsBoxes)
{
   const QSize size(1024, 600);
   Commons::SetScreenSize(size);
   PanelChart chart(size, Host());
   // Gives the two layer keys of the traffic item, or -1 twice when the map has none, so a missing
   // item fails the comparison and is not read.
   const auto trafficEntry = [](const chart::PanelItemMap& map) {
      for (const chart::PanelItemMap::ChartEntry& e : map.GetChartEntries()) {
         if (e.item->GetName() == QStringLiteral("traffic")) {
            return std::pair{e.lowerKey, e.upperKey};
         }
      }
      return std::pair{-1, -1};
   };
   ASSERT_NE(chart.GetMap(), nullptr);
   // The traffic takes the layers 3 and 4, in the chart panel as in the modern chart at the end of
   // the test.
   EXPECT_EQ(trafficEntry(*chart.GetMap()), (std::pair{3, 4}));
   AbstractItem* status = chart.FindItem(QStringLiteral("trafficStatus"));
   AbstractItem* weather = chart.FindItem(QStringLiteral("weatherInfo"));
   ASSERT_NE(status, nullptr);
   ASSERT_NE(weather, nullptr);
   EXPECT_EQ(status->GetGeometry(), GetRect(Id::TrafficStatus, Variant::Full, Commons::s_eScreen, size, 0));
   EXPECT_EQ(weather->GetGeometry(), GetRect(Id::WeatherInfo, Variant::Full, Commons::s_eScreen, size, 0));
   // Without the window's shared map layers there is no weather to name.
   EXPECT_FALSE(weather->IsVisible());
   // The flight instruments at the chart table's places, not frames.
   for (const auto& [name, id] : {std::pair{"modern-side-slip", Id::SideSlip}, std::pair{"autopilot", Id::Autopilot}}) {
      const AbstractItem* instrument = chart.FindItem(QString::fromLatin1(name));
      ASSERT_NE(instrument, nullptr) << name;
      EXPECT_EQ(instrument->GetGeometry(), GetRect(id, Variant::Full, Commons::s_eScreen, size, 0)) << name;
   }
   EXPECT_NE(chart.FindItem(QStringLiteral("ver-trims")), nullptr);
   // With FLARM errors a long touch on the status box lists them.
   vazu::flarm::AE ae;
   // An error is built and sent through the same serialised form the model takes its updates in.
   // The update has to report a change before the box has anything to list.
   ae.Set(3, 0x21, "supply low");
   ASSERT_TRUE(model->GetTraffic().GetErrors().Update(vazu::flarm::fbs::MakeBLOB(ae)));
   EXPECT_TRUE(status->OnLongTouch(QPoint(2, 2)));
   EXPECT_EQ(window.trafficErrorLists, 1);

   // The inputs are empty but the host is given, and that is enough for the group to fill its map.
   modern::ModernChart modern(modern::Variant::Full, 0.5f, {}, Host());
   ASSERT_NE(modern.GetMap(), nullptr);
   EXPECT_EQ(trafficEntry(*modern.GetMap()), (std::pair{3, 4}));
}

// The chart panel and the modern chart add the same chart items in the same
// order; only the trail's lower layer differs.
TEST_F(PanelsTest, TheFlyingMapsAddTheirChartItemsInOrderAndLayers)
{
   // What matters about a chart item, in a form that can be compared and printed: its name, its
   // two layers and whether it goes while the map is panned.
   struct Entry
   {
      std::string name;
      int lower;
      int upper;
      bool hidden;
      // Lets whole lists be compared in one check, which covers the order and the number of the
      // items as well as their fields.
      bool operator==(const Entry&) const = default;
   };
   const auto entries = [](const chart::PanelItemMap& map) {
      const std::vector<AbstractItem*>& hidden = map.GetHiddenWhilePanning();
      std::vector<Entry> list;
      for (const chart::PanelItemMap::ChartEntry& e : map.GetChartEntries()) {
         list.push_back({e.item->GetName().toStdString(), e.lowerKey, e.upperKey,
                         std::find(hidden.begin(), hidden.end(), e.item) != hidden.end()});
      }
      return list;
   };
   // The order is the order of adding, not that of the layers. The compass alone is hidden during
   // panning: the other items belong to places on the map and move with it.
   const std::vector<Entry> panel{{"tail", 1, 2, false},      {"traffic", 3, 4, false}, {"prediction", 3, 3, false},
                                  {"activeNav", 0, 2, false}, {"compass", 2, 3, true},  {"aircraft", 4, 4, false}};
   std::vector<Entry> modernEntries = panel;
   // The list for the modern chart is a copy with this single entry changed, so any further
   // difference between the two panels has to be written down here.
   modernEntries[0] = {"tail", 2, 2, false};

   const QSize size(1024, 600);
   Commons::SetScreenSize(size);
   PanelChart chart(size, Host());
   ASSERT_NE(chart.GetMap(), nullptr);
   EXPECT_EQ(entries(*chart.GetMap()), panel);
   // Both variants have to give the same list: the variant moves the instruments and does not
   // touch what is drawn on the map.
   for (const modern::Variant variant : {modern::Variant::Full, modern::Variant::Chart}) {
      modern::ModernChart modern(variant, 0.5f, {}, Host());
      ASSERT_NE(modern.GetMap(), nullptr);
      EXPECT_EQ(entries(*modern.GetMap()), modernEntries) << static_cast<int>(variant);
   }
}

// Once a panel installs the gauges' and the map's makers, every kind of the
// catalogue is made as its own instrument from full inputs: no row still
// stands in with a frame for a class that exists.
TEST_F(PanelsTest, EveryKindIsItsOwnInstrumentThroughTheInstalledMakers)
{
   Commons::SetScreenSize(QSize(1024, 600));
   ModelSources sources(Host());
   const item::Makers makers = MakeKindMakers(Host());
   // Not const, unlike in the other tests, because the map made next has to be entered into it for
   // the kinds that work on a map.
   item::Inputs inputs = sources.MakeInputs();
   // Made first and kept in this variable to the end of the test, since the inputs of the others
   // hold only its pointer.
   std::unique_ptr<AbstractItem> map = makers.Make(item::Kind::Map, inputs, QRect(0, 0, 1024, 600));
   ASSERT_NE(dynamic_cast<chart::PanelItemMap*>(map.get()), nullptr);
   inputs.map = map.get();
   // Runs over the catalogue itself and not over a list kept here, so a kind added to it is tested
   // without a change to this test.
   for (const item::Row& row : item::Rows()) {
      SCOPED_TRACE(std::string(row.name));
      // A fresh copy for each kind, so the ids or the layout text set for one do not carry over to
      // the next.
      item::Inputs given = inputs;
      // Some kinds need particular inputs: a trim its position, the dual arc two ids, one for each
      // arc, and the gauge a layout text to be built from. The others get a single temperature,
      // which those without a parameter can ignore.
      switch (row.kind) {
      case item::Kind::Trim: given.ids = {can::Id::AileronsTrimPosition}; break;
      case item::Kind::StripDualArc: given.ids = {can::Id::EGT, can::Id::CHT}; break;
      case item::Kind::Gauge: given.defaultLayout = gauge::Composer::ComposeAltimeter(); break;
      default: given.ids = {can::Id::EGT}; break;
      }
      const std::unique_ptr<AbstractItem> made = makers.Make(row.kind, given);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(dynamic_cast<const StandIn*>(made.get()), nullptr);
   }
}

// The chart and modern panels place their instruments by kind: none of
// their files makes an instrument class itself.
TEST(PanelSourcesTest, ChartAndModernPanelsPlaceTheirInstrumentsByKind)
{
   // Matches make_unique or new followed by a class of one of the five namespaces, unless the name
   // begins with one of the four excepted ones. So new gauge::Something is found, while new
   // item::SpaceItem and a modern::ModernChart are allowed.
   const QRegularExpression direct(QStringLiteral(
      R"((make_unique<|new\s+)\s*(chart|gauge|minibar|modern|item)::(?!SpaceItem|StretchItem|ModernAHRS|ModernChart)\w+)"));
   for (const char* name : {"PanelChart.cpp", "PanelModern.cpp", "PanelClassic.cpp", "PanelEngine.cpp",
                            "modern/ModernBase.cpp", "options/PanelOptions.cpp"}) {
      // Reads the sources from the source directory built into the test, not from the program. A
      // file that was moved or renamed fails at the opening and has to be changed in the list.
      QFile file(QStringLiteral(TARVO_SOURCE_DIR "/panel/panels/") + QString::fromLatin1(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
      const QRegularExpressionMatch match = direct.match(QString::fromUtf8(file.readAll()));
      // Prints the matched text, so the offending class is named in the message and need not be
      // searched for.
      EXPECT_FALSE(match.hasMatch()) << name << ": " << match.captured(0).toStdString();
   }
}

// The gauge and strip editors as a test scripts them, installed while it
// lives: each edit is a function of the data handed in; every call and the
// layout text stored when the parameters are saved are kept.
struct ScriptedGaugeEditors final : gauge::AbstractGaugeDialogs
{
   // The editors are reached through one global place. Installing in the constructor and clearing
   // in the destructor ties that to the life of this object, so the next test does not find a
   // pointer to an object that is gone.
   ScriptedGaugeEditors() { gauge::GaugeDialogs::Install(this); }
   ~ScriptedGaugeEditors() override { gauge::GaugeDialogs::Install(nullptr); }
   // Copying is ruled out because the global place holds the address of this very object; the
   // destructor of a copy would clear it while the first is still in use.
   ScriptedGaugeEditors(const ScriptedGaugeEditors&) = delete;
   ScriptedGaugeEditors& operator=(const ScriptedGaugeEditors&) = delete;

   // The result tells whether parameters were changed during the editing, not whether the gauge
   // was. The panel has to find the latter by comparing the data it handed in.
   bool ConfigGauge(gauge::utils::Type& kind, gauge::PitLists& lists, QWidget*) override
   {
      calls.push_back("gauge");
      gauge(kind, lists);
      return parametersChanged;
   }
   bool ConfigMiniEngine(minibar::GroupData& groups, QWidget*) override
   {
      calls.push_back("mini engine");
      mini(groups);
      return parametersChanged;
   }
   // Only recorded: no data is changed, so a test sees that this editor was opened but cannot
   // script its answer.
   bool EditDualParam(const QString&, item::utils::ParIndTit&, item::utils::ParIndTit&, QWidget*) override
   {
      calls.push_back("dual");
      return parametersChanged;
   }
   bool EditParameter(const QString&, item::utils::ParIndTit&, QWidget*) override
   {
      calls.push_back("parameter");
      return parametersChanged;
   }
   // Called by the panel once its own work is done. The texts are copied at that very moment,
   // which lets a test prove that the gauge had been stored before, whatever happens to the
   // options later.
   void ParametersChanged() override
   {
      calls.push_back("saved");
      textsWhenSaved = layout->GetKeyStrings();
   }

   // Does nothing unless a test replaces it, so opening an editor without a script is the same as
   // leaving it unchanged.
   std::function<void(gauge::utils::Type&, gauge::PitLists&)> gauge = [](auto&, auto&) {};
   std::function<void(minibar::GroupData&)> mini = [](auto&) {};
   // Returned by all four editors alike; a test sets it just for the calls that should lead to
   // saving.
   bool parametersChanged = false;
   // Has to be set before an edit that reports changed parameters, since it is used without a
   // check when they are saved.
   const ::option::TarvoLayout* layout = nullptr;
   // The names in the order of the calls, so that a comparison with the whole list shows both a
   // missing and a surplus call.
   std::vector<std::string> calls;
   std::unordered_map<std::uint32_t, std::string> textsWhenSaved;
};

// The order is the point of this test: the gauge's text goes to the layout first, then the gauge
// is rebuilt, and the parameters are saved last.
TEST_F(PanelsTest, AConfiguredGaugeIsStoredAndRebuiltBeforeTheParametersAreSaved)
{
   using gauge::utils::Type;
   ScriptedGaugeEditors editors;
   editors.layout = &model->GetLayout();
   const parameter::ParameterContainer& p = model->GetParameters();
   const item::utils::ParIndTit oil(p.Find(can::Id::OilTemperature), 0, "");
   // The four shapes have differing columns, the last one being upright, and the gauge at position
   // 2 has to be editable in each.
   for (const QSize screen : {QSize(1024, 600), QSize(1280, 800), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      // Cleared for each screen together with the script and the stored text, so each round starts
      // from the default gauge and an empty record.
      editors.calls.clear();
      editors.gauge = [](Type&, gauge::PitLists&) {};
      model->GetLayout().SetKeyString(2, "");
      PanelClassic classic(screen, Host());
      // The default type at position 2 differs between the screens. The name is tried with one
      // type first; failing that, the left column is searched for the gauge whose position is 2,
      // whatever its type.
      AbstractItem* shown = classic.FindItem(QStringLiteral("2:")
                                             + QString::fromLatin1(gauge::utils::FindDesc(Type::GenT)->tag));
      if (shown == nullptr) {
         for (const auto& child : classic.GetLeft()->GetChildren()) {
            if (const auto* g = dynamic_cast<const gauge::AbstractGauge*>(child.get()); g && g->GetIndexName().first == 2)
               shown = child.get();
         }
      }
      ASSERT_NE(shown, nullptr);
      // Nothing changed: nothing stored, nothing saved.
      classic.ConfigSide(classic.GetLeft(), shown);
      EXPECT_EQ(model->GetLayout().GetKeyString(2), "");
      // A new kind with a parameter changed on the way: the gauge's text is
      // stored and the gauge built anew before the parameters are saved.
      editors.parametersChanged = true;
      editors.gauge = [&oil](Type& kind, gauge::PitLists& lists) {
         kind = Type::GenT;
         lists = {{oil}};
      };
      // Edits the same item again, this time with a new type and one scale with the oil
      // temperature. The item is replaced by this, so it is looked up anew afterwards.
      classic.ConfigSide(classic.GetLeft(), shown);
      // Put back for the next screen, where the first edit again must not lead to saving.
      editors.parametersChanged = false;
      // The first entry comes from the edit without a change, which saved nothing; the other two
      // belong to the second edit, with the saving after the editor.
      EXPECT_EQ(editors.calls, (std::vector<std::string>{"gauge", "gauge", "saved"}));
      const std::string stored = model->GetLayout().GetKeyString(2);
      EXPECT_EQ(stored, "<gauge type=\"gen-t\"><scale><parameter can-id=\"" + std::to_string(can::ToU16(can::Id::OilTemperature))
                           + ":0\" title=\"\"/></scale></gauge>");
      // Had the parameters been saved first, the copy taken at that moment would still have the
      // empty text or no entry for this position.
      EXPECT_EQ(editors.textsWhenSaved.at(2), stored);
      EXPECT_NE(classic.FindItem(QStringLiteral("2:gen-t")), nullptr);
   }
   // A reset writes the empty text: the default gauge again.
   PanelClassic classic(QSize(800, 600), Host());
   // Empty lists are the editor's way of asking for the default. The loop has left the text of the
   // last screen in the options, so this panel starts with the changed gauge.
   editors.gauge = [](Type&, gauge::PitLists& lists) { lists.clear(); };
   classic.ConfigSide(classic.GetLeft(), classic.FindItem(QStringLiteral("2:gen-t")));
   EXPECT_EQ(model->GetLayout().GetKeyString(2), "");
}

// The row's own callback is called, as set up by the panel, so the link from a row to the gauge
// editor is tested and not just the function behind it.
TEST_F(PanelsTest, TheEnginePanelsGaugesOpenTheGaugeEditor)
{
   using gauge::utils::Type;
   ScriptedGaugeEditors editors;
   editors.layout = &model->GetLayout();
   // Only the type changes; the parameters stay as they were handed in, which is already enough to
   // count as a change.
   editors.gauge = [](Type& kind, gauge::PitLists&) { kind = Type::GenLR; };
   PanelEngine engine(QSize(800, 600), Host());
   // Child 1 is the first gauge of the row, as the cast below confirms.
   AbstractItem* first = engine.GetFirstRow()->GetChildren()[1].get();
   const auto* gauge = dynamic_cast<const gauge::AbstractGauge*>(first);
   ASSERT_NE(gauge, nullptr);
   // Copied as a number before the callback, because the gauge it is read from is replaced by the
   // edit.
   const unsigned position = gauge->GetIndexName().first;
   engine.GetFirstRow()->GetCallback()(engine.GetFirstRow(), first);
   EXPECT_EQ(editors.calls, std::vector<std::string>{"gauge"});
   // A search that may only match at index 0, so it checks that the text begins with the new type
   // and leaves the parameters open.
   EXPECT_EQ(model->GetLayout().GetKeyString(::option::layout::EngineItemKey + position).rfind("<gauge type=\"gen-lr\">", 0),
             0u);
   EXPECT_NE(engine.FindItem(QString::number(position) + QStringLiteral(":gen-lr")), nullptr);
}

// The mini engine counterpart of the gauge test: the editor must be handed the groups on the
// screen, and its answer has to be stored before the parameters are saved.
TEST_F(PanelsTest, TheMiniEngineEditorGetsTheStripsGroupsAndItsAnswerIsStored)
{
   ScriptedGaugeEditors editors;
   editors.layout = &model->GetLayout();
   model->GetLayout().firstMini = 4;
   PanelClassic classic(QSize(800, 600), Host());
   auto* strip = dynamic_cast<minibar::Minibar*>(classic.GetLeft()->GetChildren().back().get());
   ASSERT_NE(strip, nullptr);
   const minibar::GroupData before = strip->GetGroupData();
   // Takes a copy of what the editor was given, before the script adds to it, so the two can be
   // told apart afterwards.
   minibar::GroupData handed;
   // Makes the editor report changed parameters, without which the list of calls would end after
   // the editor.
   editors.parametersChanged = true;
   const item::utils::ParIndTit oil(model->GetParameters().Find(can::Id::OilTemperature), 0, "");
   editors.mini = [&handed, &oil](minibar::GroupData& groups) {
      handed = groups;
      // Adds one group with a single parameter behind those already there, so the strip after the
      // edit has to show exactly one group more.
      groups.emplace_back(QStringLiteral("OIL"), std::vector<item::utils::ParIndTit>{oil});
   };
   classic.EditMiniEngine(strip);
   EXPECT_EQ(handed, before);
   EXPECT_EQ(editors.calls, (std::vector<std::string>{"mini engine", "saved"}));
   const std::string stored = model->GetLayout().GetKeyString(::option::layout::MiniEngineKey);
   EXPECT_FALSE(stored.empty());
   // The text seen at the moment of saving is the final one, so the parameters were saved last
   // here too.
   EXPECT_EQ(editors.textsWhenSaved.at(::option::layout::MiniEngineKey), stored);
   // Fetched anew, as the strip given to the editor has been replaced by one built from the stored
   // text.
   auto* made = dynamic_cast<minibar::Minibar*>(classic.GetLeft()->GetChildren().back().get());
   ASSERT_NE(made, nullptr);
   ASSERT_EQ(made->GetGroupData().size(), before.size() + 1);
   EXPECT_EQ(made->GetGroupData().back().second, std::vector<item::utils::ParIndTit>{oil});
}

} // namespace

} // namespace panelstest

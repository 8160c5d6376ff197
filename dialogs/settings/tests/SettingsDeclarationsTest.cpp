// Every declared settings dialog against the tables its rows come from:
// range, step, units and default of each row; opening and closing without
// a change stores nothing; a change makes its block dirty exactly when the
// value differs.

#include "dialogs/settings/SettingsDeclarations.h"
#include "foundation/units/Unit.h"
#include "options/FieldInfo.h"
#include "options/Options.h"
#include "ui/dialog/DialogId.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using dialog::Id;
using parameter::UnitGroup;
namespace key = unit::key;

// A spin row as the settings tables give it (system units); the shown unit
// is the group's default (the option set as made) or a fixed one.
struct Spin
{
   // Together with the title this is the lookup key: RowsMatchTheirTables finds the entry by both
   // and expects exactly one row in the dialog for it.
   Id id;
   const char* title;
   double lower, upper, step;
   unit::Key system;
   // Takes precedence over the fixed unit: when it is not None, the group's default key is the
   // expected shown unit and the fixed one is ignored.
   UnitGroup group;
   // Read only when the group is None. "Endurance reserve" is kept in seconds and shown in minutes
   // this way; with NoUnit here too, as for "RPM threshold", the system unit itself is shown.
   unit::Key fixed;
   double initial; // the row's value on a fresh option set
   const char* lowerText;
};

// clang-format off
const Spin Spins[] = {
   {Id::SettingsRangeFuel, "Cruising speed", 13.89, 111.1, 3, key::mps, UnitGroup::Speed, unit::NoUnit, 50, ""},
   {Id::SettingsRangeFuel, "Average fuel consumption", 3, 200, 1, key::lh, UnitGroup::Flow, unit::NoUnit, 18, ""},
   {Id::SettingsRangeFuel, "Endurance reserve", 0, 7200, 300, key::s, UnitGroup::None, key::min, 1800, ""},
   {Id::SettingsRangeFuel, "Moving average period", 60, 1200, 60, key::s, UnitGroup::None, key::min, 60, ""},
   {Id::SettingsGlide, "Glide ratio (finesse)", 0, 60, 1, unit::NoUnit, UnitGroup::None, unit::NoUnit, 0, "Disable"},
   {Id::SettingsGlide, "Reserve altitude", 0, 300, 10, key::m, UnitGroup::Altitude, unit::NoUnit, 0, ""},
   {Id::SettingsEngineShutOff, "RPM threshold", 500, 3500, 100, key::RPM, UnitGroup::None, unit::NoUnit, 3000, ""},
   {Id::SettingsEngineShutOff, "Speed threshold", 0, 20, 1, key::mps, UnitGroup::Speed, unit::NoUnit, 10, ""},
   {Id::SettingsEngineShutOff, "Countdown", 60, 600, 60, key::s, UnitGroup::None, key::min, 120, ""},
   {Id::TrafficRange, "Horizontal limit", 5000, 70000, 1000, key::m, UnitGroup::Distance, unit::NoUnit, 40000, ""},
   {Id::TrafficRange, "Vertical limit", 500, 15000, 100, key::m, UnitGroup::Altitude, unit::NoUnit, 12000, ""},
   {Id::Airspace, "Hide all zones above", 1000, 15000, 100, key::m, UnitGroup::None, key::feet, 3600, ""},
   {Id::Airspace, "Hide zones above", 0, 10000, 100, key::m, UnitGroup::None, key::feet, 1000, "Inactive"},
   {Id::Airspace, "Hide zones below", 0, 2000, 100, key::m, UnitGroup::None, key::feet, 2000, "Inactive"},
};
// clang-format on

// A list row: its choices in order and the one current on a fresh set.
struct List
{
   Id id;
   const char* title;
   // Compared as a whole vector, so a swapped pair fails just as a missing choice does.
   std::vector<std::string> choices;
   // Compared with the row's bottom info text, not with the stored number.
   std::string current;
};

const List Lists[] = {
   {Id::SettingsRangeFuel, "Fuel computer mode", {"Fixed", "Integral", "Moving average", "Instant"}, "Fixed"},
   {Id::SettingsEngineShutOff, "Enable", {"Yes", "No"}, "No"},
   {Id::SettingsEngineShutOff,
    "Exceed time",
    {"5 sec", "10 sec", "20 sec", "40 sec", "1 min", "2 min"},
    "Invalid"}, // the block's 15 s is not among the choices
   {Id::NewTraffic, "\"New Traffic\" message", {"Disabled", "Text & Voice", "Text Only", "Voice Only"}, "Disabled"},
   {Id::NewTraffic, "Aircraft ID timeout", {"1 min", "5 min", "10 min", "30 min", "60 min"}, "10 min"},
   {Id::NewTraffic, "Do not repeat", {"1 min", "2 min", "5 min", "10 min", "15 min"}, "2 min"},
   {Id::Units, "Altitude", {"feet", "meters"}, "feet"},
   {Id::Units, "Vertical speed", {"ft/min", "m/s"}, "ft/min"},
   {Id::Units, "Distance", {"NM", "km", "mi"}, "km"},
   {Id::Units, "Airspeed", {"kts", "km/h", "mph"}, "km/h"},
   {Id::Units, "Windspeed", {"m/s", "kts", "km/h"}, "m/s"},
   {Id::Units, "Baro correction", {"hPa", "inHg"}, "hPa"},
   {Id::Units, "Pressure", {"psi", "bar"}, "bar"},
   {Id::Units, "Manifold", {"inHg", "bar"}, "inHg"},
   {Id::Units, "Temperature", {"C", "F"}, "C"},
   {Id::Units, "Fuel", {"liters", "US gallons", "kWh (electric)"}, "liters"},
   {Id::Units, "Flow", {"l/h", "gal/h", "kW (electric)"}, "l/h"},
   {Id::Units, "Engine RPM", {"RPM", "%"}, "RPM"},
   {Id::Units, "Engine RPM Text", {"RPM", "%"}, "RPM"},
   {Id::Units, "Rotor RPM", {"RPM", "%"}, "RPM"},
   {Id::Units, "Rotor RPM Text", {"RPM", "%"}, "RPM"},
   {Id::Units, "Throttle, flaps position", {"ratio", "%"}, "ratio"},
};

// An on/off row and its state on a fresh set.
struct Toggle
{
   Id id;
   const char* title;
   bool on;
};

const Toggle Toggles[] = {
   {Id::Airspace, "Hide FIR", true},
};

// An option set with a recording host around it. The host's callbacks capture this object's
// address, so it must stay in place and outlive any dialog made from the host; the tests declare
// it before the dialog for that reason.
struct Counted
{
   tarvo::Options options;
   // Counts every call of the save callback, including one that finds nothing dirty, so a needless
   // save shows up as well.
   int saves = 0;
   std::vector<QString> restarts;

   dialog::settings::Host Host()
   {
      dialog::settings::Host h;
      h.options = &options;
      // Stands in for real storage: reports whether anything was dirty, then marks every block
      // clean. The flag has to be read before the loop, or the result would always be false.
      h.save = [this] {
         ++saves;
         const bool dirty = options.IsDirty();
         for (const auto& item : options.GetItems())
            item.block->SetDirty(false);
         return dirty;
      };
      // Keeps the texts in call order, so a test can compare both how many there were and their
      // wording.
      h.restart = [this](const QString& text) { restarts.push_back(text); };
      return h;
   }
};

// Every row of a dialog: its title and its menu row, in order.
std::vector<menu::MenuItemBase*> RowsOf(const dialog::DialogSettingsTable& d)
{
   std::vector<menu::MenuItemBase*> rows;
   // A declared row that the dialog did not build is skipped, so the result can be shorter than
   // the declaration; the caller compares the two sizes to notice that.
   for (const dialog::settings::Row& r : d.GetDeclaration().rows) {
      if (menu::MenuItemBase* item = d.FindRow(r.block, r.field))
         rows.push_back(item);
   }
   return rows;
}

class SettingsDeclarations : public uitest::UiTest
{
};

// Makes each declared dialog on a fresh option set, matches its rows to the tables above by dialog
// and title, and compares them by kind. Counting the matches also catches the reverse case, a
// table entry that no row uses.
TEST_F(SettingsDeclarations, RowsMatchTheirTables)
{
   // Rows met per dialog and title. The title alone would not do, since different dialogs may use
   // the same one.
   std::map<std::pair<Id, std::string>, int> seen;
   for (const dialog::settings::Declaration* decl : dialog::settings::Declarations()) {
      SCOPED_TRACE(std::string(dialog::RowOf(decl->id).title));
      Counted c;
      const auto d = dialog::DialogSettingsTable::Make(*decl, c.Host());
      EXPECT_EQ(d->GetTitle().toStdString(), std::string(dialog::RowOf(decl->id).title));
      const std::vector<menu::MenuItemBase*> rows = RowsOf(*d);
      EXPECT_EQ(rows.size(), decl->rows.size()); // every row shown on a fresh set
      for (menu::MenuItemBase* item : rows) {
         const std::string title = item->GetTitle().toStdString();
         SCOPED_TRACE(title);
         ++seen[{decl->id, title}];
         if (auto* spin = dynamic_cast<menu::MenuItemSpin<float>*>(item)) {
            const Spin* e = nullptr;
            for (const Spin& s : Spins) {
               if (s.id == decl->id && title == s.title)
                  e = &s;
            }
            // Without an entry the comparisons below would dereference null; the assertion ends
            // the whole test here, so later dialogs are not checked in that run.
            ASSERT_NE(e, nullptr) << "no table entry";
            // Two millionths of the range, twice the distance by which a row pulls its limits in,
            // which leaves room for float rounding. For "Moving average period" that is (1200 -
            // 60) * 2e-6 = 0.00228, so a start value of 60 held at about 60.00114 still passes.
            const double margin = (e->upper - e->lower) * 2e-6;
            EXPECT_NEAR(spin->lower, e->lower, margin);
            EXPECT_NEAR(spin->upper, e->upper, margin);
            EXPECT_FLOAT_EQ(spin->step, static_cast<float>(e->step));
            EXPECT_EQ(spin->systemUnit, e->system);
            // The order of choice is group default, then fixed unit, then system unit. "Glide
            // ratio (finesse)" has none of them and so expects NoUnit.
            const unit::Key shown = e->group != UnitGroup::None ? parameter::unit_group_util::GetDetaultKey(e->group)
                                    : e->fixed != unit::NoUnit  ? e->fixed
                                                                : e->system;
            EXPECT_EQ(spin->userUnit, shown);
            // The row holds its limits a millionth of the range inside.
            EXPECT_NEAR(spin->value, e->initial, margin);
            EXPECT_EQ(spin->minimumText.toStdString(), std::string(e->lowerText));
         } else if (auto* list = dynamic_cast<menu::MenuItemListBase*>(item)) {
            const List* e = nullptr;
            for (const List& l : Lists) {
               if (l.id == decl->id && title == l.title)
                  e = &l;
            }
            ASSERT_NE(e, nullptr) << "no table entry";
            std::vector<std::string> texts;
            for (const menu::ListItem& i : list->GetItems())
               texts.push_back(i.text.toStdString());
            EXPECT_EQ(texts, e->choices);
            // With a stored value that matches no choice the row shows "Invalid", which is what
            // "Exceed time" expects on a fresh set.
            EXPECT_EQ(list->GetInfoBottom().toStdString(), e->current);
         } else if (auto* toggle = dynamic_cast<menu::MenuItemToggle*>(item)) {
            const Toggle* e = nullptr;
            for (const Toggle& t : Toggles) {
               if (t.id == decl->id && title == t.title)
                  e = &t;
            }
            ASSERT_NE(e, nullptr) << "no table entry";
            EXPECT_EQ(toggle->GetState(), e->on);
         } else {
            // A new kind of row fails here until this test learns how to compare it.
            ADD_FAILURE() << "a row of an unexpected kind";
         }
      }
   }
   // Every table entry belongs to a declared row.
   for (const Spin& s : Spins)
      EXPECT_EQ((seen[{s.id, s.title}]), 1) << s.title;
   // Indexing the map with an unknown key inserts 0, so an entry without a row fails as 0 and a
   // title used twice in one dialog fails as 2.
   for (const List& l : Lists)
      EXPECT_EQ((seen[{l.id, l.title}]), 1) << l.title;
   for (const Toggle& t : Toggles)
      EXPECT_EQ((seen[{t.id, t.title}]), 1) << t.title;
}

// First opens and closes each dialog untouched, then edits one row at a time on a fresh option
// set, so a dirty flag can only come from the row under test.
TEST_F(SettingsDeclarations, UntouchedDialogsStoreNothingAndChangesDirtyOnlyTheirBlock)
{
   for (const dialog::settings::Declaration* decl : dialog::settings::Declarations()) {
      SCOPED_TRACE(std::string(dialog::RowOf(decl->id).title));
      {
         Counted c;
         // The dialog is a temporary, destroyed at the end of this statement; a save from either
         // Close or the destructor would therefore be counted below.
         dialog::DialogSettingsTable::Make(*decl, c.Host())->Close();
         EXPECT_FALSE(c.options.IsDirty());
         EXPECT_EQ(c.saves, 0);
      }
      for (const dialog::settings::Row& r : decl->rows) {
         SCOPED_TRACE(std::string(r.field));
         Counted c;
         auto d = dialog::DialogSettingsTable::Make(*decl, c.Host());
         menu::MenuItemBase* item = d->FindRow(r.block, r.field);
         ASSERT_NE(item, nullptr);
         // Compared by address with the blocks of the option set further down, to tell the edited
         // block from the others.
         const option::Base* block = d->GetBlock(r.block);
         // The value the row holds, given back: no change.
         QVariant other;
         const option::field::Info* info = option::field::Find(r.block, r.field);
         ASSERT_NE(info, nullptr);
         if (auto* spin = dynamic_cast<menu::MenuItemSpin<float>*>(item)) {
            // The value is read from the block rather than from the widget, whose own value may
            // have been moved slightly inside its limits. The callback takes system units, while
            // ValueChanged below takes the shown unit.
            spin->callback(static_cast<float>(info->get(*block)));
            // Picks the limit the row is not at, so the value surely differs. "Endurance reserve"
            // starts at 1800 s, so it gets its upper limit, 7200 s, converted to about 120 min.
            other = QVariant(spin->ConvertToUser(spin->value == spin->upper ? spin->lower : spin->upper));
            EXPECT_FALSE(c.options.IsDirty());
            spin->ValueChanged(other);
         } else if (auto* list = dynamic_cast<menu::MenuItemList<double>*>(item)) {
            // A list without a valid current choice has nothing to give back, so only the change
            // is tested for it.
            if (list->GetCurrent().isValid()) {
               list->ValueChanged(list->GetCurrent());
               EXPECT_FALSE(c.options.IsDirty());
            }
            for (const menu::ListItem& i : list->GetItems()) {
               // The last choice that differs wins: "Fuel computer mode" goes from "Fixed" to
               // "Instant".
               if (i.data != list->GetCurrent())
                  other = i.data;
            }
            list->ValueChanged(other);
         } else if (auto* toggle = dynamic_cast<menu::MenuItemToggle*>(item)) {
            // The same state first, which must leave the block clean, then the opposite one.
            toggle->callback(toggle->GetState());
            EXPECT_FALSE(c.options.IsDirty());
            toggle->callback(!toggle->GetState());
         } else {
            FAIL() << "a row of an unexpected kind";
         }
         EXPECT_TRUE(block->IsDirty());
         // These checks must come before Close, because saving clears the dirty flags of all
         // blocks.
         for (const auto& i : c.options.GetItems()) {
            EXPECT_EQ(i.block->IsDirty(), i.block == block) << i.key;
         }
         d->Close();
         // Exactly one save per closing after an edit; the dialog still exists here, so its
         // destruction is not part of this count.
         EXPECT_EQ(c.saves, 1);
         // Only the units need the program started again.
         EXPECT_EQ(c.restarts, decl->id == Id::Units ? std::vector<QString>{"Units were changed."}
                                                      : std::vector<QString>{});
      }
   }
}

// Covers the two places where shown and stored values differ: a stored value out of range is shown
// at the nearest limit, and an edited period loses its fraction.
TEST_F(SettingsDeclarations, OpenAndStoreTransforms)
{
   Counted c;
   // Set before the dialog is made, and below the row's lower limit of 13.89, so that opening has
   // something to pull into range.
   c.options.aircraft.cruisingSpeed = 5.0f;
   auto d = dialog::DialogSettingsTable::Make(dialog::settings::RangeFuel(), c.Host());
   auto* speed = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(option::key::Aircraft, "cruisingSpeed"));
   ASSERT_NE(speed, nullptr);
   // The tolerance covers the small inset of the limit, about 0.0001 for this range.
   EXPECT_NEAR(speed->value, 13.89f, 1e-3f);
   EXPECT_EQ(c.options.aircraft.cruisingSpeed, 5.0f); // only an edit changes it
   auto* period = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(option::key::FuelComputer, "movingAveragePeriod"));
   ASSERT_NE(period, nullptr);
   // The fraction is cut off, not rounded: 179.9 is stored as 179, where rounding would give 180.
   period->callback(179.9f);
   EXPECT_EQ(c.options.fuelComputer.movingAveragePeriod, 179);
   d.reset(); // destroying closes: saves
   EXPECT_EQ(c.saves, 1);
}

TEST_F(SettingsDeclarations, InstalledUnderTheirIds)
{
   dialog::Registry registry;
   Counted c;
   dialog::settings::Install(registry, c.Host());
   for (const dialog::settings::Declaration* decl : dialog::settings::Declarations()) {
      EXPECT_EQ(registry.GetKind(decl->id), dialog::Registry::Kind::Dialog);
      // Made without a parent, so the unique_ptr is the sole owner. If nothing is made, the cast
      // below gives null as well and the check fails.
      const std::unique_ptr<QDialog> made = registry.Make(decl->id, nullptr);
      EXPECT_NE(dynamic_cast<dialog::DialogSettingsTable*>(made.get()), nullptr);
   }
}

// Every character of the texts the widgets show from the tables (dialog
// titles, settings rows and groups, option titles, choices and limit texts,
// unit signatures, the degree sign) is in the font the widgets use, and none
// is one of the panel font's private glyphs (U+E000 to U+E0FF), which the
// widgets' font draws as empty boxes.
TEST(WidgetTexts, EveryCharacterIsInTheWidgetsFont)
{
   // This is a plain TEST without the UiTest fixture, so the application has to be set up here
   // before its font can be asked for.
   uitest::EnsureApplication();
   const QFontMetrics fm(QApplication::font());
   // Collected first and reported at the end, so one run names all the bad texts. A text with
   // several bad characters in the same place appears once, with the last of them.
   std::map<std::string, std::string> missing; // text -> what is wrong
   const auto check = [&fm, &missing](std::string_view text, const std::string& where) {
      const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
      // Whole code points rather than UTF-16 units, so a character outside the basic plane is
      // looked up once and not as two surrogates.
      for (const uint c : s.toUcs4()) {
         if (c == ' ' || c == '\n')
            continue;
         // Tested ahead of the font lookup, so a private glyph is reported even if the font claims
         // to have that code.
         if (c >= 0xE000 && c <= 0xE0FF)
            missing[where + " \"" + std::string(text) + "\""] = "private glyph";
         else if (!fm.inFontUcs4(c))
            missing[where + " \"" + std::string(text) + "\""] = "not in the font: U+" + QString::number(c, 16).toStdString();
      }
   };
   // Grows as the tables are walked. The minimum near the end keeps the test from passing merely
   // because the tables came out empty.
   int texts = 0;
   for (const dialog::Row& row : dialog::Rows()) {
      check(row.title, "dialog");
      ++texts;
   }
   for (const dialog::settings::Declaration* d : dialog::settings::Declarations()) {
      // The title is the id's row, checked above.
      check(d->restartText, "restart");
      for (const dialog::settings::Row& row : d->rows) {
         check(row.title, "row");
         check(row.group, "group");
         texts += 3;
      }
   }
   for (const option::field::Block* block : option::field::Blocks()) {
      for (const option::field::Info& info : block->fields) {
         check(info.title, std::string(block->name));
         check(info.lowerText, std::string(block->name));
         check(info.upperText, std::string(block->name));
         for (const option::field::Choice& c : info.choices) {
            check(c.text, std::string(block->name));
            ++texts;
         }
         texts += 3;
      }
   }
   // Unit keys are taken as consecutive numbers from 0 up to UnitCount, so a newly added unit is
   // covered without a change here.
   for (unit::Key k = 0; k < unit::UnitCount; ++k) {
      check(unit::FormatterUtf8::GetSignature(k), "unit");
      ++texts;
   }
   check("\u00b0", "degree");
   EXPECT_GT(texts, 300);
   for (const auto& [text, what] : missing)
      ADD_FAILURE() << text << ": " << what;
}

} // namespace

// Icons the application would give, each told apart by its id.
class IconServices final : public widget::AbstractServices
{
public:
   QIcon GetIcon(int id) override
   {
      // Icons are made on first request and kept, so the same id gives copies of one QIcon with an
      // equal cacheKey. Building a new icon on each call would give a new key each time and break
      // the comparisons in the test below.
      auto [it, added] = icons.try_emplace(id);
      if (added) {
         QPixmap pixmap(4, 4);
         pixmap.fill(QColor::fromRgb(static_cast<QRgb>(id)));
         it->second = QIcon(pixmap);
      }
      return it->second;
   }
   void ShowKeyboard(QWidget*, int) override {}
   void HideKeyboard() override {}
   QWidget* MainWindow() override { return nullptr; }

   std::map<int, QIcon> icons;
};

TEST_F(SettingsDeclarations, EngineShutDownEnableChoicesCarryTheYesAndNoIcons)
{
   IconServices services;
   // Has to be in place before the dialog is made, since the rows pick up their icons while being
   // built.
   widget::Services::Install(&services);
   Counted c;
   const auto d = dialog::DialogSettingsTable::Make(dialog::settings::EngineShutOff(), c.Host());
   auto* enable = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(option::key::EngineCoolDown, "enable"));
   // The services object lives on this stack frame, so it is withdrawn before the first assertion
   // that could leave the test early; otherwise a pointer to a dead object would stay installed.
   widget::Services::Install(nullptr);
   ASSERT_NE(enable, nullptr);
   // Guards the indexing below: with fewer than two items the test stops here.
   ASSERT_EQ(enable->GetItems().size(), 2u);
   // "Icons/209-Yes.svg" is icon 41, "Icons/210-No.svg" icon 42.
   EXPECT_EQ(enable->GetItems()[0].text, QStringLiteral("Yes"));
   // Asks the object directly, which still works after it is withdrawn and returns the icon
   // already cached for that id.
   EXPECT_EQ(enable->GetItems()[0].icon.cacheKey(), services.GetIcon(41).cacheKey());
   EXPECT_EQ(enable->GetItems()[1].text, QStringLiteral("No"));
   EXPECT_EQ(enable->GetItems()[1].icon.cacheKey(), services.GetIcon(42).cacheKey());
   // Rows without icons of their own keep none.
   auto* exceed = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(option::key::EngineCoolDown, "exceedTime"));
   ASSERT_NE(exceed, nullptr);
   EXPECT_TRUE(exceed->GetItems()[0].icon.isNull());
}

// The settings dialog as a table of rows: the close policies, shown-when,
// groups, and records pulled from a unit and pushed back.

#include "dialogs/base/DialogSettingsTable.h"
#include "options/Options.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dialog::settings::Close;
using dialog::settings::Declaration;
using dialog::settings::Row;
namespace key = option::key;

// Stands in for the program around the dialog. Get() hands out callbacks that capture this object
// by pointer, so a test declares its Host before the dialog: the dialog also closes when it is
// destroyed and may still call them then.
struct Host
{
   tarvo::Options options;
   int saves = 0;
   int repaints = 0;
   std::vector<QString> restarts;

   dialog::settings::Host Get()
   {
      dialog::settings::Host h;
      h.options = &options;
      // Counts calls, not successful stores, so a test that expects saves == 0 proves the dialog
      // did not even ask. The answer tells whether some block was dirty.
      h.save = [this] {
         ++saves;
         bool any = false;
         for (const auto& item : options.GetItems()) {
            // The flag has to be read before the next statement clears it; every block is cleaned,
            // also after the first dirty one was found.
            any = any || item.block->IsDirty();
            item.block->SetDirty(false);
         }
         return any;
      };
      h.restart = [this](const QString& text) { restarts.push_back(text); };
      h.repaint = [this] { ++repaints; };
      return h;
   }
};

// The rows carry no restart mark themselves. The tests count on a change of showTerrainProfile
// asking for a restart and one of orientation not; a later test takes the terrain row by its index
// 2, so the order matters.
constexpr Row MapRows[] = {
   {.block = key::Maps, .field = "orientation"},
   {.block = key::Maps, .field = "showEnginePanel"},
   {.block = key::Maps, .field = "showTerrainProfile"},
};

// Makes a choice as a user would: SetCurrent moves the list, ValueChanged reports it. The failed
// assertion leaves only this function, so the caller runs on. List values are double here, also
// for units, hence the casts at the callers.
void Choose(dialog::DialogSettingsTable& d, option::Key block, std::string_view field, double value)
{
   auto* list = dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(block, field));
   ASSERT_NE(list, nullptr);
   list->SetCurrent(value);
   list->ValueChanged(QVariant(value));
}

class SettingsTable : public uitest::UiTest
{
};

TEST_F(SettingsTable, RestartOnlyWhenAMarkedFieldEndsChanged)
{
   const Declaration decl{dialog::Id::SettingsMap, MapRows, Close::SaveRestartMarked,
                          "Map panels were changed."};
   {
      // Off and on again: stored (the block became dirty), no restart.
      Host h;
      auto d = dialog::DialogSettingsTable::Make(decl, h.Get());
      // A fresh option set has to start with the panel at 1, else 0 and then 1 would not end where
      // it began.
      Choose(*d, key::Maps, "showEnginePanel", 0);
      Choose(*d, key::Maps, "showEnginePanel", 1);
      const auto closed = d->Close();
      // save() found the block dirty, though its value is back where it started; the restart goes
      // by the value, the store by the dirty flag.
      EXPECT_TRUE(closed.stored);
      EXPECT_FALSE(closed.restarted);
      EXPECT_TRUE(h.restarts.empty());
   }
   {
      // An unmarked field: stored, no restart.
      Host h;
      auto d = dialog::DialogSettingsTable::Make(decl, h.Get());
      Choose(*d, key::Maps, "orientation", 2);
      // No Close() here: destroying the dialog does the closing, and the single save shows it.
      d.reset();
      EXPECT_EQ(h.saves, 1);
      EXPECT_EQ(h.options.maps.orientation, 2);
      EXPECT_TRUE(h.restarts.empty());
   }
   {
      Host h;
      auto d = dialog::DialogSettingsTable::Make(decl, h.Get());
      Choose(*d, key::Maps, "showTerrainProfile", 0);
      d.reset();
      EXPECT_EQ(h.saves, 1);
      EXPECT_EQ(h.restarts, std::vector<QString>{QStringLiteral("Map panels were changed.")});
   }
}

constexpr Row UnitRows[] = {{.block = key::Aircraft, .field = "reserveAltitude"}};

TEST_F(SettingsTable, AnyDirtyRestartsAndRepaintFollowsAStore)
{
   const Declaration units{dialog::Id::Units, UnitRows, Close::SaveRestartAnyDirty, "Units were changed."};
   {
      Host h;
      // Nothing was edited, so neither Close() nor the destructor that follows in the same
      // statement may call save().
      dialog::DialogSettingsTable::Make(units, h.Get())->Close();
      EXPECT_EQ(h.saves, 0);
      EXPECT_TRUE(h.restarts.empty());
   }
   {
      Host h;
      auto d = dialog::DialogSettingsTable::Make(units, h.Get());
      auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(key::Aircraft, "reserveAltitude"));
      ASSERT_NE(row, nullptr);
      // Calls the spin row's callback directly, in place of turning its value.
      row->callback(100.0f);
      d->Close();
      d->Close(); // once only
      EXPECT_EQ(h.saves, 1);
      EXPECT_EQ(h.restarts, std::vector<QString>{QStringLiteral("Units were changed.")});
   }
   const Declaration repaint{dialog::Id::Airspace, UnitRows, Close::SaveRepaint};
   for (const bool change : {false, true}) {
      Host h;
      auto d = dialog::DialogSettingsTable::Make(repaint, h.Get());
      if (change) {
         dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(key::Aircraft, "reserveAltitude"))->callback(10.0f);
      }
      // Closes by destruction; the repaint may come only after an edit.
      d.reset();
      EXPECT_EQ(h.repaints, change ? 1 : 0);
   }
}

// The model's own save of the last known position, once a minute: it
// stores every dirty block (the dialog's too) and cleans it.
void PeriodicSave(tarvo::Options& options)
{
   // Works on the blocks directly and not through Host::save, so Host::saves does not count it.
   options.lastKnownCoordinate.SetDirty(true);
   for (const auto& item : options.GetItems()) {
      item.block->SetDirty(false);
   }
}

// What closing does depends on what changed while the dialog was open,
// also when a save of the model fell between the edit and the close (a
// units change was stored, but the program did not restart to apply it).
TEST_F(SettingsTable, ASaveDuringTheEditLeavesTheCloseAsItWas)
{
   struct Case
   {
      Close close;
      Row row;
      double value;
   };
   // Each value differs from the one in a fresh option set, so choosing it is a real change;
   // altitude, for one, starts in feet.
   const Case cases[] = {
      {Close::SaveRestartAnyDirty, {.block = key::Units, .field = "altitude"}, double(unit::key::m)},
      {Close::SaveRestartMarked, MapRows[2], 0.0},
      {Close::SaveRepaint, {.block = key::Maps, .field = "orientation"}, 2.0},
   };
   for (const Case& c : cases) {
      for (const bool edit : {false, true}) {
         // The last digit tells the edit: a policy of value 2 traces as 20 untouched and 21
         // edited.
         SCOPED_TRACE(static_cast<int>(c.close) * 10 + edit);
         Host h;
         // A named array, declared before the declaration and the dialog, so that the row outlives
         // both.
         const Row rows[] = {c.row};
         const Declaration decl{dialog::Id::Units, rows, c.close, "Units were changed."};
         auto d = dialog::DialogSettingsTable::Make(decl, h.Get());
         if (edit) {
            Choose(*d, c.row.block, c.row.field, c.value);
         }
         // Falls between edit and close and cleans the edited block, so the dirty flag can no
         // longer tell the dialog that something changed.
         PeriodicSave(h.options);
         const auto closed = d->Close();
         EXPECT_FALSE(closed.stored); // nothing left to store
         // The two restart policies must still restart after an edit, and SaveRepaint must repaint
         // instead; without an edit none of them does anything.
         const bool restarts = edit && c.close != Close::SaveRepaint;
         EXPECT_EQ(closed.restarted, restarts);
         EXPECT_EQ(h.restarts,
                   restarts ? std::vector<QString>{QStringLiteral("Units were changed.")} : std::vector<QString>{});
         EXPECT_EQ(h.repaints, edit && c.close == Close::SaveRepaint ? 1 : 0);
      }
   }
   // Changed and stored, then changed back and stored again: nothing to
   // apply.
   Host h;
   const Declaration units{dialog::Id::Units, std::span<const Row>(&cases[0].row, 1), Close::SaveRestartAnyDirty};
   auto d = dialog::DialogSettingsTable::Make(units, h.Get());
   Choose(*d, key::Units, "altitude", double(unit::key::m));
   PeriodicSave(h.options);
   // Feet to metres and back to feet: two edits and two stores, but the value at the close equals
   // the one at the opening, and that comparison decides.
   Choose(*d, key::Units, "altitude", double(unit::key::feet));
   PeriodicSave(h.options);
   EXPECT_FALSE(d->Close().restarted);
}

// One row hidden by its condition, one inside a group, and one naming a field that does not exist,
// which is left out without failing the dialog.
constexpr Row ShownRows[] = {
   {.block = key::Aircraft, .field = "glideRatio", .shown = [](const dialog::settings::Host&) { return false; }},
   {.block = key::Aircraft, .field = "reserveAltitude", .group = "Glide"},
   {.block = key::Aircraft, .field = "noSuchField"},
};

TEST_F(SettingsTable, ShownWhenAndUnknownFields)
{
   Host h;
   const Declaration decl{dialog::Id::SettingsGlide, ShownRows};
   auto d = dialog::DialogSettingsTable::Make(decl, h.Get());
   EXPECT_EQ(d->FindRow(key::Aircraft, "glideRatio"), nullptr);
   EXPECT_NE(d->FindRow(key::Aircraft, "reserveAltitude"), nullptr);
   EXPECT_EQ(d->FindRow(key::Aircraft, "noSuchField"), nullptr);
   EXPECT_EQ(d->GetTree()->topLevelItemCount(), 1); // the group, the row under it
}

// A unit's record with a field table of its own: pulled when the dialog
// opens, pushed when it closes changed.
struct FlightDetection : option::Base
{
   // Starts at 0, so a row showing 15 can only have got it from the pull.
   float takeoffSpeed = 0;
};
// Ties the field table, the row and the FindRow() call to the same record.
constexpr option::Key RecordKey = 0xF000;
constexpr option::field::Info FlightDetectionFields[] = {
   option::field::Member<&FlightDetection::takeoffSpeed>(
      {.name = "takeoffSpeed", .title = "Takeoff speed", .lower = 8, .upper = 40, .step = 1,
       .systemUnit = unit::key::mps, .group = parameter::UnitGroup::Speed}),
};
const option::field::Block FlightDetectionTable{RecordKey, "FlightDetection", FlightDetectionFields,
                                                &option::field::Make<FlightDetection>, nullptr};

constexpr Row RecordRows[] = {
   {.block = key::TarvoMisc, .field = "logbookLocalTime"},
   {.block = RecordKey, .field = "takeoffSpeed"},
};

TEST_F(SettingsTable, UnitRecordsArePulledAndPushedWhenChanged)
{
   const Declaration decl{dialog::Id::SettingsLogger, RecordRows};
   for (const int scenario : {0, 1, 2}) { // untouched, changed, pull failed
      SCOPED_TRACE(scenario);
      Host h;
      FlightDetection record;
      std::vector<float> pushed;
      // Built by hand, not by Make(), because the record has to be added before Build() creates
      // the rows.
      auto d = std::make_unique<dialog::DialogSettingsTable>(decl, h.Get());
      d->AddRecord(
         FlightDetectionTable, record,
         [scenario](option::Base& r) {
            // Written even when the pull then reports failure, so in scenario 2 it is the answer
            // false, not a missing value, that keeps the row out.
            static_cast<FlightDetection&>(r).takeoffSpeed = 15.0f;
            return scenario != 2;
         },
         [&pushed](const option::Base& r) {
            pushed.push_back(static_cast<const FlightDetection&>(r).takeoffSpeed);
            return true;
         });
      d->Build();
      // A failed pull costs only the record's own row; the option row stays.
      EXPECT_NE(d->FindRow(key::TarvoMisc, "logbookLocalTime"), nullptr);
      auto* speed = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(RecordKey, "takeoffSpeed"));
      EXPECT_EQ(speed != nullptr, scenario != 2);
      if (speed != nullptr) {
         EXPECT_EQ(speed->value, 15.0f);
         // Scenario 0 sends the callback the 15 it already had: an edit without a difference must
         // push nothing. Scenario 1 goes from 15 to 20 and pushes 20 once.
         speed->callback(scenario == 1 ? 20.0f : 15.0f);
      }
      const auto closed = d->Close();
      EXPECT_EQ(pushed, scenario == 1 ? std::vector<float>{20.0f} : std::vector<float>{});
      EXPECT_EQ(closed.pushed, scenario == 1);
      EXPECT_EQ(h.saves, 0); // the option set was not touched
   }
}

} // namespace

// The pilot's settings dialogs on a model with its settings database, read
// back with the sqlite3 shell: what each dialog shows, what it stores and
// what closing it does (restart, repaint, the clock, the terrain).

#include "app/ConsolePopup.h"
#include "app/TarvoProxyStyle.h"
#include "app/input/KeyFocus.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "can/tests/support/TestFolder.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/settings/DialogADSB.h"
#include "dialogs/settings/DialogTrafficError.h"
#include "dialogs/settings/DialogChartLayers.h"
#include "dialogs/settings/DialogOFMLayers.h"
#include "dialogs/settings/DialogSettings.h"
#include "dialogs/settings/DialogSettingsMaintenance.h"
#include "dialogs/settings/DialogSettingsMap.h"
#include "dialogs/settings/DialogSettingsScreen.h"
#include "dialogs/settings/DialogSettingsUser.h"
#include "dialogs/settings/DialogTimeZone.h"
#include "dialogs/settings/SettingsDeclarations.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/time/MonotonicClock.h"
#include "options/Options.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace okey = option::key;
using dialog::Id;

// What the sqlite3 shell prints for a statement on the settings database.
std::string Sqlite(const fs::path& file, const std::string& sql)
{
   // The shell gets just the database file as its argument, so it reads the statement from its
   // standard input. A failed run comes back as a fixed text instead of an exception, so a test
   // comparing it with real output fails with a readable message.
   const auto out = peer::Run("sqlite3", {QString::fromStdString(file.string())}, QByteArray::fromStdString(sql));
   return out ? out->toStdString() : std::string("(sqlite3 failed)");
}

// Every stored row of the database, as the shell lists it.
std::string Stored(const fs::path& file)
{
   // Blobs hold arbitrary bytes, so they are listed as hex to survive as text. The order by id
   // makes two listings comparable as plain strings, whatever order the rows were written in.
   return Sqlite(file, "SELECT id, hex(bin) FROM tab_id_blob ORDER BY id;");
}

// The stored option block of a key, as the shell gives it (hex).
std::string StoredBlock(const fs::path& file, option::Key k)
{
   // The row id carries the key in its upper 16 bits and the fixed number 6 in the lower ones: key
   // 3 gives 3 * 65536 + 6 = 196614. A key without a row yields empty output.
   return Sqlite(file, "SELECT hex(bin) FROM tab_id_blob WHERE id = " + std::to_string((int(k) << 16) | 6) + ";");
}

// The rows of a menu list in order: titles of the top-level rows and of
// the children of groups (groups themselves as "[title]").
std::vector<std::string> Titles(const menu::TreeMenu& tree)
{
   std::vector<std::string> titles;
   for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      // FromItem can give null for a tree item that is no menu row, so null is tested before the
      // type is asked. Such an item is listed in brackets like a group header, with the text of
      // its first column.
      const auto* row = menu::MenuItemBase::FromItem(tree.topLevelItem(i));
      if (row == nullptr || row->GetType() == menu::type::GroupHeader) {
         titles.push_back("[" + tree.topLevelItem(i)->text(0).toStdString() + "]");
      } else {
         titles.push_back(row->GetTitle().toStdString());
      }
      // Children are read one level deep and without a null test, so each child of a top-level row
      // has to be a menu row here.
      for (int c = 0; c < tree.topLevelItem(i)->childCount(); ++c) {
         titles.push_back(menu::MenuItemBase::FromItem(tree.topLevelItem(i)->child(c))->GetTitle().toStdString());
      }
   }
   return titles;
}

// Finds the first row with exactly this title, walking the tree depth first through groups and
// hidden rows alike. Finding a row therefore does not prove that the pilot sees it. Returns null
// when no title matches; the tree keeps ownership of the row.
menu::MenuItemBase* RowTitled(const menu::TreeMenu& tree, const QString& title)
{
   // The iterator takes a non-const tree; the cast serves that alone, as the walk changes nothing.
   QTreeWidgetItemIterator it(const_cast<menu::TreeMenu*>(&tree));
   for (; *it != nullptr; ++it) {
      auto* row = menu::MenuItemBase::FromItem(*it);
      if (row != nullptr && row->GetTitle() == title) {
         return row;
      }
   }
   return nullptr;
}

// The texts a list row offers, in the order of its items, so that a comparison checks the order as
// well as the content.
std::vector<std::string> Choices(const menu::MenuItemListBase& list)
{
   std::vector<std::string> texts;
   for (const menu::ListItem& i : list.GetItems()) {
      texts.push_back(i.text.toStdString());
   }
   return texts;
}

// Fixture with a real model on a database in a temporary folder. The callbacks the dialogs use are
// replaced by counters and text lists, so a test opens a dialog in a block, edits rows, lets the
// block's end destroy the dialog, and then checks what that close saved, restarted or repainted.
class PilotSettings : public uitest::UiTest
{
protected:
   PilotSettings() : db(fs::path(folder.Path()) / "Tarvo.sqlite"), model(111, nod, db)
   {
      // What Initialize writes to stderr is swallowed, which keeps it out of the test's output.
      // The popup is attached after it, so the message list starts with what the test itself
      // causes.
      testing::internal::CaptureStderr();
      model.Initialize(nullptr);
      testing::internal::GetCapturedStderr();
      model.SetPopup(&popup);
      pilot.model = &model;
      pilot.host.options = &model.GetOptions();
      // Counts the request and then really saves, so a test can check both the number of saves and
      // the rows in the database. Saves the model makes on its own do not pass here and are not
      // counted.
      pilot.host.save = [this] {
         ++saves;
         return model.SaveOptions();
      };
      // A restart is recorded with its notice instead of being carried out, so the test can go on
      // and compare the exact texts and their number.
      pilot.host.restart = [this](const QString& text) { restarts.push_back(text.toStdString()); };
      pilot.host.repaint = [this] { ++repaints; };
      pilot.applyTerrain = [this](const std::string& ramp) { terrains.push_back(ramp); };
      // Everything as made is stored once, so that any later write shows.
      for (const auto& item : model.GetOptions().GetItems()) {
         // Marking each block dirty makes the save below write it even though nothing was edited.
         // The snapshot must follow that save, or a later first write of an untouched block would
         // look like a change. The save goes straight to the model, so the counter still stands at
         // 0 when a test begins.
         item.block->SetDirty(true);
      }
      model.SaveOptions();
      before = Stored(db);
   }
   ~PilotSettings() override
   {
      // The registry outlives the test, while the factories registered in it capture the test's
      // locals and members by reference. Without clearing it, a later test could call into objects
      // that are gone.
      dialog::Registry::Get().Clear();
      model.SetPopup(nullptr);
   }
   // The messages the pilot was given, shown or still queued.
   std::vector<std::string> Messages()
   {
      // ShowIfAny is called a fixed number of times, so the loop ends even if messages remain.
      // What was shown has landed in lines by then, and what is still waiting is added from the
      // queue below, so a message is found in either state.
      for (int i = 0; i < 400; ++i) {
         popup.ShowIfAny();
      }
      std::vector<std::string> all = lines;
      for (const vazu::message::Message& queued : popup.GetMessages().GetQueue()) {
         all.push_back(queued.GetText());
      }
      return all;
   }
   // Puts a value with the current time into the object dictionary, as if a unit had just sent it.
   // The id must be one of the model's parameters, because the result of Find is used without a
   // null test.
   void StoreValue(can::Id id, float value)
   {
      nod.Store(id, 0, can::StampedRegister(can::Register::FromFloat(value), common::GetTime()));
      model.GetParameters().Find(id)->ForceValue(0);
   }

   // Members are built in this order and destroyed in reverse. The path needs the folder, and the
   // model needs the path and the dictionary, so the model has to stay below them; the popup
   // writes into lines, which therefore comes first.
   cantest::TestFolder folder{"pilot-settings"};
   fs::path db;
   can::DirectNOD nod;
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   tarvo::Model model;
   dialog::settings::Pilot pilot;
   // Listing of the database right after construction. Comparing it with a new listing shows
   // whether anything at all was written, even by a path that skips the save counter.
   std::string before;
   int saves = 0;
   int repaints = 0;
   std::vector<std::string> restarts;
   std::vector<std::string> terrains;
};

TEST_F(PilotSettings, MenuListsTheAreasAndLoggerWithoutAirDataUnitTellsOnce)
{
   int opened = 0;
   for (const dialog::Row& row : dialog::Rows()) {
      // Each dialog id gets a plain dialog that counts its making and closes itself. The test thus
      // checks which areas the menu opens without depending on what the real dialogs do.
      dialog::Registry::Get().Register(row.id, [&opened](QWidget*) {
         ++opened;
         auto d = std::make_unique<QDialog>();
         // The zero timer fires once the dialog's event loop runs, so the blocking exec returns by
         // itself. With the dialog as its context the timer dies with it.
         QTimer::singleShot(0, d.get(), &QDialog::reject);
         return d;
      });
   }
   const std::vector<std::string> withChart{"User",   "Units",       "Range & fuel",     "Screen", "Map details",
                                            "Logger", "Maintenance", "Engine shut down", "Glide"};
   pilot.hasChartPanel = [] { return true; };
   EXPECT_EQ(Titles(*dialog::DialogSettings(pilot).GetTree()), withChart);
   pilot.hasChartPanel = [] { return false; };
   dialog::DialogSettings menu(pilot);
   std::vector<std::string> without = withChart;
   // Index 4 is "Map details", the one area that goes when there is no chart panel; the order of
   // the others must not change.
   without.erase(without.begin() + 4);
   EXPECT_EQ(Titles(*menu.GetTree()), without);
   // Browsing every area stores nothing.
   for (int i = 0; i < menu.GetTree()->topLevelItemCount(); ++i) {
      // Edit is what choosing the row runs. The opened dialog rejects itself, so the loop goes on
      // to the next row.
      static_cast<menu::AbstractMenuItemEdit*>(menu::MenuItemBase::FromItem(menu.GetTree()->topLevelItem(i)))->Edit(0);
   }
   // Nine areas less "Map details" leave eight rows, and the logger opens no dialog, which makes
   // seven.
   EXPECT_EQ(opened, 7); // all but the logger, which has no unit
   // The loop has already run the logger row. Asking a second time must still leave a single
   // message, counted below over the shown and the queued ones.
   menu.ProcessLogger();
   const std::vector<std::string> told = Messages();
   EXPECT_EQ(std::count_if(told.begin(), told.end(),
                           [](const std::string& l) {
                              return l.find("The AHRS module (PEMO) is not detected.") != std::string::npos;
                           }),
             1)
      << ::testing::PrintToString(told);
   EXPECT_EQ(Stored(db), before);
}

TEST_F(PilotSettings, TimeZoneOpensSignedAndIsWrittenOnlyWhenEdited)
{
   {
      // -16200 s is -4.5 h: the sign sits on the hours row, and the minutes row holds a plain 30.
      dialog::DialogTimeZone zone(-16200);
      EXPECT_EQ(zone.GetHours()->value, -4.0f);
      EXPECT_EQ(zone.GetMinutes()->value, 30.0f);
      EXPECT_EQ(zone.GetTimeDifferenceSec(), -16200);
      EXPECT_FALSE(zone.IsChanged());
      zone.GetMinutes()->ValueChanged(QVariant(45));
      EXPECT_TRUE(zone.IsChanged());
      // The minutes count in the direction of the hours' sign: -(4 * 3600 + 45 * 60) = -17100, not
      // -14400 + 2700.
      EXPECT_EQ(zone.GetTimeDifferenceSec(), -17100);
   }
   // The text is split from the absolute value: 16200 s are 4 h with 1800 s left, which are 30
   // min. Zero is written with a plus sign.
   EXPECT_EQ(dialog::DialogSettingsUser::TimeZoneText(-16200), QStringLiteral("UTC - 4:30"));
   EXPECT_EQ(dialog::DialogSettingsUser::TimeZoneText(3600), QStringLiteral("UTC + 1:00"));
   EXPECT_EQ(dialog::DialogSettingsUser::TimeZoneText(0), QStringLiteral("UTC + 0:00"));

   // -0:30 opens as 0 h 30 min: left untouched (even closed by Cancel) it
   // keeps its sign; edited, the rows' value is stored.
   model.GetOptions().units.timeZoneOffset = -1800;
   // Empty means the rows were not edited. The factory below captures it by reference, so setting
   // it later changes the next reply.
   std::optional<std::int32_t> answer;
   // The reply is Rejected in both rounds. The presence of a value, not the way the dialog was
   // closed, has to decide whether the offset is written.
   dialog::Registry::Get().Register<Id::TimeZone>([&answer](const dialog::Request<Id::TimeZone>& r, QWidget*) {
      EXPECT_EQ(r.seconds, -1800);
      return dialog::Result<Id::TimeZone>{QDialog::Rejected, answer};
   });
   {
      dialog::DialogSettingsUser user(pilot);
      user.HandleTimeZone();
      // The rows cannot carry the sign of -0:30, since zero hours has none; writing them back
      // would turn -1800 into 1800. Hence the stored offset has to stay untouched when there is no
      // edit.
      EXPECT_EQ(model.GetOptions().units.timeZoneOffset, -1800);
      EXPECT_FALSE(model.GetOptions().units.IsDirty());
      EXPECT_EQ(RowTitled(*user.GetTree(), "Time zone")->GetInfoBottom(), QStringLiteral("UTC - 0:30"));
   }
   EXPECT_EQ(saves, 0);
   EXPECT_EQ(model.GetClock().GetLocalOffsetMs(), -1800000); // set again on every close
   // 7200 s is two hours, given back as an edited value although the dialog again reports
   // Rejected.
   answer = 7200;
   {
      dialog::DialogSettingsUser user(pilot);
      user.HandleTimeZone();
      EXPECT_EQ(RowTitled(*user.GetTree(), "Time zone")->GetInfoBottom(), QStringLiteral("UTC + 2:00"));
   }
   EXPECT_EQ(model.GetClock().GetLocalOffsetMs(), 7200000);
   // A fresh set of options loaded from the database shows what was really stored; the model's own
   // options would show the edit even if no save had followed.
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.units.timeZoneOffset, 7200);
}

TEST_F(PilotSettings, DesignationKeepsLettersDigitsBlanksAndDashesAsUtf8)
{
   using dialog::DialogSettingsUser;
   EXPECT_EQ(DialogSettingsUser::FilterDesignation(QStringLiteral("D-EXYZ")), "D-EXYZ");
   // The underscore and the dot are dropped and not replaced, so the remaining letters close up.
   EXPECT_EQ(DialogSettingsUser::FilterDesignation(QStringLiteral("D_E.X")), "DEX");
   // Letters beyond Latin-1 survive as they are, not as NUL bytes.
   EXPECT_EQ(DialogSettingsUser::FilterDesignation(QString::fromUtf8("OK-\u0160\u0141 \u00C4!")), "OK-\u0160\u0141 \u00C4");
   {
      DialogSettingsUser user(pilot);
      auto* row = dynamic_cast<menu::MenuItemEdit<QString>*>(user.FindRow(okey::Aircraft, "designation"));
      ASSERT_NE(row, nullptr);
      // Called as the row does when the pilot confirms the text. The dot is filtered out, which
      // leaves OM-ŠK1, in UTF-8 the bytes 4F 4D 2D, C5 A0, 4B, 31 that are looked for in the
      // stored block below.
      row->callback(QString::fromUtf8("OM-\u0160K.1"));
   }
   // The edit changed the option, and the end of the block, which destroys the dialog, saved it
   // once.
   EXPECT_EQ(saves, 1);
   // The stored block holds the UTF-8 bytes of the name ("C5A0" is the
   // caron S), as sqlite3 reads them.
   EXPECT_NE(StoredBlock(db, okey::Aircraft).find("4F4D2DC5A04B31"), std::string::npos) << StoredBlock(db, okey::Aircraft);
   DialogSettingsUser again(pilot);
   auto* row = dynamic_cast<menu::MenuItemEdit<QString>*>(again.FindRow(okey::Aircraft, "designation"));
   ASSERT_NE(row, nullptr);
   EXPECT_EQ(model.GetOptions().aircraft.designation, "OM-\u0160K1");
}

TEST_F(PilotSettings, KeyRowsFollowTheModelKind)
{
   // Kind 1 has no key rows and so no group heading either, kind 2 adds the two of the user key,
   // and kind 3 adds the long press of the pager key and both of the external one.
   const struct
   {
      std::uint8_t kind;
      std::vector<std::string> titles;
   } cases[] = {
      {1, {"Time zone", "Aircraft designation"}},
      {2, {"Time zone", "Aircraft designation", "[Assign button functions]", "User", "User long"}},
      {3,
       {"Time zone", "Aircraft designation", "[Assign button functions]", "User", "User long", "Pager long",
        "External", "External long"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(int(c.kind));
      // The kind has to be set before the dialog is made, because the rows are compared right
      // after construction; each round therefore builds a new one.
      pilot.host.modelKind = c.kind;
      dialog::DialogSettingsUser user(pilot);
      EXPECT_EQ(Titles(*user.GetTree()), c.titles);
   }
   pilot.host.modelKind = 3;
   {
      dialog::DialogSettingsUser user(pilot);
      auto* pager = dynamic_cast<menu::MenuItemList<double>*>(user.FindRow(okey::UserCommand, "pagerLong"));
      ASSERT_NE(pager, nullptr);
      EXPECT_EQ(pager->GetInfoBottom(), QStringLiteral("Nearest airfields"));
      EXPECT_EQ(Choices(*pager).size(), 15u);
      // The list works on double values, so the choice is handed over as 14.0 and has to arrive in
      // the options as the integer 14.
      pager->ValueChanged(QVariant(14.0)); // "Screenshot"
   }
   // The field name "pagerLong" leads to index 2 of the command array, behind the two commands of
   // the user key.
   EXPECT_EQ(model.GetOptions().userCommand.commands[2], 14);
   EXPECT_EQ(saves, 1);
}

TEST_F(PilotSettings, ReserveInFiveMinuteStepsAndGlideRatioZeroDisabled)
{
   {
      auto fuel = dialog::DialogSettingsTable::Make(dialog::settings::RangeFuel(), pilot.host);
      auto* reserve = dynamic_cast<menu::MenuItemSpin<float>*>(fuel->FindRow(okey::FuelComputer, "enduranceReserve"));
      ASSERT_NE(reserve, nullptr);
      // The row holds its value in the unit of the option; converted to the pilot's unit it must
      // read 30 minutes. The tolerance covers the rounding of the float conversion.
      EXPECT_NEAR(reserve->ConvertToUser(reserve->value), 30.0f, 1e-3f);
      EXPECT_NEAR(reserve->GetNormalizedStep(), 5.0f, 1e-5f);
      EXPECT_EQ(reserve->GetSuffix(), QStringLiteral(" min"));
      auto glide = dialog::DialogSettingsTable::Make(dialog::settings::Glide(), pilot.host);
      auto* ratio = dynamic_cast<menu::MenuItemSpin<float>*>(glide->FindRow(okey::Aircraft, "glideRatio"));
      ASSERT_NE(ratio, nullptr);
      // No glide ratio was set in this test, and the row has to show a word in place of a number.
      EXPECT_EQ(ratio->GetInfoBottom(), QStringLiteral("Disable"));
   }
   // Both dialogs were opened and destroyed without an edit, so neither the save callback nor the
   // database may have been touched.
   EXPECT_EQ(saves, 0);
   EXPECT_EQ(Stored(db), before);
}

TEST_F(PilotSettings, ScreenOffersHeadingOnlyWithACompass)
{
   {
      dialog::DialogSettingsScreen screen(pilot);
      auto* mode = dynamic_cast<menu::MenuItemList<double>*>(screen.FindRow(okey::Azimuth, "headingSource"));
      ASSERT_NE(mode, nullptr);
      // Nothing has stored a magnetic heading yet, so the track is the one choice left.
      EXPECT_EQ(Choices(*mode), std::vector<std::string>{"Track (GNSS)"});
      auto* declination = dynamic_cast<menu::MenuItemSpin<float>*>(screen.FindRow(okey::Azimuth, "declination"));
      ASSERT_NE(declination, nullptr);
      // The limits are kept in the option's own unit. Converting them shows that the pilot can go
      // from -40 to 40 in steps of 1.
      EXPECT_NEAR(declination->ConvertToUser(declination->lower), -40.0f, 1e-3f);
      EXPECT_NEAR(declination->ConvertToUser(declination->upper), 40.0f, 1e-3f);
      EXPECT_NEAR(declination->GetNormalizedStep(), 1.0f, 1e-5f);
      EXPECT_EQ(Titles(*screen.GetTree()),
                (std::vector<std::string>{"[Directions/Azimuth]", "Reference", "Mode", "Mag. declination\u00B0",
                                          "[Other]", "Turn rate", "Wind arrow threshold"}));
   }
   // From here on a heading is present. The earlier dialog is gone, and a new one is built below
   // so that its choices are worked out with the value in place.
   StoreValue(can::Id::MagneticHeading, 1.0f);
   // Written straight into the options, before the dialog reads them: 0 is the stored form of the
   // heading choice, as the row's text below confirms.
   model.GetOptions().azimuth.headingSource = 0;
   dialog::DialogSettingsScreen screen(pilot);
   auto* mode = dynamic_cast<menu::MenuItemList<double>*>(screen.FindRow(okey::Azimuth, "headingSource"));
   ASSERT_NE(mode, nullptr);
   EXPECT_EQ(Choices(*mode), (std::vector<std::string>{"Track (GNSS)", "Heading (Teso)"}));
   EXPECT_EQ(mode->GetInfoBottom(), QStringLiteral("Heading (Teso)"));
}

TEST_F(PilotSettings, MapDetailsRecolourAtOnceAndRestartOnlyForAnotherMakeUp)
{
   // Hands a value to the row of a map option as if the pilot had picked it. The assertion returns
   // from the lambda alone, so the test goes on after a missing row, with the failure recorded.
   const auto choose = [](dialog::DialogSettingsMap& d, const char* field, const QVariant& value) {
      auto* row = dynamic_cast<menu::AbstractMenuItemEdit*>(d.FindRow(okey::Maps, field));
      ASSERT_NE(row, nullptr);
      row->ValueChanged(value);
   };
   {
      dialog::DialogSettingsMap map(pilot);
      auto* terrain = dynamic_cast<menu::MenuItemListBase*>(map.FindRow(okey::Maps, "terrainColours"));
      ASSERT_NE(terrain, nullptr);
      ASSERT_GE(terrain->GetItems().size(), 2u);
      QString other;
      // Picks some choice other than the current one; if several differ, the last wins. Choosing
      // the current ramp again would be no change and would test nothing.
      for (const menu::ListItem& i : terrain->GetItems()) {
         if (i.text != terrain->GetInfoBottom())
            other = i.text;
      }
      choose(map, "terrainColours", QVariant(other));
      // Applications of the ramp during the edit are dropped here, so that the single entry
      // expected after the block is the one made by the close.
      terrains.clear();
   }
   EXPECT_EQ(terrains.size(), 1u);
   EXPECT_EQ(saves, 1);
   EXPECT_TRUE(restarts.empty());
   {
      dialog::DialogSettingsMap map(pilot);
      // Off and on again ends where it began. The edits still leave the block dirty, so the close
      // saves, but the restart has to be decided by comparing the panels with those at opening.
      choose(map, "showEnginePanel", QVariant(0.0));
      choose(map, "showEnginePanel", QVariant(1.0));
   }
   EXPECT_EQ(saves, 2); // stored (it was dirty) ...
   EXPECT_TRUE(restarts.empty()); // ... but the make-up is as it was
   {
      dialog::DialogSettingsMap map(pilot);
      // One real difference in the panels, and so exactly one restart entry over all three
      // dialogs.
      choose(map, "showTerrainProfile", QVariant(0.0));
   }
   EXPECT_EQ(restarts, std::vector<std::string>{"Map panels were changed."});
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_FALSE(read.maps.showTerrainProfile);
   EXPECT_TRUE(read.maps.showEnginePanel);
}

TEST_F(PilotSettings, AircraftSymbolsAreTheIconFilesByName)
{
   const fs::path icons = fs::path(folder.Path()) / "icons";
   fs::create_directories(icons / "MapIcon");
   // A small real picture, so that the files written below are valid PNGs.
   QImage picture(8, 8, QImage::Format_ARGB32);
   picture.fill(Qt::red);
   for (const char* name : {"a-Custom.png", "HighWing-White.png", "Glider.png"}) {
      ASSERT_TRUE(picture.save(QString::fromStdString((icons / "MapIcon" / name).string())));
   }
   // The path has to point to the folder before the dialog is built, since the symbol row lists
   // the files found there.
   icon::Icons::SetPath(icons);
   dialog::DialogSettingsMap map(pilot);
   auto* symbol = dynamic_cast<menu::MenuItemListBase*>(map.FindRow(okey::Maps, "aircraftSymbol"));
   ASSERT_NE(symbol, nullptr);
   // The names come without their extension and in character code order: capitals sort before
   // small letters, so "a-Custom" is last although it was written first.
   EXPECT_EQ(Choices(*symbol), (std::vector<std::string>{"Glider", "HighWing-White", "a-Custom"}));
   EXPECT_EQ(symbol->GetInfoBottom(), QStringLiteral("HighWing-White"));
   // The icon path is shared by the whole program, so it is taken off this test's folder before
   // that folder goes.
   icon::Icons::SetPath({});
}

// "Day in month" offers 1 to 31 whatever the month, opens a stored day
// within its month and writes the day only when the pilot edits it.
TEST_F(PilotSettings, MaintenanceWindowAndTheDayInMonth)
{
   // The running engine time sets the window of the next check; the options below are written
   // directly, before the dialog opens.
   StoreValue(can::Id::EngineTotalTime, 512.4f);
   auto& m = model.GetOptions().maintenance;
   m.nextCheck = 300.0f;
   m.day = 31;
   m.month = 2;
   {
      dialog::DialogSettingsMaintenance d(pilot);
      auto* next = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(okey::Maintenance, "nextCheck"));
      ASSERT_NE(next, nullptr);
      // The lower limit is the engine time without its fraction, 512 for 512.4, and the upper one
      // lies 150 hours above it, at 662. The stored 300 is below the window, so the row opens at
      // its lower end.
      EXPECT_NEAR(next->lower, 512.0f, 1e-3f);
      EXPECT_NEAR(next->upper, 662.0f, 1e-3f);
      EXPECT_NEAR(next->value, 512.0f, 1e-3f);
      // Moving the shown value into the window must not touch the option; merely opening the
      // dialog would otherwise change the pilot's data.
      EXPECT_EQ(m.nextCheck, 300.0f); // until edited
      auto* warn = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(okey::Maintenance, "warnHours"));
      ASSERT_NE(warn, nullptr);
      EXPECT_EQ(warn->minimumText, QStringLiteral("Disable"));
      auto* day = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(okey::Maintenance, "day"));
      ASSERT_NE(day, nullptr);
      EXPECT_EQ(day->value, 28.0f); // the 31st of February opens at the 28th
      EXPECT_NEAR(day->lower, 1.0f, 1e-3f);
      EXPECT_NEAR(day->upper, 31.0f, 1e-3f);
      EXPECT_EQ(m.day, 31); // until edited
      auto* month = dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(okey::Maintenance, "month"));
      ASSERT_NE(month, nullptr);
      EXPECT_EQ(month->GetInfoBottom(), QStringLiteral("February"));
      // Changing the month passes through one with 31 days and one with 30. Neither may shorten
      // the stored day, or scrolling through the months would lose it.
      month->ValueChanged(QVariant(12.0)); // "December"
      EXPECT_EQ(m.month, 12);
      month->ValueChanged(QVariant(4.0)); // "April": the day stays as stored
      EXPECT_EQ(m.month, 4);
      EXPECT_EQ(m.day, 31);
      EXPECT_NEAR(day->upper, 31.0f, 1e-3f);
      // This is the first edit of the day itself, and from here the row's value goes into the
      // option.
      day->ValueChanged(QVariant(29.0));
      EXPECT_EQ(m.day, 29);
   }
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.maintenance.month, 4);
   EXPECT_EQ(read.maintenance.day, 29);
   // Stored values can be out of range: day 0 opens at 1, and month 13 must not break the lookup
   // of the month's length. Day 31 in April opens at 30.
   EXPECT_EQ(dialog::DialogSettingsMaintenance::OpeningDay(0, 13), 1);
   EXPECT_EQ(dialog::DialogSettingsMaintenance::OpeningDay(31, 4), 30);
}

TEST_F(PilotSettings, UnitsSaveOnceAndRestartOnlyOnAChange)
{
   // Makes a new Units dialog for each block, so every case starts from the options as they are
   // then and ends with its own close.
   const auto units = [this] { return dialog::DialogSettingsTable::Make(dialog::settings::Units(), pilot.host); };
   {
      auto d = units();
      auto* altitude = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(okey::Units, "altitude"));
      ASSERT_NE(altitude, nullptr);
      // Giving the row its own current value runs the whole edit path without a difference; it
      // must leave neither a save nor a restart.
      altitude->ValueChanged(altitude->GetCurrent()); // the current unit again
   }
   EXPECT_EQ(saves, 0);
   EXPECT_TRUE(restarts.empty());
   EXPECT_EQ(Stored(db), before);
   {
      auto d = units();
      EXPECT_EQ(d->GetTree()->topLevelItemCount(), 16);
      // The minimum width follows the panel's scaling, so it is compared with the scaled 300 and
      // not with a plain pixel count.
      EXPECT_EQ(d->minimumWidth(), panel::Commons::GetPixel(300));
      auto* manifold = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(okey::Units, "manifold"));
      ASSERT_NE(manifold, nullptr);
      manifold->ValueChanged(QVariant(double(unit::key::bar)));
   }
   EXPECT_EQ(saves, 1);
   EXPECT_EQ(restarts, std::vector<std::string>{"Units were changed."});
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.units.GetKey(parameter::UnitGroup::Manifold), unit::key::bar);
}

// Units opened from the menu, on the screen as the pilot sees it (the
// windows painted in their order, in the program's colours): one close
// cross, the one of the dialog that takes the taps; the menu's shows again
// once Units is closed.
TEST_F(PilotSettings, UnitsOverTheMenuShowOneCloseCross)
{
   dialogtest::FakeServices services;
   widget::Services::Install(&services);
   dialogtest::BoardScreen screen(QSize(1024, 600), &services.main);
   // This local palette hides the fixture's member of the same name within the test.
   const QPalette before = QApplication::palette();
   QPalette program = before;
   // Dark buttons and white light strokes let the cross be told from its background by brightness
   // alone: the button grey is halved to 64, far below the limit of 200 used when counting.
   program.setColor(QPalette::Button, QColor(Qt::darkGray).darker(200));
   program.setColor(QPalette::Light, Qt::white);
   QApplication::setPalette(program);
   // Registers the real settings dialogs, so that the menu row opens the true Units dialog; the
   // fixture's destructor clears them again.
   dialog::settings::Install(dialog::Registry::Get(), pilot.host);
   dialog::DialogSettings menu(pilot, &services.main);
   // Counts the close crosses visible when the given dialogs lie over each other, listed from
   // bottom to top. It paints them into one picture and then looks for white at the place of each
   // dialog's cross.
   const auto crosses = [&services](const std::vector<dialog::AbstractDialog*>& dialogs) {
      QImage shown(services.main.size(), QImage::Format_RGB32);
      shown.fill(Qt::black);
      QPainter painter(&shown);
      for (dialog::AbstractDialog* d : dialogs) {
         // Each dialog is drawn at its place relative to the main window, and later ones cover
         // earlier ones as on the screen.
         painter.drawPixmap(d->pos() - services.main.pos(), d->grab());
      }
      painter.end();
      int seen = 0;
      for (std::size_t i = 0; i < dialogs.size(); ++i) {
         // The cross's square at the title bar's right end, where no dialog
         // above covers it: white strokes there.
         const dialog::AbstractDialog* d = dialogs[i];
         const int t = d->GetTitleHeight();
         // With a title height of 40 the square starts 43 pixels from the right edge and 5 from
         // the top and is 36 pixels wide and high, which keeps it off the dialog's border.
         const QRect square(d->pos() - services.main.pos() + QPoint(d->width() - 3 - t, 5), QSize(t - 4, t - 4));
         int white = 0;
         for (int y = square.top(); y <= square.bottom(); ++y) {
            for (int x = square.left(); x <= square.right(); ++x) {
               // Pixels under a dialog further up the list do not count, or white belonging to
               // that one would be taken for the cross below. The point is moved back to screen
               // coordinates, in which a window's geometry is given.
               const bool covered = std::any_of(dialogs.begin() + static_cast<std::ptrdiff_t>(i) + 1, dialogs.end(),
                                                [&](const dialog::AbstractDialog* above) {
                                                   return above->geometry().contains(QPoint(x, y)
                                                                                     + services.main.pos());
                                                });
               const QColor c = shown.pixelColor(x, y);
               white += !covered && c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
            }
         }
         // More than ten white pixels are asked for, so that a few stray bright ones do not count
         // as a cross.
         seen += white > 10 ? 1 : 0;
      }
      return seen;
   };
   // -1 is no possible count, so a callback that never ran shows in the checks at the end.
   int withUnits = -1;
   int menuAlone = -1;
   // Both callbacks have to be set before the call that opens their dialog, because that call
   // blocks until the dialog closes. The outer one runs inside the menu's exec, the inner one
   // inside that of Units.
   uitest::WhenDialogOpens([&](QWidget*) {
      uitest::WhenDialogOpens([&](QWidget* opened) {
         QApplication::processEvents();
         if (auto* units = dynamic_cast<dialog::AbstractDialog*>(opened)) {
            withUnits = crosses({&menu, units});
            // Ends the exec of Units, so that the Edit call below returns and the menu can be
            // looked at alone.
            units->reject();
         }
      });
      static_cast<menu::AbstractMenuItemEdit*>(menu::MenuItemBase::FromItem(menu.GetTree()->topLevelItem(1)))->Edit(0);
      // Lets the menu take in that it is on top again before its cross is counted.
      QApplication::processEvents();
      menuAlone = crosses({&menu});
      menu.reject();
   });
   menu.exec();
   // The palette and the services are global. They are put back before the test's locals go, the
   // latter because the installed pointer refers to one of them.
   QApplication::setPalette(before);
   widget::Services::Install(nullptr);
   EXPECT_EQ(withUnits, 1);
   EXPECT_EQ(menuAlone, 1);
}

// Altitude feet to meters, and the model's save of the last known position
// (every dirty block with it) before the close: the close still restarts
// with the notice, and the meters are stored.
TEST_F(PilotSettings, UnitsChangeStoredByTheModelsOwnSaveStillRestarts)
{
   // The start has to be feet, or choosing meters would be no change and no restart could be
   // expected.
   ASSERT_EQ(model.GetOptions().units.GetKey(parameter::UnitGroup::Altitude), unit::key::feet);
   {
      auto d = dialog::DialogSettingsTable::Make(dialog::settings::Units(), pilot.host);
      auto* altitude = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(okey::Units, "altitude"));
      ASSERT_NE(altitude, nullptr);
      altitude->ValueChanged(QVariant(double(unit::key::m)));
      testing::internal::CaptureStderr();
      // The model writes all dirty blocks while the dialog is still open, which clears the flag
      // the edit had set. The restart at the close therefore cannot rest on that flag and needs
      // the units as they were at opening.
      model.SaveLastKnownCoordinate();
      testing::internal::GetCapturedStderr();
      EXPECT_FALSE(model.GetOptions().IsDirty());
   }
   EXPECT_EQ(restarts, std::vector<std::string>{"Units were changed."});
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.units.GetKey(parameter::UnitGroup::Altitude), unit::key::m);
}

TEST_F(PilotSettings, AirspaceFilterInFeetStoresAndRepaintsOnce)
{
   // The general altitude unit is set to meters so that the checks on the rows tell: these limits
   // are to be shown in feet regardless.
   model.GetOptions().units.SetKey(parameter::UnitGroup::Altitude, unit::key::m);
   model.GetOptions().airspaceFilter.floorLimit = 0; // off
   {
      auto d = dialog::DialogSettingsTable::Make(dialog::settings::Airspace(), pilot.host);
      EXPECT_EQ(Titles(*d->GetTree()), (std::vector<std::string>{"Hide FIR", "Hide all zones above",
                                                                 "[Only when flying ...]", "Hide zones above",
                                                                 "Hide zones below"}));
      for (const char* field : {"floorLimit", "aboveMargin", "belowMargin"}) {
         auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(okey::AirspaceFilter, field));
         ASSERT_NE(row, nullptr);
         EXPECT_EQ(row->userUnit, unit::key::feet) << field;
      }
      auto* above = dynamic_cast<menu::MenuItemSpin<float>*>(d->FindRow(okey::AirspaceFilter, "aboveMargin"));
      above->ValueChanged(QVariant(0.0));
      EXPECT_EQ(above->GetInfoBottom(), QStringLiteral("Inactive"));
      EXPECT_EQ(model.GetOptions().airspaceFilter.aboveMargin, 0.0f);
      // 656.17 ft * 0.3048 is 200.0 m. The detour leaves the option at the 0 of the edit before
      // it, yet all three edits together may cause one save and one repaint.
      above->ValueChanged(QVariant(656.17)); // 200 m in feet, then back
      above->ValueChanged(QVariant(0.0));
   }
   EXPECT_EQ(saves, 1);
   EXPECT_EQ(repaints, 1);
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.airspaceFilter.aboveMargin, 0.0f);
   // The floor limit left off stays off, though its row starts at 1000 m.
   EXPECT_EQ(read.airspaceFilter.floorLimit, 0.0f);
   { auto untouched = dialog::DialogSettingsTable::Make(dialog::settings::Airspace(), pilot.host); }
   // Opening and closing the dialog without an edit leaves the count at 1.
   EXPECT_EQ(repaints, 1);
}

TEST_F(PilotSettings, LayerOpacityGoesThroughItsRendererAndTheBackgroundIsNotStored)
{
   float approach = 0.6f;
   // The row reads and writes the opacity through these two functions and not through the option
   // directly. The setter changes the renderer's value at once and passes it on to the options,
   // from where the close stores it.
   pilot.approach.get = [&approach] { return approach; };
   pilot.approach.set = [&approach, this](float a) {
      approach = a;
      model.GetOptions().maps.Set(model.GetOptions().maps.approachAlpha, a);
   };
   {
      dialog::DialogChartLayers layers(pilot);
      EXPECT_EQ(Titles(*layers.GetTree()),
                (std::vector<std::string>{"Raster charts", "Heliport symbol", "OFM details ...", "Airspace ...",
                                          "Approach transparency", "Weather transparency",
                                          "Toggle traffic background"}));
      const bool dark = model.GetTraffic().GetModel().IsDarkBackground();
      static_cast<menu::MenuItemCallback*>(RowTitled(*layers.GetTree(), "Toggle traffic background"))->Edit(0);
      (void)dark;
   }
   // Switching the background belongs to the running display: after the close there is no save, no
   // repaint and no changed row.
   EXPECT_EQ(saves, 0);
   EXPECT_EQ(repaints, 0);
   EXPECT_EQ(Stored(db), before);
   {
      dialog::DialogChartLayers layers(pilot);
      auto* row = dynamic_cast<menu::MenuItemSpin<float>*>(layers.FindRow(okey::Maps, "approachAlpha"));
      ASSERT_NE(row, nullptr);
      // The row counts in percent and the renderer from 0 to 1. Both ends are shown as words, and
      // 40 in between as a number, which arrives in the database as 0.4.
      row->ValueChanged(QVariant(0.0));
      EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("Hidden"));
      EXPECT_EQ(approach, 0.0f);
      row->ValueChanged(QVariant(100.0));
      EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("Opaque"));
      row->ValueChanged(QVariant(40.0));
      EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("40 %"));
   }
   // Three edits in one dialog are gathered into a single repaint at the close.
   EXPECT_EQ(repaints, 1);
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_NEAR(read.maps.approachAlpha, 0.4f, 1e-6f);
}

TEST_F(PilotSettings, DetailLayersSaveAndRepaintWhenSwitched)
{
   {
      dialog::DialogOFMLayers ofm(pilot);
      EXPECT_EQ(Titles(*ofm.GetTree()), (std::vector<std::string>{"OFM Transit", "OFM Holding", "OFM Traffic Circuit",
                                                                  "OFM Arrival", "OFM Departure"}));
      auto* arrival = dynamic_cast<menu::MenuItemToggle*>(ofm.FindRow(okey::Maps, "ofmArrival"));
      ASSERT_NE(arrival, nullptr);
      EXPECT_FALSE(arrival->GetState());
      // Calls what the toggle runs on a tap; the save and the repaint follow when the dialog is
      // destroyed.
      arrival->callback(true);
   }
   EXPECT_EQ(repaints, 1);
   // Arrival is the fourth row of the list and so index 3 of the layers.
   EXPECT_TRUE(model.GetOptions().maps.layers[3].shown);
   // The icon is the pen's line, opaque whatever the colour's top byte.
   const QImage icon = dialog::DialogOFMLayers::CreateIcon(option::Pen{0x00FF0000u, 1, 5.0f}).pixmap(40, 40).toImage();
   // The pen colour 0x00FF0000 has a zero top byte, which taken as alpha would make the line
   // invisible. The line runs at half the height of the 40 pixel icon, so (10, 20) is on it and
   // (35, 35) lies in the clear background.
   EXPECT_EQ(qAlpha(icon.pixel(10, 20)), 255);
   EXPECT_EQ(qRed(icon.pixel(10, 20)), 255);
   EXPECT_EQ(qAlpha(icon.pixel(35, 35)), 0);
}

// "OFM Details" opened from "Map layers" saves and repaints what it switched
// when it closes; "Map layers" closing after it repaints only for a change
// of its own, made before the sub-dialog or after it.
TEST_F(PilotSettings, MapLayersRepaintOnlyWhatTheirOwnRowsChangedAfterOFMDetails)
{
   bool switchTo = true;
   // Builds the real sub-dialog with its arrival row already switched and has it close itself as
   // soon as its loop runs. The flag is read by reference at each opening, so each round really
   // changes the layer: on, off, on.
   dialog::Registry::Get().Register(Id::OFMLayers, [this, &switchTo](QWidget* parent) {
      auto ofm = std::make_unique<dialog::DialogOFMLayers>(pilot, parent);
      auto* arrival = dynamic_cast<menu::MenuItemToggle*>(ofm->FindRow(okey::Maps, "ofmArrival"));
      // An expectation and not an assertion, because an assertion returns without a value and this
      // lambda has to return the dialog.
      EXPECT_NE(arrival, nullptr);
      if (arrival != nullptr)
         arrival->callback(switchTo);
      QTimer::singleShot(0, ofm.get(), &QDialog::reject);
      return ofm;
   });
   const auto openOFM = [](dialog::DialogChartLayers& layers) {
      static_cast<menu::MenuItemCallback*>(RowTitled(*layers.GetTree(), "OFM details ..."))->Edit(0);
   };
   // Turns the row to the opposite of its current state, so that each call is a real change.
   const auto turnRaster = [this](dialog::DialogChartLayers& layers) {
      auto* row = dynamic_cast<menu::MenuItemToggle*>(layers.FindRow(okey::Maps, "rasterCharts"));
      ASSERT_NE(row, nullptr);
      row->callback(!model.GetOptions().maps.rasterCharts);
   };
   {
      dialog::DialogChartLayers layers(pilot);
      // Returns after the sub-dialog has closed, so its save and repaint are already counted on
      // the next line; the outer close must then add nothing.
      openOFM(layers);
      EXPECT_EQ(repaints, 1);
      EXPECT_EQ(saves, 1);
   }
   EXPECT_EQ(repaints, 1);
   EXPECT_EQ(saves, 1);
   EXPECT_TRUE(model.GetOptions().maps.layers[3].shown);

   // A row of its own turned before the sub-dialog: stored and repainted
   // there, nothing left for the close.
   switchTo = false;
   {
      dialog::DialogChartLayers layers(pilot);
      turnRaster(layers);
      openOFM(layers);
      // One repaint covers both changes: the save of the sub-dialog also wrote the raster row
      // turned before it.
      EXPECT_EQ(repaints, 2);
   }
   EXPECT_EQ(repaints, 2);

   // Turned after it: the close stores and repaints it.
   switchTo = true;
   {
      dialog::DialogChartLayers layers(pilot);
      openOFM(layers);
      EXPECT_EQ(repaints, 3);
      turnRaster(layers);
   }
   // The third came from the sub-dialog and the fourth from the outer close, which still had the
   // raster row of its own to store.
   EXPECT_EQ(repaints, 4);
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_TRUE(read.maps.layers[3].shown);
}

TEST_F(PilotSettings, WiFiPortRestartsOnlyForAnotherPort)
{
   uitest::ScriptedDialogs dialogs;
   QVariant answer(1.0);
   QStringList offered;
   QString preselected;
   // Answers the list selection in place of the pilot and notes what was offered and preselected.
   // The answer is captured by reference, so the second call can choose another port.
   dialogs.listSelect = [&](const QString&, std::span<const menu::ListItem> items, const QString& pre, QWidget*) {
      offered.clear();
      for (const menu::ListItem& i : items)
         offered << i.text;
      preselected = pre;
      return menu::Dialogs::ListResult{QDialog::Accepted, answer};
   };
   pilot.flarmAddress = QStringLiteral("192.168.1.1");
   {
      dialog::DialogADSB adsb(pilot);
      EXPECT_EQ(Titles(*adsb.GetTree()),
                (std::vector<std::string>{"Range settings", "'New traffic' messages", "WiFi traffic settings"}));
      // Accepting the port already in use is no change, and so no restart may follow.
      adsb.ConfigWiFiPorts();
      EXPECT_EQ(offered, (QStringList{"Not used for traffic", "UDP:4000 - GDL90 (default)",
                                      "TCP:2000 - Flarm @ 192.168.1.1"}));
      EXPECT_EQ(preselected, QStringLiteral("UDP:4000 - GDL90 (default)"));
      EXPECT_TRUE(restarts.empty());
      answer = QVariant(2.0);
      adsb.ConfigWiFiPorts();
      EXPECT_EQ(restarts, std::vector<std::string>{"Traffic WiFi settings changed."});
   }
   tarvo::Options read;
   read.Load(*model.GetDatabase());
   EXPECT_EQ(read.traffic.networkSource, 2);
}

// Goes by the text the pilot sees to the value behind it, so the test holds if the rows change
// their order. The stored numbers are 1 for text and 3 for text with voice.
TEST_F(PilotSettings, NewTrafficChoicesStoreTheirModes)
{
   for (const auto& [choice, stored] : {std::pair{"Text Only", 1}, std::pair{"Text & Voice", 3}}) {
      {
         auto d = dialog::DialogSettingsTable::Make(dialog::settings::NewTraffic(), pilot.host);
         auto* row = dynamic_cast<menu::MenuItemList<double>*>(d->FindRow(okey::Traffic, "newTraffic"));
         ASSERT_NE(row, nullptr);
         for (const menu::ListItem& i : row->GetItems()) {
            if (i.text == QString::fromUtf8(choice))
               row->ValueChanged(i.data);
         }
      }
      // Read after the inner block, whose end closes the dialog and stores the choice.
      tarvo::Options read;
      read.Load(*model.GetDatabase());
      EXPECT_EQ(int(read.traffic.newTraffic), stored) << choice;
   }
}

TEST_F(PilotSettings, ErrorsAreOfferedWhileAFreshReadyFlarmReportsThem)
{
   using dialog::DialogADSB;
   // The second argument has a sharp limit, 2499 passes and 2500 does not. A status of 0x0100 and
   // a last argument of 0 each suppress the offer by themselves.
   EXPECT_TRUE(DialogADSB::OffersErrors(0x0000, 2499, 1));
   EXPECT_FALSE(DialogADSB::OffersErrors(0x0000, 2500, 1));
   EXPECT_FALSE(DialogADSB::OffersErrors(0x0100, 0, 1));
   EXPECT_FALSE(DialogADSB::OffersErrors(0x0000, 0, 0));

   vazu::flarm::AE ae;
   ae.Set(3, 0x21, "supply low and a long text that the row cuts at its right edge with an ellipsis");
   ASSERT_TRUE(model.GetTraffic().GetErrors().Update(vazu::flarm::fbs::MakeBLOB(ae)));
   dialog::DialogTrafficError list(pilot);
   const std::vector<std::string> titles = Titles(*list.GetTree());
   // The one error, a separator and the row that acknowledges. The separator is no ordinary row,
   // so Titles puts it in brackets.
   ASSERT_EQ(titles.size(), 3u);
   // Searching backwards from position 0 is a test for the beginning of the title: code 0x21 shows
   // as three hex digits, 021.
   EXPECT_EQ(titles[0].rfind("Error 021", 0), 0u) << titles[0];
   EXPECT_EQ(titles[1], "[--------------]");
   EXPECT_EQ(titles[2], "Acknowlege");
   // A click on an error itself must not accept the dialog, because the caller takes acceptance as
   // the pilot's acknowledgement.
   list.OnClick(RowTitled(*list.GetTree(), QString::fromStdString(titles[0])));
   EXPECT_EQ(list.result(), QDialog::Rejected);
   list.OnClick(RowTitled(*list.GetTree(), "Acknowlege"));
   EXPECT_EQ(list.result(), QDialog::Accepted);
}

// The FLARM's error list, opened from the traffic settings by the knob and
// by touch on either screen: it stays inside the window with its rows inside
// the list, is acknowledged the same way, and the traffic settings then have
// the knob again.
TEST_F(PilotSettings, TheErrorListFitsEveryScreenAndHandsTheKnobBack)
{
   using uitest::Knob;
   dialogtest::FakeServices services;
   widget::Services::Install(&services);
   // The application hands the keys back to the opener of a closed dialog.
   core::KeyFocus keyFocus([&services] { return &services.main; });
   // With this filter in the application a closed dialog passes the keys back to its opener, which
   // the checks at the end of each round rely on.
   qApp->installEventFilter(&keyFocus);
   // Lives shorter than the fixture's model, so the traffic is detached from it again before the
   // test ends.
   can::TrafficReceiver receiver;
   model.GetTraffic().Initialize(&receiver);
   vazu::traffic::ErrorContainer& errors = model.GetTraffic().GetErrors();
   // As the main window runs it: over itself, acknowledged when accepted.
   pilot.showTrafficErrors = [&] {
      dialog::DialogTrafficError list(pilot, &services.main);
      // Runs inside the tap or the press on the opener's row and blocks it until the list is
      // closed. The errors are acknowledged here and not in the list, and just for the accepted
      // result.
      if (list.exec() == QDialog::Accepted) {
         errors.Acknowledge();
      }
   };
   const auto moveTo = [](menu::TreeMenu* tree, const QTreeWidgetItem* row) {
      // Turns the knob until the row is current but gives up after 20 steps, so an unreachable row
      // fails the test instead of hanging it.
      for (int i = 0; i < 20 && tree->currentItem() != row; ++i) {
         Knob::Turn(true);
      }
      return tree->currentItem() == row;
   };
   // One tap runs a row, as in the application's style.
   const QString style = QApplication::style()->objectName();
   // The application takes ownership of a new style and deletes the old one. That is why the old
   // style's name is kept, from which it is made again at the end.
   QApplication::setStyle(new TarvoProxyStyle);
   int code = 0x21;
   for (const QSize screen : {QSize(1024, 600), QSize(600, 1024)}) {
      for (const bool touch : {false, true}) {
         const std::string where =
            std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + (touch ? " touch" : " keys");
         SCOPED_TRACE(where);
         // Scaling and window size are set before any dialog of the round is built, as both bear
         // on the layout that is measured.
         panel::Commons::SetScreenSize(screen);
         services.main.setGeometry(QRect(QPoint(0, 0), screen));
         services.main.show();
         // Sent anew in each round so that the status is fresh when the dialog decides whether to
         // offer the errors.
         receiver.UpdateStatus(trafficfeed::TrafficStatusFrame(0, 10));
         vazu::flarm::AE ae;
         // A new code each round: an acknowledged one stays away.
         ae.Set(3, code++, "obstacle database expired and a long text the row cuts at its right edge");
         ASSERT_TRUE(errors.Update(vazu::flarm::fbs::MakeBLOB(ae)));

         dialog::DialogADSB adsb(pilot, &services.main);
         uitest::ShowAndFocus(adsb, adsb.GetTree());
         menu::TreeMenu* opener = adsb.GetTree();
         // RowTitled finds hidden rows too; that the row can be reached is shown by the tap or the
         // knob below.
         menu::MenuItemBase* open = RowTitled(*opener, "Errors & Warnings");
         ASSERT_NE(open, nullptr);
         bool shown = false;
         // Has to be set before the row is run, since that call does not return until the list is
         // closed. The checks and the acknowledgement therefore happen in here, and the flag
         // proves that the list came up.
         uitest::WhenDialogOfTypeOpens<dialog::DialogTrafficError>([&](dialog::DialogTrafficError* d) {
            shown = true;
            menu::TreeMenu* tree = d->GetTree();
            // The positions below mean something only once the list has been laid out and shown.
            EXPECT_TRUE(uitest::WaitUntil([tree] { return tree->isVisible(); }));
            EXPECT_LE(d->frameGeometry().width(), screen.width());
            EXPECT_LE(d->frameGeometry().height(), screen.height());
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(d->frameGeometry())) << d->frameGeometry().x();
            EXPECT_LE(tree->geometry().right(), d->contentsRect().right());
            menu::MenuItemBase* ack = RowTitled(*tree, "Acknowlege");
            ASSERT_NE(ack, nullptr);
            // The long text has to be cut by the row and not widen it: no row may reach past the
            // right edge of the visible area.
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
               EXPECT_LE(tree->visualItemRect(*it).right(), tree->viewport()->width()) << (*it)->text(0).toStdString();
            }
            // The acknowledging row must be visible without scrolling, or a tap at its centre
            // would miss it.
            EXPECT_LE(tree->visualItemRect(ack).bottom(), tree->viewport()->height());
            EXPECT_EQ(Knob::Target(), tree);
            if (touch) {
               QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(ack).center());
            } else {
               ASSERT_TRUE(moveTo(tree, ack));
               Knob::Ok();
            }
         });
         if (touch) {
            QTest::mouseClick(opener->viewport(), Qt::LeftButton, {}, opener->visualItemRect(open).center());
         } else {
            ASSERT_TRUE(moveTo(opener, open));
            Knob::Ok();
         }
         EXPECT_TRUE(shown);
         EXPECT_EQ(errors.GetCount(), 0u);
         // The window system activates the opener by an event, so this is waited for and not read
         // at once.
         EXPECT_TRUE(uitest::WaitUntil([&adsb] { return QApplication::activeWindow() == &adsb; }))
            << (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->metaObject()->className() : "none");
         EXPECT_EQ(Knob::Target(), opener);
         // Acknowledged, the row offering them is gone and the knob on a row shown.
         EXPECT_TRUE(open->isHidden());
         // The knob stood on the row that has just been hidden, so the current row has to have
         // moved to one the pilot can see.
         ASSERT_NE(opener->currentItem(), nullptr);
         EXPECT_FALSE(opener->currentItem()->isHidden());
      }
   }
   services.main.hide();
   // The filter, the style, the receiver and the services are taken back while the objects they
   // refer to still exist; later tests share the application.
   qApp->removeEventFilter(&keyFocus);
   QApplication::setStyle(style);
   model.GetTraffic().Initialize(nullptr);
   widget::Services::Install(nullptr);
}

} // namespace

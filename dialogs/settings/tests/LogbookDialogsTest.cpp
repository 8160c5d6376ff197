// The flight and engine logbooks: their rows from hand-made events, and the
// exports of a log flown on the test aircraft, which must equal the
// developers' reader's byte for byte, a full stick included.

#include "dialogs/settings/DialogLogMessages.h"
#include "dialogs/settings/DialogLogStatistics.h"
#include "dialogs/settings/DialogLogbook.h"

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/settings/tests/support/UsbStick.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/time/Clock.h"
#include "logger/TarvoLogger2.h"
#include "logger/export/Log2Statistics.h"
#include "logger/tests/support/LogbookRig.h"
#include "logger/tests/support/LoggerRig.h"
#include "options/Options.h"
#include "ui/menu/TreeMenu.h"
#include <algorithm>
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using loggertest::At;
using loggertest::MakeEvent;

constexpr std::uint32_t EngineStart = 0x21;
constexpr std::uint32_t EngineStop = 0x08;
constexpr std::uint32_t Takeoff = 0x12;
constexpr std::uint32_t Landing = 0x04;

// The four texts of one tree row, compared as a whole, so a wrong text in a column the test does
// not name still fails.
struct RowText
{
   std::string title, description, top, bottom;
   bool operator==(const RowText&) const = default;
};

// Flattens the tree in display order: each top-level row, then its children. It goes one level
// deep; rows below the children would not be seen.
std::vector<RowText> Rows(const menu::TreeMenu& tree)
{
   std::vector<RowText> rows;
   for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      const auto* group = menu::MenuItemBase::FromItem(tree.topLevelItem(i));
      const auto add = [&rows](const menu::MenuItemBase* r) {
         rows.push_back({r->GetTitle().toStdString(), r->GetDescription().toStdString(), r->GetInfoTop().toStdString(),
                         r->GetInfoBottom().toStdString()});
      };
      add(group);
      for (int c = 0; c < group->childCount(); ++c) {
         add(menu::MenuItemBase::FromItem(group->child(c)));
      }
   }
   return rows;
}

std::string ReadFile(const fs::path& path)
{
   // Binary, so that a byte-for-byte comparison sees the line ends as written. A file that cannot
   // be opened gives an empty string, so callers check first that it exists.
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

class LogbookRows : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      // Two hours ahead of UTC, enough to move a take-off at 23:30 UTC to 01:30 on the next day.
      clock.SetLocalOffsetMs(2 * 3600 * 1000);
      host.clock = &clock;
      host.options = &options;
      host.post = [this](const std::string& text) { posted.push_back(text); };
   }

   common::Clock clock;
   tarvo::Options options;
   dialog::LogbookHost host;
   std::vector<std::string> posted;
};

TEST_F(LogbookRows, FlightRowsNewestFirstInTheLogbookTime)
{
   const std::vector<logger2::base::Event> events{
      // A single flight across midnight UTC, no pilot text.
      MakeEvent(10, EngineStart, At(2021, 7, 24, 23, 20)), MakeEvent(11, Takeoff, At(2021, 7, 24, 23, 30)),
      MakeEvent(12, Landing, At(2021, 7, 25, 0, 40, 15)), MakeEvent(13, EngineStop, At(2021, 7, 25, 0, 45)),
      // Too short for the flight logbook.
      MakeEvent(20, Takeoff, At(2021, 7, 26, 8, 0)), MakeEvent(21, Landing, At(2021, 7, 26, 8, 0, 50)),
      // Two flights in one engine run, a crew of two.
      MakeEvent(29, EngineStart, At(2021, 7, 27, 9, 0)),
      MakeEvent(30, Takeoff, At(2021, 7, 27, 9, 12), 0, "Anna|Ben"), MakeEvent(31, Landing, At(2021, 7, 27, 10, 0)),
      MakeEvent(32, Takeoff, At(2021, 7, 27, 10, 5), 0, "Anna|Ben"),
      MakeEvent(33, Landing, At(2021, 7, 27, 10, 47, 20)), MakeEvent(34, EngineStop, At(2021, 7, 27, 10, 50))};
   // The first flight runs from 23:30 to 00:40:15, thus 01:10:15, under the date of its take-off:
   // the 24th in UTC, the 25th in local time. The two flights of the 27th share one engine run and
   // one row: 48:00 + 42:20 = 01:30:20, without the five minutes on the ground between them. The
   // flight of 50 s gets no row.
   const struct
   {
      bool local;
      std::vector<RowText> rows;
   } cases[] = {
      {false,
       {{"27.07.2021", "TO 09:12, LA 10:47: 01:30:20 [2]", "Anna|Ben", ""},
        {"24.07.2021", "TO 23:30, LA 00:40: 01:10:15", "--", ""}}},
      {true,
       {{"27.07.2021", "TO 11:12, LA 12:47: 01:30:20 [2]", "Anna|Ben", ""},
        {"25.07.2021", "TO 01:30, LA 02:40: 01:10:15", "--", ""}}},
   };
   for (const auto& c : cases) {
      // Set before the dialog is made, since the rows are read from it as soon as it is built.
      options.tarvoMisc.logbookLocalTime = c.local;
      const dialog::DialogLogbook2 dialog(host, events, 0);
      EXPECT_EQ(Rows(*dialog.GetTree()), c.rows) << c.local;
   }
}

// Makes 150 dated engine runs and one without a date, and expects the list to stop after the
// newest 101.
TEST_F(LogbookRows, EngineRowsAreTheNewest101)
{
   std::vector<logger2::base::Event> events;
   std::uint32_t position = 0;
   for (int i = 0; i < 150; ++i) {
      // Ten runs a day over 15 days, starting at hours 6 to 15: i = 0 is 1 July 06:05, i = 149 is
      // 15 July 15:05.
      const int day = 1 + i / 10;
      const int hour = 6 + i % 10;
      // The last argument is a running time in milliseconds, shown in hours. Run 149 starts at
      // 149.000 h, and 1234567 ms later is 0.343 h more.
      events.push_back(MakeEvent(++position, EngineStart, At(2021, 7, day, hour, 5), 3600000ull * i));
      events.push_back(MakeEvent(++position, EngineStop, At(2021, 7, day, hour, 58), 3600000ull * i + 1234567));
   }
   // A run the clock never dated.
   events.push_back(MakeEvent(++position, EngineStart, {}, 4000000000ull));
   // 4000000000 ms are 1111.111 h, and the 600000 ms between start and stop add 0.167 h, which
   // gives the 1111.278 h expected below.
   events.push_back(MakeEvent(++position, EngineStop, {}, 4000600000ull));
   const dialog::DialogLogbookEngine2 dialog(host, events, 0);
   const std::vector<RowText> rows = Rows(*dialog.GetTree());
   // Row 0 is the undated run, which was logged last, and row 1 is i = 149. Row 100 is therefore i
   // = 50, on 6 July at 06:05, and the runs 0 to 49 fall out. ASSERT, because the rows are indexed
   // below.
   ASSERT_EQ(rows.size(), 101u);
   EXPECT_EQ(rows[0], (RowText{"Unknown date/time", "Log: 1111.111 -> 1111.278 h", "", ""}));
   EXPECT_EQ(rows[1], (RowText{"15.07.21: 15:05 - 15:58", "Log: 149.000 -> 149.343 h", "", ""}));
   EXPECT_EQ(rows[100].title, "06.07.21: 06:05 - 06:58") << "the 50 oldest runs are left out";
}

// The value of the row of that title; "absent" when there is none.
std::string ValueOf(const std::vector<RowText>& rows, const std::string& title)
{
   for (const RowText& r : rows) {
      if (r.title == title) {
         return r.bottom;
      }
   }
   return "absent";
}

TEST_F(LogbookRows, StatisticsCrewFlightsAndEngineInThePilotsUnits)
{
   // The pilot text holds the crew as pilot and copilot with a bar between them. A missing copilot
   // is shown as "--", while an empty text leaves the pilot's row empty.
   const struct
   {
      std::string pilot;
      std::string shownPilot, shownCopilot;
   } crews[] = {{"A|B", "A", "B"}, {"A", "A", "--"}, {"", "", "--"}};
   for (const auto& c : crews) {
      const logger2::Logbook book({MakeEvent(1, Takeoff, At(2025, 7, 25, 9, 12, 5), 0, c.pilot),
                                   MakeEvent(2, Landing, At(2025, 7, 25, 10, 0))},
                                  true);
      // An empty table, so what is shown comes from the two events alone.
      const logger2::base::TimeSeriesTable table;
      const logger2::exprt::CollectStatistics statistics(book.GetEntries().at(0), table);
      // The dialog is a temporary that lives to the end of this statement. That is enough, as Rows
      // copies the texts out of the tree.
      const std::vector<RowText> rows = Rows(*dialog::DialogLogStatistics(statistics, host).GetTree());
      EXPECT_EQ(ValueOf(rows, "Pilot"), c.shownPilot) << c.pilot;
      EXPECT_EQ(ValueOf(rows, "Instr./Copilot"), c.shownCopilot) << c.pilot;
      EXPECT_EQ(ValueOf(rows, "Takeoff"), "09:12:05");
      // From 09:12:05 to 10:00:00; the seconds of the take-off count.
      EXPECT_EQ(ValueOf(rows, "Duration"), "00:47:55");
      EXPECT_EQ(ValueOf(rows, "Fuel used"), "absent") << "no engine run, no engine group";
   }

   // Two flights in one engine run, local time, no rotor, coolant or CHT.
   options.tarvoMisc.logbookLocalTime = true;
   // Two flights of 30 minutes in an engine run of 90. The total duration expected below is the
   // 01:00:00 in the air, without the time on the ground, and the times are shown two hours later
   // than logged: 09:10 becomes 11:10.
   const logger2::Logbook book({MakeEvent(1, EngineStart, At(2025, 7, 25, 9, 0)),
                                MakeEvent(2, Takeoff, At(2025, 7, 25, 9, 10)),
                                MakeEvent(3, Landing, At(2025, 7, 25, 9, 40)),
                                MakeEvent(4, Takeoff, At(2025, 7, 25, 9, 50)),
                                MakeEvent(5, Landing, At(2025, 7, 25, 10, 20)),
                                MakeEvent(6, EngineStop, At(2025, 7, 25, 10, 30))},
                               true);
   const logger2::base::TimeSeriesTable table;
   logger2::exprt::CollectStatistics statistics(book.GetEntries().at(0), table);
   // The maxima are set by hand because the table is empty. Rotor RPM and CHT are left unset and
   // must have no row. The acceleration is in m/s², so twice 9.80665 has to be shown as 2.0.
   statistics.maxAccZ = 2 * 9.80665f;
   statistics.maxRPM = 5500;
   statistics.maxOilTemperature = 104;
   const std::vector<RowText> rows = Rows(*dialog::DialogLogStatistics(statistics, host).GetTree());
   EXPECT_EQ(ValueOf(rows, "Flights"), "2");
   EXPECT_EQ(ValueOf(rows, "Total duration"), "01:00:00");
   const auto first = std::find_if(rows.begin(), rows.end(), [](const RowText& r) { return r.title == "Flight 1"; });
   // Stops here if the row is missing, since the iterator is dereferenced next.
   ASSERT_NE(first, rows.end());
   EXPECT_EQ(*first, (RowText{"Flight 1", "Dur 00:30:00", "TO 11:10:00", "LA 11:40:00"}));
   EXPECT_EQ(ValueOf(rows, "Start"), "11:00:00");
   // Compares the first three characters, so the rest of the text does not matter.
   EXPECT_EQ(ValueOf(rows, "Max Acc").substr(0, 3), "2.0") << "accelerations always in G";
   EXPECT_EQ(ValueOf(rows, "Max rotor RPM"), "absent");
   EXPECT_EQ(ValueOf(rows, "Max CHT"), "absent");
   EXPECT_NE(ValueOf(rows, "Max oil temp."), "absent");
   EXPECT_NE(ValueOf(rows, "Avg fuel flow"), "absent");
   EXPECT_EQ(ValueOf(rows, "Date"), "25.07.2025");
}

TEST_F(LogbookRows, MessagesWithTheirKindAndTimeToTheNearestSecond)
{
   logger2::base::TimeSeriesTable table;
   // No handler for a dialog is armed: an empty table has to return false without opening one.
   EXPECT_FALSE(dialog::DialogLogMessages::Execute(table, nullptr)) << "nothing to show";
   // Times are seconds with a fraction: 75.4 rounds to 75, shown as 00:01:15, 75.5 to 76, shown as
   // 00:01:16, and -3.6 to -4, with the sign in front of the whole time.
   table.InsertMessage(75.4f, logger2::data::String{"Fuel low", logger2::data::String::Id::Pilot});
   table.InsertMessage(75.5f, logger2::data::Message{17, 2, "Oil pressure"});
   table.InsertMessage(-3.6f, logger2::data::Ackwnoledge{17, 1});
   // A power-on without a crew logs an empty pilot text: shown as logged.
   table.InsertMessage(80.0f, logger2::data::String{"", logger2::data::String::Id::Pilot});
   const std::vector<RowText> rows = Rows(*dialog::DialogLogMessages(table).GetTree());
   // The rows keep the order of insertion and are not sorted by time: the acknowledgement at -3.6
   // s stays third. The 17 of the message and of its acknowledgement is shown in brackets.
   EXPECT_EQ(rows, (std::vector<RowText>{{"Pilot", "", "00:01:15", "Fuel low"},
                                         {"Warning", "", "00:01:16", "[17]: Oil pressure"},
                                         {"Acknowledge", "", "-00:00:04", "Id [17]: Explicit acknowledge"},
                                         {"Pilot", "", "00:01:20", ""}}));
}

TEST_F(LogbookRows, AnEmptyLogIsOnlyTold)
{
   loggertest::RingRig ring(64);
   host.logger = &ring.logger;
   // Both calls must come back with a post alone; nothing here would close a dialog that opened.
   dialog::DialogLogbook2::Execute(host, nullptr);
   dialog::DialogLogbookEngine2::Execute(host, nullptr);
   EXPECT_EQ(posted, (std::vector<std::string>{"Logbook is empty.", "Logbook is empty."}));
}

// A log in a file below TARVO_ROOT, flown on the test aircraft: engine
// start confirmed on 25.07.2025 at 09:12:30 UTC, a take-off, 80 s in the air with a
// message, landing and engine stop.
class LogbookExport : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      logger = rig.Make(std::make_unique<tarvo::logger2::Storage>(root / "tmp" / "flightlog.raw",
                                                                  tarvo::logger2::Storage::Medium::RegularFile));
      // The flight starts once the logger is running. A failed ASSERT in SetUp also keeps the test
      // body from running on half a log.
      ASSERT_TRUE(rig.StepUntil(*logger, [this] { return logger->GetState() == logger2::Logger::State::Running; }));
      Fly();
      host.logger = logger.get();
      host.clock = &rig.model.GetClock();
      host.options = &options;
      host.filesystem = &stick.filesystem;
      host.post = [this](const std::string& text) { posted.push_back(text); };
   }
   // Ends the logger while the rig it was made from and the folder of its storage file still
   // exist.
   void TearDown() override { logger.reset(); }
   void Fly()
   {
      // One step sets the bus values and the flying state first and lets the logger run last, so
      // that it works on inputs that belong together.
      const auto step = [this](bool flying) {
         rig.bench.PutGnss(0.2531f, 0.8028f, 512.0f, flying ? 40.0f : 0.0f);
         rig.bench.Put(can::Id::IndicatedAirspeed, flying ? 38.0f : 0.0f);
         rig.bench.Put(can::Id::BaroCorrectedAltitude, 520.0f);
         rig.bench.Put(can::Id::AccZ, 9.81f);
         rig.bench.Put(can::Id::OilTemperature, 90.0f);
         rig.bench.Put(can::Id::EngineRPM, 2500.0f);
         rig.SetFlying(flying);
         rig.Step(*logger);
      };
      // Set before the engine starts, because the file names expected below are built from the
      // logged date and time.
      rig.model.GetClock().Adjust(common::JulianDay(2025, 7, 25), 9 * 3600 + 12 * 60 + 21, 0.0f);
      rig.SetEngine(2500.0f);
      for (int i = 0; i < 40; ++i) {
         step(false);
      }
      // 80 seconds at 20 steps a second, with the 40 steps before and after making two seconds on
      // the ground each.
      for (int i = 0; i < 80 * 20; ++i) {
         step(true);
      }
      for (int i = 0; i < 40; ++i) {
         step(false);
      }
      rig.SetEngine(0.0f);
      // Runs on with the engine stopped, so that the stop can still get into the log before the
      // tests read it.
      rig.RunFor(*logger, 2000);
   }
   // The developers' reader on the same log, into its own folder.
   bool Reference(const QStringList& arguments)
   {
      // The path comes from the build, so the reader has to be built before these tests run.
      const QString tool = QStringLiteral(TARVO_BINARY_DIR "/tools/logbook/logbook");
      QStringList all{"--log", QString::fromStdString((root / "tmp" / "flightlog.raw").string()), "--out",
                      QString::fromStdString(reference.string())};
      // The reader's files have the same names as the dialog's, hence a folder apart from the
      // stick; otherwise a file would be compared with itself.
      fs::create_directories(reference);
      return peer::Run(tool, all + arguments, {}).has_value();
   }

   // The members below build on one another: root and usb refer into the stick and reference is
   // made from root. The logger comes after the rig and is thus destroyed before it.
   settingstest::UsbStick stick{"logbook-export"};
   const fs::path& root = stick.root;
   const fs::path& usb = stick.usb;
   fs::path reference = root / "reference";
   loggertest::LoggerRig rig;
   std::unique_ptr<logger2::Logger> logger;
   tarvo::Options options;
   dialog::LogbookHost host;
   std::vector<std::string> posted;
};

TEST_F(LogbookExport, FlightAndLogbookEqualTheReadersFiles)
{
   // Ends up in the name of the exported logbook, OK-ABC-25.07.25.html, and must match the
   // designation given to the reader.
   options.aircraft.designation = "OK-ABC";
   const logger2::EventList list = logger->MakeEvents(5000, {});
   dialog::DialogLogbook2 dialog(host, list.events, list.position);
   ASSERT_EQ(dialog.GetTree()->topLevelItemCount(), 1);
   dialog.ExportEntry(dialog.GetLogbook().GetEntries().back());
   dialog.ExportLogbook();
   // Exporting one flight writes two files, KML and table, under one base name but posts a single
   // message; the logbook export posts its own.
   EXPECT_EQ(posted, (std::vector<std::string>{"Success: Log saved to file:\nFD25.07.25-T091230",
                                               "Success: Logbook was exported!"}));

   ASSERT_TRUE(Reference({"--kml", "1", "--tab", "1", "--html", "--designation", "OK-ABC"}));
   for (const char* name : {"FD25.07.25-T091230.kml", "FD25.07.25-T091230.tab", "OK-ABC-25.07.25.html"}) {
      // Without this a file missing from both folders would read as two empty texts and pass as
      // equal.
      ASSERT_TRUE(fs::exists(usb / name)) << name;
      EXPECT_EQ(ReadFile(usb / name), ReadFile(reference / name)) << name;
   }
   // Equal files could both lack the flight path, so the KML is also checked for one.
   EXPECT_NE(ReadFile(usb / "FD25.07.25-T091230.kml").find("<coordinates>"), std::string::npos);
   // The syntax check is an extra that runs where the tool is installed. The KML must be
   // well-formed XML, while the other file is read with the tool's HTML parser.
   if (peer::Available("xmllint")) {
      const QString kml = QString::fromStdString((usb / "FD25.07.25-T091230.kml").string());
      EXPECT_TRUE(peer::Run("xmllint", {"--noout", kml}, {}));
      const QString html = QString::fromStdString((usb / "OK-ABC-25.07.25.html").string());
      EXPECT_TRUE(peer::Run("xmllint", {"--html", "--noout", html}, {}));
   }
}

TEST_F(LogbookExport, ARowOffersTheActionsAndOpensTheStatistics)
{
   const logger2::EventList list = logger->MakeEvents(5000, {});
   dialog::DialogLogbook2 dialog(host, list.events, list.position);
   ASSERT_EQ(dialog.GetTree()->topLevelItemCount(), 1);
   QStringList actions;
   // Both handlers are armed before the click, because the click opens the list and then the
   // statistics before it returns. Each waits for its own type of dialog.
   uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&actions](dialog::DialogListSelect* select) {
      for (int i = 0; i < select->GetList()->count(); ++i) {
         actions << select->GetList()->item(i)->text();
      }
      // Rows count from 0, so this is the third action, "Show statistics".
      select->GetList()->setCurrentRow(2);
      QTest::keyClick(select->GetList(), Qt::Key_Return);
   });
   std::vector<std::string> statistics;
   uitest::WhenDialogOfTypeOpens<dialog::DialogLogStatistics>([&statistics](dialog::DialogLogStatistics* shown) {
      for (const RowText& r : Rows(*shown->GetTree())) {
         // The titles are copied, as the dialog is gone when they are compared.
         statistics.push_back(r.title);
      }
   });
   Q_EMIT dialog.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(dialog.GetTree()->topLevelItem(0)));
   EXPECT_EQ(actions, (QStringList{"Export logbook to USB", "Export flight to USB", "Show statistics", "Show messages"}));
   EXPECT_NE(std::find(statistics.begin(), statistics.end(), "Max engine RPM"), statistics.end())
      << ::testing::PrintToString(statistics);
   // Failures are reported through post, so an empty list means that none was.
   EXPECT_EQ(posted, std::vector<std::string>{}) << "the statistics were collected and shown";
}

TEST_F(LogbookExport, AFullStickIsNoSuccessAndKeepsNoCutFile)
{
   const logger2::EventList list = logger->MakeEvents(5000, {});
   dialog::DialogLogbookEngine2 engine(host, list.events, list.position);
   ASSERT_EQ(engine.GetTree()->topLevelItemCount(), 1);
   // The stick is full: every write to the file fails.
   const fs::path tab = usb / "FD25.07.25-T091230.tab";
   // Opening /dev/full works but writing to it fails with "no space left", so the export gets past
   // the open and fails at the writing, as on a full stick.
   fs::create_symlink("/dev/full", tab);
   // No handler for an action list is armed: a click on an engine row exports at once.
   Q_EMIT engine.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(engine.GetTree()->topLevelItem(0)));
   EXPECT_EQ(posted, std::vector<std::string>{"Error: Failed to process TAB."});
   // symlink_status looks at the link itself and not at the device behind it, so this shows that
   // the entry on the stick was removed.
   EXPECT_FALSE(fs::exists(fs::symlink_status(tab))) << "no cut file is left";
   EXPECT_FALSE(fs::exists(usb / "FD25.07.25-T091230.kml")) << "the engine logbook writes the table only";

   // The stick has room again: only the table is written.
   posted.clear();
   // The failed export took the link away, so the same name now becomes an ordinary file. Had the
   // link stayed, this export would fail again.
   Q_EMIT engine.GetTree()->ItemClicked(menu::MenuItemBase::FromItem(engine.GetTree()->topLevelItem(0)));
   EXPECT_EQ(posted, std::vector<std::string>{"Success: Log saved to file:\nFD25.07.25-T091230"});
   EXPECT_TRUE(fs::exists(tab));
   EXPECT_FALSE(fs::exists(usb / "FD25.07.25-T091230.kml"));
}

// A file that cannot be made on the stick (a folder stands at its name):
// each export tells which.
TEST_F(LogbookExport, AFileThatCannotBeOpenedIsToldByItsKind)
{
   options.aircraft.designation = "OK-ABC";
   // A folder cannot be opened for writing whoever runs the test, whereas removed write
   // permissions would not stop root.
   for (const char* name : {"FD25.07.25-T091230.kml", "FD25.07.25-T091230.tab", "OK-ABC-25.07.25.html"}) {
      fs::create_directories(usb / name);
   }
   const logger2::EventList list = logger->MakeEvents(5000, {});
   dialog::DialogLogbook2 dialog(host, list.events, list.position);
   ASSERT_EQ(dialog.GetTree()->topLevelItemCount(), 1);
   dialog.ExportEntry(dialog.GetLogbook().GetEntries().back());
   dialog.ExportLogbook();
   // The first two errors come from the single ExportEntry: a KML that cannot be opened does not
   // keep the table from being tried. The third comes from ExportLogbook.
   EXPECT_EQ(posted, (std::vector<std::string>{"Error: Failed to open the kml log file!",
                                               "Error: Failed to open the tab log file!",
                                               "Error: Failed to open the logbook export file!"}));
}

} // namespace

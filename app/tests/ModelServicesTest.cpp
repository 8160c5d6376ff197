// The product model on its settings database (start-up, persistence, a kill
// in the middle of a save), its CAN calls with their pop-ups, the autopilot
// blocks exchanged with the simulated air-data unit, and the application's
// route, checklist and network services.

#include "app/ApplicationServices.h"
#include "app/ConsolePopup.h"
#include "app/ConsoleStatus.h"
#include "app/ProductionReportPush.h"
#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/io/TarvoIO.h"
#include "app/tests/support/LeavingWait.h"
#include "can/DirectNOD.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/time/MonotonicClock.h"
#include "logger/Log2Parser.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/HashContainer.h"
#include "options/database/Database.h"
#include "options/flash/FlashAutopilot.h"
#include "state/checklist/SerializeJSON.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using vazu::navigation::Route;
using vazu::navigation::Waypoint;

Route MakeRoute(const std::string& name, int points = 2)
{
   std::vector<Waypoint> waypoints;
   for (int i = 0; i < points; ++i) {
      waypoints.emplace_back(name + std::to_string(i), map::Coordinate3D(0.1f * static_cast<float>(i), 0.8f, 300.0f));
   }
   return Route(name, std::move(waypoints));
}

std::string ReadFile(const fs::path& p)
{
   std::ifstream in(p, std::ios::binary);
   return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& p, const std::string& text)
{
   std::ofstream(p, std::ios::binary) << text;
}

// What the sqlite3 shell prints for a statement (given on its input) on a
// database file.
std::string Sqlite(const fs::path& file, const std::string& sql)
{
   const auto out = peer::Run("sqlite3", {QString::fromStdString(file.string())}, QByteArray::fromStdString(sql));
   return out ? out->toStdString() : std::string("(sqlite3 failed)");
}

// sqlite3's own verdict on a database file.
std::string IntegrityCheck(const fs::path& file)
{
   return Sqlite(file, "PRAGMA integrity_check;");
}

// A model with a console pop-up that collects what it shows.
struct PopupModel
{
   explicit PopupModel(const fs::path& db) : model(111, nod, db) { model.SetPopup(&popup); }
   ~PopupModel() { model.SetPopup(nullptr); }
   std::vector<std::string> Shown()
   {
      for (int i = 0; i < 400; ++i) { // a shown message holds the pop-up for a while
         popup.ShowIfAny();
      }
      return lines;
   }
   can::DirectNOD nod;
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   tarvo::Model model;
};

// Every message the pilot was given, shown or still queued, one per line.
std::string AllMessages(PopupModel& m)
{
   std::string all;
   for (const std::string& line : m.Shown()) {
      all += line + "\n";
   }
   for (const vazu::message::Message& queued : m.popup.GetMessages().GetQueue()) {
      all += queued.GetText() + "\n";
   }
   return all;
}

TEST(ModelStartTest, EmptyDatabaseStartsWithDefaultsAndPrintsTheDataCounts)
{
   cantest::TestFolder folder("model-start");
   const fs::path root = folder.Path();
   for (const char* sub : {"airspace", "waypoint", "approach", "checklist"}) {
      fs::create_directories(root / sub);
   }
   can::DirectNOD nod;
   tarvo::Model model(111, nod, root / "Tarvo.sqlite");
   EXPECT_EQ(model.GetRoutes().GetCount(), 0u);
   EXPECT_EQ(model.GetUserWaypoints().GetCount(), 0u);
   EXPECT_TRUE(model.GetCrew().GetPilot().empty());
   EXPECT_EQ(model.GetStoredLastKnownCoordinate(), map::Coordinate3D(0.17453292f, 0.82030475f, 265.0f));

   tarvo::Model::DataFolders folders;
   folders.airspace = root / "airspace";
   folders.waypoint = root / "waypoint";
   folders.checklist = root / "checklist";
   folders.flightLog = root / "flightlog.raw";
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   model.Initialize(nullptr, folders);
   const std::string out = testing::internal::GetCapturedStdout();
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("Airspace: 0 zones\nVFR transits: 0\nWaypoints: 0\n"), std::string::npos) << out;
   EXPECT_NE(err.find("tarvo::Model Initialize done.\n"), std::string::npos);
   ASSERT_NE(model.GetLogger2(), nullptr);
}

// The waypoint files of the waypoint folder load at start with their real
// count; one that does not load is named to the pilot, as is a broken
// airspace file; the nearest airfields follow the position once a second,
// and a marker joins them.
TEST(ModelStartTest, WaypointFilesLoadAndTheNearestAirfieldsFollow)
{
   cantest::TestFolder folder("model-waypoints");
   const fs::path root = folder.Path();
   fs::create_directories(root / "waypoint");
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   {
      // Around the position the model starts with (the default last known).
      vazu::waypoint::HashContainer db;
      for (const auto& [icao, dLon] : {std::pair{"LJAA", 0.002f}, std::pair{"LJBB", 0.004f}}) {
         auto field = std::make_unique<vazu::waypoint::airfield::Airfield>();
         field->Set(0, "Field", icao, 2, {0.17453292f + dLon, 0.82030475f, 300.0f}, 0);
         db.Add(std::move(field));
      }
      ASSERT_TRUE(db.Save(root / "waypoint" / "Alps-V3.wpt", 2));
      std::ofstream(root / "waypoint" / "Broken-V3.wpt") << "not a database";
      // An airspace file whose zone count is beyond its bytes.
      fs::create_directories(root / "airspace");
      std::ofstream(root / "airspace" / "All-V3.asp") << std::string("ZAVAIRSP\x02\x00\xff\xff\x00\x00", 14);
   }
   PopupModel m(root / "Tarvo.sqlite");
   tarvo::Model::DataFolders folders;
   folders.airspace = root / "airspace";
   folders.waypoint = root / "waypoint";
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   m.model.Initialize(nullptr, folders);
   const std::string out = testing::internal::GetCapturedStdout();
   testing::internal::GetCapturedStderr();
   EXPECT_NE(out.find("Airspace: 0 zones\nVFR transits: 0\nWaypoints: 2\n"), std::string::npos) << out;
   EXPECT_NE(AllMessages(m).find("Navigation database Broken-V3.wpt could not be loaded."), std::string::npos);
   EXPECT_NE(AllMessages(m).find("Navigation database All-V3.asp could not be loaded."), std::string::npos);

   EXPECT_EQ(tarvo::FormatNearest(m.model, m.model.GetNearestAirfields()), "");
   m.model.Update1s();
   ASSERT_NE(m.model.GetNearestAirfields().GetAirfield(0), nullptr);
   EXPECT_EQ(m.model.GetNearestAirfields().GetAirfield(0)->GetKeyName(), "LJAA");
   EXPECT_EQ(tarvo::FormatNearest(m.model, m.model.GetNearestAirfields()).substr(0, 13), " | NRST LJAA ");

   testing::internal::CaptureStderr();
   const vazu::waypoint::User marker = m.model.SetMarker({0.17453292f, 0.82030475f, 500.0f});
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(marker.name, "Mark 1");
   EXPECT_EQ(m.model.GetUserWaypoints().GetCount(), 1u);
   EXPECT_EQ(m.model.GetWaypoints().GetCount(), 3u);
   EXPECT_NE(AllMessages(m).find("New marker 'Mark 1' created"), std::string::npos);
   EXPECT_EQ(Sqlite(root / "Tarvo.sqlite", "select hex(substr(bin,-1)) from tab_id_blob where id = 4;"), "12\n");
   EXPECT_EQ(m.model.SetMarker({0.1746f, 0.8204f, 500.0f}).name, "Mark 2");
}

// The model's flight log on a file: logged messages become Message records,
// and the hour counters live in the log, so they come back on the next start.
TEST(ModelFlightLogTest, MessagesAndHoursGoThroughTheLog)
{
   cantest::TestFolder folder("model-log");
   const fs::path file = fs::path(folder.Path()) / "flightlog.raw";
   std::ofstream(file, std::ios::binary) << std::string(102400, '\0'); // 200 pages
   common::FakeMonotonicClock clock;
   tarvo::Model::DataFolders folders;
   folders.flightLog = file;
   const auto run = [&clock](tarvo::Model& model, const std::function<bool()>& done) {
      for (int i = 0; i < 2000 && !done(); ++i) {
         clock.Advance(50);
         model.Update50ms();
      }
      return done();
   };
   {
      can::DirectNOD nod;
      tarvo::Model model(111, nod);
      testing::internal::CaptureStderr();
      model.Initialize(nullptr, folders);
      const ::logger2::Logger& logger = *model.GetLogger2();
      model.SetLoggerHours(0, 100.5f);
      EXPECT_FLOAT_EQ(model.GetLoggerHours(0), 100.5f);
      model.PostCautionMsg("Oil pressure", 1000, 1000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
      ASSERT_TRUE(run(model, [&logger] { return logger.GetRing().GetWritePos() >= 2; }));
      testing::internal::GetCapturedStderr();
      ::logger2::base::Parser parser;
      std::vector<::logger2::data::Message> messages;
      for (std::uint32_t i = 0; i < 2; ++i) {
         parser.Parse(logger.GetPage(i));
         for (const auto& m : parser.GetMessages()) {
            if (const auto* message = std::get_if<::logger2::data::Message>(&m.content)) {
               messages.push_back(*message);
            }
         }
      }
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, "Oil pressure");
      EXPECT_NE(ReadFile(file).find("Oil pressure"), std::string::npos);
   }
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   testing::internal::CaptureStderr();
   model.Initialize(nullptr, folders);
   const ::logger2::Logger& logger = *model.GetLogger2();
   EXPECT_EQ(model.GetLoggerHours(0), 0.0f) << "not before the log is read";
   ASSERT_TRUE(run(model, [&logger] { return logger.GetState() == ::logger2::Logger::State::Running; }));
   testing::internal::GetCapturedStderr();
   EXPECT_FLOAT_EQ(model.GetLoggerHours(0), 100.5f);
   // The log held no baro correction: the standard one is in the store, and
   // the logged 0 never goes to a unit.
   EXPECT_EQ(model.GetStartupBaroCorrection(), 1013.0f);
   nod.Store(can::Id::BaroCorrection, 0, can::StampedRegister(can::Register::FromFloat(0.0f), clock.Now()));
   EXPECT_EQ(model.GetStartupBaroCorrection(), std::nullopt);
}

TEST(ModelStartTest, NoFuelAmountPublishesNoEnduranceOrRange)
{
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   testing::internal::CaptureStderr();
   model.Initialize(nullptr);
   testing::internal::GetCapturedStderr();
   model.Update1s(); // no tanks: the total fuel is "NC"
   for (const can::Id id : {static_cast<can::Id>(1760), static_cast<can::Id>(1761)}) {
      const parameter::Parameter* p = model.GetParameters().Find(id);
      ASSERT_NE(p, nullptr);
      const common::StampedValue<float> v = p->GetStampedValueSystem(0);
      EXPECT_FLOAT_EQ(v.value, parameter::NotConnected) << can::ToU16(id);
      EXPECT_FALSE(v.IsFresh()) << can::ToU16(id);
   }
}

TEST(ModelPersistenceTest, SavedStateComesBackOnTheNextStart)
{
   cantest::TestFolder folder("model-persist");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   vazu::navigation::Routes routes;
   routes.AddToFront(MakeRoute("LJLJ-LJMB", 3));
   routes.AddToFront(MakeRoute("LJMB-LOWG"));
   {
      can::DirectNOD nod;
      tarvo::Model model(111, nod, db);
      model.GetCrew().SetPilot("Ana");
      model.SaveCrew();
      model.SetNavigationRoutes(vazu::navigation::Routes(routes));
      model.GetUserWaypoints().Add(vazu::waypoint::User({0.25f, 0.8f, 400.0f}, "Field", "", {}));
      model.SaveUserWaypoints();
      model.GetOptions().units.timeZoneOffset = 3600;
      model.GetOptions().units.SetDirty(true);
      EXPECT_TRUE(model.SaveOptions());
      EXPECT_FALSE(model.SaveOptions()); // nothing dirty any more
      model.GetLastKnownCoordinate().Initialize(map::Coordinate3D(0.3f, 0.7f, 500.0f));
      model.SaveLastKnownCoordinate();
      model.GetNavigation().GetCoreGuard().SetRoute(MakeRoute("Active"));
      model.HandleNavigationChange(vazu::navigation::Action::Received, 0);
   }
   can::DirectNOD nod;
   tarvo::Model again(111, nod, db);
   EXPECT_EQ(again.GetCrew().GetPilot(), "Ana");
   // Stored as packed words: the same routes to the packing's resolution.
   ASSERT_EQ(again.GetRoutes().GetCount(), routes.GetCount());
   for (unsigned int i = 0; i < routes.GetCount(); ++i) {
      EXPECT_TRUE(again.GetRoutes().Get(i).IsEqual2D(routes.Get(i))) << i;
   }
   EXPECT_FALSE(again.GetRoutes().IsModified());
   EXPECT_EQ(again.GetRoutes().Get(0).name, "LJMB-LOWG");
   ASSERT_EQ(again.GetUserWaypoints().GetCount(), 1u);
   EXPECT_EQ(again.GetUserWaypoints().GetAll()[0].name, "Field");
   EXPECT_EQ(again.GetOptions().units.timeZoneOffset, 3600);
   EXPECT_EQ(again.GetClock().GetLocalOffsetMs(), 3600000);
   EXPECT_EQ(again.GetStoredLastKnownCoordinate(), map::Coordinate3D(0.3f, 0.7f, 500.0f));
   EXPECT_EQ(again.GetNavigation().GetCoreGuard().GetCore().route.name, "Active");
}

// A route renamed to more than the core keeps and flown: the next start
// flies it with the name cut, and another display takes the same core.
TEST(ModelPersistenceTest, ARenamedRouteFlownComesBackWithItsNameCut)
{
   cantest::TestFolder folder("model-long-name");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   std::vector<std::uint8_t> sent;
   {
      can::DirectNOD nod;
      tarvo::Model model(111, nod, db);
      Route renamed = MakeRoute("Trip", 3);
      renamed.name = "Eighteen letters 1"; // as the editor's rename keeps it
      model.SetNavigationRoute(std::move(renamed), vazu::navigation::Action::Local, vazu::ActivateAP::No);
      sent = model.GetNavigation().GetCoreGuard().GetBytes();
   }
   can::DirectNOD nod;
   testing::internal::CaptureStderr();
   tarvo::Model again(111, nod, db);
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(log.find("not read"), std::string::npos) << log;
   const vazu::navigation::Core core = again.GetNavigation().GetCoreGuard().GetCore();
   EXPECT_EQ(core.route.name, "Eighteen letter");
   EXPECT_EQ(core.route.waypoints.size(), 3u);
   EXPECT_EQ(core.lMode, vazu::navigation::LMode::Navigation);

   vazu::navigation::CoreGuard other;
   EXPECT_TRUE(other.SetBytes(sent));
   EXPECT_EQ(other.GetCRC(), again.GetNavigation().GetCoreGuard().GetCRC());
}

TEST(ModelPersistenceTest, RoutesAddToFrontMovesAnEqualRouteAndRefusesAnInvalidOne)
{
   vazu::navigation::Routes routes;
   EXPECT_FALSE(core::AddRouteToFront(routes, MakeRoute("One point", 1)));
   EXPECT_EQ(routes.GetCount(), 0u);
   EXPECT_EQ(core::AddRouteToFront(routes, MakeRoute("A"))->name, "A");
   EXPECT_EQ(core::AddRouteToFront(routes, MakeRoute("B"))->name, "B");
   EXPECT_EQ(core::AddRouteToFront(routes, MakeRoute("A"))->name, "A");
   EXPECT_EQ(routes.GetCount(), 2u);
   EXPECT_EQ(routes.Get(1).name, "B");
}

TEST(ModelPersistenceTest, NavigationBlobsEndInTheirInfoBytesAsSqliteReadsThem)
{
   cantest::TestFolder folder("model-info-bytes");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   {
      can::DirectNOD nod;
      tarvo::Model model(111, nod, db);
      vazu::navigation::Routes routes;
      routes.AddToFront(MakeRoute("Trip", 3));
      model.SetNavigationRoutes(std::move(routes));
      model.GetUserWaypoints().Add(vazu::waypoint::User({0.25f, 0.8f, 400.0f}, "Field", "", {}));
      model.SaveUserWaypoints();
      model.GetNavigation().GetCoreGuard().SetRoute(MakeRoute("Active"));
      model.HandleNavigationChange(vazu::navigation::Action::Received, 0);
   }
   EXPECT_EQ(Sqlite(db, "select id, hex(substr(bin,-1)) from tab_id_blob where id in (1,2,4) order by id;"),
             "1|11\n2|11\n4|12\n");
}

// A damaged route list is not loaded and never written over, and the pilot
// is told; a list too large for its BLOB leaves the stored one.
TEST(ModelPersistenceTest, DamagedOrOversizedRouteListsKeepTheStoredBlob)
{
   cantest::TestFolder folder("model-routes-kept");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   const std::string stored = "select hex(bin) from tab_id_blob where id = 2;";
   {
      PopupModel m(db);
      vazu::navigation::Routes routes;
      routes.AddToFront(MakeRoute("Kept", 3));
      m.model.SetNavigationRoutes(std::move(routes));
      const std::string before = Sqlite(db, stored);
      // Some 2,000 waypoints do not fit the zero-run coder's 65,535 bytes.
      vazu::navigation::Routes huge;
      for (int r = 0; r < 100; ++r) {
         ASSERT_NE(huge.Append(MakeRoute("R" + std::to_string(r), 20)), nullptr);
      }
      testing::internal::CaptureStderr();
      m.model.SetNavigationRoutes(std::move(huge));
      testing::internal::GetCapturedStderr();
      EXPECT_EQ(Sqlite(db, stored), before);
      EXPECT_NE(AllMessages(m).find("Too many routes to store; the stored routes are kept."), std::string::npos);
   }
   ASSERT_EQ(Sqlite(db, "update tab_id_blob set bin = x'01020304050611' where id = 2;"), "");
   testing::internal::CaptureStderr();
   PopupModel m(db);
   EXPECT_TRUE(m.model.GetRoutes().IsEmpty());
   m.model.Update1s();
   vazu::navigation::Routes routes;
   routes.AddToFront(MakeRoute("New", 2));
   m.model.SetNavigationRoutes(std::move(routes));
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(Sqlite(db, stored), "01020304050611\n");
   EXPECT_NE(log.find("Routes: the stored list (7 bytes) is damaged; it is kept and not overwritten."),
             std::string::npos)
      << log;
   const std::string said = AllMessages(m);
   EXPECT_NE(said.find("Stored routes are damaged; they are kept but not loaded."), std::string::npos) << said;
   EXPECT_NE(said.find("Stored routes are damaged and kept; route changes are not stored."), std::string::npos) << said;
   // The route still flies: the list in memory has it.
   EXPECT_EQ(m.model.GetRoutes().GetCount(), 1u);
}

// A crew too large for its BLOB leaves the stored crew, and the pilot is told.
TEST(ModelPersistenceTest, AnOversizedCrewKeepsTheStoredCrew)
{
   cantest::TestFolder folder("model-crew-kept");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   {
      PopupModel m(db);
      m.model.GetCrew().Add({"Ana"});
      m.model.GetCrew().SetPilot("Ana");
      m.model.SaveCrew();
      // 1,000 names of 80 letters do not fit the zero-run coder's 65,535 bytes.
      for (int i = 0; i < 1000; ++i) {
         m.model.GetCrew().Add({std::to_string(i) + std::string(80, 'x')});
      }
      testing::internal::CaptureStderr();
      m.model.SaveCrew();
      testing::internal::GetCapturedStderr();
      EXPECT_NE(AllMessages(m).find("Too many crew members to store; the stored crew is kept."), std::string::npos);
   }
   can::DirectNOD nod;
   tarvo::Model again(111, nod, db);
   EXPECT_EQ(again.GetCrew().GetPilot(), "Ana");
   ASSERT_EQ(again.GetCrew().GetMembers().size(), 1u);
   EXPECT_EQ(again.GetCrew().GetMembers()[0].name, "Ana");
}

// A stored user-waypoint list that does not read is not replaced by the
// empty list: the next save keeps it and the pilot is told.
TEST(ModelPersistenceTest, ADamagedUserWaypointListIsKept)
{
   cantest::TestFolder folder("model-users-kept");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   {
      PopupModel m(db);
      m.model.GetUserWaypoints().Add(vazu::waypoint::User({0.25f, 0.8f, 400.0f}, "Field", "", {}));
      EXPECT_TRUE(m.model.SaveUserWaypoints());
   }
   ASSERT_EQ(Sqlite(db, "update tab_id_blob set bin = x'01020304050612' where id = 4;"), "");
   testing::internal::CaptureStderr();
   PopupModel m(db);
   EXPECT_EQ(m.model.GetUserWaypoints().GetCount(), 0u);
   m.model.Update1s();
   m.model.AddUserWaypoint(vazu::waypoint::User({0.25f, 0.8f, 400.0f}, "New", "", {}));
   EXPECT_FALSE(m.model.SaveUserWaypoints());
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(Sqlite(db, "select hex(bin) from tab_id_blob where id = 4;"), "01020304050612\n");
   const std::string said = AllMessages(m);
   EXPECT_NE(said.find("Stored user waypoints are damaged; they are kept but not loaded."), std::string::npos) << said;
   EXPECT_NE(said.find("Stored user waypoints are damaged and kept; waypoint changes are not stored."),
             std::string::npos)
      << said;
   // Erasing them all is the pilot's choice: then the empty list is stored.
   m.model.EraseUserWaypoints();
   EXPECT_TRUE(m.model.SaveUserWaypoints());
   EXPECT_EQ(Sqlite(db, "select hex(substr(bin,-1)) from tab_id_blob where id = 4;"), "12\n");
}

// A child saves options and routes in a loop and is killed with SIGKILL in
// the middle; everything saved before the loop is there on the next start
// and SQLite finds the file sound.
TEST(ModelPersistenceTest, AKillDuringASaveLosesNothingSavedBefore)
{
   cantest::TestFolder folder("model-kill");
   const fs::path db = fs::path(folder.Path()) / "Tarvo.sqlite";
   const fs::path ready = fs::path(folder.Path()) / "ready";
   const pid_t child = ::fork();
   ASSERT_GE(child, 0);
   if (child == 0) {
      can::DirectNOD nod;
      tarvo::Model model(111, nod, db);
      model.GetOptions().units.timeZoneOffset = 7200;
      model.GetOptions().units.SetDirty(true);
      model.SaveOptions();
      vazu::navigation::Routes routes;
      routes.AddToFront(MakeRoute("Kept", 4));
      model.SetNavigationRoutes(std::move(routes));
      WriteFile(ready, "1");
      for (std::uint32_t i = 0;; ++i) {
         model.GetOptions().tarvoMisc.SetDirty(true);
         model.GetOptions().units.SetDirty(true);
         model.SaveOptions();
         vazu::navigation::Routes more;
         for (std::uint32_t k = 0; k < 40; ++k) {
            std::string name(1, 'R');
            name += std::to_string(i) + "-" + std::to_string(k);
            more.AddToFront(MakeRoute(name, 20));
         }
         more.AddToFront(MakeRoute("Kept", 4));
         model.SetNavigationRoutes(std::move(more));
      }
   }
   const auto deadline = std::chrono::steady_clock::now() + 20s;
   while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
   }
   ASSERT_TRUE(fs::exists(ready));
   std::this_thread::sleep_for(300ms); // well inside the save loop
   ASSERT_EQ(::kill(child, SIGKILL), 0);
   int status = 0;
   ASSERT_EQ(::waitpid(child, &status, 0), child);
   EXPECT_TRUE(WIFSIGNALED(status));

   EXPECT_EQ(IntegrityCheck(db), "ok\n");
   can::DirectNOD nod;
   tarvo::Model again(111, nod, db);
   EXPECT_EQ(again.GetOptions().units.timeZoneOffset, 7200);
   ASSERT_FALSE(again.GetRoutes().IsEmpty());
   EXPECT_EQ(again.GetRoutes().Get(0).name, "Kept");
}

TEST(ModelCanCallTest, FailuresShowOnePopupWithTheServiceDataIdAndState)
{
   cantest::TestFolder folder("model-popup");
   PopupModel m(fs::path(folder.Path()) / "Tarvo.sqlite");
   tarvo::Model& model = m.model;
   using can::service::Error;
   EXPECT_TRUE(model.CANReportError("CAN Push service", 81, 0, "APLimits", Error::Success, "Ready"));
   EXPECT_FALSE(model.CANReportError("CAN Push service", 81, 0, "APLimits", Error::Timeout,
                                     can::service::push::GetStateText(can::service::push::State::SendData)));
   // The same failure again within 5 s: no second pop-up.
   EXPECT_FALSE(model.CANReportError("CAN Push service", 81, 0, "APLimits", Error::Timeout,
                                     can::service::push::GetStateText(can::service::push::State::SendData)));
   const auto indexed = can::service::DataIdIndex<can::service::pull::DId>::FromRaw(0x6C5);
   EXPECT_EQ(indexed.GetIdNumber(), 3);
   EXPECT_EQ(indexed.GetIndex(), 5);
   EXPECT_FALSE(model.CANReportError("CAN Pull service", indexed.GetIdNumber(), indexed.GetIndex(), "X",
                                     static_cast<Error>(14), "N/A"));
   std::vector<std::string> shown = m.Shown();
   for (const vazu::message::Message& queued : m.popup.GetMessages().GetQueue()) {
      shown.push_back(queued.GetText());
   }
   const std::string all = [&] {
      std::string s;
      for (const std::string& l : shown) {
         s += l + "|";
      }
      return s;
   }();
   EXPECT_NE(all.find("CAN Push service\n[81,0]:APLimits\nError: timeout, State: SendData"), std::string::npos) << all;
   EXPECT_NE(all.find("CAN Pull service\n[3,5]:X\nError: Unknown error, State: N/A"), std::string::npos) << all;
   EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                           [](const std::string& l) { return l.find("[81,0]:APLimits") != std::string::npos; }),
             1);
   // Without a CAN handler every call fails, each with its pop-up.
   EXPECT_FALSE(model.CANPush(210, can::service::push::Dii(can::service::push::DId::APLimits), {}));
   EXPECT_FALSE(model.CANPull(210, can::service::pull::Dii(can::service::pull::DId::APLimits)).first);
   EXPECT_FALSE(
      model.CANExecuteNoReply(210, can::service::execute::Dii(can::service::execute::DId::Reset), can::Register{}, 0));
   // No air-data unit: the Kalman recording does not start and makes no file.
   const std::string kalman = folder.Path() + "/KalmanData.dat";
   EXPECT_FALSE(model.GetKalmanRecorder().Start(kalman));
   EXPECT_FALSE(fs::exists(kalman));
}

// The display and the simulated air-data unit on one bus.
struct AutopilotRig
{
   AutopilotRig()
   {
      cantest::App();
      cantest::FixNodeId(handler.GetServiceHandler().GetAutoId());
      unit.SetNodeId(200);
      unit.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      testing::internal::CaptureStderr();
      model.Initialize(&handler);
      testing::internal::GetCapturedStderr();
      model.SetPopup(&popup);
      unitPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { airData.Process(m); });
      unit.SetPort(&port);
      port.StartLoopProcess();
      unitPort->StartLoopProcess();
      handler.StartUpdateLoop();
      unitLoop = std::jthread([this](std::stop_token stop) {
         while (!stop.stop_requested()) {
            airData.Update();
            std::this_thread::sleep_for(300us);
         }
      });
      TarvoUnitInfoContainer& list = unit.GetUnitList();
      list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 30001));
      list.OnTick();
      can::UnitInfoBase* pemo = list.Find(210);
      if (pemo == nullptr) {
         ADD_FAILURE() << "the air-data unit is not listed";
         return;
      }
      pemo->SetBuild(1);
      pemo->SetVersion(0x1111);
      pemo->SetDate(common::JulianDay(2460100));
   }
   ~AutopilotRig()
   {
      unitLoop = {};
      handler.StopUpdateLoop();
      port.StopLoopProcess();
      unitPort->StopLoopProcess();
      unit.SetPort(nullptr);
      unit.SetOldServices(nullptr);
      model.SetPopup(nullptr);
   }

   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   // What the pilot has been shown, and is still to be shown.
   std::string Shown()
   {
      std::string text;
      for (int i = 0; i < 400; ++i) {
         popup.ShowIfAny();
      }
      for (const std::string& line : lines) {
         text += line + "\n";
      }
      for (const vazu::message::Message& queued : popup.GetMessages().GetQueue()) {
         text += queued.GetText() + "\n";
      }
      return text;
   }

   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   tarvo::Model model{4242, nod};
   std::unique_ptr<can::LocalBusPort> unitPort;
   unitsim::UnitResponders airData{unitsim::UnitIdentity{},
                                   [this](const can::Message& m) { return unitPort && unitPort->Send(m); }};
   can::LocalBusPort port{bus, [this](const can::Message& m) { handler.Process(m); }};
   std::jthread unitLoop;
};

TEST(ModelAutopilotBlocksTest, LimitsParametersLoopsAndMixerArePulledAndPushedBack)
{
   AutopilotRig rig;
   // Transfer time-outs count only the time the display spends waiting.
   cantest::WaitClock clock;
   rig.model.SetBlockingWait(clock.Waiting());
   // The unit keeps what is pushed to it and serves it to the next pull.
   rig.airData.MirrorPushesToPulls(true);
   std::array<std::uint8_t, 1024> buffer{};
   flash::autopilot::Limits limits;
   limits.maxPitch = 0.25f;
   limits.maxRoll = 0.5f;
   const std::span<std::uint8_t> made = flash::autopilot::Maker::MakeSpan(buffer, limits);
   ASSERT_FALSE(made.empty());
   rig.airData.SetPullData(can::service::pull::Dii(can::service::pull::DId::APLimits), {made.begin(), made.end()});

   auto [ok, bytes] = rig.model.CANPull(210, can::service::pull::Dii(can::service::pull::DId::APLimits));
   ASSERT_TRUE(ok);
   flash::autopilot::Limits read;
   ASSERT_TRUE(flash::autopilot::Parser::Parse(bytes, read));
   EXPECT_EQ(read, limits);

   // The other three blocks go to the unit and come back unchanged.
   flash::autopilot::Parameters parameters;
   flash::autopilot::Loops loops;
   flash::autopilot::Mixer mixer;
   using PushId = can::service::push::DId;
   using PullId = can::service::pull::DId;
   std::array<std::array<std::uint8_t, 1024>, 3> buffers{};
   const std::array<std::pair<PushId, std::span<std::uint8_t>>, 3> blocks{
      std::pair{PushId::APParameters, flash::autopilot::Maker::MakeSpan(buffers[0], parameters)},
      std::pair{PushId::APLoops, flash::autopilot::Maker::MakeSpan(buffers[1], loops)},
      std::pair{PushId::APMixer, flash::autopilot::Maker::MakeSpan(buffers[2], mixer)}};
   for (const auto& [id, block] : blocks) {
      ASSERT_FALSE(block.empty());
      ASSERT_TRUE(rig.model.CANPush(210, can::service::push::Dii(id), block)) << static_cast<int>(id);
      const auto back = rig.model.CANPull(210, can::service::pull::Dii(static_cast<PullId>(static_cast<int>(id))));
      ASSERT_TRUE(back.first);
      EXPECT_EQ(back.second, std::vector<std::uint8_t>(block.begin(), block.end())) << static_cast<int>(id);
   }
   // A block the unit does not have: false, and its pop-up.
   EXPECT_FALSE(rig.model.CANPull(210, can::service::pull::Dii(can::service::pull::DId::UlvoConfig)).first);
   for (int i = 0; i < 10; ++i) {
      rig.popup.ShowIfAny();
   }
   ASSERT_FALSE(rig.lines.empty());
   EXPECT_NE(rig.lines.front().find("CAN Pull service\n[85,0]:"), std::string::npos) << rig.lines.front();
   EXPECT_NE(rig.lines.front().find("Error: requested data is not available"), std::string::npos);
}

// The pilot's answer to every question, with what was asked.
class AskedQuestions final : public core::AbstractQuestion
{
public:
   explicit AskedQuestions(bool yes) : answer(yes) { core::InstallQuestion(this); }
   ~AskedQuestions() override { core::InstallQuestion(nullptr); }
   bool AskYesNo(const QString& text, QWidget* parent, bool focusYes) override
   {
      asked.push_back({text.toStdString(), parent == nullptr, focusYes});
      return answer;
   }
   struct Asked
   {
      std::string text;
      bool withoutParent;
      bool focusYes;
   };
   bool answer;
   std::vector<Asked> asked;
};

constexpr const char* AutopilotRestoreFailed =
   "AUTOPILOT restore has failed. Autopilot function may be compromised.Double check all autopilot parameters "
   "manualy.";

// The autopilot's four blocks kept in the settings database so that one
// backup holds them: pulled together or not at all, offered back only when
// all four are there, pushed back in their order, a failed push told.
TEST(ModelAutopilotBlocksTest, TheFourBlocksAreStoredTogetherAndOfferedBackToTheUnit)
{
   cantest::TestFolder folder("autopilot-store");
   AutopilotRig rig;
   vazu::database::Database database(fs::path(folder.Path()) / "Tarvo.sqlite");
   rig.model.SetDatabase(&database);
   cantest::WaitClock clock;
   rig.model.SetBlockingWait(clock.Waiting());
   using PullId = can::service::pull::DId;
   using PushId = can::service::push::DId;
   // Rows 7, 65536 + 7, 2 x 65536 + 7, 3 x 65536 + 7: limits, parameters,
   // loops, mixer, as pulled under 81 to 84 and pushed back under 81 to 84.
   const std::array<std::uint32_t, 4> rows{7, 65536 + 7, 2 * 65536 + 7, 3 * 65536 + 7};
   const std::array<int, 4> ids{81, 82, 83, 84};
   using Bytes = std::vector<std::uint8_t>;
   std::array<Bytes, 4> blocks;
   for (std::size_t i = 0; i < 4; ++i) {
      blocks[i] = Bytes{static_cast<std::uint8_t>(i + 1), 0x10, 0x20, static_cast<std::uint8_t>(0xA0 + i)};
      rig.airData.SetPullData(can::service::pull::Dii(static_cast<PullId>(ids[i])), blocks[i]);
   }

   EXPECT_TRUE(tarvo::IO::StoreAPToDatabase(rig.model));
   for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(database.ImplGetBLOB(rows[i]), blocks[i]) << rows[i];
   }
   // One pull fails: the four stored before stay together, and the backup
   // hears the unit was not saved.
   rig.airData.SetPullData(can::service::pull::Dii(PullId::APLimits), Bytes{9, 9, 9, 9});
   rig.airData.RemovePullData(can::service::pull::Dii(PullId::APLoops));
   EXPECT_FALSE(tarvo::IO::StoreAPToDatabase(rig.model));
   for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(database.ImplGetBLOB(rows[i]), blocks[i]) << rows[i];
   }

   const std::string question =
      "Do you want to restore AUTOPILOT settings from backup?\nSeetings in the backup may be obsolete!";
   {
      // No: nothing goes to the unit.
      AskedQuestions no(false);
      EXPECT_EQ(tarvo::IO::RestoreAPFromDatabase(rig.model), tarvo::IO::UnitRestore::None);
      ASSERT_EQ(no.asked.size(), 1u);
      EXPECT_EQ(no.asked[0].text, question);
      EXPECT_TRUE(no.asked[0].withoutParent);
      EXPECT_FALSE(no.asked[0].focusYes);
      for (const int id : ids) {
         EXPECT_FALSE(rig.airData.GetPushed(can::service::push::Dii(static_cast<PushId>(id))).has_value()) << id;
      }
   }
   {
      // Yes, the parameters refused: the other three still pushed, and the
      // pilot told.
      rig.airData.RefusePush(can::service::push::Dii(PushId::APParameters));
      AskedQuestions yes(true);
      EXPECT_EQ(tarvo::IO::RestoreAPFromDatabase(rig.model), tarvo::IO::UnitRestore::NotDone);
      ASSERT_EQ(yes.asked.size(), 1u);
      for (std::size_t i = 0; i < 4; ++i) {
         const auto pushed = rig.airData.GetPushed(can::service::push::Dii(static_cast<PushId>(ids[i])));
         EXPECT_EQ(pushed, i == 1 ? std::nullopt : std::optional(blocks[i])) << ids[i];
      }
      const std::string shown = rig.Shown();
      EXPECT_NE(shown.find(AutopilotRestoreFailed), std::string::npos) << shown;
   }
   {
      // A backup without one of the four blocks asks nothing.
      database.ImplSetBLOB(rows[3], {});
      AskedQuestions yes(true);
      EXPECT_EQ(tarvo::IO::RestoreAPFromDatabase(rig.model), tarvo::IO::UnitRestore::None);
      EXPECT_TRUE(yes.asked.empty());
   }
}

// The pilot leaves the restore's wait once the first block went (or the
// display ends): the other three are not sent on, and he is told as after a
// push that fails.
TEST(ModelAutopilotBlocksTest, ARestoreLeftPartWaySendsNoMoreAndIsTold)
{
   cantest::TestFolder folder("autopilot-left");
   AutopilotRig rig;
   vazu::database::Database database(fs::path(folder.Path()) / "Tarvo.sqlite");
   rig.model.SetDatabase(&database);
   cantest::WaitClock clock;
   using PushId = can::service::push::DId;
   for (std::uint16_t i = 0; i < 4; ++i) {
      ASSERT_TRUE(database.ImplSetBLOB(vazu::database::id::Autopilot(i), std::vector<std::uint8_t>{1, 2, 3, 4}));
   }
   apptest::LeavingWait leaving(
      clock.Waiting(), [&rig] { return rig.airData.GetPushed(can::service::push::Dii(PushId::APLimits)).has_value(); });
   rig.model.SetBlockingWait(leaving);
   AskedQuestions yes(true);
   EXPECT_EQ(tarvo::IO::RestoreAPFromDatabase(rig.model), tarvo::IO::UnitRestore::NotDone);
   EXPECT_EQ(leaving.begun, std::vector<std::string>{"Restoring AUTOPILOT"});
   for (const PushId id : {PushId::APParameters, PushId::APLoops, PushId::APMixer}) {
      EXPECT_FALSE(rig.airData.GetPushed(can::service::push::Dii(id)).has_value()) << static_cast<int>(id);
   }
   const std::string shown = rig.Shown();
   EXPECT_NE(shown.find(AutopilotRestoreFailed), std::string::npos) << shown;
}

// The report archive goes only to the station of serial 333, with push
// data id 64, and arrives there whole.
TEST(ProductionReportPushTest, OnlyTheStationOfSerial333GetsTheArchive)
{
   AutopilotRig rig;
   cantest::WaitClock clock;
   rig.model.SetBlockingWait(clock.Waiting());
   std::vector<unsigned char> archive(3000);
   for (std::size_t i = 0; i < archive.size(); ++i) {
      archive[i] = static_cast<unsigned char>(i * 7);
   }
   const auto reportId = can::service::push::Dii(static_cast<can::service::push::DId>(64));
   // The unit on node 210 as the station: the display's list with it under
   // another serial, then one that knows it as 333.
   EXPECT_FALSE(core::PushProductionReport(rig.model, rig.unit.GetUnitList(), archive));
   EXPECT_FALSE(rig.airData.GetPushed(reportId).has_value());
   can::UnitInfoBaseContainer list;
   list.SetOldServices(&rig.handler.GetServiceHandler().GetOldServices());
   list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 333));
   list.OnTick();
   ASSERT_NE(list.FindSerial(333), nullptr);
   EXPECT_TRUE(core::PushProductionReport(rig.model, list, archive));
   EXPECT_EQ(rig.airData.GetPushed(reportId), std::optional(std::vector<std::uint8_t>(archive.begin(), archive.end())));
}

TEST(ApplicationServicesTest, NetworkCheckReadsTheRouteTableAtMostEverySixSeconds)
{
   cantest::TestFolder folder("net-route");
   const fs::path table = fs::path(folder.Path()) / "route";
   const std::string header = "Iface\tDestination\tGateway\tFlags\n";
   WriteFile(table, header + "eth0\t0000FEA9\t00000000\t0001\neth0\t00000000\t0102A8C0\t0003\n");
   core::NetworkCheck check(table, 1000);
   int connects = 0;
   const auto connect = [&connects] { ++connects; };
   EXPECT_FALSE(check.IsAvailable(1000 + 9000, connect)); // too early: the file is not read
   EXPECT_EQ(connects, 0);
   EXPECT_TRUE(check.IsAvailable(1000 + 11000, connect)); // the default route on line 2
   EXPECT_EQ(connects, 1);
   WriteFile(table, header);
   EXPECT_TRUE(check.IsAvailable(1000 + 16000, connect)); // cached
   EXPECT_FALSE(check.IsAvailable(1000 + 17000, connect));

   struct Case
   {
      const char* destination;
      bool route;
   };
   for (const Case& c : {Case{"0000000", false}, Case{"00000000x", false}, Case{"00000000", true}}) {
      WriteFile(table, header + "eth0\t" + c.destination + "\t0102A8C0\t0003\n");
      EXPECT_EQ(core::NetworkCheck::HasDefaultRoute(table), c.route) << c.destination;
   }
   bool opened = true;
   EXPECT_FALSE(core::NetworkCheck::HasDefaultRoute(table.string() + "-missing", &opened));
   EXPECT_FALSE(opened);
}

TEST(ApplicationServicesTest, AMissingRouteTableIsReportedOnceAndWhenItChanges)
{
   cantest::TestFolder folder("net-route-missing");
   const fs::path table = fs::path(folder.Path()) / "route";
   core::NetworkCheck check(table, 0);
   const auto count = [](const std::string& log, const std::string& what) {
      std::size_t n = 0;
      for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) {
         ++n;
      }
      return n;
   };
   std::uint32_t now = 10000;
   ::testing::internal::CaptureStderr();
   for (int i = 0; i < 5; ++i, now += core::NetworkCheck::PeriodMs) {
      EXPECT_FALSE(check.IsAvailable(now));
   }
   WriteFile(table, "Iface\tDestination\tGateway\tFlags\neth0\t00000000\t0102A8C0\t0003\n");
   EXPECT_TRUE(check.IsAvailable(now));
   now += core::NetworkCheck::PeriodMs;
   fs::remove(table);
   EXPECT_FALSE(check.IsAvailable(now));
   const std::string log = ::testing::internal::GetCapturedStderr();
   EXPECT_EQ(count(log, "Error opening " + table.string()), 2u) << log;
   EXPECT_EQ(count(log, "Reading " + table.string() + " again"), 1u) << log;
}

const char* const GoodChecklist =
   R"j({"Language":"English (US)","Voice":"Mike","Root":{"Type":0,"Name":"Checklists","Children":[)j"
   R"j({"Type":1,"Name":"Before take-off","Items":[{"Title":"Fuel","Action":"On","VoiceText":"","VoiceBin":""}]}]}})j";

TEST(ApplicationServicesTest, AReceivedChecklistReplacesTheOldOneOnlyWhenItLoads)
{
   cantest::TestFolder folder("checklist-install");
   const fs::path dir = folder.Path();
   const std::string old = std::string(GoodChecklist);
   WriteFile(dir / "Checklist.ckl", old);

   // Bad JSON: refused, the old file stays, no temporary is left.
   core::ChecklistInstall r = core::InstallChecklist(dir, QByteArray("{\"Language\": [", 14));
   EXPECT_FALSE(r.installed);
   EXPECT_EQ(ReadFile(dir / "Checklist.ckl"), old);
   EXPECT_FALSE(fs::exists(dir / "Checklist.ckl.tmp"));

   // A folder that cannot be written: refused, nothing lost.
   const fs::path missing = dir / "no-such-folder";
   r = core::InstallChecklist(missing, QByteArray(GoodChecklist));
   EXPECT_FALSE(r.installed);
   EXPECT_FALSE(r.message.empty());

   std::string replaced = old;
   replaced.replace(replaced.find("Fuel"), 4, "Mags");
   r = core::InstallChecklist(dir, QByteArray::fromStdString(replaced));
   EXPECT_TRUE(r.installed) << r.message;
   EXPECT_EQ(ReadFile(dir / "Checklist.ckl"), replaced);
}

// A lone UTF-16 surrogate escape becomes U+FFFD at load: the checklist loads,
// and what it saves loads back to the same tree.
TEST(ApplicationServicesTest, ALoneSurrogateEscapeDoesNotMakeAnUnloadableFile)
{
   using vazu::checklist::SerializeJSON;
   std::string text = GoodChecklist;
   text.replace(text.find("\"Fuel\""), 6, "\"Fuel\\uDD9E\"");
   auto [tree, voice] = SerializeJSON::Load(text);
   ASSERT_TRUE(tree);
   const std::string saved = SerializeJSON::Save(*tree, voice);
   EXPECT_NE(saved.find("Fuel\xEF\xBF\xBD"), std::string::npos);
   auto [again, againVoice] = SerializeJSON::Load(saved);
   ASSERT_TRUE(again);
   EXPECT_TRUE(again->IsSameTree(*tree));
   EXPECT_EQ(SerializeJSON::Save(*again, againVoice), saved);
   // A proper pair stays the character it encodes.
   std::string pair = GoodChecklist;
   pair.replace(pair.find("\"Fuel\""), 6, "\"Fuel\\uD83D\\uDE00\"");
   auto [withPair, pairVoice] = SerializeJSON::Load(pair);
   ASSERT_TRUE(withPair);
   EXPECT_NE(SerializeJSON::Save(*withPair, pairVoice).find("Fuel\xF0\x9F\x98\x80"), std::string::npos);
}

TEST(ApplicationServicesTest, FISBMetarReachesTheModelsStore)
{
   can::DirectNOD nod;
   tarvo::Model model(111, nod);
   const std::vector<std::string> reports{"METAR KJFK 121251Z 31012KT 10SM", "METAR KJFK "};
   model.StoreFISBText(reports);
   EXPECT_EQ(model.GetMetar().Get("KJFK"), "KJFK 121251Z 31012KT 10SM");
   EXPECT_EQ(model.GetMetar().GetCount(), 1u);
}

} // namespace

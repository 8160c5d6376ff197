// Two displays on one bus: a settings change on the first reaches the second
// through the settings image (push 65), and the second stores only what the
// transfer sends, and only from the other display.

#include "can/transfer/SettingsTransfer.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/io/TarvoIO.h"
#include "app/tests/support/RecordingModelHost.h"
#include "app/tests/support/TwoDisplays.h"
#include "can/DirectNOD.h"
#include "can/Message.h"
#include "can/port/LocalBus.h"
#include "can/service/pull/TransferFrame.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/tests/support/Occurrences.h"
#include "foundation/time/MonotonicClock.h"
#include "navigation/waypoint/UserWaypointsBlob.h"
#include "options/OptionFiko.h"
#include "options/OptionKey.h"
#include "options/database/Database.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <sqlite3.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SettingsTransferTest : public apptest::TwoDisplays
{
protected:
   SettingsTransferTest() : TwoDisplays("app-settings") {}
   // Runs the second display's 50 ms update until the condition holds.
   template <class Fn>
   bool RunUntil(Fn done)
   {
      return TwoDisplays::RunUntil(*b, done);
   }
};

TEST_F(SettingsTransferTest, AChangeOnTheFirstDisplayReachesTheSecondsDatabase)
{
   // Without the other display nothing is sent.
   EXPECT_TRUE(a->model.PushSettings());

   a->Hear(201, 10, 4243);
   b->Hear(200, 10, 4242);
   ASSERT_TRUE(a->model.GetOtherDisplay());
   EXPECT_EQ(a->model.GetOtherDisplay()->node, 201);

   tarvo::Options& options = a->model.GetOptions();
   options.traffic.SetHorizontalLimit(20000.0f);
   options.userCommand.SetCommand(0, 4);
   options.serialPort.SetDevice(0, 150); // this display's own wiring: not copied
   testing::internal::CaptureStdout();
   ASSERT_TRUE(a->model.SaveOptions());
   testing::internal::GetCapturedStdout();

   testing::internal::CaptureStderr();
   const bool pushed = a->model.PushSettings();
   const bool stored = RunUntil([this] { return b->host.settingsReceived > 0; });
   const std::string log = testing::internal::GetCapturedStderr();
   ASSERT_TRUE(pushed) << log;
   ASSERT_TRUE(stored) << log;
   EXPECT_NE(log.find("21 rows stored, 0 refused"), std::string::npos) << log;

   for (const std::uint32_t id : vazu::database::transfer::MakeKeys(10, false, 10, true)) {
      EXPECT_EQ(b->database->ImplGetBLOB(id), a->database->ImplGetBLOB(id)) << id;
   }
   const std::uint32_t serialPorts = vazu::database::id::Option(option::key::SerialPort);
   EXPECT_FALSE(a->database->ImplGetBLOB(serialPorts).empty());
   EXPECT_TRUE(b->database->ImplGetBLOB(serialPorts).empty());

   // After its restart the second display runs with the first one's settings.
   testing::internal::CaptureStdout();
   tarvo::Options restarted(*b->database);
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(restarted.traffic.horizontalLimit, 20000.0f);
   EXPECT_EQ(restarted.userCommand.commands[0], 4);
   EXPECT_EQ(restarted.serialPort.devices[0], 0);
}

TEST_F(SettingsTransferTest, AnImageFromAnotherNodeOrWithOtherRowsIsNotStored)
{
   b->Hear(200, 10, 4242);
   const std::uint32_t traffic = vazu::database::id::Option(option::key::Traffic);
   const std::uint32_t fiko = vazu::database::id::Option(option::key::Fiko);
   const Bytes image{static_cast<std::uint8_t>(traffic), 0, 28, 0, 1, 0, 0, 0, 0x10,
                     static_cast<std::uint8_t>(fiko),    0, 29, 0, 1, 0, 0, 0, 0x11};
   const auto dii = vazu::ModelVisible::PushDII(can::service::push::DId::Options);

   testing::internal::CaptureStderr();
   EXPECT_TRUE(b->model.ProcessPushReceive(230, dii, image)); // a node that is no display
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("from node 230 refused: not the other display"), std::string::npos) << log;
   EXPECT_TRUE(b->database->ImplGetBLOB(traffic).empty());
   EXPECT_EQ(b->host.settingsReceived, 0);

   testing::internal::CaptureStderr();
   EXPECT_TRUE(b->model.ProcessPushReceive(200, dii, image));
   log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(b->database->ImplGetBLOB(traffic), (Bytes{0x10}));
   EXPECT_TRUE(b->database->ImplGetBLOB(fiko).empty()) << log; // the key map is not part of the image
   testing::internal::CaptureStderr();
   EXPECT_TRUE(RunUntil([this] { return b->host.settingsReceived == 1; }));
   testing::internal::GetCapturedStderr();
}

// A second display pushing images as fast as it can: the receiver stores
// each one, restarts once, after the last, and not at all for an image that
// changes nothing. The model's clock is the test's.
TEST_F(SettingsTransferTest, ABurstOfImagesRestartsOnceAfterTheLast)
{
   common::FakeMonotonicClock clock;
   b->Hear(200, 10, 4242);
   const std::uint32_t traffic = vazu::database::id::Option(option::key::Traffic);
   const auto dii = vazu::ModelVisible::PushDII(can::service::push::DId::Options);
   const auto image = [traffic](std::uint8_t value) {
      return Bytes{static_cast<std::uint8_t>(traffic), 0, 28, 0, 1, 0, 0, 0, value};
   };
   constexpr std::uint32_t quiet = tarvo::Model::SettingsRestartQuietMs;
   testing::internal::CaptureStderr();
   for (std::uint8_t i = 1; i <= 5; ++i) {
      EXPECT_TRUE(b->model.ProcessPushReceive(200, dii, image(i)));
      b->model.Update50ms();
      EXPECT_EQ(b->database->ImplGetBLOB(traffic), Bytes{i});
      clock.Advance(quiet - 1); // the next image arrives within the quiet time
   }
   EXPECT_EQ(b->host.settingsReceived, 0);
   // The burst ends: one restart, once the quiet time after the last is over.
   clock.Advance(1);
   b->model.Update50ms();
   EXPECT_EQ(b->host.settingsReceived, 1);
   clock.Advance(quiet);
   b->model.Update50ms();
   EXPECT_EQ(b->host.settingsReceived, 1);
   // The same image again changes no row: no restart for it.
   EXPECT_TRUE(b->model.ProcessPushReceive(200, dii, image(5)));
   clock.Advance(2 * quiet);
   b->model.Update50ms();
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("1 rows stored, 0 refused, 0 failed, 0 changed"), std::string::npos) << log;
   EXPECT_EQ(b->host.settingsReceived, 1);
}

// The stick-grip key map (push 67) comes only from a display; another node
// pushing it on every pass neither changes it nor writes flash, and a
// display pushing it every 100 ms is saved at most once a second, the last
// map kept. The model's clock is the test's.
TEST_F(SettingsTransferTest, AKeyMapIsTakenOnlyFromADisplayAndSavedAtMostOnceASecond)
{
   common::FakeMonotonicClock clock;
   b->Hear(200, 10, 4242);
   b->Hear(230, 3, 777); // a unit that is no display
   const std::uint32_t fikoRow = vazu::database::id::Option(option::key::Fiko);
   struct Writes
   {
      sqlite3_int64 row;
      int count = 0;
   } writes{fikoRow};
   sqlite3_update_hook(
      b->database->GetHandle(),
      [](void* data, int, const char*, const char*, sqlite3_int64 row) {
         auto* w = static_cast<Writes*>(data);
         w->count += row == w->row ? 1 : 0;
      },
      &writes);
   using F = fiko::config::Function;
   using A = fiko::config::Action;
   const auto map = [](std::uint32_t grip) {
      option::Fiko fiko;
      fiko.SetItems({{grip, 0, F::Key1, A::Ok, A::NotUsed, 0}});
      return option::serialize::Fiko().Pack(fiko);
   };
   const auto grip = [this] {
      const auto& items = b->model.GetOptions().fiko.GetItems();
      return items.empty() ? std::optional<std::uint32_t>() : items[0].grip;
   };

   testing::internal::CaptureStderr();
   const auto dii = vazu::ModelVisible::PushDII(can::service::push::DId::FikoOption);
   for (std::uint32_t i = 0; i < 50; ++i) {
      EXPECT_TRUE(b->model.ProcessPushReceive(230, dii, map(i)));
      b->model.Update50ms();
   }
   std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("Stick-grip key map of"), std::string::npos) << log;
   EXPECT_NE(log.find("from node 230 refused: not a display."), std::string::npos) << log;
   EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 10) << log; // a flood is not logged line by line
   EXPECT_FALSE(grip());
   EXPECT_EQ(writes.count, 0);

   // The other display's push frames on the bus (one block each), as its
   // push service sends them.
   const auto push = [this](const Bytes& bytes) {
      using namespace can::service;
      const std::uint16_t raw = push::Dii(push::DId::FikoOption).GetRaw();
      const auto control = [raw](ControlCode code, std::uint32_t number, std::uint32_t word1) {
         return MakeControlFrame(can::Id::PushRequest, 200, 201, MakeWord0(number, raw, code), word1);
      };
      portA->Send(control(ControlCode::Start, static_cast<std::uint32_t>(bytes.size()), GetCRC32(bytes)));
      portA->Send(control(ControlCode::Block, 0, GetCRC16(bytes)));
      for (std::size_t at = 0; at < bytes.size(); at += 8) {
         portA->Send(MakeDataFrame(can::Id::PushRequest, 200, 201,
                                   std::span(bytes).subspan(at, std::min<std::size_t>(8, bytes.size() - at))));
      }
   };
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   constexpr std::uint32_t pushes = 30;
   for (std::uint32_t i = 0; i < pushes; ++i) {
      push(map(1000 + i));
      ASSERT_TRUE(RunUntil([&] { return grip() == 1000 + i; })) << i;
      clock.Advance(100);
   }
   // Saved when the first came, then once a second: at 1 s, 2 s and, for
   // the last ones, 3 s.
   const bool stored = RunUntil([&] { return b->database->ImplGetBLOB(fikoRow) == map(1000 + pushes - 1); });
   testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
   EXPECT_TRUE(stored);
   EXPECT_EQ(writes.count, 4);
   sqlite3_update_hook(b->database->GetHandle(), nullptr, nullptr);
}

TEST_F(SettingsTransferTest, MarkersFromTheOtherDisplayStopAtTheLimit)
{
   b->Hear(200, 10, 4242);
   vazu::waypoint::UserWaypoints& user = b->model.GetUserWaypoints();
   for (std::size_t i = user.GetCount(); i + 1 < tarvo::IO::MaxUserWaypointsForMarkers; ++i) {
      user.Add(vazu::waypoint::User(map::Coordinate3D(0.25f, 0.8f, 300.0f), fmt::format("W{}", i), "", {}));
   }
   const Bytes marker = vazu::waypoint::fbs::MakeBLOB(vazu::waypoint::User({0.25f, 0.8f, 300.0f}, "MARK", "", {}));
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   EXPECT_TRUE(tarvo::IO::ReceiveMarker(b->model, 200, marker));
   EXPECT_FALSE(tarvo::IO::ReceiveMarker(b->model, 200, marker));
   EXPECT_FALSE(tarvo::IO::ReceiveMarker(b->model, 200, marker));
   const std::string log = testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(user.GetCount(), tarvo::IO::MaxUserWaypointsForMarkers);
   EXPECT_NE(log.find("Marker 'MARK' from node 200 refused: 2000 user waypoints already."), std::string::npos) << log;
}

// A settings database that takes no writes (here: a schema of its own): the
// pilot is told once that settings are not kept, whatever the number of
// failed saves, and the log carries SQLite's own error each time.
TEST_F(SettingsTransferTest, ADatabaseThatRefusesWritesIsToldToThePilotOnce)
{
   const fs::path file = dir / "Refusing.sqlite";
   std::system(
      ("sqlite3 '" + file.string() + "' 'CREATE TABLE tab_id_blob (id INTEGER PRIMARY KEY, bin BLOB, extra NOT NULL);'")
         .c_str());
   testing::internal::CaptureStdout();
   vazu::database::Database refusing(file);
   testing::internal::GetCapturedStdout();
   b->model.SetDatabase(&refusing);
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   for (int i = 0; i < 3; ++i) {
      b->model.GetOptions().traffic.SetHorizontalLimit(1000.0f * static_cast<float>(i + 1));
      EXPECT_FALSE(b->model.SaveOptions());
      b->model.SaveRoutes();
   }
   const std::string log = testing::internal::GetCapturedStderr();
   testing::internal::GetCapturedStdout();
   b->model.SetDatabase(b->database.get());
   EXPECT_TRUE(b->model.IsSettingsLossTold());
   // Posted once (logged, and queued for the pop-up).
   EXPECT_EQ(
      testsupport::Occurrences(log, "Log message Settings cannot be stored: changes are lost at the next start."), 1u)
      << log;
   EXPECT_EQ(testsupport::Occurrences(log, "table tab_id_blob has 3 columns but 2 values were supplied"), 6u + 1u)
      << log;
   EXPECT_TRUE(b->model.GetOptions().traffic.IsDirty()); // kept for a later save
}

} // namespace

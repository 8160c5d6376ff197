// Two displays on one bus: a settings change on the first reaches the second
// through the settings image (push 65), and the second stores only what the
// transfer sends, and only from the other display.

#include "can/transfer/SettingsTransfer.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/tests/support/RecordingModelHost.h"
#include "can/DirectNOD.h"
#include "can/Message.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/UnitRig.h"
#include "options/database/Database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// One display with its settings database, on the bus.
struct TransferDisplay
{
   TransferDisplay(std::uint8_t node, std::uint32_t serial, bool slave, const fs::path& file)
      : handler(&unit, nod, serial), model(serial, nod), ownSerial(serial)
   {
      cantest::App();
      testing::internal::CaptureStdout();
      database = std::make_unique<vazu::database::Database>(file);
      model.SetDatabase(database.get());
      model.GetOptions().Load(*database);
      testing::internal::GetCapturedStdout();
      model.SetSlave(slave);
      model.SetHost(&host);
      unit.SetNodeId(node);
      unit.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      testing::internal::CaptureStderr(); // the alarm list
      model.Initialize(&handler);
      testing::internal::GetCapturedStderr();
   }
   ~TransferDisplay() { unit.SetOldServices(nullptr); }

   // A unit heard on the bus, with its whole identity; the exchange needs
   // this display's own record as well as the other one's.
   void Hear(std::uint8_t node, std::uint8_t kind, std::uint32_t serial)
   {
      TarvoUnitInfoContainer& list = unit.GetUnitList();
      if (list.GetThisTarvoOrBrino() == nullptr) {
         list.SetOwnIdentity({100, 0x3A21, ownSerial, common::JulianDay(2460000)});
         list.ProcessSignOfLife(can::MakeSignOfLife(unit.GetNodeId(), 10, ownSerial));
      }
      list.ProcessSignOfLife(can::MakeSignOfLife(node, kind, serial));
      list.OnTick();
      if (can::UnitInfoBase* heard = list.Find(node); heard != nullptr && !heard->IsValid()) {
         heard->SetVersion(0x3A21);
         heard->SetDate(common::JulianDay(2460000));
         heard->SetBuild(100);
      }
   }

   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler;
   apptest::RecordingModelHost host; // settings received: restarts
   tarvo::Model model;
   std::unique_ptr<vazu::database::Database> database;
   std::uint32_t ownSerial = 0;
};

class SettingsTransferTest : public testing::Test
{
protected:
   SettingsTransferTest()
   {
      dir = fs::path(TARVO_BINARY_DIR) / "test-tmp" / "app-settings"
          / testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(dir);
      fs::create_directories(dir);
      a = std::make_unique<TransferDisplay>(200, 4242, false, dir / "A.sqlite");
      b = std::make_unique<TransferDisplay>(201, 4243, true, dir / "B.sqlite");
      portA = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { a->handler.Process(m); });
      portB = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { b->handler.Process(m); });
      a->unit.SetPort(portA.get());
      b->unit.SetPort(portB.get());
      for (TransferDisplay* d : {a.get(), b.get()}) {
         d->handler.StartUpdateLoop();
      }
      portA->StartLoopProcess();
      portB->StartLoopProcess();
   }
   ~SettingsTransferTest() override
   {
      portA->StopLoopProcess();
      portB->StopLoopProcess();
      for (TransferDisplay* d : {a.get(), b.get()}) {
         d->handler.StopUpdateLoop();
         d->unit.SetPort(nullptr);
      }
   }
   // Runs the second display's 50 ms update until the condition holds.
   template <class Fn>
   bool RunUntil(Fn done)
   {
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         std::this_thread::sleep_for(5ms);
         b->model.Update50ms();
      }
      return done();
   }

   fs::path dir;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   std::unique_ptr<TransferDisplay> a;
   std::unique_ptr<TransferDisplay> b;
   std::unique_ptr<can::LocalBusPort> portA;
   std::unique_ptr<can::LocalBusPort> portB;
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
   EXPECT_EQ(b->host.settingsReceived, 1);
}

} // namespace

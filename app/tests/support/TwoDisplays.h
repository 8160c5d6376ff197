#pragma once

// Two displays on one in-process bus, each with its CAN handler, unit and
// product model on its own settings database: the exchanges between the
// displays run as in the aircraft.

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

#include <unistd.h>

namespace apptest {

// One display with its settings database, on the bus.
struct Display
{
   Display(std::uint8_t node, std::uint32_t serial, bool slave, const std::filesystem::path& file)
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
   ~Display() { unit.SetOldServices(nullptr); }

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

// Display A (node 200, the first) and B (node 201, the second), their
// handlers and bus ports running.
class TwoDisplays : public testing::Test
{
protected:
   explicit TwoDisplays(const char* folder)
   {
      dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp"
          / (std::string(folder) + "-" + std::to_string(::getpid()) + "-"
             + testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      a = std::make_unique<Display>(200, 4242, false, dir / "A.sqlite");
      b = std::make_unique<Display>(201, 4243, true, dir / "B.sqlite");
      portA = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { a->handler.Process(m); });
      portB = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { b->handler.Process(m); });
      a->unit.SetPort(portA.get());
      b->unit.SetPort(portB.get());
      for (Display* d : {a.get(), b.get()}) {
         d->handler.StartUpdateLoop();
      }
      portA->StartLoopProcess();
      portB->StartLoopProcess();
   }
   ~TwoDisplays() override
   {
      portA->StopLoopProcess();
      portB->StopLoopProcess();
      for (Display* d : {a.get(), b.get()}) {
         d->handler.StopUpdateLoop();
         d->unit.SetPort(nullptr);
      }
   }
   // Runs the display's 50 ms update until the condition holds.
   template <class Fn>
   static bool RunUntil(Display& display, Fn done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
         display.model.Update50ms();
      }
      return done();
   }

   std::filesystem::path dir;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   std::unique_ptr<Display> a;
   std::unique_ptr<Display> b;
   std::unique_ptr<can::LocalBusPort> portA;
   std::unique_ptr<can::LocalBusPort> portB;
};

} // namespace apptest

#pragma once

// The display's model, CAN handler and unit list on an in-process bus with
// simulated units, each on its own port and service loop: for the unit
// dialogs, which talk to the units through the model and the handler. The
// Qt application must exist before (the widget tests' or cantest::App()).

#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/tests/support/RecordedPopup.h"
#include "can/DirectNOD.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/time/MonotonicClock.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace apptest {

// The pop-up (a base, so it outlives the model that shows on it) keeps
// what the model posts.
class UnitBusRig : public RecordedPopup
{
public:
   // One simulated unit on the bus.
   struct Unit
   {
      Unit(std::shared_ptr<can::LocalBus> bus, const unitsim::UnitIdentity& identity)
         : responders(identity, [this](const can::Message& m) { return port && port->Send(m); })
      {
         port = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { responders.Process(m); });
         port->StartLoopProcess();
         loop = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
               responders.Update();
               std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
         });
      }
      ~Unit()
      {
         loop = {};
         port->StopLoopProcess();
      }
      std::unique_ptr<can::LocalBusPort> port;
      unitsim::UnitResponders responders;
      std::jthread loop;
   };

   UnitBusRig()
   {
      cantest::FixNodeId(handler.GetServiceHandler().GetAutoId());
      display.SetNodeId(200);
      display.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      model.Initialize(&handler);
      model.SetPopup(&popup);
      display.SetPort(&port);
      port.StartLoopProcess();
      handler.StartUpdateLoop();
   }
   ~UnitBusRig()
   {
      m_pacer = {};
      m_pacedClock.reset();
      units.clear();
      handler.StopUpdateLoop();
      port.StopLoopProcess();
      display.SetPort(nullptr);
      display.SetOldServices(nullptr);
      model.SetPopup(nullptr);
   }

   // A unit answering on the bus and listed with a complete identity (its
   // hardware version as given), with the blocks its kind keeps.
   unitsim::UnitResponders& Add(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial,
                                std::uint8_t hardwareVersion = 0x21)
   {
      unitsim::UnitIdentity identity;
      identity.node = node;
      identity.hardwareId = hardwareId;
      identity.serial = serial;
      identity.hardwareVersion = hardwareVersion;
      Unit& unit = [&]() -> Unit& {
         std::lock_guard lock(m_unitsMutex);
         return units.emplace_back(bus, identity);
      }();
      unitsim::AddFlashBlocks(unit.responders, hardwareId);
      List(node, hardwareId, serial, hardwareVersion);
      return unit.responders;
   }
   // Lists a unit without anything answering for it; false when the list
   // did not take it.
   bool List(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial, std::uint8_t hardwareVersion = 0x21)
   {
      TarvoUnitInfoContainer& list = display.GetUnitList();
      list.ProcessSignOfLife(can::MakeSignOfLife(node, hardwareId, serial));
      list.OnTick();
      can::UnitInfoBase* info = list.Find(node);
      if (info == nullptr) {
         return false;
      }
      info->SetBuild(1);
      info->SetVersion(static_cast<std::uint16_t>(0x1100 | hardwareVersion));
      info->SetDate(common::JulianDay(2460100));
      return true;
   }

   // From now on the monotonic clock of the process (common::GetTime) runs
   // only while the bus carries nothing: every frame sent has been handed
   // on and every unit has run its update at the present time. It never
   // runs faster than the real one. The display's deadlines (a command's
   // 100 ms, a transfer's time-outs) then measure a unit's silence, not how
   // late a busy machine runs the units' threads.
   void PaceClock()
   {
      m_pacedClock = std::make_unique<common::FakeMonotonicClock>(common::GetTime());
      m_pacer = std::jthread([this](std::stop_token stop) {
         while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            {
               std::lock_guard lock(m_unitsMutex);
               for (Unit& unit : units) {
                  unit.responders.Update();
               }
            }
            if (bus->IsIdle()) {
               m_pacedClock->Advance(1);
            }
         }
      });
   }

   // Drops every unit between two passes of the paced clock's updates.
   void ClearUnits()
   {
      std::lock_guard lock(m_unitsMutex);
      units.clear();
   }

   // Every notice posted, shown or queued, one per line.
   std::string Messages() { return RecordedPopup::Messages(10); }

   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD nod;
   TarvoUnitCAN display;
   tarvo::CANHandler handler{&display, nod, 4242};
   tarvo::Model model{4242, nod};
   can::LocalBusPort port{bus, [this](const can::Message& m) { handler.Process(m); }};
   std::list<Unit> units; // added to under m_unitsMutex

private:
   std::mutex m_unitsMutex;
   std::unique_ptr<common::FakeMonotonicClock> m_pacedClock;
   std::jthread m_pacer;
};

} // namespace apptest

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
#include "can/tests/support/TransferRig.h"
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
#include <vector>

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
         loop = std::make_unique<cantest::PassLoop>([this] { responders.Update(); }, 300);
      }
      ~Unit()
      {
         loop.reset();
         port->StopLoopProcess();
      }
      std::unique_ptr<can::LocalBusPort> port;
      unitsim::UnitResponders responders;
      std::unique_ptr<cantest::PassLoop> loop; // its passes are the unit's turns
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
   // only while the bus carries nothing and every unit has had its turn: a
   // millisecond passes only after each unit's own loop ran a pass since the
   // last one and every frame sent has been handed on. It never runs faster
   // than the real one. The display's deadlines (a command's 100 ms, a
   // transfer's time-outs) then measure a unit's silence, not how late a
   // busy machine runs the units' threads.
   void PaceClock()
   {
      m_pacedClock = std::make_unique<common::FakeMonotonicClock>(common::GetTime());
      m_pacer = std::jthread([this](std::stop_token stop) {
         std::vector<std::uint64_t> passes;
         while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (HadTheirTurn(passes)) {
               m_pacedClock->Advance(1);
            }
         }
      });
   }

   // Drops every unit under the rig's lock: the paced clock never reads one
   // being destroyed.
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
   std::list<Unit> units; // added to and removed from under m_unitsMutex

private:
   std::vector<const cantest::PassLoop*> Loops()
   {
      std::lock_guard lock(m_unitsMutex);
      std::vector<const cantest::PassLoop*> loops;
      for (const Unit& unit : units) {
         loops.push_back(unit.loop.get());
      }
      return loops;
   }
   // True once every unit's loop ran a pass since the last true and the bus
   // is idle; `passes` keeps the counts of that last time.
   bool HadTheirTurn(std::vector<std::uint64_t>& passes)
   {
      const std::vector<const cantest::PassLoop*> loops = Loops();
      passes.resize(loops.size(), 0); // a unit added since: its first pass counts
      std::vector<std::uint64_t> now(loops.size());
      for (std::size_t i = 0; i < loops.size(); ++i) {
         now[i] = loops[i]->GetPasses();
         if (now[i] == passes[i]) {
            return false;
         }
      }
      if (!bus->IsIdle()) {
         return false;
      }
      // Passes counted from here on follow every frame handed on so far.
      passes = std::move(now);
      return true;
   }

   std::mutex m_unitsMutex;
   std::unique_ptr<common::FakeMonotonicClock> m_pacedClock;
   std::jthread m_pacer;
};

} // namespace apptest

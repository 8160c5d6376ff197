#pragma once

// The display's side for the unit objects, the unit list and the firmware
// programming, on a bus shared with simulated units: a node object that
// hands download values, upload frames, module answers and firmware pages to
// the unit list and the programmer, the CAN handler with the execute
// requester, the programming requester and the handler's update loop.

#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/handler/CANHandler.h"
#include "can/oldservice/ApsRequester.h"
#include "can/service/ObsoleteSender.h"
#include "can/service/execute/ExecuteRequest.h"
#include "can/tests/support/NodeIds.h"
#include "can/tests/support/TransferRig.h"
#include "can/unit/UnitInfoBase.h"
#include "can/unit/UnitInfoBaseContainer.h"
#include "foundation/time/MonotonicClock.h"
#include "tools/unitsim/bootloader/SimBootloader.h"

#include <QCoreApplication>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

#include <atomic>
#include <memory>
#include <mutex>

namespace cantest {

// The rigs' blocking waits serve the test's pending events, as the display's
// GUI wait does.
inline common::Wait& ProcessingEvents()
{
   static common::WaitFunction wait([] { QCoreApplication::processEvents(); });
   return wait;
}

// The one Qt application of a test program (the unit list's timer and the
// blocking waits need its event loop): the one there is, or else one kept to
// the end of the process, of the kind the program's widget tests need where
// it links the widgets (as QtTest's own main chooses): run whole, the
// program is one process, and a widget test after this one would otherwise
// find an application it cannot use and make a second.
inline QCoreApplication& App()
{
   if (QCoreApplication* existing = QCoreApplication::instance()) {
      return *existing;
   }
   static int argc = 1;
   static char name[] = "tarvo-test";
   static char* argv[] = {name, nullptr};
#ifdef QT_WIDGETS_LIB
   if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
   }
   return *new QApplication(argc, argv);
#else
   static QCoreApplication app(argc, argv);
   return app;
#endif
}

// Moves a node-id assignment to fixed at once (under a frozen clock), so that
// the signs of life of others reach the unit list.
inline void FixNodeId(can::SOLAutoId& id)
{
   common::FakeMonotonicClock clock(1000000);
   id.Reset();
   clock.Advance(2001);
   id.Update(0, 0);
   clock.Advance(8001);
   id.Update(0, 0);
}

// Makes sure the application exists before the members that need it.
struct AppFirst
{
   AppFirst() { App(); }
};

class UnitDisplay : private AppFirst
{
public:
   class Node : public can::oldservice::AbstractUnit
   {
   public:
      explicit Node(std::uint8_t node) : AbstractUnit(node) {}

      bool PostMessage(const can::Message& m) const override
      {
         can::AbstractCanPort* port = m_port.load(std::memory_order_acquire);
         return port != nullptr && port->Send(m);
      }
      bool IsSpaceFor(std::uint32_t) const override { return true; }
      bool GetDownloadData(std::uint32_t, std::uint8_t index, can::oldservice::DataType& type,
                           can::Register& value) const override
      {
         return list != nullptr && oldServices != nullptr
             && list->GetDownloadData(oldServices->GetDownloadNode(), index, type, value);
      }
      bool StoreUploadMessage(const can::Message& m) override { return list != nullptr && list->StoreUploadMessage(m); }
      void ProcessModuleInfoResponse(const can::Message& m) override
      {
         if (list != nullptr) {
            list->ProcessModuleInfoResponse(m);
         }
      }
      void ProcessModuleConfigResponse(const can::Message& m) override
      {
         if (list != nullptr) {
            list->ProcessModuleConfigResponse(m);
         }
      }
      std::uint32_t GetAPSPageCount(std::uint8_t hardwareId, std::uint8_t hardwareVersion) override
      {
         return programmer != nullptr ? programmer->Start(hardwareId, hardwareVersion) : 0;
      }
      const std::uint32_t* GetAPSPageAddress(std::uint32_t page, std::uint32_t size, std::uint32_t& crc) override
      {
         const std::uint32_t* data = nullptr;
         crc = 0;
         if (programmer != nullptr) {
            programmer->GetPage(page, size, data, crc);
         }
         return data;
      }
      void SetPort(can::AbstractCanPort* port) { m_port.store(port, std::memory_order_release); }

      can::UnitInfoBaseContainer* list = nullptr;
      can::oldservice::OldServices* oldServices = nullptr;
      can::UnitProgrammer* programmer = nullptr;

   private:
      std::atomic<can::AbstractCanPort*> m_port{nullptr};
   };

   class Handler : public can::CANHandler<std::mutex, Sender>
   {
   public:
      Handler(can::oldservice::AbstractUnit* node, std::uint32_t serial, can::UnitInfoBaseContainer* list,
              common::Wait& waiting = ProcessingEvents())
         : CANHandler(Sender(node), nullptr, 10, serial, waiting,
                      [list](const can::Message& m) { list->ProcessSignOfLife(m); }, {})
      {
      }
      void ProcessStatus(const can::Message&) override {}
      void ProcessSpecial(const can::Message&) override {}
   };

   // waiting: what the blocking transfers do while they wait (a WaitClock's
   // to run them on its clock).
   UnitDisplay(const PortFactory& ports, std::uint8_t node = Display, std::uint32_t serial = 1000,
               common::Wait& waiting = ProcessingEvents())
      : aps(&m_node),
        m_node(node),
        m_handler(&m_node, serial, &list, waiting),
        m_execute(&m_handler.GetServiceHandler().GetSender(), 16)
   {
      App();
      m_handler.GetServiceHandler().RegisterService(&m_execute);
      m_node.list = &list;
      m_node.oldServices = &m_handler.GetServiceHandler().GetOldServices();
      m_node.programmer = &programmer;
      programmer.SetRequester(&aps);
      list.SetOldServices(&m_handler.GetServiceHandler().GetOldServices());
      GetOldServices().SetAPS(&aps);
      GetOldServices().SetAnswerBootloadErrors(true);
      can::UnitInfoBase::Connect(m_handler);
      m_port = ports([this](const can::Message& m) { Receive(m); });
      m_node.SetPort(m_port.get());
      m_port->StartLoopProcess();
      m_loop = std::make_unique<PassLoop>([this] { Pass(); }, 300);
   }
   ~UnitDisplay()
   {
      m_loop.reset();
      m_port->StopLoopProcess();
      m_node.SetPort(nullptr);
      can::UnitInfoBase::Disconnect();
   }

   void FixNodeId() { cantest::FixNodeId(m_handler.GetServiceHandler().GetAutoId()); }

   std::uint8_t GetNodeId() const { return m_node.GetNodeId(); }
   Handler& GetHandler() { return m_handler; }
   const PassLoop& GetLoop() const { return *m_loop; }
   can::oldservice::OldServices& GetOldServices() { return m_handler.GetServiceHandler().GetOldServices(); }

   can::UnitInfoBaseContainer list;
   can::UnitProgrammerTarvo programmer;
   can::oldservice::APS_A aps;

private:
   void Receive(const can::Message& m) { m_handler.Process(m); }

   // One pass of the display's update thread; the programmer lets go of its
   // image once a programming run has ended.
   void Pass()
   {
      m_handler.UpdatePass();
      if (aps.GetState() > can::oldservice::APS_A::SendingPage) {
         programmer.Reset();
      }
   }

   Node m_node;
   Handler m_handler;
   can::service::execute::ExecuteRequest<std::mutex, Sender> m_execute;
   std::unique_ptr<can::AbstractCanPort> m_port;
   std::unique_ptr<PassLoop> m_loop;
};

// The display without a bus: every frame it sends is recorded, answers are
// fed in by the test through the handler.
class RecordingDisplay : private AppFirst
{
public:
   explicit RecordingDisplay(std::uint8_t nodeId = Display)
      : node(nodeId), handler(&node, 1000, &list), execute(&handler.GetServiceHandler().GetSender(), 16), aps(&node)
   {
      App();
      handler.GetServiceHandler().RegisterService(&execute);
      list.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      handler.GetServiceHandler().GetOldServices().SetAPS(&aps);
      can::UnitInfoBase::Connect(handler);
      FixNodeId(handler.GetServiceHandler().GetAutoId());
      node.SetNodeId(nodeId);
   }
   ~RecordingDisplay() { can::UnitInfoBase::Disconnect(); }

   // The requests sent, by service code (ids 128/38), in order.
   std::vector<can::Message> Take() { return node.Take(); }

   RecordingNode node;
   can::UnitInfoBaseContainer list;
   UnitDisplay::Handler handler;
   can::service::execute::ExecuteRequest<std::mutex, Sender> execute;
   can::oldservice::APS_A aps;
};

// A unit in its boot loader on its own port.
class BootloaderSide
{
public:
   BootloaderSide(const PortFactory& ports, const unitsim::SimBootloader::Config& config)
      : bootloader(config, [this](const can::Message& m) {
           can::AbstractCanPort* port = m_portPtr.load(std::memory_order_acquire);
           return port != nullptr && port->Send(m);
        })
   {
      m_port = ports([this](const can::Message& m) { bootloader.Process(m); });
      m_portPtr.store(m_port.get(), std::memory_order_release);
      m_port->StartLoopProcess();
   }
   ~BootloaderSide()
   {
      m_port->StopLoopProcess();
      m_portPtr.store(nullptr, std::memory_order_release);
   }

   unitsim::SimBootloader bootloader;

private:
   std::atomic<can::AbstractCanPort*> m_portPtr{nullptr};
   std::unique_ptr<can::AbstractCanPort> m_port;
};

// A unit's sign of life every 500 ms into the display's list (as the
// handler passes them on), so that the list keeps the unit while a test
// runs long transfers.
class KeepAlive
{
public:
   KeepAlive(can::UnitInfoBaseContainer& list, std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
      : m_loop(
         [&list, node, hardwareId, serial] { list.ProcessSignOfLife(can::MakeSignOfLife(node, hardwareId, serial)); },
         500000)
   {
   }

private:
   PassLoop m_loop;
};

// Processes events until cond holds or ms passed.
inline bool ProcessUntil(const std::function<bool()>& cond, std::uint32_t ms = 5000)
{
   const std::uint32_t start = common::GetTime();
   while (!cond()) {
      if (common::MsSince(start, common::GetTime()) > ms) {
         return false;
      }
      can::UnitInfoBase::Wait(2);
   }
   return true;
}

// Module-information requests (id 128, code 12) among the frames: their codes.
inline std::vector<int> InfoRequests(const std::vector<can::Message>& frames)
{
   std::vector<int> codes;
   for (const can::Message& m : frames) {
      if (m.GetId() == can::Id::ServiceRequest && m.GetServiceCode() == 12) {
         codes.push_back(m.GetMessageCode());
      }
   }
   return codes;
}

} // namespace cantest

// The display's unit list and unit programmer, wired to its CAN handler as the
// program wires them, against simulated units on an in-process bus.

#include "app/GuiWait.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/input/InputRoad.h"
#include "app/input/InputStamp.h"
#include "app/tests/support/LeavingWait.h"
#include "app/tests/support/PollUntil.h"
#include "can/DirectNOD.h"
#include "can/firmware/FirmwareUpdate.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/oldservice/ApsRequester.h"
#include "can/oldservice/NodeServiceFrame.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/FirmwareFiles.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/AutopilotTransfers.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/parallel/Wait.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "services/update/ModelData.h"
#include "services/update/UBoot.h"
#include "tools/unitsim/Simulator.h"
#include "tools/unitsim/responders/RespondingUnits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The display's upload requests to the engine unit (node 230) as they go
// out on the bus: every try of an upload is one.
struct EngineUploads
{
   explicit EngineUploads(std::shared_ptr<can::LocalBus> bus)
      : port(std::move(bus), [this](const can::Message& m) {
           if (m.GetId() == can::Id::ServiceRequest && m.GetDestination() == 230
               && m.GetServiceCode() == static_cast<std::uint8_t>(can::oldservice::ServiceCode::DataUpload)) {
              ++tries;
           }
        })
   {
      port.StartLoopProcess();
   }
   ~EngineUploads() { port.StopLoopProcess(); }
   EngineUploads(const EngineUploads&) = delete;
   EngineUploads& operator=(const EngineUploads&) = delete;

   std::atomic<int> tries{0};
   can::LocalBusPort port; // last: its thread goes before the count
};

// The display as the program builds it, on the bus, its node id settled;
// a master display unless the board says otherwise.
class DisplayUnitsTest : public ::testing::Test
{
protected:
   DisplayUnitsTest() : DisplayUnitsTest(std::make_unique<update::ModelData>(zodarez::UBoot::Variables{})) {}
   explicit DisplayUnitsTest(std::unique_ptr<update::ModelData> theBoard) : board(std::move(theBoard))
   {
      cantest::App();
      unit = std::make_unique<TarvoUnitCAN>();
      aps = std::make_unique<can::oldservice::APS_A>(unit.get());
      handler = std::make_unique<tarvo::CANHandler>(unit.get(), nod, 777);
      tarvo::InitCAN(*handler, *unit, *aps, *board);
      unit->GetUnitList().SetOwnIdentity({4321, 0x1234, 777, common::JulianDay(2460100)});
      cantest::FixNodeId(handler->GetServiceHandler().GetAutoId());
      unit->SetNodeId(200);
      port = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { handler->Process(m); });
      unit->SetPort(port.get());
      port->StartLoopProcess();
      handler->StartUpdateLoop();
   }
   ~DisplayUnitsTest() override
   {
      port->StopLoopProcess();
      handler->StopUpdateLoop();
      tarvo::ExitCAN(*handler, *unit, *board);
      unit->SetPort(nullptr);
   }

   // The simulated units on the bus through simPort (the port their send
   // function uses), answering; the display announces itself so that they
   // complete their identities.
   void Connect(std::unique_ptr<can::LocalBusPort>& simPort, unitsim::Simulator& sim,
                unitsim::RespondingUnits& responders)
   {
      simPort = std::make_unique<can::LocalBusPort>(bus, [&sim, &responders](const can::Message& m) {
         sim.Receive(m);
         responders.Receive(m);
      });
      simPort->StartLoopProcess();
      responders.Start();
      handler->GetServiceHandler().PostSignOfLife();
   }

   std::unique_ptr<update::ModelData> board;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD nod;
   std::unique_ptr<TarvoUnitCAN> unit;
   std::unique_ptr<can::oldservice::APS_A> aps;
   std::unique_ptr<tarvo::CANHandler> handler;
   std::unique_ptr<can::LocalBusPort> port;
};

TEST_F(DisplayUnitsTest, ListFillsFromTheSimulatedUnitsAndKnowsTheDisplayItself)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   unitsim::Simulator sim([&simPort](const can::Message& m) { return simPort && simPort->Send(m); });
   simPort = std::make_unique<can::LocalBusPort>(bus, [&sim](const can::Message& m) { sim.Receive(m); });
   simPort->StartLoopProcess();
   handler->GetServiceHandler().PostSignOfLife(); // the display's own, as the tick sends it

   TarvoUnitInfoContainer& list = unit->GetUnitList();
   EXPECT_TRUE(cantest::ProcessUntil([&] {
      sim.Step(100);
      return !list.GetUnits(3, true).empty() && !list.GetUnits(2, true).empty()
          && list.GetThisTarvoOrBrino() != nullptr;
   }));
   simPort->StopLoopProcess();

   ASSERT_FALSE(list.GetUnits(3, true).empty());
   can::UnitInfoBase* pemo = list.GetUnits(3, true).front();
   EXPECT_EQ(pemo->GetNode(), 210);
   EXPECT_EQ(list.GetUnits(2, true).front()->GetNode(), 230);
   // The selectors take a unit only once its identity is complete.
   if (!pemo->IsValid()) {
      EXPECT_EQ(list.GetPemo(), nullptr);
      pemo->SetBuild(1);
      pemo->SetVersion(0x1111);
      pemo->SetDate(common::JulianDay(2460100));
   }
   ASSERT_TRUE(pemo->IsValid());
   EXPECT_EQ(list.GetPemo(), pemo);
   EXPECT_TRUE(list.GetTavi().empty() || list.GetTavi().front()->IsValid());
   const can::UnitInfoBase* self = list.GetThisTarvoOrBrino();
   ASSERT_NE(self, nullptr);
   EXPECT_EQ(self->GetNode(), unit->GetNodeId());
   EXPECT_EQ(self->GetBuild(), 4321u);
   EXPECT_EQ(self->GetVersion(), 0x1234);
   EXPECT_EQ(self->GetSerial(), 777u);
   EXPECT_EQ(self->GetDate().GetValue(), 2460100);
   // Another display heard on the bus keeps what it announced.
   list.ProcessSignOfLife(can::MakeSignOfLife(201, 10, 555));
   list.OnTick();
   ASSERT_NE(list.Find(201), nullptr);
   EXPECT_EQ(list.Find(201)->GetSerial(), 555u);
   EXPECT_EQ(list.Find(201)->GetBuild(), 0u);
}

// The display's own sign of life rides its GUI thread's tick: held for 6 s
// (a busy machine), the display stays in its own list, while a unit silent
// as long goes.
TEST_F(DisplayUnitsTest, TheDisplaysOwnNodeStaysListedWhenItsTickIsHeld6s)
{
   common::FakeMonotonicClock clock(common::GetTime());
   TarvoUnitInfoContainer& list = unit->GetUnitList();
   list.ProcessSignOfLife(can::MakeSignOfLife(unit->GetNodeId(), 10, 777)); // the display's own
   list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 1001));
   list.OnTick();
   ASSERT_NE(list.GetThisTarvoOrBrino(), nullptr);
   ASSERT_NE(list.Find(210), nullptr);
   clock.Advance(6000);
   list.OnTick();
   EXPECT_NE(list.GetThisTarvoOrBrino(), nullptr);
   EXPECT_EQ(list.Find(210), nullptr);
}

TEST_F(DisplayUnitsTest, TheSimulatedUnitsCompleteTheirIdentitiesAndTheEngineUnitItsConfiguration)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   const auto send = [&simPort](const can::Message& m) { return simPort && simPort->Send(m); };
   unitsim::SimulatorOptions options;
   options.compass = true;
   options.ioBox = true;
   unitsim::Simulator sim(send, options);
   unitsim::RespondingUnits responders(send, unitsim::RespondingUnits::DefaultUnits());
   Connect(simPort, sim, responders);

   TarvoUnitInfoContainer& list = unit->GetUnitList();
   EXPECT_TRUE(cantest::ProcessUntil([&] {
      sim.Step(100);
      list.OnTick();
      return list.GetPemo() != nullptr && list.GetTeso() != nullptr && list.GetBaseRilo() != nullptr
          && std::ranges::any_of(list.GetUnits(23, true), [](const can::UnitInfoBase* u) { return u->IsValid(); });
   }));
   // The engine unit as the options page asks for it: detected, its
   // configuration read (channels and tanks by upload).
   can::UnitInfoBase* updated = nullptr;
   EXPECT_TRUE(cantest::ProcessUntil([&] {
      list.OnTick();
      updated = list.GetUpdatedRilo();
      return updated != nullptr && dynamic_cast<can::UnitInfoRilo*>(updated)->IsValid();
   }));
   responders.Stop();
   simPort->StopLoopProcess();
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(updated);
   ASSERT_NE(rilo, nullptr);
   EXPECT_EQ(rilo->GetSerial(), 20001u);
   EXPECT_EQ(rilo->GetData().engineType, 300);
   EXPECT_EQ(rilo->GetData().channels.GetCount(), 4);
   // Each input of a kind, numbered within it: never "?01".
   std::vector<std::string> names;
   for (int i = 0; i < rilo->GetData().channels.GetCount(); ++i) {
      names.push_back(rilo::Channels::GetChannelId(*rilo->GetData().channels.GetChannel(i)));
   }
   EXPECT_EQ(names, (std::vector<std::string>{"A01", "A02", "D01", "Z01"}));
   EXPECT_FLOAT_EQ(rilo->GetData().fuelFlowFactor, 1.0f);
   EXPECT_TRUE(rilo->IsSoftwareTank()); // no channel reads a tank
}

// The simulator's engine unit refusing or stalling the display's transfers
// (unitsim --refuse-transfers / --stall-transfers 230). Refused, the
// display's download fails at once; stalled, it fails after its tries, each
// waited out, and knob steps the pilot makes all through those retries are
// held: none acts before the download is over, and they act after it. (The
// stall goes last: the display's download service waits on for the unit a
// while after its last try.)
TEST_F(DisplayUnitsTest, AUnitThatRefusesOrStallsTransfersFailsThemAndKeysWaitForTheRetries)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   const auto send = [&simPort](const can::Message& m) { return simPort && simPort->Send(m); };
   unitsim::Simulator sim(send, unitsim::SimulatorOptions{});
   unitsim::RespondingUnits responders(send, unitsim::RespondingUnits::DefaultUnits());
   Connect(simPort, sim, responders);
   TarvoUnitInfoContainer& list = unit->GetUnitList();
   can::UnitInfoBase* engine = nullptr;
   ASSERT_TRUE(cantest::ProcessUntil([&] {
      sim.Step(100);
      list.OnTick();
      engine = list.Find(230);
      return engine != nullptr;
   }));
   core::InputRoad road(nullptr, {});
   road.Install();
   struct Knob final : QObject
   {
      bool event(QEvent* e) override
      {
         if (e->type() != QEvent::KeyPress) {
            return QObject::event(e);
         }
         (downloading ? during : after) += 1;
         return true;
      }
      bool downloading = false;
      int during = 0;
      int after = 0;
   } knob;
   QTimer turning;
   turning.setInterval(50);
   QObject::connect(&turning, &QTimer::timeout, [&knob] {
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
         QCoreApplication::postEvent(
            &knob, core::input_stamp::MakeKey(type, Qt::Key_Down, Qt::NoModifier, common::GetTime(),
                                              core::InputSource::Evdev)
                      .release());
      }
   });
   using Transfers = unitsim::RespondingUnits::Transfers;
   const std::uint32_t values[] = {1, 2, 3};
   for (const auto& [transfers, stored] :
        {std::pair{Transfers::Answer, true}, std::pair{Transfers::Refuse, false}, std::pair{Transfers::Stall, false}}) {
      SCOPED_TRACE(static_cast<int>(transfers));
      ASSERT_TRUE(responders.SetTransfers(230, transfers));
      knob.during = knob.after = 0;
      knob.downloading = true;
      turning.start();
      EXPECT_EQ(engine->Download(77, values, 3, 0), stored);
      turning.stop();
      knob.downloading = false;
      EXPECT_EQ(knob.during, 0) << "a knob step acted inside the retries";
      ASSERT_TRUE(apptest::LoopUntil([] { return !tarvo::GuiWait::Get().IsHoldingInput(); }));
      if (transfers == Transfers::Stall) {
         EXPECT_GT(knob.after, 0) << "the steps made during the retries were lost";
      }
   }
   EXPECT_FALSE(responders.SetTransfers(99, Transfers::Stall)); // no unit there
   responders.Stop();
   simPort->StopLoopProcess();
}

// The simulator's engine unit stalling only its data transfers from the
// start (unitsim --stall-data-transfers 230): it still becomes known whole,
// its identity and configuration answered, and the channel upload the
// display then starts is tried again, each try waited out, and fails.
TEST_F(DisplayUnitsTest, AUnitStallingItsDataTransfersIsKnownWholeAndItsUploadRetries)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   const auto send = [&simPort](const can::Message& m) { return simPort && simPort->Send(m); };
   unitsim::Simulator sim(send, unitsim::SimulatorOptions{});
   unitsim::RespondingUnits responders(send, unitsim::RespondingUnits::DefaultUnits());
   ASSERT_TRUE(responders.SetTransfers(230, unitsim::RespondingUnits::Transfers::StallData));
   EngineUploads uploads(bus);
   Connect(simPort, sim, responders);
   TarvoUnitInfoContainer& list = unit->GetUnitList();
   can::UnitInfoRilo* engine = nullptr;
   EXPECT_TRUE(cantest::ProcessUntil(
      [&] {
         sim.Step(100);
         engine = dynamic_cast<can::UnitInfoRilo*>(list.GetBaseRilo());
         return engine != nullptr && engine->GetData().channels.GetCount() > 0;
      },
      60000))
      << "the unit's identity and configuration were stalled too";
   if (engine != nullptr && engine->GetData().channels.GetCount() > 0) {
      EXPECT_FALSE(engine->UploadChannels());
      EXPECT_GE(uploads.tries.load(), 2) << "the display never tried the stalled upload again";

      // The read as the menu and the start-up make it, named for the pilot,
      // who leaves it a few polls in: nothing read, and the next call does
      // not make him wait for it again.
      apptest::LeavingWait leaving(*can::UnitInfoBase::s_wait, 5);
      common::Wait* const waiting = std::exchange(can::UnitInfoBase::s_wait, &leaving);
      EXPECT_EQ(list.GetUpdatedRilo(), nullptr);
      EXPECT_EQ(list.GetUpdatedRilo(), nullptr);
      can::UnitInfoBase::s_wait = waiting;
      EXPECT_EQ(leaving.begun, (std::vector<std::string>{"Reading ENGINE UNIT"})) << "the read left was made again";
   }
   responders.Stop();
   simPort->StopLoopProcess();
}

// The engine unit refusing the upload of its channel list (each try fails
// at once): the read as the start-up, the menu, a backup or a restore makes
// it fails, and the next caller does not make it again while its pause
// lasts; once the unit fell silent and is heard anew, it is read again.
TEST_F(DisplayUnitsTest, AFailedReadIsNotMadeAgainInItsPauseUnlessTheUnitIsHeardAnew)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   const auto send = [&simPort](const can::Message& m) { return simPort && simPort->Send(m); };
   unitsim::Simulator sim(send, unitsim::SimulatorOptions{});
   unitsim::RespondingUnits responders(send, unitsim::RespondingUnits::DefaultUnits());
   responders.Find(230)->SetUploadData(can::UnitInfoChannels::ChannelsDataId, {});
   EngineUploads uploads(bus);
   Connect(simPort, sim, responders);
   TarvoUnitInfoContainer& list = unit->GetUnitList();
   // Its signs of life go while the simulator steps.
   const auto known = [&] {
      return cantest::ProcessUntil(
         [&] {
            sim.Step(100);
            const auto* engine = dynamic_cast<can::UnitInfoRilo*>(list.GetBaseRilo());
            return engine != nullptr && engine->GetData().channels.GetCount() > 0;
         },
         60000);
   };
   ASSERT_TRUE(known());
   EXPECT_EQ(list.GetUpdatedRilo(), nullptr);
   // Every request sent so far counted.
   ASSERT_TRUE(cantest::ProcessUntil([this] { return bus->IsIdle(); }));
   const int tried = uploads.tries.load();
   EXPECT_GT(tried, 0) << "the read asked nothing of the unit";
   EXPECT_EQ(list.GetUpdatedRilo(), nullptr);
   EXPECT_EQ(uploads.tries.load(), tried) << "the failed read was made again at once";

   ASSERT_TRUE(cantest::ProcessUntil([&] { return list.Find(230) == nullptr; }, 60000)) << "the silent unit stayed";
   ASSERT_TRUE(known());
   EXPECT_EQ(list.GetUpdatedRilo(), nullptr);
   EXPECT_GT(uploads.tries.load(), tried) << "the unit heard anew was not read again";
   responders.Stop();
   simPort->StopLoopProcess();
}

// The simulator's autopilot servos (unitsim --autopilot): listed as the
// first and second servo kind, the first of hardware 1.x, both asking for
// the firmware transition, which moves their settings into the air-data
// unit and is asked no more.
TEST_F(DisplayUnitsTest, TheSimulatedServosWaitForTheirTransition)
{
   std::unique_ptr<can::LocalBusPort> simPort;
   const auto send = [&simPort](const can::Message& m) { return simPort && simPort->Send(m); };
   unitsim::Simulator sim(send, unitsim::SimulatorOptions{});
   std::vector<unitsim::UnitIdentity> units = unitsim::RespondingUnits::DefaultUnits();
   for (const unitsim::UnitIdentity& servo : unitsim::RespondingUnits::AutopilotServos()) {
      sim.AddUnit(std::make_unique<unitsim::IdentityUnit>("servo", servo.node, servo.hardwareId, servo.serial));
      units.push_back(servo);
   }
   unitsim::RespondingUnits responders(send, units);
   responders.PlayServos(true);
   Connect(simPort, sim, responders);

   TarvoUnitInfoContainer& list = unit->GetUnitList();
   std::vector<can::UnitInfoBase*> servos;
   EXPECT_TRUE(cantest::ProcessUntil([&] {
      sim.Step(100);
      list.OnTick();
      servos = list.GetTavi();
      return list.GetPemo() != nullptr && servos.size() == 2;
   }));
   ASSERT_EQ(servos.size(), 2u);
   EXPECT_EQ(servos[0]->GetNode(), 150);
   EXPECT_LE(servos[0]->GetHardwareVersion(), 0x1F);
   EXPECT_GT(servos[1]->GetHardwareVersion(), 0x1F);
   auto& services = handler->GetServiceHandler();
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(services, 150, 151),
             std::pair(can::service::Error::Success, true));
   EXPECT_EQ(vazu::autopilot::can::HandleTaviTransition(services, 210, 150, 151),
             vazu::autopilot::can::TaviTransitionError::Done);
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(services, 150, 151),
             std::pair(can::service::Error::Success, false));
   const auto limits = responders.Find(210)->GetPushed(can::service::push::Dii{can::service::push::DId::APLimits});
   responders.Stop();
   simPort->StopLoopProcess();
   flash::autopilot::Limits moved;
   ASSERT_TRUE(limits && flash::autopilot::Parser::Parse(*limits, moved));
   EXPECT_EQ(moved.iasLow, 30.0f); // the roll servo's old band
   EXPECT_EQ(moved.iasHigh, 60.0f);
}

// The start-up update: the engine unit runs an older application; the display
// starts its programming from the firmware file, the unit restarts into its
// boot loader and receives the image, and the requester is idle again.
TEST_F(DisplayUnitsTest, UpdateProgramsTheUnitWithTheFileImage)
{
   cantest::TestFolder folder("display-units");
   const std::vector<std::uint8_t> file = cantest::MakeHashImage(3000, 0x37, 0x21, 100);
   cantest::WriteFile(folder.Path() + "/Rilo_v2.bin", file);
   unit->GetProgrammer().SetBinPath((folder.Path() + "/").c_str());
   unitsim::SimBootloader::Config config;
   config.node = 2;
   config.applicationNode = 230;
   cantest::BootloaderSide rilo(
      [this](can::AbstractCanPort::FrameCallback cb) {
         return std::make_unique<can::LocalBusPort>(bus, std::move(cb));
      },
      config);
   std::atomic<std::size_t> reported{0};
   rilo.bootloader.SetImageCallback([&reported](const std::vector<std::uint8_t>& image) { reported = image.size(); });

   TarvoUnitInfoContainer& list = unit->GetUnitList();
   list.ProcessSignOfLife(can::MakeSignOfLife(230, 2, 20001));
   list.OnTick();
   cantest::KeepAlive alive(list, 230, 2, 20001);
   auto* engine = dynamic_cast<can::UnitInfoRilo*>(list.Find(230));
   ASSERT_NE(engine, nullptr);
   // Identity known and configuration read: a valid unit, software 0x36.
   engine->SetVersion(0x3621);
   engine->SetDate(common::JulianDay(2460000));
   engine->SetBuild(99);
   engine->GetData().engineType = 0;
   engine->GetData().fuelFlowFactor = 1.0f;
   engine->GetData().channelsValid = true;
   engine->GetData().tanksValid = true;

   core::UpdateFirmware(unit->GetProgrammer(), list);

   ASSERT_EQ(rilo.bootloader.GetState(), unitsim::SimBootloader::State::Done);
   const std::vector<std::uint8_t> image = rilo.bootloader.GetImage();
   ASSERT_EQ(image.size(), 6u * 512u);
   // Reported on the bus thread, after the state turns Done.
   EXPECT_TRUE(cantest::WaitUntil([&reported] { return reported.load() != 0; }));
   EXPECT_EQ(reported.load(), image.size());
   EXPECT_TRUE(std::equal(file.begin() + 0x4000, file.end(), image.begin()));
   // Past the file: zero fill.
   EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(file.size() - 0x4000), image.end(),
                           [](std::uint8_t b) { return b == 0; }));
   // The handler's loop let go of the image once the run ended.
   EXPECT_TRUE(cantest::ProcessUntil([&] { return aps->GetState() == can::oldservice::APS_A::Idle; }, 3000));
}

// The display's role lives in the boot environment (a file here, as on the
// board), where the service codes switch it while the program runs.
// A slave display's board. Its role lives in the boot environment (a file
// here, as on the board), where the service codes switch it while the
// program runs; without the boot-environment tools the role stays fixed.
std::unique_ptr<update::ModelData> SlaveBoard(const scratch::Folder& folder)
{
   const std::filesystem::path& root = folder.Get();
   const std::string config = (root / "etc/fw_env.config").string();
   if (std::system("command -v fw_printenv >/dev/null 2>&1") == 0
       && zodarez::UBoot::CreateFileEnvironment(config, (root / "boot/uboot.env").string())) {
      const char* before = std::getenv("TARVO_ROOT");
      const std::string kept = before != nullptr ? before : "";
      ::setenv("TARVO_ROOT", root.c_str(), 1);
      auto board = std::make_unique<update::ModelData>();
      if (before != nullptr) {
         ::setenv("TARVO_ROOT", kept.c_str(), 1);
      } else {
         ::unsetenv("TARVO_ROOT");
      }
      if (board->SetSlave(true)) {
         return board;
      }
   }
   return std::make_unique<update::ModelData>(zodarez::UBoot::Variables{{"slave", "true"}});
}

class DisplayRoleTest : public DisplayUnitsTest
{
protected:
   DisplayRoleTest() : DisplayUnitsTest(SlaveBoard(folder)) {}

   static inline const scratch::Folder folder{"display-role"};
};

// A unit waiting in its boot loader reports itself to all displays: only the
// master answers it with the firmware image, the slave stays silent, and a
// display switched to master while the program runs answers from then on.
TEST_F(DisplayRoleTest, OnlyTheMasterAnswersAUnitsBootLoader)
{
   ASSERT_TRUE(board->IsSlave());
   cantest::TestFolder firmware("display-role");
   const std::vector<std::uint8_t> file = cantest::MakeHashImage(1500, 0x37, 0x21, 100);
   cantest::WriteFile(firmware.Path() + "/Rilo_v2.bin", file);
   unit->GetProgrammer().SetBinPath((firmware.Path() + "/").c_str());

   unitsim::SimBootloader::Config config;
   config.node = 2;
   std::atomic<can::LocalBusPort*> unitPortPtr{nullptr};
   unitsim::SimBootloader bootloader(config, [&unitPortPtr](const can::Message& m) {
      can::LocalBusPort* port = unitPortPtr.load();
      return port != nullptr && port->Send(m);
   });
   can::LocalBusPort unitPort(bus, [&bootloader](const can::Message& m) { bootloader.Process(m); });
   unitPortPtr = &unitPort;
   unitPort.StartLoopProcess();

   // The report, then a value from the same node: once the value is in, the
   // display has had the report.
   ASSERT_TRUE(unitPort.Send(bootloader.MakeReport()));
   ASSERT_TRUE(unitPort.Send(can::MakeFloatMessage(can::Id::EngineRPM, 2, 4321.0f)));
   ASSERT_TRUE(cantest::WaitUntil([this] { return nod.Get(can::Id::EngineRPM).value.AsFloat() == 4321.0f; }));
   EXPECT_EQ(aps->GetState(), can::oldservice::APS_A::Idle);
   EXPECT_EQ(bootloader.GetState(), unitsim::SimBootloader::State::Waiting);
   EXPECT_EQ(unit->GetProgrammer().GetImageSize(), 0u); // the file was never opened

   // The service code makes this display the master.
   if (!board->SetSlave(false)) {
      GTEST_SKIP() << "no boot-environment tools: the role cannot change";
   }
   ASSERT_TRUE(unitPort.Send(bootloader.MakeReport()));
   ASSERT_TRUE(cantest::WaitUntil(
      [&bootloader] {
         return bootloader.GetState() != unitsim::SimBootloader::State::Waiting
             && bootloader.GetState() != unitsim::SimBootloader::State::Receiving;
      },
      20000));
   ASSERT_EQ(bootloader.GetState(), unitsim::SimBootloader::State::Done);
   const std::vector<std::uint8_t> image = bootloader.GetImage();
   ASSERT_GE(image.size(), file.size() - 0x4000);
   EXPECT_TRUE(std::equal(file.begin() + 0x4000, file.end(), image.begin()));
   EXPECT_TRUE(cantest::ProcessUntil([&] { return aps->GetState() == can::oldservice::APS_A::Idle; }, 3000));
}

} // namespace

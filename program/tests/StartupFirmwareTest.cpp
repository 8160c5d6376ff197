// The start-up's offer of newer unit firmware, against the simulated units
// on an in-process bus wired to the program's one display unit, with the
// images in the firmware folder. The engine unit counts as valid only once
// its channels and tanks are read, which the start-up does with the fuel
// level after the first check: its newer image is offered all the same, once
// the read is done, and not asked about twice when the pilot said no.

#include "app/Question.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/firmware/FirmwareUpdate.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/oldservice/ApsRequester.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/FirmwareFiles.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/MainPanel.h"
#include "services/update/ModelData.h"
#include "state/message/Message.h"
#include "tools/unitsim/responders/RespondingUnits.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t EngineNode = 230;
constexpr std::uint8_t AirDataNode = 210;
// Newer than the simulated units' software 0x37, build 1234.
const std::string RiloOffer = "Rilo SN 20001: 3.7/1234 to 3.7/1235";
const std::string PemoOffer = "Pemo SN 30001: 3.7/1234 to 3.7/1235";

std::string Offer(const std::string& units)
{
   return "New unit firmware is available:\n" + units + "\nProgram the units now?";
}

// The program's display unit on the bus, as the program wires it, with the
// simulator's units answering and the engine and air-data units heard.
class UnitsOnTheBus
{
public:
   explicit UnitsOnTheBus(update::ModelData& board) : m_board(board)
   {
      cantest::FixNodeId(m_handler.GetServiceHandler().GetAutoId());
      m_display.SetNodeId(200);
      tarvo::InitCAN(m_handler, m_display, m_aps, m_board);
      m_display.SetPort(&m_port);
      m_port.StartLoopProcess();
      m_handler.StartUpdateLoop();
      m_simPort.StartLoopProcess();
      m_responders.Start();
      // The units complete their identities once they hear the display.
      m_handler.GetServiceHandler().PostSignOfLife();
      m_alive.push_back(std::make_unique<cantest::KeepAlive>(m_display.GetUnitList(), EngineNode, 2, 20001));
      m_alive.push_back(std::make_unique<cantest::KeepAlive>(m_display.GetUnitList(), AirDataNode, 3, 30001));
   }
   ~UnitsOnTheBus()
   {
      m_alive.clear();
      m_responders.Stop();
      m_simPort.StopLoopProcess();
      m_handler.StopUpdateLoop();
      m_port.StopLoopProcess();
      m_display.SetPort(nullptr);
      tarvo::ExitCAN(m_handler, m_display, m_board);
      m_display.SetNodeId(TarvoUnitCAN::DefaultNodeId);
      // The program's one list forgets the units, as it does once they
      // fall silent.
      const common::FakeMonotonicClock later(common::GetTime() + 2 * can::UnitInfoBaseContainer::RemoveAfterMs);
      m_display.GetUnitList().OnCheckRemove();
   }
   UnitsOnTheBus(const UnitsOnTheBus&) = delete;
   UnitsOnTheBus& operator=(const UnitsOnTheBus&) = delete;

private:
   update::ModelData& m_board;
   TarvoUnitCAN& m_display = *TarvoUnitCAN::GetInstance();
   std::shared_ptr<can::LocalBus> m_bus = can::LocalBus::Create();
   can::DirectNOD m_nod;
   tarvo::CANHandler m_handler{&m_display, m_nod, 4343};
   can::oldservice::APS_A m_aps{&m_display};
   can::LocalBusPort m_port{m_bus, [this](const can::Message& m) { m_handler.Process(m); }};
   can::LocalBusPort m_simPort{m_bus, [this](const can::Message& m) { m_responders.Receive(m); }};
   unitsim::RespondingUnits m_responders{[this](const can::Message& m) { return m_simPort.Send(m); },
                                         unitsim::RespondingUnits::DefaultUnits()};
   std::vector<std::unique_ptr<cantest::KeepAlive>> m_alive;
};

// What the program's window asks of the application about firmware, as the
// program answers it.
class FirmwareServices final : public panel::AbstractApplication
{
public:
   explicit FirmwareServices(bool mayProgram) : m_mayProgram(mayProgram) {}

   void Poweroff() override {}
   std::vector<std::string> FirmwareUpdates() override
   {
      TarvoUnitCAN& unit = *TarvoUnitCAN::GetInstance();
      return core::DescribeUpdates(core::MakeSerialsForUpdate(unit.GetProgrammer(), unit.GetUnitList()));
   }
   std::vector<core::UnitUpdated> UpdateFirmware() override
   {
      if (!m_mayProgram) {
         ADD_FAILURE() << "programmed though the pilot said no";
         return {};
      }
      TarvoUnitCAN& unit = *TarvoUnitCAN::GetInstance();
      return core::UpdateFirmware(unit.GetProgrammer(), unit.GetUnitList());
   }

private:
   bool m_mayProgram;
};

// The pilot answers each question as told; each question is kept with
// whether the engine unit's configuration had been read when it came.
class Pilot final : public core::AbstractQuestion
{
public:
   explicit Pilot(bool answer = false) : m_answer(answer) { core::InstallQuestion(this); }
   ~Pilot() override { core::InstallQuestion(nullptr); }
   Pilot(const Pilot&) = delete;
   Pilot& operator=(const Pilot&) = delete;

   bool AskYesNo(const QString& text, QWidget*, bool) override
   {
      asked.push_back(text.toStdString());
      engineReadWhenAsked.push_back(TarvoUnitCAN::GetInstance()->GetUnitList().GetRilo(true) != nullptr);
      return m_answer;
   }

   std::vector<std::string> asked;
   std::vector<bool> engineReadWhenAsked;

private:
   bool m_answer;
};

class StartupFirmware : public uitest::UiTest
{
protected:
   void TearDown() override
   {
      TarvoUnitCAN::GetInstance()->GetProgrammer().SetBinPath(
         common::RootedPath(TarvoUnitCAN::FirmwareFolder).c_str());
   }

   // The engine unit known (identity, configuration, channel count) and its
   // channels and tanks not yet read: as the start-up's first check finds it.
   static bool EngineKnownUnread()
   {
      const auto* rilo = dynamic_cast<const can::UnitInfoRilo*>(
         TarvoUnitCAN::GetInstance()->GetUnitList().GetBaseRilo());
      return rilo != nullptr && rilo->GetData().channels.GetCount() > 0 && !rilo->IsValid();
   }
   static bool AirDataKnown()
   {
      const can::UnitInfoBase* pemo = TarvoUnitCAN::GetInstance()->GetUnitList().Find(AirDataNode);
      return pemo != nullptr && pemo->IsValid();
   }
};

// The question names each unit with its version and the image's; a Yes
// for a unit that does not take its firmware (the simulated engine unit
// never asks for it) tells so.
TEST_F(StartupFirmware, AnEngineUnitImageIsOfferedOnceItsReadIsDoneAndANoIsNotAskedAgain)
{
   const std::vector<std::uint8_t> newer = cantest::MakeHashImage(3000, 0x37, 0x21, 1235);
   const struct
   {
      const char* what;
      std::vector<std::string> images;
      bool answer;
      std::vector<std::string> asked;
      // One entry per question: whether the engine unit was read by then.
      std::vector<bool> engineRead;
      std::vector<std::string> told; // the messages after the start-up
   } cases[] = {
      {"the engine unit's image alone: offered after its read", {"Rilo_v2.bin"}, false, {Offer(RiloOffer)}, {true}, {}},
      {"the air-data unit's too: offered at once, declined, not asked again",
       {"Rilo_v2.bin", "Pemo_v2.bin"},
       false,
       {Offer(PemoOffer)},
       {false},
       {}},
      {"a yes: the engine unit that does not program is named",
       {"Rilo_v2.bin"},
       true,
       {Offer(RiloOffer)},
       {true},
       {"Rilo SN 20001: not programmed, the unit did not ask for its firmware."}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      cantest::TestFolder folder("startup-firmware");
      for (const std::string& image : c.images) {
         cantest::WriteFile(folder.Path() + "/" + image, newer);
      }
      TarvoUnitCAN& display = *TarvoUnitCAN::GetInstance();
      display.GetProgrammer().SetBinPath((folder.Path() + "/").c_str());
      update::ModelData board;
      const UnitsOnTheBus units(board);
      ASSERT_TRUE(uitest::WaitUntil([] { return EngineKnownUnread() && AirDataKnown(); }))
         << "the simulated units never became known";

      can::DirectNOD store;
      tarvo::Model model(111, store);
      model.Initialize(nullptr);
      panel::Commons::SetScreenSize(QSize(800, 600));
      FirmwareServices services(c.answer);
      panel::MainPanel::Environment env;
      env.model = &model;
      env.displayUnit = &display;
      env.board = &board;
      env.application = &services;
      panel::MainPanel window(QSize(800, 600), std::move(env));
      window.SetTicking(false);
      // The baro and fuel editors of the start-up close unchanged.
      const uitest::ScriptedDialogs editors;
      Pilot pilot(c.answer);

      window.ShowStartupWindow();

      EXPECT_NE(display.GetUnitList().GetRilo(true), nullptr) << "the start-up never read the engine unit";
      EXPECT_EQ(pilot.asked, c.asked);
      EXPECT_EQ(pilot.engineReadWhenAsked, c.engineRead);
      // The window does not tick here: what it told waits in its queue.
      std::vector<std::string> told;
      for (const vazu::message::Message& m : window.GetPopup().GetMessages().GetQueue()) {
         told.push_back(m.GetText());
      }
      EXPECT_EQ(told, c.told);
   }
}

} // namespace

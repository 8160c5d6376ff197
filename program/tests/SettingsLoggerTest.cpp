// The logger settings against the simulated air-data unit on the bus: the
// flight-detection block is pulled when the dialog opens and, only when it
// changed, pushed and stored in the unit (push 75, then execute 68) when it
// closes; a unit that went away meanwhile gets nothing and the options
// still save.

#include "app/ConsolePopup.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "dialogs/settings/DialogSettingsLogger.h"
#include "foundation/time/MonotonicClock.h"
#include "options/flash/FlashBase.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"
#include "tools/unitsim/responders/UnitResponders.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace okey = option::key;
using PushDii = can::service::push::Dii;
using PushId = can::service::push::DId;
using ExecuteId = can::service::execute::DId;
// Rows are looked up by record key and field name; this key is for the unit's block, while the
// logbook row lies under the display's own TarvoMisc key.
constexpr option::Key Record = option::FlightDetection::RecordKey;

// The display and the simulated air-data unit on one bus.
class SettingsLogger : public uitest::UiTest
{
protected:
   // Connects everything before any loop starts, then puts the unit into the display's list, so
   // each test begins with serial 30001 present.
   SettingsLogger()
   {
      cantest::FixNodeId(handler.GetServiceHandler().GetAutoId());
      unit.SetNodeId(200);
      unit.SetOldServices(&handler.GetServiceHandler().GetOldServices());
      // Captured and thrown away, to keep the start-up messages out of the test's output.
      testing::internal::CaptureStderr();
      model.Initialize(&handler);
      testing::internal::GetCapturedStderr();
      model.SetPopup(&popup);
      // Replies are handled on the ports' own threads, so a blocking call on the test's thread
      // only needs to nap between its checks.
      model.SetBlockingWait(napping);
      unitsim::AddFlashBlocks(airData, 3);
      unitPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) {
         // With answering off the unit drops every message it receives, so requests sent to it go
         // unanswered.
         if (answering) {
            airData.Process(m);
         }
      });
      unit.SetPort(&port);
      port.StartLoopProcess();
      unitPort->StartLoopProcess();
      handler.StartUpdateLoop();
      unitLoop = std::jthread([this](std::stop_token stop) {
         while (!stop.stop_requested()) {
            if (living) {
               airData.Update(); // its signs of life among the rest
            }
            std::this_thread::sleep_for(300us);
         }
      });
      TarvoUnitInfoContainer& list = unit.GetUnitList();
      // A sign of life handed in directly makes the unit known at once, without waiting for one
      // over the bus.
      list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 30001));
      list.OnTick();
      pilot.model = &model;
      pilot.units = &list;
      pilot.host.options = &model.GetOptions();
      // Counts the calls but still saves for real, so tests can check both the number of saves and
      // the stored options.
      pilot.host.save = [this] {
         ++saves;
         return model.SaveOptions();
      };
   }
   ~SettingsLogger() override
   {
      // Assigning an empty jthread asks the old one to stop and joins it, so airData.Update no
      // longer runs when the ports stop. The pointers to the port, the old services and the popup
      // are cleared last, once no loop can use them.
      unitLoop = {};
      handler.StopUpdateLoop();
      port.StopLoopProcess();
      unitPort->StopLoopProcess();
      unit.SetPort(nullptr);
      unit.SetOldServices(nullptr);
      model.SetPopup(nullptr);
   }
   // Gathers what the pilot was told. Repeated ShowIfAny calls move messages into lines, and those
   // still waiting are read from the queue, so a message counts whether it was shown yet or not.
   std::vector<std::string> Messages()
   {
      for (int i = 0; i < 400; ++i) {
         popup.ShowIfAny();
      }
      std::vector<std::string> all = lines;
      for (const vazu::message::Message& queued : popup.GetMessages().GetQueue()) {
         all.push_back(queued.GetText());
      }
      return all;
   }
   // The commands are in the order the unit received them, reduced to their ids for comparison.
   std::vector<ExecuteId> Commands() const
   {
      std::vector<ExecuteId> ids;
      for (const unitsim::ReceivedCommand& c : airData.GetCommands()) {
         ids.push_back(static_cast<ExecuteId>(c.dii.GetIdNumber()));
      }
      return ids;
   }
   // Gives null when the row is missing or is not a float spin row.
   static menu::MenuItemSpin<float>* Spin(const dialog::DialogSettingsLogger& d, const char* field)
   {
      return dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(Record, field));
   }

   cantest::TestFolder folder{"settings-logger"};
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   tarvo::Model model{4242, nod, std::filesystem::path(folder.Path()) / "Tarvo.sqlite"};
   common::WaitFunction napping{[] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }};
   std::unique_ptr<can::LocalBusPort> unitPort;
   // The port is declared earlier but starts out null and is made only in the constructor's body;
   // until then the check makes a send return false.
   unitsim::UnitResponders airData{unitsim::UnitIdentity{},
                                   [this](const can::Message& m) { return unitPort && unitPort->Send(m); }};
   can::LocalBusPort port{bus, [this](const can::Message& m) { handler.Process(m); }};
   std::jthread unitLoop;
   // Atomic because the test's thread writes these flags while the unit's threads read them.
   std::atomic<bool> answering{true};
   std::atomic<bool> living{true};
   dialog::settings::Pilot pilot;
   int saves = 0;
};

TEST_F(SettingsLogger, UntouchedOrLogbookTimeOnlySendsNothing)
{
   ASSERT_NE(unit.GetUnitList().FindSerial(30001), nullptr);
   {
      // The inner scopes matter: the dialog pulls when constructed and pushes when destroyed, so
      // the checks on what was sent come after the brace.
      dialog::DialogSettingsLogger d(pilot, 30001);
      ASSERT_TRUE(d.IsPulled());
      auto* speed = Spin(d, "takeoffSpeed");
      ASSERT_NE(speed, nullptr);
      EXPECT_FLOAT_EQ(speed->value, vazu::IsFlyingData::Data{}.takeoffSpeed); // the unit's block
   }
   EXPECT_FALSE(airData.GetPushed(PushDii(PushId::IsFlying)));
   EXPECT_TRUE(Commands().empty());
   EXPECT_EQ(saves, 0);
   {
      dialog::DialogSettingsLogger d(pilot, 30001);
      auto* time = dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(okey::TarvoMisc, "logbookLocalTime"));
      ASSERT_NE(time, nullptr);
      // This option belongs to the display, so it must cause one save and no traffic to the unit.
      time->ValueChanged(QVariant(1.0));
   }
   EXPECT_EQ(saves, 1);
   EXPECT_TRUE(model.GetOptions().tarvoMisc.logbookLocalTime);
   EXPECT_FALSE(airData.GetPushed(PushDii(PushId::IsFlying)));
   EXPECT_TRUE(Commands().empty());
}

TEST_F(SettingsLogger, AChangedTakeoffSpeedIsPushedThenStoredInTheUnit)
{
   {
      dialog::DialogSettingsLogger d(pilot, 30001);
      auto* speed = Spin(d, "takeoffSpeed");
      ASSERT_NE(speed, nullptr);
      speed->callback(20.0f);
      auto* rotor = Spin(d, "takeoffRotorRPM");
      ASSERT_NE(rotor, nullptr);
      // The rotor speed is stored as a whole number and must be rounded: 249.6 becomes 250, where
      // cutting off would give 249.
      rotor->callback(249.6f);
   }
   const auto pushed = airData.GetPushed(PushDii(PushId::IsFlying));
   ASSERT_TRUE(pushed);
   vazu::IsFlyingData::Data sent;
   // The unit holds raw bytes, so they are parsed back into the block before the fields are
   // compared.
   ASSERT_TRUE(flash::base::Parser::Parse(*pushed, sent));
   EXPECT_FLOAT_EQ(sent.takeoffSpeed, 20.0f);
   EXPECT_EQ(sent.takeoffRotorRPM, 250);
   // Exactly one command, although two fields were changed: the block is sent and stored once per
   // closing.
   EXPECT_EQ(Commands(), std::vector<ExecuteId>{ExecuteId::SaveToFlash});
   ASSERT_EQ(airData.GetCommands().size(), 1u);
   EXPECT_TRUE(airData.GetCommands()[0].replyWanted);
   // The unit keeps it: the next visit reads it back.
   dialog::DialogSettingsLogger again(pilot, 30001);
   EXPECT_FLOAT_EQ(Spin(again, "takeoffSpeed")->value, 20.0f);
}

TEST_F(SettingsLogger, AUnitGoneAtCloseGetsNothingAndTheOptionsStillSave)
{
   {
      dialog::DialogSettingsLogger d(pilot, 30001);
      // Both kinds of setting are changed, one for the unit and one for the display, to show that
      // losing the first does not lose the second.
      Spin(d, "takeoffSpeed")->callback(25.0f);
      dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(okey::TarvoMisc, "logbookLocalTime"))
         ->ValueChanged(QVariant(1.0));
      // Silent for longer than the list keeps a unit: its object goes.
      answering = false;
      // Both flags are needed: one stops the replies, the other the signs of life that would keep
      // the unit in the list.
      living = false;
      TarvoUnitInfoContainer& list = unit.GetUnitList();
      EXPECT_TRUE(cantest::WaitUntil(
         [&list] {
            // The test drives the list's upkeep itself until the silent unit is dropped.
            list.OnTick();
            list.OnCheckRemove();
            return list.FindSerial(30001) == nullptr;
         },
         20000));
      // Must hold before the scope ends, as closing the dialog without its unit is the case under
      // test.
      ASSERT_EQ(unit.GetUnitList().FindSerial(30001), nullptr);
   }
   EXPECT_FALSE(airData.GetPushed(PushDii(PushId::IsFlying)));
   EXPECT_TRUE(Commands().empty());
   // The save comes from the logbook option, and happens although the push could not.
   EXPECT_EQ(saves, 1);
   const std::vector<std::string> told = Messages();
   // The pilot has to be told that the unit's settings were lost; the match is on part of the
   // text.
   EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& l) {
      return l.find("Logger settings were not sent.") != std::string::npos;
   })) << ::testing::PrintToString(told);
}

TEST_F(SettingsLogger, AUnitThatDoesNotAnswerLeavesTheDialogWithoutRows)
{
   // Set before the dialog exists, because the pull takes place in its constructor.
   answering = false;
   {
      dialog::DialogSettingsLogger d(pilot, 30001);
      EXPECT_FALSE(d.IsPulled());
      // Even the logbook row, which needs nothing from the unit, is absent when the pull fails.
      EXPECT_EQ(d.FindRow(okey::TarvoMisc, "logbookLocalTime"), nullptr);
   }
   // Closing a dialog without rows must not save either.
   EXPECT_EQ(saves, 0);
   // The pull's own message tells why.
   const std::vector<std::string> told = Messages();
   EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                           [](const std::string& l) { return l.find("CAN Pull service") != std::string::npos; }));
   // Here the pull fails for another reason: the serial is not in the list, whereas above the unit
   // was listed but silent.
   dialog::DialogSettingsLogger none(pilot, 99999); // no such unit at all
   EXPECT_FALSE(none.IsPulled());
}

} // namespace

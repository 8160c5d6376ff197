// The engine unit's set-up: what it sends when it closes, the channel
// actions' downloads, the switch input and the fuel-level parameters.

#include "can/oldservice/NodeServiceFrame.h"
#include "dialogs/base/tests/support/NoticePilot.h"
#include "dialogs/units/DialogRilo.h"
#include "dialogs/units/tests/support/EngineRig.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>

namespace {

using dialog::engine::DialogRilo;
using rilo::LogicalType;
using unitsim::UnitNode;
using unitstest::MakeChannel;

class RiloSetup : public unitstest::EngineTest
{
protected:
   RiloSetup()
   {
      // The unit's answers are waited for as long as the bus carries them:
      // a busy machine delays them past the display's transfer deadlines.
      rig.PaceClock();
      host.restart = [this](const QString& text) { restarts.push_back(text); };
   }
   std::vector<rilo::Channel> Channels()
   {
      return {MakeChannel(LogicalType::AnalogGrounded, 0, 400, 1000), MakeChannel(LogicalType::AnalogGrounded, 1, 300),
              MakeChannel(LogicalType::Digital, 0, 5000, 200)};
   }
   // What arrived, as "D39", "C37=300", "F".
   static std::vector<std::string> Arrived(const unitsim::UnitResponders& unit)
   {
      std::vector<std::string> out;
      for (const UnitNode::Event& e : unit.GetEvents()) {
         switch (e.kind) {
         case UnitNode::Event::Download: out.push_back("D" + std::to_string(e.id)); break;
         case UnitNode::Event::Configure:
            out.push_back("C" + std::to_string(e.id) + "=" + std::to_string(e.value.AsI32()));
            break;
         case UnitNode::Event::Flash: out.push_back("F"); break;
         }
      }
      return out;
   }
   bool ArrivedReach(const unitsim::UnitResponders& unit, std::size_t n)
   {
      // Only a hang ends the wait.
      return WaitFor([&] { return Arrived(unit).size() >= n; }, 120000);
   }
   // True once the unit answered a reading asked after the dialog closed:
   // the work the dialog left queued runs first, and the bus and the unit
   // keep the order of frames, so anything the dialog sent has arrived.
   bool UnitHeardAllSent()
   {
      bool drained = false;
      QMetaObject::invokeMethod(
         qApp, [&drained] { drained = true; }, Qt::QueuedConnection);
      if (!WaitFor([&drained] { return drained; })) {
         return false;
      }
      constexpr int Channel = 2;
      constexpr float Marker = 777.25f;
      Answer(44, Channel, Marker);
      if (Rilo() == nullptr || !Rilo()->RequestRawChannel(Channel)) {
         return false;
      }
      return WaitFor([this] {
         const can::UnitInfoChannels::Reading r = Rilo()->GetRawReading();
         return r.channel == Channel && r.value == Marker;
      });
   }

   std::vector<QString> restarts;
};

TEST_F(RiloSetup, ClosingUnchangedSendsNothing)
{
   auto& unit = Engine(Channels());
   {
      DialogRilo d(Unit());
      d.SetRecordField("engine", 300); // the model it has
      EXPECT_EQ(d.GetChannelRows().size(), 3u);
   }
   ASSERT_TRUE(UnitHeardAllSent());
   EXPECT_TRUE(Arrived(unit).empty());
   EXPECT_NE(Rilo()->GetEngineType(), -1); // not forgotten either
}

TEST_F(RiloSetup, AnotherEngineModelSendsListCodesAndBurnInOrder)
{
   auto& unit = Engine(Channels());
   {
      DialogRilo d(Unit());
      d.SetRecordField("engine", 101);
   }
   ASSERT_TRUE(ArrivedReach(unit, 6));
   EXPECT_EQ(Arrived(unit), (std::vector<std::string>{"D39", "C37=101", "C38=0", "C34=2500", "C9=21", "F"}));
   EXPECT_EQ(rig.model.GetOptions().tarvoLayout.engineType, 101u);
   EXPECT_EQ(Rilo()->GetEngineType(), -1); // read again from the unit
}

TEST_F(RiloSetup, RefusedListRestoresTheUnitsFlashAndSaysSo)
{
   auto& unit = Engine(Channels());
   unit.RefuseDownloads(true);
   {
      DialogRilo d(Unit());
      d.SetRecordField("engine", 101);
   }
   ASSERT_TRUE(ArrivedReach(unit, 1));
   EXPECT_EQ(Arrived(unit), std::vector<std::string>{"C8=0"});
   EXPECT_NE(rig.Messages().find("Transfer to Rilo failed. Restoring old values."), std::string::npos);
}

// The rows as the pilot reads them: the unit's settings, then one row per
// channel with its sensor, report and filter times.
TEST_F(RiloSetup, RowsAsThePilotReadsThem)
{
   rilo::Channel isolated = MakeChannel(LogicalType::AnalogGrounded, 0, 400, 120);
   isolated.SetSensor(120, true);
   rilo::Channel generic = MakeChannel(LogicalType::AnalogGrounded, 2, 300, 1300);
   generic.words[5] = std::bit_cast<std::uint32_t>(12.5f);
   Engine({isolated, MakeChannel(LogicalType::AnalogGrounded, 1, 0), generic});
   DialogRilo d(Unit());
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Engine & Sensors"));
   QStringList titles;
   for (int i = 0; i < 4; ++i) {
      const QTreeWidgetItem* item = d.GetTree()->topLevelItem(i);
      titles.push_back(item->text(0).isEmpty() ? menu::MenuItemBase::FromItem(item)->GetTitle() : item->text(0));
   }
   EXPECT_EQ(titles,
             (QStringList{"Engine model", "Rilo switch function", "iS start switch RPM threshold", "Channels"}));
   const auto rows = d.GetChannelRows();
   ASSERT_EQ(rows.size(), 3u);
   EXPECT_TRUE(rows[0]->GetTitle().startsWith(QStringLiteral("B01 - "))) << rows[0]->GetTitle().toStdString();
   EXPECT_TRUE(rows[0]->GetDescription().endsWith(QStringLiteral(" - Isolated")));
   EXPECT_EQ(rows[0]->GetInfoTop(), QStringLiteral("Report 1000 ms"));
   EXPECT_EQ(rows[0]->GetInfoBottom(), QStringLiteral("Filter 2000 ms"));
   EXPECT_EQ(rows[1]->GetDescription(), QStringLiteral("-"));
   EXPECT_TRUE(rows[1]->GetInfoTop().isEmpty());
   EXPECT_TRUE(rows[1]->GetInfoBottom().isEmpty());
   EXPECT_TRUE(rows[2]->GetDescription().endsWith(QStringLiteral(", 12.5"))) << rows[2]->GetDescription().toStdString();
   isolated.SetSensor(120, false);
   *Rilo()->GetData().channels.GetChannel(0) = isolated;
   rows[0]->Refresh();
   EXPECT_TRUE(rows[0]->GetDescription().endsWith(QStringLiteral(" - Not Isolated")));
}

TEST_F(RiloSetup, AFunctionTakenFromAnotherChannelSendsTheWholeList)
{
   auto& unit = Engine(Channels());
   DialogRilo d(Unit());
   // Channel 1 gets a function no other channel has: that channel alone.
   Rilo()->GetData().channels.GetChannel(1)->SetFunction(rilo::FunctionType{301});
   d.EditedChannel(1, true);
   ASSERT_TRUE(ArrivedReach(unit, 2));
   EXPECT_EQ(Arrived(unit), (std::vector<std::string>{"D41", "C47=0"}));
   // Then the oil pressure of channel 0: channel 0 is reset, the list goes.
   unit.ClearEvents();
   Rilo()->GetData().channels.GetChannel(1)->SetFunction(rilo::FunctionType::OilPressure);
   d.EditedChannel(1, true);
   ASSERT_TRUE(ArrivedReach(unit, 2));
   EXPECT_EQ(Arrived(unit), (std::vector<std::string>{"D39", "C47=0"}));
   EXPECT_EQ(Rilo()->GetData().channels.GetChannel(0)->GetFunction(), rilo::FunctionType::NotUsed);
   EXPECT_TRUE(d.IsChanged());
   EXPECT_EQ(d.GetChannelRows()[0]->GetTitle().left(3), "B01");
}

TEST_F(RiloSetup, ResettingADefaultChannelDownloadsItButChangesNothing)
{
   auto& unit = Engine({MakeChannel(LogicalType::AnalogGrounded, 0, 0)});
   DialogRilo d(Unit());
   d.ResetChannel(0);
   ASSERT_TRUE(ArrivedReach(unit, 2));
   EXPECT_EQ(Arrived(unit), (std::vector<std::string>{"D41", "C47=0"}));
   EXPECT_FALSE(d.IsChanged());
}

TEST_F(RiloSetup, TheSwitchFunctionShowsTheThresholdOnlyForAutoStart)
{
   Engine(Channels(), 0x20);
   {
      DialogRilo none(Unit());
      EXPECT_TRUE(none.FindRow(rilo::EngineKey, "switch")->isHidden()); // no switch input
   }
   rig.ClearUnits();
   Engine(Channels(), 0x28); // a unit with the switch input
   Rilo()->GetData().startSwitchRpm = 1300;
   DialogRilo d(Unit());
   EXPECT_FALSE(d.FindRow(rilo::EngineKey, "switch")->isHidden());
   EXPECT_TRUE(d.GetThresholdRow()->isHidden());
   d.SetRecordField("switch", 1);
   EXPECT_FALSE(d.GetThresholdRow()->isHidden());
   EXPECT_EQ(d.GetThresholdRow()->GetInfoBottom(), "Not in use");
   d.SetRecordField("switch", 2);
   EXPECT_TRUE(d.GetThresholdRow()->isHidden());
   EXPECT_TRUE(Rilo()->IsConfigurationChanged());
}

TEST_F(RiloSetup, ASecondTankChannelMakesItsFuelLevelShownAndRestarts)
{
   Engine(Channels());
   parameter::Parameter* level2 = rig.model.GetParameters().Find(can::Id{669});
   ASSERT_TRUE(level2 != nullptr && level2->GetId() == can::Id{669});
   level2->SetDisplayable(false);
   {
      DialogRilo d(Unit());
      Rilo()->GetData().channels.GetChannel(1)->SetFunction(rilo::FunctionType::FuelLevel2);
      d.SetChanged();
   }
   EXPECT_TRUE(level2->GetDisplayable());
   EXPECT_EQ(restarts, std::vector<QString>{"Fuel tanks were changed."});
}

// A tank channel reset to unused: the second tank's level leaves the
// screens, which takes a restart; the first tank's level stays shown and
// nothing restarts.
TEST_F(RiloSetup, RemovingATankChannelRestartsOnlyForTheSecondTank)
{
   struct Case
   {
      int function; // of channel 1, reset by the dialog
      bool level1After;
      bool level2After;
      std::vector<QString> restarts;
   };
   Engine(Channels());
   for (const Case& c : {Case{701, true, false, {"Fuel tanks were changed."}}, Case{700, true, false, {}}}) {
      restarts.clear();
      // Heard again (a slow close before may have outlasted the list's
      // silence limit), with its configuration as read from it (a close
      // with changes has the unit object forget it).
      ASSERT_TRUE(rig.List(230, 2, Serial));
      ASSERT_NE(Rilo(), nullptr);
      Rilo()->GetData() = unitsim::EngineData(
         {MakeChannel(LogicalType::AnalogGrounded, 0, 400), MakeChannel(LogicalType::AnalogGrounded, 1, c.function)});
      parameter::Parameter* level1 = rig.model.GetParameters().Find(can::Id{668});
      parameter::Parameter* level2 = rig.model.GetParameters().Find(can::Id{669});
      ASSERT_TRUE(level1 != nullptr && level1->GetId() == can::Id{668});
      ASSERT_TRUE(level2 != nullptr && level2->GetId() == can::Id{669});
      level1->SetDisplayable(true);
      level2->SetDisplayable(c.function == 701); // shown as the channels had it
      {
         DialogRilo d(Unit());
         d.RunAction(1, DialogRilo::Reset);
         EXPECT_EQ(Rilo()->GetData().channels.GetChannel(1)->GetFunction(), rilo::FunctionType::NotUsed);
         EXPECT_TRUE(d.IsChanged()) << c.function;
      }
      EXPECT_EQ(level1->GetDisplayable(), c.level1After) << c.function;
      EXPECT_EQ(level2->GetDisplayable(), c.level2After) << c.function;
      EXPECT_EQ(restarts, c.restarts) << c.function;
   }
}

TEST_F(RiloSetup, AUnitNoLongerListedIsSaidAndSentNothing)
{
   auto& unit = Engine(Channels());
   {
      DialogRilo d(dialog::units::EngineUnit(host, 99999));
      d.RunAction(0, DialogRilo::Reset);
      d.SetChanged();
   }
   ASSERT_TRUE(UnitHeardAllSent());
   EXPECT_TRUE(Arrived(unit).empty());
   EXPECT_NE(rig.Messages().find(DialogRilo::GoneText), std::string::npos);
}

// A unit that answers nothing: the set-up's channel download and its closing
// transfer are each a wait named for the pilot, which shows its notice once
// it lasts, and Cancel there ends it (no further try); the closing transfer
// left puts the unit back on its flash and says so.
TEST_F(RiloSetup, TransfersToASilentUnitShowTheirNoticeAndCancelLeavesThem)
{
   ASSERT_TRUE(rig.List(230, 2, Serial));
   Rilo()->GetData() = unitsim::EngineData(Channels());
   std::atomic<int> tries{0};
   can::LocalBusPort downloads(rig.bus, [&tries](const can::Message& m) {
      if (m.GetId() == can::Id::ServiceRequest && m.GetDestination() == 230
          && m.GetServiceCode() == static_cast<std::uint8_t>(can::oldservice::ServiceCode::DataDownload)
          && m.GetDataType() == can::oldservice::DataType::MemId) {
         ++tries;
      }
   });
   downloads.StartLoopProcess();
   std::vector<int> triesAtCancel;
   std::vector<int> triesAtEnd;
   {
      dialogtest::NoticePilot pilot([&] { triesAtCancel.push_back(tries.load()); });
      {
         DialogRilo d(Unit());
         d.ResetChannel(0);
         triesAtEnd.push_back(tries.load());
         d.SetRecordField("engine", 101);
      }
      triesAtEnd.push_back(tries.load());
      EXPECT_EQ(pilot.shown, (std::vector<std::string>{"Sending to ENGINE UNIT ...", "Saving ENGINE UNIT ..."}));
   }
   downloads.StopLoopProcess();
   ASSERT_EQ(triesAtCancel.size(), 2u);
   for (std::size_t i = 0; i < triesAtCancel.size(); ++i) {
      EXPECT_GT(triesAtCancel[i], i == 0 ? 0 : triesAtEnd[0]) << "the notice showed before the transfer tried";
      EXPECT_LE(triesAtEnd[i], triesAtCancel[i] + 1) << "the transfer went on after Cancel on its notice";
   }
   EXPECT_NE(rig.Messages().find(DialogRilo::FailedText), std::string::npos) << rig.Messages();
}

} // namespace

// The autopilot's set-up dialogs against simulated units on the in-process
// bus: what they show, what they send (pinned by data id, register and
// parameter) and what they store when they close.

#include "app/TarvoProxyStyle.h"
#include "app/input/DesktopKeys.h"
#include "app/input/KeyFocus.h"
#include "app/tests/support/UnitBusRig.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/units/AutopilotGroundTest.h"
#include "dialogs/units/AutopilotMenu.h"
#include "dialogs/units/AutopilotTables.h"
#include "dialogs/units/AutopilotTune.h"
#include "dialogs/units/RecordTable.h"
#include "options/Options.h"
#include "options/flash/FlashAutopilotFields.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <QListWidget>
#include "ui/widget/WidgetChart.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScroller>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

namespace {

using ExecuteId = can::service::execute::DId;
using PushId = can::service::push::DId;
using PullId = can::service::pull::DId;
using vazu::autopilot::Axis;
using uitest::Knob;
using vazu::autopilot::Loop;

template <typename Record, std::size_t N = 512>
std::vector<std::uint8_t> Block(const Record& r)
{
   std::array<std::uint8_t, N> buffer{};
   const auto s = flash::autopilot::Maker::MakeSpan(buffer, r);
   return {s.begin(), s.end()};
}

// The rows of a menu dialog in order (group headers included).
std::vector<menu::MenuItemBase*> Rows(const dialog::DialogMenuBase& d)
{
   std::vector<menu::MenuItemBase*> rows;
   QTreeWidgetItemIterator it(d.GetTree());
   for (; *it != nullptr; ++it) {
      rows.push_back(menu::MenuItemBase::FromItem(*it));
   }
   return rows;
}

// The titles of every row in order, a group header's by its text.
QStringList Titles(const dialog::DialogMenuBase& d)
{
   QStringList titles;
   for (menu::MenuItemBase* r : Rows(d)) {
      titles.push_back(r->GetTitle().isEmpty() ? r->text(0) : r->GetTitle());
   }
   return titles;
}

menu::MenuItemBase* Row(const dialog::DialogMenuBase& d, const QString& title)
{
   for (menu::MenuItemBase* r : Rows(d)) {
      // A group header's title is its text.
      if (r != nullptr && (r->GetTitle() == title || r->text(0) == title)) {
         return r;
      }
   }
   return nullptr;
}

template <typename T = float>
menu::MenuItemSpin<T>* Spin(const dialog::DialogMenuBase& d, const QString& title)
{
   return dynamic_cast<menu::MenuItemSpin<T>*>(Row(d, title));
}

class AutopilotDialogs : public uitest::UiTest
{
protected:
   AutopilotDialogs() : airData(rig.Add(210, 3, 30001))
   {
      // The servos' answers are waited for as long as the bus carries
      // them: a busy machine delays them past the display's 100 ms.
      rig.PaceClock();
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      host.inFlight = [this] { return inFlight; };
   }

   std::vector<unitsim::ReceivedCommand> Sent(const unitsim::UnitResponders& unit, ExecuteId id)
   {
      std::vector<unitsim::ReceivedCommand> out;
      for (const auto& c : unit.GetCommands()) {
         if (c.dii.GetId() == id) {
            out.push_back(c);
         }
      }
      return out;
   }
   // Waits until the unit got n commands of the id (they go without reply).
   bool WaitSent(const unitsim::UnitResponders& unit, ExecuteId id, std::size_t n)
   {
      return cantest::ProcessUntil([&] { return Sent(unit, id).size() >= n; });
   }
   template <typename Record>
   std::optional<Record> Pushed(PushId id)
   {
      const auto bytes = airData.GetPushed(can::service::push::Dii{id});
      if (!bytes) {
         return std::nullopt;
      }
      Record r{};
      EXPECT_TRUE(flash::autopilot::Parser::Parse(*bytes, r));
      return r;
   }
   // The block the unit holds once it holds one that done accepts: the unit
   // stores a push on its own thread, which on a loaded machine may run
   // after the dialog has closed.
   template <typename Record, typename Done>
   std::optional<Record> WaitPushed(PushId id, Done done)
   {
      std::optional<Record> r;
      cantest::ProcessUntil(
         [&] {
            r = Pushed<Record>(id);
            return r && done(*r);
         },
         30000);
      return r;
   }
   template <typename Record>
   std::optional<Record> WaitPushed(PushId id)
   {
      return WaitPushed<Record>(id, [](const Record&) { return true; });
   }

   apptest::UnitBusRig rig;
   unitsim::UnitResponders& airData;
   dialog::units::Host host;
   bool inFlight = false;
};

TEST_F(AutopilotDialogs, LimitsKeepTheAirspeedBandOpenAndSendNothingUnchanged)
{
   {
      auto d = dialog::autopilot::Limits::Make(host, 210, nullptr);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetTitle(), QStringLiteral("Limits"));
      ASSERT_NE(Spin(*d, "Max roll"), nullptr);
      EXPECT_NEAR(Spin(*d, "Max roll")->value, 0.5235988f, 1e-6f); // the unit's 30 degrees
   }
   EXPECT_FALSE(Pushed<flash::autopilot::Limits>(PushId::APLimits));
   EXPECT_TRUE(Sent(airData, ExecuteId::SaveToFlash).empty());
   {
      auto d = dialog::autopilot::Limits::Make(host, 210, nullptr);
      ASSERT_NE(d, nullptr);
      Spin(*d, "IAS low")->callback(30.0f);
      Spin(*d, "IAS high")->ValueChanged(QVariant(Spin(*d, "IAS high")->ConvertToUser(35.0f)));
      EXPECT_NEAR(Spin(*d, "IAS high")->value, 35.0f, 1e-3f);
   }
   const auto stored = WaitPushed<flash::autopilot::Limits>(PushId::APLimits);
   ASSERT_TRUE(stored) << rig.Messages();
   EXPECT_EQ(stored->iasLow, 30.0f);
   EXPECT_EQ(stored->iasHigh, 40.0f);
   EXPECT_TRUE(WaitSent(airData, ExecuteId::SaveToFlash, 1));
   EXPECT_EQ(rig.Messages(), "");
}

TEST_F(AutopilotDialogs, LimitsTheUnitRefusesAreSaidOnClose)
{
   airData.RefusePush(can::service::push::Dii{PushId::APLimits});
   {
      auto d = dialog::autopilot::Limits::Make(host, 210, nullptr);
      ASSERT_NE(d, nullptr);
      Spin(*d, "Max roll")->callback(0.4f);
   }
   EXPECT_NE(rig.Messages().find("Save failed on AP limits."), std::string::npos) << rig.Messages();
   EXPECT_TRUE(Sent(airData, ExecuteId::SaveToFlash).empty());
}

TEST_F(AutopilotDialogs, MaxVerticalSpeedIsWholeInFeetPerMinute)
{
   for (const auto& [key, decimals] : {std::pair{unit::key::mps, 1}, std::pair{unit::key::ftmin, 0}}) {
      rig.model.GetOptions().units.SetKey(parameter::UnitGroup::VerticalSpeed, key);
      auto limits = dialog::autopilot::Limits::Make(host, 210, nullptr);
      ASSERT_NE(limits, nullptr);
      EXPECT_EQ(Spin(*limits, "Max VS")->decimals, decimals) << key;
      auto parameters = dialog::autopilot::Parameters::Make(host, 210, nullptr);
      ASSERT_NE(parameters, nullptr);
      EXPECT_EQ(Spin(*parameters, "VS target")->decimals, decimals) << key;
   }
}

TEST_F(AutopilotDialogs, LimitsThatCannotBeReadOpenNothingAndSaveNothing)
{
   airData.SetPullData(can::service::pull::Dii{PullId::APLimits}, {1, 2, 3});
   EXPECT_EQ(dialog::autopilot::Limits::Make(host, 210, nullptr), nullptr);
   EXPECT_NE(rig.Messages().find("Load failed for AP limits."), std::string::npos);
   EXPECT_FALSE(Pushed<flash::autopilot::Limits>(PushId::APLimits));
}

TEST_F(AutopilotDialogs, LoopParametersShowClampedValuesButStoreOnlyEdits)
{
   flash::autopilot::Parameters held;
   held.rollRateGain = 0.4f; // set in loop tuning, below this dialog's range
   airData.SetPullData(can::service::pull::Dii{PullId::APParameters}, Block(held));
   {
      auto d = dialog::autopilot::Parameters::Make(host, 210, nullptr);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetTitle(), QStringLiteral("Autopilot parameters"));
      EXPECT_NEAR(Spin(*d, "Roll rate gain")->value, 0.5f, 1e-4f);
      EXPECT_EQ(Spin(*d, "Altitude gain")->userUnit, unit::key::m);
      EXPECT_EQ(Spin(*d, "LNAV gain")->userUnit, unit::key::m);
      EXPECT_NE(Row(*d, "Vertical"), nullptr);
      EXPECT_NE(Row(*d, "Lateral"), nullptr);
   }
   EXPECT_FALSE(Pushed<flash::autopilot::Parameters>(PushId::APParameters));
   {
      auto d = dialog::autopilot::Parameters::Make(host, 210, nullptr);
      auto* turn = Spin(*d, "Turn compensation");
      turn->SetValue(-0.7f);
      EXPECT_NEAR(turn->value, -0.5f, 1e-4f);
      turn->callback(turn->value);
   }
   const auto stored = WaitPushed<flash::autopilot::Parameters>(PushId::APParameters);
   ASSERT_TRUE(stored) << rig.Messages(); // a push the display gave up on says why
   EXPECT_NEAR(stored->turnCompensation, -0.5f, 1e-4f);
   EXPECT_EQ(stored->rollRateGain, 0.4f);
   EXPECT_TRUE(WaitSent(airData, ExecuteId::SaveToFlash, 1));
}

TEST_F(AutopilotDialogs, ServoPowerRowsClampWhatTheyShowAndWriteOnlyAChange)
{
   using flash::tavi::V1PowerAndReduction;
   const V1PowerAndReduction read{3, 60, 0, 7};
   {
      auto d = dialog::autopilot::ServoConfig::Make(host, 6001, read, nullptr);
      EXPECT_EQ(d->GetTitle(), QStringLiteral("Servo S/N 6001"));
      EXPECT_NEAR(Spin(*d, "Power")->value, 5.0f, 1e-3f);
      EXPECT_NEAR(Spin(*d, "Reduction")->value, 0.1f, 1e-4f);
      EXPECT_EQ(d->record.value, read);
      Spin(*d, "Reduction")->callback(2.5f);
      EXPECT_EQ(d->record.value.reduction, 25);
      EXPECT_EQ(d->record.value.reserve, 7);
   }
   auto& servo = rig.Add(150, 6, 6001, 0x11);
   const V1PowerAndReduction forty{40, 60, 25, 0};
   V1PowerAndReduction edited = forty;
   {
      auto d = dialog::autopilot::ServoConfig::Make(host, 6001, forty, nullptr);
      Spin(*d, "Power")->callback(45.0f);
      Spin(*d, "Power")->callback(40.0f);
      edited = d->record.value;
   }
   EXPECT_TRUE(dialog::autopilot::ServoConfig::Write(host, 150, forty, edited));
   edited.hold = 70;
   EXPECT_TRUE(dialog::autopilot::ServoConfig::Write(host, 150, forty, edited));
   ASSERT_TRUE(WaitSent(servo, ExecuteId::SaveToFlash, 1));
   const auto set = Sent(servo, ExecuteId::Tavi1SetPowerAndReduction);
   ASSERT_EQ(set.size(), 1u);
   EXPECT_EQ(set[0].argument.AsU32(), 40u | (70u << 8) | (25u << 16));
}

TEST_F(AutopilotDialogs, TheMenuOffersTheTransitionAndReportsItsFailingStep)
{
   // Three servos: only the first two are asked.
   rig.Add(150, 6, 6001);
   rig.Add(151, 6, 6002);
   rig.List(152, 6, 6003); // silent: asking it would time out
   for (std::size_t i = 0; i < 2; ++i) {
      unitsim::flashblocks::AddServo(std::next(rig.units.begin(), static_cast<long>(i + 1))->responders,
                                     static_cast<std::uint8_t>(101 + i));
   }
   airData.RefusePush(can::service::push::Dii{PushId::APLimits});
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   auto rows = Rows(menu);
   ASSERT_EQ(rows.size(), 1u);
   EXPECT_EQ(rows[0]->GetTitle(), QStringLiteral("Transition to 4.0"));
   menu.HandleTransition40();
   EXPECT_NE(rig.Messages().find("Transition has failed! Error code (5)"), std::string::npos) << rig.Messages();
   EXPECT_EQ(rig.Messages().find("No reply"), std::string::npos);
}

TEST_F(AutopilotDialogs, TheMenuWithoutTransitionHasItsFiveRowsAndNeedsTwoServos)
{
   dialog::autopilot::Autopilot::Execute(host, nullptr);
   EXPECT_NE(rig.Messages().find("Pemo or servos were not detected."), std::string::npos);
   rig.Add(150, 6, 6001);
   rig.Add(151, 9, 9001);
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   QStringList titles;
   for (menu::MenuItemBase* r : Rows(menu)) {
      titles << r->GetTitle();
   }
   EXPECT_EQ(titles, (QStringList{"Servo config", "Ground test", "Limits", "Parameters", "Tuning"}));
}

// Two servos whose old blocks are no pitch (101) and roll (102) pair: the
// transition has nothing to move, marks both done and reports success, and
// the next opening has the set-up rows.
TEST_F(AutopilotDialogs, ServosWithoutAPitchAndRollPairAreTransitionedAndTheMenuOpensNext)
{
   unitsim::flashblocks::AddServo(rig.Add(150, 6, 6001), 102);
   unitsim::flashblocks::AddServo(rig.Add(151, 6, 6002), 102);
   {
      dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
      ASSERT_EQ(Rows(menu).size(), 1u);
      EXPECT_EQ(Rows(menu)[0]->GetTitle(), QStringLiteral("Transition to 4.0"));
      uitest::ShowAndFocus(menu, menu.GetTree());
      menu.GetTree()->SetCurrentItem(Rows(menu)[0]);
      EXPECT_TRUE(Knob::Ok());
   }
   EXPECT_NE(rig.Messages().find("Transition success!"), std::string::npos) << rig.Messages();
   EXPECT_FALSE(airData.GetPushed(can::service::push::Dii{PushId::APParameters}));
   EXPECT_TRUE(Sent(airData, ExecuteId::SaveToFlash).empty());
   dialog::autopilot::Autopilot next(host, 210, 150, 151, nullptr);
   QStringList titles;
   for (menu::MenuItemBase* r : Rows(next)) {
      titles << r->GetTitle();
   }
   EXPECT_EQ(titles, (QStringList{"Servo config", "Ground test", "Limits", "Parameters", "Tuning"}));
}

// "Servo config" offers the servos of hardware version 1.x (version byte up
// to 0x1F) in list order, and configures the one chosen.
TEST_F(AutopilotDialogs, ServoConfigOffersTheVersionOneServosAndConfiguresTheChosenOne)
{
   using Table = dialog::units::RecordTable<flash::tavi::V1PowerAndReduction>;
   const std::string none = "Servos V1.x are not detected.\nServos V2 and later do not need configuration.";
   struct Servo
   {
      std::uint8_t node;
      std::uint8_t kind;
      std::uint32_t serial;
      std::uint8_t version;
   };
   struct Case
   {
      const char* what;
      std::vector<Servo> servos;
      QStringList offered;    // empty: the notice instead
      std::uint8_t chosenNode; // the last one offered is chosen
   };
   const Case cases[] = {
      {"only 2.x servos", {{160, 6, 7001, 0x20}, {161, 9, 9101, 0x21}}, {}, 0},
      {"1.0 and 1.15 kept, 2.0 dropped",
       {{150, 6, 6002, 0x10}, {151, 6, 6001, 0x20}, {152, 9, 9001, 0x1F}},
       {"Tavi 6002", "Tavi 9001"},
       152},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::map<std::uint8_t, unitsim::UnitResponders*> servos;
      for (const Servo& s : c.servos) {
         servos[s.node] = &rig.Add(s.node, s.kind, s.serial, s.version);
         unitsim::flashblocks::AddServo(*servos[s.node], 101);
      }
      dialog::autopilot::Autopilot menu(host, 210, c.servos[0].node, c.servos[1].node, nullptr);
      QStringList offered;
      QString configured;
      if (!c.offered.isEmpty()) {
         uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&offered, &configured](dialog::DialogListSelect* list) {
            EXPECT_EQ(list->GetTitle(), QStringLiteral("Select servo"));
            for (int i = 0; i < list->GetList()->count(); ++i) {
               offered << list->GetList()->item(i)->text();
            }
            uitest::WhenDialogOfTypeOpens<Table>([&configured](Table* table) {
               configured = table->GetTitle();
               table->reject();
            });
            Knob::Turn(true, list->GetList()->count() - 1);
            Knob::Ok();
         });
      }
      // The filter first: a servo it lets through by mistake would open a
      // list that no script closes.
      QStringList filtered;
      for (const std::uint32_t serial : menu.GetV1Servos()) {
         filtered << QStringLiteral("Tavi %1").arg(serial);
      }
      ASSERT_EQ(filtered, c.offered);
      menu.HandleServoConfig();
      EXPECT_EQ(offered, c.offered);
      if (c.offered.isEmpty()) {
         EXPECT_NE(rig.Messages().find(none), std::string::npos) << rig.Messages();
         continue;
      }
      EXPECT_EQ(configured, QStringLiteral("Servo S/N ") + c.offered.back().mid(5));
      for (const auto& [node, unit] : servos) {
         EXPECT_EQ(Sent(*unit, ExecuteId::Tavi1GetPowerAndReduction).size(), node == c.chosenNode ? 1u : 0u)
            << int(node);
      }
   }
}

// A servo that leaves the unit list while the choice is open is looked for
// by its serial number after the choice, not through the unit it was.
TEST_F(AutopilotDialogs, ServoConfigOfAServoThatLeftWhileTheChoiceWasOpenDoesNothing)
{
   auto earlier = std::make_unique<TarvoUnitInfoContainer>(nullptr);
   earlier->SetOldServices(&rig.handler.GetServiceHandler().GetOldServices());
   earlier->ProcessSignOfLife(can::MakeSignOfLife(150, 6, 6001));
   earlier->OnTick();
   can::UnitInfoBase* servo = earlier->Find(150);
   ASSERT_NE(servo, nullptr);
   servo->SetBuild(1);
   servo->SetVersion(0x1111);
   servo->SetDate(common::JulianDay(2460100));
   TarvoUnitInfoContainer* current = earlier.get();
   host.units = [&current] { return current; };
   dialog::autopilot::Autopilot menu(host, 210, 150, 151, nullptr);
   QStringList offered;
   bool chosen = false;
   uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&](dialog::DialogListSelect* list) {
      for (int i = 0; i < list->GetList()->count(); ++i) {
         offered << list->GetList()->item(i)->text();
      }
      // The servo goes silent and its unit object is deleted.
      current = &rig.display.GetUnitList();
      earlier.reset();
      EXPECT_TRUE(Knob::Ok());
      chosen = list->result() == QDialog::Accepted;
   });
   menu.HandleServoConfig();
   EXPECT_EQ(offered, QStringList{"Tavi 6001"});
   EXPECT_TRUE(chosen);
   EXPECT_EQ(earlier, nullptr);
   EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AutopilotDialogs, GroundTestRunsItsOperationAndMovesFiveDegrees)
{
   rig.List(150, 6, 6001);
   rig.List(151, 6, 6002);
   flash::autopilot::Mixer two;
   two.items = {{6001, 1.0f, Axis::Pitch}, {6002, 1.0f, Axis::Roll}};
   airData.SetPullData(can::service::pull::Dii{PullId::APMixer}, Block<flash::autopilot::Mixer, 256>(two));
   {
      dialog::autopilot::GroundTest d(host, 210, nullptr);
      ASSERT_TRUE(d.GetMixer());
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Ground test"));
      EXPECT_EQ(Titles(d), (QStringList{"Test directions", "Forward", "Backward", "Left", "Right", "Modify",
                                        "Swap functions", "Reverse ailerons", "Reverse elevator"}));
      EXPECT_FALSE(d.IsChanged()); // both servos listed and assigned
      EXPECT_NE(Row(d, "Swap functions"), nullptr);
      EXPECT_EQ(d.GetTestRow(0)->GetInfoBottom(), QStringLiteral("6001"));
      EXPECT_EQ(d.GetTestRow(3)->GetInfoBottom(), QStringLiteral("6002"));
      ASSERT_TRUE(WaitSent(airData, ExecuteId::AutopilotActivate, 1));
      EXPECT_EQ(Sent(airData, ExecuteId::AutopilotActivate)[0].parameter, 0x32u);
      ASSERT_TRUE(d.Move(Axis::Pitch, -dialog::autopilot::GroundTest::MoveRad));
      ASSERT_TRUE(WaitSent(airData, ExecuteId::AutopilotMoveRelative, 1));
      const auto move = Sent(airData, ExecuteId::AutopilotMoveRelative)[0];
      EXPECT_EQ(move.argument.AsFloat(), -0.0872665f);
      EXPECT_EQ(move.parameter, 0u);
      // Two reversals: two pushes, the ratio back where it was.
      d.Reverse(Axis::Pitch);
      d.Reverse(Axis::Pitch);
      EXPECT_EQ(Pushed<flash::autopilot::Mixer>(PushId::APMixer), two);
   }
   ASSERT_TRUE(WaitSent(airData, ExecuteId::SaveToFlash, 1));
   const auto commands = airData.GetCommands();
   EXPECT_EQ(commands[commands.size() - 2].parameter, 0x30u); // off, then stored
}

TEST_F(AutopilotDialogs, GroundTestAssignsTheFirstServoKindBeforeItsRowsAndStoresAtClose)
{
   flash::autopilot::Mixer one;
   one.items = {{6001, 1.0f, Axis::Pitch}};
   airData.SetPullData(can::service::pull::Dii{PullId::APMixer}, Block<flash::autopilot::Mixer, 256>(one));
   rig.List(150, 6, 6001);
   rig.List(151, 9, 9001); // assigns itself
   {
      dialog::autopilot::GroundTest d(host, 210, nullptr);
      EXPECT_TRUE(d.IsChanged());
      EXPECT_EQ(Row(d, "Swap functions"), nullptr);
      const auto pushed = Pushed<flash::autopilot::Mixer>(PushId::APMixer);
      ASSERT_TRUE(pushed);
      ASSERT_EQ(pushed->items.size(), 1u);
      EXPECT_EQ(pushed->items[0].serial, 6001u);
      EXPECT_TRUE(Sent(airData, ExecuteId::SaveToFlash).empty());
   }
   EXPECT_TRUE(WaitSent(airData, ExecuteId::SaveToFlash, 1));
}

TEST_F(AutopilotDialogs, GroundTestMovesNothingInFlight)
{
   dialog::autopilot::GroundTest::Execute(dialog::units::Host{}, nullptr); // no unit list: nothing
   TarvoUnitInfoContainer empty(nullptr);
   dialog::units::Host noAirData = host;
   noAirData.units = [&empty] { return &empty; };
   dialog::autopilot::GroundTest::Execute(noAirData, nullptr);
   EXPECT_NE(rig.Messages().find("AP servos were not detected."), std::string::npos) << rig.Messages();
   inFlight = true;
   dialog::autopilot::GroundTest::Execute(host, nullptr);
   EXPECT_NE(rig.Messages().find("on the ground"), std::string::npos);
   EXPECT_TRUE(Sent(airData, ExecuteId::AutopilotActivate).empty());
   inFlight = false;
   dialog::autopilot::GroundTest d(host, 210, nullptr);
   inFlight = true;
   EXPECT_FALSE(d.Move(Axis::Roll, dialog::autopilot::GroundTest::MoveRad));
   EXPECT_TRUE(Sent(airData, ExecuteId::AutopilotMoveRelative).empty());
}

// The autopilot's dialogs as the pilot meets them: the menu opened over the
// main window, driven by the desktop keys (the application's key handler
// and its hand-back of the keyboard to the opener of a closed dialog) or by
// taps in the application's style.
class AutopilotWalk : public AutopilotDialogs
{
protected:
   AutopilotWalk() : keyFocus([this] { return &services.main; })
   {
      widget::Services::Install(&services);
      dialog::InstallMenuDialogs();
      qApp->installEventFilter(&keyFocus);
      qApp->installEventFilter(&keys);
      // One tap runs a row.
      QApplication::setStyle(new TarvoProxyStyle);
   }
   ~AutopilotWalk() override
   {
      services.main.hide();
      QApplication::setStyle(style);
      qApp->removeEventFilter(&keys);
      qApp->removeEventFilter(&keyFocus);
      menu::Dialogs::Install(nullptr);
      core::InstallQuestion(nullptr);
      widget::Services::Install(nullptr);
   }

   void ShowMain(QSize screen)
   {
      panel::Commons::SetScreenSize(screen);
      services.main.setGeometry(QRect(QPoint(0, 0), screen));
      services.main.show();
      services.main.activateWindow();
   }
   // A key as the keyboard gives it: to the widget with the focus.
   static void Press(int key)
   {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, static_cast<Qt::Key>(key));
      QApplication::processEvents();
   }
   // QTRY_ macros return silently outside a QtTest run: wait by hand.
   static bool Until(const std::function<bool()>& cond)
   {
      for (int i = 0; i < 6000 && !cond(); ++i) {
         QTest::qWait(10);
      }
      return cond();
   }
   // A tap on a list that can scroll is held by its scroller, which replays
   // it to the window it finds at the point; the offscreen platform finds the
   // oldest window there (the main window), not the dialog on top. There the
   // tap goes to the list straight, as the scroller does on the display.
   static void TapAt(QAbstractItemView* list, QRect row)
   {
      const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
      if (offscreen) {
         QScroller::ungrabGesture(list->viewport());
      }
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
      if (offscreen) {
         QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
      }
   }
   static void Tap(QAbstractItemView* list, const QModelIndex& index)
   {
      list->scrollTo(index);
      TapAt(list, list->visualRect(index));
   }
   static void Tap(menu::TreeMenu* tree, QTreeWidgetItem* row)
   {
      tree->scrollToItem(row);
      TapAt(tree, tree->visualItemRect(row));
   }
   // A tap on the title bar's close cross.
   static void TapCross(dialog::AbstractDialog* d)
   {
      const int t = d->GetTitleHeight();
      QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 3 - t / 2, t / 2));
   }
   // The dialog inside the screen with its close cross and whole title, its
   // list inside it and every row's title and value inside the list.
   static void Fits(const dialog::AbstractDialog* d, const QAbstractItemView* list, QSize screen)
   {
      const QRect frame = d->frameGeometry();
      EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(frame))
         << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
      const int t = d->GetTitleHeight();
      const QRect cross(d->mapToGlobal(QPoint(d->width() - 3 - t, 5)), QSize(t - 4, t - 4));
      EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(cross));
      EXPECT_GE(d->width(), d->GetTitleWidth());
      EXPECT_LE(list->geometry().right(), d->contentsRect().right());
      EXPECT_LE(list->geometry().bottom(), d->contentsRect().bottom());
      const QAbstractItemModel* rows = list->model();
      for (int i = 0; i < rows->rowCount(); ++i) {
         const QRect r = list->visualRect(rows->index(i, 0));
         EXPECT_LE(r.right(), list->viewport()->width()) << rows->index(i, 0).data().toString().toStdString();
         EXPECT_GE(r.left(), 0);
      }
   }
   static void Fits(const dialog::DialogMenuBase* d, QSize screen) { Fits(d, d->GetTree(), screen); }
   // The knob walks the list's rows from the current one to the last: their
   // titles, each shown (a pixel of its lower edge may go under the list's
   // frame) when it is the current one.
   static QStringList Walk(menu::TreeMenu* tree, int most)
   {
      QStringList walked;
      for (int i = 0; i < 2 * most && walked.size() < most; ++i) {
         if (menu::MenuItemBase* row = tree->GetCurrentRow();
             row != nullptr && (walked.isEmpty() || walked.back() != row->GetTitle())) {
            walked << row->GetTitle();
            const QRect r = tree->visualItemRect(row);
            EXPECT_TRUE(r.top() >= 0 && r.bottom() <= tree->viewport()->height())
               << row->GetTitle().toStdString() << " " << r.y() << "+" << r.height() << " in "
               << tree->viewport()->height();
         }
         Press(Qt::Key_Down);
      }
      return walked;
   }
   // Runs a row of a menu by the knob (from where it stands) or by a tap.
   static void Run(menu::TreeMenu* tree, menu::MenuItemBase* row, bool touch)
   {
      if (touch) {
         Tap(tree, row);
         return;
      }
      for (int i = 0; i < 30 && tree->GetCurrentRow() != row; ++i) {
         Press(Qt::Key_Down);
      }
      for (int i = 0; i < 30 && tree->GetCurrentRow() != row; ++i) {
         Press(Qt::Key_Up);
      }
      ASSERT_EQ(tree->GetCurrentRow(), row);
      Press(Qt::Key_Return);
   }
   // Opens the value editor of a row, turns it one step up and leaves it
   // with the key; false when no editor came.
   static bool EditOneUp(dialog::AbstractDialog* d, menu::TreeMenu* tree, menu::MenuItemBase* row, bool touch,
                         int leave)
   {
      bool opened = false;
      uitest::WhenDialogOfTypeOpens<dialog::DialogSpinBox>([leave, &opened](dialog::DialogSpinBox*) {
         opened = true;
         Press(Qt::Key_Up);
         Press(leave);
      });
      Run(tree, row, touch);
      // A tap on a list that scrolls reaches the row a moment later.
      return Until([&] { return opened && QApplication::activeModalWidget() == d; });
   }
   // After a dialog it opened closed, the menu has the keys again.
   static void KeysBackTo(dialog::DialogMenuBase* menu, menu::MenuItemBase* at, menu::MenuItemBase* below)
   {
      EXPECT_TRUE(Until([menu] { return QApplication::activeWindow() == menu; }))
         << (QApplication::activeWindow() != nullptr ? QApplication::activeWindow()->metaObject()->className()
                                                      : "none");
      EXPECT_EQ(Knob::Target(), menu->GetTree());
      Press(Qt::Key_Down);
      EXPECT_EQ(menu->GetTree()->GetCurrentRow(), below);
      Press(Qt::Key_Up);
      EXPECT_EQ(menu->GetTree()->GetCurrentRow(), at);
   }
   static std::string Where(QSize screen, bool touch)
   {
      return std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + (touch ? " touch" : " keys");
   }

   dialogtest::FakeServices services;
   core::KeyFocus keyFocus;
   core::DesktopKeys keys;
   const QString style = QApplication::style()->objectName();
};

// The loop parameters opened from the autopilot menu by the desktop keys
// and by touch, on the portrait and the design screen: the table stays on
// the screen with its titles, values and close cross, the knob walks all its
// rows and edits one (Escape in the editor keeps the turn, as OK does),
// Escape or the cross leaves with the edit stored, and the menu has the keys again.
TEST_F(AutopilotWalk, ParametersFromTheMenuFitEveryScreenAndHandTheKeysBack)
{
   using Table = dialog::units::RecordTable<flash::autopilot::Parameters>;
   rig.Add(150, 6, 6001);
   rig.Add(151, 9, 9001);
   const QStringList titles{"Pitch backlash", "Pitch target",   "Max pitch rate",    "VS target",
                            "Max VS rate",    "Altitude gain",  "Roll backlash",     "Roll target",
                            "Roll rate",      "Roll rate gain", "Turn compensation", "LNAV gain"};
   int round = 0;
   for (const QSize screen : {QSize(600, 1024), QSize(800, 600)}) {
      for (const bool touch : {false, true}) {
         SCOPED_TRACE(Where(screen, touch));
         // Another value each round: each round's own edit is stored.
         flash::autopilot::Parameters held;
         held.turnCompensation = -0.4f + 0.2f * static_cast<float>(round++);
         airData.SetPullData(can::service::pull::Dii{PullId::APParameters}, Block(held));
         ShowMain(screen);
         bool menuShown = false;
         bool tableShown = false;
         float edited = 0;
         uitest::WhenDialogOfTypeOpens<dialog::autopilot::Autopilot>([&](dialog::autopilot::Autopilot* menu) {
            menuShown = true;
            Fits(menu, screen);
            menu::MenuItemBase* open = Row(*menu, "Parameters");
            ASSERT_NE(open, nullptr);
            uitest::WhenDialogOfTypeOpens<Table>([&](Table* table) {
               tableShown = true;
               menu::TreeMenu* tree = table->GetTree();
               EXPECT_TRUE(Until([tree] { return tree->isVisible(); }));
               Fits(table, screen);
               EXPECT_EQ(Knob::Target(), tree);
               EXPECT_EQ(Walk(tree, static_cast<int>(titles.size())), titles);
               auto* turn = Spin(*table, "Turn compensation");
               ASSERT_NE(turn, nullptr);
               EXPECT_NEAR(turn->value, held.turnCompensation, 1e-4f);
               EXPECT_TRUE(EditOneUp(table, tree, turn, touch, Qt::Key_Escape));
               EXPECT_NEAR(turn->value, held.turnCompensation + 0.05f, 1e-4f); // kept
               EXPECT_TRUE(EditOneUp(table, tree, turn, touch, Qt::Key_Return));
               EXPECT_NEAR(turn->value, held.turnCompensation + 0.1f, 1e-4f);
               edited = turn->value;
               EXPECT_EQ(Knob::Target(), tree);
               if (touch) {
                  TapCross(table);
               } else {
                  Press(Qt::Key_Escape);
               }
               EXPECT_FALSE(table->isVisible());
            });
            Run(menu->GetTree(), open, touch);
            EXPECT_TRUE(Until([&] { return tableShown && QApplication::activeModalWidget() == menu; }));
            KeysBackTo(menu, open, Row(*menu, "Tuning"));
            Press(Qt::Key_Escape);
            EXPECT_FALSE(menu->isVisible());
         });
         dialog::autopilot::Autopilot::Execute(host, &services.main);
         EXPECT_TRUE(menuShown);
         EXPECT_TRUE(tableShown);
         const auto stored = WaitPushed<flash::autopilot::Parameters>(
            PushId::APParameters, [edited](const auto& p) { return std::abs(p.turnCompensation - edited) < 1e-4f; });
         ASSERT_TRUE(stored);
         EXPECT_NEAR(stored->turnCompensation, edited, 1e-4f);
         EXPECT_TRUE(Until([this] { return QApplication::activeWindow() == &services.main; }));
      }
   }
}

// "Servo config" the same way: the servo chosen from the list, its power
// rows fit, the knob walks them and edits the power (Escape in the editor
// keeps the turn, as OK does), leaving writes the edit to the servo, and the
// menu has the keys again.
TEST_F(AutopilotWalk, ServoConfigFromTheMenuFitsEveryScreenAndHandsTheKeysBack)
{
   using Table = dialog::units::RecordTable<flash::tavi::V1PowerAndReduction>;
   auto& servo = rig.Add(150, 6, 6001, 0x13);
   auto& second = rig.Add(151, 9, 9001);
   unitsim::flashblocks::AddServo(servo, 101);
   unitsim::flashblocks::AddServo(second, 102);
   for (unitsim::UnitResponders* unit : {&servo, &second}) {
      // Transitioned already: the menu has its set-up rows.
      unit->ReplyTo(ExecuteId::TaviIsTransitionRequired, [](can::Register, std::uint32_t p) {
         return can::service::execute::Reply{can::Register::FromU32(0), p};
      });
   }
   std::uint32_t power = 40; // the simulated servo's
   for (const QSize screen : {QSize(600, 1024), QSize(800, 600)}) {
      for (const bool touch : {false, true}) {
         SCOPED_TRACE(Where(screen, touch));
         ShowMain(screen);
         bool chosen = false;
         bool tableShown = false;
         uitest::WhenDialogOfTypeOpens<dialog::autopilot::Autopilot>([&](dialog::autopilot::Autopilot* menu) {
            Fits(menu, screen);
            menu::MenuItemBase* open = Row(*menu, "Servo config");
            ASSERT_NE(open, nullptr);
            uitest::WhenDialogOfTypeOpens<dialog::DialogListSelect>([&](dialog::DialogListSelect* select) {
               QListWidget* list = select->GetList();
               EXPECT_TRUE(Until([list] { return list->isVisible(); }));
               Fits(select, list, screen);
               ASSERT_EQ(list->count(), 1);
               EXPECT_EQ(list->item(0)->text(), QStringLiteral("Tavi 6001"));
               uitest::WhenDialogOfTypeOpens<Table>([&](Table* table) {
                  tableShown = true;
                  menu::TreeMenu* tree = table->GetTree();
                  EXPECT_TRUE(Until([tree] { return tree->isVisible(); }));
                  EXPECT_EQ(table->GetTitle(), QStringLiteral("Servo S/N 6001"));
                  Fits(table, screen);
                  EXPECT_EQ(Knob::Target(), tree);
                  EXPECT_EQ(Walk(tree, 3), (QStringList{"Power", "Hold power", "Reduction"}));
                  auto* row = Spin(*table, "Power");
                  ASSERT_NE(row, nullptr);
                  EXPECT_NEAR(row->value, static_cast<float>(power), 1e-3f);
                  EXPECT_TRUE(EditOneUp(table, tree, row, touch, Qt::Key_Escape));
                  EXPECT_EQ(table->record.value.power, power + 5); // kept
                  EXPECT_TRUE(EditOneUp(table, tree, row, touch, Qt::Key_Return));
                  EXPECT_EQ(table->record.value.power, power + 10);
                  if (touch) {
                     TapCross(table);
                  } else {
                     Press(Qt::Key_Escape);
                  }
                  EXPECT_FALSE(table->isVisible());
               });
               if (touch) {
                  Tap(list, list->model()->index(0, 0));
               } else {
                  Press(Qt::Key_Return);
               }
               // (The choice goes on once this returns and the list's exec ends.)
               chosen = true;
            });
            Run(menu->GetTree(), open, touch);
            EXPECT_TRUE(Until([&] { return chosen && tableShown && QApplication::activeModalWidget() == menu; }));
            KeysBackTo(menu, open, Row(*menu, "Ground test"));
            Press(Qt::Key_Escape);
            EXPECT_FALSE(menu->isVisible());
         });
         dialog::autopilot::Autopilot::Execute(host, &services.main);
         EXPECT_TRUE(tableShown) << rig.Messages();
         // The edit went to the servo (the hold power and reduction as read) and was stored;
         // the servo hears it from the bus thread.
         power += 10; // both edits: Escape keeps its turn too
         const std::uint32_t edited = power | (60u << 8) | (25u << 16);
         std::vector<unitsim::ReceivedCommand> set;
         EXPECT_TRUE(cantest::ProcessUntil([&] {
            set = Sent(servo, ExecuteId::Tavi1SetPowerAndReduction);
            return !set.empty() && set.back().argument.AsU32() == edited;
         }));
         ASSERT_FALSE(set.empty());
         EXPECT_EQ(set.back().argument.AsU32(), edited);
         EXPECT_TRUE(WaitSent(servo, ExecuteId::SaveToFlash, set.size()));
         EXPECT_TRUE(Until([this] { return QApplication::activeWindow() == &services.main; }));
      }
   }
}

class AutopilotTune : public AutopilotDialogs
{
protected:
   void Status(std::uint8_t lateral, std::uint8_t vertical)
   {
      rig.handler.Process(unitsim::flashblocks::MakeAutopilotStatus(210, lateral, vertical));
   }
};

TEST_F(AutopilotTune, TermsGoOutWithTheirPayloadsAndTheAxisIsOffAtClose)
{
   EXPECT_EQ(dialog::autopilot::Tune::TermPayload(Loop::Roll, 0), 0x0101);
   EXPECT_EQ(dialog::autopilot::Tune::TermPayload(Loop::Track, 1), 0x1201);
   EXPECT_EQ(dialog::autopilot::Tune::TermPayload(Loop::Pitch, 2), 0x2001);
   flash::autopilot::Parameters parameters;
   parameters.rollRateGain = 0.45f;
   {
      dialog::autopilot::Tune d(host, Loop::Roll, 210, parameters, flash::autopilot::Loops{}, nullptr);
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Roll Tune"));
      EXPECT_EQ(Titles(d), (QStringList{"Control", "Active", "Reference", "Parameters", "P term", "I term", "D term",
                                        "Backlash"}));
      EXPECT_FALSE(d.IsRateMode());
      EXPECT_NE(Row(d, "D term"), nullptr);
      EXPECT_NE(Row(d, "Backlash"), nullptr);
      EXPECT_EQ(d.GetTickMs(), 200);
      // Not tuning when it opened: the lateral axis was switched off.
      ASSERT_TRUE(WaitSent(airData, ExecuteId::AutopilotActivate, 1));
      EXPECT_EQ(Sent(airData, ExecuteId::AutopilotActivate)[0].parameter, 0x20u);
      EXPECT_FALSE(d.GetToggle()->GetState());
      // The edit closes without a change: the value goes once all the same.
      Spin(d, "P term")->EditingFinished(QDialog::Rejected);
      ASSERT_TRUE(WaitSent(airData, ExecuteId::AutopilotSetTuneParameter, 1));
      EXPECT_EQ(Sent(airData, ExecuteId::AutopilotSetTuneParameter)[0].parameter, 0x0101u);
   }
   ASSERT_TRUE(WaitSent(airData, ExecuteId::SaveToFlash, 1));
   const auto commands = airData.GetCommands();
   ASSERT_GE(commands.size(), 2u);
   EXPECT_EQ(commands[commands.size() - 2].dii.GetId(), ExecuteId::AutopilotActivate);
   EXPECT_EQ(commands[commands.size() - 2].parameter, 0x20u);
   EXPECT_EQ(commands.back().dii.GetId(), ExecuteId::SaveToFlash);

   parameters.rollRateGain = 0.46f;
   dialog::autopilot::Tune rate(host, Loop::Roll, 210, parameters, flash::autopilot::Loops{}, nullptr);
   EXPECT_TRUE(rate.IsRateMode());
   EXPECT_EQ(Row(rate, "D term"), nullptr);
   EXPECT_NE(Row(rate, "Roll rate gain"), nullptr);
   EXPECT_EQ(rate.GetChart()->GetRate(), parameters.rollRate);
}

TEST_F(AutopilotTune, TrackTicksSlowerAndItsReferenceWraps)
{
   dialog::autopilot::Tune d(host, Loop::Track, 210, {}, {}, nullptr);
   EXPECT_EQ(d.GetTickMs(), 500);
   EXPECT_EQ(Row(d, "Backlash"), nullptr);
   EXPECT_TRUE(d.GetReferenceRow()->wrap);
   EXPECT_NEAR(d.GetReferenceRow()->ConvertToUser(d.GetReferenceRow()->upper), 360.0f, 1e-3f);
}

TEST_F(AutopilotTune, TheChartKeepsTheNewestSamplesAndTheToggleFollowsTheUnit)
{
   dialog::autopilot::Tune d(host, Loop::Pitch, 210, {}, {}, nullptr);
   d.GetReferenceRow()->callback(0.1f);
   for (int i = 0; i < 130; ++i) {
      d.SetReferenceTimeout();
   }
   EXPECT_EQ(d.GetChart()->GetPoints().GetCount(), autopilot::TunePoints::Capacity);
   std::vector<autopilot::TunePoints::Point> points;
   common::Range<float> range;
   d.GetChart()->GetPoints().GetVectorAndRange(false, autopilot::TunePoints::MinPoints, points, range);
   ASSERT_EQ(points.size(), static_cast<std::size_t>(autopilot::TunePoints::MinPoints));
   EXPECT_EQ(points.back().a, 0.1f);
   EXPECT_NEAR(points.back().b, 0.1f, 1e-3f); // the unit has settled
   // Switched on, the unit keeps reporting another mode: the toggle falls
   // back once the pilot's choice is old enough.
   d.GetToggle()->SetState(true);
   d.GetToggle()->callback(true);
   Status(0, 1);
   d.SetReferenceTimeout();
   EXPECT_TRUE(d.GetToggle()->GetState()); // the pilot's choice holds a while
   EXPECT_TRUE(cantest::ProcessUntil(
      [&] {
         Status(0, 1);
         d.SetReferenceTimeout();
         return !d.GetToggle()->GetState();
      },
      5000));
   Status(0, 3);
   EXPECT_TRUE(d.IsOperationTune());
}

TEST_F(AutopilotTune, AMissingAirDataUnitIsNamed)
{
   dialog::units::Host none = host;
   none.units = [] { return nullptr; };
   dialog::autopilot::Tune::ExecuteLoop(none, Loop::Pitch, nullptr);
   EXPECT_NE(rig.Messages().find("PEMO is not detected."), std::string::npos);
   dialog::autopilot::Tune::Execute(none, nullptr);
   EXPECT_NE(rig.Messages().find("AHRS unit is not present."), std::string::npos) << rig.Messages();
}

} // namespace

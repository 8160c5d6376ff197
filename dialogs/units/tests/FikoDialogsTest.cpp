// The stick-grip key map, its wizard and key editor against grips, displays
// and an input/output box on the in-process bus: the grip's key messages
// come through the display's CAN handler and key handler as on the board.

#include "app/TarvoUnitInfoContainer.h"
#include "app/input/FikoKeyHandler.h"
#include "app/tests/support/UnitBusRig.h"
#include "can/Message.h"
#include "dialogs/units/DialogFikoConfig.h"
#include "dialogs/units/DialogFikoEdit.h"
#include "dialogs/units/DialogFikoWizard.h"
#include "options/FikoFields.h"
#include "options/OptionFiko.h"
#include "tools/unitsim/units/GripUnit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/tests/support/WidgetApp.h"

#include <QLabel>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Only a hang ends these waits: a busy machine may be slow to answer.
constexpr std::uint32_t WaitLimitMs = 120000;

using fiko::config::Action;
using fiko::config::Function;
using fiko::config::Item;
using ExecuteId = can::service::execute::DId;
using PushId = can::service::push::DId;

constexpr std::uint8_t OwnNode = 200; // the rig's display
constexpr std::uint32_t OwnSerial = 4242;
constexpr std::uint32_t GripSerial = 1100;
constexpr std::uint32_t SecondGripSerial = 1101;

// An execute frame's command: data-id index in bits 18 on of word 0.
unsigned CommandOf(const can::Message& m)
{
   return m.GetWord(0) >> 18;
}

class FikoDialogs : public uitest::UiTest
{
protected:
   FikoDialogs()
   {
      // The units' answers to the pushes and commands are waited for as
      // long as the bus carries them: a busy machine runs the rig's threads
      // late, past the display's deadlines of a push.
      rig.PaceClock();
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      host.fikoKeys = [this] { return &keys; };
      rig.handler.SetFikoSink([this](std::uint32_t grip, std::uint32_t data) {
         keys.PushMessage(grip, data);
         ++received;
      });
      gripPort.StartLoopProcess();
      TarvoUnitInfoContainer::OwnIdentity own;
      own.serial = OwnSerial;
      rig.display.GetUnitList().SetOwnIdentity(own);
      rig.List(OwnNode, 10, OwnSerial);
      rig.List(grip.GetNode(), unitsim::GripUnit::HardwareId, GripSerial);
   }
   ~FikoDialogs() override { gripPort.StopLoopProcess(); }

   // A short press on the grip, delivered as the main window's tick does
   // once the display's CAN handler queued both reports.
   void Press(const unitsim::GripUnit& g, Function function)
   {
      received = 0;
      ASSERT_TRUE(g.Press(function));
      ASSERT_TRUE(cantest::ProcessUntil([&] { return received >= 2; }, WaitLimitMs));
      keys.ProcessMessages(OwnSerial);
      QApplication::processEvents();
   }
   // Execute frames from this display, in order (any command when 0).
   std::vector<can::Message> Commands(unsigned command) const
   {
      std::vector<can::Message> found;
      for (const can::Message& m : frames.Frames()) {
         if (m.GetId() == can::Id::ExecuteRequest && m.GetSource() == OwnNodeOnBus()
             && (command == 0 || CommandOf(m) == command)) {
            found.push_back(m);
         }
      }
      return found;
   }
   // The commands counted, for a failure: "111:1 68@201:0 ...".
   std::string Counted() const
   {
      std::string out;
      for (const can::Message& m : Commands(0)) {
         out += " " + std::to_string(CommandOf(m));
         if (m.GetDestination() != 0) {
            out += "@" + std::to_string(m.GetDestination());
         }
         out += ":" + std::to_string(m.GetWord(1));
      }
      return "commands sent:" + out;
   }
   std::uint8_t OwnNodeOnBus() const { return rig.handler.GetServiceHandler().GetSender().GetNodeId(); }
   option::Fiko& Map() { return rig.model.GetOptions().fiko; }

   apptest::UnitBusRig rig;
   cantest::BusTap frames{cantest::LocalBusPorts(rig.bus)};
   std::atomic<int> received{0}; // key reports the display's handler queued
   core::FikoKeyHandler keys;
   can::LocalBusPort gripPort{rig.bus, [](const can::Message&) {}};
   unitsim::GripUnit grip{220, GripSerial, [this](const can::Message& m) { return gripPort.Send(m); }};
   dialog::units::Host host;
};

TEST_F(FikoDialogs, OpeningAndClosingAfterBrowsingSuspendsAndResumesAndSendsNothing)
{
   auto& other = rig.Add(201, 28, 2801);
   {
      dialog::DialogFikoConfig d(host);
      EXPECT_EQ(keys.GetSuspend(), fiko::Suspend::Suspended);
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Fiko"));
      QStringList texts;
      for (const QLabel* label : d.findChildren<QLabel*>()) {
         texts.push_back(label->text());
      }
      EXPECT_TRUE(texts.contains(QStringLiteral("Press Fiko button to edit"))) << texts.join('|').toStdString();
      ASSERT_GE(d.GetTree()->topLevelItemCount(), 2);
      EXPECT_EQ(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(0))->GetTitle(), QStringLiteral("Clear"));
      EXPECT_EQ(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(1))->GetTitle(),
                QStringLiteral("Auto configure"));
      EXPECT_TRUE(cantest::ProcessUntil([&] { return !Commands(111).empty(); }, WaitLimitMs)) << Counted();
   }
   EXPECT_EQ(keys.GetSuspend(), fiko::Suspend::Active);
   // The suspension, repeated while open (a busy machine keeps the dialog
   // open long enough for a repeat), then one resume.
   const auto resumed = [](const auto& words) {
      return !words.empty() && words.back() == 0u;
   };
   const auto sent = [this] {
      std::vector<std::uint32_t> words;
      for (const can::Message& m : Commands(111)) {
         EXPECT_EQ(m.GetDestination(), 0);
         EXPECT_EQ(m.GetWord(0), 111u << 18);
         words.push_back(m.GetWord(1));
      }
      return words;
   };
   ASSERT_TRUE(cantest::ProcessUntil([&] { return resumed(sent()); }, WaitLimitMs)) << Counted();
   const std::vector<std::uint32_t> words = sent();
   EXPECT_GE(words.size(), 2u) << Counted();
   EXPECT_EQ(std::count(words.begin(), words.end(), 0u), 1) << Counted();
   const auto heard = [&other] {
      std::vector<std::uint32_t> arguments;
      for (const auto& command : other.GetCommands()) {
         arguments.push_back(command.argument.AsU32());
      }
      return arguments;
   };
   EXPECT_TRUE(cantest::ProcessUntil([&] { return resumed(heard()); }, WaitLimitMs)) << Counted();
   EXPECT_FALSE(other.GetPushed(can::service::push::Dii(PushId::FikoOption)));
   EXPECT_TRUE(Commands(68).empty());
}

TEST_F(FikoDialogs, AKeyPressedFirstGetsARowAndOpensItsEditorTheSecondTime)
{
   rig.Add(201, 28, 2801);
   dialog::DialogFikoConfig d(host);
   uitest::ShowAndFocus(d);
   Press(grip, Function::Key3);
   menu::MenuItemBase* row = d.FindKeyRow(GripSerial, Function::Key3);
   ASSERT_NE(row, nullptr);
   ASSERT_EQ(d.GetGroups().size(), 1u);
   EXPECT_EQ(d.GetGroups()[0]->data(0, Qt::DisplayRole).toString(), QStringLiteral("Fiko 1100"));
   EXPECT_EQ(row->GetTitle(), QStringLiteral("(3) bottom left"));
   EXPECT_EQ(row->GetDescription(), QStringLiteral("Not used"));
   EXPECT_EQ(row->GetInfoTop(), QStringLiteral("All"));
   EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("0"));
   EXPECT_EQ(d.GetTree()->GetCurrentRow(), row);
   EXPECT_TRUE(Map().GetItems().empty()); // nothing written before the editor ran
   EXPECT_FALSE(d.IsChanged());

   bool opened = false;
   uitest::WhenDialogOfTypeOpens<dialog::DialogFikoEdit>([&](dialog::DialogFikoEdit* editor) {
      opened = true;
      EXPECT_EQ(editor->GetTitle(), QStringLiteral("(3) bottom left"));
      EXPECT_TRUE(d.IsBusy());
      // A press while the editor is open changes nothing.
      d.ProcessFiko(GripSerial, unitsim::GripUnit::MakeWord(Function::Key5, 2));
      EXPECT_EQ(d.FindKeyRow(GripSerial, Function::Key5), nullptr);
      auto* device = dynamic_cast<menu::MenuItemList<double>*>(editor->FindRow(fiko::config::ItemKey, "display"));
      auto* action = dynamic_cast<menu::MenuItemList<double>*>(editor->FindRow(fiko::config::ItemKey, "action"));
      ASSERT_NE(device, nullptr);
      ASSERT_NE(action, nullptr);
      device->ValueChanged(QVariant(2801.0));
      action->ValueChanged(QVariant(static_cast<double>(Action::Ok)));
   });
   Press(grip, Function::Key3);
   ASSERT_TRUE(cantest::ProcessUntil([&] { return opened && !d.IsBusy(); }, WaitLimitMs))
      << "editor opened " << opened << ", dialog busy " << d.IsBusy() << ", keys received " << received.load();
   EXPECT_TRUE(d.IsChanged());
   ASSERT_EQ(Map().GetItems().size(), 1u);
   EXPECT_EQ(Map().GetItems()[0], (Item{GripSerial, 2801, Function::Key3, Action::Ok, Action::LongOk, 0}));
   EXPECT_EQ(row->GetDescription(), QStringLiteral("Ok"));
   EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("2801"));
}

TEST_F(FikoDialogs, ClosingAfterAChangeSendsTheMapAndHasEveryOtherUnitStoreIt)
{
   auto& display = rig.Add(201, 28, 2801);
   auto& box = rig.Add(240, 23, 23001);
   box.RefusePush(can::service::push::Dii(PushId::FikoOption));
   auto& indicator = rig.Add(205, 18, 1801);
   // Two displays that never answer: the pushes take longer than a repeat
   // of the suspension, which must not come after the closing began.
   rig.List(206, 10, 1006);
   rig.List(207, 10, 1007);
   Map().SetItems({{GripSerial, 0, Function::Key1, Action::User, Action::LongUser, 0}});
   {
      dialog::DialogFikoConfig d(host);
      uitest::ShowAndFocus(d);
      ASSERT_EQ(d.GetGroups().size(), 1u);
      d.GetTree()->SetCurrentItem(d.GetClearRow());
      EXPECT_TRUE(uitest::Knob::Ok());
      EXPECT_TRUE(d.IsChanged());
      EXPECT_TRUE(d.GetGroups().empty());
      EXPECT_TRUE(Map().GetItems().empty());
      // A repeat of the suspension sent while the dialog was open is the
      // opening's: the tap has every frame of it before it forgets them.
      ASSERT_TRUE(cantest::ProcessUntil([&] { return rig.bus->IsIdle(); }, WaitLimitMs));
      frames.Clear();
   }
   const std::vector<std::uint8_t> sent = rig.model.GetOptions().GetBLOB(option::key::Fiko);
   for (unitsim::UnitResponders* unit : {&display, &indicator}) {
      EXPECT_EQ(unit->GetPushed(can::service::push::Dii(PushId::FikoOption)), sent);
   }
   EXPECT_FALSE(box.GetPushed(can::service::push::Dii(PushId::FikoOption)));
   ASSERT_TRUE(
      cantest::ProcessUntil([&] { return Commands(68).size() == 2 && Commands(111).size() == 1; }, WaitLimitMs))
      << Counted();
   std::vector<std::uint8_t> stored;
   for (const can::Message& m : Commands(68)) {
      stored.push_back(m.GetDestination());
      EXPECT_TRUE(m.IsExtended());
      EXPECT_EQ(m.GetLength(), 8);
      EXPECT_EQ(m.GetWord(0), 0x01100000u);
      EXPECT_EQ(m.GetWord(1), 0u);
   }
   EXPECT_EQ(stored, (std::vector<std::uint8_t>{201, 205}));
   // The only suspension frame of the closing is the resume, after the rest.
   const auto all = Commands(0);
   ASSERT_FALSE(all.empty());
   EXPECT_EQ(CommandOf(all.back()), 111u);
   EXPECT_EQ(all.back().GetWord(1), 0u);
   EXPECT_EQ(keys.GetSuspend(), fiko::Suspend::Active);
}

TEST_F(FikoDialogs, TheWizardReplacesTheMapOnlyWhenAcceptedAndMarksItChangedEitherWay)
{
   rig.Add(201, 28, 2801);
   const std::vector<Item> before{{GripSerial, 0, Function::Aux1, Action::User, Action::LongUser, 0}};
   Map().SetItems(before);
   dialog::DialogFikoConfig d(host);
   uitest::ShowAndFocus(d);
   const auto runWizard = [&](bool accept) {
      uitest::WhenDialogOfTypeOpens<dialog::DialogFikoWizard>([accept](dialog::DialogFikoWizard* wizard) {
         if (accept) {
            wizard->OnConfigure();
         } else {
            wizard->reject();
         }
      });
      d.GetTree()->SetCurrentItem(d.GetAutoConfigureRow());
      EXPECT_TRUE(uitest::Knob::Ok());
   };
   runWizard(false);
   EXPECT_TRUE(d.IsChanged());
   EXPECT_EQ(Map().GetItems(), before);
   ASSERT_NE(d.FindKeyRow(GripSerial, Function::Aux1), nullptr);

   runWizard(true);
   EXPECT_EQ(d.FindKeyRow(GripSerial, Function::Aux1), nullptr);
   const std::vector<Item> built = Map().GetItems();
   ASSERT_FALSE(built.empty());
   for (const Item& item : built) {
      EXPECT_EQ(item.grip, GripSerial);
      EXPECT_NE(d.FindKeyRow(GripSerial, item.function), nullptr);
   }
}

TEST_F(FikoDialogs, TheSuspensionIsRepeatedWhileOpen)
{
   {
      dialog::DialogFikoConfig d(host);
      EXPECT_TRUE(QTest::qWaitFor([&] { return Commands(111).size() >= 2; }, WaitLimitMs)) << Counted();
      for (const can::Message& m : Commands(111)) {
         EXPECT_EQ(m.GetWord(1), 1u);
      }
   }
}

TEST_F(FikoDialogs, TheEditorOffersTheDeviceKindsActionsAndSetsTheLongPress)
{
   rig.Add(201, 28, 2801);
   rig.List(210, 3, 30001); // an air-data unit: its kind has no key actions
   struct Case
   {
      std::uint32_t device;
      Action kept;         // of the item's Cancel, once the device is chosen
      std::size_t offered; // actions offered for it
      Action chosen;
      Action longAction;
   };
   const Case cases[] = {
      {2801, Action::Cancel, 7, Action::Ok, Action::LongOk},
      {2801, Action::Cancel, 7, Action::APLevel, Action::NotUsed},
      {0, Action::NotUsed, 2, Action::APDisable, Action::APLevel},
      {30001, Action::NotUsed, 1, Action::NotUsed, Action::NotUsed},
   };
   for (const Case& c : cases) {
      const Item item{GripSerial, 2801, Function::Key1, Action::Cancel, Action::LongCancel, 7};
      dialog::DialogFikoEdit d(host, item);
      auto* device = dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(fiko::config::ItemKey, "display"));
      auto* action = dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(fiko::config::ItemKey, "action"));
      ASSERT_NE(device, nullptr);
      ASSERT_NE(action, nullptr);
      EXPECT_EQ(d.GetTitle(), QStringLiteral("(1) top"));
      // This display (kind 10) before the other (kind 28), then every display.
      ASSERT_EQ(device->GetItems().size(), 3u);
      EXPECT_EQ(device->GetItems()[0].data, QVariant(static_cast<double>(OwnSerial)));
      EXPECT_EQ(device->GetItems()[1].text, QStringLiteral("Brino II - 2801"));
      EXPECT_EQ(device->GetItems()[2].text, QStringLiteral("All"));
      EXPECT_EQ(action->GetCurrent(), QVariant(static_cast<double>(Action::Cancel)));

      device->ValueChanged(QVariant(static_cast<double>(c.device)));
      EXPECT_EQ(d.GetItem().display, c.device);
      EXPECT_EQ(d.GetItem().action, c.kept) << c.device;
      EXPECT_EQ(action->GetItems().size(), c.offered) << c.device;
      EXPECT_EQ(action->GetCurrent(), QVariant(static_cast<double>(c.kept)));
      action->ValueChanged(QVariant(static_cast<double>(c.chosen)));
      EXPECT_EQ(d.GetItem(), (Item{GripSerial, c.device, Function::Key1, c.chosen, c.longAction, 0}));
   }
   // A device no unit of the list has: "Invalid", the actions still offered.
   dialog::DialogFikoEdit gone(host, Item{GripSerial, 999, Function::WheelTurn, Action::Wheel, Action::NotUsed, 0});
   auto* device = dynamic_cast<menu::MenuItemList<double>*>(gone.FindRow(fiko::config::ItemKey, "display"));
   ASSERT_NE(device, nullptr);
   EXPECT_FALSE(device->GetCurrent().isValid());
   EXPECT_EQ(gone.GetTitle(), QStringLiteral("wheel turn"));
   EXPECT_EQ(gone.GetItem().action, Action::Wheel);
}

TEST_F(FikoDialogs, TheWizardTakesThePressedGripAndStartsTheCopilotOnTheSecondDisplay)
{
   rig.List(221, unitsim::GripUnit::HardwareId, SecondGripSerial);
   rig.List(202, 10, 1002);
   rig.List(203, 28, 2803);
   unitsim::GripUnit second{221, SecondGripSerial, [this](const can::Message& m) { return gripPort.Send(m); }};
   dialog::DialogFikoWizard d(host);
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Fiko auto-configure"));
   QStringList titles;
   for (QTreeWidgetItemIterator it(d.GetTree()); *it != nullptr; ++it) {
      titles.push_back((*it)->text(0).isEmpty() ? menu::MenuItemBase::FromItem(*it)->GetTitle() : (*it)->text(0));
   }
   EXPECT_EQ(titles, (QStringList{"Select", "Pilot Fiko", "Pilot display", "Copilot display", "Related devices", "Ulvo",
                                  "AP servos", "Action", "Configure now", "Exit - no change"}));
   EXPECT_EQ(d.FindRow(fiko::config::WizardKey, "pilotGrip")->GetInfoTop(),
             QStringLiteral("press a button on pilot Fiko"));
   uitest::ShowAndFocus(d);
   keys.Suspend(fiko::Suspend::Suspended); // as the key map's dialog has them
   ASSERT_EQ(QApplication::focusWidget(), &d); // where the key handler gives the grip's events
   auto row = [&d](const char* field) {
      return dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(fiko::config::WizardKey, field));
   };
   ASSERT_NE(row("pilotGrip"), nullptr);
   ASSERT_NE(row("copilotDisplay"), nullptr);
   // Displays by kind (10 first), units of a kind in list order.
   ASSERT_EQ(row("pilotDisplay")->GetItems().size(), 3u);
   EXPECT_EQ(row("pilotDisplay")->GetCurrent(), QVariant(static_cast<double>(OwnSerial)));
   EXPECT_EQ(row("copilotDisplay")->GetCurrent(), QVariant(1002.0));
   EXPECT_EQ(row("pilotGrip")->GetCurrent(), QVariant(static_cast<double>(GripSerial)));

   Press(second, Function::Key1);
   EXPECT_EQ(row("pilotGrip")->GetCurrent(), QVariant(static_cast<double>(SecondGripSerial)));
   EXPECT_EQ(d.record.value.pilotGrip, SecondGripSerial);
   d.ProcessFiko(77, 0); // a grip not listed
   EXPECT_EQ(row("pilotGrip")->GetInfoBottom(), QStringLiteral("Invalid"));
   EXPECT_EQ(d.record.value.pilotGrip, SecondGripSerial);

   d.OnConfigure();
   EXPECT_EQ(d.result(), QDialog::Accepted);
   const auto& items = d.GetResult().GetItems();
   ASSERT_FALSE(items.empty());
   EXPECT_EQ(items.front().grip, SecondGripSerial);
   EXPECT_EQ(items.back().grip, GripSerial);
   EXPECT_TRUE(Map().GetItems().empty()); // the model's map is the opener's to replace
}

// "Error - no display" and "N/A" only say why there is no display to
// choose: the row holds that entry with none current, so it shows no value,
// and the wizard configures with 0 for it.
TEST_F(FikoDialogs, TheWizardsDisplayRowsWithNothingToChooseShowNoValue)
{
   // The fixture's list: this display and one grip. A list of the grip alone.
   TarvoUnitInfoContainer gripOnly(nullptr);
   gripOnly.SetOldServices(rig.display.GetUnitList().GetOldServices());
   gripOnly.ProcessSignOfLife(can::MakeSignOfLife(grip.GetNode(), unitsim::GripUnit::HardwareId, GripSerial));
   gripOnly.OnTick();
   struct Case
   {
      const char* what;
      std::function<TarvoUnitInfoContainer*()> units;
      QString pilotEntry; // the pilot display row's one entry
      bool pilotChosen;
      QString copilotEntry;
   };
   const can::UnitInfoBase* self = rig.display.GetUnitList().Find(OwnNode);
   ASSERT_NE(self, nullptr);
   const QString ownEntry = self->GetHardwareName() + QStringLiteral(" S/N ") + QString::number(OwnSerial);
   for (const Case& c : {Case{"one display", host.units, ownEntry, true, QStringLiteral("N/A")},
                         Case{"no display", [&gripOnly] { return &gripOnly; }, QStringLiteral("Error - no display"),
                              false, QStringLiteral("Error - no display")}}) {
      host.units = c.units;
      dialog::DialogFikoWizard d(host);
      uitest::ShowAndFocus(d);
      auto row = [&d](const char* field) {
         return dynamic_cast<menu::MenuItemList<double>*>(d.FindRow(fiko::config::WizardKey, field));
      };
      ASSERT_NE(row("pilotDisplay"), nullptr) << c.what;
      ASSERT_NE(row("copilotDisplay"), nullptr) << c.what;
      ASSERT_EQ(row("pilotDisplay")->GetItems().size(), 1u) << c.what;
      EXPECT_EQ(row("pilotDisplay")->GetItems().front().text, c.pilotEntry) << c.what;
      if (c.pilotChosen) {
         EXPECT_EQ(row("pilotDisplay")->GetCurrent(), QVariant(static_cast<double>(OwnSerial))) << c.what;
         EXPECT_EQ(row("pilotDisplay")->GetInfoBottom(), c.pilotEntry) << c.what;
      } else {
         EXPECT_FALSE(row("pilotDisplay")->GetCurrent().isValid()) << c.what;
         EXPECT_TRUE(row("pilotDisplay")->GetInfoBottom().isEmpty()) << c.what;
      }
      ASSERT_EQ(row("copilotDisplay")->GetItems().size(), 1u) << c.what;
      EXPECT_EQ(row("copilotDisplay")->GetItems().front().text, c.copilotEntry) << c.what;
      EXPECT_FALSE(row("copilotDisplay")->GetCurrent().isValid()) << c.what;
      EXPECT_TRUE(row("copilotDisplay")->GetInfoBottom().isEmpty()) << c.what;
      EXPECT_EQ(row("pilotGrip")->GetCurrent(), QVariant(static_cast<double>(GripSerial))) << c.what;

      d.OnConfigure();
      EXPECT_EQ(d.result(), QDialog::Accepted) << c.what;
      EXPECT_EQ(d.record.value.pilotDisplay, c.pilotChosen ? OwnSerial : 0u) << c.what;
      EXPECT_EQ(d.record.value.copilotDisplay, 0u) << c.what;
      ASSERT_FALSE(d.GetResult().GetItems().empty()) << c.what;
      EXPECT_EQ(d.GetResult().GetItems().front().grip, GripSerial) << c.what;
   }
}

} // namespace

// The parameter list: picker and edit mode, the predefined engine settings,
// saving and restarting on close, and synchronize.

#include "app/GuiWait.h"
#include "can/IdTable.h"
#include "can/port/LocalBus.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "dialogs/base/tests/support/NoticePilot.h"
#include "dialogs/parameter/DialogParamEdit.h"
#include "dialogs/parameter/DialogParameters.h"
#include "dialogs/parameter/tests/support/ParameterRig.h"
#include "dialogs/parameter/tests/support/Rows.h"
#include "foundation/time/MonotonicClock.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QTreeWidgetItemIterator>

#include <utility>
#include <vector>

namespace {

using dialog::DialogParameters;

// Base of the tests here: each one gets a new rig, and whatever list a dialog opens is answered by
// the script in listSelect instead of a person. The titles are kept in the order the lists opened,
// so a test can tell that a list was really shown.
class Parameters : public uitest::UiTest
{
protected:
   // Answers every list with the row of the text; cancels when none has it.
   void Answer(std::vector<QString> texts)
   {
      // The lambda is mutable because each list opened uses up one text, even when no row matches
      // it. After Answer({A, B}) the first list looks for A, the second for B, and a third is
      // cancelled. Calling Answer again replaces whatever was left.
      dialogs.listSelect = [this, texts = std::move(texts)](const QString& title, std::span<const menu::ListItem> items,
                                                           const QString&, QWidget*) mutable {
         titles.push_back(title);
         if (!texts.empty()) {
            const QString want = texts.front();
            texts.erase(texts.begin());
            for (const menu::ListItem& item : items) {
               if (item.text == want)
                  return menu::AbstractDialogs::ListResult{QDialog::Accepted, item.data};
            }
         }
         return menu::AbstractDialogs::ListResult{QDialog::Rejected, {}};
      };
   }
   static const can::Group* Group(const char* name)
   {
      for (const can::Group* g : can::GetEditGroups(true)) {
         if (QString::fromLatin1(g->name) == QLatin1String(name))
            return g;
      }
      return nullptr;
   }

   paramtest::ParameterRig rig;
   uitest::ScriptedDialogs dialogs;
   std::vector<QString> titles;
};

TEST_F(Parameters, PickerModeChoosesAndAcceptsWithoutSaving)
{
   {
      // The picker lives in its own scope, so the checks for saving and restarting come after its
      // destruction and would also see a save made while it closes.
      DialogParameters picker(true, rig.host);
      EXPECT_EQ(picker.GetTitle(), QStringLiteral("Select parameter"));
      EXPECT_EQ(paramtest::FindRow(picker, QStringLiteral("Use predefined")), nullptr);
      EXPECT_EQ(paramtest::FindRow(picker, QStringLiteral("Synchronize")), nullptr);
      menu::MenuItemBase* flight = paramtest::FindRow(picker, QStringLiteral("Flight"));
      ASSERT_NE(flight, nullptr);
      EXPECT_EQ(flight->parent(), nullptr); // no header above the groups
      // A cancelled parameter list keeps the group list open.
      Answer({});
      paramtest::Choose(picker, flight);
      // A result of 0 is the state of a dialog that was never accepted, so the cancelled list has
      // neither chosen a parameter nor accepted the picker.
      EXPECT_EQ(picker.result(), 0);
      EXPECT_EQ(picker.GetChosen(), nullptr);
      Answer({QString::fromLatin1(can::GetIdDetail(can::Id::IndicatedAirspeed).name)});
      paramtest::Choose(picker, flight);
      EXPECT_EQ(picker.result(), QDialog::Accepted);
      EXPECT_EQ(picker.GetChosen(), rig.Find(can::Id::IndicatedAirspeed));
   }
   EXPECT_FALSE(rig.StoredParameters());
   EXPECT_TRUE(rig.restarts.empty());
}

TEST_F(Parameters, ThePickerGivesTheIdChosen)
{
   Answer({QString::fromLatin1(can::GetIdDetail(can::Id::IndicatedAirspeed).name)});
   // The hook has to be set before Pick, which returns only once the dialog has been dealt with;
   // set afterwards it would never be reached.
   uitest::WhenDialogOfTypeOpens<DialogParameters>([](DialogParameters* picker) {
      paramtest::Choose(*picker, paramtest::FindRow(*picker, QStringLiteral("Flight")));
   });
   EXPECT_EQ(DialogParameters::Pick(rig.host, nullptr), can::ToU16(can::Id::IndicatedAirspeed));
   Answer({});
   uitest::WhenDialogOfTypeOpens<DialogParameters>([](DialogParameters* picker) { picker->reject(); });
   // A cancelled pick gives nullopt rather than some number, so the caller can tell it from every
   // id.
   EXPECT_EQ(DialogParameters::Pick(rig.host, nullptr), std::nullopt);
}

TEST_F(Parameters, EditModeSavesOnCloseAndRestartsOnlyAfterAChange)
{
   {
      // This dialog is never shown or closed explicitly. The end of the scope destroys it, and
      // that alone has to save the parameters, as the check after the scope expects.
      DialogParameters list(false, rig.host);
      EXPECT_EQ(list.GetTitle(), QStringLiteral("Edit parameters"));
      QStringList rows;
      for (QTreeWidgetItemIterator it(list.GetTree()); *it != nullptr; ++it) {
         // Headers carry their text in column 0 of the tree item, while menu rows leave it empty
         // and hold a title of their own. Reading both gives one list in the order of the screen.
         rows.push_back((*it)->text(0).isEmpty() ? menu::MenuItemBase::FromItem(*it)->GetTitle() : (*it)->text(0));
      }
      EXPECT_EQ(
         rows, (QStringList{"Groups", "Flight", "Engine power", "Engine pressure", "Engine temperature", "Engine other",
                            "Fuel", "Electric", "Rotorcraft", "Actions", "Use predefined", "Synchronize"}));
      // An editor opened and closed without a change.
      uitest::WhenDialogOfTypeOpens<dialog::DialogParamEdit>([](dialog::DialogParamEdit* editor) { editor->reject(); });
      Answer({QString::fromLatin1(can::GetIdDetail(can::Id::OilTemperature).name)});
      // Edit opens the parameter list of the group, the script picks the oil temperature, and the
      // hook set above rejects the editor this opens. Hook and answer must both be in place before
      // this call.
      list.Edit(Group("Engine temperature"));
      EXPECT_EQ(titles, std::vector<QString>{QStringLiteral("Engine temperature")});
   }
   // Closing saves even though nothing was changed; the restart depends on a change, the saving
   // does not.
   EXPECT_TRUE(rig.StoredParameters());
   EXPECT_TRUE(rig.restarts.empty());

   {
      DialogParameters list(false, rig.host);
      Answer({}); // the engine list cancelled
      paramtest::Choose(list, paramtest::FindRow(list, QStringLiteral("Use predefined")));
      EXPECT_FALSE(list.IsChanged());
      // The title proves that the engine list did open, so the missing change comes from the
      // cancel and not from a row that did nothing.
      EXPECT_EQ(titles.back(), QStringLiteral("Select engine"));
   }
   EXPECT_TRUE(rig.restarts.empty());
   {
      DialogParameters list(false, rig.host);
      Answer({QStringLiteral("Jabiru 3300")});
      paramtest::Choose(list, paramtest::FindRow(list, QStringLiteral("Use predefined")));
      EXPECT_TRUE(list.IsChanged());
   }
   // Comparing the whole vector also shows that the two earlier dialogs asked for no restart and
   // that this one asked just once.
   EXPECT_EQ(rig.restarts, std::vector<QString>{QStringLiteral("Parameters were changed.")});
   // Read from the rig's model after the dialog is gone, so the engine's settings were applied to
   // the parameters themselves and not to a copy in the dialog.
   EXPECT_EQ(rig.Find(can::Id::CHT)->GetCount(), 6);
}

TEST_F(Parameters, AnEngineWithoutEGTHidesIt)
{
   parameter::Parameter* egt = rig.Find(can::Id::EGT);
   // Four sensors and a visible parameter are set first, so that the hidden state and the count of
   // 1 checked below can only come from loading the engine.
   egt->SetCount(4);
   egt->SetDisplayable(true);
   DialogParameters list(false, rig.host);
   Answer({QStringLiteral("MWFly Spirit 160")});
   list.LoadPredefined();
   EXPECT_FALSE(egt->GetDisplayable());
   EXPECT_EQ(egt->GetCount(), 1);
   EXPECT_EQ(egt->GetBands().GetCount(), 0);
}

// An optional sensor of the engine's table is shown only when the unit sent
// it less than 2500 ms ago; a required one always.
TEST_F(Parameters, OptionalSensorsAreShownOnlyWhileTheyReport)
{
   common::FakeMonotonicClock clock;
   // The age is made by dating the value back from the clock's present time. The clock itself is
   // not advanced, so the ages are exact to the millisecond.
   const auto sent = [&](can::Id id, std::uint32_t ageMs) {
      rig.nod.Store(id, 0, can::StampedRegister(can::Register::FromFloat(1.0f), clock.Now() - ageMs));
   };
   // The two ages lie on either side of the limit: 2499 ms still counts as reporting, 2500 ms no
   // longer does.
   sent(can::Id::FuelPressure, 2499);
   sent(can::Id::CoolantTemperature, 2500);
   for (const can::Id id : {can::Id::FuelPressure, can::Id::CoolantTemperature, can::Id::OilPressure}) {
      // All three start hidden, so one that is shown at the end was made visible by
      // LoadPredefined.
      rig.Find(id)->SetDisplayable(false);
   }
   DialogParameters list(false, rig.host);
   Answer({QStringLiteral("Rotax 912 100 HP")});
   list.LoadPredefined();
   EXPECT_TRUE(rig.Find(can::Id::FuelPressure)->GetDisplayable());
   EXPECT_FALSE(rig.Find(can::Id::CoolantTemperature)->GetDisplayable());
   EXPECT_TRUE(rig.Find(can::Id::OilPressure)->GetDisplayable()); // never sent, not optional
}

TEST_F(Parameters, OnlyParametersWithBandsOfTheUnitRangeAreSent)
{
   parameter::Parameter* oil = rig.Find(can::Id::OilTemperature);
   // Bands start with their lower limit and each Append adds the upper limit of one more band, so
   // these two cover 0 to 50 and 50 to 100.
   parameter::Bands two(0.0f);
   two.Append(50.0f, parameter::Color::Green, 0.0f);
   two.Append(100.0f, parameter::Color::Red, 0.0f);
   oil->GetBands() = two;
   EXPECT_TRUE(DialogParameters::IsSent(*oil));
   parameter::Bands one(0.0f);
   one.Append(50.0f, parameter::Color::Green, 0.0f);
   oil->GetBands() = one;
   EXPECT_FALSE(DialogParameters::IsSent(*oil));
   // There are two bands again, but the first would run from 60 down to 50. The count alone is
   // therefore not enough: the limits have to rise as well.
   parameter::Bands invalid(60.0f);
   invalid.Append(50.0f, parameter::Color::Green, 0.0f);
   invalid.Append(100.0f, parameter::Color::Red, 0.0f);
   oil->GetBands() = invalid;
   EXPECT_FALSE(DialogParameters::IsSent(*oil));
   // The units take the numbers from 300 to 1759.
   const std::vector<std::pair<int, bool>> ids{{299, false}, {300, true}, {1759, true}, {1760, false}};
   for (const auto& [id, sent] : ids) {
      // Function, units and bands are taken over from a parameter that passed above, so the id is
      // the one thing that can change the answer. Both ends of the range belong to it.
      parameter::Parameter p(can::Id(id), oil->GetFunction(), oil->GetSystemUnit(), 1, nullptr);
      p.SetUserUnit(oil->GetUserUnit());
      p.GetBands() = two;
      EXPECT_EQ(DialogParameters::IsSent(p), sent) << id;
   }
}

TEST_F(Parameters, SynchronizeWithOnlyTheOtherDisplay)
{
   DialogParameters list(false, rig.host);
   // With no units and no display there is nothing to do, which shows as zero steps; the other
   // display alone counts as one step below.
   const DialogParameters::SyncReport none = list.Synchronize({}, false);
   EXPECT_EQ(none.steps, 0);
   const DialogParameters::SyncReport report = list.Synchronize({}, true);
   EXPECT_EQ(report.steps, 1);
   EXPECT_TRUE(report.failed.empty());
   EXPECT_EQ(rig.pushes, 1);
   // The list is still open here, so Synchronize stores the parameters itself and does not leave
   // that to the closing.
   EXPECT_TRUE(rig.StoredParameters());
   EXPECT_FALSE(list.IsChanged());
   // A push that failed is told.
   rig.host.pushToDisplay = [] { return false; };
   // A new dialog is made after the push was replaced, so it works with the failing one however a
   // dialog keeps its host.
   DialogParameters again(false, rig.host);
   EXPECT_EQ(again.Synchronize({}, true).failed, std::vector<QString>{QStringLiteral("Remote Tarvo")});
}

TEST_F(Parameters, NoUnitsAndNoDisplayIsTold)
{
   DialogParameters list(false, rig.host);
   list.Transfer();
   EXPECT_NE(rig.Messages().find("No remote units."), std::string::npos);
}

} // namespace

namespace {

// Sets just the three values the tests tell units apart by; the other fields keep their defaults.
// The same three numbers must be given to Heard, or the display's unit and the simulated one do
// not match.
unitsim::UnitIdentity Identity(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
{
   unitsim::UnitIdentity id;
   id.node = node;
   id.hardwareId = hardwareId;
   id.serial = serial;
   return id;
}

// Synchronize against simulated indicator units on the in-process bus.
class SynchronizeUnits : public Parameters
{
protected:
   SynchronizeUnits()
      : bus(can::LocalBus::Create()),
        display(cantest::LocalBusPorts(bus)),
        wase(cantest::LocalBusPorts(bus), Identity(230, 22, 22001)),
        tolva(cantest::LocalBusPorts(bus), Identity(231, 18, 18001))
   {
      // One parameter worth sending: two bands, a unit value id.
      for (auto& [id, p] : rig.model.GetParameters().GetMap()) {
         // Without bands no parameter passes IsSent, so the one given bands below is the only one
         // the transfer has to send.
         p.GetBands() = parameter::Bands(0.0f);
      }
      parameter::Bands bands(0.0f);
      bands.Append(50.0f, parameter::Color::Green, 0.0f);
      bands.Append(100.0f, parameter::Color::Red, 0.0f);
      rig.Find(can::Id::OilTemperature)->GetBands() = bands;
   }

   std::shared_ptr<can::LocalBus> bus;
   cantest::UnitDisplay display;
   cantest::UnitSide wase;
   cantest::UnitSide tolva;
   // The unit objects as the list makes them from their signs of life (the
   // list serves their transfers).
   can::UnitInfoBase& Heard(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
   {
      // The sign of life and the tick have to come before Find, whose result is dereferenced at
      // once. The unit belongs to display.list, and the reference is good only as long as it stays
      // there.
      display.list.ProcessSignOfLife(can::MakeSignOfLife(node, hardwareId, serial));
      display.list.OnTick();
      return *display.list.Find(node);
   }

   // These initializers run in the order of declaration, after display has been built and before
   // the body of the constructor. Moved above display, Heard would use a list that does not exist
   // yet.
   can::UnitInfoBase& waseUnit = Heard(230, 22, 22001);
   can::UnitInfoBase& tolvaUnit = Heard(231, 18, 18001);
   // Nobody answers at this node.
   can::UnitInfoBase& silentUnit = Heard(232, 22, 22002);
   cantest::KeepAlive waseAlive{display.list, 230, 22, 22001};
   cantest::KeepAlive tolvaAlive{display.list, 231, 18, 18001};
   cantest::KeepAlive silentAlive{display.list, 232, 22, 22002};
};

TEST_F(SynchronizeUnits, IndicatorsGetTheSettingsAndTheirStoreCommand)
{
   ASSERT_TRUE(DialogParameters::IsSent(*rig.Find(can::Id::OilTemperature)));
   DialogParameters list(false, rig.host);
   const DialogParameters::SyncReport report = list.Synchronize({&waseUnit, &tolvaUnit, &silentUnit}, false);
   // Steps are counted over all parameters for each of the three units, including those without
   // bands that are not sent and those of the unit that never answers.
   EXPECT_EQ(report.steps, static_cast<long long>(3 * rig.model.GetParameters().GetSize()));
   // The buffer (data id 5) and its size and CRC (code 14) reached both.
   EXPECT_TRUE(wase.responders.GetDownload(5));
   EXPECT_TRUE(tolva.responders.GetDownload(5));
   EXPECT_TRUE(wase.responders.GetConfiguration(14));
   // The indicator burns its flash; the other kind stores on code 136.
   EXPECT_TRUE(cantest::WaitUntil([&] { return wase.responders.GetFlashWrites() == 1; }));
   EXPECT_FALSE(wase.responders.GetConfiguration(136));
   EXPECT_EQ(tolva.responders.GetFlashWrites(), 0u);
   // The command may arrive after Synchronize has returned, so the test waits for it. It is an
   // ASSERT because the next check dereferences the optional.
   ASSERT_TRUE(cantest::WaitUntil([&] { return tolva.responders.GetConfiguration(136).has_value(); }));
   EXPECT_EQ(tolva.responders.GetConfiguration(136)->AsU32(), 0u);
   // The unit that took nothing is named, not reported done.
   EXPECT_EQ(report.failed, std::vector<QString>{silentUnit.GetHardwareName() + QStringLiteral(", SN: 22002")});
}

TEST_F(SynchronizeUnits, NothingStartsOrClosesWhileATransferRuns)
{
   int lists = 0;
   // Counts the lists instead of answering them, so a single one opened during the transfer is
   // noticed.
   dialogs.listSelect = [&lists](const QString&, std::span<const menu::ListItem>, const QString&, QWidget*) {
      ++lists;
      return menu::AbstractDialogs::ListResult{};
   };
   DialogParameters* running = nullptr;
   bool inside = false;
   // Synchronize calls this push in the middle of its run, so whatever is pressed here meets a
   // transfer that is still going on. The pointer is needed because the lambda is written before
   // the dialog exists; it is set before Synchronize starts.
   rig.host.pushToDisplay = [&] {
      // The pilot presses everything while the transfer serves events.
      inside = running->IsTransferring();
      running->reject();
      running->close();
      paramtest::Choose(*running, paramtest::FindRow(*running, QStringLiteral("Flight")));
      paramtest::Choose(*running, paramtest::FindRow(*running, QStringLiteral("Use predefined")));
      paramtest::Choose(*running, paramtest::FindRow(*running, QStringLiteral("Synchronize")));
      return true;
   };
   DialogParameters list(false, rig.host);
   running = &list;
   // The dialog must be visible first, otherwise the check after the transfer could not show that
   // close and reject were refused. The result alone would not do, since Rejected is 0 too.
   list.show();
   EXPECT_EQ(list.Synchronize({}, true).steps, 1);
   EXPECT_TRUE(inside);
   EXPECT_EQ(lists, 0);
   EXPECT_TRUE(list.isVisible());
   EXPECT_EQ(list.result(), 0);
   EXPECT_FALSE(list.IsTransferring());
}

// The pass meets a unit that answers nothing, under the display's wait: the
// pass is one wait named for the pilot, which shows its notice once it
// lasts, and Cancel there ends the pass: the units after it and the other
// display get nothing, and every one of them is named as not sent.
TEST_F(SynchronizeUnits, CancelOnTheNoticeEndsThePassAndNamesWhatWasNotSent)
{
   struct DisplaysWait
   {
      // The wait is shared by all units, so the former one is kept and put back by the destructor,
      // which also runs when a test is left early. Otherwise later tests would run under the
      // display's wait.
      common::Wait* kept = std::exchange(can::UnitInfoBase::s_wait, &tarvo::GuiWait::Get());
      ~DisplaysWait() { can::UnitInfoBase::s_wait = kept; }
   } displaysWait;
   dialogtest::NoticePilot pilot;
   DialogParameters list(false, rig.host);
   // The silent unit comes first, so the cancel happens before the unit that would have answered
   // gets its turn.
   const DialogParameters::SyncReport report = list.Synchronize({&silentUnit, &waseUnit}, true);
   EXPECT_EQ(pilot.shown, std::vector<std::string>{"Sending PARAMETERS ..."});
   EXPECT_FALSE(wase.responders.GetDownload(5));
   EXPECT_EQ(rig.pushes, 0);
   std::vector<std::string> failed;
   for (const QString& unit : report.failed) {
      failed.push_back(unit.toStdString());
   }
   // The names follow the order of the pass: the units as they were given, then the other display.
   EXPECT_EQ(failed,
             (std::vector<std::string>{silentUnit.GetHardwareName().toStdString() + ", SN: 22002",
                                       waseUnit.GetHardwareName().toStdString() + ", SN: 22001", "Remote Tarvo"}));
   EXPECT_FALSE(list.IsTransferring());
}

} // namespace

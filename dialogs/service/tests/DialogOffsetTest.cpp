// The offsets and hour counters against the simulated air-data unit on the
// in-process bus.

#include "dialogs/service/DialogOffset.h"
#include "app/tests/support/UnitBusRig.h"
#include "can/tests/support/TransferRig.h"
#include "can/unit/UnitInfoRilo.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using ExecuteId = can::service::execute::DId;

// The unit objects' old node services go through the display's handler
// while it lives.
struct UnitServices
{
   // Made as a local of the test body, so it disconnects before the fixture's rig and its handler
   // go.
   explicit UnitServices(apptest::UnitBusRig& rig) { can::UnitInfoBase::Connect(rig.handler); }
   ~UnitServices() { can::UnitInfoBase::Disconnect(); }
   // A copy's destructor would disconnect the shared services while the first object still needs
   // them.
   UnitServices(const UnitServices&) = delete;
   UnitServices& operator=(const UnitServices&) = delete;
};

// Opens the dialog on a host whose parts the tests control: units and model come from the rig, the
// hour counters live in a map, and the text question is answered from answer while asked keeps
// what was shown. Units and hours must be set before a dialog is made, as it fills its rows then.
class Offsets : public uitest::UiTest
{
protected:
   Offsets()
   {
      rig.PaceClock();
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      // operator[] creates a counter not yet set, with 0 hours.
      host.getHours = [this](unsigned int c) { return hours[c]; };
      host.setHours = [this](unsigned int c, float h) { hours[c] = h; };
      host.askText = [this](const QString& title, const QString& prompt, const QString& preset) {
         asked = {title, prompt, preset};
         return answer;
      };
   }
   // Call it before opening a dialog: without this unit there are no pressure rows and
   // GetStaticRow() is null.
   unitsim::UnitResponders& AirData() { return rig.Add(30, 3, 3001); }
   // The arguments of the unit's received commands with this id, in the order the unit lists them.
   // For SaveToFlash only the number of entries matters.
   static std::vector<float> Sent(const unitsim::UnitResponders& unit, ExecuteId id)
   {
      std::vector<float> values;
      for (const auto& c : unit.GetCommands()) {
         if (c.dii.GetId() == id) {
            values.push_back(c.argument.AsFloat());
         }
      }
      return values;
   }

   // Read time-outs run on the rig's paced clock: a busy machine cannot
   // make the unit's reply late.
   apptest::UnitBusRig rig;
   // Its functions point into this fixture; declared after rig, it is destroyed first.
   dialog::service::StatusHost host;
   std::map<unsigned int, float> hours;
   std::array<QString, 3> asked;
   std::optional<QString> answer;
};

TEST_F(Offsets, StaticOffsetStepsAreSentLiveAndStoredOnceOnClose)
{
   unitsim::UnitResponders& pemo = AirData();
   {
      // The inner block ends the dialog's life, which is what triggers the store.
      dialog::DialogOffset dialog(host);
      ASSERT_NE(dialog.GetStaticRow(), nullptr);
      QStringList titles;
      for (QTreeWidgetItemIterator it(dialog.GetTree()); *it != nullptr; ++it) {
         // Rows that keep no text in column 0 give their title through the menu item.
         titles.push_back((*it)->text(0).isEmpty() ? menu::MenuItemBase::FromItem(*it)->GetTitle() : (*it)->text(0));
      }
      EXPECT_EQ(titles, (QStringList{"Pressure sensors", "Static (altitude)", "Dynamic (airspeed)", "Time counters",
                                     "Engine total time", "Flight total time", "Power-on total time", "Other"}));
      EXPECT_NEAR(dialog.GetStaticRow()->value, 0.2f, 1e-6f); // what the unit holds
      EXPECT_NEAR(dialog.GetDynamicRow()->value, -0.05f, 1e-6f);
      // Sends nothing itself: the first command recorded below carries 0.1.
      dialog.GetStaticRow()->SetValue(0.0f);
      for (float v : {0.1f, 0.2f, 0.3f}) {
         dialog.GetStaticRow()->ValueChanged(v);
      }
      ASSERT_TRUE(cantest::ProcessUntil([&] { return Sent(pemo, ExecuteId::SetStaticPressureOffset).size() == 3; }));
      const std::vector<float> sent = Sent(pemo, ExecuteId::SetStaticPressureOffset);
      EXPECT_FLOAT_EQ(sent[0], 0.1f);
      EXPECT_FLOAT_EQ(sent[2], 0.3f);
      EXPECT_TRUE(Sent(pemo, ExecuteId::SaveToFlash).empty());
   }
   ASSERT_TRUE(cantest::ProcessUntil([&] { return Sent(pemo, ExecuteId::SaveToFlash).size() == 1; }));
   // The unit keeps the last value sent.
   dialog::DialogOffset again(host);
   EXPECT_NEAR(again.GetStaticRow()->value, 0.3f, 1e-6f);
}

TEST_F(Offsets, ClosingWithoutAChangeStoresNothing)
{
   unitsim::UnitResponders& pemo = AirData();
   {
      dialog::DialogOffset dialog(host);
      // The read has succeeded, so a missing store comes from the missing change and not from a
      // row without value.
      EXPECT_TRUE(dialog.GetStaticRow()->HasValue());
   }
   // The store would follow the reads at once; a second unit's read shows
   // the bus has passed it.
   dialog::DialogOffset again(host);
   EXPECT_TRUE(Sent(pemo, ExecuteId::SaveToFlash).empty());
}

TEST_F(Offsets, AFailedReadLeavesTheRowWithoutValueAndSendsNothing)
{
   unitsim::UnitResponders& pemo = AirData();
   // An empty optional means that the unit gives no reply, which makes this read fail; the dynamic
   // offset is still answered.
   pemo.ReplyTo(ExecuteId::GetStaticPressureOffset,
                [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   {
      dialog::DialogOffset dialog(host);
      menu::MenuItemSpinReadback* row = dialog.GetStaticRow();
      EXPECT_FALSE(row->HasValue());
      EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("N/A"));
      EXPECT_EQ(row->Edit(0), QDialog::Rejected);
      row->ValueChanged(0.1f); // even a stray step sends nothing
      EXPECT_TRUE(dialog.GetDynamicRow()->HasValue());
   }
   // Its reads pass over the bus after anything the first dialog sent, so the empty lists below
   // are not just early.
   dialog::DialogOffset again(host);
   EXPECT_TRUE(Sent(pemo, ExecuteId::SetStaticPressureOffset).empty());
   EXPECT_TRUE(Sent(pemo, ExecuteId::SaveToFlash).empty());
}

TEST_F(Offsets, GroupsFollowWhatIsPresent)
{
   {
      dialog::DialogOffset dialog(host);
      EXPECT_EQ(dialog.GetStaticRow(), nullptr); // no air-data unit
      ASSERT_NE(dialog.GetCountersGroup(), nullptr);
      EXPECT_EQ(dialog.GetCountersGroup()->childCount(), 3);
      EXPECT_EQ(dialog.GetCORow(0), nullptr);
      EXPECT_EQ(dialog.GetTopLevelCount(), 2);
   }
   // The slave state is set before the second dialog is made, and takes the counters away.
   rig.model.SetSlave(true);
   rig.model.GetOptions().co.internalSensor = option::CO::Version11;
   // The first coefficient is the offset that the CO rows show and edit, 8 here.
   rig.model.GetOptions().co.coefficients = {8.0f, 0.0f};
   host.coLevel = [] { return 12.0f; };
   host.serialCO = [] { return std::optional<float>(20.0f); };
   dialog::DialogOffset dialog(host);
   EXPECT_EQ(dialog.GetCountersGroup(), nullptr);
   EXPECT_EQ(dialog.GetTopLevelCount(), 1); // "Other" only
   // Both CO rows edit the same offset.
   ASSERT_NE(dialog.GetCORow(1), nullptr);
   EXPECT_FLOAT_EQ(dialog.GetCORow(1)->value, 8.0f);
   dialog.GetCORow(1)->ValueChanged(-3.0f);
   // The step goes straight into the options and marks them dirty, without waiting for the close.
   EXPECT_FLOAT_EQ(rig.model.GetOptions().co.GetCoefficient(0), -3.0f);
   EXPECT_TRUE(rig.model.GetOptions().co.IsDirty());
   // Row 0 reads back the internal sensor and row 1 the serial one, though they share the offset.
   EXPECT_FLOAT_EQ(dialog.GetCORow(0)->readback(), 12.0f);
   EXPECT_FLOAT_EQ(dialog.GetCORow(1)->readback(), 20.0f);
}

TEST_F(Offsets, CounterPresetAndEntry)
{
   struct Case
   {
      float hours;
      const char* preset;
   };
   // One decimal, rounded to the nearest on both sides of zero, and a plain 0 for zero.
   for (const Case& c :
        {Case{123.46f, "123.5"}, Case{123.44f, "123.4"}, Case{0.0f, "0"}, Case{-2.36f, "-2.4"}, Case{-2.34f, "-2.3"}}) {
      EXPECT_EQ(dialog::DialogOffset::FormatHours(c.hours), QString::fromLatin1(c.preset)) << c.hours;
   }
   hours[0] = 123.46f;
   hours[2] = 7.0f;
   dialog::DialogOffset dialog(host);
   // The rows show the counters' hours, and follow a change.
   const auto shown = [&dialog](int i) {
      return menu::MenuItemBase::FromItem(dialog.GetCountersGroup()->child(i))->GetInfoBottom();
   };
   EXPECT_EQ(shown(0), QStringLiteral("123.46 h"));
   EXPECT_EQ(shown(2), QStringLiteral("7.00 h"));
   answer = QStringLiteral("130");
   // An accepted number updates counter, row and messages; the preset offered has one decimal
   // where the row shows two.
   EXPECT_TRUE(dialog.HandleCounter(0, QStringLiteral("Engine total time")));
   EXPECT_EQ(shown(0), QStringLiteral("130.00 h"));
   EXPECT_EQ(asked[1], QStringLiteral("Enter new time."));
   EXPECT_EQ(asked[2], QStringLiteral("123.5"));
   EXPECT_FLOAT_EQ(hours[0], 130.0f);
   EXPECT_NE(rig.Messages().find("Engine total time -> 130"), std::string::npos);
   // Text that is no number keeps the counter.
   answer = QStringLiteral("12a");
   // 12a is refused as a whole; its leading 12 is not used.
   EXPECT_FALSE(dialog.HandleCounter(0, QStringLiteral("Engine total time")));
   EXPECT_FLOAT_EQ(hours[0], 130.0f);
   EXPECT_NE(rig.Messages().find("not changed"), std::string::npos);
   hours[1] = 5.0f;
   // Stands for a question that was not accepted: the call returns false and the counter stays.
   answer = std::nullopt;
   EXPECT_FALSE(dialog.HandleCounter(1, QStringLiteral("Flight total time")));
   EXPECT_FLOAT_EQ(hours[1], 5.0f);
}

} // namespace

namespace {

TEST_F(Offsets, FuelFlowFactorIsConfiguredAndBurnedOnClose)
{
   const UnitServices services(rig);
   unitsim::UnitResponders& rilo = rig.Add(50, 2, 2001);
   // The unit gives its present factor through module information 32, while a new one arrives as
   // configuration 33 below.
   rilo.SetModuleInfo(32, can::oldservice::DataType::Float, can::Register::FromFloat(1.1f));
   // The engine type the unit's signs of life would have brought.
   dynamic_cast<can::UnitInfoRilo&>(*rig.display.GetUnitList().Find(50)).SetEngineType(1);
   {
      dialog::DialogOffset dialog(host);
      ASSERT_NE(dialog.GetFuelFlowRow(), nullptr);
      EXPECT_EQ(dialog.GetFuelFlowRow()->GetTitle(), QStringLiteral("Fuel flow factor"));
      dialog.GetFuelFlowRow()->ValueChanged(1.25f);
      ASSERT_TRUE(cantest::ProcessUntil([&] { return rilo.GetConfiguration(33).has_value(); }));
      EXPECT_FLOAT_EQ(rilo.GetConfiguration(33)->AsFloat(), 1.25f);
      // As with the pressure offsets, flash is written on close and not per step.
      EXPECT_EQ(rilo.GetFlashWrites(), 0u);
   }
   EXPECT_TRUE(cantest::ProcessUntil([&] { return rilo.GetFlashWrites() == 1u; }));
}

} // namespace

namespace {

// The refresh asks the engine unit for its fuel-flow factor: module
// information code 32 with argument 0, and nothing else.
TEST_F(Offsets, FuelFlowFactorIsReadFromTheUnit)
{
   const UnitServices services(rig);
   unitsim::UnitResponders& rilo = rig.Add(50, 2, 2001);
   // Shared with the unit's thread, which may outlive this test's body.
   struct Requests
   {
      std::mutex mutex;
      std::vector<std::pair<int, std::uint32_t>> list;
   };
   const auto requests = std::make_shared<Requests>();
   rilo.SetInfoScript([requests](std::uint8_t code, std::uint32_t info) -> std::optional<float> {
      std::lock_guard lock(requests->mutex);
      requests->list.emplace_back(code, info);
      // Any other request stays unanswered but is still recorded, so the comparison at the end
      // would show it.
      return code == 32 && info == 0 ? std::optional<float>(1.35f) : std::nullopt;
   });
   auto& unit = dynamic_cast<can::UnitInfoRilo&>(*rig.display.GetUnitList().Find(50));
   unit.SetEngineType(1);
   // Starts from a different value, so the wait below can end only once the unit's reply has
   // arrived.
   ASSERT_NE(unit.GetFuelFlowFactor(), 1.35f);
   {
      dialog::DialogOffset dialog(host);
      ASSERT_NE(dialog.GetFuelFlowRow(), nullptr);
      ASSERT_TRUE(cantest::ProcessUntil([&] { return unit.GetFuelFlowFactor() == 1.35f; }));
   }
   const std::vector<std::pair<int, std::uint32_t>> expected = {{32, 0}};
   // The unit's thread may still be adding to the list.
   std::lock_guard lock(requests->mutex);
   // The whole list is compared, so a repeated request for the factor would fail too.
   EXPECT_EQ(requests->list, expected);
}

} // namespace

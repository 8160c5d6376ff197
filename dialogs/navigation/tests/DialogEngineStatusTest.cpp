// The engine status dialog: its rows with their ids for engines with and
// without generator control, the error lists it leaves out, and its
// refresh, which follows the engine and keeps the row chosen with the knob.

#include "dialogs/navigation/DialogEngineStatus.h"
#include "panel/Commons.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QElapsedTimer>

#include <string>
#include <vector>

namespace enginestatusdialogtest {

using uitest::Knob;
using vazu::engine::Capability;
using vazu::engine::Lane;
using vazu::engine::Mode;

class FakeStatus : public vazu::engine::AbstractEngineStatus
{
public:
   void Read(const can::container::HashNOD&, bool) override {}
   rilo::EngineType GetType() const override { return rilo::EngineType{}; }
   bool IsFresh() const override { return true; }
   Mode GetStatusMode() const override { return Mode::Caution; }
   std::string_view GetStatusText(bool brief, bool withEconomy) const override
   {
      if (brief) {
         return "brief";
      }
      return withEconomy ? std::string_view("with economy") : std::string_view(system);
   }
   std::uint32_t GetCapabilities() const override { return capabilities; }
   bool IsEconomy() const override { return economy; }
   vazu::engine::TitledList GetList(Capability c) const override
   {
      return c == Capability::DeviceList ? devices : c == Capability::SensorList ? sensors : vazu::engine::TitledList{};
   }
   Lane GetGeneratorControl() const override { return generator; }
   std::uint8_t GetGeneratorInUse(Lane) const override { return 0; }
   Mode GetLaneMode(Lane lane) const override { return lane == Lane::A ? laneA : Mode::Warning; }
   vazu::engine::Light GetWarningLight(Lane) const override { return vazu::engine::Light::None; }
   bool IsFresh(Lane) const override { return true; }
   std::string_view GetLaneText(Lane lane) const override
   {
      return lane == Lane::A ? "ECU A" : lane == Lane::B ? "ECU B" : "Error";
   }
   std::string_view GetStatusLabel() const override { return "ECU"; }
   vazu::engine::StartThrottle GetStartThrottlePos() const override { return {}; }

   std::uint32_t capabilities = 0;
   bool economy = false;
   Lane generator = Lane::B;
   Mode laneA = Mode::OK;
   std::string system = "Engine caution";
   vazu::engine::TitledList devices;
   vazu::engine::TitledList sensors;
};

class Engine : public vazu::engine::AbstractEngineSource
{
public:
   const vazu::engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return status; }
   bool IsEngineRunning() const noexcept override { return true; }
   const vazu::engine::AbstractEngineStatus* status = nullptr;
};

// Every row in order: a group as "[title]", an information row as
// "title: value #id", a plain row as "title #id".
std::vector<std::string> Rows(const dialog::DialogEngineStatus& d)
{
   std::vector<std::string> rows;
   menu::TreeMenu* tree = d.GetTree();
   for (QTreeWidgetItem* item = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr; item != nullptr;
        item = tree->itemBelow(item)) {
      const menu::MenuItemBase* row = menu::MenuItemBase::FromItem(item);
      if (row->GetType() == menu::type::GroupHeader) {
         rows.push_back("[" + item->text(0).toStdString() + "]");
         continue;
      }
      const std::string id = " #" + row->GetUserData().toString().toStdString();
      if (row->GetType() == menu::type::Info) {
         rows.push_back(row->GetTitle().toStdString() + ": " + row->GetInfoBottom().toStdString() + id);
      } else {
         EXPECT_EQ(row->GetType(), menu::type::Command) << row->GetTitle().toStdString();
         EXPECT_TRUE(row->GetIcon().isNull());
         rows.push_back(row->GetTitle().toStdString() + id);
      }
   }
   return rows;
}

class EngineStatusDialog : public uitest::UiTest
{
protected:
   FakeStatus status;
   Engine engine;
};

TEST_F(EngineStatusDialog, RowsAndTheirIdsWithAndWithoutGeneratorControl)
{
   const std::uint32_t generator = vazu::engine::CapabilityBit(Capability::GeneratorEconomy);
   struct Case
   {
      const char* what;
      std::uint32_t capabilities;
      bool economy;
      vazu::engine::TitledList devices;
      vazu::engine::TitledList sensors;
      std::vector<std::string> rows;
   };
   const Case cases[] = {
      {"no generator control, both lists",
       0,
       false,
       {"Device errors", {"Fuel pump", "Injector 2"}},
       {"Sensor errors", {"Oil temperature"}},
       {"[General]", "ECU A: OK #1", "ECU B: WARNING #2", "System: Engine caution #3", "[Device errors]",
        "Fuel pump #4", "Injector 2 #5", "[Sensor errors]", "Oil temperature #6"}},
      {"generator control, economy on",
       generator,
       true,
       {"Device errors", {"Fuel pump"}},
       {"Sensor errors", {"Oil temperature"}},
       {"[General]", "ECU A: OK #1", "ECU B: WARNING #2", "Generator Control: ECU B #3", "System: Engine caution #4",
        "ECO mode: Active #5", "[Device errors]", "Fuel pump #6", "[Sensor errors]", "Oil temperature #7"}},
      {"a title without lines and lines without a title add nothing",
       generator,
       false,
       {"Device errors", {}},
       {"", {"Oil temperature"}},
       {"[General]", "ECU A: OK #1", "ECU B: WARNING #2", "Generator Control: ECU B #3", "System: Engine caution #4",
        "ECO mode: Inactive #5"}},
   };
   engine.status = &status;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      status.capabilities = c.capabilities;
      status.economy = c.economy;
      status.devices = c.devices;
      status.sensors = c.sensors;
      dialog::DialogEngineStatus d(&engine);
      EXPECT_EQ(Rows(d), c.rows);
   }
   dialog::DialogEngineStatus d(&engine);
   EXPECT_EQ(d.GetTitle(), QStringLiteral("Engine Status"));
   EXPECT_GE(d.minimumWidth(), panel::Commons::GetPixel(400));
   // Without an engine status object only the group row stands.
   EXPECT_EQ(Rows(dialog::DialogEngineStatus(nullptr)), std::vector<std::string>{"[General]"});
}

// The knob chooses "System"; the 5 s refresh shows the engine's new state
// and "System" stays chosen. OK on a row does nothing; Cancel closes.
TEST_F(EngineStatusDialog, TheRefreshFollowsTheEngineAndKeepsTheChosenRow)
{
   engine.status = &status;
   dialog::Registry registry;
   dialog::DialogEngineStatus::Install(registry, &engine);
   const std::unique_ptr<QDialog> made = registry.Make(dialog::Id::EngineStatus, nullptr);
   auto* d = dynamic_cast<dialog::DialogEngineStatus*>(made.get());
   ASSERT_NE(d, nullptr);
   uitest::ShowAndFocus(*d, d->GetTree());
   const auto current = [d] {
      const menu::MenuItemBase* row = d->GetTree()->GetCurrentRow();
      return row != nullptr ? row->GetTitle().toStdString() + " #" + row->GetUserData().toString().toStdString()
                            : std::string("none");
   };
   for (int i = 0; i < 5 && current() != "System #3"; ++i) {
      ASSERT_TRUE(Knob::Turn(true));
   }
   ASSERT_EQ(current(), "System #3");
   EXPECT_TRUE(Knob::Ok());
   EXPECT_TRUE(d->isVisible());

   status.system = "Engine warning";
   status.laneA = Mode::Inactive;
   // The refresh comes with the dialog's timer (a minute at most on a busy machine).
   QElapsedTimer waited;
   waited.start();
   while (Rows(*d)[3] != "System: Engine warning #3" && waited.elapsed() < 60000) {
      QTest::qWait(20);
   }
   ASSERT_EQ(Rows(*d)[3], "System: Engine warning #3");
   EXPECT_EQ(Rows(*d)[1], "ECU A: Inactive #1");
   EXPECT_EQ(current(), "System #3");

   // Rows that moved: the id now names "Generator Control", which is chosen.
   status.capabilities = vazu::engine::CapabilityBit(Capability::GeneratorEconomy);
   d->OnPopulate();
   EXPECT_EQ(current(), "Generator Control #3");

   EXPECT_TRUE(Knob::Cancel());
   EXPECT_EQ(d->result(), QDialog::Rejected);
   EXPECT_FALSE(d->isVisible());
}

} // namespace enginestatusdialogtest

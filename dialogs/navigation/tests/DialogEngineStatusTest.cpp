// The engine status dialog: the rows it lists for an engine status, what it
// says without one, its refresh and its keys.

#include "dialogs/navigation/DialogEngineStatus.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/tests/support/WidgetApp.h"

namespace enginestatusdialogtest {

using vazu::engine::Capability;
using vazu::engine::Lane;
using vazu::engine::Mode;

class ListedStatus : public vazu::engine::AbstractEngineStatus
{
public:
   void Read(const can::container::HashNOD&, bool) override {}
   rilo::EngineType GetType() const override { return rilo::EngineType{}; }
   bool IsFresh() const override { return fresh; }
   Mode GetStatusMode() const override { return Mode::Caution; }
   std::string_view GetStatusText(bool brief, bool) const override
   {
      return brief ? "CAUTION" : "Engine caution: check the lanes";
   }
   std::uint32_t GetCapabilities() const override { return vazu::engine::CapabilityBit(Capability::SensorList); }
   bool IsEconomy() const override { return false; }
   vazu::engine::TitledList GetList(Capability) const override { return {"Sensors", {"Oil temperature sensor"}}; }
   Lane GetGeneratorControl() const override { return Lane::None; }
   std::uint8_t GetGeneratorInUse(Lane) const override { return 0; }
   Mode GetLaneMode(Lane lane) const override { return lane == Lane::A ? Mode::OK : Mode::Warning; }
   vazu::engine::Light GetWarningLight(Lane) const override { return vazu::engine::Light::None; }
   bool IsFresh(Lane) const override { return true; }
   std::string_view GetLaneText(Lane lane) const override { return lane == Lane::A ? "Lane A" : "Lane B"; }
   std::string_view GetStatusLabel() const override { return "ECU"; }
   vazu::engine::StartThrottle GetStartThrottlePos() const override { return {}; }
   bool fresh = true;
};

class LaterEngine : public vazu::engine::AbstractEngineSource
{
public:
   const vazu::engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return status; }
   bool IsEngineRunning() const noexcept override { return true; }
   const vazu::engine::AbstractEngineStatus* status = nullptr;
};

class EngineStatusDialog : public uitest::UiTest
{
};

TEST_F(EngineStatusDialog, ListsStatusLanesAndTheFamilysLists)
{
   ListedStatus status;
   EXPECT_EQ(dialog::DialogEngineStatus::GetRows(&status),
             (QStringList{"ECU: Engine caution: check the lanes", "Lane A: OK", "Lane B: WARNING",
                          "Sensors:", "  Oil temperature sensor"}));
   status.fresh = false;
   EXPECT_EQ(dialog::DialogEngineStatus::GetRows(&status).front(),
             QStringLiteral("No engine data for more than 2.5 s."));
   EXPECT_EQ(dialog::DialogEngineStatus::GetRows(nullptr), QStringList{"This engine reports no status."});
}

TEST_F(EngineStatusDialog, RefreshShowsAStatusThatCameLaterAndReturnCloses)
{
   LaterEngine engine;
   dialog::Registry registry;
   dialog::DialogEngineStatus::Install(registry, &engine);
   ASSERT_EQ(registry.GetKind(dialog::Id::EngineStatus), dialog::Registry::Kind::Dialog);
   const std::unique_ptr<QDialog> made = registry.Make(dialog::Id::EngineStatus, nullptr);
   auto* d = dynamic_cast<dialog::DialogEngineStatus*>(made.get());
   ASSERT_NE(d, nullptr);
   EXPECT_EQ(d->GetTitle(), QStringLiteral("Engine Status"));
   EXPECT_EQ(d->GetText(), QStringLiteral("This engine reports no status."));
   ListedStatus status;
   engine.status = &status;
   d->OnPopulate();
   EXPECT_TRUE(d->GetText().startsWith(QStringLiteral("ECU: ")));

   d->show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
   QTest::keyClick(d, Qt::Key_Return);
   EXPECT_EQ(d->result(), QDialog::Rejected);
   EXPECT_FALSE(d->isVisible());
}

} // namespace enginestatusdialogtest

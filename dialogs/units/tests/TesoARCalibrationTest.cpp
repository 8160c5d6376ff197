// The compass calibration dialog against the simulated compass unit on the
// in-process bus: the pushes of opening, an offset and a fitted turn, what
// closing stores, "Revert" during a recording, and a calibration that could
// not be read until a factory revert read it.

#include "app/base/Icons.h"
#include "app/tests/support/UnitBusRig.h"
#include "dialogs/units/DialogTesoARCalibration.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Coefficients = dialog::DialogTesoARCalibration::Coefficients;
using PushDii = can::service::push::Dii;
using PushId = can::service::push::DId;

constexpr float Degree = 3.1415927f / 180.0f;
constexpr Coefficients Opened{0.01f, -0.02f, 0.0f, 0.0f, 0.5f};

class TesoARCalibration : public uitest::UiTest
{
protected:
   TesoARCalibration()
   {
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      can::UnitInfoBase::Connect(rig.handler);
   }
   ~TesoARCalibration() override { can::UnitInfoBase::Disconnect(); }

   std::optional<Coefficients> Pushed() const
   {
      const auto bytes = unit.GetPushed(PushDii{PushId::Teso2DCalibrationUser});
      Coefficients c{};
      if (!bytes || !flash::teso::Parser::Parse(*bytes, c)) {
         return std::nullopt;
      }
      return c;
   }
   // How often the unit was told a command.
   long Count(can::service::execute::DId id) const
   {
      const auto all = unit.GetCommands();
      return std::count_if(all.begin(), all.end(), [id](const auto& c) { return c.dii.GetId() == id; });
   }
   void Turning(float rate)
   {
      rig.nod.Store(can::Id::YawRate, 0, can::StampedRegister(can::Register::FromFloat(rate), common::GetTime()));
   }
   static menu::MenuItemBase* Row(dialog::DialogTesoARCalibration& d, int i)
   {
      return menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(i));
   }

   apptest::UnitBusRig rig;
   unitsim::UnitResponders& unit = rig.Add(220, 1, 40001);
   dialog::units::Host host;
   static constexpr auto Save = can::service::execute::DId::SaveToFlash;
   static constexpr auto Initialize = can::service::execute::DId::InitializeSensors;
};

TEST_F(TesoARCalibration, OpeningPushesTheUnchangedCoefficientsAndClosingStoresNothing)
{
   {
      dialog::DialogTesoARCalibration d(host);
      ASSERT_TRUE(d.IsPulled());
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Compass Calibration"));
      EXPECT_EQ(d.GetStatus().toStdString(), "Ready");
      EXPECT_EQ(d.GetInitial(), Opened);
      EXPECT_EQ(Pushed(), Opened);
      // Sent without waiting for a reply.
      for (int i = 0; i < 2000 && Count(Initialize) == 0; ++i) {
         QTest::qWait(5);
      }
      EXPECT_EQ(Count(Initialize), 1);
      ASSERT_EQ(d.GetTree()->topLevelItemCount(), 4);
      EXPECT_EQ(Row(d, 3)->text(0).toStdString(), "Offset");
   }
   EXPECT_EQ(Count(Save), 0);
}

// A compass that does not answer: the model tells the failed read, and the
// dialog adds no notice of its own.
TEST_F(TesoARCalibration, AReadThatFailsIsToldByTheModel)
{
   apptest::UnitBusRig silent;
   ASSERT_TRUE(silent.List(220, 1, 40001));
   host.model = &silent.model;
   host.units = [&silent] { return &silent.display.GetUnitList(); };
   {
      dialog::DialogTesoARCalibration d(host);
      EXPECT_FALSE(d.IsPulled());
   }
   EXPECT_NE(silent.Messages().find("CAN Pull service"), std::string::npos) << silent.Messages();
   EXPECT_EQ(silent.Messages().find("not read"), std::string::npos) << silent.Messages();
}

// A push the unit refuses is told by the model; the unit is still told to
// use what it holds.
TEST_F(TesoARCalibration, ARefusedPushIsToldByTheModel)
{
   unit.RefusePushes(true);
   dialog::DialogTesoARCalibration d(host);
   ASSERT_TRUE(d.IsPulled());
   EXPECT_FALSE(Pushed());
   EXPECT_NE(rig.Messages().find("CAN Push service"), std::string::npos) << rig.Messages();
   uitest::WaitUntil([this] { return Count(Initialize) == 1; });
   EXPECT_EQ(Count(Initialize), 1);
}

// With the pictures the display ships, the three actions are value rows
// with the empty picture, which loads without a complaint.
TEST_F(TesoARCalibration, TheActionsAreValueRowsWithTheEmptyPicture)
{
   const std::filesystem::path before = icon::Icons::GetPath();
   icon::Icons::SetPath(std::filesystem::path(TARVO_SOURCE_DIR) / "app/images");
   testing::internal::CaptureStderr();
   {
      dialog::DialogTesoARCalibration d(host);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err.find("Failed to load icon"), std::string::npos) << err;
      const char* titles[] = {"Start calibration", "Revert", "Revert to factory"};
      for (int i = 0; i < 3; ++i) {
         SCOPED_TRACE(titles[i]);
         EXPECT_EQ(Row(d, i)->GetTitle().toStdString(), titles[i]);
         EXPECT_EQ(Row(d, i)->GetType(), 0x740);
         EXPECT_FALSE(Row(d, i)->GetIcon().isNull());
      }
   }
   icon::Icons::SetPath(before);
}

TEST_F(TesoARCalibration, AnOffsetIsPushedNegatedAtOnceAndStoredOnClose)
{
   {
      dialog::DialogTesoARCalibration d(host);
      auto* offset = dynamic_cast<menu::MenuItemSpin<float>*>(Row(d, 3));
      ASSERT_NE(offset, nullptr);
      offset->ValueChanged(QVariant(2.0f)); // turned to +2 degrees
      ASSERT_TRUE(Pushed());
      EXPECT_NEAR((*Pushed())[4], -2 * Degree, 1e-6);
      EXPECT_EQ((*Pushed())[0], Opened[0]);
      EXPECT_EQ(Count(Save), 0);
   }
   EXPECT_EQ(Count(Save), 1);
}

// A recording stopped before a turn was collected cannot be fitted: the
// coefficients in use stay and the pilot is told.
TEST_F(TesoARCalibration, AnUnfittedRecordingKeepsTheCoefficientsAndSaysSo)
{
   dialog::DialogTesoARCalibration d(host);
   d.StartRecording();
   EXPECT_EQ(d.GetStatus().toStdString(), "Turn the aeroplane.");
   d.StopRecording();
   EXPECT_EQ(d.GetStatus().toStdString(), "Finished");
   EXPECT_EQ(d.GetCurrent(), Opened);
   EXPECT_NE(rig.Messages().find("Calibration failed, please try again.\n"), std::string::npos) << rig.Messages();
}

TEST_F(TesoARCalibration, RevertDuringARecordingDiscardsItAndSendsTheOpenedCoefficients)
{
   dialog::DialogTesoARCalibration d(host);
   Turning(0.2f);
   d.StartRecording();
   EXPECT_EQ(d.GetStatus().toStdString(), "Turn the aeroplane.");
   for (int i = 0; i < 3; ++i) {
      d.OnTimer();
   }
   EXPECT_GT(d.GetCalibration().GetCount(), 0U);
   d.SetOffset(5 * Degree); // ignored while recording
   EXPECT_EQ(d.GetCurrent(), Opened);
   d.Revert();
   EXPECT_FALSE(d.IsRecording());
   EXPECT_EQ(d.GetStatus().toStdString(), "Ready");
   EXPECT_EQ(d.GetCalibration().GetCount(), 0U);
   EXPECT_EQ(Pushed(), Opened);
}

TEST_F(TesoARCalibration, AFullTurnIsFittedUsedAndStoredOnClose)
{
   {
      dialog::DialogTesoARCalibration d(host);
      Turning(0.2f);
      d.StartRecording();
      for (int i = 0; i < 80 && d.IsRecording(); ++i) {
         d.OnTimer();
      }
      ASSERT_FALSE(d.IsRecording());
      EXPECT_EQ(d.GetStatus().toStdString(), "Finished");
      // The simulated compass has no error: every coefficient fits to 0.
      const auto fitted = Pushed();
      ASSERT_TRUE(fitted);
      for (float c : *fitted) {
         EXPECT_NEAR(c, 0.0f, 1e-3);
      }
      EXPECT_EQ(d.GetTimer()->interval(), dialog::DialogTesoARCalibration::IdleMs);
   }
   EXPECT_EQ(Count(Save), 1);
}

// The transfers of a tick let the dialog's timer run: a tick that comes
// while one waits for the unit is skipped, not nested.
TEST_F(TesoARCalibration, ARecordingTickIsNotEnteredAgainWhileItWaitsForTheUnit)
{
   using can::service::execute::DId;
   dialog::DialogTesoARCalibration d(host);
   unit.ReplyTo(DId::TesoTakeARCalibrationSnapshot,
                [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   Turning(0.2f);
   d.StartRecording();
   d.GetTimer()->setInterval(5);
   d.OnTimer();
   EXPECT_EQ(Count(DId::TesoTakeARCalibrationSnapshot), 1);
   EXPECT_EQ(d.GetCalibration().GetCount(), 1U);
}

TEST_F(TesoARCalibration, AfterAFailedPullOnlyTheFactoryRevertWorksAndNothingIsStored)
{
   unitsim::calibration::BreakUserCalibration(unit);
   {
      dialog::DialogTesoARCalibration d(host);
      EXPECT_FALSE(d.IsPulled());
      EXPECT_EQ(d.GetStatus().toStdString(), "Please wait");
      for (int i : {0, 1, 3}) {
         EXPECT_TRUE(Row(d, i)->isDisabled()) << i;
      }
      EXPECT_FALSE(Row(d, 2)->isDisabled());
      d.SetOffset(2 * Degree);
      d.Revert();
      d.StartRecording();
      EXPECT_FALSE(d.IsRecording());
      EXPECT_FALSE(Pushed());
   }
   EXPECT_EQ(Count(Save), 0);
   EXPECT_NE(rig.Messages().find("not read"), std::string::npos) << rig.Messages();

   {
      dialog::DialogTesoARCalibration d(host);
      uitest::WhenDialogOpens([](QWidget* question) { static_cast<QDialog*>(question)->accept(); });
      d.RevertToFactory();
      ASSERT_TRUE(d.IsPulled());
      EXPECT_EQ(d.GetInitial(), unitsim::calibration::Factory);
      EXPECT_EQ(Pushed(), unitsim::calibration::Factory);
      EXPECT_FALSE(Row(d, 0)->isDisabled());
      EXPECT_EQ(Count(can::service::execute::DId::RestoreFactoryCalibration), 1);
   }
   // The restore's own store; closing adds none.
   EXPECT_EQ(Count(Save), 1);
}

} // namespace

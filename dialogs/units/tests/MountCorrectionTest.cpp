// The AHRS level dialog against the simulated air-data unit on the
// in-process bus: what opening and closing send, an edit pushed at once and
// stored on close, the automatic adjustment across the +-180 degree seam,
// and what happens without the user pitch or without the correction.

#include "app/tests/support/UnitBusRig.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/units/DialogMountCorrection.h"
#include "options/flash/FlashBase.h"
#include "state/parameter/ParameterContainer.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/DoubleSpinBox.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

using unitsim::calibration::SendAttitude;
using unitsim::calibration::SendValue;

constexpr float Deg = 3.1415927f / 180.0f;

struct Command
{
   std::uint16_t id;
   std::uint32_t argument;
   friend bool operator==(const Command&, const Command&) = default;
   friend std::ostream& operator<<(std::ostream& o, const Command& c) { return o << c.id << ":" << c.argument; }
};

class MountCorrection : public uitest::UiTest
{
protected:
   MountCorrection()
   {
      // The unit's answers are waited for as long as the bus carries them:
      // a busy machine runs the rig's threads late, past the display's
      // deadlines of a pull or a command.
      rig.PaceClock();
      host.model = &rig.model;
      host.units = [this] { return &rig.display.GetUnitList(); };
      can::UnitInfoBase::Connect(rig.handler);
   }
   ~MountCorrection() override { can::UnitInfoBase::Disconnect(); }

   // The commands the unit received since the last call.
   std::vector<Command> NewCommands()
   {
      std::vector<Command> out;
      const auto all = unit.GetCommands();
      for (std::size_t i = seen; i < all.size(); ++i) {
         out.push_back(Command{all[i].dii.GetIdNumber(), all[i].argument.AsU32()});
      }
      seen = all.size();
      return out;
   }
   flash::calibrate::RollPitchYaw Pushed() const
   {
      flash::calibrate::RollPitchYaw rpy{9, 9, 9};
      const auto bytes = unit.GetPushed(can::service::push::Dii{can::service::push::DId::AHRSCorrectionEuler});
      EXPECT_TRUE(bytes && flash::base::Parser::Parse(*bytes, rpy));
      return rpy;
   }
   // Only a hang ends the wait.
   template <typename Done>
   static void WaitFor(Done done)
   {
      ASSERT_TRUE(QTest::qWaitFor(done, 120000));
   }
   void HearUserPitch(float pitch)
   {
      ASSERT_TRUE(SendValue(unit, can::Id::UserPitchCorrection, pitch));
      WaitFor([this] { return rig.nod.WasStored(can::Id::UserPitchCorrection); });
   }
   void HearAttitude(float roll, float pitch)
   {
      ASSERT_TRUE(SendAttitude(unit, roll, pitch));
      WaitFor([&] {
         const auto& p = rig.model.GetParameters();
         return std::abs(p.Find(can::Id::Roll)->GetValueSystem() - roll) < 1e-6f
             && std::abs(p.Find(can::Id::Pitch)->GetValueSystem() - pitch) < 1e-6f;
      });
   }
   static menu::MenuItemSpin<float>* Row(dialog::DialogMountCorrection& d, int i)
   {
      return dynamic_cast<menu::MenuItemSpin<float>*>(menu::MenuItemBase::FromItem(d.GetTree()->topLevelItem(i)));
   }

   apptest::UnitBusRig rig;
   unitsim::UnitResponders& unit = rig.Add(210, 3, 30001);
   dialog::units::Host host;
   std::size_t seen = 0;
   static constexpr std::uint16_t Save = 68, Initialize = 70, UserPitch = 82;
};

TEST_F(MountCorrection, OpeningSwitchesUserPitchOffAndClosingUnchangedOnlyRestores)
{
   const std::uint32_t saved = can::Register::FromFloat(0.05f).AsU32();
   HearUserPitch(0.05f);
   {
      dialog::DialogMountCorrection d(host);
      ASSERT_TRUE(d.HasCorrection());
      ASSERT_EQ(d.GetTree()->topLevelItemCount(), 4);
      EXPECT_EQ(d.GetTree()->topLevelItem(0)->text(0).toStdString(), "Auto adjust");
      EXPECT_EQ(NewCommands(), (std::vector<Command>{{UserPitch, 0}, {Initialize, 0}}));
      EXPECT_EQ(Pushed(), (flash::calibrate::RollPitchYaw{0.01f, -0.02f, 0.0f}));
   }
   EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}, {UserPitch, saved}}));
}

TEST_F(MountCorrection, AnEditIsPushedAtOnceAndStoredOnClose)
{
   HearUserPitch(0.0f);
   {
      dialog::DialogMountCorrection d(host);
      NewCommands();
      menu::MenuItemSpin<float>* roll = Row(d, 2);
      ASSERT_NE(roll, nullptr);
      EXPECT_EQ(roll->text(0).toStdString(), "Roll");
      // The value editor, closed on 0.3 degrees: sent once, when it closes.
      dialog::InstallMenuDialogs();
      uitest::WhenDialogOfTypeOpens<dialog::DialogSpinBox>([this](dialog::DialogSpinBox* editor) {
         editor->GetSpinBox()->setValue(0.3);
         EXPECT_TRUE(NewCommands().empty());
         editor->accept();
      });
      d.GetTree()->SetCurrentItem(roll);
      d.GetTree()->HandleOk();
      menu::Dialogs::Install(nullptr);
      EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}}));
      EXPECT_NEAR(Pushed().roll, 0.3f * Deg, 1e-6);
      EXPECT_NEAR(Pushed().pitch, -0.02f, 1e-6);
   }
   EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}, {Save, 0}, {UserPitch, 0}}));
   EXPECT_NEAR(Pushed().roll, 0.3f * Deg, 1e-6);
}

TEST_F(MountCorrection, AdjustmentFollowsRollAcrossTheSeamAndAppliesAtTwentySeconds)
{
   HearUserPitch(0.0f);
   dialog::DialogMountCorrection d(host);
   NewCommands();
   d.Adjust();
   ASSERT_TRUE(d.IsAdjusting());
   ASSERT_NE(d.GetProgress(), nullptr);
   // Only the ticks below count: on a busy machine the waits for the
   // attitude would let the dialog's own timer tick as well.
   auto* timer = d.findChild<QTimer*>(QStringLiteral("adjust"));
   ASSERT_NE(timer, nullptr);
   timer->setInterval(std::chrono::hours(1));
   EXPECT_EQ(Pushed(), (flash::calibrate::RollPitchYaw{0.0f, 0.0f, 0.0f}));
   // 179 and -179 degrees in turn: the average stays at the seam.
   for (int tick = 1; tick < 20; ++tick) {
      HearAttitude(tick % 2 == 1 ? 179 * Deg : -179 * Deg, 2 * Deg);
      d.OnAdjustTimer();
      if (tick > 1) {
         EXPECT_GT(std::abs(d.GetCorrection().roll), 177 * Deg) << tick;
      }
   }
   HearAttitude(-179 * Deg, 2 * Deg);
   d.OnUpdateAttitude(); // the live attitude beside its rows
   EXPECT_EQ(Row(d, 2)->GetDescription().toStdString().rfind("-179", 0), 0U)
      << Row(d, 2)->GetDescription().toStdString();
   EXPECT_EQ(Row(d, 3)->GetDescription().toStdString().rfind("2", 0), 0U) << Row(d, 3)->GetDescription().toStdString();
   for (int tick = 20; tick < dialog::DialogMountCorrection::ApplyTick; ++tick) {
      d.OnAdjustTimer();
   }
   rig.List(210, 3, 30001); // its sign of life: the unit is still there after these seconds
   d.OnAdjustTimer();       // 20 s: taken and pushed
   EXPECT_NEAR(Pushed().roll, -179 * Deg, 1e-4);
   EXPECT_NEAR(Pushed().pitch, 2 * Deg, 1e-4);
   EXPECT_NEAR(Row(d, 2)->value, -30 * Deg, 1e-4); // the row shows its limit
   EXPECT_TRUE(d.IsAdjusting());
   for (int tick = dialog::DialogMountCorrection::ApplyTick; tick < dialog::DialogMountCorrection::LastTick; ++tick) {
      d.OnAdjustTimer();
   }
   EXPECT_FALSE(d.IsAdjusting());
   EXPECT_EQ(d.GetProgress(), nullptr);
}

TEST_F(MountCorrection, ClosingWhileAdjustingStoresNothing)
{
   HearUserPitch(0.0f);
   {
      dialog::DialogMountCorrection d(host);
      d.Adjust();
      d.Adjust(); // again: a new count with a new progress window
      EXPECT_TRUE(d.IsAdjusting());
      NewCommands();
   }
   EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}, {UserPitch, 0}}));
}

TEST_F(MountCorrection, WithoutTheUserPitchNothingIsSwitchedOffOrRestoredAndAdjustIsOff)
{
   {
      dialog::DialogMountCorrection d(host);
      ASSERT_TRUE(d.HasCorrection());
      EXPECT_FALSE(d.CanAdjust());
      EXPECT_TRUE(d.GetTree()->topLevelItem(0)->isDisabled());
      d.Adjust();
      EXPECT_FALSE(d.IsAdjusting());
      EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}}));
   }
   EXPECT_EQ(NewCommands(), (std::vector<Command>{{Initialize, 0}}));
   EXPECT_NE(rig.Messages().find("user pitch"), std::string::npos) << rig.Messages();
}

// Every transfer of the dialog that fails is told by the model, naming it:
// the correction refused when it opens, the sensors' start or the user
// pitch unanswered when it closes.
TEST_F(MountCorrection, AFailedTransferIsToldByTheModel)
{
   using ExecuteId = can::service::execute::DId;
   const auto silent = [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; };
   struct Case
   {
      const char* what;
      bool atOpening;
      std::function<void()> fail;
      const char* message;
   };
   const Case cases[] = {
      {"correction refused", true,
       [this] { unit.RefusePush(can::service::push::Dii{can::service::push::DId::AHRSCorrectionEuler}); },
       "CAN Push service\n[69,"},
      {"sensors not started", false, [&] { unit.ReplyTo(ExecuteId::InitializeSensors, silent); },
       "CAN Execute service\n[70,"},
      {"user pitch not given back", false, [&] { unit.ReplyTo(ExecuteId::SetUserPitch, silent); },
       "CAN Execute service\n[82,"},
   };
   HearUserPitch(0.0f);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.atOpening) {
         c.fail();
      }
      {
         dialog::DialogMountCorrection d(host);
         ASSERT_TRUE(d.HasCorrection());
         EXPECT_EQ(rig.Messages().find(c.message) != std::string::npos, c.atOpening) << rig.Messages();
         if (!c.atOpening) {
            c.fail();
         }
      }
      EXPECT_NE(rig.Messages().find(c.message), std::string::npos) << rig.Messages();
      unit.RefusePush(can::service::push::Dii{can::service::push::DId::AHRSCorrectionEuler}, false);
   }
   EXPECT_EQ(rig.Messages().find("AHRS correction was not sent."), std::string::npos) << rig.Messages();
}

TEST_F(MountCorrection, WithoutTheCorrectionTheDialogIsEmptyAndSendsNothing)
{
   HearUserPitch(0.0f);
   unit.SetPullData(can::service::pull::Dii{can::service::pull::DId::AHRSCorrectionEuler}, {0x01, 0x02});
   {
      dialog::DialogMountCorrection d(host);
      EXPECT_FALSE(d.HasCorrection());
      EXPECT_EQ(d.GetTree()->topLevelItemCount(), 0);
   }
   EXPECT_TRUE(NewCommands().empty());
   EXPECT_FALSE(unit.GetPushed(can::service::push::Dii{can::service::push::DId::AHRSCorrectionEuler}));
}

} // namespace

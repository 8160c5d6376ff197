// The air-data, compass and input/output box blocks exchanged between the
// display's unit objects and the simulated units on the in-process bus.

#include "can/port/LocalBus.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/UnitInfoKinds.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"

#include <gtest/gtest.h>

namespace {

using ExecuteId = can::service::execute::DId;

class UnitBlocksTest : public ::testing::Test
{
protected:
   UnitBlocksTest()
      : bus(can::LocalBus::Create()),
        display(cantest::LocalBusPorts(bus), cantest::Display, 50, clock.Waiting()),
        airData(cantest::LocalBusPorts(bus), cantest::MakeIdentity(210, 3, 30001)),
        compass(cantest::LocalBusPorts(bus), cantest::MakeIdentity(220, 1, 10001)),
        ioBox(cantest::LocalBusPorts(bus), cantest::MakeIdentity(240, 23, 23001))
   {
      cantest::App();
      unitsim::AddFlashBlocks(airData.responders, 3);
      unitsim::AddFlashBlocks(compass.responders, 1);
      unitsim::AddFlashBlocks(ioBox.responders, 23);
      clock.Follow(bus, {&display.GetLoop(), &airData.GetLoop(), &compass.GetLoop(), &ioBox.GetLoop()});
      can::UnitInfoBase::Connect(display.GetHandler());
   }
   ~UnitBlocksTest() override { can::UnitInfoBase::Disconnect(); }

   cantest::WaitClock clock; // first: every side's timers run on it
   std::shared_ptr<can::LocalBus> bus;
   cantest::DisplayNode display;
   cantest::UnitSide airData;
   cantest::UnitSide compass;
   cantest::UnitSide ioBox;
};

TEST_F(UnitBlocksTest, AirDataBlocksArePulledPushedAndStored)
{
   can::UnitInfoPemo pemo(210, 30001, common::JulianDay());
   const auto correction = pemo.PullMountCorrection();
   ASSERT_TRUE(correction);
   EXPECT_EQ(*correction, (flash::calibrate::RollPitchYaw{0.01f, -0.02f, 0.0f}));

   const flash::calibrate::RollPitchYaw changed{0.05f, 0.0f, -0.1f};
   ASSERT_TRUE(pemo.PushMountCorrection(changed));
   EXPECT_EQ(cantest::CommandIds(airData.responders),
             (std::vector<ExecuteId>{ExecuteId::InitializeSensors, ExecuteId::SaveToFlash}));
   EXPECT_EQ(pemo.PullMountCorrection(), changed);

   const auto cas = pemo.PullCASCorrection();
   ASSERT_TRUE(cas);
   EXPECT_EQ(cas->ias, (std::vector<float>{20.0f, 40.0f, 60.0f}));
   flash::CASCorrection table{{25.0f, 50.0f}, {0.25f, -0.75f}};
   ASSERT_TRUE(pemo.PushCASCorrection(table));
   EXPECT_EQ(pemo.PullCASCorrection(), table);

   // The unit's flight detection: a block of its defaults omits every
   // field equal to the block's own defaults and reads back whole.
   const auto flying = pemo.PullIsFlying();
   ASSERT_TRUE(flying);
   EXPECT_EQ(*flying, vazu::IsFlyingData::Data{});
   vazu::IsFlyingData::Data settings;
   settings.takeoffSpeed = 15.0f;
   settings.landingRotorRPM = 1499.6f;
   ASSERT_TRUE(pemo.PushIsFlying(settings));
   const auto back = pemo.PullIsFlying();
   ASSERT_TRUE(back);
   EXPECT_EQ(back->takeoffSpeed, 15.0f);
   EXPECT_EQ(back->landingRotorRPM, 1500.0f);

   const auto sampler = pemo.PullSampler();
   ASSERT_TRUE(sampler);
   EXPECT_EQ(sampler->frequency, 800);
   EXPECT_EQ(sampler->samples.size(), 64u);

   ASSERT_TRUE(pemo.PushMountPosition(changed));
   EXPECT_TRUE(airData.responders.GetPushed(can::service::push::Dii{can::service::push::DId::AHRSMountEuler}));
}

TEST_F(UnitBlocksTest, CompassCalibrationAndSnapshots)
{
   can::UnitInfoTeso teso(220, 10001, common::JulianDay());
   const auto user = teso.PullUserCalibration();
   ASSERT_TRUE(user);
   EXPECT_EQ(*user, (flash::teso::UserCalibration{0.01f, -0.02f, 0.0f, 0.0f, 0.5f}));
   const flash::teso::UserCalibration fitted{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
   ASSERT_TRUE(teso.PushUserCalibration(fitted));
   EXPECT_EQ(teso.PullUserCalibration(), fitted);
   EXPECT_TRUE(teso.SaveToFlash());

   const auto first = teso.TakeSnapshot();
   const auto second = teso.TakeSnapshot();
   ASSERT_TRUE(first && second);
   EXPECT_FLOAT_EQ(first->magnetic.x, 1.0f);
   EXPECT_FLOAT_EQ(second->attitude.z, 0.17453292f);
   const auto commands = cantest::CommandIds(compass.responders);
   ASSERT_GE(commands.size(), 2u);
   EXPECT_EQ(commands[0], ExecuteId::InitializeSensors);
   EXPECT_EQ(commands[1], ExecuteId::SaveToFlash);
}

TEST_F(UnitBlocksTest, IoBoxConfigurationAndStatus)
{
   can::UnitInfoUlvo ulvo(240, 23001, common::JulianDay());
   const auto config = ulvo.PullConfigBlock();
   ASSERT_TRUE(config);
   EXPECT_EQ(config->input[0].function, rilo::FunctionType{900});
   EXPECT_EQ(config->input[1].function, rilo::FunctionType{901});
   EXPECT_EQ(config->motor[1], flash::ulvo::Motor{});

   flash::ulvo::Config changed = *config;
   changed.input[1].filter = 120;
   changed.motor[0].type = flash::ulvo::Motor::Split;
   ASSERT_TRUE(ulvo.PushConfigBlock(changed));
   EXPECT_TRUE(ulvo.SaveConfigToFlash());
   EXPECT_EQ(ulvo.PullConfigBlock(), changed);

   const auto status = ulvo.PullStatusBlock();
   ASSERT_TRUE(status);
   EXPECT_EQ(status->GetPTT(0), 100.0f);
   EXPECT_EQ(status->GetPTT(1), 0.0f);
   EXPECT_FLOAT_EQ(status->GetInVoltage(0), 1.65f);
   EXPECT_FLOAT_EQ(status->GetMotorCurrent(0, 0), 1.5f);
}

TEST_F(UnitBlocksTest, AMissingUnitGivesNothing)
{
   can::UnitInfoUlvo absent(241, 1, common::JulianDay());
   EXPECT_FALSE(absent.PullStatusBlock());
}

} // namespace

// The telemetry's parameter values: a parameter the display lacks reports
// the missing-value marker, without leaning on the container's placeholder.
#include "program/CloudLink.h"

#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "online/cloud/CloudHost.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <gtest/gtest.h>

namespace cloudtelemetrytest {

TEST(CloudTelemetryTest, MissingParameterGivesTheMissingMarker)
{
   common::FakeMonotonicClock clock{100000};
   can::DirectNOD store;
   option::Units units;
   parameter::ParamStorage none;
   parameter::ParameterContainer parameters;
   ::testing::internal::CaptureStderr();
   parameter::ParameterLoaderBase::CreateNODs(parameters, none, units, store);
   ::testing::internal::GetCapturedStderr();
   // Without a fuel computer there is no total fuel (1763).
   ASSERT_FALSE(parameters.Contains(can::Id::TotalFuel));
   ASSERT_TRUE(parameters.Contains(can::Id::EngineTotalTime));
   const std::size_t size = parameters.GetSize();
   store.Store(can::Id::EngineTotalTime, 0, can::StampedRegister(can::Register::FromFloat(12.5f), clock.Now()));

   ::testing::internal::CaptureStderr();
   EXPECT_EQ(program::TelemetryValue(parameters, can::Id::TotalFuel), -9999.0f);
   const float hours = program::TelemetryValue(parameters, can::Id::EngineTotalTime);
   EXPECT_NE(hours, -9999.0f);
   EXPECT_EQ(hours, parameters.Find(can::Id::EngineTotalTime)->GetValueSystem(0));
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
   EXPECT_EQ(parameters.GetSize(), size);
}

// Speed and RPM are the store's last values whatever their age; none
// received reads 0.
TEST(CloudTelemetryTest, StoreValuesAreTheLastOnesHoweverOld)
{
   common::FakeMonotonicClock clock{100000};
   can::DirectNOD store;
   EXPECT_EQ(program::LastStoreValue(store, can::Id::IndicatedAirspeed), 0.0f);
   store.Store(can::Id::IndicatedAirspeed, 0,
               can::StampedRegister(can::Register::FromFloat(41.5f), clock.Now() - 60000));
   store.Store(can::Id::EngineRPM, 0, can::StampedRegister(can::Register::FromFloat(2400.0f), clock.Now()));
   EXPECT_EQ(program::LastStoreValue(store, can::Id::IndicatedAirspeed), 41.5f);
   EXPECT_EQ(program::LastStoreValue(store, can::Id::EngineRPM), 2400.0f);
}

// What the program's host reports: the store's last speed and rpm, a minute
// old or new, and 0 for what never came.
TEST(CloudTelemetryTest, TheHostReportsTheStoresLastSpeedAndRpm)
{
   common::FakeMonotonicClock clock{100000};
   can::DirectNOD store;
   ::testing::internal::CaptureStderr();
   tarvo::Model model(111, store);
   ::testing::internal::GetCapturedStderr();
   core::CloudTelemetry none = program::ModelTelemetry(model);
   EXPECT_EQ(none.speed, 0.0f);
   EXPECT_EQ(none.rpm, 0.0f);

   store.Store(can::Id::IndicatedAirspeed, 0,
               can::StampedRegister(can::Register::FromFloat(41.5f), clock.Now() - 60000));
   store.Store(can::Id::EngineRPM, 0, can::StampedRegister(can::Register::FromFloat(2400.0f), clock.Now()));
   const core::CloudTelemetry t = program::ModelTelemetry(model);
   EXPECT_EQ(t.speed, 41.5f);
   EXPECT_EQ(t.rpm, 2400.0f);
}

} // namespace cloudtelemetrytest

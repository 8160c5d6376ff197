// The telemetry's parameter values: a parameter the display lacks reports
// the missing-value marker, without leaning on the container's placeholder.
#include "program/CloudLink.h"

#include "can/DirectNOD.h"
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

} // namespace cloudtelemetrytest

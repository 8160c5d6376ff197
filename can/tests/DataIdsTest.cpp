#include "can/service/DataIds.h"
#include "can/service/Error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using can::service::Error;

TEST(DataIds, ErrorTextsAndKinds)
{
   const char* expected[] = {"success",
                             "device is busy",
                             "lock has failed",
                             "send has failed",
                             "timeout",
                             "unexpected block of data",
                             "CRC mismatch",
                             "requested service is not available",
                             "requested data is not available",
                             "buffer is too small",
                             "capacity is exceeded",
                             "too many retries",
                             "service called for on self",
                             "conflict in arguments"};
   for (unsigned i = 0; i < std::size(expected); ++i) {
      const auto e = static_cast<Error>(i);
      EXPECT_STREQ(can::service::GetText(e), expected[i]) << i;
      EXPECT_EQ(can::service::IsTransient(e), i >= 1 && i <= 6) << i;
      EXPECT_EQ(can::service::IsFinal(e), i >= 7) << i;
   }
   EXPECT_STREQ(can::service::GetText(static_cast<Error>(14)), "Unknown error");
   EXPECT_STREQ(can::service::GetText(static_cast<Error>(255)), "Unknown error");
}

TEST(DataIds, NamesOutsideTheTablesAreUnknown)
{
   using namespace can::service;
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(88)), "Unknown");
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(63)), "Unknown");
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(86)), "Unknown");
   EXPECT_STREQ(execute::GetText(static_cast<execute::DId>(114)), "Unknown");
   EXPECT_STREQ(execute::GetText(static_cast<execute::DId>(0)), "Unknown");
   EXPECT_STREQ(broadcast::GetText(static_cast<broadcast::DId>(10)), "Unknown");
}

TEST(DataIds, PullAndPushShareNamesNotNumbers)
{
   using namespace can::service;
   EXPECT_STREQ(pull::GetText(pull::DId::APLimits), "APLimits");
   EXPECT_STREQ(push::GetText(push::DId::APLimits), "APLimits");
   EXPECT_EQ(static_cast<int>(pull::DId::APLimits), 81);
   EXPECT_EQ(static_cast<int>(push::DId::APLimits), 81);
   EXPECT_EQ(static_cast<int>(pull::DId::TesoMountRPY), 76);
   EXPECT_EQ(static_cast<int>(push::DId::TesoMountRPY), 76);
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(71)), "IsFlying");
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(75)), "IsFlying");
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(87)), "TaviObsoleteDataV1");
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(80)), "Screenshot");
}

TEST(DataIds, BroadcastNames)
{
   using namespace can::service::broadcast;
   const std::pair<int, const char*> names[] = {
      {8, "Constellation"}, {9, "Flarm"}, {64, "NavSync"}, {65, "KalmanDataSnapshot"}, {66, "Radio"}};
   for (const auto& [id, name] : names) {
      EXPECT_STREQ(GetText(static_cast<DId>(id)), name) << id;
   }
}

TEST(DataIds, ExecuteIdsAreFiftyDistinctNamesFrom64)
{
   using namespace can::service::execute;
   std::set<std::string> names;
   for (int id = 64; id <= 113; ++id) {
      const std::string name = GetText(static_cast<DId>(id));
      EXPECT_NE(name, "Unknown") << id;
      names.insert(name);
   }
   EXPECT_EQ(names.size(), 50u);
   const std::pair<DId, const char*> telling[] = {
      {DId::SetSerialDateHWVer, "SetSerialDateHWVer"}, {DId::GetSOLInfo, "GetSOLInfo"},
      {DId::ConsoleOutput, "ConsoleOutput"},           {DId::Reset, "Reset"},
      {DId::TakeScreenshot, "TakeScreenshot"},         {DId::GetInternalTestResult, "GetInternalTestResult"},
      {DId::AutopilotActivate, "AutopilotActivate"},   {DId::MakeProductionReport, "MakeProductionReport"},
      {DId::GetRawChannelValue, "GetRawChannelValue"}, {DId::RadioSwap, "RadioSwap"}};
   const int numbers[] = {64, 65, 67, 69, 91, 100, 101, 105, 106, 113};
   for (std::size_t i = 0; i < std::size(telling); ++i) {
      EXPECT_EQ(static_cast<int>(telling[i].first), numbers[i]);
      EXPECT_STREQ(GetText(telling[i].first), telling[i].second);
   }
}

} // namespace

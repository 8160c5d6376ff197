/*
 * Pins the numbers and texts that the CAN service code gives to its errors and to its pull, push,
 * execute and broadcast data ids. Texts are checked by casting plain integers to the enums and
 * passing them to the matching GetText, so values without an enumerator are covered too.
 * Enumerators are checked the other way, by casting them back to int and comparing with literal
 * numbers. The first tests pick out boundaries and telling cases, and the last two go through
 * whole tables. The tests share no state and can run in any order, but a new, renamed or
 * renumbered id has to be changed in each table here that lists it.
 */
#include "can/service/DataIds.h"
#include "can/service/Error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using can::service::Error;

// Splits the codes into three groups: 0 is success and neither transient nor final, 1 to 6 are
// transient, and 7 to 13 are final. An error therefore belongs to exactly one of the two kinds,
// and a new code placed in the middle would shift the border between them.
TEST(DataIds, ErrorTextsAndKinds)
{
   // The position in this array is the numeric error code, so the order matters: "timeout" at
   // index 4 is the text expected for code 4. An entry inserted anywhere but at the end moves all
   // codes after it.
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
      // The expected value is the range test itself, so both answers are checked for each code: 0
      // must give false, 6 ("CRC mismatch") true, and 7 ("requested service is not available")
      // false again.
      EXPECT_EQ(can::service::IsTransient(e), i >= 1 && i <= 6) << i;
      // With no upper bound needed inside the loop, this is true for 7 to 13. Code 0 must be false
      // here as well, so success can't be told from an error by asking only one of the two
      // functions.
      EXPECT_EQ(can::service::IsFinal(e), i >= 7) << i;
   }
   // 14 is the first value past the table of 14 texts, whose last index is 13. Errors fall back to
   // "Unknown error", while data ids fall back to plain "Unknown".
   EXPECT_STREQ(can::service::GetText(static_cast<Error>(14)), "Unknown error");
   EXPECT_STREQ(can::service::GetText(static_cast<Error>(255)), "Unknown error");
}

// Tries values at the edges of the four id ranges, where an index that is off by one would show a
// neighbour's name or read outside a table.
TEST(DataIds, NamesOutsideTheTablesAreUnknown)
{
   using namespace can::service;
   // Pull ids run from 64 to 87, so 88 is the first one above them and 63 on the next line the
   // last one below.
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(88)), "Unknown");
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(63)), "Unknown");
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(86)), "Unknown");
   // Execute ids end at 113. The 0 on the next line is far below the first id, 64, where
   // subtracting 64 without a range check would give a negative index.
   EXPECT_STREQ(execute::GetText(static_cast<execute::DId>(114)), "Unknown");
   EXPECT_STREQ(execute::GetText(static_cast<execute::DId>(0)), "Unknown");
   // Broadcast ids come in two groups, 8 to 9 and 64 to 66, so 10 lies in the gap between them and
   // not past the end.
   EXPECT_STREQ(broadcast::GetText(static_cast<broadcast::DId>(10)), "Unknown");
}

// Pull and push are separate enums, and a number means something only together with its kind. Some
// names have the same number in both, such as APLimits at 81, but others don't: IsFlying is 71 for
// pull and 75 for push. An id must not be cast from one enum to the other.
TEST(DataIds, PullAndPushShareNamesNotNumbers)
{
   using namespace can::service;
   EXPECT_STREQ(pull::GetText(pull::DId::APLimits), "APLimits");
   EXPECT_STREQ(push::GetText(push::DId::APLimits), "APLimits");
   EXPECT_EQ(static_cast<int>(pull::DId::APLimits), 81);
   EXPECT_EQ(static_cast<int>(push::DId::APLimits), 81);
   EXPECT_EQ(static_cast<int>(pull::DId::TesoMountRPY), 76);
   EXPECT_EQ(static_cast<int>(push::DId::TesoMountRPY), 76);
   // The same name under two numbers: push 71 is AHRSAccelerationCalibrate, so looking up a pull
   // id in the push table would give a valid but wrong name.
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(71)), "IsFlying");
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(75)), "IsFlying");
   EXPECT_STREQ(pull::GetText(static_cast<pull::DId>(87)), "TaviObsoleteDataV1");
   // Push 80 is Screenshot, while 80 in the pull table is Teso2DCalibrationUser.
   EXPECT_STREQ(push::GetText(static_cast<push::DId>(80)), "Screenshot");
}

TEST(DataIds, BroadcastNames)
{
   using namespace can::service::broadcast;
   // Ids are listed explicitly because they aren't contiguous: the position in this array says
   // nothing about the number.
   const std::pair<int, const char*> names[] = {
      {8, "Constellation"}, {9, "Flarm"}, {64, "NavSync"}, {65, "KalmanDataSnapshot"}, {66, "Radio"}};
   for (const auto& [id, name] : names) {
      EXPECT_STREQ(GetText(static_cast<DId>(id)), name) << id;
   }
}

// Checks the range without spelling out all names: each id from 64 to 113 must have a name, and no
// two may share one.
TEST(DataIds, ExecuteIdsAreFiftyDistinctNamesFrom64)
{
   using namespace can::service::execute;
   std::set<std::string> names;
   for (int id = 64; id <= 113; ++id) {
      // Held as a std::string so that the comparison with "Unknown" and the ordering in the set go
      // by content and not by pointer.
      const std::string name = GetText(static_cast<DId>(id));
      EXPECT_NE(name, "Unknown") << id;
      names.insert(name);
   }
   // The loop makes 113 - 64 + 1 = 50 insertions, and a set drops duplicates, so a size of 50
   // means that all names differ. A name used twice would leave 49.
   EXPECT_EQ(names.size(), 50u);
   const std::pair<DId, const char*> telling[] = {
      {DId::SetSerialDateHWVer, "SetSerialDateHWVer"}, {DId::GetSOLInfo, "GetSOLInfo"},
      {DId::ConsoleOutput, "ConsoleOutput"},           {DId::Reset, "Reset"},
      {DId::TakeScreenshot, "TakeScreenshot"},         {DId::GetInternalTestResult, "GetInternalTestResult"},
      {DId::AutopilotActivate, "AutopilotActivate"},   {DId::MakeProductionReport, "MakeProductionReport"},
      {DId::GetRawChannelValue, "GetRawChannelValue"}, {DId::RadioSwap, "RadioSwap"}};
   // Runs parallel to the array above: entry i is the number of enumerator i, for example 69 for
   // DId::Reset at index 3. The loop takes its bound from the other array, so both must keep the
   // same length and order.
   const int numbers[] = {64, 65, 67, 69, 91, 100, 101, 105, 106, 113};
   for (std::size_t i = 0; i < std::size(telling); ++i) {
      EXPECT_EQ(static_cast<int>(telling[i].first), numbers[i]);
      EXPECT_STREQ(GetText(telling[i].first), telling[i].second);
   }
}

// The data ids travel on the bus; their names are what the logs and the
// unit dialogs show. Each table whole, and "Unknown" around it.
TEST(DataIds, PullPushAndExecuteTablesWhole)
{
   using namespace can::service;
   using Row = std::pair<int, const char*>;
   // Each row carries its id as a literal, not as an enumerator, so a renumbered enum can't
   // quietly change what is expected here.
   const Row pullRows[] = {
      {64, "AHRSMountEuler"},
      {65, "AHRSCorrectionEuler"},
      {66, "AHRSAngularRateCalibrate"},
      {67, "AHRSAccelerationCalibrate"},
      {68, "StaticPressureCalibrate"},
      {69, "DynamicPressureCalibrate"},
      {70, "CASCorrection"},
      {71, "IsFlying"},
      {72, "AHRSSampler"},
      {73, "CalibrationPoint"},
      {74, "RPYForTesoCalibration"},
      {75, "BatteryDetails"},
      {76, "TesoMountRPY"},
      {77, "TesoARCalibrationSnapshot"},
      {78, "Teso3DCalibration"},
      {79, "Teso2DCalibrationFactory"},
      {80, "Teso2DCalibrationUser"},
      {81, "APLimits"},
      {82, "APParameters"},
      {83, "APLoops"},
      {84, "APMixer"},
      {85, "UlvoConfig"},
      {86, "UlvoStatus"},
      {87, "TaviObsoleteDataV1"},
   };
   // The first four rows, 64 to 67, have no pull counterpart. They put the names from
   // AHRSMountEuler to IsFlying four numbers higher than in the pull table; from APLimits at 81 to
   // UlvoConfig at 85 the two agree again.
   const Row pushRows[] = {
      {64, "ProductionReport"},
      {65, "Options"},
      {66, "UserWaypoint"},
      {67, "FikoOption"},
      {68, "AHRSMountEuler"},
      {69, "AHRSCorrectionEuler"},
      {70, "AHRSAngularRateCalibrate"},
      {71, "AHRSAccelerationCalibrate"},
      {72, "StaticPressureCalibrate"},
      {73, "DynamicPressureCalibrate"},
      {74, "CASCorrection"},
      {75, "IsFlying"},
      {76, "TesoMountRPY"},
      {77, "Teso3DCalibration"},
      {78, "Teso2DCalibrationFactory"},
      {79, "Teso2DCalibrationUser"},
      {80, "Screenshot"},
      {81, "APLimits"},
      {82, "APParameters"},
      {83, "APLoops"},
      {84, "APMixer"},
      {85, "UlvoConfig"},
   };
   // Unlike the two tables above, this one holds names only, and the id is 64 plus the index:
   // "Reset" at index 5 is 69. A new name belongs at the end unless the ids after it really move.
   const char* const executeNames[] = {
      "SetSerialDateHWVer",
      "GetSOLInfo",
      "EnableReports",
      "ConsoleOutput",
      "SaveToFlash",
      "Reset",
      "InitializeSensors",
      "SampleAHRSSensors",
      "SetStaticPressureOffset",
      "GetStaticPressureOffset",
      "SetDynamicPressureOffset",
      "GetDynamicPressureOffset",
      "SetDeviceFlag",
      "SetDeviceFlags",
      "GetDeviceFlags",
      "SetSensorFlags",
      "GetSensorFlags",
      "SetKalmanDataSnapshotBroadcast",
      "SetUserPitch",
      "SetBaroCorrection",
      "GetBaroCorrection",
      "StartCalibrationPoint",
      "TesoTakeARCalibrationSnapshot",
      "GetStartupFuelLevel",
      "TesoGetCalibrateAzimuth",
      "RestoreFactoryCalibration",
      "TesoEnableRaw3D",
      "TakeScreenshot",
      "WimelSetBatteryType",
      "WimelGetBatteryType",
      "RevertToFactoryOptions",
      "TaviEnableRawReport",
      "TaviIsTransitionRequired",
      "TaviMarkTransitionDone",
      "TaviMoveMotorAndGetPosition",
      "StartInternalTest",
      "GetInternalTestResult",
      "AutopilotActivate",
      "AutopilotMoveRelative",
      "AutopilotSetTuneParameter",
      "AutopilotSetTuneReference",
      "MakeProductionReport",
      "GetRawChannelValue",
      "Tavi1GetPowerAndReduction",
      "Tavi1SetPowerAndReduction",
      "TaviMoveMotorNoReply",
      "TaviMotorRepyl",
      "FikoSuspendEvents",
      "RadioStandby",
      "RadioSwap",
   };
   // Looks up the expected name by a linear search over the rows and gives "Unknown" when no row
   // has the id. It takes a pointer and a count because the pull and push tables differ in length,
   // and returns a std::string so that EXPECT_EQ compares text and not addresses.
   const auto name = [](const Row* first, std::size_t count, int id) -> std::string {
      for (std::size_t i = 0; i < count; ++i)
         if (first[i].first == id)
            return first[i].second;
      return "Unknown";
   };
   // Covers the 256 values of one byte, so the names and the "Unknown" on both sides of each table
   // are checked in one sweep. The id is streamed into the message because a failed EXPECT doesn't
   // stop the loop.
   for (int id = 0; id < 256; ++id) {
      EXPECT_EQ(pull::GetText(static_cast<pull::DId>(id)), name(pullRows, std::size(pullRows), id)) << id;
      EXPECT_EQ(push::GetText(static_cast<push::DId>(id)), name(pushRows, std::size(pushRows), id)) << id;
      // Also guards the array access below: executeNames[id - 64] is evaluated only when this is
      // true, which is for 64 up to 64 + 50 - 1 = 113.
      const bool known = id >= 64 && id < 64 + static_cast<int>(std::size(executeNames));
      // The explicit std::string is needed because the expected side is a plain const char*; two
      // pointers would be compared by address.
      EXPECT_EQ(std::string(execute::GetText(static_cast<execute::DId>(id))), known ? executeNames[id - 64] : "Unknown")
         << id;
   }
}

// The numbers the code sends under each data id's name.
TEST(DataIds, EnumeratorNumbersWhole)
{
   using namespace can::service;
   // The left number is what the enumerator compiles to, the right one what it must be. Casting to
   // int lets ids of four unrelated enums share one array. This catches two enumerators with
   // swapped values, which a lookup by number alone wouldn't tie to the names used in code.
   const std::pair<int, int> numbers[] = {
      {static_cast<int>(pull::DId::AHRSMountEuler), 64},
      {static_cast<int>(pull::DId::AHRSCorrectionEuler), 65},
      {static_cast<int>(pull::DId::AHRSAngularRateCalibrate), 66},
      {static_cast<int>(pull::DId::AHRSAccelerationCalibrate), 67},
      {static_cast<int>(pull::DId::StaticPressureCalibrate), 68},
      {static_cast<int>(pull::DId::DynamicPressureCalibrate), 69},
      {static_cast<int>(pull::DId::CASCorrection), 70},
      {static_cast<int>(pull::DId::IsFlying), 71},
      {static_cast<int>(pull::DId::AHRSSampler), 72},
      {static_cast<int>(pull::DId::CalibrationPoint), 73},
      {static_cast<int>(pull::DId::RPYForTesoCalibration), 74},
      {static_cast<int>(pull::DId::BatteryDetails), 75},
      {static_cast<int>(pull::DId::TesoMountRPY), 76},
      {static_cast<int>(pull::DId::TesoARCalibrationSnapshot), 77},
      {static_cast<int>(pull::DId::Teso3DCalibration), 78},
      {static_cast<int>(pull::DId::Teso2DCalibrationFactory), 79},
      {static_cast<int>(pull::DId::Teso2DCalibrationUser), 80},
      {static_cast<int>(pull::DId::APLimits), 81},
      {static_cast<int>(pull::DId::APParameters), 82},
      {static_cast<int>(pull::DId::APLoops), 83},
      {static_cast<int>(pull::DId::APMixer), 84},
      {static_cast<int>(pull::DId::UlvoConfig), 85},
      {static_cast<int>(pull::DId::UlvoStatus), 86},
      {static_cast<int>(pull::DId::TaviObsoleteDataV1), 87},
      {static_cast<int>(push::DId::ProductionReport), 64},
      {static_cast<int>(push::DId::Options), 65},
      {static_cast<int>(push::DId::UserWaypoint), 66},
      {static_cast<int>(push::DId::FikoOption), 67},
      {static_cast<int>(push::DId::AHRSMountEuler), 68},
      {static_cast<int>(push::DId::AHRSCorrectionEuler), 69},
      {static_cast<int>(push::DId::AHRSAngularRateCalibrate), 70},
      {static_cast<int>(push::DId::AHRSAccelerationCalibrate), 71},
      {static_cast<int>(push::DId::StaticPressureCalibrate), 72},
      {static_cast<int>(push::DId::DynamicPressureCalibrate), 73},
      {static_cast<int>(push::DId::CASCorrection), 74},
      {static_cast<int>(push::DId::IsFlying), 75},
      {static_cast<int>(push::DId::TesoMountRPY), 76},
      {static_cast<int>(push::DId::Teso3DCalibration), 77},
      {static_cast<int>(push::DId::Teso2DCalibrationFactory), 78},
      {static_cast<int>(push::DId::Teso2DCalibrationUser), 79},
      {static_cast<int>(push::DId::Screenshot), 80},
      {static_cast<int>(push::DId::APLimits), 81},
      {static_cast<int>(push::DId::APParameters), 82},
      {static_cast<int>(push::DId::APLoops), 83},
      {static_cast<int>(push::DId::APMixer), 84},
      {static_cast<int>(push::DId::UlvoConfig), 85},
      {static_cast<int>(execute::DId::SetSerialDateHWVer), 64},
      {static_cast<int>(execute::DId::GetSOLInfo), 65},
      {static_cast<int>(execute::DId::EnableReports), 66},
      {static_cast<int>(execute::DId::ConsoleOutput), 67},
      {static_cast<int>(execute::DId::SaveToFlash), 68},
      {static_cast<int>(execute::DId::Reset), 69},
      {static_cast<int>(execute::DId::InitializeSensors), 70},
      {static_cast<int>(execute::DId::SampleAHRSSensors), 71},
      {static_cast<int>(execute::DId::SetStaticPressureOffset), 72},
      {static_cast<int>(execute::DId::GetStaticPressureOffset), 73},
      {static_cast<int>(execute::DId::SetDynamicPressureOffset), 74},
      {static_cast<int>(execute::DId::GetDynamicPressureOffset), 75},
      {static_cast<int>(execute::DId::SetDeviceFlag), 76},
      {static_cast<int>(execute::DId::SetDeviceFlags), 77},
      {static_cast<int>(execute::DId::GetDeviceFlags), 78},
      {static_cast<int>(execute::DId::SetSensorFlags), 79},
      {static_cast<int>(execute::DId::GetSensorFlags), 80},
      {static_cast<int>(execute::DId::SetKalmanDataSnapshotBroadcast), 81},
      {static_cast<int>(execute::DId::SetUserPitch), 82},
      {static_cast<int>(execute::DId::SetBaroCorrection), 83},
      {static_cast<int>(execute::DId::GetBaroCorrection), 84},
      {static_cast<int>(execute::DId::StartCalibrationPoint), 85},
      {static_cast<int>(execute::DId::TesoTakeARCalibrationSnapshot), 86},
      {static_cast<int>(execute::DId::GetStartupFuelLevel), 87},
      {static_cast<int>(execute::DId::TesoGetCalibrateAzimuth), 88},
      {static_cast<int>(execute::DId::RestoreFactoryCalibration), 89},
      {static_cast<int>(execute::DId::TesoEnableRaw3D), 90},
      {static_cast<int>(execute::DId::TakeScreenshot), 91},
      {static_cast<int>(execute::DId::WimelSetBatteryType), 92},
      {static_cast<int>(execute::DId::WimelGetBatteryType), 93},
      {static_cast<int>(execute::DId::RevertToFactoryOptions), 94},
      {static_cast<int>(execute::DId::TaviEnableRawReport), 95},
      {static_cast<int>(execute::DId::TaviIsTransitionRequired), 96},
      {static_cast<int>(execute::DId::TaviMarkTransitionDone), 97},
      {static_cast<int>(execute::DId::TaviMoveMotorAndGetPosition), 98},
      {static_cast<int>(execute::DId::StartInternalTest), 99},
      {static_cast<int>(execute::DId::GetInternalTestResult), 100},
      {static_cast<int>(execute::DId::AutopilotActivate), 101},
      {static_cast<int>(execute::DId::AutopilotMoveRelative), 102},
      {static_cast<int>(execute::DId::AutopilotSetTuneParameter), 103},
      {static_cast<int>(execute::DId::AutopilotSetTuneReference), 104},
      {static_cast<int>(execute::DId::MakeProductionReport), 105},
      {static_cast<int>(execute::DId::GetRawChannelValue), 106},
      {static_cast<int>(execute::DId::Tavi1GetPowerAndReduction), 107},
      {static_cast<int>(execute::DId::Tavi1SetPowerAndReduction), 108},
      {static_cast<int>(execute::DId::TaviMoveMotorNoReply), 109},
      {static_cast<int>(execute::DId::TaviMotorRepyl), 110},
      {static_cast<int>(execute::DId::FikoSuspendEvents), 111},
      {static_cast<int>(execute::DId::RadioStandby), 112},
      {static_cast<int>(execute::DId::RadioSwap), 113},
      {static_cast<int>(broadcast::DId::Constellation), 8},
      {static_cast<int>(broadcast::DId::Flarm), 9},
      {static_cast<int>(broadcast::DId::NavSync), 64},
      {static_cast<int>(broadcast::DId::KalmanDataSnapshot), 65},
      {static_cast<int>(broadcast::DId::Radio), 66},
   };
   // Only the row index is printed on a failure. Rows 0 to 23 are pull, 24 to 45 push, 46 to 95
   // execute and 96 to 100 broadcast, so row 51, for example, is execute id 69, Reset.
   for (std::size_t i = 0; i < std::size(numbers); ++i)
      EXPECT_EQ(numbers[i].first, numbers[i].second) << "row " << i;
}

} // namespace

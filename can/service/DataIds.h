/*
 * Numbers the transfers of four services, each kind in its own namespace. Broadcast and execute
 * put the id into word 0 of a frame through DataIdIndex, and the receiving side rebuilds it from
 * there. The numbers are therefore an agreement between nodes, and changing one breaks the match
 * with a node that keeps the old value. Separate enum classes stop an id of one kind from being
 * passed where another is expected.
 */
#pragma once

#include <cstdint>

// What a transfer carries: one enumeration per kind of transfer. Ids from 64
// up are the system's own transfers.

namespace can::service::pull {

// A number has meaning only within its kind: AHRSMountEuler is 64 here but 68 for push, so convert
// between kinds by name, never by a cast.
enum class DId : std::uint16_t
{
   AHRSMountEuler = 64,
   AHRSCorrectionEuler = 65,
   AHRSAngularRateCalibrate = 66,
   AHRSAccelerationCalibrate = 67,
   StaticPressureCalibrate = 68,
   DynamicPressureCalibrate = 69,
   CASCorrection = 70,
   IsFlying = 71,
   AHRSSampler = 72,
   CalibrationPoint = 73,
   RPYForTesoCalibration = 74,
   BatteryDetails = 75,
   TesoMountRPY = 76,
   TesoARCalibrationSnapshot = 77,
   Teso3DCalibration = 78,
   Teso2DCalibrationFactory = 79,
   Teso2DCalibrationUser = 80,
   APLimits = 81,
   APParameters = 82,
   APLoops = 83,
   APMixer = 84,
   UlvoConfig = 85,
   UlvoStatus = 86,
   TaviObsoleteDataV1 = 87,
};

// Name of a pull data id; "Unknown" for ids without a name.
const char* GetText(DId id) noexcept;

} // namespace can::service::pull

namespace can::service::push {

enum class DId : std::uint16_t
{
   ProductionReport = 64,
   Options = 65,
   UserWaypoint = 66,
   FikoOption = 67,
   AHRSMountEuler = 68,
   AHRSCorrectionEuler = 69,
   AHRSAngularRateCalibrate = 70,
   AHRSAccelerationCalibrate = 71,
   StaticPressureCalibrate = 72,
   DynamicPressureCalibrate = 73,
   CASCorrection = 74,
   IsFlying = 75,
   TesoMountRPY = 76,
   Teso3DCalibration = 77,
   Teso2DCalibrationFactory = 78,
   Teso2DCalibrationUser = 79,
   Screenshot = 80,
   // From here to UlvoConfig the numbers equal those of pull (81 to 85); IsFlying, by contrast, is
   // 75 here and 71 there.
   APLimits = 81,
   APParameters = 82,
   APLoops = 83,
   APMixer = 84,
   UlvoConfig = 85,
};

const char* GetText(DId id) noexcept;

} // namespace can::service::push

namespace can::service::broadcast {

enum class DId : std::uint16_t
{
   // This id and the next lie below 64, so 64 is not the smallest valid broadcast id.
   Constellation = 8,
   Flarm = 9,
   NavSync = 64,
   KalmanDataSnapshot = 65,
   Radio = 66,
};

const char* GetText(DId id) noexcept;

} // namespace can::service::broadcast

namespace can::service::execute {

// ExecuteRequest matches a reply by source node and data id, so a second command with the same
// pair gets Busy while the first is pending; different ids can wait side by side.
enum class DId : std::uint16_t
{
   SetSerialDateHWVer = 64,
   GetSOLInfo = 65,
   EnableReports = 66,
   ConsoleOutput = 67,
   SaveToFlash = 68,
   Reset = 69,
   InitializeSensors = 70,
   SampleAHRSSensors = 71,
   SetStaticPressureOffset = 72,
   GetStaticPressureOffset = 73,
   SetDynamicPressureOffset = 74,
   GetDynamicPressureOffset = 75,
   SetDeviceFlag = 76,
   SetDeviceFlags = 77,
   GetDeviceFlags = 78,
   SetSensorFlags = 79,
   GetSensorFlags = 80,
   SetKalmanDataSnapshotBroadcast = 81,
   SetUserPitch = 82,
   SetBaroCorrection = 83,
   GetBaroCorrection = 84,
   StartCalibrationPoint = 85,
   TesoTakeARCalibrationSnapshot = 86,
   GetStartupFuelLevel = 87,
   TesoGetCalibrateAzimuth = 88,
   RestoreFactoryCalibration = 89,
   TesoEnableRaw3D = 90,
   TakeScreenshot = 91,
   WimelSetBatteryType = 92,
   WimelGetBatteryType = 93,
   RevertToFactoryOptions = 94,
   TaviEnableRawReport = 95,
   TaviIsTransitionRequired = 96,
   TaviMarkTransitionDone = 97,
   TaviMoveMotorAndGetPosition = 98,
   StartInternalTest = 99,
   GetInternalTestResult = 100,
   AutopilotActivate = 101,
   AutopilotMoveRelative = 102,
   AutopilotSetTuneParameter = 103,
   AutopilotSetTuneReference = 104,
   MakeProductionReport = 105,
   GetRawChannelValue = 106,
   Tavi1GetPowerAndReduction = 107,
   Tavi1SetPowerAndReduction = 108,
   TaviMoveMotorNoReply = 109,
   TaviMotorRepyl = 110,
   FikoSuspendEvents = 111,
   RadioStandby = 112,
   RadioSwap = 113,
};

const char* GetText(DId id) noexcept;

} // namespace can::service::execute

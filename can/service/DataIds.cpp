#include "can/service/DataIds.h"

#include <array>
#include <cstddef>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace can::service {
namespace {

// Texts of a run of consecutive ids starting at `first`.
template <std::size_t N>
const char* Lookup(const std::array<const char*, N>& texts, unsigned first, unsigned id) noexcept
{
   return id >= first && id - first < N ? texts[id - first] : "Unknown";
}

} // namespace

const char* pull::GetText(DId id) noexcept
{
   static constexpr std::array<const char*, 24> pacNames{
      "AHRSMountEuler", "AHRSCorrectionEuler", "AHRSAngularRateCalibrate",
      "AHRSAccelerationCalibrate", "StaticPressureCalibrate", "DynamicPressureCalibrate",
      "CASCorrection", "IsFlying", "AHRSSampler", "CalibrationPoint",
      "RPYForTesoCalibration", "BatteryDetails", "TesoMountRPY",
      "TesoARCalibrationSnapshot", "Teso3DCalibration", "Teso2DCalibrationFactory",
      "Teso2DCalibrationUser", "APLimits", "APParameters", "APLoops", "APMixer",
      "UlvoConfig", "UlvoStatus", "TaviObsoleteDataV1",
   };
   return Lookup(pacNames, 64, static_cast<unsigned>(id));
}

const char* push::GetText(DId id) noexcept
{
   static constexpr std::array<const char*, 22> pacNames{
      "ProductionReport", "Options", "UserWaypoint", "FikoOption", "AHRSMountEuler",
      "AHRSCorrectionEuler", "AHRSAngularRateCalibrate", "AHRSAccelerationCalibrate",
      "StaticPressureCalibrate", "DynamicPressureCalibrate", "CASCorrection", "IsFlying",
      "TesoMountRPY", "Teso3DCalibration", "Teso2DCalibrationFactory",
      "Teso2DCalibrationUser", "Screenshot", "APLimits", "APParameters", "APLoops",
      "APMixer", "UlvoConfig",
   };
   return Lookup(pacNames, 64, static_cast<unsigned>(id));
}

const char* broadcast::GetText(DId id) noexcept
{
   switch (id) {
   case DId::Constellation: return "Constellation";
   case DId::Flarm: return "Flarm";
   case DId::NavSync: return "NavSync";
   case DId::KalmanDataSnapshot: return "KalmanDataSnapshot";
   case DId::Radio: return "Radio";
   }
   return "Unknown";
}

const char* execute::GetText(DId id) noexcept
{
   static constexpr std::array<const char*, 50> pacNames{
      "SetSerialDateHWVer", "GetSOLInfo", "EnableReports", "ConsoleOutput", "SaveToFlash",
      "Reset", "InitializeSensors", "SampleAHRSSensors", "SetStaticPressureOffset",
      "GetStaticPressureOffset", "SetDynamicPressureOffset", "GetDynamicPressureOffset",
      "SetDeviceFlag", "SetDeviceFlags", "GetDeviceFlags", "SetSensorFlags",
      "GetSensorFlags", "SetKalmanDataSnapshotBroadcast", "SetUserPitch",
      "SetBaroCorrection", "GetBaroCorrection", "StartCalibrationPoint",
      "TesoTakeARCalibrationSnapshot", "GetStartupFuelLevel", "TesoGetCalibrateAzimuth",
      "RestoreFactoryCalibration", "TesoEnableRaw3D", "TakeScreenshot",
      "WimelSetBatteryType", "WimelGetBatteryType", "RevertToFactoryOptions",
      "TaviEnableRawReport", "TaviIsTransitionRequired", "TaviMarkTransitionDone",
      "TaviMoveMotorAndGetPosition", "StartInternalTest", "GetInternalTestResult",
      "AutopilotActivate", "AutopilotMoveRelative", "AutopilotSetTuneParameter",
      "AutopilotSetTuneReference", "MakeProductionReport", "GetRawChannelValue",
      "Tavi1GetPowerAndReduction", "Tavi1SetPowerAndReduction", "TaviMoveMotorNoReply",
      "TaviMotorRepyl", "FikoSuspendEvents", "RadioStandby", "RadioSwap",
   };
   return Lookup(pacNames, 64, static_cast<unsigned>(id));
}

} // namespace can::service
// clang-format on

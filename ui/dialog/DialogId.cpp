#include "ui/dialog/DialogId.h"

#include <array>

namespace dialog {

namespace {

// clang-format off
constexpr std::array<Row, static_cast<std::size_t>(Id::Count)> Table{{
   {Id::Settings, "dialog::DialogSettings", "Settings"},
   {Id::SettingsUser, "dialog::DialogSettingsUser", "User"},
   {Id::TimeZone, "dialog::DialogTimeZone", "Time zone"},
   {Id::SettingsRangeFuel, "dialog::settings::RangeFuel", "Range & Fuel"},
   {Id::SettingsGlide, "dialog::settings::Glide", "Glide"},
   {Id::SettingsScreen, "dialog::DialogSettingsScreen", "Screen"},
   {Id::SettingsMap, "dialog::DialogSettingsMap", "Map details"},
   {Id::SettingsLogger, "dialog::DialogSettingsLogger", "Logger"},
   {Id::SettingsMaintenance, "dialog::DialogSettingsMaintenance", "Maintenance"},
   {Id::SettingsEngineShutOff, "dialog::settings::EngineShutOff", "Engine Shut Down"},
   {Id::Crew, "dialog::DialogCrew", "Crew"},
   {Id::Checklist, "dialog::DialogChecklist", "Checklist"},
   {Id::Audio, "dialog::DialogAudio", "Audio"},
   {Id::ChartLayers, "dialog::DialogChartLayers", "Map layers"},
   {Id::OFMLayers, "dialog::DialogOFMLayers", "OFM Details"},
   {Id::Airspace, "dialog::settings::Airspace", "Airspace Filter"},
   {Id::Logbook, "dialog::DialogLogbook2", "Logbook"},
   {Id::LogbookEngine, "dialog::DialogLogbookEngine2", "Engine logbook"},
   {Id::LogStatistics, "dialog::DialogLogStatistics", "Flight Statistics"},
   {Id::LogMessages, "dialog::DialogLogMessages", "Messages"},
   {Id::Units, "dialog::settings::Units", "Units"},
   {Id::ADSB, "dialog::DialogADSB", "ADS-B/Flarm"},
   {Id::TrafficRange, "dialog::settings::TrafficRange", "Range Settings"},
   {Id::NewTraffic, "dialog::settings::NewTraffic", "New Traffic Message"},
   {Id::TrafficError, "dialog::DialogTrafficError", "Traffic error"},
   {Id::CANConsole, "dialog::DialogCANConsole", "CAN console"},
   {Id::Waypoint, "dialog::DialogWaypoint", "Waypoint"},
   {Id::UserWaypoint, "dialog::DialogUserWaypoint", "User waypoint"},
   {Id::UserWaypointList, "dialog::DialogUserWaypointList", "User waypoints"},
   {Id::AirfieldDetails, "dialog::DialogAirfieldDetails", "Airfield"},
   {Id::AirspaceInfo, "dialog::DialogAirspaceInfo", "Airspace information"},
   {Id::RouteOrganizer, "dialog::DialogRouteOrganizer", "Routes"},
   {Id::RouteEdit, "dialog::DialogRouteEdit", "Route"},
   {Id::RouteLeg, "dialog::DialogRouteLeg", "Route legs"},
   {Id::Maps, "dialog::maps::Maps", "Maps/DB"},
   {Id::MapsDownload, "dialog::maps::Download", "Download"},
   {Id::MapInfo, "dialog::maps::MapInfo", "Installed maps"},
   {Id::EngineStatus, "dialog::DialogEngineStatus", "Engine status"},
   {Id::AltitudeInfo, "dialog::DialogAltitudeInfo", "Altitude"},
   {Id::ChecklistSelect, "dialog::ChecklistSelect", "Checklist"},
   {Id::SettingsService, "dialog::DialogSettingsService", "Settings"},
   {Id::PasswordList, "dialog::DialogPasswordList", "Service codes"},
   {Id::SettingsFlap, "dialog::DialogSettingsFlap", "Flap settings"},
   {Id::SettingsPropPitch, "dialog::service::PropPitch", "Propeller pitch limits"},
   {Id::SettingsSerial, "dialog::DialogSettingsSerial", "Serial ports"},
   {Id::COLevel, "dialog::DialogCOLevel", "Carbon Calibration"},
   {Id::Offset, "dialog::DialogOffset", "Offset"},
   {Id::StartupTarvo, "dialog::DialogStartupTarvo", "Start-up"},
   {Id::SystemInfo, "dialog::DialogSystemInfo", "System info"},
   {Id::SettingsLayout, "dialog::DialogSettingsLayout", "Layout"},
   {Id::SettingsPanelHide, "dialog::DialogSettingsPanelHide", "Hidden screens"},
   {Id::EnginePanelExtras, "dialog::DialogEnginePanelExtras", "Engine panel extras"},
   {Id::GaugeConfig, "dialog::gauge::DialogConfig", "Gauges"},
   {Id::GaugeConfigParams, "dialog::gauge::DialogConfigParams", "Gauge parameters"},
   {Id::GaugeConfigPIT, "dialog::gauge::DialogConfigPIT", "Gauge parameter"},
   {Id::DualParam, "dialog::modern::DialogDualParam", "Parameters"},
   {Id::MiniEngineConfig, "dialog::DialogMiniEngineConfig", "Mini engine"},
   {Id::MiniEngineGroupConfig, "dialog::DialogMiniEngineGroupConfig", "Mini engine group"},
   {Id::Wireless, "dialog::DialogWireless", "Wireless"},
   {Id::Constellation, "dialog::DialogConstellation", "GNSS"},
   {Id::Autopilot, "dialog::autopilot::Autopilot", "Autopilot"},
   {Id::AutopilotGroundTest, "dialog::autopilot::GroundTest", "Ground test"},
   {Id::AutopilotServoConfig, "dialog::autopilot::ServoConfig", "Servo"},
   {Id::AutopilotTune, "dialog::autopilot::Tune", "Tuning"},
   {Id::AutopilotLimits, "dialog::autopilot::Limits", "Limits"},
   {Id::AutopilotParameters, "dialog::autopilot::Parameters", "Autopilot parameters"},
   {Id::CalibratedAirspeed, "dialog::DialogCalibratedAirspeed", "Airspeed correction"},
   {Id::Rilo, "dialog::DialogRilo", "Engine & Sensors"},
   {Id::RiloChannel, "dialog::DialogRiloChannel", "Channel"},
   {Id::RiloMinMax, "dialog::DialogRiloMinMax", "min/max."},
   {Id::RiloRawValue, "dialog::DialogRiloRawValue", "Raw value"},
   {Id::RiloOffset, "dialog::DialogRiloOffset", "Channel offset"},
   {Id::Tank, "dialog::DialogTank", "Tank"},
   {Id::TankShape, "dialog::DialogTankShape", "Tank shape"},
   {Id::TankMinMax, "dialog::DialogTankMinMax", "Empty/Full"},
   {Id::UlvoConfig, "dialog::ulvo::EditConfig", "Input/output box"},
   {Id::UlvoInput, "dialog::ulvo::EditInput", "Input"},
   {Id::UlvoOutput, "dialog::ulvo::EditOutput", "Output"},
   {Id::UlvoInputRange, "dialog::ulvo::EditInputMinMax", "Input range"},
   {Id::Parameters, "dialog::DialogParameters", "Edit parameters"},
   {Id::ParamEdit, "dialog::DialogParamEdit", "Software Tank"},
   {Id::ParamBandEdit, "dialog::DialogParamBandEdit", "Band"},
   {Id::ParamAlarmEdit, "dialog::DialogParamAlarmEdit", "Alarm"},
   {Id::FikoConfig, "dialog::DialogFikoConfig", "Stick grip"},
   {Id::FikoWizard, "dialog::DialogFikoWizard", "Fiko auto-configure"},
   {Id::FikoEdit, "dialog::DialogFikoEdit", "Stick grip key"},
   {Id::UnitsSpecial, "dialog::DialogUnitsSpecial", "CAN devices"},
   {Id::PemoMountPos, "dialog::DialogPemoMountPos", "Mount position"},
   {Id::PemoVibrationAnalysis, "dialog::DialogPemoVibrationAnalysis", "Vibration analysis"},
   {Id::MountCorrection, "dialog::DialogMountCorrection", "AHRS level"},
   {Id::TesoARCalibration, "dialog::DialogTesoARCalibration", "Compass Calibration"},
}};
// clang-format on

constexpr bool InIdOrder()
{
   for (std::size_t i = 0; i < Table.size(); ++i) {
      if (static_cast<std::size_t>(Table[i].id) != i) {
         return false;
      }
   }
   return true;
}
static_assert(InIdOrder(), "one row per id, in the order of the ids");

} // namespace

std::span<const Row> Rows() noexcept
{
   return Table;
}

const Row& RowOf(Id id) noexcept
{
   return Table[static_cast<std::size_t>(id)];
}

std::optional<Id> IdOf(std::string_view className) noexcept
{
   for (const Row& row : Table) {
      if (row.className == className) {
         return row.id;
      }
   }
   return std::nullopt;
}

} // namespace dialog

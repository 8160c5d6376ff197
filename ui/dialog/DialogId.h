#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dialog {

// Every dialog that opens on its own, by id. The dialog libraries register
// a factory for each id they hold (DialogRegistry); callers ask by id. The
// generic dialogs built with arguments (list, line edit, value editors,
// message, progress) are opened through the menus' value dialogs instead.
enum class Id : std::uint8_t
{
   // User settings, logbook and the dialog framework's own.
   Settings,
   SettingsUser,
   TimeZone,
   SettingsRangeFuel,
   SettingsGlide,
   SettingsScreen,
   SettingsMap,
   SettingsLogger,
   SettingsMaintenance,
   SettingsEngineShutOff,
   Crew,
   Checklist,
   Audio,
   ChartLayers,
   OFMLayers,
   Airspace,
   Logbook,
   LogbookEngine,
   LogStatistics,
   LogMessages,
   Units,
   ADSB,
   TrafficRange,
   NewTraffic,
   TrafficError,
   CANConsole,
   // Navigation and information.
   Waypoint,
   UserWaypoint,
   UserWaypointList,
   AirfieldDetails,
   AirspaceInfo,
   RouteOrganizer,
   RouteEdit,
   RouteLeg,
   Maps,
   MapsDownload,
   MapInfo,
   EngineStatus,
   AltitudeInfo,
   ChecklistSelect,
   // Service, system and network.
   SettingsService,
   PasswordList,
   SettingsFlap,
   SettingsPropPitch,
   SettingsSerial,
   COLevel,
   Offset,
   StartupTarvo,
   SystemInfo,
   SettingsLayout,
   SettingsPanelHide,
   EnginePanelExtras,
   GaugeConfig,
   GaugeConfigParams,
   GaugeConfigPIT,
   DualParam,
   MiniEngineConfig,
   MiniEngineGroupConfig,
   Wireless,
   Constellation,
   // Unit configuration.
   Autopilot,
   AutopilotGroundTest,
   AutopilotServoConfig,
   AutopilotTune,
   AutopilotLimits,
   AutopilotParameters,
   CalibratedAirspeed,
   Rilo,
   RiloChannel,
   RiloMinMax,
   RiloRawValue,
   RiloOffset,
   Tank,
   TankShape,
   TankMinMax,
   UlvoConfig,
   UlvoInput,
   UlvoOutput,
   UlvoInputRange,
   Parameters,
   ParamEdit,
   ParamBandEdit,
   ParamAlarmEdit,
   FikoConfig,
   FikoWizard,
   FikoEdit,
   UnitsSpecial,
   PemoMountPos,
   PemoVibrationAnalysis,
   MountCorrection,
   TesoARCalibration,

   Count
};

// One row per id: what implements it and the title it shows. The name is
// the dialog's class, or, for a dialog that is a plain settings table
// without a class of its own, the function that gives its declaration
// (dialog::settings::Units). The title is the dialog's one title: a table
// takes it from here, a dialog class through TitleOf, and a dialog whose
// title carries a name adds it to this one or replaces it (the stick-grip
// key editor shows the key's name).
struct Row
{
   Id id;
   std::string_view className;
   std::string_view title;
};

namespace detail {

// clang-format off
inline constexpr std::array<Row, static_cast<std::size_t>(Id::Count)> Table{{
   {Id::Settings, "dialog::DialogSettings", "Settings"},
   {Id::SettingsUser, "dialog::DialogSettingsUser", "User"},
   {Id::TimeZone, "dialog::DialogTimeZone", "Time Zone"},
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
   {Id::TrafficError, "dialog::DialogTrafficError", "Flarm Errors & Warnings"},
   {Id::CANConsole, "dialog::DialogCANConsole", "CAN console"},
   {Id::Waypoint, "dialog::DialogWaypoint", "Select waypoint"},
   {Id::UserWaypoint, "dialog::DialogUserWaypoint", "User waypoint"},
   {Id::UserWaypointList, "dialog::DialogUserWaypointList", "User waypoints"},
   {Id::AirfieldDetails, "dialog::DialogAirfieldDetails", "Airfield"},
   {Id::AirspaceInfo, "dialog::DialogAirspaceInfo", "Zones"},
   {Id::RouteOrganizer, "dialog::DialogRouteOrganizer", "Routes"},
   {Id::RouteEdit, "dialog::DialogRouteEdit", "Route"},
   {Id::RouteLeg, "dialog::DialogRouteLeg", "Route leg"},
   {Id::Maps, "dialog::maps::Maps", "Maps/DB"},
   {Id::MapsDownload, "dialog::maps::Download", "Download"},
   {Id::MapInfo, "dialog::maps::MapInfo", "Installed maps"},
   {Id::EngineStatus, "dialog::DialogEngineStatus", "Engine Status"},
   {Id::AltitudeInfo, "dialog::DialogAltitudeInfo", "Altitude details"},
   {Id::ChecklistSelect, "dialog::ChecklistSelect", "Select checklist"},
   {Id::SettingsService, "dialog::DialogSettingsService", "Settings"},
   {Id::PasswordList, "dialog::DialogPasswordList", "Special password list"},
   {Id::SettingsFlap, "dialog::DialogSettingsFlap", "Flap settings"},
   {Id::SettingsPropPitch, "dialog::service::PropPitch", "Propeller pitch limits"},
   {Id::SettingsSerial, "dialog::DialogSettingsSerial", "Serial ports"},
   {Id::COLevel, "dialog::DialogCOLevel", "Carbon Calibration"},
   {Id::Offset, "dialog::DialogOffset", "Offset"},
   {Id::StartupTarvo, "dialog::DialogStartupTarvo", "Start-up"},
   {Id::SystemInfo, "dialog::DialogSystemInfo", "System Information"},
   {Id::SettingsLayout, "dialog::DialogSettingsLayout", "Layout"},
   {Id::SettingsPanelHide, "dialog::DialogSettingsPanelHide", "Show/hide screens"},
   {Id::EnginePanelExtras, "dialog::DialogEnginePanelExtras", "Panel settings"},
   {Id::GaugeConfig, "dialog::gauge::DialogConfig", "Gauge configuration"},
   {Id::GaugeConfigParams, "dialog::gauge::DialogConfigParams", "Gauge parameters"},
   {Id::GaugeConfigPIT, "dialog::gauge::DialogConfigPIT", "Gauge parameter"},
   {Id::DualParam, "dialog::modern::DialogDualParam", "Parameters"},
   {Id::MiniEngineConfig, "dialog::DialogMiniEngineConfig", "Mini engine config"},
   {Id::MiniEngineGroupConfig, "dialog::DialogMiniEngineGroupConfig", "Group"},
   {Id::Wireless, "dialog::DialogWireless", "Network"},
   {Id::Constellation, "dialog::DialogConstellation", "GNSS Constellation"},
   {Id::Autopilot, "dialog::autopilot::Autopilot", "Autopilot"},
   {Id::AutopilotGroundTest, "dialog::autopilot::GroundTest", "Ground test"},
   {Id::AutopilotServoConfig, "dialog::autopilot::ServoConfig", "Servo"},
   {Id::AutopilotTune, "dialog::autopilot::Tune", "Tune"},
   {Id::AutopilotLimits, "dialog::autopilot::Limits", "Limits"},
   {Id::AutopilotParameters, "dialog::autopilot::Parameters", "Autopilot parameters"},
   {Id::CalibratedAirspeed, "dialog::DialogCalibratedAirspeed", "CAS Correction"},
   {Id::Rilo, "dialog::engine::DialogRilo", "Engine & Sensors"},
   {Id::RiloChannel, "dialog::engine::DialogRiloChannel", "Channel"},
   {Id::RiloMinMax, "dialog::engine::DialogRiloMinMax", "min/max."},
   {Id::RiloRawValue, "dialog::engine::DialogRiloRawValue", "Raw value"},
   {Id::RiloOffset, "dialog::engine::DialogRiloOffset", "Channel offset"},
   {Id::Tank, "dialog::engine::DialogTank", "Tank"},
   {Id::TankShape, "dialog::engine::DialogTankShape", "Shape Edit"},
   {Id::TankMinMax, "dialog::engine::DialogTankMinMax", "Empty/Full"},
   {Id::UlvoConfig, "dialog::ulvo::EditConfig", "Configure Ulvo II"},
   {Id::UlvoInput, "dialog::ulvo::EditInput", "Input"},
   {Id::UlvoOutput, "dialog::ulvo::EditOutput", "Output"},
   {Id::UlvoInputRange, "dialog::ulvo::EditInputMinMax", "Min/max"},
   {Id::Parameters, "dialog::DialogParameters", "Edit parameters"},
   {Id::ParamEdit, "dialog::DialogParamEdit", "Software Tank"},
   {Id::ParamBandEdit, "dialog::DialogParamBandEdit", "Band"},
   {Id::ParamAlarmEdit, "dialog::DialogParamAlarmEdit", "Alarm"},
   {Id::FikoConfig, "dialog::DialogFikoConfig", "Fiko"},
   {Id::FikoWizard, "dialog::DialogFikoWizard", "Fiko auto-configure"},
   {Id::FikoEdit, "dialog::DialogFikoEdit", "Stick grip key"},
   {Id::UnitsSpecial, "dialog::DialogUnitsSpecial", "Special functions"},
   {Id::PemoMountPos, "dialog::DialogPemoMountPos", "Select model"},
   {Id::PemoVibrationAnalysis, "dialog::DialogPemoVibrationAnalysis", "Vibration Analysis"},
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

} // namespace detail

std::span<const Row> Rows() noexcept;
constexpr const Row& RowOf(Id id) noexcept
{
   return detail::Table[static_cast<std::size_t>(id)];
}
// The id of a class name ("dialog::DialogSettings"); nothing when unknown.
std::optional<Id> IdOf(std::string_view className) noexcept;

// The qualified name of a class as the compiler spells it
// ("dialog::engine::DialogRilo").
template <class T>
constexpr std::string_view ClassName() noexcept;

// Whether the row of an id names the class.
template <class Dialog>
constexpr bool RowNames(Id id) noexcept
{
   return RowOf(id).className == ClassName<Dialog>();
}

// The id of a dialog class; it compiles only when the id's row names the
// class (a settings table's declaration takes its id so).
template <class Dialog, Id id>
constexpr Id IdOfClass() noexcept
{
   static_assert(RowNames<Dialog>(id), "the id's row names another class");
   return id;
}

// The title of a dialog class's id, from its row: the one place a dialog
// takes its title from, checked like IdOfClass.
template <class Dialog, Id id>
constexpr std::string_view TitleOf() noexcept
{
   return RowOf(IdOfClass<Dialog, id>()).title;
}

} // namespace dialog

// Outside the namespace dialog, so that the compiler spells a dialog class
// with all of its namespaces.
namespace dialog_class_name {

template <class T>
constexpr std::string_view Spelled() noexcept
{
   const std::string_view function = __PRETTY_FUNCTION__;
   const std::size_t start = function.find("T = ") + 4;
   const std::size_t end = function.find_first_of(";]", start);
   return function.substr(start, end - start);
}

} // namespace dialog_class_name

template <class T>
constexpr std::string_view dialog::ClassName() noexcept
{
   return dialog_class_name::Spelled<T>();
}

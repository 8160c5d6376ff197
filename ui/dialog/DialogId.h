#pragma once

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
// takes it from here, and a dialog whose title carries a name adds it to
// this one or replaces it (the stick-grip key editor shows the key's name).
struct Row
{
   Id id;
   std::string_view className;
   std::string_view title;
};

std::span<const Row> Rows() noexcept;
const Row& RowOf(Id id) noexcept;
// The id of a class name ("dialog::DialogSettings"); nothing when unknown.
std::optional<Id> IdOf(std::string_view className) noexcept;

} // namespace dialog

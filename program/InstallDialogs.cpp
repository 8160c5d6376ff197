#include "program/InstallDialogs.h"

#include "app/TarvoModel.h"
#include "dialogs/base/DialogPending.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/navigation/DialogEngineStatus.h"
#include "dialogs/navigation/WaypointDialogs.h"
#include "dialogs/service/DialogStartupTarvo.h"
#include "ui/dialog/DialogRegistry.h"

#include <array>

namespace program {

namespace {

using dialog::Id;

// The dialogs whose libraries are still to come, by family: each opens its
// least form until its library registers its own dialog and leaves this list.
constexpr std::array UserSettingsToCome{
   Id::Settings,       Id::SettingsUser, Id::TimeZone,       Id::SettingsRangeFuel,   Id::SettingsGlide,
   Id::SettingsScreen, Id::SettingsMap,  Id::SettingsLogger, Id::SettingsMaintenance, Id::SettingsEngineShutOff,
   Id::Crew,           Id::Checklist,    Id::Audio,          Id::ChartLayers,         Id::OFMLayers,
   Id::Airspace,       Id::Logbook,      Id::LogbookEngine,  Id::LogStatistics,       Id::LogMessages,
   Id::Units,          Id::ADSB,         Id::TrafficRange,   Id::NewTraffic,          Id::TrafficError,
   Id::CANConsole,     Id::Brightness,
};
constexpr std::array NavigationToCome{
   Id::Waypoint,        Id::UserWaypoint, Id::UserWaypointList,
   Id::AirfieldDetails, Id::AirspaceInfo, Id::RouteOrganizer,
   Id::RouteEdit,       Id::RouteLeg,     Id::Maps,
   Id::MapsDownload,    Id::MapInfo,      Id::AltitudeInfo,
   Id::ChecklistSelect,
};
constexpr std::array ServiceToCome{
   Id::SettingsService,
   Id::PasswordList,
   Id::SettingsFlap,
   Id::SettingsPropPitch,
   Id::SettingsSerial,
   Id::COLevel,
   Id::Offset,
   Id::SystemInfo,
   Id::SettingsLayout,
   Id::SettingsPanelHide,
   Id::EnginePanelExtras,
   Id::GaugeConfig,
   Id::GaugeConfigParams,
   Id::GaugeConfigPIT,
   Id::DualParam,
   Id::MiniEngineConfig,
   Id::MiniEngineGroupConfig,
   Id::Wireless,
   Id::Constellation,
};
constexpr std::array UnitsToCome{
   Id::Autopilot,
   Id::AutopilotGroundTest,
   Id::AutopilotServoConfig,
   Id::AutopilotTune,
   Id::AutopilotLimits,
   Id::AutopilotParameters,
   Id::CalibratedAirspeed,
   Id::Rilo,
   Id::RiloChannel,
   Id::RiloMinMax,
   Id::RiloRawValue,
   Id::RiloOffset,
   Id::Tank,
   Id::TankShape,
   Id::TankMinMax,
   Id::UlvoConfig,
   Id::UlvoInput,
   Id::UlvoOutput,
   Id::UlvoInputRange,
   Id::Parameters,
   Id::ParamEdit,
   Id::ParamBandEdit,
   Id::ParamAlarmEdit,
   Id::FikoConfig,
   Id::FikoWizard,
   Id::FikoEdit,
   Id::UnitsSpecial,
   Id::PemoMountPos,
   Id::PemoVibrationAnalysis,
   Id::MountCorrection,
   Id::TesoARCalibration,
};

} // namespace

void InstallDialogs(dialog::Registry& registry, tarvo::Model* model, std::uint32_t serial)
{
   dialog::InstallMenuDialogs();
   dialog::DialogPending::Install(registry);
   for (const Id id : UserSettingsToCome) {
      registry.RegisterPending(id);
   }
   for (const Id id : NavigationToCome) {
      registry.RegisterPending(id);
   }
   for (const Id id : ServiceToCome) {
      registry.RegisterPending(id);
   }
   for (const Id id : UnitsToCome) {
      registry.RegisterPending(id);
   }
   dialog::DialogStartupTarvo::Install(registry, model, serial);
   dialog::DialogEngineStatus::Install(registry, model);
   // The waypoint chooser and the information dialogs the map and the route
   // editor open (they take arguments, so they are not opened by id).
   dialog::NavigationData data;
   if (model != nullptr) {
      data.waypoints = &model->GetWaypoints();
      data.userWaypoints = &model->GetUserWaypoints();
      data.airspace = &model->GetAirspace();
      data.airspaceFilter = &model->GetOptions().airspaceFilter;
      data.airspaceStyles = &model->GetOptions().airspaceStyles;
      data.model = model;
      data.ground = [model](const map::Coordinate2D& c) {
         return model->GetElevationWorld().GetElevation(c, 8).value_or(0.0f);
      };
   }
   dialog::WaypointDialogs::Install(data, nullptr);
}

} // namespace program

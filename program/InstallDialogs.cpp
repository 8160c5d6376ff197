#include "program/InstallDialogs.h"
#include "program/CloudLink.h"

#include "app/GuiWait.h"
#include "app/Paths.h"
#include "app/TarvoApplication.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/extdev/ExternalDevices.h"
#include "app/io/TarvoIO.h"
#include "app/system/SystemManagement.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "devices/extdev/SerialCOLevel.h"
#include "devices/radio/Handler.h"
#include "dialogs/base/BaseHost.h"
#include "dialogs/base/DialogCANConsole.h"
#include "dialogs/base/DialogPending.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/navigation/ChecklistSelect.h"
#include "dialogs/navigation/DialogAltitudeInfo.h"
#include "dialogs/navigation/DialogEngineStatus.h"
#include "dialogs/navigation/DialogRouteEdit.h"
#include "dialogs/navigation/DialogRouteLeg.h"
#include "dialogs/navigation/DialogRouteOrganizer.h"
#include "dialogs/navigation/DialogUserWaypointList.h"
#include "dialogs/navigation/WaypointDialogs.h"
#include "dialogs/navigation/maps/Maps.h"
#include "dialogs/parameter/ParameterDialogs.h"
#include "dialogs/service/DialogConstellation.h"
#include "dialogs/service/DialogOffset.h"
#include "dialogs/service/DialogStartupTarvo.h"
#include "dialogs/service/DialogSystemInfo.h"
#include "dialogs/service/DialogWireless.h"
#include "dialogs/service/LayoutDialogs.h"
#include "dialogs/service/ServiceDialogs.h"
#include "dialogs/settings/DialogAudio.h"
#include "dialogs/settings/DialogChecklist.h"
#include "dialogs/settings/DialogCrew.h"
#include "dialogs/settings/DialogLogbook.h"
#include "dialogs/settings/PilotServices.h"
#include "dialogs/settings/SettingsDeclarations.h"
#include "dialogs/units/DialogCalibratedAirspeed.h"
#include "dialogs/units/UnitDialogs.h"
#include "foundation/system/RootedPath.h"
#include "navigation/waypoint/WaypointStream.h"
#include "online/Download.h"
#include "online/Installer.h"
#include "online/cloud/CloudClient.h"
#include "panel/MainPanel.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "services/audio/Player.h"
#include "services/update/ModelData.h"
#include "ui/dialog/DialogRegistry.h"

#include <array>

namespace program {

namespace {

using dialog::Id;

// The program's application object; null where a test runs the registry
// on a plain one.
core::TarvoApplication* Application()
{
   return dynamic_cast<core::TarvoApplication*>(QCoreApplication::instance());
}

// The units the display's own CAN unit hears; null before it exists.
TarvoUnitInfoContainer* DisplayUnits()
{
   TarvoUnitCAN* display = TarvoUnitCAN::GetInstance();
   return display != nullptr ? &display->GetUnitList() : nullptr;
}

// An information message of the model as a pop-up; nothing without a model.
void Post(tarvo::Model* model, const std::string& text, unsigned displayMs = 6000, unsigned suppressMs = 5000)
{
   if (model != nullptr) {
      model->PostInfoMsg(std::string(text), displayMs, suppressMs, vazu::message::Behavior::Popup);
   }
}

// The main window of the running program, found when a dialog asks (none
// in tests without one).
panel::MainPanel* MainWindow()
{
   core::TarvoApplication* application = Application();
   return application != nullptr ? dynamic_cast<panel::MainPanel*>(application->GetMainWindow()) : nullptr;
}

// The shared map layers of the main window (approach charts, weather).
panel::chart::layers::ChartItemGlobal* ChartLayers()
{
   panel::MainPanel* window = MainWindow();
   return window != nullptr ? dynamic_cast<panel::chart::layers::ChartItemGlobal*>(window->GetChartGlobal()) : nullptr;
}

// What an install reaches of the running program: its paths and board, the
// model's messages and raster charts, the main window's map items.
core::Installer::Environment InstallerEnvironment()
{
   core::Installer::Environment env;
   core::TarvoApplication* app = Application();
   if (app == nullptr) {
      return env;
   }
   env.paths = &app->GetPaths();
   env.wait = &tarvo::GuiWait::Get();
   env.cpu = app->GetModelData().GetCPU();
   env.post = [app](const std::string& text) { Post(app->GetModel(), text); };
   env.releaseMaps = [app] {
      if (tarvo::Model* model = app->GetModel()) {
         model->GetRasterCharts().ClearActive();
      }
      if (panel::MainPanel* window = MainWindow()) {
         window->NotifyPanels(17); // the map items drop the raster charts they draw
      }
   };
   return env;
}

// The display's own CAN link for the unit consoles: its unit list, its
// console receiver and its execute service. Without the application (a run
// without CAN) no unit is found and nothing is sent.
class DisplayConsoleLink final : public dialog::DialogCANConsole::AbstractLink
{
public:
   can::UnitInfoBase* FindSerial(std::uint32_t serial) override
   {
      TarvoUnitInfoContainer* units = DisplayUnits();
      return units != nullptr ? units->FindSerial(serial) : nullptr;
   }
   std::string Take(std::uint8_t node) override
   {
      tarvo::Model* model = Model();
      tarvo::CANHandler* handler = model != nullptr ? model->GetNCH() : nullptr;
      return handler != nullptr ? handler->GetConsoleReceiver().Take(node) : std::string();
   }
   void SendConsoleOutput(std::uint8_t node, std::uint32_t argument) override
   {
      if (tarvo::Model* model = Model()) {
         model->CANExecuteNoReply(node, can::service::execute::Dii(can::service::execute::DId::ConsoleOutput),
                                  can::Register::FromU32(argument), 0);
      }
   }

private:
   static tarvo::Model* Model()
   {
      core::TarvoApplication* application = Application();
      return application != nullptr ? application->GetModel() : nullptr;
   }
};

// The pilot's settings dialogs on the running program: its model, the
// display's unit list and the main window found when a dialog asks.
dialog::settings::Pilot PilotOf(const dialog::settings::Host& host, tarvo::Model* model)
{
   dialog::settings::Pilot pilot;
   pilot.host = host;
   pilot.host.repaint = [] {
      if (panel::MainPanel* window = MainWindow()) {
         window->RequestVectorMapRepaint();
      }
   };
   if (core::TarvoApplication* application = Application()) {
      pilot.host.modelKind = application->GetModelData().GetModel();
   }
   pilot.model = model;
   pilot.units = DisplayUnits();
   pilot.hasChartPanel = [] {
      panel::MainPanel* window = MainWindow();
      return window != nullptr && window->GetPanels().Contains(panel::Role::Chart);
   };
   pilot.applyTerrain = [model](const std::string& ramp) {
      if (model != nullptr) {
         model->GetElevationWorld().SetElevationTerrain(ramp);
      }
      if (panel::MainPanel* window = MainWindow()) {
         window->RequestTerrainChange();
      }
   };
   pilot.showTrafficErrors = [] {
      if (panel::MainPanel* window = MainWindow()) {
         window->ShowTrafficErrors();
      }
   };
   pilot.approach.get = [] {
      auto* layers = ChartLayers();
      return layers != nullptr ? layers->GetApproachCharts().GetAlpha() : 0.0f;
   };
   pilot.approach.set = [](float alpha) {
      if (auto* layers = ChartLayers()) {
         layers->GetApproachCharts().SetAlpha(alpha);
      }
   };
   pilot.weather.get = [] {
      auto* layers = ChartLayers();
      return layers != nullptr ? layers->GetWeather().GetAlpha() : 0.0f;
   };
   pilot.weather.set = [](float alpha) {
      if (auto* layers = ChartLayers()) {
         layers->GetWeather().SetAlpha(alpha);
      }
   };
   return pilot;
}

// The waypoint and route dialogs, which read the model: without one (a
// test of the registry) they are pending.
constexpr std::array NavigationOfModel{
   Id::UserWaypoint, Id::UserWaypointList, Id::RouteOrganizer, Id::RouteEdit, Id::RouteLeg,
};
// The route and user waypoint dialogs on the model.
void InstallRoutes(dialog::Registry& registry, tarvo::Model* model)
{
   if (model == nullptr) {
      for (const Id id : NavigationOfModel) {
         registry.RegisterPending(id);
      }
      return;
   }
   // The route-plan panel exists on touch screens only.
   const auto chartAvailable = [] {
      core::TarvoApplication* application = Application();
      return application != nullptr && application->IsRouteEditPanelAvailable();
   };
   dialog::DialogRouteLeg::Install(registry, *model, chartAvailable);
   dialog::DialogRouteOrganizer::Install(registry, *model, chartAvailable);
   dialog::DialogRouteEdit::Install(registry, *model);
   dialog::DialogUserWaypointList::Services services;
   services.stickMounted = [] {
      core::TarvoApplication* application = Application();
      return application != nullptr && application->GetPaths().GetFilesystem().IsMounted(core::Filesystem::Type::Usb);
   };
   services.otherDisplay = [model] { return model->GetOtherDisplay().has_value(); };
   services.push = [model] { tarvo::IO::PushDBUserWpts(*model); };
   dialog::DialogUserWaypointList::Install(registry, *model, services);
}

// The maps and databases dialogs on the application's folders, partitions,
// installer and network. The host lives as long as the registration.
void InstallMaps(dialog::Registry& registry, tarvo::Model* model)
{
   static dialog::maps::Host maps;
   maps = {};
   core::TarvoApplication* application = Application();
   if (application != nullptr) {
      core::Paths& paths = application->GetPaths();
      maps.filesystem = &paths.GetFilesystem();
      maps.mapRoot = paths.Get(core::Path::Map);
      maps.info = paths.Get(core::Path::MapInfo);
      maps.raster = paths.Get(core::Path::Raster);
      maps.approach = paths.Get(core::Path::Approach);
      maps.database = paths.Get(core::Path::Database);
      maps.temporary = paths.Get(core::Path::Temporary);
      maps.mapPartition = paths.GetFileSystemType(core::Path::Map);
      maps.networkAvailable = [application] { return application->IsNetworkAvailable(); };
      maps.repaintMap = [application] {
         if (auto* panel = dynamic_cast<panel::MainPanel*>(application->GetMainWindow())) {
            panel->RequestVectorMapRepaint();
         }
      };
   }
   if (model != nullptr) {
      maps.disabled = &model->GetOptions().maps;
      maps.post = [model](const std::string& text, unsigned displayMs, unsigned suppressMs) {
         Post(model, text, displayMs, suppressMs);
      };
      maps.saveOptions = [model] { model->SaveOptions(); };
   }
   maps.installZuk = [](const QString& path, QWidget* parent, bool downloaded) {
      core::Installer::InstallZuk(path, parent,
                                  downloaded ? core::Installer::Source::Download : core::Installer::Source::UsbStick);
   };
   maps.installApproach = [](const QString& path) { return core::Installer::InstallApproach(path); };
   maps.formatMaps = [] { return core::Installer::FormatMaps(); };
   dialog::maps::Maps::Install(registry, maps);
}

// The status dialogs on the model, the unit list and the application's
// CO sensors.
void InstallStatus(dialog::Registry& registry, tarvo::Model* model)
{
   dialog::service::StatusHost status;
   status.model = model;
   status.units = [] { return DisplayUnits(); };
   status.coLevel = [] {
      core::TarvoApplication* application = Application();
      core::SystemManagement* system = application != nullptr ? application->GetSystemManagement() : nullptr;
      return system != nullptr ? system->GetCarbonMonoxide().GetLevel() : 0.0f;
   };
   status.serialCO = []() -> std::optional<float> {
      core::TarvoApplication* application = Application();
      const tarvo::ExternalDevices* devices = application != nullptr ? application->GetExternalDevices() : nullptr;
      const vazu::extdev::SerialCOLevel* co = devices != nullptr ? devices->GetSerialCO() : nullptr;
      return co != nullptr ? std::optional<float>(co->GetValue()) : std::nullopt;
   };
   status.restart = [](const QString& text) {
      if (auto* application = Application()) {
         application->Restart(text);
      }
   };
   dialog::DialogOffset::Install(registry, status);
   dialog::DialogSystemInfo::Install(registry, status, [] {
      dialog::DialogSystemInfo::Board board;
      board.firmware = [](std::uint8_t id, std::uint8_t version) -> std::optional<firmware::BinInfo> {
         TarvoUnitCAN* display = TarvoUnitCAN::GetInstance();
         firmware::BinInfo info;
         if (display != nullptr && display->GetProgrammer().GetBinInfo(id, version, &info)) {
            return info;
         }
         return std::nullopt;
      };
      core::TarvoApplication* application = Application();
      if (application == nullptr) {
         return board;
      }
      const update::ModelData& data = application->GetModelData();
      board.model = QString::fromLatin1(data.GetModelString());
      board.cpu = QString::fromLatin1(data.GetCPUString());
      board.serial = data.GetSerial();
      board.screen = application->GetScreenSize();
      board.measuresSupply = static_cast<int>(data.GetCPU()) == 3;
      // The free space is read once, when the dialog opens.
      const core::Paths& paths = application->GetPaths();
      const auto free = [&paths](core::Path kind) {
         return static_cast<std::int64_t>(paths.GetFilesystem().GetSpace(paths.GetFileSystemType(kind)));
      };
      board.databaseFree = free(core::Path::Database);
      board.chartFree = free(core::Path::Map);
      board.productFolder = QString::fromStdString(paths.Get(core::Path::Program).string());
      board.installer = core::Installer::Current();
      const auto measured = [](float (core::SystemManagement::*read)() const) {
         return [read]() -> std::optional<float> {
            core::TarvoApplication* app = Application();
            core::SystemManagement* system = app != nullptr ? app->GetSystemManagement() : nullptr;
            return system != nullptr ? std::optional<float>((system->*read)()) : std::nullopt;
         };
      };
      board.voltage = measured(&core::SystemManagement::GetVoltage);
      board.temperature = [] {
         core::TarvoApplication* app = Application();
         core::SystemManagement* system = app != nullptr ? app->GetSystemManagement() : nullptr;
         return system != nullptr ? system->ReadTemperature() : std::nullopt;
      };
      if (core::SystemManagement* system = application->GetSystemManagement()) {
         board.measuresTemperature = system->ReadTemperature().has_value();
      }
      return board;
   });
   dialog::DialogConstellation::Install(registry, model);
}

// The layout dialogs on the model's layout blocks and the main window, and
// the gauge editors the panels open.
void InstallLayout(dialog::Registry& registry, tarvo::Model* model, const dialog::parameters::Host& parameters)
{
   const auto window = [] {
      core::TarvoApplication* application = Application();
      return application != nullptr ? dynamic_cast<panel::MainPanel*>(application->GetMainWindow()) : nullptr;
   };
   dialog::layout::Host host;
   host.parameters = parameters;
   if (model != nullptr) {
      host.layout = &model->GetOptions().tarvoLayout;
      host.privateBlock = &model->GetOptions().tarvoPrivate;
      host.save = [model] { return model->SaveOptions(); };
      host.pushLayout = [model] { return tarvo::IO::PushDBLayout(*model); };
      host.post = [model](const std::string& text) { Post(model, text); };
   }
   host.panels = [window] {
      panel::MainPanel* main = window();
      return main != nullptr ? main->GetPanelList() : std::vector<std::pair<QString, panel::Role>>{};
   };
   host.isEditable = [window] {
      panel::MainPanel* main = window();
      return main != nullptr && main->IsEditable();
   };
   host.setEditable = [window](bool on) {
      if (panel::MainPanel* main = window()) {
         main->SetEditable(on);
      }
   };
   host.otherDisplay = [] {
      TarvoUnitInfoContainer* units = DisplayUnits();
      return units != nullptr && units->GetRemoteTarvoOrBrino() != nullptr;
   };
   if (core::TarvoApplication* application = Application()) {
      host.screen = application->GetScreenSize();
   }
   dialog::layout::Install(registry, host);
}

// The service settings, on the model, the board and the application's
// system management. Without a cloud link (a serial up to 1000, a test) the
// claim says the link is not available.
void InstallService(dialog::Registry& registry, tarvo::Model* model, const dialog::settings::Host& settings)
{
   dialog::service::Host service;
   service.settings = settings;
   service.model = model;
   service.units = [] { return DisplayUnits(); };
   service.dataDevice = common::RootedPath(service.dataDevice.string());
   service.loggerDevice = common::RootedPath(service.loggerDevice.string());
   service.ubootUpdate = common::RootedPath(service.ubootUpdate.string());
   if (core::TarvoApplication* application = Application()) {
      service.filesystem = &application->GetPaths().GetFilesystem();
      service.board = &application->GetModelData();
      service.temporary = application->GetPaths().Get(core::Path::Temporary);
      service.coLevel = [application] {
         core::SystemManagement* system = application->GetSystemManagement();
         return system != nullptr ? system->GetCarbonMonoxide().GetLevel() : std::nanf("");
      };
      service.temperature = [application] {
         core::SystemManagement* system = application->GetSystemManagement();
         return system != nullptr ? system->GetTemperature() : std::nanf("");
      };
      service.enterTestMode = [application] { application->EnterTestMode(); };
      service.checkEntry = [application](const QString& text) {
         return application->GetPasswordService().CheckEntry(text);
      };
   }
   service.engineLogbook = [&registry](QWidget* parent) { registry.Run(Id::LogbookEngine, parent); };
   // The claim goes to the cloud link the program made, when there is one.
   service.cloud.connected = [] {
      const core::CloudClient* link = GetCloudLink();
      return link != nullptr && link->IsConnected();
   };
   service.cloud.claim = [](const QString& email) {
      if (core::CloudClient* link = GetCloudLink()) {
         link->Claim(email);
      }
   };
   dialog::service::Install(registry, service);
}

} // namespace

void InstallDialogs(dialog::Registry& registry, tarvo::Model* model, dialog::DialogStartupTarvo::Identity identity)
{
   dialog::InstallMenuDialogs();
   dialog::DialogPending::Install(registry);
   // The framework's own needs, asked of the application each time.
   dialog::BaseHost base;
   base.optionsDirty = [] {
      core::TarvoApplication* application = Application();
      return application != nullptr && application->GetModel() != nullptr
          && application->GetModel()->GetOptions().IsDirty();
   };
   base.filesystem = []() -> const core::Filesystem* {
      core::TarvoApplication* application = Application();
      return application != nullptr ? &application->GetPaths().GetFilesystem() : nullptr;
   };
   dialog::BaseHost::Install(std::move(base));
   // Installs and downloads, on the application.
   core::Installer::SetCurrent(InstallerEnvironment);
   core::download::Download::SetDefaultRequest([](const QUrl& url) -> QNetworkReply* {
      core::TarvoApplication* application = Application();
      return application != nullptr ? application->Download(url, false) : nullptr;
   });
   // The CAN unit list opens a unit's console by its serial; the link lives
   // as long as the program.
   static DisplayConsoleLink consoleLink;
   dialog::DialogCANConsole::Install(registry, consoleLink);
   dialog::DialogStartupTarvo::Install(registry, model, std::move(identity));
   dialog::DialogEngineStatus::Install(registry, model);
   dialog::DialogAltitudeInfo::Install(registry, model != nullptr ? &model->GetStore() : nullptr,
                                       model != nullptr ? &model->GetOptions().units : nullptr);
   // A checklist chosen becomes the one walked.
   dialog::ChecklistSelect::Install(
      registry,
      [model]() -> const vazu::checklist::Node* {
         return model != nullptr ? model->GetChecklist().GetRoot() : nullptr;
      },
      [model](const std::string& text) { Post(model, text); },
      [model](const vazu::checklist::Node* node) {
         if (model != nullptr) {
            model->GetChecklist().GetActive().Set(node);
         }
      });
   // The network set-up tells the installer through the pop-up why it did
   // not do something (a refused password, an APN the file cannot hold).
   dialog::DialogWireless::Install(registry, [model](const QString& text) { Post(model, text.toStdString()); });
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
      data.metars = &model->GetMetar();
      // The radio may come and go with the device settings: asked each time.
      data.setStandby = [model](const vazu::radio::Frequency& frequency) {
         if (vazu::radio::Handler* radio = model->GetRadio()) {
            radio->SetStandby(frequency);
         }
      };
   }
   // "Select waypoint", the airfield details and the zones at a point.
   dialog::WaypointDialogs::Install(registry, data);
   InstallRoutes(registry, model);

   // The settings dialogs declared as tables, on the model's option set.
   dialog::DialogSpinBoxQNH::SetParameters(model != nullptr ? &model->GetParameters() : nullptr);
   dialog::settings::Host host;
   if (model != nullptr) {
      host.options = &model->GetOptions();
      host.save = [model] { return model->SaveOptions(); };
   }
   host.restart = [](const QString& text) {
      if (auto* application = Application()) {
         application->Restart(text);
      }
   };
   // The pilot's settings, on the model, the bus's units and the main window.
   const dialog::settings::Pilot pilot = PilotOf(host, model);
   dialog::settings::Install(registry, pilot.host);
   dialog::settings::InstallPilot(registry, pilot);
   // The sound test and the volume, on the application's player.
   dialog::DialogAudio::Sound sound;
   sound.play = [](std::string_view file) {
      if (auto* application = Application()) {
         application->Play(file);
      }
   };
   sound.setVolume = [](int percent) {
      core::TarvoApplication* application = Application();
      if (core::audio::Player* player = application != nullptr ? application->GetAudio() : nullptr) {
         player->SetVolume(percent);
      }
   };
   dialog::DialogAudio::Install(registry, host, sound);
   InstallService(registry, model, host);
   InstallMaps(registry, model);
   // The crew, stored as the dialog goes; the checklist imported from the
   // stick, loaded at once.
   dialog::DialogCrew::Install(registry, model != nullptr ? &model->GetCrew() : nullptr, [model] {
      if (model != nullptr) {
         model->SaveCrew();
      }
   });
   dialog::DialogChecklist::Host checklist;
   core::TarvoApplication* application = Application();
   if (application != nullptr) {
      checklist.filesystem = &application->GetPaths().GetFilesystem();
      checklist.folder = application->GetPaths().Get(core::Path::Checklist);
   }
   if (model != nullptr) {
      checklist.load = [model](const std::string& path) { return model->GetChecklist().Load(path); };
      checklist.post = [model](bool ok) { Post(model, ok ? "Copy success!" : "Copy failed!"); };
   }
   dialog::DialogChecklist::Install(registry, checklist);
   // The flight and engine logbooks on the model's logger, exported to the
   // stick.
   dialog::LogbookHost logbook;
   logbook.filesystem = checklist.filesystem;
   logbook.wait = &tarvo::GuiWait::Get();
   if (model != nullptr) {
      logbook.logger = model->GetLogger2();
      logbook.clock = &model->GetClock();
      logbook.options = &model->GetOptions();
      logbook.post = [model](const std::string& text) { Post(model, text); };
   }
   dialog::DialogLogbook2::Install(registry, logbook);
   dialog::DialogLogbookEngine2::Install(registry, logbook);

   // The parameter list and editors, and the airspeed correction table.
   dialog::parameters::Host parameters;
   parameters.model = model;
   parameters.restart = host.restart;
   if (model != nullptr) {
      parameters.units = [] { return DisplayUnits(); };
      parameters.pushToDisplay = [model] { return tarvo::IO::PushDBParameters(*model); };
   }
   parameters.play = sound.play;
   if (application != nullptr) {
      parameters.audioFolder = application->GetPaths().Get(core::Path::Audio);
   }
   dialog::parameters::Install(registry, parameters);
   InstallLayout(registry, model, parameters);
   dialog::DialogCalibratedAirspeed::Install(registry, parameters);
   // The unit set-up dialogs, on the display's unit list.
   dialog::units::Host units;
   units.model = model;
   units.units = [] { return DisplayUnits(); };
   units.restart = host.restart;
   units.unpreparePanels = [] {
      core::TarvoApplication* app = Application();
      if (auto* panel = app != nullptr ? dynamic_cast<panel::MainPanel*>(app->GetMainWindow()) : nullptr) {
         panel->UnpreparePanels();
      }
   };
   units.fikoKeys = []() -> core::FikoKeyHandler* {
      core::TarvoApplication* app = Application();
      return app != nullptr ? app->GetFikoKeyHandler() : nullptr;
   };
   units.programmer = []() -> can::UnitProgrammerTarvo* {
      TarvoUnitCAN* display = TarvoUnitCAN::GetInstance();
      return display != nullptr ? &display->GetProgrammer() : nullptr;
   };
   units.checkServicePassword = [](QWidget*) {
      core::TarvoApplication* app = Application();
      return app != nullptr && app->CheckServicePassword();
   };
   dialog::units::Install(registry, units);
   InstallStatus(registry, model);
}

} // namespace program

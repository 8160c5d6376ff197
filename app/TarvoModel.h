#pragma once

#include "app/KalmanDataRecorder.h"
#include "app/ModelHost.h"
#include "can/Id.h"
#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"
#include "can/service/Error.h"
#include "can/service/execute/ExecuteRequest.h"
#include "foundation/parallel/Wait.h"
#include "devices/model/AbstractExternalNMEAReceiver.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/StampedValue.h"
#include "logger/Log2Logger.h"
#include "mapdata/elevation/QezWorld.h"
#include "mapdata/geo/MapBase.h"
#include "mapdata/raster/RasFileManager.h"
#include "mapdata/vector/AirfieldCache.h"
#include "mapdata/vector/TileCache.h"
#include "navigation/NavigationStore.h"
#include "navigation/approach/HeaderPathList.h"
#include "options/Options.h"
#include "options/rilo/EngineType.h"
#include "state/checklist/Checklist.h"
#include "state/crew/Crew.h"
#include "state/model/ModelVisible.h"
#include "weather/WeatherModel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace can {
class DirectNOD;
}

namespace vazu::database {
class Database;
}

namespace vazu::gdl90 {
class DeviceSerial;
}

namespace core {
class Brightness;
}
namespace core::download {
class HttpFetcher;
}

namespace vazu::radio {
class Handler;
class Radio;
} // namespace vazu::radio
namespace vazu::transponder {
class Handler;
class ITransponder;
} // namespace vazu::transponder

namespace tarvo {

class CANHandler;

// The product model: the aircraft-state model of this display on its settings
// database, bound to its CAN handler. It brings the stored state back, loads
// the navigation data, carries the transfers the CAN threads received over to
// the GUI thread, offers the blocking CAN calls with their pop-ups and fills
// the product hooks. GUI thread only (threads: docs/THREADS.md).
//
// The model is bounded: what the other libraries give it are short
// forwards, and their behaviour lives in classes of their own libraries that
// the model owns (the navigation databases, the METAR store, the flight
// logger ...). Rule: no new data member here that is not one such object.
class Model : public vazu::ModelVisible
{
public:
   static constexpr unsigned int ErrorDisplayMs = 12000;
   static constexpr unsigned int ErrorSuppressMs = 5000;
   // An airspace caution of the same zone and situation is told again after this.
   static constexpr unsigned int AirspaceSuppressMs = 300000;
   static constexpr std::uint32_t LoggerPageSize = 512;

   // Stored state in the settings database (the option blocks have theirs).
   enum BlobId : std::uint32_t
   {
      CrewBlob = 0,
      NavigationCoreBlob = 1,
      RoutesBlob = 2,
      ParametersBlob = 3,
      UserWaypointsBlob = 4,
   };

   // The folders Initialize reads; an empty folder is skipped.
   struct DataFolders
   {
      std::filesystem::path airspace;
      std::filesystem::path waypoint;
      std::filesystem::path approach;
      std::filesystem::path mapRoot;
      std::filesystem::path raster;
      std::filesystem::path checklist;
      // The raw flight-log partition; empty: no flight logger. On the board
      // its block device, elsewhere a file below the root.
      std::filesystem::path flightLog;
      bool flightLogIsDevice = false;
   };

   // Opens (or creates) the settings database and brings the stored state
   // back: options, crew, routes, user waypoints, navigation core, last known
   // coordinate, local-time offset. A database that cannot be opened throws.
   Model(std::uint32_t serial, can::DirectNOD& store, const std::filesystem::path& databaseFile);
   // A model on a settings database in memory: nothing survives the run.
   Model(std::uint32_t serial, can::DirectNOD& store);
   ~Model() override;
   Model(const Model&) = delete;
   Model& operator=(const Model&) = delete;

   // Binds the model to the display's CAN handler, creates the flight logger,
   // loads the checklist, parameters, alarms and navigation data. The handler
   // must stay until the model is gone.
   void Initialize(CANHandler* handler, const DataFolders& folders);
   // Without data folders (no navigation data, no checklist, no logger).
   void Initialize(CANHandler* handler) { Initialize(handler, DataFolders{}); }
   CANHandler* GetNCH() const noexcept { return m_handler; }
   // The CAN handler's last autopilot status report, copied under its lock.
   common::StampedValue<vazu::autopilot::Status> ReadAutopilotStatus() const;
   // What the model asks of the application; null: nothing (the caller
   // keeps it alive while set).
   void SetHost(AbstractModelHost* host) noexcept { m_host = host; }

   // Parameter settings from BLOB 3, then the value, computed and direct
   // parameters and the fuel level.
   void LoadParameters();
   // The predefined bands and alarms of an engine, applied as the parameter
   // editor's "Use predefined" does; the alarms are rebuilt. False, and
   // nothing changed, for an engine without predefined bands.
   bool LoadPredefinedParameters(rilo::EngineType type);

   // Blocking CAN calls to one unit (GUI thread). Each returns false on
   // failure and shows the failure as a pop-up; the data that arrived is
   // returned in every case.
   using PushDIIs = can::service::DataIdIndex<can::service::push::DId>;
   using PullDII = can::service::DataIdIndex<can::service::pull::DId>;
   using ExecuteDII = can::service::DataIdIndex<can::service::execute::DId>;
   bool CANPush(std::uint8_t node, PushDIIs dii, std::span<const std::uint8_t> bytes);
   std::pair<bool, std::vector<std::uint8_t>> CANPull(std::uint8_t node, PullDII dii);
   // What a blocking CAN transfer does while it waits: the handler's waiting
   // callback by default; tests pass a wait whose clock moves only while it
   // waits.
   void SetBlockingWait(common::Wait& wait);
   // The wait a blocking step on the GUI thread polls (SetBlockingWait's,
   // else the handler's GUI wait, else none).
   common::Wait& GetWait() const { return BlockingWait(); }
   std::pair<bool, can::service::execute::Reply> CANExecute(std::uint8_t node, ExecuteDII dii, std::uint32_t timeoutMs,
                                                            can::Register argument, std::uint32_t parameter);
   bool CANExecuteNoReply(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter);
   // True for success; otherwise the failure goes to the pop-up.
   bool CANReportError(std::string_view title, std::uint16_t dataId, std::uint8_t index, std::string_view dataIdText,
                       can::service::Error error, std::string_view state);

   // Product hooks.
   const vazu::gnss::AbstractExternalNMEAReceiver* GetExternalNMEAReceiver() const override { return m_externalNMEA; }
   // The "NMEA in" device of the device container, null when there is none
   // (set again whenever the devices are replaced).
   void SetExternalNMEAReceiver(const vazu::gnss::AbstractExternalNMEAReceiver* receiver) noexcept
   {
      m_externalNMEA = receiver;
   }
   // The GDL 90 receiver of the device container, null when there is none
   // (set again whenever the devices are replaced): it gets the own
   // position every 50 ms, and its FIS-B products are drained once a second.
   void SetGdl90Device(vazu::gdl90::DeviceSerial* device) noexcept { m_gdl90 = device; }
   option::ModelVisible& GetOptionsBase() const override { return m_options; }
   tarvo::Options& GetOptions() const noexcept { return m_options; }
   void SaveLastKnownCoordinate() override;
   void HandleNavigationChange(vazu::navigation::Action action, unsigned int axes) override;
   void ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation) override;
   // Not re-entered: a blocking CAN call inside it processes GUI events, and
   // the tick among them returns at once.
   void Update50ms() override;
   void Update1s() override;
   void PlayAudio(std::string_view file) override;
   void OnAckwnoledge(const vazu::message::Message& message, vazu::message::Acknowledge kind,
                      unsigned int value) override;
   void LogMsg(const vazu::message::Message& message) override;
   std::pair<std::string, std::string> GetPilots() const override;
   bool ProcessBroadcast(unsigned char node, BroadcastDII dii, std::span<const unsigned char> data) override;
   // A settings image (push 65) is taken only from the other display, and
   // only the rows the transfer sends; the rest goes to the state model.
   bool ProcessPushReceive(unsigned char node, PushDII dii, std::span<const unsigned char> data) override;

   // The fronts to the COM radio and the transponder (made by Initialize
   // with a CAN handler; null before): a driver of the device container, or
   // that of the other display over CAN.
   vazu::radio::Handler* GetRadio() noexcept { return m_radio.get(); }
   vazu::transponder::Handler* GetTransponder() noexcept { return m_transponder.get(); }
   // The drivers the device container made (null: none); again whenever the
   // devices are replaced, before the old ones go.
   void SetDeviceFronts(vazu::radio::Radio* radio, vazu::transponder::ITransponder* transponder) noexcept;

   // The layout settings (start screen, hidden roles, swipe, the panels'
   // stored arrangements): the layout option block.
   using Layout = option::TarvoLayout;
   Layout& GetLayout() noexcept { return m_options.tarvoLayout; }
   const Layout& GetLayout() const noexcept { return m_options.tarvoLayout; }
   // Creates the engine status object and keeps the engine type in the
   // layout option (the modern panels compose their default strip by it).
   void CreateEngineStatus(rilo::EngineType type) override;

   // The frame-rate and touch display a service action switches on.
   bool IsDebugDisplay() const noexcept { return m_debugDisplay; }
   void SetDebugDisplay(bool on) noexcept { m_debugDisplay = on; }

   // The flight logger's hour counters (0 engine, 1 flight, 2 power-on),
   // kept by the logger; 0 and nothing kept without one.
   static constexpr unsigned int HourCounterCount = 3;
   float GetLoggerHours(unsigned int counter) const;
   void SetLoggerHours(unsigned int counter, float hours);

   // The display brightness as a fraction, the live value 1528. Set keeps a
   // floor (the display is the pilot's only screen: it never goes dark),
   // stores the level and, with send, publishes it on the bus. With the
   // board's brightness given, Set goes through it, so that the lights
   // follow at once, not at its next poll of the stored level.
   static constexpr float BrightnessFloor = 0.1f;
   float GetBrightness() const;
   void SetBrightness(float level, bool send);
   void SetBrightnessControl(core::Brightness* brightness) noexcept { m_brightness = brightness; }
   // Whether the main supply is present, as the board reports it (the
   // brightness then reaches 1.0, on battery 0.8); without a board's report
   // the display runs as on main power.
   bool IsExternalPowerPresent() const { return !m_externalPower || m_externalPower(); }
   void SetExternalPowerReport(std::function<bool()> present) { m_externalPower = std::move(present); }

   // The settings database; tests may point the model at another one.
   void SetDatabase(vazu::database::Database* database);
   vazu::database::Database* GetDatabase() const noexcept { return m_database; }
   // Whether this display is the second display of the aircraft.
   void SetSlave(bool slave) noexcept { m_slave = slave; }
   bool IsSlave() const noexcept { return m_slave; }
   // A settings image that changed stored rows restarts the program once
   // this long after the last image of a burst.
   static constexpr std::uint32_t SettingsRestartQuietMs = 3000;
   // Saves caused by received pushes (a key map from another display) come
   // at most this often: every save is a synced write to flash.
   static constexpr std::uint32_t PushSaveIntervalMs = 1000;
   // The pilot was told that the settings database refuses writes.
   bool IsSettingsLossTold() const noexcept { return m_settingsLossTold; }

   // Persistence: every changed option block (true when one was written),
   // and the state the model serializes itself.
   bool SaveOptions();
   // A stick-grip key map received as a file record: replaces the map and
   // saves when the whole record reads; a refused one changes and saves
   // nothing (false).
   bool ApplyFikoKeyMap(std::span<const std::uint8_t> record);
   void SaveCrew();
   void SaveRoutes();
   // Stores the user-waypoint list (BLOB 4); a damaged stored list is kept
   // and the pilot told. True when the list was stored.
   bool SaveUserWaypoints();
   // Stores the parameter settings (BLOB 3). Refused while the stored block
   // could not be read at start and nothing was changed since. True when
   // the block was written.
   bool SaveParameters();
   void SetNavigationRoutes(vazu::navigation::Routes&& routes);
   void EraseUserWaypoints();
   void EraseNamelessUserWaypoints();
   // Adds one user waypoint to the list and the waypoint database, and
   // saves the list.
   void AddUserWaypoint(vazu::waypoint::User&& record);
   // A marker at the coordinate, numbered after the last one and stamped
   // with the local date and time: added, announced, sent to the other
   // display and saved. The marker made.
   vazu::waypoint::User SetMarker(const map::Coordinate3D& coordinate);
   // A file the pilot picked on the USB stick (folder: its mount point):
   // the routes of a GPX file, or the user waypoints of a CUP, GPX or KML
   // file; added, stored and told. The number added, or nullopt (told) for a
   // name that is no plain file name of the folder or a file type not read.
   enum class ImportKind : std::uint8_t
   {
      Routes = 0,
      UserWaypoints = 1,
   };
   std::optional<int> Import(const std::filesystem::path& folder, const std::string& fileName, ImportKind kind);
   void DeleteDatabase();
   void PostRouteFullMsg();

   // The other display of the aircraft on the bus: its node and hardware id.
   struct OtherDisplay
   {
      std::uint8_t node = 0;
      std::uint8_t hardwareId = 0;
   };
   std::optional<OtherDisplay> GetOtherDisplay() const;
   // Sends the stored settings the transfer copies to the other display
   // (push 65, tarvo::IO::PushDB). True when there is no other display or
   // nothing to send.
   bool PushSettings();

   // The start-up values: a fuel level above 0 and a baro correction of at
   // least 850 hPa, else what the flight logger recorded.
   std::optional<float> GetStartupFuelLevel() const;
   std::optional<float> GetStartupBaroCorrection() const;
   // Set on a CAN thread when the engine unit asks for the start-up fuel;
   // the one-second update answers it.
   void RequestStartupFuel() noexcept { m_startupFuelRequested.store(true); }

   // The weather (METAR store, radar image) and its periodic downloads live
   // in the weather library; these forward to it.
   // FIS-B text reports of the GDL 90 receiver: METARs go to the store.
   void StoreFISBText(std::span<const std::string> reports) { m_weather.InsertFISB(reports); }
   // A downloaded METAR bulk file replaces the store when it is whole.
   bool OnNewInternetMetarData(std::span<const std::uint8_t> bytes, const common::DateTime& time = {})
   {
      return m_weather.OnMetarFile(bytes, time);
   }
   using WeatherImage = vazu::weather::WeatherModel::Image;
   void OnNewEUWeatherImage(std::span<const std::uint8_t> bytes, const common::DateTime& time)
   {
      m_weather.OnRadarImage(bytes, time);
   }
   const WeatherImage& GetEUWeatherImage() const noexcept { return m_weather.GetRadarImage(); }
   // The periodic downloads' pass (the one-second update runs it on the
   // monotonic clock).
   void UpdateDownloads(std::uint32_t nowMs);
   vazu::weather::WeatherModel& GetWeather() noexcept { return m_weather; }
   // The downloads' HTTP access; null before Initialize.
   core::download::HttpFetcher* GetFetcher() noexcept { return m_fetcher.get(); }

   // Height above the terrain (m), 0 when below it; stale without a valid
   // position or a fresh altitude, "NC" where the terrain is not known.
   common::StampedValue<float> GetAboveGroundLevel() const;
   // The terrain: elevation tiles of the map partition and the grid around
   // the aircraft.
   qez::World& GetElevationWorld() noexcept { return m_elevationWorld; }
   const qez::World& GetElevationWorld() const noexcept { return m_elevationWorld; }
   void ConstructInternalParameters(const parameter::ParamStorage& storage) override;

   // The last known coordinate kept for the next start.
   map::Coordinate3D GetStoredLastKnownCoordinate() const;
   const vazu::crew::Crew& GetCrew() const noexcept { return m_crew; }
   vazu::crew::Crew& GetCrew() noexcept { return m_crew; }
   // The vector map's caches, for the map items and their worker threads
   // (both thread-safe).
   static constexpr std::uint32_t TileCacheCapacity = 1000;
   static constexpr std::uint32_t AirfieldCacheCapacity = 50;
   const qvz::TileCache& GetTileCache() const noexcept { return m_tileCache; }
   const qvz::AirfieldCache& GetAirfieldCache() const noexcept { return m_airfieldCache; }
   // Empties the map caches (vector tiles, airfield drawings, elevation
   // tiles).
   void ClearCache();
   // Map files were installed or the map partition formatted: the tiles and
   // drawings found missing before are looked for again.
   void OnMapFilesChanged();
   vazu::navigation::NavigationStore& GetNavigationStore() noexcept { return m_navigationStore; }
   const vazu::navigation::Routes& GetRoutes() const noexcept { return m_navigationStore.GetRoutes(); }
   vazu::waypoint::UserWaypoints& GetUserWaypoints() noexcept { return m_navigationStore.GetUserWaypoints(); }
   const vazu::waypoint::HashContainer& GetWaypoints() const noexcept { return m_navigationStore.GetWaypoints(); }
   const vazu::waypoint::NearestAirfields& GetNearestAirfields() const noexcept
   {
      return m_navigationStore.GetNearestAirfields();
   }
   const vazu::airspace::Airspace& GetAirspace() const noexcept { return m_navigationStore.GetAirspace(); }
   const vazu::waypoint::TransitVFRContainer& GetTransits() const noexcept { return m_navigationStore.GetTransits(); }
   // The installed raster charts (the map worker chooses the one shown) and
   // the index of the installed approach charts, both filled by Initialize.
   raster::FileManager& GetRasterCharts() noexcept { return m_rasterCharts; }
   const vazu::approach::HeaderPathList& GetApproachCharts() const noexcept { return m_approachCharts; }
   vazu::checklist::Checklist& GetChecklist() noexcept { return m_checklist; }
   const std::filesystem::path& GetChecklistFile() const noexcept { return m_checklistFile; }
   vazu::metar::Container& GetMetar() noexcept { return m_weather.GetMetar(); }
   core::KalmanDataRecorder& GetKalmanRecorder() noexcept { return m_kalman; }
   ::logger2::Logger* GetLogger2() noexcept { return m_logger.get(); }
   const ::logger2::Logger* GetLogger2() const noexcept { return m_logger.get(); }

private:
   Model(std::uint32_t serial, can::DirectNOD& store, std::unique_ptr<vazu::database::Database> database);
   void LoadStoredState();
   void AddPeriodicDownloads();
   // Sets the tile trees' root and reads the elevation existence tables.
   void LoadTerrain(const std::filesystem::path& mapRoot);
   bool ReadAutopilotLimits(flash::autopilot::Limits& limits);
   common::Wait& BlockingWait() const;
   void HandlePushReceive();
   void HandleBroadcasts();
   void HandleExecuteDelays();
   // Executes 112 to 115 of the other display for this display's radio
   // and transponder; false for another command.
   bool HandleDeviceCommand(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter);
   void UpdateDevices();
   // The flight logger on the raw data partition (none without its path).
   void InitializeLogger2(const DataFolders& folders);
   // Once a second: the FIS-B reports of the GDL 90 receiver into the stores.
   void UpdateFISB();
   // Once a second: the airspace zones around the aircraft, the most pressing one told.
   void UpdateAirspace();
   void AnswerStartupFuel();
   void Store(std::uint32_t id, std::span<const std::uint8_t> bytes);
   std::uint8_t GetOwnNode() const;

   void ReceiveSettings(std::uint8_t node, std::span<const std::uint8_t> image);
   void RestartAfterSettings(std::uint32_t nowMs);
   void SaveAfterPushes(std::uint32_t nowMs);
   bool IsDisplay(std::uint8_t node) const;
   void OnDatabaseFailure(const std::string& error);
   void LoadCharts(const DataFolders& folders);

   std::unique_ptr<vazu::database::Database> m_ownDatabase;
   vazu::database::Database* m_database = nullptr;
   mutable tarvo::Options m_options;
   CANHandler* m_handler = nullptr;
   core::Brightness* m_brightness = nullptr;
   std::function<bool()> m_externalPower;
   common::Wait* m_blockingWait = nullptr;
   std::unique_ptr<::logger2::Logger> m_logger;
   vazu::navigation::NavigationStore m_navigationStore;
   qvz::TileCache m_tileCache{TileCacheCapacity};
   qvz::AirfieldCache m_airfieldCache{AirfieldCacheCapacity};
   vazu::approach::HeaderPathList m_approachCharts;
   raster::FileManager m_rasterCharts;
   vazu::checklist::Checklist m_checklist;
   std::filesystem::path m_checklistFile;
   vazu::crew::Crew m_crew;
   core::KalmanDataRecorder m_kalman;
   // Before the weather: its transfers end before the network access does.
   std::unique_ptr<core::download::HttpFetcher> m_fetcher;
   vazu::weather::WeatherModel m_weather;
   std::unique_ptr<vazu::radio::Handler> m_radio;
   std::unique_ptr<vazu::transponder::Handler> m_transponder;
   qez::World m_elevationWorld;
   std::atomic<bool> m_startupFuelRequested{false};
   AbstractModelHost* m_host = nullptr;
   bool m_slave = false;
   const vazu::gnss::AbstractExternalNMEAReceiver* m_externalNMEA = nullptr;
   vazu::gdl90::DeviceSerial* m_gdl90 = nullptr;
   bool m_inUpdate50ms = false;
   bool m_settingsLossTold = false;
   std::optional<std::uint32_t> m_settingsRestartAtMs;
   bool m_pushSavePending = false;
   std::optional<std::uint32_t> m_lastPushSaveMs;
   bool m_debugDisplay = false;
};

} // namespace tarvo

/*
 * Ties the display's parts into one model: it restores stored state from the settings database,
 * loads navigation, chart and terrain data, and routes received CAN items to the options, radio,
 * transponder, logger and host. The constructor brings back what the database holds; Initialize
 * must follow, since it sets the handler and builds the sender and the devices that depend on it.
 * After that two ticks drive the model: Update50ms drains the queues the CAN handler fills, and
 * Update1s refreshes terrain, airspace, downloads and devices. CANPush, CANPull and CANExecute
 * carry requests to other nodes and turn a failure into a message for the pilot. Handler, host,
 * logger and devices may each be absent, and the paths that use them test for that.
 */
#include "app/TarvoModel.h"

#include "app/AlarmContainer.h"
#include "app/ApplicationServices.h"
#include "app/HttpFetcher.h"
#include "app/ReentryGuard.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoCanSender.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "app/io/TarvoIO.h"
#include "app/system/Brightness.h"
#include "can/DirectNOD.h"
#include "can/unit/UnitInfoBase.h"
#include "devices/gdl90/DeviceSerial.h"
#include "devices/radio/Handler.h"
#include "devices/transponder/Handler.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "logger/Log2Codecs.h"
#include "logger/TarvoLogger2.h"
#include "options/database/Database.h"
#include "options/flash/FlashAutopilot.h"
#include "state/alarms/DefaultAlarms.h"
#include "state/parameter/DefaultBands.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tarvo {

namespace {

// Falls back to the number for a type the engine table does not list, so that a refusal can still
// name the type it was asked for.
std::string EngineName(rilo::EngineType type)
{
   for (const auto& [engine, name] : parameter::DefaultBands::GetEngines()) {
      if (engine == type) {
         return name;
      }
   }
   return fmt::format("engine type {}", rilo::ToInt(type));
}

// Gives null both without a handler and with a handler that has no unit, so one test covers either
// case for the callers. The list is reached through the unit and must not be used once the unit is
// gone.
TarvoUnitInfoContainer* GetUnitList(const CANHandler* handler)
{
   TarvoUnitCAN* unit = handler != nullptr ? handler->GetUnit() : nullptr;
   return unit != nullptr ? &unit->GetUnitList() : nullptr;
}

// A standard-output count line of the start-up; a console that cannot be
// written is an error of the start-up.
void PrintCount(const std::string& line)
{
   if (std::fputs(line.c_str(), stdout) < 0) {
      throw std::system_error(errno, std::generic_category(), "cannot write to file");
   }
}

} // namespace

// Delegates to the owning constructor, whose m_ownDatabase keeps this database alive for the
// model's whole life, even after SetDatabase points the model at another one.
Model::Model(std::uint32_t serial, can::DirectNOD& store, const std::filesystem::path& databaseFile)
   : Model(serial, store, std::make_unique<vazu::database::Database>(databaseFile))
{
}

// Given to the base class as its status source while no handler is set yet; the null test covers
// that time. The value carries the arrival time of the report as its stamp, so its age counts from
// the frame and not from this read.
common::StampedValue<vazu::autopilot::Status> Model::ReadAutopilotStatus() const
{
   using vazu::autopilot::Status;
   if (m_handler == nullptr) {
      return common::StampedValue<Status>(); // never received: stale
   }
   const CANHandler::AutopilotStatus report = m_handler->GetAutopilotStatus();
   Status status;
   status.words = {report.word1, report.word0}; // data bytes 4-7 first
   return common::StampedValue<Status>(status, report.ms);
}

// In SQLite ":memory:" names a database held in RAM, so nothing stored through this constructor
// outlasts the model.
Model::Model(std::uint32_t serial, can::DirectNOD& store)
   : Model(serial, store, std::make_unique<vazu::database::Database>(":memory:"))
{
}

// Members initialise in the order of their declaration: m_options reads through m_database, which
// takes its value from m_ownDatabase, so the three must stay declared in that order. The callbacks
// handed to the base class capture this before the derived part exists; the base may only keep
// them during its own construction, not call them.
Model::Model(std::uint32_t serial, can::DirectNOD& store, std::unique_ptr<vazu::database::Database> database)
   : ModelVisible(
      serial, store, [this] { return ReadAutopilotStatus(); },
      [this](flash::autopilot::Limits& limits) { return ReadAutopilotLimits(limits); },
      [this](std::string_view file) { PlayAudio(file); }, "Traffic/Alert.mp3", 6000, "Traffic/New.mp3", 15000),
     m_ownDatabase(std::move(database)),
     m_database(m_ownDatabase.get()),
     m_options(*m_database),
     m_kalman(
        [this]() -> std::optional<std::uint8_t> {
           // Looked up at each call instead of kept, because m_handler is still unset when this
           // lambda is made. An empty result tells the recorder that there is no node to command.
           const TarvoUnitInfoContainer* list = GetUnitList(m_handler);
           const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
           return pemo != nullptr ? std::optional(pemo->GetNode()) : std::nullopt;
        },
        [this](std::uint8_t node, bool on) {
           using can::service::execute::DId;
           // The argument word is the switch, 1 for on and 0 for off. A failure has already been
           // shown to the pilot by CANExecute; the recorder gets only the success flag.
           return CANExecute(node, can::service::execute::Dii(DId::SetKalmanDataSnapshotBroadcast),
                             core::KalmanDataRecorder::CommandTimeoutMs, can::Register::FromU32(on ? 1u : 0u), 0)
              .first;
        })
{
   m_database->SetFailureHandler([this](const std::string& error) { OnDatabaseFailure(error); });
   m_crew = vazu::crew::fbs::MakeCrew(m_database->ImplGetBLOB(CrewBlob));
   // The flag told lives inside the lambda and starts as false, so a first call with off prints
   // nothing. A host gets each call, repeated states too.
   SetAlarmContainer(std::make_unique<AlarmContainer>([this, told = false](bool on) mutable {
      if (m_host != nullptr) {
         m_host->SetWarnLight(on);
      } else if (on != told) {
         // The console tells a change only.
         told = on;
         TARVO_OUT(app, "Warning light {}", on ? "on" : "off");
      }
   }));
   LoadStoredState();
}

// Runs at the end of the constructor, before a handler or a host is set, so nothing in here may
// rely on either. Damage found in the routes or waypoints is not shown now; Update1s collects the
// notices later.
void Model::LoadStoredState()
{
   m_navigationStore.RestoreRoutes(m_database->ImplGetBLOB(RoutesBlob)); // the pilot is told once the screens run
   m_navigationStore.RestoreUserWaypoints(m_database->ImplGetBLOB(UserWaypointsBlob));
   // An empty BLOB means that nothing was stored and passes in silence; only bytes that SetBytes
   // refuses give the warning.
   if (const std::vector<std::uint8_t> core = m_database->ImplGetBLOB(NavigationCoreBlob); !core.empty()) {
      // The damaged BLOB stays until the next navigation change is stored.
      if (!GetNavigation().GetCoreGuard().SetBytes(core)) {
         TARVO_WARN(app, "tarvo::Model: stored navigation state not read; starting without it");
      }
   }
   const option::LastKnownCoordinate& last = m_options.lastKnownCoordinate;
   // The coordinate takes longitude first, then latitude and altitude.
   GetLastKnownCoordinate().Initialize(map::Coordinate3D(last.longitude, last.latitude, last.altitude));
   // The stored offset is in seconds and the clock wants milliseconds: 3600 becomes 3600000.
   GetClock().SetLocalOffsetMs(m_options.units.timeZoneOffset * 1000);
}

// The model does not own this database, so the caller keeps it alive while it is set. Options
// already read stay as they are; only later reads and writes go to the new one. Null turns storing
// off, but a database must be set when Initialize runs, as LoadParameters reads from it.
void Model::SetDatabase(vazu::database::Database* database)
{
   m_database = database;
   if (m_database != nullptr) {
      m_database->SetFailureHandler([this](const std::string& error) { OnDatabaseFailure(error); });
   }
}

void Model::OnDatabaseFailure(const std::string& error)
{
   // The database logs each failure with its error; the pilot hears of it
   // once a run, since every later save fails the same way.
   if (m_settingsLossTold) {
      return;
   }
   if (m_database != nullptr && m_database->Restored()) {
      // A restore replaced the settings: they take effect at the restart
      // that ends it, and what is refused now was never to be kept.
      TARVO_LOG(app, "A settings change is not kept: the restored settings wait for the restart ({}).", error);
      return;
   }
   // Set only on this path: a refusal while a restore waits for its restart does not use up the
   // single notice.
   m_settingsLossTold = true;
   TARVO_WARN(app, "Settings are not kept: the settings database refuses writes ({}).", error);
   PostCautionMsg("Settings cannot be stored: changes are lost at the next start.", ErrorDisplayMs, ErrorSuppressMs,
                  vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
}

// The handler must still exist when the model is destroyed. The functions installed by Initialize
// refer to the navigation core reached through this model, so they are replaced by empty ones
// before the members go.
Model::~Model()
{
   TARVO_OUT(app, "tarvo::Model destructor called.");
   std::fflush(stdout);
   // The handler's update thread must not ask a model that is gone.
   if (m_handler != nullptr) {
      m_handler->SetNavigationSource({}, {});
   }
}

// The order of the steps carries dependencies. The handler comes first, because the traffic input,
// the sender and the unit list hang on it; the sender comes before the radio and transponder,
// which are built with a reference to it; the parameters come before the alarms. A null handler is
// allowed and leaves the model without a bus.
void Model::Initialize(CANHandler* handler, const DataFolders& folders)
{
   m_handler = handler;
   if (m_handler != nullptr) {
      // Called on the CAN update thread: the navigation core has its own mutex.
      vazu::navigation::CoreGuard& core = GetNavigation().GetCoreGuard();
      // Both functions capture only the guard, by reference, and stay installed until the
      // destructor replaces them.
      m_handler->SetNavigationSource([&core] { return core.GetCRC(); }, [&core] { return core.GetBytes(); });
      // Traffic frames from the bus and the display's own FLARM alike.
      GetTraffic().Initialize(&m_handler->GetTrafficReceiver());
   }
   InitializeLogger2(folders);
   // A sender installed before this call is kept. With neither such a sender nor a handler,
   // m_radio and m_transponder stay null and the device updates skip them.
   if (m_handler != nullptr && GetSender() == nullptr) {
      SetSender(std::make_unique<CANSender>(m_handler));
   }
   if (GetSender() != nullptr) {
      m_radio = std::make_unique<vazu::radio::Handler>(nullptr, *GetSender());
      m_transponder = std::make_unique<vazu::transponder::Handler>(nullptr, *GetSender());
   }
   // Where the airfield drawings are, before any is read (the tile trees'
   // root is set with the terrain).
   if (!folders.waypoint.empty()) {
      // Joining with a name that ends in a slash keeps the slash: a folder /maps/wp gives
      // "/maps/wp/AfDetails/".
      qvz::Airfield::s_phPath = (folders.waypoint / "AfDetails/").string();
   }
   m_navigationStore.ReloadUserWaypoints();
   if (!folders.checklist.empty()) {
      m_checklistFile = folders.checklist / "Checklist.ckl";
      m_checklist.Load(m_checklistFile.string());
   }
   LoadParameters();
   // Comes after LoadParameters because the alarms are built from this model, whose parameters
   // must exist by then. LoadPredefinedParameters calls it again when it has changed them.
   GetAlarmContainer()->CreateAlarms(*this);
   // A database that is there but does not load leaves the map and the
   // searches without its points: the pilot is told which.
   for (const std::filesystem::path& file : m_navigationStore.Load(folders.airspace, folders.waypoint, PrintCount)) {
      PostCautionMsg(fmt::format("Navigation database {} could not be loaded.", file.filename().string()),
                     ErrorDisplayMs, 0, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
   }
   LoadCharts(folders);
   LoadTerrain(folders.mapRoot);
   AddPeriodicDownloads();
   // The count lines printed through PrintCount can sit in the buffer when standard output is not
   // a terminal; this pushes them out.
   std::fflush(stdout);
   TARVO_LOG(app, "tarvo::Model Initialize done.");
}

void Model::LoadCharts(const DataFolders& folders)
{
   // The pilot's lists of disabled charts drop the charts no longer
   // installed, but only when the folder is there to say so: a map
   // partition that did not mount keeps them.
   std::error_code error;
   if (!folders.approach.empty()) {
      // The list is loaded before the disabled charts are pruned, so the pruning compares with
      // what is installed now.
      m_approachCharts.Set(vazu::approach::HeaderPathList::Load(QString::fromStdString(folders.approach.string())));
      // This overload reports a failure through error and returns false instead of throwing, so a
      // folder that cannot be examined counts as absent and the pilot's list is kept.
      if (std::filesystem::is_directory(folders.approach, error)) {
         m_options.maps.ClearDisabledInactive(option::Maps::Type::Approach, m_approachCharts.GetVecCRC());
      }
   }
   if (!folders.raster.empty()) {
      const std::vector<std::uint32_t> installed = m_rasterCharts.Load(folders.raster.string(), ".ra");
      if (std::filesystem::is_directory(folders.raster, error)) {
         m_options.maps.ClearDisabledInactive(option::Maps::Type::Raster, installed);
      }
   }
}

// Empties the tile and airfield caches altogether, where OnMapFilesChanged clears only their
// missing entries. The elevation tables stay loaded; only the elevation cache goes.
void Model::ClearCache()
{
   m_tileCache.Clear();
   m_airfieldCache.Clear();
   m_elevationWorld.ClearCache();
}

void Model::OnMapFilesChanged()
{
   m_tileCache.ClearMissing();
   m_airfieldCache.ClearMissing();
   // The map partition was formatted: the chart under the aircraft is
   // chosen again.
   m_rasterCharts.ClearActive();
   // Terrain installed while running: the existence tables are read again
   // (a level whose table is gone is empty again) and tiles read before are
   // dropped.
   m_elevationWorld.Load();
   // Follows Load, so that no tile read under the former tables is left once the new ones are in
   // force.
   m_elevationWorld.ClearCache();
}

// True means that the unit answered, not that the block was usable: a refused block also gives
// true, so the same bytes are not asked for again and again. False leaves the limits unread for a
// later tick. Command 116, handled in HandleExecuteDelays, clears the loaded mark and so brings on
// a new read.
bool Model::ReadAutopilotLimits(flash::autopilot::Limits& limits)
{
   const TarvoUnitInfoContainer* list = GetUnitList(m_handler);
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   // Not loaded yet: read on a tick after the wait that runs now.
   if (pemo == nullptr || BlockingWait().IsPolling()) {
      return false;
   }
   // Blocks until the pull ends, using the wait that was just found not to be polling. The handler
   // needs no test here: without one there would be no unit list and no node.
   const auto [error, bytes] = can::service::pull::Pull(&m_handler->GetPullRequest(), pemo->GetNode(),
                                                        can::service::pull::Dii(can::service::pull::DId::APLimits),
                                                        BlockingWait());
   if (error.error != can::service::Error::Success) {
      return false;
   }
   // A block the verifier refuses leaves the limits as they were.
   flash::autopilot::Parser::Parse(bytes, limits);
   return true;
}

// The storage lives only for this call, so whatever the parameters need from it has to be taken
// over before the end. An empty BLOB is simply nothing stored yet and gives no warning; a refused
// one does, and the start goes on.
void Model::LoadParameters()
{
   parameter::ParamStorage storage;
   if (const std::vector<std::uint8_t> blob = m_database->ImplGetBLOB(ParametersBlob); !blob.empty()) {
      if (!storage.Load(blob)) {
         TARVO_WARN(app, "tarvo::Model: stored parameter settings not read; the parameters take their defaults");
      }
   }
   parameter::ParameterLoaderBase::CreateNODs(GetParameters(), storage, m_options.units, GetStore());
   ConstructInternalParameters(storage);
   AssignDirectParameters();
   GetParameters().InitFuelLevel();
}

// An engine type without predefined bands is refused before anything is touched. Otherwise the
// bands, display flags, counts and alarms are replaced in memory and marked as changed; storing
// them is left to SaveParameters.
bool Model::LoadPredefinedParameters(rilo::EngineType type)
{
   using parameter::DefaultBands;
   if (DefaultBands::Find(type).first == nullptr) {
      TARVO_WARN(app, "tarvo::Model: no predefined parameters for {}.", EngineName(type));
      return false;
   }
   parameter::ParameterContainer& parameters = GetParameters();
   // Read once, so that the optional sensors are all judged at the same instant.
   const std::uint32_t now = common::GetTime();
   for (const auto& [id, optional] : DefaultBands::GetActiveIds(type)) {
      parameter::Bands bands = DefaultBands::Get(type, id);
      if (!bands.IsValid()) {
         continue;
      }
      parameter::Parameter* p = parameters.Find(id);
      p->GetBands() = std::move(bands);
      // An optional sensor is shown only while its value is fresh (younger
      // than 2500 ms).
      p->SetDisplayable(!optional || common::IsFreshStamp(p->GetTimeStamp(0), now));
   }
   // Runs after the active ids, so a function listed as inactive hides its parameters even if the
   // loop above has just made one of them displayable.
   for (const parameter::Function f : DefaultBands::GetInactiveFunctions(type)) {
      for (parameter::Parameter* p : parameters.Find(f)) {
         p->SetDisplayable(false);
      }
   }
   const auto [egt, cht] = DefaultBands::GetEgtChtCount(type);
   for (const auto& [id, count] : {std::pair{can::Id::EGT, egt}, std::pair{can::Id::CHT, cht}}) {
      parameter::Parameter* p = parameters.Find(id);
      if (count == 0) {
         p->SetDisplayable(false);
         p->GetBands() = parameter::Bands();
         p->GetBands().SetLow(0.0f);
      }
      // The count never becomes 0, also for a hidden parameter. Four EGT and no CHT sensors give
      // EGT a count of 4 and CHT a count of 1, with CHT hidden and its bands reset.
      p->SetCount(count == 0 ? 1 : count);
   }
   parameters.DisableInvalidNonFlight();
   for (auto& [id, p] : parameters.GetMap()) {
      vazu::alarms::DefaultAlarms::Apply(p, type);
   }
   // The default alarms have just been written into the parameters; building the container again
   // keeps it from going on with those of the former settings.
   GetAlarmContainer()->CreateAlarms(*this);
   parameters.SetChanged(true);
   TARVO_OUT(app, "Parameters: predefined bands and alarms of {}", EngineName(type));
   return true;
}

// Common end of the CAN calls: it turns a service result into a bool and shows each error as a
// popup, while success stays silent. For the title "CAN Push service", id 12 and index 0 the
// second line of the text starts with "[12,0]:", followed by the name of the id.
bool Model::CANReportError(std::string_view title, std::uint16_t dataId, std::uint8_t index,
                           std::string_view dataIdText, can::service::Error error, std::string_view state)
{
   if (error == can::service::Error::Success) {
      return true;
   }
   PostInfoMsg(fmt::format("{}\n[{},{}]:{}\nError: {}, State: {}", title, dataId, index, dataIdText,
                           can::service::GetText(error), state),
               ErrorDisplayMs, ErrorSuppressMs, vazu::message::Behavior::Popup);
   return false;
}

// Blocks while the transfer runs. Without a handler the result is ServiceNotAvailable in state
// Ready, so the caller sees the same false and the pilot the same kind of message as for an error
// on the bus.
bool Model::CANPush(std::uint8_t node, PushDIIs dii, std::span<const std::uint8_t> bytes)
{
   const can::service::ErrorWithState result =
      m_handler != nullptr ? can::service::push::Push(&m_handler->GetPushRequest(), node, dii, bytes, BlockingWait())
                           : can::service::ErrorWithState{can::service::Error::ServiceNotAvailable,
                                                          static_cast<std::uint8_t>(can::service::push::State::Ready)};
   return CANReportError("CAN Push service", dii.GetIdNumber(), dii.GetIndex(),
                         can::service::push::GetText(dii.GetId()), result.error,
                         can::service::push::GetStateText(static_cast<can::service::push::State>(result.state)));
}

// Takes precedence over the wait of the service handler from now on. Only the address is kept, so
// the object must live as long as the model may wait.
void Model::SetBlockingWait(common::Wait& wait)
{
   m_blockingWait = &wait;
}

// Chooses the wait set on the model, then the one installed in the service handler, and
// Wait::None() if there is neither. The ticks ask the same object with IsPolling whether they are
// firing inside a running wait, so waiting and asking must both go through here.
common::Wait& Model::BlockingWait() const
{
   if (m_blockingWait != nullptr) {
      return *m_blockingWait;
   }
   return m_handler != nullptr ? m_handler->GetServiceHandler().GetWait() : common::Wait::None();
}

// The result starts as ServiceNotAvailable and keeps that value when there is no handler. The
// bytes are handed back on a failure too, so callers test the first member before they use the
// second.
std::pair<bool, std::vector<std::uint8_t>> Model::CANPull(std::uint8_t node, PullDII dii)
{
   std::pair<can::service::ErrorWithState, std::vector<std::uint8_t>> result{
      {can::service::Error::ServiceNotAvailable, static_cast<std::uint8_t>(can::service::pull::State::Ready)}, {}};
   if (m_handler != nullptr) {
      result = can::service::pull::Pull(&m_handler->GetPullRequest(), node, dii, BlockingWait());
   }
   const bool ok = CANReportError(
      "CAN Pull service", dii.GetIdNumber(), dii.GetIndex(), can::service::pull::GetText(dii.GetId()),
      result.first.error, can::service::pull::GetStateText(static_cast<can::service::pull::State>(result.first.state)));
   return {ok, std::move(result.second)};
}

// Execute is given a timeout and no wait object, unlike Push and Pull. It yields an error without
// a state, hence the "N/A" in the message. The reply means something only when the first member is
// true.
std::pair<bool, can::service::execute::Reply> Model::CANExecute(std::uint8_t node, ExecuteDII dii,
                                                                std::uint32_t timeoutMs, can::Register argument,
                                                                std::uint32_t parameter)
{
   std::pair<can::service::Error, can::service::execute::Reply> result{can::service::Error::ServiceNotAvailable, {}};
   if (m_handler != nullptr) {
      result = m_handler->GetServiceHandler().Execute(node, dii, timeoutMs, argument, parameter);
   }
   const bool ok = CANReportError("CAN Execute service", dii.GetIdNumber(), dii.GetIndex(),
                                  can::service::execute::GetText(dii.GetId()), result.first, "N/A");
   return {ok, result.second};
}

// Success says that the command went out, not that the node carried it out; a caller that needs to
// know that uses CANExecute.
bool Model::CANExecuteNoReply(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter)
{
   const can::service::Error error = m_handler != nullptr
                                      ? m_handler->GetServiceHandler().ExecuteNoReply(node, dii, argument, parameter)
                                      : can::service::Error::ServiceNotAvailable;
   return CANReportError("CAN ExecuteNoReply service", dii.GetIdNumber(), dii.GetIndex(),
                         can::service::execute::GetText(dii.GetId()), error, "N/A");
}

// The comparison must stand before the assignment: after it both values would be equal and the
// change would go unmarked. A block that is already dirty stays so even if the type is the same.
void Model::CreateEngineStatus(rilo::EngineType type)
{
   ModelVisible::CreateEngineStatus(type);
   option::TarvoLayout& layout = m_options.tarvoLayout;
   const auto stored = static_cast<std::uint32_t>(rilo::ToInt(type));
   if (!layout.IsDirty() && layout.engineType != stored) {
      layout.SetDirty(true);
   }
   layout.engineType = stored;
   SaveOptions();
}

// The log line comes before the attempt, so it does not prove that anything was stored; the return
// value tells that, and it is false without a database.
bool Model::SaveOptions()
{
   TARVO_LOG(app, "Saving options");
   return m_database != nullptr && m_options.Save(*m_database);
}

bool Model::ApplyFikoKeyMap(std::span<const std::uint8_t> record)
{
   // The memory file takes a pointer to writable bytes, so the const is cast away. The record
   // belongs to the caller, so f may only be read from.
   file::MemoryFile f(const_cast<std::uint8_t*>(record.data()), static_cast<std::uint32_t>(record.size()));
   // Replaced only by a whole record: a refused one leaves the map.
   if (!option::serialize::Fiko::Read(f, m_options.fiko)) {
      TARVO_WARN(app, "tarvo: received stick-grip key map refused");
      return false;
   }
   m_options.fiko.SetDirty(true);
   // The result is not looked at: true from this method means that the map was taken over, not
   // that it reached the database.
   SaveOptions();
   return true;
}

// For callers that can do nothing about a failed write, as it returns no result. SaveParameters
// has to know and therefore writes to the database itself.
void Model::Store(std::uint32_t id, std::span<const std::uint8_t> bytes)
{
   // The database reports its own failures; the state in memory stays.
   if (m_database != nullptr) {
      m_database->ImplSetBLOB(id, bytes);
   }
}

void Model::SaveCrew()
{
   // An empty result is a crew too large to pack: storing it would lose
   // every member at the next start.
   const std::vector<std::uint8_t> blob = vazu::crew::fbs::MakeBLOB(m_crew);
   if (blob.empty()) {
      std::string message = "Too many crew members to store; the stored crew is kept.";
      TARVO_WARN(app, "tarvo::Model: crew not stored: {}", message);
      // Must come after the warning, because the text is moved away here and may not be read
      // afterwards.
      PostInfoMsg(std::move(message), ErrorDisplayMs, ErrorSuppressMs, vazu::message::Behavior::Popup);
      return;
   }
   Store(CrewBlob, blob);
}

// The save holds either a blob or a message that says why there is none. In the second case the
// stored routes are left alone and the list is not told that it was saved.
void Model::SaveRoutes()
{
   vazu::navigation::RouteList::Save save = m_navigationStore.MakeRoutesSave();
   if (!save.blob) {
      TARVO_WARN(app, "tarvo::Model: routes not stored: {}", save.message);
      PostInfoMsg(std::move(save.message), ErrorDisplayMs, ErrorSuppressMs, vazu::message::Behavior::Popup);
      return;
   }
   Store(RoutesBlob, *save.blob);
   m_navigationStore.GetRouteList().Saved();
}

// False means that the waypoints could not be packed. A write the database refuses is reported by
// its failure handler instead and does not change the result.
bool Model::SaveUserWaypoints()
{
   TARVO_LOG(app, "Tarvo::Model - Saving user waypoints.");
   vazu::navigation::NavigationStore::Save save = m_navigationStore.MakeUserWaypointsSave();
   if (!save.blob) {
      TARVO_WARN(app, "tarvo::Model: user waypoints not stored: {}", save.message);
      PostInfoMsg(std::move(save.message), ErrorDisplayMs, ErrorSuppressMs, vazu::message::Behavior::Popup);
      return false;
   }
   Store(UserWaypointsBlob, *save.blob);
   return true;
}

// Each addition writes the whole set again, so a new waypoint does not wait for a later save. If
// the save is refused, the waypoint still stays in memory.
void Model::AddUserWaypoint(vazu::waypoint::User&& record)
{
   m_navigationStore.AddUserWaypoint(std::move(record));
   SaveUserWaypoints();
}

// The marker gets the next free number and the local time, is offered to the other display and
// then stored here. The push gives no result that would stop the storing, so the marker is kept
// with or without a second display.
vazu::waypoint::User Model::SetMarker(const map::Coordinate3D& coordinate)
{
   common::DateTime local = GetClock().ConvertToLocal(GetClock().GetDateTimeUTC());
   vazu::waypoint::User marker(coordinate, m_navigationStore.GetNextMarkerId(), local);
   PostInfoMsg(fmt::format("New marker '{}' created", marker.name), 6000, 0, vazu::message::Behavior::Popup);
   IO::PushMarker(*this, marker);
   // A copy goes into the store, since the marker itself is still needed as the return value.
   AddUserWaypoint(vazu::waypoint::User(marker));
   return marker;
}

bool Model::SaveParameters()
{
   parameter::ParameterContainer& parameters = GetParameters();
   // Stored settings that could not be read at start stay in the database
   // until the pilot changes something: the defaults must not replace them.
   if (!parameters.IsSaveAllowed()) {
      TARVO_LOG(app, "Tarvo::Model - Parameters unchanged; the unreadable stored settings are kept.");
      return false;
   }
   TARVO_LOG(app, "Tarvo::Model - Saving parameters.");
   const std::vector<std::uint8_t> block = parameter::ParamStorage::Save(parameters);
   // A failed write keeps the changes marked, to be saved again.
   if (block.empty() || m_database == nullptr || !m_database->ImplSetBLOB(ParametersBlob, block)) {
      // Reached for an empty block, a missing database or a refused write, tested in that order:
      // the empty block is never written over the stored one, and the null test protects the write
      // that follows it.
      TARVO_WARN(app, "tarvo::Model: parameters not saved.");
      return false;
   }
   parameters.SetChanged(false);
   // The database now holds a block made from the present parameters, so the mark for unreadable
   // stored settings goes together with the mark for changes.
   parameters.SetStoredSettingsRejected(false);
   return true;
}

// Replaces the whole list and stores it at once. When the save is refused, the new routes are
// still the ones in memory.
void Model::SetNavigationRoutes(vazu::navigation::Routes&& routes)
{
   m_navigationStore.SetRoutes(std::move(routes));
   SaveRoutes();
}

// Works on the waypoints in memory; writing the result to the database is a separate call to
// SaveUserWaypoints.
void Model::EraseUserWaypoints()
{
   m_navigationStore.EraseUserWaypoints();
}

void Model::EraseNamelessUserWaypoints()
{
   m_navigationStore.EraseNamelessUserWaypoints();
}

// Returns the number of entries added, and nothing when the name is refused or the importer fails.
// Zero is thus a success: the pilot reads that 0 were imported.
std::optional<int> Model::Import(const std::filesystem::path& folder, const std::string& fileName, ImportKind kind)
{
   // The name comes from the stick: it must stay in the stick's folder.
   const bool plain = !fileName.empty() && fileName != "." && fileName != ".."
                   && fileName.find('/') == std::string::npos && fileName.find('\0') == std::string::npos;
   std::optional<int> added;
   const std::string path = (folder / fileName).string();
   // Names such as "../x", "a/b" or ".." stop here, while "home.txt" passes, and so does "..x",
   // which names a file and no other folder.
   if (plain) {
      if (kind == ImportKind::Routes) {
         added = m_navigationStore.ImportRoutes(path);
      } else {
         added = m_navigationStore.ImportUserWaypoints(path);
      }
   } else {
      TARVO_WARN(app, "tarvo::Model: '{}' is no file name of the USB stick; not imported.", fileName);
   }
   // Covers the refused name and the failed import alike, so the pilot gets one text for both;
   // only the log tells a refused name apart.
   if (!added) {
      PostInfoMsg(fmt::format("Cannot import '{}'.", fileName), ErrorDisplayMs, ErrorSuppressMs,
                  vazu::message::Behavior::Popup);
      return added;
   }
   // An import that added nothing leaves the database untouched and saves a write.
   if (*added > 0) {
      if (kind == ImportKind::Routes) {
         SaveRoutes();
      } else {
         SaveUserWaypoints();
      }
   }
   const char* what = kind == ImportKind::Routes ? "routes" : "user waypoints";
   PostInfoMsg(fmt::format("{} {} imported from '{}'.", *added, what, fileName), 6000, 0,
               vazu::message::Behavior::Popup);
   return added;
}

// Erases what is stored, not what is in use: the options and parameters in memory stay, and a
// later save can write them back. Without a database the route list is not told to forget either.
void Model::DeleteDatabase()
{
   if (m_database != nullptr) {
      m_database->DeleteAll();
      m_navigationStore.GetRouteList().Forget();
   }
}

void Model::PostRouteFullMsg()
{
   PostInfoMsg(fmt::format("Route limit of {} waypoins has been reached.", 32), 6000, 5000,
               vazu::message::Behavior::Popup);
}

// Takes the first display in the unit list that is not this node, so with more than two displays
// the others are not seen. The node and hardware id are returned by value, which leaves the caller
// with no pointer into the list.
std::optional<Model::OtherDisplay> Model::GetOtherDisplay() const
{
   const TarvoUnitCAN* unit = m_handler != nullptr ? m_handler->GetUnit() : nullptr;
   if (unit == nullptr) {
      return std::nullopt;
   }
   const std::uint8_t own = unit->GetNodeId();
   for (const can::UnitInfoBase* other : unit->GetUnitList().GetAllUnits()) {
      if (other->GetNode() != own && TarvoUnitInfoContainer::IsDisplayHardware(other->GetHardwareId())) {
         return OtherDisplay{other->GetNode(), other->GetHardwareId()};
      }
   }
   return std::nullopt;
}

bool Model::PushSettings()
{
   return IO::PushDB(*this);
}

// An unknown node and this display's own node both give false, so a push check built on it accepts
// other displays only.
bool Model::IsDisplay(std::uint8_t node) const
{
   const TarvoUnitInfoContainer* list = GetUnitList(m_handler);
   const can::UnitInfoBase* unit = list != nullptr ? list->Find(node) : nullptr;
   if (unit == nullptr || node == GetOwnNode()) {
      return false;
   }
   return TarvoUnitInfoContainer::IsDisplayHardware(unit->GetHardwareId());
}

// True means that the item is dealt with, and a refused one counts as such, so it is not offered
// to the base class. A key map that does come from a display passes the first test and reaches the
// base class through the third, as it is neither a marker nor the options.
bool Model::ProcessPushReceive(unsigned char node, PushDII dii, std::span<const unsigned char> data)
{
   if (dii.IsPlain() && dii.GetId() == can::service::push::DId::FikoOption && !IsDisplay(node)) {
      // Only a display pushes the stick-grip key map.
      static common::log::RepeatLimiter limiter;
      // The limiter is static and so shared by all calls, which keeps a node that repeats its push
      // from flooding the log. The number of refusals held back is put into held and added to the
      // next line that is let through.
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(app, "Stick-grip key map of {} bytes from node {} refused: not a display.{}", data.size(),
                    unsigned{node}, common::log::Held(held));
      }
      return true;
   }
   if (dii.IsPlain() && dii.GetId() == can::service::push::DId::UserWaypoint) {
      // A marker from the other display; anything else is refused there.
      IO::ReceiveMarker(*this, node, data);
      return true;
   }
   if (!dii.IsPlain() || dii.GetId() != can::service::push::DId::Options) {
      return vazu::ModelVisible::ProcessPushReceive(node, dii, data);
   }
   ReceiveSettings(node, data);
   return true;
}

// Each accepted image moves the restart to SettingsRestartQuietMs from now. A refused image leaves
// a time that is already pending as it was.
void Model::ReceiveSettings(std::uint8_t node, std::span<const std::uint8_t> image)
{
   // One restart for a burst of images, once the last one is stored.
   if (IO::ReceiveDB(*this, node, image)) {
      m_settingsRestartAtMs = common::GetTime() + SettingsRestartQuietMs;
   }
}

void Model::RestartAfterSettings(std::uint32_t nowMs)
{
   // The signed difference stays right when the 32-bit clock wraps. A restart due at 0xFFFFFFF0
   // with the clock at 0x10 gives 32 and is carried out; one due at 100 with the clock at 60 gives
   // -40 and waits.
   if (!m_settingsRestartAtMs || static_cast<std::int32_t>(nowMs - *m_settingsRestartAtMs) < 0) {
      return;
   }
   // Cleared before the host is called, so that a tick firing during that call does not ask for a
   // second restart.
   m_settingsRestartAtMs.reset();
   TARVO_LOG(app, "Synchronized from remote.");
   if (m_host != nullptr) {
      m_host->SettingsReceived();
   }
}

// Compared before the new values are written in, or no move would be noticed. A change of altitude
// alone does not mark the block, though the new altitude is kept in it for the next save.
void Model::SaveLastKnownCoordinate()
{
   option::LastKnownCoordinate& block = m_options.lastKnownCoordinate;
   const map::Coordinate3D& c = GetLastKnownCoordinate().GetCoordinate();
   if (!block.IsDirty() && (block.longitude != c.longitude || block.latitude != c.latitude)) {
      block.SetDirty(true);
   }
   block.longitude = c.longitude;
   block.latitude = c.latitude;
   block.altitude = c.altitude;
   SaveOptions();
}

// Reads the options block, which holds the position of the last SaveLastKnownCoordinate and not
// the one that is being updated now.
map::Coordinate3D Model::GetStoredLastKnownCoordinate() const
{
   const option::LastKnownCoordinate& block = m_options.lastKnownCoordinate;
   return map::Coordinate3D(block.longitude, block.latitude, block.altitude);
}

// The core is stored before anything is sent. Axes of 0 mean that the change does not concern the
// autopilot; otherwise it is activated with the checksum of the navigation core as it stands after
// the change.
void Model::HandleNavigationChange(vazu::navigation::Action action, unsigned int axes)
{
   // A core too large to pack (logged) leaves the stored one.
   if (const std::vector<std::uint8_t> bytes = GetNavigation().GetCoreGuard().GetBytes(); !bytes.empty()) {
      Store(NavigationCoreBlob, bytes);
   }
   // A change made here is offered to the other display; one received from
   // it is not sent back.
   if (action == vazu::navigation::Action::Local && m_handler != nullptr) {
      m_handler->RequestNavigationTakeOver();
   }
   if (axes != 0) {
      ActivateAutopilot(axes, vazu::autopilot::Operation::Activate);
   }
}

void Model::ActivateAutopilot(unsigned int axes, vazu::autopilot::Operation operation)
{
   const TarvoUnitInfoContainer* list = GetUnitList(m_handler);
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   if (pemo == nullptr) {
      return;
   }
   // The axes take bits 4 to 8 and the operation bits 0 to 3: axes 3 with operation 1 give 0x31.
   // The masks cut off anything higher, so an axis beyond the fifth bit cannot spill into other
   // bits.
   const std::uint32_t parameter = ((axes & 0x1Fu) << 4) | (static_cast<std::uint32_t>(operation) & 0xFu);
   // The argument is the checksum of the navigation core, which identifies the state the command
   // refers to. No reply is awaited, so the call does not block the tick.
   CANExecuteNoReply(pemo->GetNode(), can::service::execute::Dii(can::service::execute::DId::AutopilotActivate),
                     can::Register::FromU32(GetNavigation().GetCoreGuard().GetCRC()), parameter);
}

void Model::Update50ms()
{
   // Handling a push or a command may wait, and the tick can fire again inside that wait. The
   // nested call returns at once instead of taking newer items while an older one is still being
   // worked on.
   const ReentryGuard guard(m_inUpdate50ms);
   if (!guard.IsEntered()) {
      return;
   }
   ModelVisible::Update50ms();
   if (m_logger) {
      m_logger->Update();
   }
   // The queues are drained before the save and the restart below, so those two already see what
   // this tick brought.
   HandlePushReceive();
   HandleBroadcasts();
   HandleExecuteDelays();
   if (m_gdl90 != nullptr) {
      // Traffic reports carry pressure altitudes: the filter compares them
      // with ours, never with the GNSS altitude.
      const auto [coordinate, valid] = GetCoordinate();
      const can::StampedRegister pressure = GetStore().Get(can::Id::PressureAltitude);
      // The position counts as valid only when the coordinate is present and the pressure altitude
      // is fresh; one of them alone does not do.
      m_gdl90->SetOwnPosition({{coordinate, pressure.value.AsFloat()}, valid && pressure.IsFresh()});
   }
   // Taken after the queues, whose handling may take time, and shared by both calls. The save gets
   // its turn before the host may be told to restart.
   const std::uint32_t now = common::GetTime();
   SaveAfterPushes(now);
   RestartAfterSettings(now);
}

// An empty flightLog means no logger at all: m_logger stays null, and the code that uses it tests
// for that. The logger and its assembly are given the same page size and have to agree on it.
void Model::InitializeLogger2(const DataFolders& folders)
{
   if (folders.flightLog.empty()) {
      return;
   }
   using Storage = tarvo::logger2::Storage;
   m_logger = std::make_unique<::logger2::Logger>(
      LoggerPageSize,
      std::make_unique<Storage>(folders.flightLog, folders.flightLogIsDevice ? Storage::Medium::BlockDevice
                                                                             : Storage::Medium::RegularFile),
      std::make_unique<tarvo::logger2::Assembly>(*this, LoggerPageSize));
}

void Model::Update1s()
{
   // The terrain grid follows the position, before a fix the last known one.
   const Position position = GetCoordinate();
   m_elevationWorld.local.Update(position.first);
   ModelVisible::Update1s();
   // The damage was found in the constructor, when no screen could show it. Taking the notice
   // clears it, so the message comes once and not every second.
   if (m_navigationStore.GetRouteList().TakeDamageNotice()) {
      PostInfoMsg("Stored routes are damaged; they are kept but not loaded.", ErrorDisplayMs, ErrorSuppressMs,
                  vazu::message::Behavior::Popup);
   }
   if (m_navigationStore.TakeUserWaypointsDamageNotice()) {
      PostInfoMsg("Stored user waypoints are damaged; they are kept but not loaded.", ErrorDisplayMs, ErrorSuppressMs,
                  vazu::message::Behavior::Popup);
   }
   UpdateAirspace();
   m_navigationStore.UpdateNearest(m_options.aircraft, position.first);
   UpdateDownloads(common::GetTime());
   UpdateFISB();
   // The answer reads the engine unit: during another wait (this tick then
   // fires inside it) the request stays for the tick after it.
   if (!BlockingWait().IsPolling() && m_startupFuelRequested.exchange(false)) {
      // The request was cleared by the exchange just above. That stands behind the polling test,
      // because a tick inside a wait would otherwise take the request and lose it.
      AnswerStartupFuel();
   }
   UpdateDevices();
}

void Model::UpdateFISB()
{
   if (m_gdl90 != nullptr) {
      m_weather.DrainFISB(m_gdl90->GetParser().GetFISBParser());
   }
}

void Model::UpdateAirspace()
{
   // Only a present position: a last-known one would warn of zones the
   // aircraft may be far from.
   const auto [position, valid] = GetCoordinate();
   if (!valid) {
      return;
   }
   const common::Clock& clock = GetClock();
   // Updated on the ground as well, so the zones are already known at take-off; only the warning
   // below is held back until the aircraft flies. The zones are given local time, not UTC.
   m_navigationStore.UpdateVicinity(position, clock.ConvertToLocal(clock.GetDateTimeUTC()));
   // The most pressing zone as a caution; the same text again only after a
   // while, so a zone the aircraft stays near is not repeated every second.
   // On the ground the field's own zones are no news.
   if (!IsFlying()) {
      return;
   }
   if (const vazu::airspace::VicinityZones::Item* item = m_navigationStore.GetAirspaceVicinity().GetMostPressing()) {
      PostCautionMsg(vazu::airspace::VicinityZones::MakeWarningText(*item), ErrorDisplayMs, AirspaceSuppressMs,
                     vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
   }
}

// Has an effect only after Initialize has built the two handlers. Pointers passed earlier are not
// remembered and have to be given again.
void Model::SetDeviceFronts(vazu::radio::Radio* radio, vazu::transponder::ITransponder* transponder) noexcept
{
   if (m_radio) {
      m_radio->SetRadio(radio);
   }
   if (m_transponder) {
      m_transponder->SetTransponder(transponder);
   }
}

void Model::UpdateDevices()
{
   if (m_radio) {
      // The COM frequency the pilot chose on the external navigator.
      const vazu::gnss::AbstractExternalNMEAReceiver* navigator = GetExternalNMEAReceiver();
      const float standby = m_radio->GetFrequencies().standby.mhz;
      if (navigator != nullptr && navigator->IsNewRadioFrequency(standby)) {
         vazu::radio::Frequency f;
         f.mhz = navigator->GetRadioFrequency().mhz;
         // Set before Update, so the new standby frequency is part of the same round. The present
         // standby went along in the question above, so a choice the radio already holds is not
         // set again.
         m_radio->SetStandby(f);
      }
      m_radio->Update();
   }
   if (m_transponder) {
      m_transponder->Update();
   }
}

// True means that the command is used up, also when it is ignored: sent by this node, or meant for
// a device that is missing or remote. False is left for ids that do not concern radio or
// transponder, which HandleExecuteDelays then looks at itself. A remote device is skipped because
// the display that has it must act, not this one.
bool Model::HandleDeviceCommand(std::uint8_t node, ExecuteDII dii, can::Register argument, std::uint32_t parameter)
{
   constexpr std::uint16_t TransponderStandby = 114;
   constexpr std::uint16_t TransponderSwap = 115;
   const std::uint16_t id = dii.GetIdNumber();
   const bool radio = id == static_cast<std::uint16_t>(can::service::execute::DId::RadioStandby)
                   || id == static_cast<std::uint16_t>(can::service::execute::DId::RadioSwap);
   if (!dii.IsPlain() || (!radio && id != TransponderStandby && id != TransponderSwap)) {
      return false;
   }
   if (id == static_cast<std::uint16_t>(can::service::execute::DId::RadioStandby)) {
      TARVO_LOG(app, "TarvoModel::HandleExecuteDelays: RadioStandby sender {}, self {}", unsigned{node},
                unsigned{GetOwnNode()});
   }
   // Only from the other display, and only for a device of this display.
   if (node == GetOwnNode()) {
      return true;
   }
   if (radio) {
      if (!m_radio || m_radio->IsRemote()) {
         return true;
      }
      if (id == static_cast<std::uint16_t>(can::service::execute::DId::RadioStandby)) {
         // The packed frequency is spread over the argument and the low 16 bits of the parameter;
         // higher bits of the parameter are dropped.
         m_radio->SetStandby(vazu::radio::UnpackSbyFreqExec(argument, static_cast<std::uint16_t>(parameter)));
      } else {
         m_radio->Swap();
      }
      return true;
   }
   if (!m_transponder || m_transponder->IsRemote()) {
      return true;
   }
   if (id == TransponderStandby) {
      // The code sits in the upper half of the argument: 0x12340000 gives 0x1234, and the lower
      // half is not looked at.
      m_transponder->SetStandby(static_cast<std::uint16_t>(argument.AsU32() >> 16));
   } else {
      m_transponder->Swap();
   }
   return true;
}

// Without the unit or a known level nothing is sent. Update1s has cleared the request by then, so
// the next try needs a new request.
void Model::AnswerStartupFuel()
{
   TarvoUnitInfoContainer* list = GetUnitList(m_handler);
   can::UnitInfoBase* rilo = list != nullptr ? list->GetUpdatedRilo() : nullptr;
   const std::optional<float> level = GetStartupFuelLevel();
   if (rilo != nullptr && level) {
      rilo->ConfigureF(32, *level, 0);
   }
}

// The items are taken out in one go, so those arriving during the work wait for the next call.
// Changed options are only marked here; the write itself is left to SaveAfterPushes, which spaces
// the writes out.
void Model::HandlePushReceive()
{
   if (m_handler == nullptr) {
      return;
   }
   const std::vector<CANHandler::PushItem> items = m_handler->TakePushes();
   for (const CANHandler::PushItem& item : items) {
      ProcessPushReceive(item.source, item.dii, item.data);
   }
   if (!items.empty() && m_options.IsDirty()) {
      m_pushSavePending = true;
   }
}

// The first save has no earlier time to compare with and goes out at once. With an interval of
// 1000 ms and a save at 5000, a push at 5300 is written at the first tick from 6000 on, together
// with whatever else came in between. The signed difference keeps this right across a wrap of the
// clock.
void Model::SaveAfterPushes(std::uint32_t nowMs)
{
   // A peer pushing as fast as it can must not wear the flash out: what it
   // changed is kept in memory and saved at most once a second.
   if (!m_pushSavePending
       || (m_lastPushSaveMs
           && static_cast<std::int32_t>(nowMs - *m_lastPushSaveMs) < std::int32_t{PushSaveIntervalMs})) {
      return;
   }
   m_pushSavePending = false;
   m_lastPushSaveMs = nowMs;
   if (m_options.IsDirty()) {
      SaveOptions();
   }
}

void Model::HandleBroadcasts()
{
   if (m_handler == nullptr) {
      return;
   }
   for (const CANHandler::BroadcastItem& item : m_handler->TakeBroadcasts()) {
      ProcessBroadcast(item.source, item.dii, item.data);
   }
}

// The base class has the first say, and only what it leaves reaches the switch. The three ids
// there give true even when the device handler is missing or refuses the data, as they are known
// ids; false means that nobody knew the broadcast.
bool Model::ProcessBroadcast(unsigned char node, BroadcastDII dii, std::span<const unsigned char> data)
{
   if (ModelVisible::ProcessBroadcast(node, dii, data)) {
      return true;
   }
   if (!dii.IsPlain()) {
      return false;
   }
   switch (dii.GetIdNumber()) {
   case 65: // Kalman data snapshot
      m_kalman.Write(data);
      return true;
   case 66: // radio frequencies of the display with the radio
      if (m_radio && !m_radio->ProcessBroadcast(data)) {
         TARVO_WARN(app, "Model: radio broadcast of node {} dropped ({} so far)", unsigned{node},
                    m_radio->GetRefusedBroadcasts());
      }
      return true;
   case 67: // squawks of the display with the transponder
      if (m_transponder && !m_transponder->ProcessBroadcast(data)) {
         TARVO_WARN(app, "Model: squawk broadcast of node {} dropped ({} so far)", unsigned{node},
                    m_transponder->GetRefusedBroadcasts());
      }
      return true;
   default: return false;
   }
}

// Gives 0 when there is no unit, so the callers can compare node numbers without a test of their
// own.
std::uint8_t Model::GetOwnNode() const
{
   const TarvoUnitCAN* unit = m_handler != nullptr ? m_handler->GetUnit() : nullptr;
   return unit != nullptr ? unit->GetNodeId() : 0;
}

// Works off the commands that were queued on the CAN threads and want no reply. Device commands
// are tried first; the switch sees only what HandleDeviceCommand did not claim, and items that are
// not plain are skipped altogether.
void Model::HandleExecuteDelays()
{
   if (m_handler == nullptr) {
      return;
   }
   using can::service::execute::DId;
   for (const CANHandler::ReceivedCommand& c : m_handler->TakeCommands()) {
      if (!c.dii.IsPlain() || HandleDeviceCommand(c.node, c.dii, c.argument, c.parameter)) {
         continue;
      }
      switch (c.dii.GetId()) {
      case DId::GetBaroCorrection:
         // Without a usable correction the asking node hears nothing, which is better than a value
         // it might set.
         if (const std::optional<float> baro = GetStartupBaroCorrection()) {
            CANExecuteNoReply(c.node, can::service::execute::Dii(DId::SetBaroCorrection),
                              can::Register::FromFloat(*baro), 0);
         }
         break;
      case DId::GetStartupFuelLevel:
         if (const std::optional<float> level = GetStartupFuelLevel()) {
            TARVO_LOG(app, "Exec GetStartupFuelLevel = {:f}, is not implemented.", *level);
         }
         break;
      case DId::StartInternalTest:
         if (m_host != nullptr) {
            m_host->EnterTestMode();
         }
         break;
      case DId::MakeProductionReport:
         if (m_host != nullptr) {
            m_host->MakeReport();
         }
         break;
      case DId::FikoSuspendEvents:
         if (m_host != nullptr) {
            // Only the low byte counts: an argument of 0x1FF arrives at the host as 0xFF.
            m_host->SuspendFikoEvents(static_cast<std::uint8_t>(c.argument.AsU32() & 0xFFu));
         }
         break;
      default:
         if (c.dii.GetIdNumber() == 116) {
            // The autopilot limits changed: read them again.
            GetAutopilotDisplayData().ClearLimitsLoaded();
         }
         break;
      }
   }
}

// The live total wins, and the logger is asked only when that total is missing, not above zero or
// a special value. A live 0 thus counts as unknown and not as an empty tank; a NaN fails the
// comparison as well.
std::optional<float> Model::GetStartupFuelLevel() const
{
   if (const parameter::Parameter* total = GetParameters().Find(can::Id::TotalFuel)) {
      const float level = total->GetValueSystem(0);
      if (level > 0.0f && !parameter::IsSpecial(level)) {
         return level;
      }
   }
   return m_logger ? m_logger->GetStartupFuelLevel() : std::nullopt;
}

// The live value and the logged one must both reach 850. A live 1013.25 is returned at once; a
// live 0 leads to the log, and a log that also says 0 gives no value at all.
std::optional<float> Model::GetStartupBaroCorrection() const
{
   constexpr float Lowest = 850.0f;
   const float baro = GetStore().Get(can::Id::BaroCorrection).value.AsFloat();
   if (baro >= Lowest) {
      return baro;
   }
   // A log without a baro correction gives 0: never handed to a unit.
   const std::optional<float> logged = m_logger ? m_logger->GetStartupBaroCorrection() : std::nullopt;
   return logged && *logged >= Lowest ? logged : std::nullopt;
}

// The fetcher is made once and used again if this is called a second time. The downloads work on
// it by reference, so it has to stay alive as long as m_weather uses it.
void Model::AddPeriodicDownloads()
{
   if (!m_fetcher) {
      m_fetcher = std::make_unique<core::download::HttpFetcher>();
   }
   const option::TarvoMisc& misc = m_options.tarvoMisc;
   m_weather.StartDownloads(*m_fetcher, misc.metarUrl, misc.radarUrl, common::GetTime(),
                            [] { return static_cast<std::uint32_t>(common::GetTime()); });
}

void Model::UpdateDownloads(std::uint32_t nowMs)
{
   // Only the application knows whether there is a network (its route table
   // is rooted, so nothing leaves a machine that is not the board); without
   // it nothing is fetched.
   const auto available = [this] { return m_host != nullptr && m_host->IsNetworkAvailable(); };
   m_weather.Update(nowMs, available());
}

// Gives the barometrically corrected altitude less the terrain below. The terrain is looked up at
// the coordinate even when that is only a last known one; such a height is then marked as stale
// instead of being left out.
common::StampedValue<float> Model::GetAboveGroundLevel() const
{
   using Stamped = common::StampedValue<float>;
   const std::uint32_t now = common::GetTime();
   const Position position = GetCoordinate();
   const std::optional<float> terrain = m_elevationWorld.GetElevation(position.first, qez::LocalLevel);
   if (!terrain) {
      // No terrain, no height above it: "NC", never a made-up 0.
      return Stamped(parameter::NotConnected, now - Stamped::NeverReceivedAgeMs);
   }
   const can::StampedRegister altitude = GetStore().Get(can::Id::BaroCorrectedAltitude);
   const bool fresh = position.second && common::IsFresh(altitude.GetAge(now));
   // Never below zero: an altitude of 500 over terrain of 620 gives 0, while 900 over 620 gives
   // 280.
   const float height = std::max(0.0f, altitude.value.AsFloat() - *terrain);
   // A fresh height carries the time of the altitude it was made from. Any other gets a stamp so
   // far back that it reads as never received, although the number itself is still filled in.
   return Stamped(height, fresh ? altitude.ms : now - Stamped::NeverReceivedAgeMs);
}

// The ground function is installed even when there is no map root. It then finds no elevation and
// answers 0 together with false, and that flag is what tells unknown ground from ground at sea
// level.
void Model::LoadTerrain(const std::filesystem::path& mapRoot)
{
   // Ground-referenced airspace limits stand on the terrain where it is
   // known; elsewhere the vicinity says they were taken from sea level.
   m_navigationStore.SetAirspaceGround([this](const map::Coordinate2D& c) {
      const std::optional<float> e = m_elevationWorld.GetElevation(c, qez::LocalLevel);
      return vazu::airspace::GroundElevation{e.value_or(0.0f), e.has_value()};
   });
   if (mapRoot.empty()) {
      return;
   }
   // The tile trees hang below the map partition's root; set before any
   // tile is read.
   qxz::Id::s_ssPath = mapRoot.string();
   m_elevationWorld.SetElevationTerrain(m_options.maps.terrainColours);
   // Incomplete terrain does not stop the start; GetAboveGroundLevel gives "not connected"
   // wherever no elevation is found.
   if (!m_elevationWorld.Load()) {
      TARVO_LOG(app, "Terrain: elevation data incomplete below {}; the height above ground is not known there.",
                mapRoot.string());
   }
}

// Called from LoadParameters once the other parameters exist. The height above ground is added
// here because it needs the terrain, which this class holds. It is worked out by the callback
// whenever it is asked for, and the callback ignores the id and index it is given.
void Model::ConstructInternalParameters(const parameter::ParamStorage& storage)
{
   ModelVisible::ConstructInternalParameters(storage);
   parameter::ParameterLoaderBase::CreateCallback(GetParameters(), &storage, GetOptionsBase().units,
                                                  can::Id::AboveGroundLevel,
                                                  [this](can::Id, std::uint8_t) { return GetAboveGroundLevel(); });
}

void Model::PlayAudio(std::string_view file)
{
   if (m_host != nullptr) {
      m_host->Play(file);
   } else {
      TARVO_OUT(app, "play {}", file);
   }
}

// The record goes to the flight logger first, if there is one. Only a message that belongs to an
// alarm has more to do: the alarm container gets the hold time, and the display suppression for
// that text is lifted. Other messages are just logged.
void Model::OnAckwnoledge(const vazu::message::Message& message, vazu::message::Acknowledge kind, unsigned int value)
{
   if (m_logger) {
      m_logger->AddExtraRecord(
         {static_cast<std::uint16_t>(::logger2::base::RecordId::Acknowledge),
          ::logger2::memio::Ackwnoledge::ToBytes({message.GetId(), static_cast<std::uint8_t>(kind)}), 0});
   }
   if (const vazu::alarms::AbstractAlarm* alarm = message.GetAlarm()) {
      if (vazu::alarms::AbstractAlarmContainer* alarms = GetAlarmContainer()) {
         alarms->Acknowledge(alarm, value);
      }
      // The alarm may show again once its hold time is over.
      GetShowSuppression().Erase(message.GetHash());
   }
   // The value is in milliseconds: 300000 is logged as 5 min, and anything under 60000 as 0.
   TARVO_LOG(app, "Ackwnoledge [{}], {}, dismiss {} min", static_cast<unsigned>(message.GetId()),
             vazu::message::Message::GetText(kind), value / 60000);
}

void Model::LogMsg(const vazu::message::Message& message)
{
   if (m_logger) {
      m_logger->AddExtraRecord(
         {static_cast<std::uint16_t>(::logger2::base::RecordId::Message),
          ::logger2::memio::Message::ToBytes(
             {message.GetId(), static_cast<std::uint8_t>(message.GetCategory()), message.GetText()}),
          0});
   }
   TARVO_LOG(app, "Log message {}, {}", message.GetText(), static_cast<unsigned>(message.GetId()));
}

// Gives 0 for a missing logger or a counter out of range, which a caller cannot tell from a
// counter that stands at 0. SetLoggerHours ignores the same two cases.
float Model::GetLoggerHours(unsigned int counter) const
{
   return m_logger && counter < HourCounterCount ? m_logger->GetHours(counter) : 0.0f;
}

void Model::SetLoggerHours(unsigned int counter, float hours)
{
   if (m_logger && counter < HourCounterCount) {
      m_logger->SetHours(counter, hours);
   }
}

// Reads the value store without looking at the age of the entry, so the last level set keeps
// counting.
float Model::GetBrightness() const
{
   return GetStore().Get(can::Id::Brightness).value.AsFloat();
}

void Model::SetBrightness(float level, bool send)
{
   if (!(level >= BrightnessFloor)) { // NaN too
      level = BrightnessFloor;
   }
   // Stands after the lower bound, where a NaN has already been replaced. The level is then
   // between BrightnessFloor and 1: 1.7 becomes 1.
   level = std::min(level, 1.0f);
   if (m_brightness != nullptr) {
      m_brightness->Set(level, send);
      return;
   }
   // Fallback without a brightness object: the level goes straight into the value store, stamped
   // with the present time, and to the bus only if send is set and the sender has a unit.
   GetStore().Store(can::Id::Brightness, 0, can::StampedRegister(can::Register::FromFloat(level), common::GetTime()));
   if (send && m_handler != nullptr) {
      if (const can::oldservice::AbstractUnit* unit = m_handler->GetServiceHandler().GetSender().GetUnit()) {
         unit->PostMessage(can::MakeFloatMessage(can::Id::Brightness, unit->GetNodeId(), level));
      }
   }
}

std::pair<std::string, std::string> Model::GetPilots() const
{
   return {m_crew.GetPilot(), m_crew.GetCopilot()};
}

} // namespace tarvo

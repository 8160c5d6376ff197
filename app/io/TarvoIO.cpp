#include "app/io/TarvoIO.h"

#include "app/Question.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/service/DataIds.h"
#include "can/transfer/SettingsTransfer.h"
#include "can/unit/UnitInfoRilo.h"
#include "foundation/compress/Lzo.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/LzoFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/file/PlainFile.h"
#include "foundation/file/QtFile.h"
#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/parallel/Wait.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/UserWaypointsBlob.h"
#include "options/OptionKey.h"
#include "options/database/Database.h"
#include "options/rilo/RiloData.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tarvo::IO {

namespace {

namespace fs = std::filesystem;
namespace transfer = vazu::database::transfer;
namespace dbid = vazu::database::id;
namespace push = can::service::push;
namespace pull = can::service::pull;

constexpr const char* DatabaseBackupName = "Tarvo.bak.sqlite";
constexpr const char* OldParametersName = "Parameters.bak";
constexpr const char* OldParametersMagic = "paramStorage";
constexpr std::uint16_t OldParametersVersion = 2;
constexpr std::uint32_t ScratchCapacity = 10u * 1024u * 1024u;
// The notice of a restore still ending stands until the restore has ended,
// however long its rolling back takes (it is taken away then).
constexpr unsigned RestoreEndingMs = std::numeric_limits<int>::max();
constexpr std::uint32_t LayoutId = dbid::Option(option::key::TarvoLayout);
// The units as the pilot knows them.
constexpr const char* EngineUnit = TarvoUnitInfoContainer::EngineUnitName;
constexpr const char* Autopilot = "AUTOPILOT";

// The autopilot blocks the air-data unit serves, in the order they are
// pulled, stored and pushed: limits, parameters, loops, mixer.
constexpr std::array<std::uint16_t, 4> AutopilotIds = {81, 82, 83, 84};

bool Ask(const std::string& question)
{
   return core::AskYesNo(QString::fromStdString(question), nullptr, false);
}

TarvoUnitInfoContainer* GetUnitList(const Model& model)
{
   const CANHandler* handler = model.GetNCH();
   TarvoUnitCAN* unit = handler != nullptr ? handler->GetUnit() : nullptr;
   return unit != nullptr ? &unit->GetUnitList() : nullptr;
}

bool Push(Model& model, std::uint8_t node, Model::PushDIIs dii, std::span<const std::uint8_t> bytes)
{
   return model.CANPush(node, dii, bytes);
}

std::optional<std::vector<std::uint8_t>> Pull(Model& model, std::uint8_t node, Model::PullDII dii)
{
   auto [ok, bytes] = model.CANPull(node, dii);
   if (!ok) {
      return std::nullopt;
   }
   return std::move(bytes);
}

// The ids the two displays exchange, by what each one is.
std::span<const std::uint32_t> ExchangedIds(const ThisAndRemote& both)
{
   return transfer::MakeKeys(both.self->GetHardwareId(), both.slave, both.remote->GetHardwareId(), both.master);
}

bool PushToRemote(Model& model, std::uint32_t id)
{
   const std::optional<ThisAndRemote> both = GetThisAndRemote(model);
   return !both || PushDB(model, both->remote->GetNode(), id);
}

// An old parameter backup: the magic/size/CRC container of "paramStorage"
// with a versioned record and one LZO block of the parameter settings.
bool RestoreOldParameters(Model& model, const fs::path& folder)
{
   const fs::path path = folder / OldParametersName;
   // A FIFO of that name would hang the display; a link would lead off the stick.
   std::error_code error;
   if (fs::symlink_status(path, error).type() != fs::file_type::not_found) {
      if (const std::string why = file::WhyNotPlainFile(path); !why.empty()) {
         TARVO_LOG(app, "Old Parameters Restore refused: {}: {}.", path.string(), why);
         return false;
      }
   }
   file::FileQt source;
   if (!source.Open(path.string(), file::FileQt::Mode::Read)) {
      TARVO_LOG(app, "Failed to open file {}.", path.string());
      TARVO_LOG(app, "Old Paramters Restore failed.");
      return false;
   }
   TARVO_LOG(app, "Old Parameters restore.");
   // The process-wide scratch file where the application made one.
   std::unique_ptr<file::MemoryFile> own;
   file::MemoryFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr) {
      own = std::make_unique<file::MemoryFile>(ScratchCapacity);
      memory = own.get();
   }
   struct CloseAfter
   {
      file::MemoryFile& f;
      ~CloseAfter() { f.Close(); }
   } closeAfter{*memory};

   if (memory->LoadMagicSizeCrc(source, OldParametersMagic) == 0) {
      return false;
   }
   const std::uint16_t version = memory->CheckVersion("parameter::Storage", OldParametersVersion);
   if (version == 0) {
      return false;
   }
   if (version == 1) {
      TARVO_LOG(app, "Parameters too old.");
      return false;
   }
   const std::vector<std::uint8_t> settings = file::DecompressLZO(*memory);
   if (settings.empty()) {
      return false;
   }
   const std::vector<std::uint8_t> block = compress::lzo::Compress(settings);
   vazu::database::Database* database = model.GetDatabase();
   if (block.empty() || database == nullptr || !database->ImplSetBLOB(dbid::ParameterSettings, block)) {
      return false;
   }
   model.GetParameters().SetChanged(false);
   return true;
}

// The note of the units a backup did not save, beside its database copy;
// none (and no note left from before) when it saved them all.
bool WriteNotSaved(const fs::path& folder, const std::vector<std::string>& units)
{
   const fs::path note = folder / NotSavedName;
   std::error_code error;
   fs::remove(note, error);
   if (units.empty()) {
      return !error;
   }
   std::string text;
   for (const std::string& unit : units) {
      text += unit + '\n';
   }
   std::ofstream out(note, std::ios::binary | std::ios::trunc);
   out << text;
   out.close();
   if (!out) {
      TARVO_WARN(app, "IO::Backup: {} not written", note.string());
      return false;
   }
   return true;
}

// The units a backup's note names; the names this program gives only (the
// note comes from a stick), each once. Nothing without a note.
std::vector<std::string> ReadNotSaved(const fs::path& folder)
{
   const fs::path note = folder / NotSavedName;
   std::error_code error;
   if (fs::symlink_status(note, error).type() == fs::file_type::not_found) {
      return {};
   }
   std::vector<std::string> units;
   if (const std::string why = file::WhyNotPlainFile(note); !why.empty()) {
      TARVO_WARN(app, "IO::Restore: {} not read: {}", note.string(), why);
      return units;
   }
   constexpr std::size_t Longest = 4096;
   std::ifstream in(note, std::ios::binary);
   std::string text(Longest, '\0');
   in.read(text.data(), static_cast<std::streamsize>(Longest));
   text.resize(static_cast<std::size_t>(in.gcount()));
   std::istringstream lines(text);
   for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') {
         line.pop_back();
      }
      const bool known = line == EngineUnit || line == Autopilot;
      if (known && std::find(units.begin(), units.end(), line) == units.end()) {
         units.push_back(line);
      }
   }
   return units;
}

} // namespace

Remote GetRemote(const Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   return Remote{list != nullptr ? list->GetRemoteTarvoOrBrino() : nullptr, !model.IsSlave()};
}

std::optional<ThisAndRemote> GetThisAndRemote(const Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   if (list == nullptr) {
      return std::nullopt;
   }
   can::UnitInfoBase* self = list->GetThisTarvoOrBrino();
   can::UnitInfoBase* remote = list->GetRemoteTarvoOrBrino();
   if (self == nullptr || remote == nullptr) {
      return std::nullopt;
   }
   return ThisAndRemote{self, remote, model.IsSlave(), !model.IsSlave()};
}

bool PushDB(Model& model, std::uint8_t node, std::span<const std::uint32_t> ids)
{
   const vazu::database::Database* database = model.GetDatabase();
   if (database == nullptr) {
      return true;
   }
   const auto send = [&model](std::uint8_t to, transfer::PushDii dii, std::span<const std::uint8_t> bytes) {
      return Push(model, to, dii, bytes);
   };
   return transfer::Transfer(send, node, *database, ids);
}

bool PushDB(Model& model, std::uint8_t node, std::uint32_t id)
{
   return PushDB(model, node, std::span<const std::uint32_t>(&id, 1));
}

bool PushDB(Model& model)
{
   const std::optional<ThisAndRemote> both = GetThisAndRemote(model);
   if (!both) {
      return true;
   }
   return PushDB(model, both->remote->GetNode(), ExchangedIds(*both));
}

bool PushDBLayout(Model& model)
{
   return PushToRemote(model, LayoutId);
}

bool PushDBUserWpts(Model& model)
{
   return PushToRemote(model, dbid::UserWaypoints);
}

bool PushDBParameters(Model& model)
{
   return PushToRemote(model, dbid::ParameterSettings);
}

bool ReceiveDB(Model& model, std::uint8_t node, std::span<const std::uint8_t> image)
{
   // Only the other display of this aircraft may overwrite the settings,
   // and only with the rows the exchange sends.
   const std::optional<ThisAndRemote> both = GetThisAndRemote(model);
   if (!both || both->remote->GetNode() != node) {
      TARVO_WARN(app, "Settings image of {} bytes from node {} refused: not the other display", image.size(),
                 unsigned{node});
      return false;
   }
   vazu::database::Database* database = model.GetDatabase();
   if (database == nullptr) {
      TARVO_WARN(app, "Settings image from node {} dropped: no settings database", unsigned{node});
      return false;
   }
   const transfer::Received received = transfer::StoreReceived(*database, image, ExchangedIds(*both));
   TARVO_LOG(app, "Settings image from node {}: {} rows stored, {} refused, {} failed, {} changed", unsigned{node},
             received.stored, received.refused, received.failed, received.changed);
   return received.changed != 0;
}

bool PushMarker(Model& model, const vazu::waypoint::User& marker)
{
   const Remote remote = GetRemote(model);
   if (remote.remote == nullptr) {
      return true;
   }
   const std::vector<std::uint8_t> bytes = vazu::waypoint::fbs::MakeBLOB(marker);
   if (bytes.empty()) {
      return true;
   }
   return Push(model, remote.remote->GetNode(), Model::PushDIIs(push::DId::UserWaypoint), bytes);
}

bool ReceiveMarker(Model& model, std::uint8_t node, std::span<const std::uint8_t> bytes)
{
   // Markers come only from the other display of this aircraft.
   const Remote remote = GetRemote(model);
   if (remote.remote == nullptr || remote.remote->GetNode() != node) {
      TARVO_WARN(app, "Marker of {} bytes from node {} refused: not the other display", bytes.size(), unsigned{node});
      return false;
   }
   std::optional<vazu::waypoint::User> marker = vazu::waypoint::fbs::TryMakeUser(bytes);
   if (!marker || marker->name.empty() || !map::IsValid(marker->coordinate)) {
      TARVO_WARN(app, "Marker of {} bytes from node {} refused: no valid waypoint record", bytes.size(),
                 unsigned{node});
      return false;
   }
   // The other display cannot grow the list (and its stored row) for ever.
   if (model.GetUserWaypoints().GetCount() >= MaxUserWaypointsForMarkers) {
      static common::log::RepeatLimiter limiter;
      if (std::uint64_t held = 0; limiter.Allow(held)) {
         TARVO_WARN(app, "Marker '{}' from node {} refused: {} user waypoints already.{}", marker->name, unsigned{node},
                    MaxUserWaypointsForMarkers, common::log::Held(held));
      }
      model.PostInfoMsg(
         fmt::format("Marker from the other display not added: {} user waypoints already.", MaxUserWaypointsForMarkers),
         6000, 60000, vazu::message::Behavior::Popup);
      return false;
   }
   TARVO_LOG(app, "Marker '{}' received from node {}", marker->name, unsigned{node});
   model.AddUserWaypoint(std::move(*marker));
   return true;
}

// The program ends (the power key, SIGTERM, the supply lost): a backup or
// restore goes no step further.
bool Ending(const Model& model)
{
   if (!model.GetWait().IsEnding()) {
      return false;
   }
   TARVO_WARN(app, "tarvo::IO stopped: the program ends");
   return true;
}

void CreateFolder(const fs::path& folder)
{
   std::error_code error;
   fs::create_directories(folder, error);
   if (error) {
      throw std::runtime_error(
         fmt::format("tarvo::IO Create folder failed {}: {}\n", folder.string(), error.message()));
   }
}

bool StoreRiloToDatabase(Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   if (list == nullptr || list->GetBaseRilo() == nullptr) {
      return true; // no engine unit: the row stored before stays, as ever
   }
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(list->GetUpdatedRilo());
   vazu::database::Database* database = model.GetDatabase();
   if (rilo == nullptr || database == nullptr) {
      TARVO_WARN(app, "Rilo backup not done: the engine unit's configuration was not read.");
      return false;
   }
   file::ByteArrayFile f;
   if (!rilo->Backup(f)) {
      // The stored backup stays as it was rather than a cut one.
      TARVO_WARN(app, "Rilo backup could not be written; the stored one is kept.");
      return false;
   }
   const QByteArray& bytes = f.GetArray();
   TARVO_LOG(app, "Rilo size: {}", bytes.size());
   return database->ImplSetBLOB(
      dbid::EngineUnitBackup,
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
}

UnitRestore RestoreRiloFromDatabase(Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   const vazu::database::Database* database = model.GetDatabase();
   if (database == nullptr) {
      return UnitRestore::None;
   }
   // Without an engine unit on the bus there is nothing to offer it to.
   if (list == nullptr || list->GetBaseRilo() == nullptr) {
      return UnitRestore::None;
   }
   auto* rilo = dynamic_cast<can::UnitInfoRilo*>(list->GetUpdatedRilo());
   const std::vector<std::uint8_t> stored = database->ImplGetBLOB(dbid::EngineUnitBackup);
   if (stored.empty()) {
      return UnitRestore::None;
   }
   if (rilo == nullptr) {
      TARVO_WARN(app, "Rilo restore not done: the engine unit's configuration was not read.");
      return UnitRestore::NotDone;
   }
   const QByteArray bytes(reinterpret_cast<const char*>(stored.data()), static_cast<int>(stored.size()));
   // What does not load, or was never read whole from a unit, must not reach
   // the unit's flash in place of its configuration.
   rilo::Backup backup;
   file::ByteArrayFile check(bytes);
   if (!backup.Load(check) || !backup.GetData().IsComplete()) {
      TARVO_WARN(app, "Rilo restore refused: the stored engine-unit backup is damaged or incomplete.");
      model.PostCautionMsg("ENGINE UNIT restore refused: the backup is damaged or incomplete.", Model::ErrorDisplayMs,
                           1000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
      return UnitRestore::NotDone;
   }
   if (!Ask("Do you want to restore ENGINE UNIT settings from backup?\nSettings in the backup may be obsolete!")) {
      return UnitRestore::None;
   }
   file::ByteArrayFile f(bytes);
   const std::optional<bool> sent = common::WaitFor(model.GetWait(), std::string("Restoring ") + EngineUnit,
                                                    [rilo, &f] { return rilo->Restore(f, true); });
   if (!sent.value_or(false)) {
      // Nothing was burnt and the unit may hold part of the backup until
      // it restarts: the restore's success notice must not stand alone.
      model.PostCautionMsg("ENGINE UNIT restore has failed. Engine unit settings may be compromised. Double check "
                           "all engine unit settings manually.",
                           Model::ErrorDisplayMs, 1000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
      return UnitRestore::NotDone;
   }
   return UnitRestore::Done;
}

bool StoreAPToDatabase(Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   vazu::database::Database* database = model.GetDatabase();
   if (pemo == nullptr) {
      return true; // no air-data unit: the blocks stored before stay, as ever
   }
   if (database == nullptr) {
      return false;
   }
   std::array<std::optional<std::vector<std::uint8_t>>, AutopilotIds.size()> blocks;
   bool all = true;
   const bool read = common::WaitFor(model.GetWait(), std::string("Reading ") + Autopilot, [&] {
      for (std::size_t i = 0; i < AutopilotIds.size(); ++i) {
         blocks[i] = Pull(model, pemo->GetNode(), Model::PullDII(static_cast<pull::DId>(AutopilotIds[i])));
         all = all && blocks[i].has_value();
      }
   });
   if (!read || !all) {
      // Old and new blocks must not be mixed: the stored four stay together.
      TARVO_WARN(app, "Autopilot backup not done: its blocks were not read.");
      return false;
   }
   bool stored = true;
   for (std::size_t i = 0; i < AutopilotIds.size(); ++i) {
      stored = database->ImplSetBLOB(dbid::Autopilot(static_cast<std::uint16_t>(i)), *blocks[i]) && stored;
   }
   return stored;
}

UnitRestore RestoreAPFromDatabase(Model& model)
{
   const TarvoUnitInfoContainer* list = GetUnitList(model);
   const can::UnitInfoBase* pemo = list != nullptr ? list->GetPemo() : nullptr;
   const vazu::database::Database* database = model.GetDatabase();
   if (database == nullptr) {
      return UnitRestore::None;
   }
   std::array<std::vector<std::uint8_t>, AutopilotIds.size()> blocks;
   for (std::size_t i = 0; i < AutopilotIds.size(); ++i) {
      blocks[i] = database->ImplGetBLOB(dbid::Autopilot(static_cast<std::uint16_t>(i)));
      if (blocks[i].empty()) {
         return UnitRestore::None;
      }
   }
   if (pemo == nullptr) {
      return UnitRestore::None; // nothing to offer the blocks to
   }
   if (!Ask("Do you want to restore AUTOPILOT settings from backup?\nSeetings in the backup may be obsolete!")) {
      return UnitRestore::None;
   }
   bool all = true;
   const bool pushed = common::WaitFor(model.GetWait(), std::string("Restoring ") + Autopilot, [&] {
      for (std::size_t i = 0; i < AutopilotIds.size(); ++i) {
         all = Push(model, pemo->GetNode(), Model::PushDIIs(static_cast<push::DId>(AutopilotIds[i])), blocks[i]) && all;
      }
   });
   if (!pushed || !all) {
      model.PostCautionMsg("AUTOPILOT restore has failed. Autopilot function may be compromised.Double check all "
                           "autopilot parameters manualy.",
                           Model::ErrorDisplayMs, 1000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
      return UnitRestore::NotDone;
   }
   return UnitRestore::Done;
}

BackedUp Backup(Model& model, const fs::path& folder)
{
   try {
      CreateFolder(folder);
      // The program ending stops the backup where it is.
      BackedUp done;
      if (!StoreRiloToDatabase(model)) {
         done.unitsNotSaved.emplace_back(EngineUnit);
      }
      if (Ending(model)) {
         return {};
      }
      if (!StoreAPToDatabase(model)) {
         done.unitsNotSaved.emplace_back(Autopilot);
      }
      if (Ending(model)) {
         return {};
      }
      const vazu::database::Database* database = model.GetDatabase();
      done.copied = database != nullptr && database->Backup(folder / DatabaseBackupName, model.GetWait())
                 && WriteNotSaved(folder, done.unitsNotSaved);
      return done;
   } catch (const std::exception& e) {
      TARVO_WARN(app, "IO::Backup exception: {}", e.what());
      return {};
   }
}

Restored Restore(Model& model, const fs::path& folder)
{
   try {
      vazu::database::Database* database = model.GetDatabase();
      if (database == nullptr) {
         return {};
      }
      const fs::path copy = folder / DatabaseBackupName;
      // Past its limit the copy is stopped and rolled back, which takes a
      // while more: the pilot sees it is still ending, and then sees how it
      // ended (the notice goes with the restore's end, whichever way).
      bool restored = false;
      {
         struct Ending
         {
            Model& model;
            std::optional<unsigned short> shown;
            ~Ending()
            {
               if (shown) {
                  model.RevokeMsg(*shown);
               }
            }
         } ending{model, std::nullopt};
         const auto stillEnding = [&ending] {
            const auto [notShown, id] = ending.model.PostCautionMsg(
               "Restore is taking too long and is being stopped.\nThe settings stay as they were.", RestoreEndingMs,
               1000, vazu::message::Behavior::Log | vazu::message::Behavior::Popup);
            if (!notShown) {
               ending.shown = id;
            }
         };
         restored = fs::exists(copy) && database->Restore(copy, model.GetWait(), stillEnding);
      }
      if (restored) {
         // The program ending stops the restore where it is: no unit step
         // starts after it (the settings restored count from the next start).
         Restored done{true, ReadNotSaved(folder), {}};
         if (Ending(model)) {
            return done;
         }
         if (RestoreRiloFromDatabase(model) == UnitRestore::NotDone) {
            done.unitsNotRestored.emplace_back(EngineUnit);
         }
         if (Ending(model)) {
            return done;
         }
         if (RestoreAPFromDatabase(model) == UnitRestore::NotDone) {
            done.unitsNotRestored.emplace_back(Autopilot);
         }
         return done;
      }
      return Restored{RestoreOldParameters(model, folder), {}, {}};
   } catch (const std::exception& e) {
      TARVO_WARN(app, "IO::Restore exception: {}", e.what());
      return {};
   }
}

} // namespace tarvo::IO

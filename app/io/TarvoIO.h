#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace can {
class UnitInfoBase;
}

namespace tarvo {
class Model;
}

namespace vazu::waypoint {
struct User;
}

// Settings that travel between the two displays of an aircraft, and the unit
// configurations (engine unit, autopilot) kept in the settings database so
// that one backup holds everything. GUI thread only.
namespace tarvo::IO {

// The other display on the bus, and whether this one is the master.
struct Remote
{
   can::UnitInfoBase* remote = nullptr;
   bool master = true;
};

// Both displays, present only when both are known.
struct ThisAndRemote
{
   can::UnitInfoBase* self = nullptr;
   can::UnitInfoBase* remote = nullptr;
   bool slave = false;
   bool master = true;
};

Remote GetRemote(const Model& model);
std::optional<ThisAndRemote> GetThisAndRemote(const Model& model);

// Sends the rows of the ids as one settings image (push 65) to the node.
// True when there is nothing to send; a failed push shows the CAN pop-up.
bool PushDB(Model& model, std::uint8_t node, std::span<const std::uint32_t> ids);
bool PushDB(Model& model, std::uint8_t node, std::uint32_t id);
// The whole set the master and the slave share, to the other display; true
// without both displays.
bool PushDB(Model& model);
// The layout block, the user waypoints, the parameter settings alone.
bool PushDBLayout(Model& model);
bool PushDBUserWpts(Model& model);
bool PushDBParameters(Model& model);

// Stores a settings image received from a node, in one transaction. Only
// the other display may send one, and only the rows the exchange sends are
// taken; anything else is refused and logged. True when a stored row changed
// (the program then restarts so the stored settings take effect).
bool ReceiveDB(Model& model, std::uint8_t node, std::span<const std::uint8_t> image);

// Sends one marker waypoint to the other display (push 66). True when there
// is no other display or nothing to send; a failed push shows the CAN pop-up.
bool PushMarker(Model& model, const vazu::waypoint::User& marker);
// Adds a marker received from a node to the user waypoints and saves them.
// Only the other display may send one; a marker that does not verify, has
// no name or no valid coordinate is dropped with a line in the log, and
// nothing stored changes; none is added once the user waypoints number
// MaxUserWaypointsForMarkers (logged, told once a minute). True when it was
// added.
inline constexpr std::size_t MaxUserWaypointsForMarkers = 2000;
bool ReceiveMarker(Model& model, std::uint8_t node, std::span<const std::uint8_t> bytes);

// Creates the folder with its missing parents; throws std::runtime_error.
void CreateFolder(const std::filesystem::path& folder);

// Beside the database copy, the note of the units whose configuration a
// backup did not save (one name a line): their rows in the copy are what an
// earlier backup stored, or none. Written only when there are such units;
// a reader that does not know it unpacks it and leaves it.
inline constexpr const char* NotSavedName = "NotSaved.txt";

// What a backup did: the copy written (true when it was), and the units on
// the bus whose configuration it did not save (their read failed, was left
// or is in its pause, or a transfer failed), in the note too.
struct BackedUp
{
   bool copied = false;
   std::vector<std::string> unitsNotSaved;

   explicit operator bool() const noexcept { return copied; }
};

// Copies the engine unit's configuration (row 5) and the autopilot blocks
// (rows 7, 65536 + 7, ...) into the database, then the whole database into
// folder/"Tarvo.bak.sqlite", and the note of the units not saved.
BackedUp Backup(Model& model, const std::filesystem::path& folder);
// What a restore did: the settings restored (true when they were, and the
// caller restarts the program); the units the backup's note names as not
// saved; and the units whose configuration the backup holds and that did
// not get it back (their names as the pilot knows them).
struct Restored
{
   bool settings = false;
   std::vector<std::string> unitsNotSaved;
   std::vector<std::string> unitsNotRestored;

   explicit operator bool() const noexcept { return settings; }
};

// Restores folder/"Tarvo.bak.sqlite" over the database and offers the unit
// configurations back to the units; failing that, an old "Parameters.bak".
Restored Restore(Model& model, const std::filesystem::path& folder);

// How a unit's stored configuration went back to it.
enum class UnitRestore
{
   None,    // nothing of it stored, the unit not on the bus, or the pilot
            // said no: nothing to tell
   Done,    // sent (and, for the engine unit, burnt)
   NotDone, // stored and not sent whole: the unit not read, the backup
            // damaged, a transfer refused or failed, its wait left
};

// Reads the engine unit's configuration (its wait named for the pilot) and
// copies it into the database; a read that fails, is left or is in its
// pause keeps the row stored before. False when the engine unit is on the
// bus and its configuration was not stored.
bool StoreRiloToDatabase(Model& model);
// Offers the stored engine-unit configuration to the engine unit: refused
// when it does not load or is incomplete, asked before it is sent and burnt.
UnitRestore RestoreRiloFromDatabase(Model& model);
// The four autopilot blocks of the air-data unit, stored together or not at
// all. False when the unit is on the bus and they were not stored.
bool StoreAPToDatabase(Model& model);
UnitRestore RestoreAPFromDatabase(Model& model);

} // namespace tarvo::IO

#pragma once

#include "foundation/folder/StagingFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {
class Wait;
}
namespace core {
class Filesystem;
}

namespace dialog::service {

// The settings backup archives on the USB stick: a gzip-compressed tar of
// the folder "Backup/" holding "Tarvo.bak.sqlite", named
// "<model without blanks>.<serial>-<n, at least 3 places>.tgz". tar and gzip
// run with argument lists; no shell sees a file name.
namespace backup {

inline constexpr std::string_view Folder = "Backup";
inline constexpr std::string_view Database = "Tarvo.bak.sqlite";
// An archive being written; renamed when complete.
inline constexpr std::string_view PartSuffix = ".part";
// How long tar and gzip may take together.
inline constexpr int LimitMs = 60000;

// "TarvoIII.1234" for "Tarvo III" and 1234.
std::string Base(std::string_view model, std::uint32_t serial);
// "TarvoIII.1234-008.tgz".
std::string Name(const std::string& base, unsigned number);
// One past the largest number of the folder's archives whose names begin
// with the base (a longer serial with the same beginning counts too), and
// never the number of an archive that is there; 1 when there is none.
unsigned NextNumber(const std::filesystem::path& folder, const std::string& base);

// What the pilot is told of a backup written as `name`, and of a restore
// that restored the settings: a plain success only when the units'
// configurations went too; otherwise the units left out are named (those
// the backup did not save, those the restore did not send).
std::string WrittenMessage(const std::string& name, const std::vector<std::string>& notSaved);
std::string RestoredMessage(const std::vector<std::string>& notSaved, const std::vector<std::string>& notRestored);

// Where one backup or restore copies and unpacks the settings.
using Staging = file::StagingFolder;
inline constexpr std::string_view StagingPrefix = file::StagingFolder::Prefix;

// At start: removes the staging folders an action killed half-way left in
// `temporary` (and the fixed ones older programs used), and the unfinished
// archives ("*.tgz.part") on a mounted stick, and sets the stick read-only;
// with no stick mounted, those of the bare mount point (a folder of the
// display's own disk, written when a stick went between a check and a write).
// The number of unfinished archives removed.
std::size_t RemoveLeftovers(const core::Filesystem& filesystem, const std::filesystem::path& temporary);

// The programs run while the caller polls `wait` (the display's GUI wait:
// the instruments draw on); a throwing poll kills them, leaves nothing
// behind and goes on to the caller.

// Told when the stick went while its archive was being written: the
// unfinished file went with it (removed the next time a backup or the
// program's start finds it).
inline constexpr std::string_view StickRemovedUnfinished = "USB stick removed: the backup was not completed.";

// Packs parent/"Backup/<Database>" into the archive, with the backup's note
// of the units it did not save when there is one: written under a temporary name
// beside it, both programs' exits checked, listed back for the database
// and only then renamed. Never replaces an existing file; leaves nothing
// behind on failure. `stillThere` (when given) is asked once the archive
// is opened, before anything is written to it, and again before it takes
// its name (`begun` true): false ends the write.
bool Write(const std::filesystem::path& parent, const std::filesystem::path& archive, common::Wait& wait,
           const std::function<bool(bool begun)>& stillThere = {}, int limitMs = LimitMs);

// Removes the unfinished archives ("*.tgz.part") of the folder; how many.
std::size_t RemoveUnfinished(const std::filesystem::path& folder);

// The members of an archive, one a line; nothing when it cannot be read.
std::optional<std::string> List(const std::filesystem::path& archive, common::Wait& wait, int limitMs = LimitMs);

// Unpacks the archive's "Backup/" into the folder `into` when every member
// lies below "Backup/" (no absolute name, no ".."); the path of the
// unpacked "Backup" folder, nothing otherwise.
std::optional<std::filesystem::path> Extract(const std::filesystem::path& archive, const std::filesystem::path& into,
                                             common::Wait& wait, int limitMs = LimitMs);

} // namespace backup

} // namespace dialog::service

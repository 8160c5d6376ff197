#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace common {
class Wait;
}

namespace update {

// What a file system says of its room (statvfs): its block size, and the
// blocks and inodes an unprivileged writer may still take. A file system
// that keeps no count of inodes (btrfs) gives 0 inodes in all.
struct SpaceFigures
{
   std::uint64_t blockSize = 0;   // f_frsize
   std::uint64_t freeBlocks = 0;  // f_bavail
   std::uint64_t freeInodes = 0;  // f_favail
   std::uint64_t totalInodes = 0; // f_files; 0: not counted

   std::uint64_t GetFreeBytes() const noexcept;
};

// The figures of the file system that holds path, or of its nearest
// folder that exists (a destination may not be made yet); none when even
// that cannot be read.
std::optional<SpaceFigures> ReadSpaceFigures(const std::filesystem::path& path);

// Flushes the file system that holds path, or its nearest folder that
// exists, to its disk (syncfs): only then do its figures show what it freed
// (btrfs gives a replaced file's blocks back at its next commit, about a
// second later) and what was written (btrfs counts some writes only then).
// False when it could not.
bool SyncFileSystem(const std::filesystem::path& path);
// The same on a thread of its own while the caller polls `wait` (the GUI
// thread's: the instruments go on while the disk catches up).
bool SyncFileSystem(const std::filesystem::path& path, common::Wait& wait);
// Every file system to its disk (sync), likewise.
void SyncAll(common::Wait& wait);

// What an install may still write on its partition with the reserve kept:
// whole blocks and inodes, taken before each file or folder is made and
// given back by the files the new ones replace. A small file costs a whole
// block and an inode, so thousands of tiny files or folders stop the
// install as surely as a big one. An empty file and a folder are counted
// as one block too (their entries and, where inodes are not counted, their
// metadata take room). Without figures everything fits.
//
// A replaced file comes free only once nothing holds it open any more (a
// library the running program has loaded, a map another process reads),
// and some file systems show it free only after their next commit. So what
// the replaced files held is owed, not given: when the room runs short, the
// file system is synced and read afresh, and the debt is paid as far as the
// reading shows room beyond the reserve. The sync is paid only then, not
// for every file.
class SpaceBudget
{
public:
   // Reads the figures of the file system that holds a path.
   using Reading = std::function<std::optional<SpaceFigures>(const std::filesystem::path&)>;
   // Flushes the file system that holds a path.
   using Sync = std::function<void(const std::filesystem::path&)>;

   // Kept free for the settings database, its journal and backup: 40 MiB
   // and the inodes of a few hundred files.
   static constexpr std::uint64_t ReserveBytes = 40u * 1024u * 1024u;
   static constexpr std::uint64_t ReserveInodes = 1024;

   // No limit.
   SpaceBudget() = default;
   // The room of a file system with these figures, less the reserve.
   explicit SpaceBudget(const SpaceFigures& figures, std::uint64_t reserveBytes = ReserveBytes,
                        std::uint64_t reserveInodes = ReserveInodes);
   // Exactly this many bytes, counted one by one, inodes not counted.
   static SpaceBudget Bytes(std::uint64_t bytes);

   // False, taking nothing, when the file or folder does not fit even once
   // what the replaced files owe is settled. Files are taken one after
   // another, each before its folders are made and it is written: until it
   // replaced a file or the next one is taken, the room a reading shows for
   // it is no credit.
   bool TakeFile(std::uint64_t size);
   bool TakeFolder();
   // A file of this status was replaced at `where` (only a plain file of no
   // other name can come free): its blocks and inode are owed until Settle.
   // A budget of bytes alone has no file system behind it and credits what
   // the file held at once.
   void GiveBack(const struct ::stat& replaced, const std::filesystem::path& where);
   // Syncs the file system of the last replaced file, reads its figures and
   // credits what is owed as far as they show room beyond the reserve; the
   // rest stays owed (a file still held open). TakeFile and TakeFolder call
   // it when the room runs short.
   void Settle();
   // How the fresh figures are read (ReadSpaceFigures unless set) and how
   // the file system is synced before (SyncFileSystem unless set).
   void SetReading(Reading reading);
   void SetSync(Sync sync);

   // Whole blocks a file of size takes here (at least one).
   std::uint64_t BlocksOf(std::uint64_t size) const noexcept;
   std::uint64_t GetLeftBytes() const noexcept;
   std::uint64_t GetLeftInodes() const noexcept { return m_inodes; }

private:
   bool Fits(std::uint64_t blocks, std::uint64_t inodes) const noexcept;
   bool Take(std::uint64_t blocks, std::uint64_t inodes);

   static constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();
   std::uint64_t m_blockSize = 1;
   std::uint64_t m_blocks = Unlimited;
   std::uint64_t m_inodes = Unlimited;
   // Of a budget made from a file system's figures: what it keeps free, in
   // its own blocks.
   bool m_fromFigures = false;
   std::uint64_t m_reserveBlocks = 0;
   std::uint64_t m_reserveInodes = 0;
   // What replaced files hold until the file system shows it free, and
   // where the last one was.
   std::uint64_t m_owedBlocks = 0;
   std::uint64_t m_owedInodes = 0;
   std::filesystem::path m_where;
   // What the file taken last holds: not on the disk, nor in a reading,
   // until it replaced a file or the next file is taken.
   std::uint64_t m_unwrittenBlocks = 0;
   std::uint64_t m_unwrittenInodes = 0;
   // Shared: a budget is copied cheaply.
   std::shared_ptr<const Reading> m_reading;
   std::shared_ptr<const Sync> m_sync;
};

} // namespace update

#include "services/update/SpaceBudget.h"

#include "foundation/parallel/WaitSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace update {

namespace {

// A sync past this is logged (it cannot be cut short).
constexpr std::chrono::seconds SyncLimit{120};

std::uint64_t Add(std::uint64_t a, std::uint64_t b) noexcept
{
   return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t Less(std::uint64_t a, std::uint64_t b) noexcept
{
   return a > b ? a - b : 0;
}

// The path itself or its nearest folder that exists (a destination may not
// be made yet); empty when none does.
std::filesystem::path NearestExisting(const std::filesystem::path& path)
{
   std::filesystem::path at = path;
   std::error_code ec;
   while (!at.empty() && !std::filesystem::exists(at, ec) && at != at.parent_path()) {
      at = at.parent_path();
   }
   return std::filesystem::exists(at, ec) ? at : std::filesystem::path();
}

} // namespace

std::uint64_t SpaceFigures::GetFreeBytes() const noexcept
{
   if (blockSize != 0 && freeBlocks > std::numeric_limits<std::uint64_t>::max() / blockSize) {
      return std::numeric_limits<std::uint64_t>::max();
   }
   return freeBlocks * blockSize;
}

std::optional<SpaceFigures> ReadSpaceFigures(const std::filesystem::path& path)
{
   const std::filesystem::path at = NearestExisting(path);
   struct statvfs vfs{};
   if (at.empty() || ::statvfs(at.c_str(), &vfs) != 0) {
      return std::nullopt;
   }
   SpaceFigures figures;
   figures.blockSize = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
   figures.freeBlocks = vfs.f_bavail;
   figures.freeInodes = vfs.f_favail;
   figures.totalInodes = vfs.f_files;
   return figures;
}

bool SyncFileSystem(const std::filesystem::path& path)
{
   const std::filesystem::path at = NearestExisting(path);
   const int fd = at.empty() ? -1 : ::open(at.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
   if (fd < 0) {
      return false;
   }
   const bool synced = ::syncfs(fd) == 0;
   ::close(fd);
   return synced;
}

bool SyncFileSystem(const std::filesystem::path& path, common::Wait& wait)
{
   return common::RunAside(wait, SyncLimit, [&path] { return SyncFileSystem(path); });
}

void SyncAll(common::Wait& wait)
{
   common::RunAside(wait, SyncLimit, [] {
      ::sync();
      return true;
   });
}

SpaceBudget::SpaceBudget(const SpaceFigures& figures, std::uint64_t reserveBytes, std::uint64_t reserveInodes)
   : m_blockSize(figures.blockSize != 0 ? figures.blockSize : 1), m_fromFigures(true), m_reserveInodes(reserveInodes)
{
   // The reserve in whole blocks, rounded up: it is never cut into.
   m_reserveBlocks = reserveBytes / m_blockSize + (reserveBytes % m_blockSize != 0 ? 1 : 0);
   m_blocks = Less(figures.blockSize != 0 ? figures.freeBlocks : 0, m_reserveBlocks);
   m_inodes = figures.totalInodes == 0 ? Unlimited : Less(figures.freeInodes, reserveInodes);
}

SpaceBudget SpaceBudget::Bytes(std::uint64_t bytes)
{
   SpaceBudget budget;
   budget.m_blocks = bytes;
   return budget;
}

std::uint64_t SpaceBudget::BlocksOf(std::uint64_t size) const noexcept
{
   const std::uint64_t blocks = size / m_blockSize + (size % m_blockSize != 0 ? 1 : 0);
   return blocks != 0 ? blocks : 1;
}

std::uint64_t SpaceBudget::GetLeftBytes() const noexcept
{
   if (m_blocks == Unlimited || m_blocks > Unlimited / m_blockSize) {
      return Unlimited;
   }
   return m_blocks * m_blockSize;
}

bool SpaceBudget::Fits(std::uint64_t blocks, std::uint64_t inodes) const noexcept
{
   return blocks <= m_blocks && inodes <= m_inodes;
}

bool SpaceBudget::Take(std::uint64_t blocks, std::uint64_t inodes)
{
   if (!Fits(blocks, inodes) && (m_owedBlocks != 0 || m_owedInodes != 0)) {
      Settle();
   }
   if (!Fits(blocks, inodes)) {
      return false;
   }
   if (m_blocks != Unlimited) {
      m_blocks -= blocks;
   }
   if (m_inodes != Unlimited) {
      m_inodes -= inodes;
   }
   return true;
}

bool SpaceBudget::TakeFile(std::uint64_t size)
{
   // Files are written one after another: the one taken before is on the
   // disk now, and a reading counts it.
   m_unwrittenBlocks = 0;
   m_unwrittenInodes = 0;
   const std::uint64_t blocks = BlocksOf(size);
   if (!Take(blocks, 1)) {
      return false;
   }
   m_unwrittenBlocks = blocks;
   m_unwrittenInodes = 1;
   return true;
}

bool SpaceBudget::TakeFolder()
{
   return Take(1, 1);
}

void SpaceBudget::SetReading(Reading reading)
{
   m_reading = reading ? std::make_shared<const Reading>(std::move(reading)) : nullptr;
}

void SpaceBudget::SetSync(Sync sync)
{
   m_sync = sync ? std::make_shared<const Sync>(std::move(sync)) : nullptr;
}

void SpaceBudget::GiveBack(const struct ::stat& replaced, const std::filesystem::path& where)
{
   // Given back once the new file took the old one's name: it is written.
   m_unwrittenBlocks = 0;
   m_unwrittenInodes = 0;
   if (!S_ISREG(replaced.st_mode) || replaced.st_nlink != 1 || (m_blocks == Unlimited && m_inodes == Unlimited)) {
      return;
   }
   // What the file really holds on the disk: a sparse file holds less
   // than its size, and only that comes free. Part blocks are not counted.
   const std::uint64_t held = static_cast<std::uint64_t>(replaced.st_blocks) * 512u / m_blockSize;
   if (!m_fromFigures) {
      if (m_blocks != Unlimited) {
         m_blocks = Add(m_blocks, held);
      }
      return;
   }
   if (m_blocks != Unlimited) {
      m_owedBlocks = Add(m_owedBlocks, held);
   }
   if (m_inodes != Unlimited) {
      m_owedInodes = Add(m_owedInodes, 1);
   }
   m_where = where;
}

void SpaceBudget::Settle()
{
   if (!m_fromFigures || (m_owedBlocks == 0 && m_owedInodes == 0)) {
      return;
   }
   // Only a reading after the file system's commit shows what the replaced
   // files gave back; without the sync btrfs shows none of it.
   if (m_sync) {
      (*m_sync)(m_where);
   } else {
      SyncFileSystem(m_where);
   }
   const std::optional<SpaceFigures> now = m_reading ? (*m_reading)(m_where) : ReadSpaceFigures(m_where);
   if (!now) {
      return;
   }
   // Paid only up to what the file system now has beyond the reserve, and
   // never taken below what is left already: a writer elsewhere (the
   // settings database) uses the reserve, which is there for it.
   const auto pay = [](std::uint64_t& left, std::uint64_t& owed, std::uint64_t room) {
      if (room > left) {
         const std::uint64_t paid = std::min(owed, room - left);
         left += paid;
         owed -= paid;
      }
   };
   // The file taken last is not written yet (its folders are being made):
   // the room the reading shows for it is no credit.
   if (m_blocks != Unlimited) {
      pay(m_blocks, m_owedBlocks, Less(Less(now->GetFreeBytes() / m_blockSize, m_reserveBlocks), m_unwrittenBlocks));
   }
   if (m_inodes != Unlimited && now->totalInodes != 0) {
      pay(m_inodes, m_owedInodes, Less(Less(now->freeInodes, m_reserveInodes), m_unwrittenInodes));
   }
}

} // namespace update

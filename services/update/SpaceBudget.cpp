#include "services/update/SpaceBudget.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <system_error>

namespace update {

namespace {

std::uint64_t Add(std::uint64_t a, std::uint64_t b) noexcept
{
   return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t Less(std::uint64_t a, std::uint64_t b) noexcept
{
   return a > b ? a - b : 0;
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
   std::filesystem::path at = path;
   std::error_code ec;
   while (!at.empty() && !std::filesystem::exists(at, ec) && at != at.parent_path()) {
      at = at.parent_path();
   }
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

bool SpaceBudget::Take(std::uint64_t blocks, std::uint64_t inodes) noexcept
{
   if (blocks > m_blocks || inodes > m_inodes) {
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

bool SpaceBudget::TakeFile(std::uint64_t size) noexcept
{
   return Take(BlocksOf(size), 1);
}

bool SpaceBudget::TakeFolder() noexcept
{
   return Take(1, 1);
}

void SpaceBudget::SetReading(Reading reading)
{
   m_reading = reading ? std::make_shared<const Reading>(std::move(reading)) : nullptr;
}

void SpaceBudget::GiveBack(const struct ::stat& replaced, const std::filesystem::path& where)
{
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
   // The file's blocks are free only when nothing holds it open: the file
   // system's own figures, read now, say how much is.
   const std::optional<SpaceFigures> now = m_reading ? (*m_reading)(where) : ReadSpaceFigures(where);
   if (!now) {
      return;
   }
   // Only up to what the file system now has beyond the reserve; never less
   // than what is left already.
   const auto credit = [](std::uint64_t left, std::uint64_t freed, std::uint64_t room) {
      return room > left ? left + std::min(freed, room - left) : left;
   };
   if (m_blocks != Unlimited) {
      m_blocks = credit(m_blocks, held, Less(now->GetFreeBytes() / m_blockSize, m_reserveBlocks));
   }
   if (m_inodes != Unlimited && now->totalInodes != 0) {
      m_inodes = credit(m_inodes, 1, Less(now->freeInodes, m_reserveInodes));
   }
}

} // namespace update

#include "services/update/SpaceBudget.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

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
   : m_blockSize(figures.blockSize != 0 ? figures.blockSize : 1)
{
   // The reserve in whole blocks, rounded up: it is never cut into.
   const std::uint64_t reserveBlocks = reserveBytes / m_blockSize + (reserveBytes % m_blockSize != 0 ? 1 : 0);
   m_blocks = Less(figures.blockSize != 0 ? figures.freeBlocks : 0, reserveBlocks);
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

void SpaceBudget::GiveBack(const struct ::stat& replaced) noexcept
{
   if (!S_ISREG(replaced.st_mode) || replaced.st_nlink != 1) {
      return;
   }
   // What the file really holds on the disk: a sparse file holds less
   // than its size, and only that comes free. Part blocks are not counted.
   const auto bytes = static_cast<std::uint64_t>(replaced.st_blocks) * 512u;
   if (m_blocks != Unlimited) {
      m_blocks = Add(m_blocks, bytes / m_blockSize);
   }
   if (m_inodes != Unlimited) {
      m_inodes = Add(m_inodes, 1);
   }
}

} // namespace update

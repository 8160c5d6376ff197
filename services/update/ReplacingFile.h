#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

namespace update {

// What an install may still write on its partition: the free space less the
// reserve, taken file by file before each is written, and given back by the
// old files the new ones replace. Without a limit everything fits.
class SpaceBudget
{
public:
   void SetLimit(std::uint64_t bytes) noexcept { m_left = bytes; }
   // False, taking nothing, when fewer bytes are left.
   bool Take(std::uint64_t bytes) noexcept;
   void Give(std::uint64_t bytes) noexcept;
   std::uint64_t GetLeft() const noexcept { return m_left; }

private:
   std::uint64_t m_left = std::numeric_limits<std::uint64_t>::max();
};

// One file of an update, written under a temporary name in its target's
// folder and renamed over the target only once complete. Whatever stood at
// the name (an older file, another name of a file kept elsewhere, a link) is
// replaced, never written through, and a file that is not committed leaves
// nothing behind: a failed run leaves no cut file.
class ReplacingFile
{
public:
   ReplacingFile() = default;
   ~ReplacingFile();
   ReplacingFile(const ReplacingFile&) = delete;
   ReplacingFile& operator=(const ReplacingFile&) = delete;

   // The target's folder must exist. False when the temporary file cannot
   // be made there.
   bool Open(const std::filesystem::path& target);
   bool IsOpen() const noexcept { return m_fd >= 0; }
   bool Write(const void* data, std::size_t size);
   // Flushes the data to the disk (unless sync is off) and renames the file
   // over the target. The bytes freed by the file replaced (a plain file of
   // no other name), or none when the commit failed (the temporary file is
   // removed then).
   std::optional<std::uint64_t> Commit();
   // Closes and removes the temporary file.
   void Discard();
   // Off in fuzz runs: flushing to the disk there only costs time.
   void SetSync(bool sync) noexcept { m_sync = sync; }

private:
   int m_fd = -1;
   std::filesystem::path m_temp;
   std::filesystem::path m_target;
   bool m_sync = true;
};

} // namespace update

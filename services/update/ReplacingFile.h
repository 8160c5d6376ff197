#pragma once

#include "services/update/SpaceBudget.h"

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <vector>

namespace update {

// One file of an update, written under a temporary name (".update-<pid>-<n>
// .tmp") in its target's folder and renamed over the target only once
// complete. Whatever stood at the name (an older file, another name of a
// file kept elsewhere, a link) is replaced, never written through, and a
// file that is not committed leaves nothing behind: a failed run leaves no
// cut file. A run killed half-way leaves its temporary file, which
// FindLeftovers finds for the next start.
class ReplacingFile
{
public:
   ReplacingFile() = default;
   ~ReplacingFile();
   ReplacingFile(const ReplacingFile&) = delete;
   ReplacingFile& operator=(const ReplacingFile&) = delete;

   // The target's folder must exist. False when the temporary file cannot
   // be made there or a folder stands at the target (no file can be put in
   // its place). The file gets exactly mode, whatever the umask.
   bool Open(const std::filesystem::path& target, mode_t mode = 0644);
   bool IsOpen() const noexcept { return m_fd >= 0; }
   bool Write(const void* data, std::size_t size);
   // Flushes the data to the disk (unless sync is off) and renames the file
   // over the target; what the file replaced held is given back to the
   // budget given, which credits it once the file system shows it free.
   // False when the commit failed (the temporary file is removed then).
   bool Commit(SpaceBudget* credit = nullptr);
   // Closes and removes the temporary file.
   void Discard();
   // Off in fuzz runs: flushing to the disk there only costs time.
   void SetSync(bool sync) noexcept { m_sync = sync; }

   // Whether a file name is one of our temporary files.
   static bool IsTemporaryName(const std::string& name);
   // The temporary files below folder, on its file system only and never
   // through a link: what a killed run left. Call it only while no update
   // is being written.
   static std::vector<std::filesystem::path> FindLeftovers(const std::filesystem::path& folder);

private:
   int m_fd = -1;
   std::filesystem::path m_temp;
   std::filesystem::path m_target;
   bool m_sync = true;
};

} // namespace update

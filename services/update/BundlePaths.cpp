/*
 * Decides where the files of an update may land and makes the folders they need, keeping the
 * result at or below a root folder. IsSafeRelativeName judges the text of a name alone, while
 * RealTarget and PrepareTarget ask the disk and compare paths whose links are resolved.
 * PrepareTarget ends in RealTarget, so both hand out a path that passed the same final check; an
 * empty path means refusal.
 */
#include "services/update/BundlePaths.h"

#include "foundation/log/Log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace update {

namespace {

// Whether the folder is root or lies below it (both resolved).
bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& root)
{
   // Compares whole components, not characters: /data/up holds itself and /data/up/x, but not
   // /data/update.
   return std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first == root.end();
}

bool IsFileName(const std::filesystem::path& name)
{
   return !name.empty() && name != "." && name != "..";
}

} // namespace

bool IsSafeRelativeName(std::string_view name)
{
   if (name.empty() || name.front() == '/') {
      return false;
   }
   std::size_t start = 0;
   // When start equals the size, the last component is empty, as in "a/", and substr still accepts
   // it. Only a whole ".." counts: "a/../b" is refused, "a..b" passes.
   while (start <= name.size()) {
      const std::size_t end = std::min(name.find('/', start), name.size());
      if (name.substr(start, end - start) == "..") {
         return false;
      }
      start = end + 1;
   }
   return true;
}

std::filesystem::path RealTarget(const std::filesystem::path& target, const std::filesystem::path& root)
{
   const std::filesystem::path name = target.filename();
   if (!IsFileName(name)) {
      return {};
   }
   std::error_code ec;
   const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
   if (ec) {
      return {};
   }
   const std::filesystem::path folder = std::filesystem::canonical(target.parent_path(), ec);
   if (ec || !IsWithin(folder, realRoot)) {
      return {};
   }
   return folder / name;
}

PreparedTarget PrepareTarget(const std::filesystem::path& target, const std::filesystem::path& root, mode_t mode,
                             SpaceBudget* budget)
{
   std::error_code ec;
   std::filesystem::create_directories(root, ec);
   // Overwrites the error of create_directories: what counts is whether root can be resolved now.
   const std::filesystem::path realRoot = std::filesystem::canonical(root, ec);
   if (ec || !IsFileName(target.filename())) {
      return {};
   }
   // The deepest folder already there (a link counts, whether or not it
   // leads anywhere) decides where the new ones would go.
   std::vector<std::filesystem::path> missing;
   std::filesystem::path existing = target.parent_path();
   while (!existing.empty() && !std::filesystem::exists(std::filesystem::symlink_status(existing, ec))) {
      missing.push_back(existing);
      if (existing == existing.parent_path()) {
         return {};
      }
      existing = existing.parent_path();
   }
   const std::filesystem::path realExisting = std::filesystem::canonical(existing.empty() ? "." : existing, ec);
   if (ec || !IsWithin(realExisting, realRoot)) {
      return {};
   }
   // The list runs deepest first, so it is walked backwards: for a/b/f with neither folder there,
   // a is made before a/b.
   for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (budget != nullptr && !budget->TakeFolder()) {
         return {{}, true};
      }
      TARVO_DEBUG(services, "Creating path: {}", it->string());
      if (::mkdir(it->c_str(), mode) != 0 && errno != EEXIST) {
         return {};
      }
   }
   return {RealTarget(target, root)};
}

} // namespace update

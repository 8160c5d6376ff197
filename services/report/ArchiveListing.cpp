/*
 * Walks a tar listing line by line and accepts it only when it names at least one member and no
 * member leaves the folder. The check compares names as text and never touches the disk.
 */
#include "services/report/ArchiveListing.h"

namespace archive {

namespace {

bool MemberBelow(std::string_view member, std::string_view folder)
{
   if (member.substr(0, folder.size()) != folder) {
      return false;
   }
   std::string_view rest = member.substr(folder.size());
   if (!rest.empty() && rest.front() != '/') {
      return false; // "Backups/..." is not below "Backup"
   }
   // Parts are compared whole, so "c..d" and "..." pass, while "Backup/a/.." fails even though it
   // would resolve to the folder itself.
   while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      if (part == "..") {
         return false;
      }
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
   }
   return true;
}

} // namespace

bool AllBelow(std::string_view listing, std::string_view folder)
{
   // With an empty folder the prefix test would hold for every name, and absolute ones would pass.
   if (folder.empty() || folder.front() == '/') {
      return false;
   }
   bool any = false;
   while (!listing.empty()) {
      const std::size_t end = listing.find('\n');
      const std::string_view member = listing.substr(0, end);
      listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
      if (member.empty()) {
         continue;
      }
      if (!MemberBelow(member, folder)) {
         return false;
      }
      any = true;
   }
   return any;
}

} // namespace archive

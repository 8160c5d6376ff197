// The check a settings backup's tar listing passes before the archive is
// unpacked (`archive::AllBelow`). A listing that passes names only the
// folder and what lies below it: checked here again, part by part, by a
// reading of its own.
//
// Input: the listing ("tar -t" output, one member a line).

#include "fuzz/support/Check.h"
#include "services/report/ArchiveListing.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view BackupListingFolder = "Backup";

bool BackupListingMemberBelow(const std::string& member)
{
   if (member == BackupListingFolder) {
      return true;
   }
   if (member.rfind(std::string(BackupListingFolder) + "/", 0) != 0) {
      return false;
   }
   std::istringstream parts(member);
   std::string part;
   while (std::getline(parts, part, '/')) {
      if (part == "..") {
         return false;
      }
   }
   return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::string listing(reinterpret_cast<const char*>(data), size);
   if (!archive::AllBelow(listing, BackupListingFolder)) {
      return 0;
   }
   std::istringstream lines(listing);
   std::string member;
   bool any = false;
   while (std::getline(lines, member)) {
      if (member.empty()) {
         continue;
      }
      any = true;
      FUZZ_CHECK(BackupListingMemberBelow(member));
   }
   FUZZ_CHECK(any);
   return 0;
}

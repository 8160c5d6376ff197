/*
 * Tests a path with stat, which succeeds for directories too.
 */
#include "mapdata/vector/ObjectCache.h"

#include <sys/stat.h>

namespace qvz {

bool FileExists(const std::string& path)
{
   struct stat st = {};
   return ::stat(path.c_str(), &st) == 0;
}

} // namespace qvz

#include "mapdata/vector/Records.h"

#include "foundation/log/Log.h"

namespace qvz::records {

bool CheckWriteCount16(file::AbstractFile& f, std::size_t count, const char* recordName)
{
   if (count > 0xFFFF) {
      TARVO_WARN(mapdata, "{}: {} entries do not fit the record.", recordName, count);
      f.SetFailed();
      return false;
   }
   return true;
}

} // namespace qvz::records

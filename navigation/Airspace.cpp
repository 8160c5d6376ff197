/*
 * Resets the zone count unless appending; a regular file is only logged, and the error_code
 * overload reports failures without throwing.
 */
#include "navigation/Airspace.h"

#include "foundation/log/Log.h"

namespace vazu::airspace {

void Airspace::Load(const std::filesystem::path& file, bool append)
{
   if (!append) {
      m_zones = 0;
   }
   std::error_code error;
   if (std::filesystem::is_regular_file(file, error)) {
      TARVO_LOG(navigation, "{}: reader not available, not loaded", file.string());
   }
}

} // namespace vazu::airspace

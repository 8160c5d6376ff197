/*
 * Turns an error code into fixed text, and into number plus text for streams and logs.
 */
#include "can/service/Error.h"

#include <array>
#include <ostream>

namespace can::service {

const char* GetText(Error e) noexcept
{
   // Indexed by the error's number, so the order must follow the enum: CrcMismatch is 6 and finds
   // the seventh text.
   static constexpr std::array<const char*, 14> pacTexts{
      "success",
      "device is busy",
      "lock has failed",
      "send has failed",
      "timeout",
      "unexpected block of data",
      "CRC mismatch",
      "requested service is not available",
      "requested data is not available",
      "buffer is too small",
      "capacity is exceeded",
      "too many retries",
      "service called for on self",
      "conflict in arguments",
   };
   const auto i = static_cast<std::size_t>(e);
   return i < pacTexts.size() ? pacTexts[i] : "Unknown error";
}

std::ostream& operator<<(std::ostream& os, Error e)
{
   // Without the cast the one-byte value could print as a character; Timeout gives "4 (timeout)".
   return os << static_cast<unsigned>(e) << " (" << GetText(e) << ')';
}

} // namespace can::service

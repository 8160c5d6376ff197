#pragma once

#include <cstdint>
#include <iosfwd>

namespace can::service {

// Result of every service call. 1 to 6 are transient (the blocking calls retry
// them), 7 and above are final.
enum class Error : std::uint8_t
{
   Success = 0,
   Busy = 1,
   LockFailed = 2,
   SendFailed = 3,
   Timeout = 4,
   UnexpectedBlock = 5,
   CrcMismatch = 6,
   ServiceNotAvailable = 7,
   DataNotAvailable = 8,
   BufferTooSmall = 9,
   CapacityExceeded = 10,
   TooManyRetries = 11,
   CalledOnSelf = 12,
   ArgumentConflict = 13,
};

// The fixed text of an error; "Unknown error" for a value outside the table.
const char* GetText(Error e) noexcept;

constexpr bool IsTransient(Error e) noexcept
{
   return e >= Error::Busy && e <= Error::CrcMismatch;
}

constexpr bool IsFinal(Error e) noexcept
{
   return e >= Error::ServiceNotAvailable;
}

// An error code as it travels in a frame (one byte).
constexpr Error ToError(std::uint32_t lowByte) noexcept
{
   return static_cast<Error>(lowByte & 0xffu);
}

std::ostream& operator<<(std::ostream& os, Error e);

// Result of a blocking transfer: the error and the state byte of the request
// when it ended.
struct ErrorWithState
{
   Error error = Error::Success;
   std::uint8_t state = 0;
};

} // namespace can::service

/*
 * Logs why a block was refused: ReportTooSmall serves BuildBlock when the buffer runs out,
 * ReportUnverified serves VerifiedRoot when a non-empty block fails verification.
 */
#include "options/flash/FlashBlock.h"

#include "foundation/log/Log.h"

namespace flash::detail {

void ReportTooSmall(const char* what, std::size_t bufferSize, std::size_t asked)
{
   TARVO_WARN(options, "flash: the {} block does not fit its {} byte buffer ({} bytes asked); not built.", what,
              bufferSize, asked);
}

void ReportUnverified(const char* what, std::size_t size)
{
   TARVO_WARN(options, "flash: received {} block of {} bytes is malformed; not read.", what, size);
}

} // namespace flash::detail

#pragma once

#include <QtGlobal>

#include <cstdint>
#include <limits>

namespace file::detail {

// QIODevice counts are 64-bit and -1 on failure; the file interface speaks
// unsigned 32-bit sizes.
inline std::uint32_t Clamp32(qint64 v) noexcept
{
   if (v < 0) {
      return 0;
   }
   return v > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                        : static_cast<std::uint32_t>(v);
}

// Bytes a QIODevice read or write moved: none when it reported failure.
inline std::uint32_t Transferred(qint64 n) noexcept
{
   return n > 0 ? static_cast<std::uint32_t>(n) : 0;
}

} // namespace file::detail

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common::log {

// Bytes from outside as one safe log line: printable ASCII as it is, a
// backslash doubled, every other byte as \xHH (\r, \n and \t by name), cut
// after `maxBytes` input bytes with "..." appended.
std::string Printable(std::string_view bytes, std::size_t maxBytes = 160);

} // namespace common::log

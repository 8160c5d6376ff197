#pragma once

#include <filesystem>
#include <string>

namespace file {

// Why the path is no plain file to read from outside media: empty when it is
// a regular file; otherwise the reason ("a symbolic link", "not a regular
// file", or the system's error). The link itself is looked at, not followed:
// a FIFO would hang the reader for ever, a link would lead off the stick.
std::string WhyNotPlainFile(const std::filesystem::path& path);

} // namespace file

#pragma once

#include "can/firmware/BinInfo.h"

#include <cstdint>
#include <string_view>

namespace file {
class AbstractFile;
}

// ESP32 application images: the whole file is sent; its last 32 bytes are the
// SHA-256 digest of everything before them, and the version text of the
// application description at offset 48 reads "major.minor,build,hwmajor.hwminor".
namespace firmware::esp {

constexpr std::uint32_t DigestSize = 32;
constexpr std::uint32_t VersionOffset = 48;
// Bytes read of the version text; the last one is replaced by a terminator.
constexpr std::uint32_t VersionBytes = 16;

bool CheckHash(file::AbstractFile& file);
bool ReadInfo(file::AbstractFile& file, BinInfo* info);

// The version text (already cut to 15 characters) into the info; false when
// it does not have the form above.
bool ParseVersionText(std::string_view text, BinInfo* info);

} // namespace firmware::esp

#pragma once

#include "can/firmware/BinInfo.h"

#include <cstdint>
#include <span>

namespace file {
class AbstractFile;
}

// Hash-checked firmware images: a 16 KiB head the display neither reads nor
// sends, then the image sent to the unit, which begins with its check words
// (expected hash, first and end file offset of the checked range) and carries
// its identity at 0x4098.
namespace firmware::sfh {

constexpr std::uint32_t ImageOffset = 0x4000;
constexpr std::uint32_t HashOffset = 0x4000;
// First byte after the three check words: sent bytes from here on that the
// checked range leaves out are logged.
constexpr std::uint32_t CheckWordsEnd = 0x400C;
constexpr std::uint32_t InfoOffset = 0x4098;
// A file must reach past its identity words.
constexpr std::uint32_t MinimumFileSize = 0x40A4;

// The hash of the images: SuperFastHash started at 0 (not at the length), the
// 1 to 3 tail bytes taken unsigned. Fed in chunks; only the last chunk may end
// in a partial group of four.
class Hasher
{
public:
   void Add(std::span<const std::uint8_t> bytes) noexcept;
   // The final mixing of everything added, including a partial group.
   std::uint32_t Finish() const noexcept;

private:
   std::uint32_t m_hash = 0;
   std::uint8_t m_tail[3] = {};
   std::uint32_t m_tailCount = 0;
};

std::uint32_t Hash(std::span<const std::uint8_t> bytes) noexcept;

// Checks the image against its expected hash. The checked range lies inside
// the sent part after the check words; the sent bytes outside it are logged.
bool CheckHash(file::AbstractFile& file);
// Reads software version, required hardware version and build; a null info
// only checks that the words can be read.
bool ReadInfo(file::AbstractFile& file, BinInfo* info);

} // namespace firmware::sfh

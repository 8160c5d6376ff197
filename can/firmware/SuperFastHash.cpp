/*
 * Checks a firmware image against a hash stored in it and reads its version words. The hash works
 * on groups of four bytes; Hasher keeps up to three left-over bytes between calls of Add, so the
 * result does not depend on how the data is cut into chunks. CheckHash relies on this to read the
 * file piece by piece, and Finish mixes in what is left.
 */
#include "can/firmware/SuperFastHash.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace firmware::sfh {

namespace {

constexpr std::uint32_t ChunkSize = 512;

// Low byte first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
std::uint32_t Get16(const std::uint8_t* p) noexcept
{
   return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8);
}

} // namespace

void Hasher::Add(std::span<const std::uint8_t> bytes) noexcept
{
   std::size_t i = 0;
   // Complete a group begun by the previous chunk.
   while (m_tailCount > 0 && i < bytes.size()) {
      // With a tail of one byte and three new ones, two fill the tail and the third completes the
      // group, so the tail count stays at 3 or below.
      if (m_tailCount < 3) {
         m_tail[m_tailCount++] = bytes[i++];
         continue;
      }
      const std::uint8_t group[4] = {m_tail[0], m_tail[1], m_tail[2], bytes[i++]};
      m_tailCount = 0;
      m_hash += Get16(group);
      const std::uint32_t t = (Get16(group + 2) << 11) ^ m_hash;
      m_hash = (m_hash << 16) ^ t;
      m_hash += m_hash >> 11;
   }
   // These steps must stay the same as those for the completed group above, or the hash would
   // change with the chunk borders.
   for (; i + 4 <= bytes.size(); i += 4) {
      m_hash += Get16(&bytes[i]);
      const std::uint32_t t = (Get16(&bytes[i + 2]) << 11) ^ m_hash;
      m_hash = (m_hash << 16) ^ t;
      m_hash += m_hash >> 11;
   }
   // If bytes remain here the tail is empty, and there are at most three of them.
   for (; i < bytes.size(); ++i) {
      m_tail[m_tailCount++] = bytes[i];
   }
}

// Works on a copy of the hash and leaves the tail alone, so more data may still be added
// afterwards. Each tail length has its own mixing; with no tail just the final steps run.
std::uint32_t Hasher::Finish() const noexcept
{
   std::uint32_t h = m_hash;
   switch (m_tailCount) {
   case 3:
      h += Get16(m_tail);
      h ^= h << 16;
      h ^= static_cast<std::uint32_t>(m_tail[2]) << 18;
      h += h >> 11;
      break;
   case 2:
      h += Get16(m_tail);
      h ^= h << 11;
      h += h >> 17;
      break;
   case 1:
      h += m_tail[0];
      h ^= h << 10;
      h += h >> 1;
      break;
   default: break;
   }
   h ^= h << 3;
   h += h >> 5;
   h ^= h << 4;
   h += h >> 17;
   h ^= h << 25;
   h += h >> 6;
   return h;
}

std::uint32_t Hash(std::span<const std::uint8_t> bytes) noexcept
{
   Hasher h;
   h.Add(bytes);
   return h.Finish();
}

bool CheckHash(file::AbstractFile& file)
{
   std::uint32_t expected = 0;
   std::uint32_t start = 0;
   std::uint32_t end = 0;
   const std::uint32_t size = file.GetSize();
   // The three words lie one after another from HashOffset, so the order of the reads matters.
   if (size < MinimumFileSize || !file.Seek(HashOffset) || !file::Read(file, expected) || !file::Read(file, start)
       || !file::Read(file, end)) {
      TARVO_WARN(can, "Firmware image too short for its check words.");
      return false;
   }
   // The range comes from the file itself. One that holds no byte sent to
   // the unit checks nothing: a header of zeros would pass. Images may leave
   // their identity words or a tail of padding outside it.
   if (start >= end || end > size || end <= ImageOffset) {
      TARVO_WARN(can, "Firmware image checks 0x{:x}-0x{:x}, outside the file of 0x{:x} bytes.", start, end, size);
      return false;
   }
   // Bytes between the check words and start, plus those after end: a start 0x20 past
   // CheckWordsEnd and an end 0x10 before the file's end give 48. The test keeps the unsigned
   // difference from wrapping when start is lower. The count is logged and does not fail the
   // check.
   const std::uint32_t before = start > CheckWordsEnd ? start - CheckWordsEnd : 0;
   if (const std::uint32_t outside = before + (size - end); outside != 0) {
      // Once per image: the same file is checked again for every unit and
      // every programming run.
      static std::mutex mutex;
      // Just the last image is remembered, so switching between two images logs again at each
      // switch.
      static std::array<std::uint32_t, 4> lastLogged{};
      const std::array<std::uint32_t, 4> image{expected, start, end, size};
      std::lock_guard lock(mutex);
      if (image != lastLogged) {
         lastLogged = image;
         TARVO_LOG(can, "Firmware image: {} sent bytes lie outside the checked range 0x{:x}-0x{:x}.", outside, start,
                   end);
      }
   }
   if (!file.Seek(start)) {
      return false;
   }
   Hasher hasher;
   std::array<std::uint8_t, ChunkSize> chunk{};
   for (std::uint32_t pos = start; pos < end;) {
      const std::uint32_t want = std::min<std::uint32_t>(ChunkSize, end - pos);
      const std::uint32_t got = file.Read(chunk.data(), want);
      // A read without progress ends the check; otherwise pos would stand still and the loop would
      // not end.
      if (got == 0) {
         return false;
      }
      hasher.Add(std::span<const std::uint8_t>(chunk.data(), got));
      pos += got;
   }
   return hasher.Finish() == expected;
}

bool ReadInfo(file::AbstractFile& file, BinInfo* info)
{
   std::uint32_t software = 0;
   std::uint32_t hardware = 0;
   std::uint32_t build = 0;
   if (!file.Seek(InfoOffset) || !file::Read(file, software) || !file::Read(file, hardware)
       || !file::Read(file, build)) {
      return false;
   }
   // Reached after all three words were read, so a failed read leaves info untouched. Null is
   // accepted and tests just whether the words can be read.
   if (info != nullptr) {
      info->softwareVersion = software;
      info->requiredHardwareVersion = hardware;
      info->build = build;
      info->imageOffset = ImageOffset;
   }
   return true;
}

} // namespace firmware::sfh

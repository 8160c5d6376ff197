#include "foundation/file/LzoFile.h"

#include "foundation/compress/Lzo.h"
#include "foundation/file/QtFile.h"
#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"

#include <cstdio>

namespace file {

namespace {

constexpr std::uint32_t MagicSize = 8;

// The whole block at the current position (header included), or nothing
// when the file does not hold all of it. The position ends behind it.
std::vector<std::uint8_t> ReadBlock(AbstractFile& f)
{
   const std::uint32_t start = f.GetPos();
   std::uint32_t z = 0;
   // Check the header is there first: seeking a memory file past its
   // content would grow it.
   const bool haveHeader = f.GetRemaining() >= compress::lzo::HeaderSize && f.Seek(start + 8) && file::Read(f, z);
   const std::uint32_t left = haveHeader ? f.GetRemaining() : 0;
   // The compressed size comes from the file: it must fit in what is left.
   if (!haveHeader || z > left) {
      TARVO_WARN(foundation, "Failed to read compressed data.");
      f.Seek(start);
      return {};
   }
   const std::uint32_t length = z + static_cast<std::uint32_t>(compress::lzo::HeaderSize);
   std::vector<std::uint8_t> block(length);
   if (!f.Seek(start) || f.Read(block.data(), length) != length) {
      TARVO_WARN(foundation, "Failed to read compressed data.");
      return {};
   }
   return block;
}

} // namespace

bool CompressLZO(AbstractFile& f, const void* data, std::uint32_t length)
{
   const std::vector<std::uint8_t> block = compress::lzo::Compress(data, length);
   if (block.empty()) {
      return false;
   }
   const auto n = static_cast<std::uint32_t>(block.size());
   if (f.Write(block.data(), n) != n) {
      f.SetFailed();
      return false;
   }
   return true;
}

bool CompressLZO(AbstractFile& f, const std::vector<std::uint8_t>& data)
{
   return CompressLZO(f, data.data(), static_cast<std::uint32_t>(data.size()));
}

bool DecompressLZO(AbstractFile& f, void* destination, std::uint32_t size)
{
   const std::vector<std::uint8_t> block = ReadBlock(f);
   if (block.empty()) {
      return false;
   }
   return compress::lzo::Decompress(block.data(), block.size(), destination, size);
}

std::vector<std::uint8_t> DecompressLZO(AbstractFile& f)
{
   const std::vector<std::uint8_t> block = ReadBlock(f);
   if (block.empty()) {
      return {};
   }
   return compress::lzo::Decompress(block);
}

bool CompressLZO(const std::string& name, const char* magic, const void* data, std::uint32_t length)
{
   SaveFileQt f;
   if (!f.Open(name)) {
      TARVO_WARN(foundation, "Failed to open the file {} for writing.", name.c_str());
      return false;
   }
   if (f.Write(magic, MagicSize) != MagicSize || !CompressLZO(f, data, length) || !f.Sync()) {
      TARVO_WARN(foundation, "Failed to write the file {}.", name.c_str());
      return false; // the old file stays
   }
   return f.Commit();
}

bool DecompressLZO(const std::string& name, const char* magic, void* destination, std::uint32_t size)
{
   FileQt f;
   if (!f.Open(name, FileQt::Mode::Read)) {
      TARVO_WARN(foundation, "Failed to open the file {} for reading", name.c_str());
      return false;
   }
   if (!f.CheckMagic(magic, MagicSize)) {
      TARVO_WARN(foundation, "Invalid magic for file.");
      return false;
   }
   if (!DecompressLZO(f, destination, size)) {
      TARVO_WARN(foundation, "Failed to decompress LZO for file {}.", name.c_str());
      return false;
   }
   return true;
}

} // namespace file

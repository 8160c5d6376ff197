#pragma once

#include "foundation/file/AbstractFile.h"

#include <cstdint>
#include <string>
#include <vector>

// The LZO file: an 8-byte magic and one LZO block (CRC32 | uncompressed size
// U | compressed size Z | Z bytes of LZO1X-1). The block's header order
// differs from the LZO container of MemoryFile; the two do not mix.
namespace file {

// Writes an LZO block of the data at the current position; true when the
// block was made and written whole.
bool CompressLZO(AbstractFile& f, const void* data, std::uint32_t length);
bool CompressLZO(AbstractFile& f, const std::vector<std::uint8_t>& data);
// Reads the block at the current position into exactly size bytes (the
// recorded uncompressed size must equal size); the position ends behind it.
bool DecompressLZO(AbstractFile& f, void* destination, std::uint32_t size);
// The uncompressed bytes of the block, empty on failure.
std::vector<std::uint8_t> DecompressLZO(AbstractFile& f);

// Whole LZO files. The file is replaced only once all of it is written.
bool CompressLZO(const std::string& name, const char* magic, const void* data, std::uint32_t length);
bool DecompressLZO(const std::string& name, const char* magic, void* destination, std::uint32_t size);

} // namespace file

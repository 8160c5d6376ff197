#pragma once

#include "foundation/file/AbstractFile.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

// Reading helpers shared by the database records: every field goes through
// the file layer, so a short record marks the file failed and the reader
// notices it.
namespace vazu::waypoint::record {

inline bool ReadCoordinate(file::AbstractFile& f, map::Coordinate2D& c)
{
   return file::Read(f, c.longitude) && file::Read(f, c.latitude);
}

inline bool ReadCoordinate(file::AbstractFile& f, map::Coordinate3D& c)
{
   return ReadCoordinate(f, static_cast<map::Coordinate2D&>(c)) && file::Read(f, c.altitude);
}

inline void WriteCoordinate(file::AbstractFile& f, const map::Coordinate2D& c)
{
   file::Write(f, c.longitude);
   file::Write(f, c.latitude);
}

inline void WriteCoordinate(file::AbstractFile& f, const map::Coordinate3D& c)
{
   WriteCoordinate(f, static_cast<const map::Coordinate2D&>(c));
   file::Write(f, c.altitude);
}

// A list count read from the data: each element takes at least minBytes of
// what is left. False (with a message, the file marked failed) otherwise.
inline bool ReadCount(file::AbstractFile& f, std::uint32_t& count, std::uint32_t minBytes)
{
   return file::Read(f, count) && file::detail::CheckListCount(f, count, minBytes);
}

// Loads the LZO container of the memory file with the magic into the
// process-wide scratch memory file and reads its block through `read`. The
// result of `read`, or nullopt when the file did not open, check or
// decompress (the file layer says why).
std::optional<bool> ReadCompressedBlock(const std::filesystem::path& path, const char* magic,
                                        const std::function<bool(file::AbstractFile&)>& read);

// Writes a block through `write` and saves it as the LZO container of the
// memory file with the magic. The block is built apart first, so a save
// needs no scratch file of a fitting size. False, and the old file kept,
// when a record did not write or the file was not written whole.
bool SaveCompressedBlock(const std::filesystem::path& path, const char* magic,
                         const std::function<void(file::AbstractFile&)>& write);

} // namespace vazu::waypoint::record

/*
 * Wraps the reading and writing of compressed record blocks, leaving the record layout to the
 * callback. Loading goes through the shared memory file, while saving collects the block in a
 * local byte array first.
 */
#include "navigation/waypoint/RecordIO.h"

#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"

namespace vazu::waypoint::record {

std::optional<bool> ReadCompressedBlock(const std::filesystem::path& path, const char* magic,
                                        const std::function<bool(file::AbstractFile&)>& read)
{
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   if (memory == nullptr || memory->LoadCompressed(path.string(), magic) == 0) {
      return std::nullopt;
   }
   // The callback must copy what it needs, because the shared file is closed right after it
   // returns.
   const bool ok = read(*memory);
   memory->Close();
   return ok;
}

bool SaveCompressedBlock(const std::filesystem::path& path, const char* magic,
                         const std::function<void(file::AbstractFile&)>& write)
{
   file::ByteArrayFile block;
   write(block);
   // One test after the whole block is enough, since a failed write marks the file.
   if (block.HasFailed()) {
      TARVO_WARN(navigation, "{}: not saved, a record did not write.", path.string());
      return false;
   }
   const QByteArray& bytes = block.GetArray();
   return file::MemoryFile::SaveCompressedBytes(
      path.string(), magic,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
}

} // namespace vazu::waypoint::record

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
   const bool ok = read(*memory);
   memory->Close();
   return ok;
}

bool SaveCompressedBlock(const std::filesystem::path& path, const char* magic,
                         const std::function<void(file::AbstractFile&)>& write)
{
   file::ByteArrayFile block;
   write(block);
   if (block.HasFailed()) {
      TARVO_WARN(navigation, "{}: not saved, a record did not write.", path.string());
      return false;
   }
   const auto size = static_cast<std::uint64_t>(block.GetArray().size());
   // Room for the content and, behind it, LZO's work memory (128 KiB at
   // most) and its output (the content and a sixteenth at worst).
   const std::uint64_t capacity = 3 * size + 256 * 1024;
   if (capacity > UINT32_MAX) {
      TARVO_WARN(navigation, "{}: not saved, {} bytes are too many.", path.string(), size);
      return false;
   }
   file::MemoryFile memory(static_cast<std::uint32_t>(capacity));
   const auto n = static_cast<std::uint32_t>(size);
   return memory.Write(block.GetArray().constData(), n) == n && memory.SaveCompressed(path.string(), magic);
}

} // namespace vazu::waypoint::record

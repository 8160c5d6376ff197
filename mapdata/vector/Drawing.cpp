#include "mapdata/vector/Drawing.h"

#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"

namespace qvz {

void Drawing::Clear() noexcept
{
   m_polylines.Clear();
   m_areas.Clear();
   m_places.Clear();
}

bool Drawing::Read(file::AbstractFile& f)
{
   return m_polylines.Read(f) && m_areas.Read(f) && m_places.Read(f);
}

bool Drawing::Write(file::AbstractFile& f) const
{
   return m_polylines.Write(f) && m_areas.Write(f) && m_places.Write(f);
}

std::size_t Drawing::GetMemoryBytes() const noexcept
{
   return sizeof(Drawing) + m_polylines.GetMemoryBytes() + m_areas.GetMemoryBytes() + m_places.GetMemoryBytes();
}

bool Drawing::LoadFile(const std::string& path, const char* magic, std::uint32_t capacity, const char* recordName)
{
   file::MemoryFile mf(capacity);
   if (mf.LoadCompressed(path, magic) == 0) {
      return false;
   }
   if (mf.CheckVersion(recordName, RecordVersion) == 0 || !Read(mf)) {
      TARVO_WARN(mapdata, "{}: damaged content in {}.", recordName, path);
      return false;
   }
   return true;
}

bool Drawing::SaveFile(const std::string& path, const char* magic) const
{
   file::ByteArrayFile content;
   if (!file::Write(content, RecordVersion) || !Write(content) || content.HasFailed()) {
      TARVO_WARN(mapdata, "{}: not saved, a record did not write.", path);
      return false;
   }
   const QByteArray& bytes = content.GetArray();
   return file::MemoryFile::SaveCompressedBytes(
      path, magic,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
}

} // namespace qvz

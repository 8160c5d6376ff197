/*
 * Loads and saves a drawing as one compressed file holding a version record, then polylines, areas
 * and places. Loading unpacks into a buffer kept per thread and parses from it; saving builds the
 * content in memory before it is compressed.
 */
#include "mapdata/vector/Drawing.h"

#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"

#include <memory>

namespace qvz {

void Drawing::Clear() noexcept
{
   m_polylines.Clear();
   m_areas.Clear();
   m_places.Clear();
}

bool Drawing::Read(records::Reader& r)
{
   // Nothing is cleared first: reading into a filled drawing adds to it, and a kind already
   // present keeps its old element.
   return m_polylines.Read(r) && m_areas.Read(r) && m_places.Read(r);
}

bool Drawing::Write(file::AbstractFile& f) const
{
   return m_polylines.Write(f) && m_areas.Write(f) && m_places.Write(f);
}

std::size_t Drawing::GetMemoryBytes() const noexcept
{
   return sizeof(Drawing) + m_polylines.GetMemoryBytes() + m_areas.GetMemoryBytes() + m_places.GetMemoryBytes();
}

namespace {
// The memory file a thread loads drawings of one capacity into, kept for
// the next load: a fresh buffer of megabytes per tile costs more than the
// decoding (mapped, faulted in and unmapped again every time).
file::MemoryFile& ScratchFile(std::uint32_t capacity)
{
   thread_local std::unique_ptr<file::MemoryFile> s_small;
   thread_local std::unique_ptr<file::MemoryFile> s_large;
   // The first capacity a thread asks for takes s_small, whatever its size, and a different one
   // takes s_large. A third capacity replaces the file in s_large, so alternating between two
   // never reallocates.
   std::unique_ptr<file::MemoryFile>& kept = s_small && s_small->GetCapacity() != capacity ? s_large : s_small;
   if (!kept || kept->GetCapacity() != capacity) {
      kept = std::make_unique<file::MemoryFile>(capacity);
   }
   kept->Close();
   return *kept;
}
} // namespace

bool Drawing::LoadFile(const std::string& path, const char* magic, std::uint32_t capacity, const char* recordName)
{
   file::MemoryFile& mf = ScratchFile(capacity);
   const bool loaded = mf.LoadCompressed(path, magic) != 0;
   // The reader works directly on the scratch buffer, so the file may be closed only after Read
   // has finished. A failed load gives it an empty span.
   records::Reader r(std::span<const std::uint8_t>(mf.GetData(), loaded ? mf.GetSize() : 0));
   const bool read = loaded && r.Version(recordName) && Read(r);
   mf.Close();
   // Only content that unpacked but did not parse is reported here.
   if (loaded && !read) {
      TARVO_WARN(mapdata, "{}: damaged content in {}.", recordName, path);
   }
   return read;
}

bool Drawing::SaveFile(const std::string& path, const char* magic) const
{
   file::ByteArrayFile content;
   // All records are written to memory first, so a failure returns before anything touches the
   // file at path.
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

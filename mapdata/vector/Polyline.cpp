/*
 * Builds, merges and serialises lines of one drawing kind. Read and Write must keep the same field
 * order: version, type, subtype, a 16-bit line count, then for each line a 32-bit point count and
 * its coordinates as raw bytes. The first failure stops all further reading or writing.
 */
#include "mapdata/vector/Polyline.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/Triangulate.h"

namespace qvz {

namespace {
// A line's point count.
constexpr std::uint32_t LineHeaderBytes = 4;
} // namespace

Polyline::Polyline(std::int16_t type, std::int16_t subtype, const gui::Polygon& polygon) : Polyline(type, subtype)
{
   Add(polygon);
}

void Polyline::Clear()
{
   m_type = -1;
   m_subtype = -1;
   m_lines.clear();
}

void Polyline::Add(const gui::Polygon& polygon)
{
   Line line;
   line.reserve(polygon.GetCount());
   for (const gui::Point& p : polygon) {
      line.push_back(geometry::ToCoordinate(p));
   }
   m_lines.push_back(std::move(line));
}

bool Polyline::Merge(const Polyline& other)
{
   // The kind is replaced even if the constructor set one, and even when the other has no lines
   // either.
   if (m_lines.empty()) {
      m_type = other.m_type;
      m_subtype = other.m_subtype;
      m_lines = other.m_lines;
      return true;
   }
   if (m_type != other.m_type || m_subtype != other.m_subtype) {
      return false;
   }
   m_lines.insert(m_lines.end(), other.m_lines.begin(), other.m_lines.end());
   return true;
}

bool Polyline::Read(records::Reader& r)
{
   Clear();
   std::uint16_t count = 0;
   // Each line needs at least its 4-byte point count, so 100 lines need 400 bytes left; a larger
   // claim fails before the resize allocates.
   if (!r.Version("qvz::Polyline") || !r.Get(m_type) || !r.Get(m_subtype) || !r.Get(count)
       || !r.Count(count, LineHeaderBytes)) {
      return false;
   }
   m_lines.resize(count);
   for (Line& line : m_lines) {
      std::uint32_t points = 0;
      // On failure the lines read so far stay, so the object is partly filled after false.
      if (!r.Get(points) || !r.Array(points, line)) {
         return false;
      }
   }
   return true;
}

bool Polyline::Write(file::AbstractFile& f) const
{
   bool ok = records::CheckWriteCount16(f, m_lines.size(), "qvz::Polyline") && file::Write(f, RecordVersion)
          && file::Write(f, m_type) && file::Write(f, m_subtype)
          && file::Write(f, static_cast<std::uint16_t>(m_lines.size()));
   for (const Line& line : m_lines) {
      ok = ok && file::Write(f, static_cast<std::uint32_t>(line.size())) && records::WriteArray(f, line);
   }
   return ok;
}

std::size_t Polyline::GetMemoryBytes() const noexcept
{
   std::size_t n = sizeof(Polyline) + records::HeapBytes(m_lines);
   for (const Line& line : m_lines) {
      n += records::HeapBytes(line);
   }
   return n;
}

} // namespace qvz

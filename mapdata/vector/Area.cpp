/*
 * Keeps one kind of area as a vertex list and a triangle index list, filled by triangulation, by
 * merging or from a record. Every path has to keep the indices within the vertex list. Read checks
 * this, Merge shifts indices to preserve it, and Set takes its lists unchecked.
 */
#include "mapdata/vector/Area.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/geometry/Triangulate.h"
#include "foundation/log/Log.h"

#include <algorithm>

namespace qvz {

void Area::Clear()
{
   m_type = -1;
   m_subtype = -1;
   m_vertices.clear();
   m_indices.clear();
}

bool Area::Create(const std::vector<gui::Polygon>& rings)
{
   // Only the geometry is replaced; type and subtype stay as they were.
   m_vertices.clear();
   m_indices.clear();
   if (geometry::TriangulateEC(rings, m_vertices, m_indices)) {
      return true;
   }
   m_vertices.clear();
   m_indices.clear();
   return false;
}

void Area::Set(std::vector<map::Coordinate2D> vertices, std::vector<std::uint32_t> indices)
{
   m_vertices = std::move(vertices);
   m_indices = std::move(indices);
}

bool Area::Merge(const Area& other)
{
   // An area without vertices takes over the other's kind even if its own was already set.
   if (m_vertices.empty()) {
      m_type = other.m_type;
      m_subtype = other.m_subtype;
      m_vertices = other.m_vertices;
      m_indices = other.m_indices;
      return true;
   }
   if (m_type != other.m_type || m_subtype != other.m_subtype) {
      return false;
   }
   // Taken before the insert, because it is the offset of the appended vertices: with 4 vertices
   // present, the other's triangle 0, 1, 2 becomes 4, 5, 6.
   const auto base = static_cast<std::uint32_t>(m_vertices.size());
   m_vertices.insert(m_vertices.end(), other.m_vertices.begin(), other.m_vertices.end());
   m_indices.reserve(m_indices.size() + other.m_indices.size());
   for (const std::uint32_t i : other.m_indices) {
      m_indices.push_back(i + base);
   }
   return true;
}

bool Area::Read(records::Reader& r)
{
   Clear();
   std::uint32_t vertices = 0;
   std::uint32_t indices = 0;
   if (!r.Version("qvz::Area") || !r.Get(m_type) || !r.Get(m_subtype) || !r.Get(vertices)
       || !r.Array(vertices, m_vertices) || !r.Get(indices) || !r.Array(indices, m_indices)) {
      return false;
   }
   // One pass finds the largest index, which stands for all in the test: 4 vertices allow 0 to 3.
   // On failure the lists stay filled, so the caller must discard the area.
   std::uint32_t largest = 0;
   for (const std::uint32_t i : m_indices) {
      largest = std::max(largest, i);
   }
   if (!m_indices.empty() && largest >= vertices) {
      TARVO_WARN(mapdata, "qvz::Area: index {} beyond its {} vertices.", largest, vertices);
      return false;
   }
   return true;
}

bool Area::Write(file::AbstractFile& f) const
{
   // The order must match Read, with each count ahead of its array.
   return file::Write(f, RecordVersion) && file::Write(f, m_type) && file::Write(f, m_subtype)
       && file::Write(f, static_cast<std::uint32_t>(m_vertices.size())) && records::WriteArray(f, m_vertices)
       && file::Write(f, static_cast<std::uint32_t>(m_indices.size())) && records::WriteArray(f, m_indices);
}

std::size_t Area::GetMemoryBytes() const noexcept
{
   return sizeof(Area) + records::HeapBytes(m_vertices) + records::HeapBytes(m_indices);
}

} // namespace qvz

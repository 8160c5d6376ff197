#pragma once

#include "foundation/geometry/Coordinate2D.h"
#include "mapdata/vector/KindMap.h"
#include "mapdata/vector/Records.h"

#include <cstdint>
#include <vector>

namespace gui {
class Polygon;
}

namespace qvz {

// Triangulated areas of one kind: vertices in radians, three indices per
// triangle.
class Area
{
public:
   static constexpr const char* MapRecordName = "qvz::AreaMap";
   // Version, type, subtype and the two counts.
   static constexpr std::uint32_t MinRecordBytes = 14;
   static constexpr bool AddsEmpty = true;

   Area() = default;
   Area(std::int16_t type, std::int16_t subtype) : m_type(type), m_subtype(subtype) {}

   std::int16_t GetType() const noexcept { return m_type; }
   std::int16_t GetSubtype() const noexcept { return m_subtype; }
   std::int32_t GetKey() const noexcept { return KindKey(m_type, m_subtype); }
   const std::vector<map::Coordinate2D>& GetVertices() const noexcept { return m_vertices; }
   const std::vector<std::uint32_t>& GetIndices() const noexcept { return m_indices; }
   bool IsEmpty() const noexcept { return m_vertices.empty(); }

   void Clear();
   // Triangulates polygons with holes (first ring outer) of integer points
   // in 1e-7 degree; both lists are emptied when that fails.
   bool Create(const std::vector<gui::Polygon>& rings);
   void Set(std::vector<map::Coordinate2D> vertices, std::vector<std::uint32_t> indices);
   // Without vertices of its own: takes the other's kind and lists.
   // Otherwise false when the kinds differ, else appends the other's
   // vertices and its indices shifted past the former vertices.
   bool Merge(const Area& other);

   // The record "qvz::Area". Besides the counts, every index must name one
   // of the vertices: the renderer draws by them.
   bool Read(records::Reader& r);
   bool Write(file::AbstractFile& f) const;
   std::size_t GetMemoryBytes() const noexcept;

private:
   std::int16_t m_type = -1;
   std::int16_t m_subtype = -1;
   std::vector<map::Coordinate2D> m_vertices;
   std::vector<std::uint32_t> m_indices;
};

// Areas by kind key; Add inserts an empty area too.
using AreaMap = KindMap<Area>;

} // namespace qvz

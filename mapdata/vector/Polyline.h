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

// Lines of one kind, in radians.
class Polyline
{
public:
   using Line = std::vector<map::Coordinate2D>;
   static constexpr const char* MapRecordName = "qvz::PolylineMap";
   // Version, type, subtype and line count.
   static constexpr std::uint32_t MinRecordBytes = 8;
   static constexpr bool AddsEmpty = false;

   Polyline() = default;
   Polyline(std::int16_t type, std::int16_t subtype) : m_type(type), m_subtype(subtype) {}
   // One line of integer points in 1e-7 degree (x longitude, y latitude).
   Polyline(std::int16_t type, std::int16_t subtype, const gui::Polygon& polygon);

   std::int16_t GetType() const noexcept { return m_type; }
   std::int16_t GetSubtype() const noexcept { return m_subtype; }
   std::int32_t GetKey() const noexcept { return KindKey(m_type, m_subtype); }
   const std::vector<Line>& GetLines() const noexcept { return m_lines; }
   bool IsEmpty() const noexcept { return m_lines.empty(); }

   void Clear();
   void AddLine(Line line) { m_lines.push_back(std::move(line)); }
   // Appends a polygon of integer points in 1e-7 degree as one line.
   void Add(const gui::Polygon& polygon);
   // Without lines of its own: takes the other's kind and lines. Otherwise
   // false when the kinds differ, else appends the other's lines.
   bool Merge(const Polyline& other);

   // The record "qvz::Polyline". Read clears first; false on a damaged or
   // short record (counts are checked against the bytes left).
   bool Read(records::Reader& r);
   bool Write(file::AbstractFile& f) const;
   std::size_t GetMemoryBytes() const noexcept;

private:
   std::int16_t m_type = -1;
   std::int16_t m_subtype = -1;
   std::vector<Line> m_lines;
};

// Polylines by kind key; Add of a polyline without lines changes nothing.
using PolylineMap = KindMap<Polyline>;

} // namespace qvz

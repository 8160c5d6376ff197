#pragma once

#include "mapdata/vector/Area.h"
#include "mapdata/vector/Place.h"
#include "mapdata/vector/Polyline.h"

#include <cstdint>
#include <string>

namespace qvz {

// What a vector tile or an airfield detail file holds: the polylines, the
// areas and the labels. On file it is an LZO container (8-byte magic,
// sizes, CRC) whose content is a version record and the three maps.
class Drawing
{
public:
   const PolylineMap& GetPolylines() const noexcept { return m_polylines; }
   const AreaMap& GetAreas() const noexcept { return m_areas; }
   const PlaceCon& GetPlaces() const noexcept { return m_places; }
   PolylineMap& GetPolylines() noexcept { return m_polylines; }
   AreaMap& GetAreas() noexcept { return m_areas; }
   PlaceCon& GetPlaces() noexcept { return m_places; }
   void Clear() noexcept;

   // The three records in order; the first that fails ends the read.
   bool Read(records::Reader& r);
   bool Write(file::AbstractFile& f) const;
   // About the heap the loaded content takes (what the caches budget).
   std::size_t GetMemoryBytes() const noexcept;

   // A whole file: the container is loaded into a memory file of the given
   // capacity (a file that needs more room does not load), then the version
   // record named recordName and the three maps are read. What was read
   // before a failure stays.
   bool LoadFile(const std::string& path, const char* magic, std::uint32_t capacity, const char* recordName);
   bool SaveFile(const std::string& path, const char* magic) const;

private:
   PolylineMap m_polylines;
   AreaMap m_areas;
   PlaceCon m_places;
};

} // namespace qvz

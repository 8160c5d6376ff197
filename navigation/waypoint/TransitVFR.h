#pragma once

#include "mapdata/geo/BoundingRect.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace file {
class AbstractFile;
}

namespace vazu::waypoint {

// A named VFR transit line of the database.
class TransitVFR
{
public:
   std::string name;
   std::vector<map::Coordinate2D> points;

   map::BoundingRect GetBoundingRect() const;
   void Clear();
   void Write(file::AbstractFile& f) const;
   // False for an unknown version or a record cut short.
   bool Read(file::AbstractFile& f);
};

// The VFR transits of the database file, filed by every one-degree cell
// their bounds touch. Filled on the GUI thread at start, before the map
// thread runs; read only afterwards.
class TransitVFRContainer
{
public:
   static constexpr const char* Magic = "ZAVTVFRC";

   TransitVFRContainer() = default;
   ~TransitVFRContainer() { Clear(); }
   TransitVFRContainer(const TransitVFRContainer&) = delete;
   TransitVFRContainer& operator=(const TransitVFRContainer&) = delete;

   // Adds the transits of the file; false for a file that does not open,
   // check or read whole (the transits read before a fault stay).
   bool Load(const std::filesystem::path& path);
   bool Read(file::AbstractFile& f);
   void Write(file::AbstractFile& f) const;
   bool Save(const std::filesystem::path& path) const;
   void Add(std::unique_ptr<TransitVFR> transit);

   // The transits filed under any of the keys, each once, in no order.
   std::vector<const TransitVFR*> GetTransitVFRs(const std::vector<std::uint16_t>& keys) const;
   // The first transit of that exact name, or null.
   const TransitVFR* Find(std::string_view name) const;
   void Clear();
   std::size_t GetCount() const noexcept { return m_transits.size(); }

private:
   std::vector<std::unique_ptr<TransitVFR>> m_transits;
   std::unordered_multimap<std::uint16_t, const TransitVFR*> m_index;
};

} // namespace vazu::waypoint
